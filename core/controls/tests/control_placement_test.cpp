// Moving, sizing, showing and destroying controls.
#include "core/controls/tests/control_dialog_fixture.h"
#include "core/drawing/drawing_layer.h"

namespace {

using ControlPlacementTest = ControlDialogTest;

// Controls of the fixture's dialog are moved, hidden and destroyed by record and id, and the
// results are checked by reading the rectangle back or asking the window system. Calls with a null
// record or an unknown id must answer 0 or simply return.
TEST_F(ControlPlacementTest, RectanglesRoundTripAndMovesKeepTheSize) {
  RECT wanted{10, 20, 70, 35};
  EXPECT_EQ(QELSetDlgItemRect(record_, kEdit, &wanted, 1), 1);
  RECT got{};
  EXPECT_EQ(QELGetDlgItemRect(record_, kEdit, &got), 1);
  EXPECT_EQ(got.left, 10);
  EXPECT_EQ(got.top, 20);
  EXPECT_EQ(got.right, 70);
  EXPECT_EQ(got.bottom, 35);
  // Only the corner is given; the size stays 70 - 10 = 60 by 35 - 20 = 15 from the rectangle set
  // before.
  QELSetDlgItemPos(record_, kEdit, 30, 40);
  QELGetDlgItemRect(record_, kEdit, &got);
  EXPECT_EQ(got.left, 30);
  EXPECT_EQ(got.top, 40);
  EXPECT_EQ(got.right - got.left, 60);
  EXPECT_EQ(got.bottom - got.top, 15);
  EXPECT_EQ(QELOffsetDlgItem(record_, kEdit, 720, 0, 1), 1);
  RECT moved{};
  QELGetDlgItemRect(record_, kEdit, &moved);
  // The offset is converted before it is applied, so the expected place uses the same conversion
  // instead of a fixed pixel count.
  EXPECT_EQ(moved.left, 30 + QELXLocal(720));
  EXPECT_EQ(moved.top, 40);
  EXPECT_EQ(moved.right - moved.left, 60);
  EXPECT_EQ(QELSetDlgItemRect(nullptr, kEdit, &wanted, 1), 0);
  EXPECT_EQ(QELSetDlgItemRect(record_, 999, &wanted, 1), 0);
  EXPECT_EQ(QELOffsetDlgItem(record_, 999, 1, 1, 1), 0);
}

TEST_F(ControlPlacementTest, ShowingAndDestroying) {
  QELToggleShowControl(record_, kLabel, 0);
  EXPECT_FALSE(IsWindowVisible(Control(kLabel)));
  QELToggleShowControl(record_, kLabel, 1);
  EXPECT_TRUE(IsWindowVisible(Control(kLabel)));
  EXPECT_EQ(qelHasDlgItem(record_, kLabel), 1);
  QELDestroyDlgItem(record_, kLabel);
  EXPECT_EQ(qelHasDlgItem(record_, kLabel), 0);
  // The control gets the focus first, so that destroying it leaves the dialog with a focus to hand
  // on.
  SetFocus(Control(kOther));
  QELDestroyControl(record_, kOther);
  EXPECT_EQ(Control(kOther), 0u);
  // The dialog passes the focus on to its first control.
  EXPECT_TRUE(GetFocus() == record_->window || IsChild(record_->window, GetFocus()));
  EXPECT_NE(GetFocus(), 0u);
  // Neither an unknown control nor a null record may bring these calls down; they have no answer
  // to check.
  QELDestroyControl(record_, 999);
  QELDestroyDlgItem(nullptr, kEdit);
}

TEST_F(ControlPlacementTest, TextFitsOnlyWhenTheControlIsWideEnough) {
  EXPECT_EQ(QELTextFitsControl(record_, kLabel, "i"), 1);
  EXPECT_EQ(QELTextFitsControl(record_, kLabel, "a text far wider than the label is"), 0);
  EXPECT_EQ(QELTextFitsControl(record_, 999, "i"), 0);
}

}  // namespace

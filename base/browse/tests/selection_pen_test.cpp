// The pen of the selection: what the Object menu checks, and a submenu
// entry given to the selected objects only.
#include "base/browse/selection_pen.h"
#include "base/forms/form_record.h"

#include <gtest/gtest.h>

namespace {

class SelectionPenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = NewEmptyForm(4);
    ASSERT_NE(form_, 0u);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    for (int32_t i = 0; i < 3; ++i) {
      RECT coords{100, 100 + 200 * i, 1000, 100 + 200 * i};
      int32_t index = -1;
      FormObject* line = AddFormObj(form, kObjLine, &coords, &index, 0);
      ASSERT_NE(line, nullptr);
      line->penWidth = 10;
      line->penStyle = 0;
      line->penColor = RGB(0, 0, 0);
    }
    FormObjAt(form, 0)->flags |= kObjSelected;
    FormObjAt(form, 2)->flags |= kObjSelected;
    QELGlobalUnlock(form_);
  }
  void TearDown() override { FreeForm(form_); }
  FormObject* Line(int32_t i) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject* line = FormObjAt(form, i);
    QELGlobalUnlock(form_);
    return line;
  }
  QELGlobalHandle form_ = 0;
};

// The arguments after the form come in pairs of a switch and a value: width asked for with 30,
// style not asked for, color asked for with red. A value whose switch is 0 leaves the objects' own
// value alone.
TEST_F(SelectionPenTest, AnEntryGoesToTheSelectedObjectsOnly) {
  ApplyPenToSelection(form_, 1, 30, 0, 0, 1, RGB(255, 0, 0));
  EXPECT_EQ(Line(0)->penWidth, 30);
  EXPECT_EQ(Line(2)->penWidth, 30);
  EXPECT_EQ(Line(1)->penWidth, 10) << "not selected";
  EXPECT_EQ(Line(0)->penColor, RGB(255, 0, 0));
  EXPECT_EQ(Line(0)->penStyle, 0) << "the style was not asked for";
  EXPECT_NE(Line(0)->flags & kObjModified, 0u);

  SelectionPen pen{}, tableLine{}, header{};
  GetSelectionAttributes(form_, &pen, &tableLine, &header);
  EXPECT_EQ(pen.found, 1);
  EXPECT_EQ(pen.widthUniform, 1);
  EXPECT_EQ(pen.width, 30);
  EXPECT_EQ(pen.colorUniform, 1);
  EXPECT_EQ(pen.color, RGB(255, 0, 0));
  EXPECT_EQ(tableLine.found, 0) << "no table is selected";
}

// Both selected lines keep width 10, but their styles are now 0 and 2, so the width stays uniform
// and the style does not.
TEST_F(SelectionPenTest, ValuesTheSelectionDisagreesOnAreMixed) {
  Line(2)->penStyle = 2;
  SelectionPen pen{};
  GetSelectionAttributes(form_, &pen, nullptr, nullptr);
  EXPECT_EQ(pen.widthUniform, 1);
  EXPECT_EQ(pen.styleUniform, 0);
  SelectionPen other{1, 1, 20, 1, 0, 1, RGB(0, 0, 0)};
  SelectionPen both = CombineSelectionPens(pen, other);
  EXPECT_EQ(both.widthUniform, 0) << "10 and 20";
  EXPECT_EQ(both.colorUniform, 1);
  // A pen that found nothing has no say in the combination, so the width of the other one, 20,
  // comes through.
  EXPECT_EQ(CombineSelectionPens(SelectionPen{}, other).width, 20);
}

}  // namespace

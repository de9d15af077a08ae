// Windows for structures from partner programs: which window a transfer
// takes, the first-transfer rule and the window limit.
#include "draw/file_commands.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "sketch/model/obj_factory.h"
#include "sketch/view/window_stack.h"

#include <string>

namespace {

class TransferWindows : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
  }
  // Puts a rectangle in the window so that it no longer counts as empty. The pop is outside the
  // if, because the push has to be undone even when the lock fails.
  void Draw(QELWindowRecord* window) {
    PushSketchWindow(window);
    if (SketchWindowData* d = LockSketchWindowData()) {
      AddRectObj(d->sketch, SkRect{500, 500, 900, 800});
      UnlockSketchWindowData();
    }
    PopSketchWindow();
  }
  struct Facts {
    int32_t transfer, notBase;
    std::string partner;
  };
  // Copies the values out while the data is locked, so the checks can run after it is released.
  Facts Of(QELWindowRecord* window) {
    PushSketchWindow(window);
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    Facts f{d->transferWindow, d->notBasePartner, d->partnerService};
    UnlockSketchWindowData();
    PopSketchWindow();
    return f;
  }
};

TEST_F(TransferWindows, TheFirstTransferTakesTheStartWindowEvenWithADrawing) {
  QELWindowRecord* first = Windows()[0];
  Draw(first);
  QELWindowRecord* taken = OpenTransferWindow(nullptr, nullptr, "VOKABase");
  ASSERT_EQ(taken, first);
  PopSketchWindow();  // the caller's current window
  EXPECT_EQ(Windows().size(), 1u);
  EXPECT_EQ(DrawWindowState().mergeOnLoad, 1) << "the drawing joins the structure received";
  Facts f = Of(first);
  EXPECT_EQ(f.transfer, 1);
  EXPECT_EQ(f.notBase, 0);
  EXPECT_EQ(f.partner, "VOKABase");
}

TEST_F(TransferWindows, AfterTheFirstDeactivationADrawingIsKeptAndANewWindowOpens) {
  QELWindowRecord* first = Windows()[0];
  Draw(first);
  DrawWindowState().firstTransfer = 0;  // as a deactivation leaves it
  QELWindowRecord* taken = OpenTransferWindow(nullptr, nullptr, "vESKO");
  ASSERT_NE(taken, nullptr);
  // The start window holds a drawing and the first-transfer rule is off, so it may not be taken
  // over.
  EXPECT_NE(taken, first);
  EXPECT_EQ(Windows().size(), 2u);
  EXPECT_EQ(DrawWindowState().mergeOnLoad, 0);
  Facts f = Of(taken);
  EXPECT_EQ(f.transfer, 1);
  EXPECT_EQ(f.notBase, 1) << "a Vesko partner in any case";
  EXPECT_EQ(Of(first).transfer, 0);
}

TEST_F(TransferWindows, SixWindowsLeaveNoRoomForATransfer) {
  // Otherwise the first-transfer rule would hand over the start window despite its drawing.
  DrawWindowState().firstTransfer = 0;
  for (int k = 0; k < 5; ++k) ASSERT_NE(OpenSketchWindow(nullptr, nullptr), nullptr);
  // Start opened one window and the loop five, which makes six. Each gets a drawing, so that none
  // is empty and free to be taken for the transfer.
  for (QELWindowRecord* w : Windows()) Draw(w);
  ASSERT_EQ(Windows().size(), 6u);
  EXPECT_EQ(OpenTransferWindow(nullptr, nullptr, "VOKABase"), nullptr);
  EXPECT_NE(Messages().find("No windows left."), std::string::npos);
}

}  // namespace

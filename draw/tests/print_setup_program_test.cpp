// File > Print Setup and File > Print in the drawing program, with the
// window zoomed: a landscape page reaches the window's page at the zoom it
// had and marks the sketch changed, Cancel changes nothing, and a printed
// page leaves the window showing what it showed.
#include "core/framework/window_ops.h"
#include "draw/sketch_windows.h"
#include "draw/tests/canvas_program.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/sketch.h"
#include "sketch/view/sketch_window_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kPrintSetup = 524, kPrint = 525, kZoom200 = 6918;

struct Page {
  int32_t width, height, zoom, deviceWidth;
  bool modified;
};

class PrintSetupProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    Menu(kZoom200);
    WithSketchWindow(window_, [](SketchWindowData* d) { d->sketch->flags &= ~kSketchModified; });
  }
  Page Now() {
    Page p{};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      p = Page{d->pageWidth, d->pageHeight, d->zoomIndex, d->pageDeviceRect.right - d->pageDeviceRect.left,
               (d->sketch->flags & kSketchModified) != 0};
    });
    return p;
  }
    static int32_t PageWidthOf(QELWindowRecord* w) {
    int32_t width = 0;
    WithSketchWindow(w, [&](SketchWindowData* d) { width = d->pageWidth; });
    return width;
  }
  // Print Setup answered with the orientation's button and the command.
  void Setup(int32_t orientation, int32_t answer) {
    VokaAgentWhenWindow(nullptr, "Print Setup", [=](HWND d) {
      SendMessageA(GetDlgItem(d, orientation), BM_CLICK, 0, 0);
      SendMessageA(d, WM_COMMAND, answer, 0);
    });
    Menu(kPrintSetup);
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  }
};

TEST_F(PrintSetupProgram, ALandscapePageReachesTheWindowAtItsZoomAndMarksTheSketch) {
  Page before = Now();
  ASSERT_EQ(before.zoom, 6);
  ASSERT_LT(before.width, before.height) << "portrait to start with";
  Setup(rad2, IDOK);
  Page after = Now();
  EXPECT_EQ(after.width, before.height);
  EXPECT_EQ(after.height, before.width);
  EXPECT_EQ(after.zoom, 6);
  EXPECT_GT(after.deviceWidth, before.deviceWidth) << "the wider page laid out at 200 %";
  EXPECT_TRUE(after.modified);
  // And back: portrait again.
  Setup(rad1, IDOK);
  EXPECT_EQ(Now().width, before.width);
}

TEST_F(PrintSetupProgram, CancelChangesNeitherThePageNorTheSketch) {
  Page before = Now();
  Setup(rad2, IDCANCEL);
  Page after = Now();
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_FALSE(after.modified);
}

// Print Setup lays out the window it was chosen in; another window takes
// the new page when the system's settings change.
TEST_F(PrintSetupProgram, AnotherWindowTakesTheNewPageWhenTheSettingsChange) {
  QELWindowRecord* other = OpenSketchWindow(nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  int32_t portrait = PageWidthOf(other);
  Setup(rad2, IDOK);
  ASSERT_NE(Now().width, portrait) << "this window's page is landscape";
  EXPECT_EQ(PageWidthOf(other), portrait) << "the other keeps its page until told";
  SendMessageA(QELGetFrameHandle(), WM_WININICHANGE, 0, 0);
  Pump();
  EXPECT_EQ(PageWidthOf(other), Now().width);
  Setup(rad1, IDOK);
  SendMessageA(QELGetFrameHandle(), WM_WININICHANGE, 0, 0);
  Pump();
}

// The printer's mapping and fonts are given back: after printing, the
// window at 200 % shows what it showed before, with nothing to repaint.
TEST_F(PrintSetupProgram, PrintingLeavesTheZoomedWindowAsItWas) {
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  Pump();
  std::vector<COLORREF> before = ClientPixels(window_->window);
  Page page = Now();
  VokaAgentWhenWindow(nullptr, "Print", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  Menu(kPrint);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  Pump();
  EXPECT_EQ(Now().deviceWidth, page.deviceWidth);
  EXPECT_EQ(Now().modified, page.modified) << "printing is no edit";
  EXPECT_TRUE(ClientPixels(window_->window) == before) << "the window after printing differs";
}

}  // namespace

// Print Preview shows the page as it will print; a picture of the frame is
// kept when the harness asks for pictures.
#include "core/fonts/font_cache.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>
#include <string>

namespace {

bool InPreview(QELWindowRecord* window) {
  PushSketchWindow(window);
  bool on = false;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    on = d->printPreview != 0;
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  return on;
}

TEST_F(DrawProgramTest, PrintPreviewTogglesAndShowsThePage) {
  ASSERT_EQ(Start(Fixture("aspirin.mol")), 1);
  QELWindowRecord* window = Windows()[0];
  PushSketchWindow(window);
  TogglePrintPreview();
  PopSketchWindow();
  Pump();
  EXPECT_TRUE(InPreview(window));
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    RedrawWindow(QELGetFrameHandle(), nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(VokaWriteWindowPng(QELGetFrameHandle(), (std::string(keep) + "/vokadraw-print-preview.png").c_str()));
  }
  PushSketchWindow(window);
  TogglePrintPreview();
  PopSketchWindow();
  EXPECT_FALSE(InPreview(window));
}

// File > Print Preview shows text as the printer measures it: when the
// settings measure it for the screen, the preview turns printed text on and
// turns it off again when it ends; when they already measure it as
// printed, it stays so. The zoom used before comes back either way.
TEST_F(DrawProgramTest, PrintPreviewMeasuresTextAsPrintedWhileItLasts) {
  ASSERT_EQ(Start(Fixture("aspirin.mol")), 1);
  QELWindowRecord* window = Windows()[0];
  auto zoom = [window] {
    PushSketchWindow(window);
    int32_t z = GetZoomIndex();
    PopSketchWindow();
    return z;
  };
  for (int printed : {0, 1}) {
    SCOPED_TRACE(printed);
    GetDrawProgramSettings()->general.wysiwyg = printed;
    QELSetPrinterMetrics(printed);
    Command(window, 6912 + 6);  // 200 %
    ASSERT_EQ(zoom(), 6);
    Command(window, 526);
    EXPECT_TRUE(InPreview(window));
    EXPECT_EQ(GetDrawProgramSettings()->general.wysiwyg, 1);
    EXPECT_EQ(QELGetPrinterMetrics(), 1);
    Command(window, 526);
    EXPECT_FALSE(InPreview(window));
    EXPECT_EQ(GetDrawProgramSettings()->general.wysiwyg, printed);
    EXPECT_EQ(QELGetPrinterMetrics(), printed);
    EXPECT_EQ(zoom(), 6);
  }
}

}  // namespace

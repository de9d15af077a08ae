// Print Preview shows the page as it will print; a picture of the frame is
// kept when the harness asks for pictures.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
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

}  // namespace

// A repaint of a window while its objects blink: the dotted outline and,
// in the shown phase, the solid one come back on top of the objects, so
// the window looks as it did before the repaint; the next tick then takes
// the solid outline away as usual.
#include "draw/tests/canvas_program.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/view/highlight_blink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST_F(CanvasProgramTest, ARepaintWhileBlinkingShowsTheSameOutlines) {
  Menu(776);   // Select All
  Menu(1293);  // Attach Data to Objects
  ASSERT_NE(GetAttachDataDialog(), nullptr);
  int32_t phases[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    Pump();  // one tick of the blink timer
    phases[k] = GetBlinkPhase();
    SCOPED_TRACE(phases[k]);
    std::vector<COLORREF> before = ClientPixels(window_->window);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    EXPECT_TRUE(ClientPixels(window_->window) == before);
  }
  EXPECT_NE(phases[0], phases[1]) << "both phases repainted";
  CloseAttachDataDialog(0, 0);
  Pump();
}

}  // namespace

// What the drawing program leaves on the clipboard when the user switches
// to another program: the copied structure is rendered then, so that a
// program that pastes it never has to ask this one.
#include "core/framework/window_ops.h"
#include "draw/tests/draw_program.h"
#include "platform/platform.h"
#include "sketch/clipboard/clipboard_commands.h"

namespace {

class ClipboardHandover : public BenzeneWindowTest {};

TEST_F(ClipboardHandover, SwitchingToAnotherProgramRendersTheCopiedStructure) {
  Menu(776);  // Select All
  Menu(772);  // Copy
  ASSERT_NE(ClipSketchPending(), 0) << "a copy is rendered only when asked for";
  // Another program takes the activation (as when its window gets the
  // X focus): no window of this one stays active.
  SetActiveWindow(0);
  Pump();
  EXPECT_EQ(ClipSketchPending(), 0);
  ASSERT_TRUE(OpenClipboard(QELGetFrameHandle()));
  EXPECT_NE(IsClipboardFormatAvailable(CF_METAFILEPICT), 0) << "the picture is there for any program";
  CloseClipboard();
}

}  // namespace

// The text of Object > Edit... in the drawing program follows what is
// selected: the ring is a molecule, a line a line, the two together
// objects; nothing selected leaves the command disabled.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/tests/canvas_program.h"

#include <string>

namespace {

constexpr int32_t kSelectTool = 1000, kLineTool = 1005, kEditObject = 1281;

class EditCommandTextProgram : public CanvasProgramTest {
 protected:
  // The command's text as the menu bar shows it when opened.
  std::string Text() {
    SendMessageA(QELGetFrameHandle(), WM_INITMENU, 0, 0);
    Pump();
    char text[81] = {};
    QELGetMenuString(kEditObject, text);
    return text;
  }
};

TEST_F(EditCommandTextProgram, TheTextNamesWhatIsSelected) {
  Tool(kSelectTool);
  Menu(776);
  EXPECT_EQ(Text(), "Edit Molecule...\tDouble-click");
  Tool(kLineTool);
  Drag(At(-250, 150), At(-150, 150));
  Tool(kSelectTool);
  Click(At(-300, 200));  // empty: nothing selected
  EXPECT_EQ(Text(), "Edit Objects...\tDouble-click");
  EXPECT_NE(QELIsMenuItemDisabled(kEditObject), 0) << "nothing to edit";
  Click(At(-200, 150));
  EXPECT_EQ(Text(), "Edit Line...\tDouble-click");
  EXPECT_EQ(QELIsMenuItemDisabled(kEditObject), 0);
  Menu(776);
  EXPECT_EQ(Text(), "Edit Objects...\tDouble-click") << "a molecule and a line";
}

}  // namespace

// Chemistry > Molecular Values with part of a structure selected: the
// dialog shows the values of the selected atoms, their hydrogens counted
// as the whole structure gives them.
#include "draw/menu_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000;

class MolValuesSelection : public CanvasProgramTest {
 protected:
  // The formula, weight and composition the Molecular Values dialog shows.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    VokaAgentWhenWindow(nullptr, "Molecular Values", [&](HWND dialog) {
      char text[300] = {};
      for (int id : {1705, 1704, 1706}) {
        GetDlgItemTextA(dialog, id, text, sizeof text);
        texts.push_back(text);
      }
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Menu(kMenuMolValues + 1);  // Calculate
    return texts;
  }
};

TEST_F(MolValuesSelection, TheDialogShowsTheSelectedAtoms) {
  WritePrivateProfileString("DrawCalcMolVal", "PromptOrPaste", "Prompt", "VOKA.INI");
  VokaTestAgentEnable(true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"C6H6", "78.11", "C    92.26%   H     7.74%"})) << "nothing selected: the whole ring";
  std::vector<POINT> ring = RingAtoms();
  ASSERT_EQ(ring.size(), 6u);
  Tool(kSelectTool);
  // A marquee from the empty space right of the rightmost ring atom round
  // that atom alone.
  POINT right = ring[0];
  for (POINT p : ring)
    if (p.x > right.x) right = p;
  Drag(POINT{right.x + 25, right.y - 10}, POINT{right.x - 6, right.y + 10});
  int atoms = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* c = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
      if (c->items[i].type == kObjAtom && (c->items[i].flags & kItemSelected)) ++atoms;
  });
  ASSERT_EQ(atoms, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CH", "13.02", "C    92.26%   H     7.74%"}));
}

}  // namespace

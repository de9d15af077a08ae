// Object > Flip > Chem Group as the user reaches it: a bond clicked and an
// atom shift-clicked with the Select tool, the group beyond the bond is
// mirrored about the bond's line; a ring bond offers no group to flip and
// the program says what to select.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kFlipChemGroup = 25603;

class FlipChemGroupProgram : public CanvasProgramTest {
 protected:
  // The atoms of the window's first molecule in sketch units and pixels.
  struct Atom {
    SkRealPoint at;
    POINT pixel;
  };
  std::vector<Atom> Atoms() {
    std::vector<Atom> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      Sketch* m = GetObjChildSketch(d->sketch, 0);
      for (int32_t i = 0; m != nullptr && i < m->itemCount; ++i) {
        if (m->items[i].type != kObjAtom) continue;
        SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(m, i));
        out.push_back({SkGetAtomXY(m, i), POINT{p.x, p.y}});
      }
      EndSketchDrawing();
    });
    return out;
  }
  static POINT Middle(POINT p, POINT q) { return POINT{(p.x + q.x) / 2, (p.y + q.y) / 2}; }
};

TEST_F(FlipChemGroupProgram, TheAtomBeyondTheClickedBondIsMirroredAboutIt) {
  // A zig-zag chain of four carbons.
  std::string path = Doc("zigzag.mol");
  std::ofstream(path) << "zigzag\n  -VOKA-  0101261200\n\n"
                         "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                         "    0.0000    0.0000    0.0000 C   0  0\n"
                         "    1.3000    0.7500    0.0000 C   0  0\n"
                         "    2.6000    0.0000    0.0000 C   0  0\n"
                         "    3.9000    0.7500    0.0000 C   0  0\n"
                         "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\nM  END\n";
  window_ = OpenFileInWindow(path.c_str(), 33);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  std::vector<Atom> before = Atoms();
  ASSERT_EQ(before.size(), 4u);
  Tool(kSelectTool);
  Click(Middle(before[1].pixel, before[2].pixel));
  Click(before[3].pixel, VK_SHIFT);
  Menu(kFlipChemGroup);
  std::vector<Atom> after = Atoms();
  ASSERT_EQ(after.size(), 4u);
  // Atom 4 goes to its mirror image across the line through atoms 2 and 3;
  // the atoms on the line and before it stay.
  double ax = before[1].at.x, ay = before[1].at.y, dx = before[2].at.x - ax, dy = before[2].at.y - ay;
  double t = ((before[3].at.x - ax) * dx + (before[3].at.y - ay) * dy) / (dx * dx + dy * dy);
  double fx = ax + t * dx, fy = ay + t * dy;
  EXPECT_NEAR(after[3].at.x, 2 * fx - before[3].at.x, 2);
  EXPECT_NEAR(after[3].at.y, 2 * fy - before[3].at.y, 2);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(after[static_cast<size_t>(k)].at.x, before[static_cast<size_t>(k)].at.x, 1) << k;
    EXPECT_NEAR(after[static_cast<size_t>(k)].at.y, before[static_cast<size_t>(k)].at.y, 1) << k;
  }
}

TEST_F(FlipChemGroupProgram, ARingOffersNoGroupAndTheProgramSaysWhatToSelect) {
  std::vector<Atom> before = Atoms();
  ASSERT_EQ(before.size(), 6u);
  Tool(kSelectTool);
  Click(Middle(before[0].pixel, before[1].pixel));
  Click(before[2].pixel, VK_SHIFT);
  std::string said;
  VokaAgentWhenWindow("#32770", BoxTitle().c_str(), [&said](HWND box) {
    char text[300] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    VokaAgentCommand(box, IDOK);
  });
  Menu(kFlipChemGroup);
  EXPECT_EQ(said, "Select an acyclic bond and an atom in the chemical group to be flipped.");
  std::vector<Atom> after = Atoms();
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_NEAR(after[k].at.x, before[k].at.x, 1e-6) << k;
    EXPECT_NEAR(after[k].at.y, before[k].at.y, 1e-6) << k;
  }
}

}  // namespace

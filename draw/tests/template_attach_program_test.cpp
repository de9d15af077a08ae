// Template tools in the drawing program: a click on a ring atom joins the
// template to it by a new bond, a click on a ring bond fuses the template
// onto it, a click on empty canvas places it alone.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kCyclohexaneTool = 1027;
constexpr int32_t kStandardBondLength = 26113;

class TemplateAttachProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    GetDrawProgramSettings()->general.fusePrompt = 0;
    GetDrawProgramSettings()->general.resetMode = 0;  // the tool stays
    // The ring at the standard bond length, which the templates have.
    Menu(776);
    Menu(kStandardBondLength);
    Tool(kCyclohexaneTool);
    ring_ = RingAtoms();
  }
  struct Count {
    int32_t groups = 0, atoms = 0, bonds = 0;
  };
  Count Counts() {
    Count n;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        Sketch* c = GetObjChildSketch(d->sketch, g);
        if (c == nullptr || (d->sketch->items[g].flags & kItemDeleted)) continue;
        ++n.groups;
        for (int32_t i = 0; i < c->itemCount; ++i) {
          if (!c->items[i].rec || (c->items[i].flags & kItemDeleted)) continue;
          n.atoms += c->items[i].type == kObjAtom ? 1 : 0;
          n.bonds += c->items[i].type == kObjBond ? 1 : 0;
        }
      }
    });
    return n;
  }
  std::vector<POINT> ring_;
};

TEST_F(TemplateAttachProgram, OnAnAtomOnABondAndOnEmptyCanvas) {
  ASSERT_EQ(ring_.size(), 6u);
  Count start = Counts();
  ASSERT_EQ(start.groups, 1);
  // On a ring atom with two bonds: joined by a new bond.
  Click(ring_[0]);
  Count joined = Counts();
  EXPECT_EQ(joined.groups, 1);
  EXPECT_EQ(joined.atoms, start.atoms + 6);
  EXPECT_EQ(joined.bonds, start.bonds + 7);
  // On the middle of the ring bond between the first two ring atoms of the
  // opposite side: fused, sharing two atoms.
  POINT mid{(ring_[3].x + ring_[4].x) / 2, (ring_[3].y + ring_[4].y) / 2};
  Click(mid);
  Count fused = Counts();
  EXPECT_EQ(fused.groups, 1);
  EXPECT_EQ(fused.atoms, joined.atoms + 4);
  EXPECT_EQ(fused.bonds, joined.bonds + 5);
  // Empty canvas: a molecule of its own.
  RECT c;
  GetClientRect(window_->window, &c);
  Click(POINT{c.right / 2 - 150, c.bottom - 110});
  Count alone = Counts();
  EXPECT_EQ(alone.groups, 2);
  EXPECT_EQ(alone.atoms, fused.atoms + 6);
}

}  // namespace

// Template tools in the drawing program: a click on a ring atom joins the
// template to it by a new bond, a click on a ring bond fuses the template
// onto it (asking first about the overlapping atoms when the setting says
// so), a click on empty canvas places it alone, and a drag turns it.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCyclohexaneTool = 1027;
constexpr int32_t kStandardBondLength = 26113;
constexpr int32_t kUndo = 769;
constexpr int32_t kZoom200 = 6918;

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


// With the fuse prompt on, a template laid on a ring bond asks about the
// overlapping atoms: Yes fuses them, No leaves them side by side, Cancel
// takes the whole attachment back.
TEST_F(TemplateAttachProgram, OnABondTheOverlapQuestionFusesLeavesOrCancels) {
  GetDrawProgramSettings()->general.fusePrompt = 1;
  POINT mid{(ring_[3].x + ring_[4].x) / 2, (ring_[3].y + ring_[4].y) / 2};
  struct Case {
    int button, groups, atoms, bonds;
  } cases[] = {{IDCANCEL, 1, 0, 0}, {IDNO, 2, 6, 6}, {IDYES, 1, 4, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Count before = Counts();
    std::string asked;
    VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&asked, c](HWND box) {
      char text[200] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      asked = text;
      SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    Click(mid);
    EXPECT_EQ(asked, "This action causes some atoms to overlap. Do you wish to fuse overlapped atoms?");
    Count after = Counts();
    EXPECT_EQ(after.groups, c.groups) << "left unfused, the template is a molecule of its own";
    EXPECT_EQ(after.atoms, before.atoms + c.atoms);
    EXPECT_EQ(after.bonds, before.bonds + c.bonds);
    if (c.button == IDNO) Menu(kUndo);
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A drag from empty canvas puts the template's anchor atom at the press
// and turns the template so that the anchor's neighbour, its direction
// atom, points at the mouse.
TEST_F(TemplateAttachProgram, ADragFromEmptyCanvasTurnsTheTemplateTowardsTheMouse) {
  RECT c;
  GetClientRect(window_->window, &c);
  POINT press{c.right / 2 - 150, c.bottom - 110};
  for (POINT to : {POINT{press.x + 60, press.y}, POINT{press.x, press.y - 60}}) {
    SCOPED_TRACE(to.y);
    Count before = Counts();
    Drag(press, to);
    ASSERT_EQ(Counts().groups, before.groups + 1);
    std::vector<POINT> atoms;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* g = GetObjChildSketch(d->sketch, d->sketch->itemCount - 1);
      for (int32_t i = 0; g != nullptr && i < g->itemCount; ++i)
        if (g->items[i].type == kObjAtom && g->items[i].rec) {
          SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(g, i));
          atoms.push_back(POINT{p.x, p.y});
        }
    });
    ASSERT_EQ(atoms.size(), 6u);
    // One atom at the press (grid snapping aside), one bond from it in the
    // direction of the mouse.
    double nearest = 1e9, along = 0;
    const double ux = to.x - press.x, uy = to.y - press.y, len = std::hypot(ux, uy);
    for (POINT a : atoms) {
      double dx = a.x - press.x, dy = a.y - press.y, d = std::hypot(dx, dy);
      nearest = std::min(nearest, d);
      if (d > 4 && std::abs(dx * uy - dy * ux) / len < 3) along = (dx * ux + dy * uy) / len;
    }
    EXPECT_LT(nearest, 4);
    EXPECT_GT(along, 15) << "the direction atom lies towards the mouse";
    Menu(kUndo);
  }
}

// At 200 % with the view scrolled, a drag from a ring atom straight out of
// the ring puts the template's anchor on that atom and turns the template
// so that its first bond points at the mouse: the template's other bond at
// the anchor then lies on a ring bond, and the two rings are fused there.
TEST_F(TemplateAttachProgram, ADragFromARingAtomTurnsTheTemplateAboutIt) {
  Menu(kZoom200);
  // Scrolled until the ring lies in the middle of the window.
  RECT client;
  GetClientRect(window_->window, &client);
  std::vector<POINT> ring;
  double cx = 0, cy = 0;
  for (int step = 0; step < 200; ++step) {
    ring = RingAtoms();
    ASSERT_EQ(ring.size(), 6u);
    cx = cy = 0;
    for (POINT p : ring) cx += p.x / 6.0, cy += p.y / 6.0;
    bool right = cx > client.right / 2 + 40, down = cy > client.bottom / 2 + 40;
    if (!right && !down) break;
    if (right) SendMessageA(window_->window, WM_HSCROLL, SB_LINEDOWN, 0);
    if (down) SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
    Pump();
  }
  ASSERT_LT(cx, client.right - 100);
  ASSERT_LT(cy, client.bottom - 100);
  const double ux = ring[0].x - cx, uy = ring[0].y - cy, len = std::hypot(ux, uy);
  ASSERT_GT(len, 10);
  POINT to{ring[0].x + static_cast<int>(80 * ux / len), ring[0].y + static_cast<int>(80 * uy / len)};
  Count before = Counts();
  Drag(ring[0], to);
  Count after = Counts();
  EXPECT_EQ(after.groups, 1) << "one molecule";
  EXPECT_EQ(after.atoms, before.atoms + 4) << "the anchor and one more atom shared with the ring";
  EXPECT_EQ(after.bonds, before.bonds + 5);
  // A new atom lies one bond length from the ring atom towards the mouse.
  double bond = 1e9;
  for (size_t k = 1; k < ring.size(); ++k) bond = std::min(bond, std::hypot(ring[k].x - ring[0].x, ring[k].y - ring[0].y));
  bool towards = false;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* g = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; g != nullptr && i < g->itemCount; ++i) {
      if (g->items[i].type != kObjAtom || !g->items[i].rec || (g->items[i].flags & kItemDeleted)) continue;
      SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(g, i));
      double dx = p.x - ring[0].x, dy = p.y - ring[0].y;
      double along = (dx * ux + dy * uy) / len, across = std::abs(dx * uy - dy * ux) / len;
      if (std::abs(along - bond) < 4 && across < 4) towards = true;
    }
  });
  EXPECT_TRUE(towards);
}

}  // namespace

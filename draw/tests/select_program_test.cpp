// The Select tool as the user works it in the drawing program: a double
// click opens Edit Objects, a marquee that catches one molecule whole and
// another in part keeps only the whole one, a click on empty space
// deselects and remembers the paste point.
#include "core/drawing/drawing_layer.h"
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_data_access.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kSingleBondTool = 1014;

class SelectProgram : public CanvasProgramTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    CanvasProgramTest::TearDown();
  }
  POINT Device(SkRealPoint p) {
    POINT q{static_cast<LONG>(p.x), static_cast<LONG>(p.y)};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      BeginSketchDrawing();
      QELVirtualToLocalPoint(&q);
      EndSketchDrawing();
    });
    return q;
  }
  struct Atom {
    SkRealPoint at;
    bool selected;
    int32_t group;
  };
  std::vector<Atom> Atoms() {
    std::vector<Atom> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        Sketch* c = GetObjChildSketch(d->sketch, g);
        for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
          if (c->items[i].type == kObjAtom && c->items[i].rec && !(c->items[i].flags & kItemDeleted))
            out.push_back({SkGetAtomXY(c, i), (c->items[i].flags & kItemSelected) != 0, g});
      }
    });
    return out;
  }
  static int Selected(const std::vector<Atom>& atoms, int32_t group) {
    int n = 0;
    for (const Atom& a : atoms) n += a.group == group && a.selected ? 1 : 0;
    return n;
  }
  RECT Client() {
    RECT c;
    GetClientRect(window_->window, &c);
    return c;
  }
};

TEST_F(SelectProgram, ADoubleClickOnARectangleOpensEditObjects) {
  RECT c = Client();
  POINT a{c.right / 2 - 200, c.bottom - 140}, b{a.x + 80, a.y + 50};
  Tool(kRectangleTool);
  Drag(a, b);
  Tool(kSelectTool);
  std::string title;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    char t[100] = {};
    GetWindowTextA(d, t, sizeof t);
    title = t;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  VokaAgentClick(window_->window, a.x, (a.y + b.y) / 2, VOKA_BUTTON_LEFT);
  Pump();
  ASSERT_TRUE(VokaAgentDoubleClick(window_->window, a.x, (a.y + b.y) / 2, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_EQ(VokaAgentPendingSteps(), 0u) << "no dialog opened";
  EXPECT_NE(title.find("Edit"), std::string::npos) << "[" << title << "]";
}

// A bond drawn beside the ring is a second molecule: a marquee around it
// and half the ring keeps only the bond's atoms; around half the ring
// alone it keeps that half.
TEST_F(SelectProgram, AMarqueeKeepsWholeMoleculesOverPiecesOfOthers) {
  std::vector<Atom> ring = Atoms();
  ASSERT_EQ(ring.size(), 6u);
  double left = ring[0].at.x, right = left, top = ring[0].at.y, bottom = top;
  for (const Atom& a : ring) {
    left = std::min(left, a.at.x);
    right = std::max(right, a.at.x);
    top = std::min(top, a.at.y);
    bottom = std::max(bottom, a.at.y);
  }
  POINT tl = Device({left, top}), br = Device({right, bottom});
  int midX = (tl.x + br.x) / 2;
  // Half the ring alone.
  Tool(kSelectTool);
  Drag(POINT{tl.x - 30, tl.y - 30}, POINT{midX - 2, br.y + 30});
  std::vector<Atom> now = Atoms();
  int32_t ringGroup = now[0].group;
  int half = Selected(now, ringGroup);
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 6);
  // A bond left of the ring, then a marquee over it and the same half.
  Tool(kSingleBondTool);
  Drag(POINT{tl.x - 150, br.y + 10}, POINT{tl.x - 100, br.y + 10});
  Tool(kSelectTool);
  Drag(POINT{tl.x - 180, tl.y - 30}, POINT{midX - 2, br.y + 60});
  now = Atoms();
  ASSERT_EQ(now.size(), 8u);
  EXPECT_EQ(Selected(now, ringGroup), 0) << "the half ring is let go";
  // The bond's molecule is caught whole: its group is selected.
  int32_t bondGroup = now.back().group;
  ASSERT_NE(bondGroup, ringGroup);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    EXPECT_TRUE(d->sketch->items[bondGroup].flags & kItemSelected);
    EXPECT_FALSE(d->sketch->items[ringGroup].flags & kItemSelected);
  });
}

TEST_F(SelectProgram, AClickOnEmptySpaceDeselectsAndSetsThePastePoint) {
  Menu(776);  // Select All
  Tool(kSelectTool);
  RECT c = Client();
  POINT p{c.right / 2 - 220, c.bottom - 60};
  SetPastePoint({0, 0});
  Click(p);
  for (const Atom& a : Atoms()) EXPECT_FALSE(a.selected);
  SkPoint at{};
  GetPastePoint(&at);
  POINT back = Device({static_cast<double>(at.x), static_cast<double>(at.y)});
  EXPECT_NEAR(back.x, p.x, 2);
  EXPECT_NEAR(back.y, p.y, 2);
}

// A marquee dragged with Shift adds what it catches to the selection, and
// what was selected before stays selected even when the rectangle passed
// over it and left it again.
TEST_F(SelectProgram, AShiftMarqueeAddsAndKeepsWhatWasSelected) {
  GetDrawProgramSettings()->general.resetMode = 0;
  GetDrawProgramSettings()->general.highlightLast = 0;
  Menu(776);
  Menu(774);
  Tool(kRectangleTool);
  Drag(At(-150, -60), At(-100, -20));
  Drag(At(20, -60), At(70, -20));
  auto selected = [&] {
    std::vector<bool> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].rec && !(d->sketch->items[i].flags & kItemDeleted))
          out.push_back((d->sketch->items[i].flags & kItemSelected) != 0);
    });
    return out;
  };
  ASSERT_EQ(selected(), (std::vector<bool>{false, false}));
  Tool(kSelectTool);
  Click(At(-150, -40));
  ASSERT_EQ(selected(), (std::vector<bool>{true, false}));
  HWND w = window_->window;
  auto shiftDrag = [&](const std::vector<POINT>& path) {
    VokaAgentAdvanceClock(2000);
    VokaAgentKey(VK_SHIFT, true);
    Pump();
    VokaAgentMouseDown(w, path[0].x, path[0].y, VOKA_BUTTON_LEFT);
    for (size_t k = 1; k < path.size(); ++k) VokaAgentMouseMove(w, path[k].x, path[k].y);
    VokaAgentMouseUp(w, path.back().x, path.back().y, VOKA_BUTTON_LEFT);
    Pump();
    VokaAgentKey(VK_SHIFT, false);
    Pump();
  };
  // Over the first rectangle and off it again: it stays selected.
  shiftDrag({At(-185, -95), At(-120, -30), At(-85, -5), At(-140, -50), At(-175, -85)});
  EXPECT_EQ(selected(), (std::vector<bool>{true, false}));
  // Round the second: it is added.
  shiftDrag({At(-5, -95), At(40, -40), At(95, 5)});
  EXPECT_EQ(selected(), (std::vector<bool>{true, true}));
}

}  // namespace

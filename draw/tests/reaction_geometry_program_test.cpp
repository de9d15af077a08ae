// How far apart the parts of a drawn reaction may lie, as the user meets
// it: a product dragged at device pixels along its line or below it, the
// view zoomed and scrolled to it, stays in the reaction while the plus
// sign before it can still reach it, and the chemistry inspector reports
// the reaction as not understood once it lies too far; dragged back, the
// reaction is sound again. The drag forgets the links the file stored, so
// what counts is where the product lies.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000;
constexpr int32_t kRxnfileRegister = 7180;
constexpr int32_t kZoom50 = 6915, kZoom200 = 6918;
constexpr int32_t kFlipHorizontal = 25601;
const char* const kNotUnderstood = "   Reaction interpretation unsuccessful";

struct DragCase {
  const char* name;
  int32_t zoom;
  int dx, dy;  // the direction D is dragged in
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class ReactionFileProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    // A + B -> C + D on one line.
    window_ = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      bondLength_ = GetAverageBondLengthInt(d->sketch, 0);
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjMolGroup) last_ = i;
    });
  }
  void TearDown() override {
    if (InspectorState* st = GetInspectorState(); st != nullptr && IsChemInspectorOpen(st)) CloseChemInspector(st);
    CanvasProgramTest::TearDown();
  }
  // The last product, D: its bounds in sketch units and in device pixels.
  struct Place {
    SkRect units;
    RECT pixels;
  };
  Place LastProduct() {
    Place p{};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      RecalcChangedBounds(d->sketch);
      GetObjBounds(d->sketch, last_, &p.units);
      SkPoint a = VirtualToDevicePoint({p.units.left, p.units.top});
      SkPoint b = VirtualToDevicePoint({p.units.right, p.units.bottom});
      p.pixels = RECT{a.x, a.y, b.x, b.y};
      EndSketchDrawing();
    });
    return p;
  }
  // Scrolls until what where() shows lies near the middle of the window,
  // as far as the page lets it.
  void ScrollToShow(const std::function<RECT()>& where) {
    RECT client;
    GetClientRect(window_->window, &client);
    auto scroll = [&](UINT bar, int code, auto wanted) {
      RECT was{-1, -1, -1, -1};
      for (RECT r = where(); wanted(r) && !EqualRect(&r, &was); r = where()) {
        was = r;
        SendMessageA(window_->window, bar, MAKEWPARAM(code, 0), 0);
        Pump();
      }
    };
    scroll(WM_HSCROLL, SB_LINEDOWN, [&](const RECT& r) { return r.left > client.right / 2; });
    scroll(WM_HSCROLL, SB_LINEUP, [&](const RECT& r) { return r.left < client.right / 4; });
    scroll(WM_VSCROLL, SB_LINEDOWN, [&](const RECT& r) { return r.top > client.bottom / 2; });
    scroll(WM_VSCROLL, SB_LINEUP, [&](const RECT& r) { return r.top < client.bottom / 4; });
  }
  void ScrollToLastProduct() {
    ScrollToShow([this] { return LastProduct().pixels; });
  }
  // D selected by a band drawn round it and dragged by n bond lengths
  // in the direction (dx, dy), in steps that keep it on the screen.
  void MoveLastProduct(int32_t n, int dx, int dy) {
    Tool(kSelectTool);
    for (int32_t left = n; left != 0;) {
      int32_t step = std::clamp(left, -3, 3);
      left -= step;
      ScrollToLastProduct();
      Place at = LastProduct();
      RECT r = at.pixels;
      Drag(POINT{r.left - 4, r.top - 15}, POINT{r.right + 15, r.bottom + 15});
      double scale = double(r.right - r.left) / (at.units.right - at.units.left);
      POINT from = NearestInk(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      double units = step * bondLength_ * scale;
      Drag(from, POINT{from.x + static_cast<LONG>(std::lround(units * dx)),
                       from.y + static_cast<LONG>(std::lround(units * dy))});
    }
  }
  // The point of D's content nearest to p (an atom of the group).
  POINT NearestInk(POINT p) {
    POINT best = p;
    double far = 1e9;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      Sketch* group = GetObjChildSketch(d->sketch, last_);
      for (int32_t i = 0; group != nullptr && i < group->itemCount; ++i) {
        if (group->items[i].type != kObjAtom) continue;
        SkPoint q = VirtualToDevicePoint(SkGetAtomPoint(group, i));
        double dist = std::hypot(q.x - p.x, q.y - p.y);
        if (dist < far) {
          far = dist;
          best = POINT{q.x, q.y};
        }
      }
      EndSketchDrawing();
    });
    return best;
  }
  // Chemistry > Inspector, checked for registering a reaction: its lines.
  std::vector<std::string> Inspect() {
    Menu(kMenuChemistry + 16);
    InspectorState* st = GetInspectorState();
    if (st == nullptr || !IsChemInspectorOpen(st)) return {"(no inspector)"};
    SendMessageA(st->dialog->window, WM_COMMAND, static_cast<WPARAM>(kRxnfileRegister), kPopupChoiceCode);
    std::vector<std::string> items = GetInspectorResultItemsForTest();
    CloseChemInspector(st);
    return items;
  }
  static bool Has(const std::vector<std::string>& items, const char* line) {
    return std::find(items.begin(), items.end(), line) != items.end();
  }
  int32_t bondLength_ = 0;
  int32_t last_ = -1;
};

class ReactionGeometryProgram : public ReactionFileProgram, public ::testing::WithParamInterface<DragCase> {
 protected:
  void Move(int32_t n) { MoveLastProduct(n, GetParam().dx, GetParam().dy); }
  // How far D lies from where it was read, along the case's direction.
  int32_t Moved(const Place& before) {
    Place now = LastProduct();
    return GetParam().dx * (now.units.left - before.units.left) + GetParam().dy * (now.units.top - before.units.top);
  }
};

// Along the line the plus sign reaches D within three times its widest
// search distance (three bond lengths); below the line, where the reaction
// might go on, within that distance of the line's bottom. 6 bond lengths
// away D is still in the reaction, 14 away it is not.
TEST_P(ReactionGeometryProgram, AProductDraggedTooFarFromItsPlusSignLeavesTheReaction) {
  Menu(GetParam().zoom);
  ASSERT_GT(bondLength_, 0);
  ASSERT_GE(last_, 0);
  EXPECT_FALSE(Has(Inspect(), kNotUnderstood)) << "as read";
  Place read = LastProduct();
  Move(6);
  EXPECT_NEAR(Moved(read), 6 * bondLength_, bondLength_ / 4) << "moved in sketch units";
  std::vector<std::string> near = Inspect();
  EXPECT_FALSE(Has(near, kNotUnderstood)) << ::testing::PrintToString(near);
  EXPECT_FALSE(Has(near, "Errors")) << ::testing::PrintToString(near);
  Move(8);
  EXPECT_NEAR(Moved(read), 14 * bondLength_, bondLength_ / 4);
  std::vector<std::string> far = Inspect();
  EXPECT_TRUE(Has(far, kNotUnderstood)) << ::testing::PrintToString(far);
  // Back within reach, in the reaction again.
  Move(-8);
  std::vector<std::string> back = Inspect();
  EXPECT_FALSE(Has(back, kNotUnderstood)) << ::testing::PrintToString(back);
}

// The arrow turned round, by its head dragged back past its tail (the view
// zoomed and scrolled to it) or by Flip Horizontal on the arrow alone,
// turns the reaction round: what was made is now the starting material, as
// the inspector's weights show.
class ReactionArrowProgram : public ReactionFileProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(ReactionArrowProgram, AnArrowTurnedRoundSwapsReactantsAndProducts) {
  const bool flip = GetParam();
  auto weights = [this] {
    for (const std::string& line : Inspect())
      if (line.rfind("   Molecular weight: ", 0) == 0) return line.substr(21);
    return std::string("(none)");
  };
  EXPECT_EQ(weights(), "130.21 + 101.15 -> 203.31 + 28.05") << "as read";
  Menu(kZoom200);
  // The arrow: its tail and its head in sketch units.
  int32_t arrow = -1;
  SkRect ends{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjRxnArrow) arrow = i;
    if (arrow >= 0) GetObjBounds(d->sketch, arrow, &ends);
  });
  ASSERT_GE(arrow, 0);
  ASSERT_LT(ends.left, ends.right) << "drawn pointing right";
  auto pixel = [this](SkPoint p) {
    POINT out{};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      BeginSketchDrawing();
      SkPoint q = VirtualToDevicePoint(p);
      out = POINT{q.x, q.y};
      EndSketchDrawing();
    });
    return out;
  };
  ScrollToShow([&] {
    POINT p = pixel({ends.left, ends.top});
    return RECT{p.x, p.y, p.x, p.y};
  });
  Tool(kSelectTool);
  POINT tail = pixel({ends.left, ends.top}), head = pixel({ends.right, ends.bottom});
  Click(POINT{tail.x, tail.y - 180});  // above the reaction: nothing is selected
  Click(POINT{(tail.x + head.x) / 2, tail.y});
  if (flip) {
    Menu(kFlipHorizontal);
  } else {
    // The head goes as far beyond the tail as it was before it.
    Drag(head, pixel({ends.left - (ends.right - ends.left), ends.top}));
  }
  WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBounds(d->sketch, arrow, &ends); });
  EXPECT_GT(ends.left, ends.right) << "the head now lies left of the tail";
  EXPECT_EQ(weights(), "28.05 + 203.31 -> 101.15 + 130.21");
}

INSTANTIATE_TEST_SUITE_P(Turns, ReactionArrowProgram, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "FlipHorizontal" : "HeadDragged");
                         });

INSTANTIATE_TEST_SUITE_P(Drags, ReactionGeometryProgram,
                         ::testing::Values(DragCase{"AlongTheLineAt50", kZoom50, 1, 0},
                                           DragCase{"BelowTheLineAt200", kZoom200, 0, 1}),
                         [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

}  // namespace

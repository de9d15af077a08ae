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
#include "sketch/reactions/reaction_chain.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRotate2D = 1001;
constexpr int32_t kSelectAll = 776;
constexpr int32_t kRxnfileRegister = 7180;
constexpr int32_t kZoom50 = 6915, kZoom100 = 6913, kZoom200 = 6918;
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
  // The reaction as the drawing holds it right after an edit, before
  // anything reads it again: the role of each molecule from left to right
  // (1 reactant, 2 product, 0 none), "-" when no reaction arrow is left.
  std::string Roles() {
    std::string out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* s = d->sketch;
      bool arrow = false;
      std::vector<std::pair<int32_t, int32_t>> groups;
      for (int32_t i = 0; i < s->itemCount; ++i) {
        if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
        if (s->items[i].type == kObjRxnArrow) arrow = true;
        if (s->items[i].type != kObjMolGroup) continue;
        SkRect r{};
        GetObjBoundingBox(s, i, &r);
        groups.emplace_back(std::min(r.left, r.right), i);
      }
      std::sort(groups.begin(), groups.end());
      if (!arrow) out = "-";
      for (auto& g : groups) out += static_cast<char>('0' + GetObjRxnRole(s, g.second));
    });
    return out;
  }
  int32_t Arrow() {
    int32_t arrow = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRxnArrow || d->sketch->items[i].type == kObjLine) arrow = i;
    });
    return arrow;
  }
  SkRect Ends(int32_t item) {
    SkRect r{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBounds(d->sketch, item, &r); });
    return r;
  }
  // Where a point in sketch units shows, in device pixels.
  POINT Pixel(SkPoint p) {
    POINT out{};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      BeginSketchDrawing();
      SkPoint q = VirtualToDevicePoint(p);
      out = POINT{q.x, q.y};
      EndSketchDrawing();
    });
    return out;
  }
  std::string Weights() {
    for (const std::string& line : Inspect())
      if (line.rfind("   Molecular weight: ", 0) == 0) return line.substr(21);
    return std::string("(none)");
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
  // The move itself reads the reaction again: out of reach, no arrow of a
  // reaction is left, before anything else looks.
  EXPECT_EQ(Roles()[0], '-') << Roles();
  std::vector<std::string> far = Inspect();
  EXPECT_TRUE(Has(far, kNotUnderstood)) << ::testing::PrintToString(far);
  // Back within reach, in the reaction again.
  Move(-8);
  EXPECT_EQ(Roles(), "1122") << "in the reaction again as it is moved back";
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
  EXPECT_EQ(Roles(), "2211") << "the edit itself turns the reaction round";
  EXPECT_EQ(weights(), "28.05 + 203.31 -> 101.15 + 130.21");
}

// The arrow alone edited at device pixels, the view zoomed and scrolled to
// it: the reaction is read again at the edit from where the objects lie,
// and stays one sound reaction while they still make one.
class ReactionArrowEditProgram : public ReactionFileProgram, public ::testing::WithParamInterface<int32_t> {
 protected:
  void ShowArrow(const SkRect& ends) {
    ScrollToShow([&] {
      POINT p = Pixel({(ends.left + ends.right) / 2, ends.top});
      return RECT{p.x, p.y, p.x, p.y};
    });
  }
};

// Turned half round with the 2D Rotate tool about its own centre, the
// arrow points from the products to the reactants: they change places.
TEST_P(ReactionArrowEditProgram, TheArrowTurnedHalfRoundTurnsTheReaction) {
  EXPECT_EQ(Weights(), "130.21 + 101.15 -> 203.31 + 28.05") << "as read";
  Menu(GetParam());
  int32_t arrow = Arrow();
  ASSERT_GE(arrow, 0);
  SkRect ends = Ends(arrow);
  ASSERT_LT(ends.left, ends.right) << "drawn pointing right";
  ShowArrow(ends);
  Tool(kRotate2D);
  Click(Pixel({ends.left, ends.top - 2 * bondLength_}));  // above the reaction: nothing is selected
  int32_t len = ends.right - ends.left;
  Click(Pixel({ends.left + len / 2, ends.top}));
  POINT c = Pixel(*GetRotationCentre());
  POINT grip = Pixel({ends.right, ends.top});  // the head
  ASSERT_GT(grip.x, c.x + 5) << "the centre lies on the arrow";
  // A quarter turn, then the half: the arrow goes round, not through its
  // centre.
  HWND w = window_->window;
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentMouseDown(w, grip.x, grip.y, VOKA_BUTTON_LEFT));
  VokaAgentMouseMove(w, c.x + (grip.x - c.x) / 2, c.y - (grip.x - c.x) / 2);
  VokaAgentMouseMove(w, c.x, c.y - (grip.x - c.x));
  VokaAgentMouseMove(w, c.x - (grip.x - c.x), c.y - (grip.y - c.y));
  ASSERT_TRUE(VokaAgentMouseUp(w, c.x - (grip.x - c.x), c.y - (grip.y - c.y), VOKA_BUTTON_LEFT));
  Pump();
  SkRect turned = Ends(arrow);
  EXPECT_GT(turned.left, turned.right) << "the head now lies left of the tail";
  EXPECT_EQ(Roles(), "2211") << "read again at the turn";
  EXPECT_EQ(Weights(), "28.05 + 203.31 -> 101.15 + 130.21");
  // File > Export > Rxnfile writes the ethylene (two atoms) first.
  std::string name = Doc("turned.rxn");
  ExportAs(window_, 3, name);
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto mol = std::find(lines.begin(), lines.end(), "$MOL");
  ASSERT_GE(lines.end() - mol, 5) << "no molecule in the exported rxnfile";
  EXPECT_EQ(lines[4].substr(0, 6), "  2  2") << "two reactants, two products";
  EXPECT_EQ(std::stoi((mol + 4)->substr(0, 3)), 2) << "the first reactant is the ethylene: " << *(mol + 4);
}

// The head dragged back to half the arrow's length: the arrow still joins
// the same reactants and products, and the reaction stays sound.
TEST_P(ReactionArrowEditProgram, AShortenedArrowKeepsItsReaction) {
  Menu(GetParam());
  int32_t arrow = Arrow();
  ASSERT_GE(arrow, 0);
  SkRect ends = Ends(arrow);
  ShowArrow(ends);
  Tool(kSelectTool);
  POINT tail = Pixel({ends.left, ends.top}), head = Pixel({ends.right, ends.bottom});
  Click(Pixel({ends.left, ends.top - 2 * bondLength_}));
  Click(POINT{(tail.x + head.x) / 2, tail.y});
  Drag(head, Pixel({(ends.left + ends.right) / 2, ends.bottom}));
  SkRect now = Ends(arrow);
  EXPECT_LT(now.right - now.left, (ends.right - ends.left) * 3 / 4) << "shortened";
  EXPECT_EQ(Roles(), "1122");
  std::vector<std::string> found = Inspect();
  EXPECT_FALSE(Has(found, kNotUnderstood)) << ::testing::PrintToString(found);
  EXPECT_EQ(Weights(), "130.21 + 101.15 -> 203.31 + 28.05");
}

// The whole reaction made smaller by the corner handle of its last product
// (every object selected, aspect kept): it is still the same reaction.
TEST_P(ReactionArrowEditProgram, TheWholeReactionResizedStaysOneReaction) {
  Menu(GetParam());
  Tool(kSelectTool);
  Menu(kSelectAll);
  ScrollToLastProduct();
  Place d = LastProduct();
  int32_t first = d.units.left;
  WithSketchWindow(window_, [&](SketchWindowData* data) {
    for (int32_t i = 0; i < data->sketch->itemCount; ++i) {
      SkRect r{};
      if (data->sketch->items[i].type != kObjMolGroup) continue;
      GetObjBoundingBox(data->sketch, i, &r);
      first = std::min(first, r.left);
    }
  });
  // A third of the reaction's width to the left, as far as the window shows.
  double scale = double(d.pixels.right - d.pixels.left) / (d.units.right - d.units.left);
  POINT corner = Pixel({d.units.right, d.units.bottom});
  LONG left = std::max<LONG>(20, corner.x - static_cast<LONG>((d.units.right - first) * scale / 3));
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { SendMessageA(box, WM_COMMAND, IDNO, 0); });
  Drag(corner, POINT{left, corner.y - 4});
  Place smaller = LastProduct();
  EXPECT_LT(smaller.units.right - smaller.units.left, (d.units.right - d.units.left) * 9 / 10) << "resized";
  EXPECT_EQ(Roles(), "1122");
  std::vector<std::string> found = Inspect();
  EXPECT_FALSE(Has(found, kNotUnderstood)) << ::testing::PrintToString(found);
  EXPECT_EQ(Weights(), "130.21 + 101.15 -> 203.31 + 28.05");
}

// An arrow key nudges the last product by a pixel: the nudge reads the
// reaction again, and the product is still in it.
TEST_P(ReactionArrowEditProgram, ANudgedProductStaysInTheReaction) {
  Menu(GetParam());
  Tool(kSelectTool);
  ScrollToLastProduct();
  Place d = LastProduct();
  RECT r = d.pixels;
  Drag(POINT{r.left - 4, r.top - 15}, POINT{r.right + 15, r.bottom + 15});
  SetFocus(window_->window);
  VokaAgentKey(VK_RIGHT, true);
  VokaAgentKey(VK_RIGHT, false);
  Pump();
  EXPECT_GT(LastProduct().units.left, d.units.left) << "nudged";
  EXPECT_EQ(Roles(), "1122");
}

INSTANTIATE_TEST_SUITE_P(Zooms, ReactionArrowEditProgram, ::testing::Values(kZoom100, kZoom200),
                         [](const ::testing::TestParamInfo<int32_t>& i) {
                           return std::string(i.param == kZoom100 ? "At100" : "At200");
                         });

INSTANTIATE_TEST_SUITE_P(Turns, ReactionArrowProgram, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "FlipHorizontal" : "HeadDragged");
                         });

INSTANTIATE_TEST_SUITE_P(Drags, ReactionGeometryProgram,
                         ::testing::Values(DragCase{"AlongTheLineAt50", kZoom50, 1, 0},
                                           DragCase{"BelowTheLineAt200", kZoom200, 0, 1}),
                         [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

}  // namespace

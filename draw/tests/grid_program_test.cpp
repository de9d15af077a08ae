// Options > Show/Snap Grid and Snap To Ruler in the drawing program: the
// two exclude each other, and with the grid on a rectangle drawn with the
// mouse has its corners on grid points.
#include "core/menus/menu_table.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "core/drawing/drawing_layer.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/rulers.h"
#include "sketch/tools/snapping.h"

#include <cmath>
#include <functional>
#include <vector>
#include <cstdlib>

namespace {

constexpr int32_t kRectangleTool = 1003;
constexpr int32_t kGridCommand = 1027, kSnapToRuler = 1029, kSnapToGrid = 1302;

class GridProgram : public CanvasProgramTest {
 protected:
  bool GridOn() {
    bool on = false;
    WithSketchWindow(window_, [&](SketchWindowData*) { on = IsGridOn() != 0; });
    return on;
  }
  // A rectangle dragged from 3 pixels beside one grid point to 3 pixels
  // beside another; how many of its corners lie on grid points.
  int CornersOnTheGrid() {
    ClearWindow();
    Tool(kRectangleTool);
    RECT c;
    GetClientRect(window_->window, &c);
    SkPoint from{}, to{};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      bool wasOn = IsGridOn() != 0;
      SetGridOn(1);
      SkPoint mid = VirtualPoint(POINT{c.right / 2, c.bottom / 2});
      int32_t i = 0, j = 0;
      PointToLattice(mid, &i, &j);
      from = VirtualToDevicePoint(LatticeToPoint(i, j));
      to = VirtualToDevicePoint(LatticeToPoint(i + 2, j + 1));
      SetGridOn(wasOn ? 1 : 0);
    });
    POINT a{from.x + 3, from.y + 2}, b{to.x - 3, to.y + 3};
    Drag(a, b);
    int on = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRect && d->sketch->items[i].rec) {
          SkRect r{};
          GetObjBounds(d->sketch, i, &r);
          // The nearest lattice point of each corner is the corner itself.
          for (SkPoint p : {SkPoint{r.left, r.top}, SkPoint{r.right, r.bottom}, SkPoint{r.right, r.top},
                            SkPoint{r.left, r.bottom}}) {
            int32_t li = 0, lj = 0;
            if (!PointToLattice(p, &li, &lj)) continue;
            SkPoint q = LatticeToPoint(li, lj);
            on += std::abs(q.x - p.x) <= 1 && std::abs(q.y - p.y) <= 1 ? 1 : 0;
          }
        }
    });
    return on;
  }
  static SkPoint VirtualPoint(POINT p) {
    BeginSketchDrawing();
    QELLocalToVirtualPoint(&p);
    EndSketchDrawing();
    return SkPoint{p.x, p.y};
  }
};

TEST_F(GridProgram, WithTheGridOnRectangleCornersLieOnGridPoints) {
  ASSERT_FALSE(GridOn());
  EXPECT_LT(CornersOnTheGrid(), 2) << "without the grid the corners fall where the mouse was";
  Menu(kGridCommand);
  ASSERT_TRUE(GridOn());
  EXPECT_TRUE(QELIsMenuItemChecked(kGridCommand));
  EXPECT_GE(CornersOnTheGrid(), 2) << "the two dragged corners";
}

TEST_F(GridProgram, GridAndSnapToRulerExcludeEachOther) {
  Menu(kSnapToRuler);
  ASSERT_TRUE(GetSnapToRuler());
  Menu(kGridCommand);
  EXPECT_TRUE(GridOn());
  EXPECT_FALSE(GetSnapToRuler());
  EXPECT_FALSE(QELIsMenuItemChecked(kSnapToRuler));
  Menu(kSnapToRuler);
  EXPECT_TRUE(GetSnapToRuler());
  EXPECT_FALSE(GridOn());
  EXPECT_FALSE(QELIsMenuItemChecked(kGridCommand));
}

// With the grid on, the window paints a dot at each grid point it shows
// and nothing half way between, zoomed to 200 % and scrolled down a line.
TEST_F(GridProgram, TheGridsDotsArePaintedAtItsPointsZoomedAndScrolled) {
  ClearWindow();
  Menu(6918);
  SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
  Menu(kGridCommand);
  ASSERT_TRUE(GridOn());
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  Pump();
  std::vector<POINT> dots, between;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    EXPECT_GT(d->originY, 0) << "scrolled";
    SkPoint mid = VirtualPoint(At(0, 0));
    int32_t i = 0, j = 0;
    PointToLattice(mid, &i, &j);
    for (int32_t k = -1; k <= 1; ++k) {
      SkPoint a = LatticeToPoint(i + k, j), b = LatticeToPoint(i + k + 1, j);
      SkPoint p = VirtualToDevicePoint(a), q = VirtualToDevicePoint(SkPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
      dots.push_back(POINT{p.x, p.y});
      between.push_back(POINT{q.x, q.y});
    }
  });
  HDC dc = GetDC(window_->window);
  // A dot is one pixel; the mapping may round it to a neighbour.
  auto dark = [dc](POINT p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (GetPixel(dc, p.x + dx, p.y + dy) != RGB(255, 255, 255)) return true;
    return false;
  };
  for (POINT p : dots) EXPECT_TRUE(dark(p)) << p.x << "," << p.y;
  for (POINT p : between) EXPECT_FALSE(dark(p)) << p.x << "," << p.y;
  ReleaseDC(window_->window, dc);
  Menu(kGridCommand);
}

// Switches set by the settings (not through the menu) leave the menu's
// check marks behind until the menu next opens: the command turns what
// the switch is, so the first click of Snap To Ruler, Show/Snap Grid or
// Snap To Object after such a setting turns it off.
TEST_F(GridProgram, TheCommandsTurnTheSwitchesFromWhatTheyAre) {
  constexpr int32_t kSnapToObject = 1030;
  struct Case {
    int32_t command;
    std::function<void(int)> set;
    std::function<bool()> get;
  };
  const Case cases[] = {
      {kSnapToRuler, [](int on) { SetSnapToRuler(on); }, [] { return GetSnapToRuler() != 0; }},
      {kGridCommand, [](int on) { SetGridOn(on); }, [this] { return GridOn(); }},
      {kSnapToObject, [](int on) { SetSnapToObject(on); }, [] { return GetSnapToObject() != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    WithSketchWindow(window_, [&](SketchWindowData*) { c.set(1); });
    ASSERT_FALSE(QELIsMenuItemChecked(c.command)) << "the check mark is behind";
    Menu(c.command);
    EXPECT_FALSE(c.get());
    EXPECT_FALSE(QELIsMenuItemChecked(c.command));
    Menu(c.command);
    EXPECT_TRUE(c.get());
    EXPECT_TRUE(QELIsMenuItemChecked(c.command));
    Menu(c.command);
  }
}

// With Snap To Ruler on, the corners of a rectangle dragged with the mouse
// land on the centimetre ruler's ticks: at 100 % and five divisions one
// tick is 2 mm, 28346 / 500 virtual units, counted from the strips.
TEST_F(GridProgram, WithSnapToRulerRectangleCornersLieOnRulerTicks) {
  auto cornersOnTicks = [this] {
    ClearWindow();
    Tool(kRectangleTool);
    Drag(At(-97, -43), At(61, 38));
    int on = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      ASSERT_EQ(GetSketchRulerUnits(), 1);
      int32_t step = RulerLabelStep(1), S = step * 28346;
      int32_t n = RulerTickDivisions(1, GetRulerDivisions(), S);
      double tick = S / (100.0 * n);
      SkRect h{}, v{};
      GetHorizontalRulerStrip(&h);
      GetVerticalRulerStrip(&v);
      auto onTick = [tick](int32_t c) {
        double t = std::round(c / tick);
        return std::abs(c - std::lround(t * tick)) <= 1;
      };
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRect && d->sketch->items[i].rec) {
          SkRect r{};
          GetObjBounds(d->sketch, i, &r);
          on += onTick(r.left - h.left) && onTick(r.top - v.top) ? 1 : 0;
          on += onTick(r.right - h.left) && onTick(r.bottom - v.top) ? 1 : 0;
        }
    });
    return on;
  };
  // The switch is one for the whole program: off to begin with.
  if (GetSnapToRuler()) Menu(kSnapToRuler);
  ASSERT_FALSE(GetSnapToRuler());
  EXPECT_LT(cornersOnTicks(), 2) << "without snapping the corners fall where the mouse was";
  Menu(kSnapToRuler);
  ASSERT_TRUE(GetSnapToRuler());
  EXPECT_EQ(cornersOnTicks(), 2) << "both dragged corners on ticks";
  Menu(kSnapToRuler);
}

// Object > Snap To Grid moves every atom of the selected ring onto a grid
// point, however far away it is.
TEST_F(GridProgram, SnapToGridPutsTheSelectedRingOnGridPoints) {
  Menu(kGridCommand);
  Menu(776);
  Menu(kSnapToGrid);
  int atoms = 0, onGrid = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
      Sketch* c = GetObjChildSketch(d->sketch, g);
      for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i) {
        if (c->items[i].type != kObjAtom || !c->items[i].rec || (c->items[i].flags & kItemDeleted)) continue;
        ++atoms;
        const SkAtom* a = SkRec<SkAtom>(c, i);
        int32_t li = 0, lj = 0;
        if (!PointToLattice(SkPoint{a->xInt, a->yInt}, &li, &lj)) continue;
        SkPoint q = LatticeToPoint(li, lj);
        onGrid += std::abs(q.x - a->xInt) <= 1 && std::abs(q.y - a->yInt) <= 1 ? 1 : 0;
      }
    }
  });
  EXPECT_GT(atoms, 0);
  EXPECT_EQ(onGrid, atoms);
}

}  // namespace

// The editing tools as the user reaches them in the drawing program: the
// palette, the mouse at device pixels in the sketch window, and the
// drawing settings that steer the tools.
#include "core/controls/palettes.h"
#include "core/drawing/drawing_layer.h"
#include "core/menus/menu_table.h"
#include "draw/draw_settings.h"
#include "draw/sketch_window_input.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "core/framework/window_ops.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/template_windows.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kSingleBondTool = 1014;
constexpr UINT kSelectToolQuery = kQueryFirst + 0;

class SketchToolsProgram : public BenzeneWindowTest {
 protected:
  // Opens the first template page and clicks its first atom: that
  // template is picked.
  void PickTheFirstAtomOfTheFirstTemplatePage() {
    Menu(0x0700 + kTemplatesFirstPage);  // Templates > the first page
    ASSERT_EQ(GetTemplateWindowCount(), 1);
    QELWindowRecord* page = GetTemplateWindowForTest(0);
    POINT at{-1, -1};
    WithSketchWindow(page, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      for (int32_t g = 0; g < d->sketch->itemCount && at.x < 0; ++g) {
        Sketch* child = GetObjChildSketch(d->sketch, g);
        for (int32_t i = 0; child != nullptr && i < child->itemCount && at.x < 0; ++i) {
          if (child->items[i].type != kObjAtom) continue;
          SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(child, i));
          at = POINT{p.x, p.y};
        }
      }
      EndSketchDrawing();
    });
    ASSERT_GE(at.x, 0);
    ASSERT_TRUE(VokaAgentClick(page->window, at.x, at.y, VOKA_BUTTON_LEFT));
    Pump();
    // The page stays over the frame (it belongs to it): the user drags it
    // aside to reach the palette it covers.
    MoveOffTheDrawing(page->window);
  }
  void Tool(int32_t tool) {
    SendMessageA(window_->window, kSelectToolQuery, static_cast<WPARAM>(tool), -1);
    Pump();
  }
  // A place below the benzene ring, in device pixels.
  POINT Empty(int dx = 0) {
    RECT c;
    GetClientRect(window_->window, &c);
    return {c.right / 2 - 150 + dx, c.bottom - 120};
  }
  void Drag(POINT from, POINT to) {
    HWND w = window_->window;
    ASSERT_TRUE(VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT));
    for (int k = 1; k <= 8; ++k)
      VokaAgentMouseMove(w, from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8);
    ASSERT_TRUE(VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT));
    Pump();
  }
  // The bonds of the window with their ends, in sketch units.
  struct SeenBond {
    SkRealPoint a, b;
  };
  std::vector<SeenBond> Bonds() {
    std::vector<SeenBond> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) { Collect(d->sketch, &out); });
    return out;
  }
  static void Collect(Sketch* s, std::vector<SeenBond>* out) {
    for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
      if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
      if (SkBond* b = SkBondItem(s, i)) out->push_back({SkGetAtomXY(s, b->atom1), SkGetAtomXY(s, b->atom2)});
      Collect(GetObjChildSketch(s, i), out);
    }
  }
  // A device point in sketch units.
  SkRealPoint Sketched(POINT p) {
    SkRealPoint out{};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      BeginSketchDrawing();
      POINT q = p;
      QELLocalToVirtualPoint(&q);
      EndSketchDrawing();
      out = SkRealPoint{static_cast<double>(q.x), static_cast<double>(q.y)};
    });
    return out;
  }
};

double Length(SkRealPoint a, SkRealPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// "Draw bonds using:" as the Settings leave it: with "Standard length" a
// dragged bond has the standard length whatever the drag; with "Any
// length/angle" it ends where the mouse was let go.
TEST_F(SketchToolsProgram, DrawBondsUsingDecidesTheLengthOfADraggedBond) {
  struct Case {
    int32_t setting;
    bool standard;
  } cases[] = {{0, true}, {2, false}};
  int dx = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    GetDrawProgramSettings()->general.bondDrawing = c.setting;
    Tool(kSingleBondTool);
    size_t before = Bonds().size();
    POINT from = Empty(dx), to{from.x + 61, from.y - 23};
    dx += 160;
    Drag(from, to);
    std::vector<SeenBond> bonds = Bonds();
    ASSERT_EQ(bonds.size(), before + 1);
    const SeenBond& drawn = bonds.back();
    double length = Length(drawn.a, drawn.b);
    if (c.standard) {
      EXPECT_NEAR(length, GetStdBondLength(), 2.0);
    } else {
      EXPECT_NEAR(length, Length(Sketched(from), Sketched(to)), 12.0);
      EXPECT_GT(std::fabs(length - GetStdBondLength()), 40.0);
    }
  }
}

// "Reset to Select tool after using another tool" as the Settings leave
// it: a rectangle drawn with the reset on gives way to the Select tool;
// with it off the Rectangle tool stays.
TEST_F(SketchToolsProgram, ResetModeDecidesTheToolAfterADrawing) {
  constexpr int32_t kRectangleTool = 1003;
  int dx = 0;
  for (int32_t reset : {0, 1}) {
    SCOPED_TRACE(reset);
    GetDrawProgramSettings()->general.resetMode = reset;
    Tool(kRectangleTool);
    POINT from = Empty(dx), to{from.x + 50, from.y + 30};
    dx += 160;
    Drag(from, to);
    WithSketchWindow(window_, [&](SketchWindowData* d) { EXPECT_EQ(d->toolId, reset ? 1000 : kRectangleTool); });
  }
}

// Snap To Object follows the settings read at start and Options > Snap To
// Object writes its new state back into them, with its check mark.
TEST_F(SketchToolsProgram, SnapToObjectIsTheSettingsAndTheMenuWritesIt) {
  for (int32_t start : {1, 0}) {
    SCOPED_TRACE(start);
    GetDrawProgramSettings()->general.snapToObject = start;
    EXPECT_EQ(GetSnapToObject(), start);
    QELCheckMenuItem(1030, start);
    Menu(1030);
    EXPECT_EQ(GetDrawProgramSettings()->general.snapToObject, 1 - start);
    EXPECT_EQ(GetSnapToObject(), 1 - start);
    EXPECT_EQ(QELIsMenuItemChecked(1030) != 0, start == 0);
  }
}

// A selected line or arrow shows its handles at its two ends.
TEST_F(SketchToolsProgram, ASelectedLineShowsHandlesAtItsEnds) {
  for (int32_t tool : {1005, 1300}) {  // Straight Line, the first arrow
    SCOPED_TRACE(tool);
    Menu(776);  // Select All, then Clear: an empty window
    Menu(774);
    Tool(tool);
    POINT a = Empty(), b{a.x + 120, a.y};
    Drag(a, b);
    Menu(776);
    UpdateWindow(window_->window);
    HDC dc = GetDC(window_->window);
    // Beside each end, off the line: dark only where a handle stands.
    for (POINT end : {a, b}) EXPECT_NE(GetPixel(dc, end.x, end.y + 2), RGB(255, 255, 255)) << end.x;
    EXPECT_EQ(GetPixel(dc, (a.x + b.x) / 2, a.y + 2), RGB(255, 255, 255)) << "no handle mid-line";
    ReleaseDC(window_->window, dc);
  }
}

// A bracket drawn with the Bracket tool is still being edited by the
// Create Brackets dialog; choosing another tool commits it into the sketch
// (and must find the sketch locked to do so).
TEST_F(SketchToolsProgram, AnotherToolAfterABracketCommitsIt) {
  constexpr int32_t kBracketTool = 1115, kUpWedgeTool = 1017;
  Tool(kBracketTool);
  // Around the benzene ring in the middle of the window.
  RECT c;
  GetClientRect(window_->window, &c);
  POINT mid{(c.right + 30) / 2, (c.bottom + 30) / 2};
  Drag(POINT{mid.x - 75, mid.y - 65}, POINT{mid.x + 75, mid.y + 65});
  Tool(kUpWedgeTool);
  int32_t sgroups = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    EXPECT_EQ(d->toolId, kUpWedgeTool);
    std::vector<Sketch*> levels{d->sketch};
    for (size_t k = 0; k < levels.size(); ++k)
      for (int32_t i = 0; i < levels[k]->itemCount; ++i) {
        if (levels[k]->items[i].rec == nullptr || (levels[k]->items[i].flags & kItemDeleted)) continue;
        if (levels[k]->items[i].type == kObjSgroup) ++sgroups;
        if (Sketch* child = GetObjChildSketch(levels[k], i)) levels.push_back(child);
      }
  });
  EXPECT_EQ(sgroups, 1);
}

// "Draw Previous Template" stays greyed until a template is picked in a
// template window; then its button draws the picked template.
TEST_F(SketchToolsProgram, DrawPreviousTemplateIsEnabledByAPickInATemplateWindow) {
  auto button = [this] {
    PushSketchWindow(window_);
    HWND b = GetPaletteButtonWindow(kPreviousTemplateButton);
    PopSketchWindow();
    return b;
  };
  ASSERT_NE(button(), HWND(0));
  EXPECT_FALSE(IsWindowEnabled(button())) << "nothing picked yet";
  PickTheFirstAtomOfTheFirstTemplatePage();
  EXPECT_TRUE(IsWindowEnabled(button())) << "a template was picked";
  QELMakeWindowActive(window_);
  Pump();
  RECT r;
  GetClientRect(button(), &r);
  ASSERT_TRUE(VokaAgentClick(button(), r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT));
  Pump();
  WithSketchWindow(window_, [](SketchWindowData* d) {
    EXPECT_EQ(d->toolId, 1026);
    EXPECT_EQ(GetToolTemplateNumber(), -2);
  });
  EXPECT_TRUE(IsWindowEnabled(button())) << "and stays enabled";
}

// Going back to the sketch window after a pick in a template window makes
// the picked template the window's tool.
TEST_F(SketchToolsProgram, ThePickedTemplateIsTheToolOfTheWindowGoneBackTo) {
  PickTheFirstAtomOfTheFirstTemplatePage();
  QELMakeWindowActive(window_);
  Pump();
  WithSketchWindow(window_, [](SketchWindowData* d) {
    EXPECT_EQ(d->toolId, 1026);
    EXPECT_EQ(GetToolTemplateNumber(), -2);
  });
  EXPECT_EQ(GetPickedTemplate(), nullptr) << "taken";
}

// The palette shows one pushed button, the one of the window's tool: the
// template taken on the way back lets the button pressed before go; the
// space bar leads back to the template, and so does its button after
// another tool; in a window that never took the template its button
// leaves the tool and the palette as they are.
TEST_F(SketchToolsProgram, OneButtonShowsTheToolAfterThePickedTemplateWasTaken) {
  constexpr int32_t kSelectButton = 15, kSingleBondButton = 19;
  auto pushed = [](QELWindowRecord* w) {
    std::vector<int32_t> out;
    PushSketchWindow(w);
    for (int32_t i = 0; i < kPaletteButtonCount; ++i) {
      int32_t on = 0;
      HWND b = GetPaletteButtonWindow(i);
      if (b && QELGetPaletteButtonState(b, kQELPalettePushedLook, &on) && on) out.push_back(i);
    }
    PopSketchWindow();
    return out;
  };
  auto click = [this](QELWindowRecord* w, int32_t index) {
    PushSketchWindow(w);
    HWND b = GetPaletteButtonWindow(index);
    PopSketchWindow();
    RECT r;
    GetClientRect(b, &r);
    EXPECT_TRUE(VokaAgentClick(b, r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT));
    Pump();
  };
  auto tool = [](QELWindowRecord* w) {
    int32_t t = 0;
    WithSketchWindow(w, [&t](SketchWindowData* d) { t = d->toolId; });
    return t;
  };
  using Buttons = std::vector<int32_t>;
  click(window_, kSingleBondButton);
  ASSERT_EQ(pushed(window_), Buttons{kSingleBondButton});
  PickTheFirstAtomOfTheFirstTemplatePage();
  QELMakeWindowActive(window_);
  Pump();
  EXPECT_EQ(tool(window_), 1026);
  EXPECT_EQ(pushed(window_), Buttons{kPreviousTemplateButton});
  EXPECT_EQ(SendMessageA(window_->window, kQueryFirst + 1, 0, 0), kPreviousTemplateButton);
  SendMessageA(window_->window, WM_CHAR, ' ', 0);
  Pump();
  EXPECT_EQ(tool(window_), 1000);
  EXPECT_EQ(pushed(window_), Buttons{kSelectButton});
  SendMessageA(window_->window, WM_CHAR, ' ', 0);
  Pump();
  EXPECT_EQ(tool(window_), 1026) << "the space bar's way back";
  EXPECT_EQ(pushed(window_), Buttons{kPreviousTemplateButton});
  click(window_, kSingleBondButton);
  EXPECT_EQ(tool(window_), kSingleBondTool);
  EXPECT_EQ(pushed(window_), Buttons{kSingleBondButton});
  click(window_, kPreviousTemplateButton);
  EXPECT_EQ(tool(window_), 1026) << "the template this window took";
  EXPECT_EQ(pushed(window_), Buttons{kPreviousTemplateButton});
  WithSketchWindow(window_, [](SketchWindowData*) { EXPECT_EQ(GetToolTemplateNumber(), -2); });

  QELWindowRecord* other = OpenSketchWindow(nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  Pump();
  click(other, kSingleBondButton);
  ASSERT_EQ(tool(other), kSingleBondTool);
  click(other, kPreviousTemplateButton);
  EXPECT_EQ(tool(other), kSingleBondTool) << "no template taken in this window";
  EXPECT_EQ(pushed(other), Buttons{kSingleBondButton});
  // The test agent's choice of that button likewise.
  SendMessageA(other->window, kSelectToolQuery, 1026, kPreviousTemplateButton);
  Pump();
  EXPECT_EQ(tool(other), kSingleBondTool);
  EXPECT_EQ(pushed(other), Buttons{kSingleBondButton});
}

}  // namespace

// The hover mark as the mouse moves without a button in the drawing
// program: a bond tool marks the atom under the pointer and lets the mark
// go off it; it marks no rectangle; the Select tool marks any object.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/hover.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kSingleBondTool = 1014;

class HoverProgram : public CanvasProgramTest {
 protected:
  void Move(POINT p) {
    VokaAgentMouseMove(window_->window, p.x, p.y);
    Pump();
  }
  // The marked object's type, -1 for no mark in this window.
  int32_t MarkedType() {
    if (!IsHoverShownIn(window_)) return -1;
    int32_t type = -1;
    // The marked sketch is reached while the window's record is locked.
    WithSketchWindow(window_, [&](SketchWindowData*) {
      Sketch* s = nullptr;
      int32_t handle = 0, part = 0;
      int32_t item = GetHoverItemForTest(&s, &handle, &part);
      if (s != nullptr && item >= 0) type = s->items[item].type;
    });
    return type;
  }
};

TEST_F(HoverProgram, ABondToolMarksAtomsNotRectangles) {
  GetDrawProgramSettings()->general.resetMode = 0;
  POINT atom = RingAtoms().at(0);
  Tool(kRectangleTool);
  Drag(At(-250, 120), At(-170, 170));
  Tool(kSingleBondTool);
  Move(atom);
  EXPECT_EQ(MarkedType(), kObjAtom);
  Move(At(-300, -150));
  EXPECT_EQ(MarkedType(), -1) << "off the atom the mark goes";
  Move(At(-250, 140));  // on the rectangle's left edge
  EXPECT_EQ(MarkedType(), -1) << "a bond tool marks no rectangle";
  Tool(kSelectTool);
  Move(At(-250, 141));
  EXPECT_EQ(MarkedType(), kObjRect);
}

// A repaint while the mark shows keeps it on screen, and moving off the
// object afterwards takes it away completely: the screen is then what a
// repaint without the mark shows.
TEST_F(HoverProgram, AMarkRepaintedStaysAndGoesWholeWhenTheMouseLeaves) {
  GetDrawProgramSettings()->general.resetMode = 0;
  GetDrawProgramSettings()->general.highlightLast = 0;
  Tool(kRectangleTool);
  Drag(At(-100, 120), At(-20, 170));
  Tool(kSelectTool);
  HWND w = window_->window;
  RECT around{};
  {
    POINT a = At(-112, 108), b = At(-8, 182);
    around = RECT{a.x, a.y, b.x, b.y};
  }
  auto pixels = [&] {
    std::vector<COLORREF> out;
    HDC dc = GetDC(w);
    for (int y = around.top; y < around.bottom; ++y)
      for (int x = around.left; x < around.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return out;
  };
  auto repaint = [&] {
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    Pump();
  };
  std::vector<COLORREF> unmarked = pixels();
  Move(At(-100, 141));  // on the rectangle's left edge
  ASSERT_EQ(MarkedType(), kObjRect);
  std::vector<COLORREF> marked = pixels();
  EXPECT_NE(marked, unmarked) << "the mark shows";
  repaint();
  EXPECT_EQ(MarkedType(), kObjRect);
  EXPECT_EQ(pixels(), marked) << "the repaint drew the mark again";
  Move(At(-300, -150));
  EXPECT_EQ(MarkedType(), -1);
  std::vector<COLORREF> left = pixels();
  repaint();
  EXPECT_EQ(left, pixels()) << "nothing of the mark stayed behind";
  EXPECT_EQ(left, unmarked);
}

}  // namespace

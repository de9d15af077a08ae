// The bounds of what the drawing program shows cover everything drawn for
// an object: shapes, arcs, curves, arrows with their heads, a text and a
// structure with its chiral flag, drawn with the tools, are repainted one thin strip
// at a time, and the window then shows exactly what a whole repaint shows.
// An object whose stored bounds fall short of its ink is left out of the
// strips that hold that ink. Strips that draw a molecule group item by
// item show the whole too.
#include "core/framework/window_ops.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/tools/hover.h"
#include "sketch/view/object_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kRoundedRectangleTool = 1004, kEllipseTool = 1007,
                  kArcTool = 1008, kTextTool = 1010, kBracketRectTool = 1011, kCircularArcTool = 1111, kSCurveTool = 1112,
                  kFirstArrowTool = 1300;
constexpr int32_t kApplySettings = 1024 + 14, kSelectAll = 776, kCreateChiralFlag = 3074, kZoom100 = 6913, kZoom200 = 6918;

class ObjectBoundsProgram : public CanvasProgramTest {
 protected:
  std::vector<COLORREF> Everything() {
    HDC dc = GetDC(window_->window);
    RECT c;
    GetClientRect(window_->window, &c);
    std::vector<COLORREF> out;
    for (int y = 0; y < c.bottom; ++y)
      for (int x = 0; x < c.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window_->window, dc);
    return out;
  }
  // Where two pictures first differ, for the message.
  std::string FirstDifference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    RECT c;
    GetClientRect(window_->window, &c);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i])
        return "at (" + std::to_string(i % c.right) + ", " + std::to_string(i / c.right) + ")";
    return "nowhere";
  }
  // A whole repaint, then the same in strips of rows and of columns; with
  // groupsByItem also in strips of rows that draw molecule groups item by
  // item.
  void ExpectStripsShowTheWhole(bool groupsByItem = false) {
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    std::vector<COLORREF> whole = Everything();
    ASSERT_GT(DarkPixelsOf(window_->window), 0);
    for (int pass = 0; pass < (groupsByItem ? 3 : 2); ++pass) {
      bool rows = pass != 1;
      SCOPED_TRACE(pass == 2 ? "rows, groups by item" : rows ? "rows" : "columns");
      InvalidateRect(window_->window, nullptr, TRUE);
      UpdateWindow(window_->window);
      SetPaintGroupsByItem(pass == 2 ? 1 : 0);
      RepaintInStrips(rows);
      SetPaintGroupsByItem(0);
      std::vector<COLORREF> strips = Everything();
      EXPECT_TRUE(strips == whole) << FirstDifference(whole, strips);
    }
  }
  void RepaintInStrips(bool rows) {
    RECT c;
    GetClientRect(window_->window, &c);
    int end = rows ? c.bottom : c.right;
    for (int k = 0; k < end; k += 2) {
      RECT strip = rows ? RECT{0, k, c.right, k + 2} : RECT{k, 0, k + 2, c.bottom};
      InvalidateRect(window_->window, &strip, TRUE);
      UpdateWindow(window_->window);
    }
  }
};

TEST_F(ObjectBoundsProgram, StripRepaintsShowWhatAWholeRepaintShows) {
  // Everything within the part of the window that 200 % still shows.
  Tool(kRectangleTool);
  Drag(At(-280, -200), At(-240, -170));
  Tool(kRoundedRectangleTool);
  Drag(At(-225, -200), At(-185, -170));
  Tool(kEllipseTool);
  Drag(At(-170, -200), At(-130, -170));
  Tool(kArcTool);
  Drag(At(-115, -200), At(-75, -170));
  Tool(kBracketRectTool);
  Drag(At(-60, -200), At(-20, -170));
  Tool(kSCurveTool);
  Drag(At(-280, -150), At(-240, -115));
  Tool(kCircularArcTool);
  Drag(At(-225, -150), At(-185, -120));
  for (int k = 0; k < 4; ++k) {
    Tool(kFirstArrowTool + k);
    Click(At(-280 + 70 * k, -90));
  }
  Tool(kTextTool);
  Click(At(-150, -140));
  VokaAgentTypeText("Tgj|");
  Pump();
  Tool(kSelectTool);  // another tool ends the edit
  Menu(kSelectAll);
  Menu(kCreateChiralFlag);
  // Nothing selected: the marks are not the objects' business.
  POINT empty = At(250, 170);
  Click(empty);
  for (int32_t zoom : {kZoom100, kZoom200}) {
    SCOPED_TRACE(zoom);
    Menu(zoom);
    if (zoom == kZoom200) {
      // Scrolled: the strips are found in the sketch through the scroll.
      SendMessageA(window_->window, WM_HSCROLL, SB_LINEDOWN, 0);
      SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
      Pump();
    }
    // The pointer rests off every object, so no hover mark is shown.
    VokaAgentMouseMove(window_->window, empty.x, empty.y);
    Pump();
    ASSERT_FALSE(IsHoverShownIn(window_));
    ExpectStripsShowTheWhole();
  }
}

// Labels with charges, isotopes, radicals and hydrogens, and bonds of
// every kind with their marks, read from files.
TEST_F(ObjectBoundsProgram, StripRepaintsOfLabelsAndBondsShowTheWhole) {
  GetDrawProgramSettings()->chem.hydrogenLabels = 2;
  for (const char* file : {"atom_labels.mol", "bond_kinds.mol"}) {
    SCOPED_TRACE(file);
    window_ = OpenFileInWindow(Fixture(file).c_str(), 33);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
    Menu(kApplySettings);
    for (int32_t zoom : {kZoom100, kZoom200}) {
      SCOPED_TRACE(zoom);
      Menu(zoom);
      POINT corner = At(320, 220);
      VokaAgentMouseMove(window_->window, corner.x, corner.y);
      Pump();
      ExpectStripsShowTheWhole(true);
    }
  }
}

}  // namespace

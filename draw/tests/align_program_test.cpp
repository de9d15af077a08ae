// Object > Align... as the user reaches it in the drawing program: the
// Alignment Options dialog answered through its controls, the selection
// drawn and picked with the mouse at device pixels, and the press that
// finishes an alignment to a line.
#include "core/framework/tests/window_pixels.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/align_objects.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/tool_choice.h"

#include <functional>
#include <vector>

namespace {

constexpr int32_t kRectangleTool = 1003;
constexpr int32_t kAlignCommand = 1286;

class AlignProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    ClearWindow();
    // The options outlive a dialog; every test starts from none.
    *GetAlignOptions() = AlignOptions{kAlignHNone, kAlignVNone, 0, 0, 0, 0};
  }
  // Three boxes of different widths, one below the other and shifted
  // right, drawn with the Rectangle tool; all selected.
  void DrawBoxes() {
    RECT c;
    GetClientRect(window_->window, &c);
    int x = c.right / 2 - 120, y = c.bottom / 2 - 90;
    const int widths[] = {40, 70, 100};
    for (int k = 0; k < 3; ++k) {
      Tool(kRectangleTool);
      Drag(POINT{x + 35 * k, y + 60 * k}, POINT{x + 35 * k + widths[k], y + 60 * k + 30});
    }
    Menu(776);
  }
  std::vector<SkRect> Boxes() {
    std::vector<SkRect> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].rec == nullptr || (d->sketch->items[i].flags & kItemDeleted)) continue;
        if (d->sketch->items[i].type != kObjRect) continue;
        SkRect r{};
        GetObjBounds(d->sketch, i, &r);
        out.push_back(r);
      }
    });
    return out;
  }
  // Answers the Alignment Options dialog: clicks the controls in turn,
  // lets check look at the dialog, then presses the button.
  static void Answer(std::vector<int32_t> clicks, int32_t button, std::function<void(HWND)> check = nullptr) {
    VokaAgentWhenWindow(nullptr, "Alignment Options", [=](HWND d) {
      for (int32_t id : clicks) SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      if (check) check(d);
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  }
};

// Left Sides: every box takes the left edge of the union of the three.
TEST_F(AlignProgram, LeftSidesLinesTheBoxesUpOnTheLeftmostEdge) {
  DrawBoxes();
  std::vector<SkRect> before = Boxes();
  ASSERT_EQ(before.size(), 3u);
  Answer({kAlignLeft}, IDOK);
  Menu(kAlignCommand);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  std::vector<SkRect> after = Boxes();
  ASSERT_EQ(after.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(after[k].left, before[0].left) << k;
    EXPECT_EQ(after[k].right - after[k].left, before[k].right - before[k].left) << k;
    EXPECT_EQ(after[k].top, before[k].top) << k;
  }
}

// With both directions None the Align to a Line box cannot be checked and
// OK moves nothing; Cancel never moves anything.
TEST_F(AlignProgram, NoDirectionOrCancelLeavesTheBoxesWhereTheyAre) {
  DrawBoxes();
  std::vector<SkRect> before = Boxes();
  bool lineBoxEnabled = true;
  Answer({}, IDOK, [&](HWND d) { lineBoxEnabled = IsWindowEnabled(GetDlgItem(d, kAlignToLineBox)) != 0; });
  Menu(kAlignCommand);
  EXPECT_FALSE(lineBoxEnabled);
  Answer({kAlignRight, kAlignBottom}, IDCANCEL);
  Menu(kAlignCommand);
  std::vector<SkRect> after = Boxes();
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k].left, before[k].left) << k;
}

// The check box reads "Align to a Point" with both directions chosen and
// "Align to a Line" with one.
TEST_F(AlignProgram, TheLineBoxNamesAPointOrALine) {
  DrawBoxes();
  char one[64] = {}, both[64] = {};
  Answer({kAlignRight}, IDCANCEL, [&](HWND d) { GetDlgItemTextA(d, kAlignToLineBox, one, sizeof one); });
  Menu(kAlignCommand);
  Answer({kAlignRight, kAlignTop}, IDCANCEL, [&](HWND d) { GetDlgItemTextA(d, kAlignToLineBox, both, sizeof both); });
  Menu(kAlignCommand);
  EXPECT_STREQ(one, "Align to a Line  ");
  EXPECT_STREQ(both, "Align to a Point");
}

// Right Sides with Align to a Line: OK waits for the next press, and the
// line dragged from it takes the boxes' right sides.
TEST_F(AlignProgram, RightSidesAgainstADraggedLine) {
  DrawBoxes();
  std::vector<SkRect> before = Boxes();
  Answer({kAlignRight, kAlignToLineBox}, IDOK);
  Menu(kAlignCommand);
  EXPECT_EQ(GetModalTool(), kAlignToLineTool);
  EXPECT_EQ(Boxes()[0].left, before[0].left) << "nothing moves before the press";
  RECT c;
  GetClientRect(window_->window, &c);
  int x = c.right / 2 + 120;
  // Over the canvas the pointer shows that a line is awaited.
  VokaAgentMouseMove(window_->window, x + 3, c.bottom / 2 - 137);
  VokaAgentMouseMove(window_->window, x, c.bottom / 2 - 140);
  Pump();
  EXPECT_EQ(GetCurrentCursorKind(), kCursorAlignPick);
  Drag(POINT{x, c.bottom / 2 - 140}, POINT{x, c.bottom / 2 + 140});
  EXPECT_EQ(GetModalTool(), 0);
  std::vector<SkRect> after = Boxes();
  ASSERT_EQ(after.size(), 3u);
  for (size_t k = 1; k < 3; ++k) EXPECT_NEAR(after[k].right, after[0].right, 1) << k;
  EXPECT_GT(after[0].right, before[2].right) << "the line is right of every box";
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(after[k].top, before[k].top) << k;
}

// The dark pixels of the leftmost column of the preview (inside its
// frame) that shows any, as the dialog shows after it paints again.
int LeftmostColumnInk(HWND dialog) {
  RedrawWindow(dialog, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT outer{}, r{};
  GetWindowRect(dialog, &outer);
  GetWindowRect(GetDlgItem(dialog, kAlignPreview), &r);
  OffsetRect(&r, -outer.left, -outer.top);
  // The preview lies on its frame control, over the dialog: read what shows.
  WindowPixels seen = ReadWindowPixels(dialog);
  auto dark = [&](int x, int y) {
    COLORREF c = seen.At(x, y);
    return c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
  };
  // Rows dark from side to side are the preview's frame, not a box.
  std::vector<bool> frameRow(static_cast<size_t>(r.bottom > 0 ? r.bottom : 0), false);
  for (int y = r.top; y < r.bottom; ++y) {
    int n = 0;
    for (int x = r.left + 3; x < r.right - 3; ++x) n += dark(x, y) ? 1 : 0;
    frameRow[static_cast<size_t>(y)] = n > (r.right - r.left) / 2;
  }
  int ink = 0;
  for (int x = r.left + 3; x < r.right - 3 && ink == 0; ++x)
    for (int y = r.top + 3; y < r.bottom - 3; ++y) ink += !frameRow[static_cast<size_t>(y)] && dark(x, y) ? 1 : 0;
  return ink;
}

// The preview shows three boxes aligned as chosen: with Left Sides the
// leftmost column crosses all three, with no choice only the first.
TEST_F(AlignProgram, ThePreviewShowsTheChosenAlignment) {
  int none = 0, left = 0;
  Answer({}, IDCANCEL, [&](HWND d) {
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kAlignHNone, BN_CLICKED), 0);
    none = LeftmostColumnInk(d);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kAlignLeft, BN_CLICKED), 0);
    left = LeftmostColumnInk(d);
  });
  Menu(kAlignCommand);
  EXPECT_GT(none, 0);
  EXPECT_GT(left, 5 * none);
}

// The preview stays in its frame when the whole dialog is painted again,
// as a window manager has it painted: the frame paints last.
TEST_F(AlignProgram, ThePreviewSurvivesARepaintOfTheWholeDialog) {
  int dark = -1;
  Answer({}, IDCANCEL, [&](HWND d) {
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kAlignLeft, BN_CLICKED), 0);
    RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT outer{}, frame{};
    GetWindowRect(d, &outer);
    GetWindowRect(GetDlgItem(d, kAlignPreview), &frame);
    OffsetRect(&frame, -outer.left, -outer.top);
    InflateRect(&frame, -3, -3);
    WindowPixels seen = ReadWindowPixels(d);
    dark = 0;
    for (int y = frame.top; y < frame.bottom; ++y)
      for (int x = frame.left; x < frame.right; ++x) {
        COLORREF c = seen.At(x, y);
        if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) ++dark;
      }
  });
  Menu(kAlignCommand);
  EXPECT_EQ(VokaAgentFailures(), 0);
  // Three box outlines, each at least its height on the common left edge.
  EXPECT_GT(dark, 30);
}

// Space Evenly with Tops: the boxes keep the span of the three, the first
// stays where it was, and the gaps between neighbours are equal.
TEST_F(AlignProgram, SpaceEvenlyLeavesEqualGapsInTheSpan) {
  RECT c;
  GetClientRect(window_->window, &c);
  int x = c.right / 2 - 150, y = c.bottom / 2 - 90;
  const int lefts[] = {0, 50, 150}, widths[] = {20, 30, 40}, tops[] = {0, 40, 80};
  for (int k = 0; k < 3; ++k) {
    Tool(kRectangleTool);
    Drag(POINT{x + lefts[k], y + tops[k]}, POINT{x + lefts[k] + widths[k], y + tops[k] + 25});
  }
  Menu(776);
  std::vector<SkRect> before = Boxes();
  ASSERT_EQ(before.size(), 3u);
  Answer({kAlignTop, kAlignSpaceEvenlyBox}, IDOK);
  Menu(kAlignCommand);
  std::vector<SkRect> after = Boxes();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].left, before[0].left);
  EXPECT_NEAR(after[2].right, before[2].right, 1) << "the span is kept";
  int32_t gap1 = after[1].left - after[0].right, gap2 = after[2].left - after[1].right;
  EXPECT_NEAR(gap1, gap2, 1);
  EXPECT_NE(gap1, before[1].left - before[0].right) << "the middle box moved";
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(after[k].top, before[0].top) << k;
}

// Two boxes aligned, then one of them moved left of the other with the
// mouse: aligning both again takes the one that stayed as the reference.
TEST_F(AlignProgram, AMovedBoxIsAlignedToTheOneThatStayed) {
  RECT c;
  GetClientRect(window_->window, &c);
  int x = c.right / 2 - 60, y = c.bottom / 2 - 90;
  Tool(kRectangleTool);
  Drag(POINT{x, y}, POINT{x + 60, y + 30});
  Drag(POINT{x + 30, y + 80}, POINT{x + 110, y + 110});
  Menu(776);
  Answer({kAlignLeft}, IDOK);
  Menu(kAlignCommand);
  std::vector<SkRect> aligned = Boxes();
  ASSERT_EQ(aligned.size(), 2u);
  ASSERT_EQ(aligned[1].left, aligned[0].left);
  // The second box alone, dragged by its bottom edge (clear of its
  // handles) 70 pixels left.
  Tool(1000);
  Click(POINT{c.right / 2 + 150, c.bottom / 2 + 150});
  Click(POINT{x + 15, y + 110});
  Drag(POINT{x + 15, y + 110}, POINT{x - 55, y + 110});
  ASSERT_LT(Boxes()[1].left, aligned[0].left);
  ASSERT_EQ(Boxes()[1].right - Boxes()[1].left, aligned[1].right - aligned[1].left) << "moved, not resized";
  Menu(776);
  Answer({kAlignLeft}, IDOK);
  Menu(kAlignCommand);
  std::vector<SkRect> after = Boxes();
  EXPECT_EQ(after[0].left, aligned[0].left) << "the box that stayed";
  EXPECT_EQ(after[1].left, aligned[0].left);
}

}  // namespace

// The arrow tools in the drawing program: a click without a drag makes a
// horizontal arrow of the default length pointing right; clicks on the
// arrow's shaft cycle its heads finish, both, start; Edit Objects' Arrow
// page refuses a head length out of range and applies the heads chosen.
#include "draw/draw_settings.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "core/framework/tests/window_pixels.h"
#include "core/menus/popup_control.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/tools/edit_objects_pages.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/arrow_page.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <string>
#include <vector>


namespace {

constexpr int32_t kFirstArrowTool = 1300;

class ArrowToolProgram : public EmptyCanvasProgramTest {
 protected:
  // The one line of the window: its ends and its head position.
  bool Arrow(SkRect* ends, int32_t* position) {
    bool found = false;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec && !(d->sketch->items[i].flags & kItemDeleted)) {
          GetObjBounds(d->sketch, i, ends);
          *position = GetObjArrowDir(d->sketch, i);
          found = true;
        }
    });
    return found;
  }
};

TEST_F(ArrowToolProgram, AClickMakesADefaultArrowAndClicksOnItCycleItsHeads) {
  Tool(kFirstArrowTool);
  Click(At(-150, 40));
  SkRect ends{};
  int32_t position = 0;
  ASSERT_TRUE(Arrow(&ends, &position));
  EXPECT_EQ(ends.top, ends.bottom) << "horizontal";
  EXPECT_GT(ends.right, ends.left) << "pointing right";
  EXPECT_NEAR(ends.right - ends.left, GetDefaultArrowLength(), 2);
  ASSERT_EQ(position, 1) << "a head at the finish";
  // On the middle of the shaft, in device pixels.
  SkPoint mid = SkPoint{(ends.left + ends.right) / 2, ends.top};
  POINT at{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    SkPoint p = VirtualToDevicePoint(mid);
    at = POINT{p.x, p.y};
  });
  const int32_t cycle[] = {3, 2, 1};
  for (int32_t want : cycle) {
    Click(at);
    ASSERT_TRUE(Arrow(&ends, &position));
    EXPECT_EQ(position, want);
  }
}


// The Arrow page on the default arrow: Finish checked, Start not; a head
// length beyond the field's range is refused with its message and keeps
// the page; Start checked and a good length give heads at both ends of
// that length.
TEST_F(ArrowToolProgram, TheArrowPageRefusesALengthOutOfRangeAndAppliesTheHeads) {
  Tool(kFirstArrowTool);
  Click(At(-150, 40));
  Tool(1000);
  Menu(776);
  std::string said;
  int finish = -1, start = -1;
  bool stayed = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageArrow));
    finish = static_cast<int>(SendDlgItemMessageA(d, kArrowFinishBox, BM_GETCHECK, 0, 0));
    start = static_cast<int>(SendDlgItemMessageA(d, kArrowStartBox, BM_GETCHECK, 0, 0));
    TypeIntoItem(d, kArrowLengthField, "99999");
    VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&, d](HWND box) {
      char t[200] = {};
      GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
      said = t;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      stayed = IsWindow(d) && QELGetCurrentTabPage(qelRecordOfWindow(d)) == kPageArrow;
      TypeIntoItem(d, kArrowLengthField, "50");
      SendMessageA(GetDlgItem(d, kArrowStartBox), BM_CLICK, 0, 0);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(1281);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(finish, BST_CHECKED);
  EXPECT_EQ(start, BST_UNCHECKED);
  EXPECT_EQ(said.rfind("Arrowhead length is invalid. Enter values between ", 0), 0u) << said;
  EXPECT_TRUE(stayed) << "the page is kept";
  SkRect ends{};
  int32_t position = 0;
  ASSERT_TRUE(Arrow(&ends, &position));
  EXPECT_EQ(position, 3) << "both ends";
  int32_t length = 0, width = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec) GetObjArrowSize(d->sketch, i, &length, &width);
  });
  EXPECT_GT(length, 0);
  EXPECT_NE(length, 75) << "the length typed, in the field's unit";
}

}  // namespace

namespace {

struct ArrowFields {
  int32_t style, position, length, width;
};

class ArrowPageProgram : public ArrowToolProgram {
 protected:
  // The lines of the window in the order they were made.
  std::vector<ArrowFields> Lines() {
    std::vector<ArrowFields> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].type != kObjLine || !d->sketch->items[i].rec ||
            (d->sketch->items[i].flags & kItemDeleted))
          continue;
        ArrowFields f{GetObjArrowStyle(d->sketch, i), GetObjArrowDir(d->sketch, i), 0, 0};
        GetObjArrowSize(d->sketch, i, &f.length, &f.width);
        out.push_back(f);
      }
    });
    return out;
  }
  static std::string Text(HWND d, int32_t id) {
    char t[64] = {};
    GetDlgItemTextA(d, id, t, sizeof t);
    return t;
  }
  static int32_t Choice(HWND d, int32_t id) {
    return static_cast<int32_t>(SendMessageA(GetDlgItem(d, id), QELM_POPUPGETCUR, 0, 0)) & 0xFF;
  }
};

// Two arrows of different style and head length: the style and the length
// show blank; a width out of range is refused with the width's message
// (the blank length is not checked), and a good one reaches both arrows
// while their styles and lengths stay their own.
TEST_F(ArrowPageProgram, MixedStyleAndLengthStayWhileTheWidthTypedIsCheckedAndApplied) {
  Tool(1300);
  Click(At(-150, 60));
  Tool(1315);
  Click(At(-150, -60));
  std::vector<ArrowFields> before = Lines();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_NE(before[0].style, before[1].style);
  ASSERT_NE(before[0].length, before[1].length);
  Tool(1000);
  Menu(776);
  int32_t styleShown = -1;
  std::string lengthShown = "?", widthShown = "?", said;
  int32_t saidCount = 0;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageArrow));
    styleShown = Choice(d, kArrowStylePopup);
    lengthShown = Text(d, kArrowLengthField);
    widthShown = Text(d, kArrowWidthField);
    TypeIntoItem(d, kArrowWidthField, "2000");
    VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&, d](HWND box) {
      char t[200] = {};
      GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
      said = t;
      ++saidCount;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      TypeIntoItem(d, kArrowWidthField, "5");
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(1281);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(styleShown, 0) << "blank style";
  EXPECT_EQ(lengthShown, "");
  EXPECT_EQ(widthShown, "");
  EXPECT_EQ(saidCount, 1);
  EXPECT_EQ(said.rfind("Arrowhead width is invalid. Enter values between ", 0), 0u) << said;
  std::vector<ArrowFields> after = Lines();
  ASSERT_EQ(after.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(after[k].style, before[k].style);
    EXPECT_EQ(after[k].position, before[k].position);
    EXPECT_EQ(after[k].length, before[k].length);
  }
  EXPECT_EQ(after[0].width, after[1].width);
  EXPECT_NE(after[0].width, before[0].width);
  EXPECT_NE(after[0].width, before[1].width);
  EXPECT_GT(after[0].width, 0);
}

// A line without heads: the page offers no style and no sizes; choosing
// the first head style fills in the first heads' size, and OK gives the
// line heads of length 75 and width 34 at its finish.
TEST_F(ArrowPageProgram, AHeadlessLineTakesTheFirstHeadsAtItsFinish) {
  Tool(1005);
  Drag(At(-120, 0), At(40, 0));
  ASSERT_EQ(Lines().size(), 1u);
  ASSERT_EQ(Lines()[0].position, 0);
  Tool(1000);
  Menu(776);
  bool lengthOnBefore = true, lengthOnAfter = false;
  std::string lengthShown;
  int finish = -1;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageArrow));
    lengthOnBefore = IsWindowEnabled(GetDlgItem(d, kArrowLengthField));
    // The second choice is the first head style.
    SendMessageA(GetDlgItem(d, kArrowStylePopup), QELM_POPUPSELECT, 2, 0);
    lengthOnAfter = IsWindowEnabled(GetDlgItem(d, kArrowLengthField));
    lengthShown = Text(d, kArrowLengthField);
    finish = static_cast<int>(SendDlgItemMessageA(d, kArrowFinishBox, BM_GETCHECK, 0, 0));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(1281);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_FALSE(lengthOnBefore);
  EXPECT_TRUE(lengthOnAfter);
  EXPECT_NE(lengthShown, "");
  EXPECT_EQ(finish, BST_CHECKED);
  std::vector<ArrowFields> after = Lines();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].style, 4);
  EXPECT_EQ(after[0].position, 1);
  EXPECT_EQ(after[0].length, 75);
  EXPECT_EQ(after[0].width, 34);
}

// The page's preview stays in its frame when the whole dialog is painted
// again: the frame paints last, and the preview is drawn when it does.
TEST_F(ArrowPageProgram, ThePreviewSurvivesARepaintOfTheWholeDialog) {
  Tool(1300);
  Click(At(-150, 60));
  Tool(1000);
  Menu(776);
  int dark = -1;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageArrow));
    RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT outer{}, frame{};
    GetWindowRect(d, &outer);
    GetWindowRect(GetDlgItem(d, kArrowPreview), &frame);
    OffsetRect(&frame, -outer.left, -outer.top);
    InflateRect(&frame, -2, -2);
    WindowPixels seen = ReadWindowPixels(d);
    dark = 0;
    for (int y = frame.top; y < frame.bottom; ++y)
      for (int x = frame.left; x < frame.right; ++x) {
        COLORREF c = seen.At(x, y);
        if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) ++dark;
      }
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(1281);
  EXPECT_EQ(VokaAgentFailures(), 0);
  // Two arrows, each a default arrow length long, with their heads.
  EXPECT_GT(dark, 60);
}

}  // namespace

// A new arrow's head length, head width and shaft spacing are shown in the
// unit the settings show the default arrow length in: centimetres at
// first, inches after the setting's unit was changed.
// Each unit popup of the Arrow page shows its whole unit name beside its
// drop button ("cm" must not read "cn").
TEST_F(ArrowToolProgram, TheUnitPopupsShowTheirWholeUnitNames) {
  Tool(kFirstArrowTool);
  Click(At(-150, 40));
  Tool(1000);
  Menu(776);
  std::vector<int> room;
  int need = 0;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageArrow));
    for (int32_t id : {kArrowLengthUnitPopup, kArrowWidthUnitPopup, kArrowSpacingUnitPopup}) {
      HWND popup = GetDlgItem(d, id);
      ASSERT_NE(popup, HWND{}) << id;
      // The popup draws in its parent's font, 5 pixels in from its text
      // area, which ends a pixel before the drop button.
      HFONT font = static_cast<HFONT>(SendMessageA(GetParent(popup), WM_GETFONT, 0, 0));
      HDC dc = GetDC(popup);
      HGDIOBJ old = font != 0 ? SelectObject(dc, font) : HGDIOBJ(0);
      for (const char* unit : {"in", "cm", "pt"}) {
        SIZE size{};
        GetTextExtentPoint32A(dc, unit, 2, &size);
        need = std::max(need, static_cast<int>(size.cx));
      }
      if (old != 0) SelectObject(dc, old);
      ReleaseDC(popup, dc);
      RECT c{};
      GetClientRect(popup, &c);
      room.push_back(static_cast<int>(c.right - c.left) - qelPopupButtonWidth() - 7);
    }
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(1281);
  EXPECT_EQ(VokaAgentFailures(), 0);
  ASSERT_EQ(room.size(), 3u);
  for (int r : room) EXPECT_GE(r, need);
}

TEST_F(ArrowToolProgram, ANewArrowTakesItsUnitsFromTheArrowLengthSetting) {
  auto units = [this] {
    int32_t length = -1, width = -1, spacing = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec &&
            !(d->sketch->items[i].flags & kItemDeleted)) {
          GetObjArrowUnits(d->sketch, i, &length, &width);
          GetArrowShaftSpacing(d->sketch, i, &spacing);
        }
    });
    return std::vector<int32_t>{length, width, spacing};
  };
  ASSERT_EQ(GetDrawProgramSettings()->line.arrowLength.unit, 1) << "centimetres by default";
  // An equilibrium arrow has two shafts and so a spacing.
  for (int32_t unit : {1, 2}) {
    SCOPED_TRACE(unit);
    GetDrawProgramSettings()->line.arrowLength.unit = unit;
    ClearWindow();
    Tool(1312);
    Click(At(-150, 40));
    EXPECT_EQ(units(), (std::vector<int32_t>{unit, unit, unit}));
  }
  GetDrawProgramSettings()->line.arrowLength.unit = 1;
}

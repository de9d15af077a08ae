// Edit Objects on a rectangle drawn in the drawing program: the menu
// command's text, the dialog's title and pages, a thickness out of range
// refused with the message, a good one applied on OK, Cancel changing
// nothing.
#include "core/framework/tests/window_pixels.h"
#include "core/dialogs/tab_pages.h"
#include "core/fontdialog/font_dialog.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_table.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control.h"
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/edit_objects_pages.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/length_fields.h"
#include "sketch/tools/style_page.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kTextTool = 1010, kEditObject = 1281, kGroup = 1295;
constexpr int32_t kUnitPopup = 0x7100;

class EditObjectsProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    ClearWindow();
    Tool(kRectangleTool);
    Drag(At(-100, -40), At(-10, 20));
    Tool(kSelectTool);
    Menu(776);
  }
  // The pen widths of every rectangle of the window, inside groups too.
  std::vector<int32_t> PenWidths() {
    std::vector<int32_t> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) { CollectWidths(d->sketch, &out); });
    return out;
  }
  static void CollectWidths(Sketch* s, std::vector<int32_t>* out) {
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjRect) out->push_back(SkHeader(s, i)->penWidth);
      CollectWidths(GetObjChildSketch(s, i), out);
    }
  }
  // Edit Objects on the selection: the thickness field as shown, then the
  // given thickness in points on OK.
  std::string EditThickness(const char* points) {
    std::string shown = "?";
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
      shown = Text(d, kThicknessField);
      SendMessageA(GetDlgItem(d, kUnitPopup), QELM_POPUPSELECT, 3, 0);
      SetDlgItemTextA(d, kThicknessField, points);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    Menu(kEditObject);
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    return shown;
  }
  int32_t PenWidth() {
    int32_t width = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRect && d->sketch->items[i].rec) width = SkHeader(d->sketch, i)->penWidth;
    });
    return width;
  }
  static std::string Text(HWND d, int32_t id) {
    char t[200] = {};
    GetDlgItemTextA(d, id, t, sizeof t);
    return t;
  }
};

TEST_F(EditObjectsProgram, TheCommandAndTheDialogNameTheRectangle) {
  // The menu is prepared when the menu bar opens.
  SendMessageA(QELGetFrameHandle(), WM_INITMENU, 0, 0);
  Pump();
  char text[81] = {};
  QELGetMenuString(kEditObject, text);
  EXPECT_STREQ(text, "Edit Rectangle...\tDouble-click");
  std::string title;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    char t[64] = {};
    GetWindowTextA(d, t, sizeof t);
    title = t;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(title, "Edit Rectangle");
}

// In points: 100 pt is too thick and is refused with the range; 3 pt is
// taken on OK.
TEST_F(EditObjectsProgram, AThicknessOutOfRangeIsRefusedAndAGoodOneApplied) {
  int32_t before = PenWidth();
  std::string said;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    // The unit popup's third item is points.
    SendMessageA(GetDlgItem(d, kUnitPopup), QELM_POPUPSELECT, 3, 0);
    SetDlgItemTextA(d, kThicknessField, "100");
    VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&, d](HWND box) {
      char t[200] = {};
      GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
      said = t;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      SetDlgItemTextA(d, kThicknessField, "3");
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(said.rfind("Thickness must be between ", 0), 0u) << said;
  EXPECT_NE(PenWidth(), before);
  EXPECT_NEAR(PenWidth(), 30, 1) << "3 pt in 1/720 inch";
}

// Two rectangles of different thickness grouped: the group's selection
// counts everything inside it, the differing thickness shows blank, and a
// new one reaches both rectangles inside the group.
TEST_F(EditObjectsProgram, AGroupOfTwoThicknessesShowsNoneAndTakesTheNewOneInside) {
  EditThickness("3");
  Tool(kRectangleTool);
  Drag(At(20, -40), At(110, 20));
  Tool(kSelectTool);
  Menu(776);
  Menu(kGroup);
  std::vector<int32_t> widths = PenWidths();
  ASSERT_EQ(widths.size(), 2u);
  ASSERT_NE(widths[0], widths[1]);
  EXPECT_EQ(EditThickness("2"), "");
  EXPECT_EQ(PenWidths(), (std::vector<int32_t>{20, 20}));
  // Now common, the thickness shows.
  EXPECT_EQ(EditThickness("2"), "2");
}

TEST_F(EditObjectsProgram, CancelChangesNothing) {
  int32_t before = PenWidth();
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    SetDlgItemTextA(d, kThicknessField, "0.2");
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(PenWidth(), before);
}


// "Thin" in the Thickness field is a width below one unit, and the field
// shows "Thin" for it when the dialog opens again; Edit > Undo takes the
// change back.
TEST_F(EditObjectsProgram, ThinIsTheThinnestPenAndUndoTakesTheChangeBack) {
  int32_t before = PenWidth();
  ASSERT_GT(before, 0);
  EXPECT_NE(EditThickness("Thin"), "Thin");
  EXPECT_EQ(PenWidth(), 0);
  Menu(769);  // Edit > Undo
  EXPECT_EQ(PenWidth(), before) << "undone";
  EditThickness("Thin");
  EXPECT_EQ(EditThickness("Thin"), "Thin") << "shown as Thin";
}


// The Style page on the rectangle: a fill colour chosen while the pattern
// is "no fill" brings the first pattern with it; Transparent is taken.
// On a line alone the fill and opacity controls are disabled.
TEST_F(EditObjectsProgram, AFillColourBringsAPatternAndALineHasNoFill) {
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    SendMessageA(GetDlgItem(d, kFillColorPopup), QELM_POPUPSELECT, 3, 0);  // Red
    SendMessageA(GetDlgItem(d, kTransparentRadio), BM_CLICK, 0, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  WithSketchWindow(window_, [](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].type != kObjRect || !d->sketch->items[i].rec) continue;
      EXPECT_EQ(SkHeader(d->sketch, i)->fillColor, RGB(255, 0, 0));
      EXPECT_EQ(SkHeader(d->sketch, i)->fillStyle, 1) << "the first pattern";
      EXPECT_FALSE(d->sketch->items[i].flags & kItemOpaque) << "transparent";
    }
  });
  ClearWindow();
  Tool(1005);  // Line
  Drag(At(-100, -40), At(-10, 20));
  Tool(kSelectTool);
  Menu(776);
  bool fill = true, opaque = true, style = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    fill = IsWindowEnabled(GetDlgItem(d, kFillPatternPopup));
    opaque = IsWindowEnabled(GetDlgItem(d, kOpaqueRadio));
    style = IsWindowEnabled(GetDlgItem(d, kLineStylePopup));
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(kEditObject);
  EXPECT_FALSE(fill);
  EXPECT_FALSE(opaque);
  EXPECT_TRUE(style);
}

// The Style page's preview shows the pen's rectangle and line once the
// dialog has painted, and again after the whole dialog is painted anew; a
// fill colour chosen shows in it at once.
TEST_F(EditObjectsProgram, TheStylePreviewShowsAfterTheDialogPaints) {
  std::vector<int> dark;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    auto count = [&](bool red = false) {
      RECT outer{}, frame{};
      GetWindowRect(d, &outer);
      GetWindowRect(GetDlgItem(d, kStylePreview), &frame);
      OffsetRect(&frame, -outer.left, -outer.top);
      InflateRect(&frame, -2, -2);
      WindowPixels seen = ReadWindowPixels(d);
      int n = 0;
      for (int y = frame.top; y < frame.bottom; ++y)
        for (int x = frame.left; x < frame.right; ++x) {
          COLORREF c = seen.At(x, y);
          if (c == CLR_INVALID) continue;
          n += red ? GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60
                   : GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
        }
      return n;
    };
    UpdateWindow(d);
    dark.push_back(count());
    RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    dark.push_back(count());
    // A red fill chosen shows at once.
    SendMessageA(GetDlgItem(d, kFillColorPopup), QELM_POPUPSELECT, 3, 0);
    dark.push_back(count(true));
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  ASSERT_EQ(dark.size(), 3u);
  EXPECT_GT(dark[0], 60) << "as the dialog opens";
  EXPECT_GT(dark[1], 60) << "after the whole dialog painted again";
  EXPECT_GT(dark[2], 60) << "red fill pixels";
}

// Two texts of different sizes with a rectangle: the Font page comes
// first with its size field empty, and OK leaves each text its size.
TEST_F(EditObjectsProgram, TextsOfTwoSizesKeepTheirSizesWhenTheSizeIsLeftEmpty) {
  ClearWindow();
  Tool(kTextTool);
  Click(At(-120, -60));
  VokaAgentTypeText("Aa");
  Pump();
  Tool(kSelectTool);
  Menu(776);
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    SetDlgItemTextA(d, kQELFontSize, "20");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kEditObject);
  Tool(kTextTool);
  Click(At(60, 60));
  VokaAgentTypeText("Bb");
  Pump();
  Tool(kRectangleTool);
  Drag(At(-100, 100), At(-10, 150));
  Tool(kSelectTool);
  Menu(776);
  std::string size = "?";
  int32_t page = -1;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    size = Text(d, kQELFontSize);
    page = QELGetCurrentTabPage(qelRecordOfWindow(d));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_TRUE(Messages().empty()) << Messages();
  EXPECT_EQ(page, kPageFont);
  EXPECT_EQ(size, "");
  std::vector<int32_t> sizes;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      FontSpec f{};
      if (d->sketch->items[i].type == kObjText && d->sketch->items[i].rec && GetObjFontSpec(d->sketch, i, &f))
        sizes.push_back(f.fontSize);
    }
  });
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], 200);
  EXPECT_NE(sizes[1], 200);
  EXPECT_GT(sizes[1], 0);
}

}  // namespace

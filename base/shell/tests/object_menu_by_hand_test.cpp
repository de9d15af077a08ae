// Editing a form by hand: the Object menu as the user pulls it down (every
// item stays in its place whatever the selection, its texts follow the
// selection, and outside Forms mode the editing items are grayed), and
// texts typed with the text tool.
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/in_place_edit.h"
#include "platform/menus.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ObjectMenuByHand : public FormWindowDriver {
 protected:
  // The Object menu of the menu bar: the popup whose first item is
  // Object Properties.
  HMENU ObjectMenu() {
    PullDownMenus();
    HMENU bar = GetMenu(QELGetFrameHandle());
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      HMENU sub = GetSubMenu(bar, i);
      if (sub != 0 && GetMenuItemID(sub, 0) == 1281) return sub;
    }
    return 0;
  }
  // The ids of the menu's items in order; a submenu as -1, a separator 0.
  std::vector<int32_t> Items() {
    std::vector<int32_t> ids;
    HMENU menu = ObjectMenu();
    for (int i = 0; menu != 0 && i < GetMenuItemCount(menu); ++i) {
      UINT id = GetMenuItemID(menu, i);
      ids.push_back(GetSubMenu(menu, i) != 0 ? -1 : static_cast<int32_t>(id));
    }
    return ids;
  }
  std::string Text(int32_t id) {
    char text[128] = "";
    GetMenuStringA(ObjectMenu(), static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  // Alt+B on the form window, as a user opens the Object menu.
  void PressAltB() {
    SetFocus(window_->window);
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey('B', true);
    VokaAgentKey('B', false);
    VokaAgentKey(VK_MENU, false);
    Pump();
  }
};

const std::vector<int32_t> kObjectItems = {1281, 0, 1283, -1, -1, -1, 0, 1288, 1289, 0, 1291, 1292, 1293, 0, 1295, 1296};

TEST_F(ObjectMenuByHand, EveryItemStaysWhateverIsSelected) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  ASSERT_EQ(Objects(), 0);
  EXPECT_EQ(Items(), kObjectItems) << "nothing selected";
  EXPECT_EQ(Text(1291), "&Partition Column...");
  // A box drawn with the box tool is the selection.
  Tool(1);
  Drag(POINT{200, 200}, POINT{320, 260});
  ASSERT_EQ(Objects(kObjBox), 1);
  ASSERT_TRUE(Selected(kObjBox));
  EXPECT_EQ(Items(), kObjectItems) << "one box selected";
  EXPECT_EQ(Text(1291), "&Partition Box...");
  EXPECT_EQ(Text(1292), "&Multiply Box...");
  EXPECT_TRUE(MenuEnabled(1291));
  EXPECT_TRUE(MenuEnabled(1292));
  EXPECT_FALSE(MenuEnabled(1293)) << "Align needs two objects";
}

// The Object menu opened by its keys (Alt+B), as the menu loop opens it,
// three times each with nothing, one and several boxes selected: every
// item stays, and the selection decides what is gray.
TEST_F(ObjectMenuByHand, OpenedAgainAndAgainByItsKeysTheMenuKeepsEveryItem) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  struct Shown {
    std::vector<int32_t> items;
    std::vector<int32_t> enabled;
  };
  // Alt+B, the menu read as it shows, Escape twice.
  auto open = [this] {
    Shown shown;
    bool opened = false;
    VokaAgentWhenWindow("#32768", nullptr, [&](HWND tracking) {
      opened = true;
      HMENU menu = VokaTrackedMenu(tracking);
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        UINT id = GetMenuItemID(menu, i);
        shown.items.push_back(GetSubMenu(menu, i) != 0 ? -1 : static_cast<int32_t>(id));
        if (GetSubMenu(menu, i) == 0 && id != 0 && !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED))
          shown.enabled.push_back(static_cast<int32_t>(id));
      }
      PostMessageA(tracking, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    PressAltB();
    VokaAgentKey(VK_ESCAPE, true);
    VokaAgentKey(VK_ESCAPE, false);
    Pump();
    EXPECT_TRUE(opened) << "Alt+B opens the Object menu";
    return shown;
  };
  for (int round = 0; round < 3; ++round) {
    Shown s = open();
    EXPECT_EQ(s.items, kObjectItems) << "nothing selected, round " << round;
    EXPECT_EQ(s.enabled, (std::vector<int32_t>{1283})) << "nothing selected, round " << round;
  }
  Tool(1);
  Drag(POINT{200, 200}, POINT{320, 260});
  ASSERT_TRUE(Selected(kObjBox));
  for (int round = 0; round < 3; ++round) {
    Shown s = open();
    EXPECT_EQ(s.items, kObjectItems) << "one box, round " << round;
    EXPECT_EQ(s.enabled, (std::vector<int32_t>{1281, 1283, 1288, 1289, 1291, 1292})) << "one box, round " << round;
  }
  Tool(1);
  Drag(POINT{200, 300}, POINT{320, 360});
  ASSERT_TRUE(Menu(776));
  for (int round = 0; round < 3; ++round) {
    Shown s = open();
    EXPECT_EQ(s.items, kObjectItems) << "two boxes, round " << round;
    EXPECT_EQ(s.enabled, (std::vector<int32_t>{1281, 1283, 1288, 1289, 1291, 1293, 1295}))
        << "two boxes, round " << round;
  }
}

// Alt+B then P (the mnemonic of "&Partition Box...") and Alt+B then M
// ("&Multiply Box...") open their dialogs for the selected box.
TEST_F(ObjectMenuByHand, AltBThenPOrMOpensPartitionOrMultiply) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  Tool(1);
  Drag(POINT{200, 200}, POINT{320, 260});
  ASSERT_TRUE(Selected(kObjBox));
  for (char key : {'p', 'm', 'p'}) {
    std::string asked;
    VokaAgentWhenWindow("#32768", nullptr, [key](HWND tracking) { PostMessageA(tracking, WM_CHAR, key, 0); });
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
      char title[80] = "";
      GetWindowTextA(d, title, sizeof title);
      asked = title;
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    PressAltB();
    EXPECT_NE(asked.find(key == 'p' ? "Partition" : "Multiply"), std::string::npos) << key << ": " << asked;
  }
}

// The Multiply dialog shows the spacing it keeps for the run as it will
// read it back: opened again and answered OK unchanged, it places the
// copy as far off as the first time, and names the ruler unit in words.
TEST_F(ObjectMenuByHand, MultiplyShowsItsKeptSpacingAsItReadsItBack) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  Tool(1);
  Drag(POINT{200, 200}, POINT{320, 260});
  ASSERT_TRUE(Selected(kObjBox));
  // Alt+B, M; the dialog answered with the given fields (none: OK as shown).
  auto multiply = [this](std::vector<std::pair<int, std::string>> fields, std::string* spacing, std::string* unit) {
    VokaAgentWhenWindow("#32768", nullptr, [](HWND tracking) { PostMessageA(tracking, WM_CHAR, 'm', 0); });
    VokaAgentWhenWindow("#32770", nullptr, [=](HWND d) {
      char text[64] = "";
      GetDlgItemTextA(d, 12, text, sizeof text);
      *spacing = text;
      GetDlgItemTextA(d, 14, text, sizeof text);
      *unit = text;
      for (const auto& f : fields) SetDlgItemTextA(d, f.first, f.second.c_str());
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    PressAltB();
  };
  std::string spacing, unit;
  multiply({{10, "2"}, {11, "1"}, {12, "0.125"}, {13, "0"}}, &spacing, &unit);
  ASSERT_EQ(Objects(kObjBox), 2);
  EXPECT_EQ(unit, "inches");
  const int32_t gap = Coords(kObjBox, 1).left - Coords(kObjBox, 0).right;
  EXPECT_EQ(gap, 90) << "an eighth of an inch";
  // Undo gives back the one selected box; Multiply again, OK unchanged.
  ASSERT_TRUE(Menu(769));
  ASSERT_EQ(Objects(kObjBox), 1);
  ASSERT_TRUE(Selected(kObjBox));
  multiply({}, &spacing, &unit);
  EXPECT_EQ(spacing, "0.125");
  ASSERT_EQ(Objects(kObjBox), 2);
  EXPECT_EQ(Coords(kObjBox, 1).left - Coords(kObjBox, 0).right, gap);
}

TEST_F(ObjectMenuByHand, OutsideFormsModeTheEditingItemsAreGrayed) {
  ASSERT_NE(OpenSample(), nullptr);
  for (int32_t mode : {kModeQuery, kModeBrowse, kModeUpdate}) {
    Mode(mode);
    EXPECT_EQ(Items(), kObjectItems) << mode;
    for (int32_t id : {1283, 1288, 1289, 1291, 1292, 1293, 1295, 1296}) EXPECT_FALSE(MenuEnabled(id)) << mode << ":" << id;
  }
}

// A text typed with the text tool stays on the form when the next press
// ends the edit; a text left empty goes.
TEST_F(ObjectMenuByHand, ATextTypedWithTheTextToolStaysAndAnEmptyOneGoes) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  Tool(4);
  Click(POINT{200, 200});
  VokaAgentTypeText("Hello");
  Pump();
  Tool(0);
  Click(POINT{400, 400});
  ASSERT_EQ(Objects(kObjText), 1);
  std::string text;
  WithForm([&](FormRecord* form) {
    char buffer[64] = "";
    if (FormObjAt(form, 0)->data != 0) QELEditTextToStr(FormObjAt(form, 0)->data, buffer, sizeof buffer);
    text = buffer;
  });
  EXPECT_EQ(text, "Hello");
  RECT r = Coords(kObjText);
  EXPECT_GT(r.right - r.left, 0) << "the text sized itself";

  Tool(4);
  Click(POINT{200, 400});
  Tool(0);
  Click(POINT{400, 500});
  EXPECT_EQ(Objects(kObjText), 1) << "the empty text is gone";
}

// The text tool on a table's header edits that column's label; Tab moves
// the edit on to the next column's, past the last back to the first.
TEST_F(ObjectMenuByHand, TheTextToolEditsColumnLabelsAndTabMovesOn) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  Tool(2);
  Drag(POINT{100, 200}, POINT{500, 400});
  ASSERT_EQ(Objects(kObjTable), 1);
  RECT header{};
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    while (GetTableColumnCount(table) < 2) AppendTableColumn(table, -1, 1440);
    GetColumnHeaderRect(table, 0, &header);
  });
  Tool(4);
  Click(Device(POINT{(header.left + header.right) / 2, (header.top + header.bottom) / 2}));
  ASSERT_TRUE(QELEditTextActive());
  // Typed into the editor, which has the focus.
  auto tab = [this] {
    VokaAgentKey(VK_TAB, true);
    VokaAgentKey(VK_TAB, false);
    Pump();
  };
  VokaAgentTypeText("Name");
  tab();
  VokaAgentTypeText("Mol");
  tab();
  VokaAgentTypeText("First");
  Pump();
  Tool(0);
  Click(POINT{700, 600});
  std::string labels[2];
  WithForm([&](FormRecord* form) {
    for (int32_t c = 0; c < 2; ++c) {
      char text[64] = "";
      EditTextHandle label = GetColumnLabel(FormObjAt(form, 0), c);
      if (label != 0) QELEditTextToStr(label, text, sizeof text);
      labels[c] = text;
    }
  });
  // Each edit starts on the label as it stands, the caret at its start.
  EXPECT_EQ(labels[0], "FirstName") << "past the last column the edit comes back to the first";
  EXPECT_EQ(labels[1].rfind("Mol", 0), 0u) << labels[1];
}

// The text tool on a box, zoomed and scrolled, edits the box's label: the
// typed text becomes the label when the editor loses the focus, and the
// box is drawn again with it.
TEST_F(ObjectMenuByHand, TheTextToolOnABoxTypesItsLabel) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  Tool(1);
  Drag(POINT{150, 150}, POINT{400, 300});
  ASSERT_EQ(Objects(kObjBox), 1);
  ASSERT_TRUE(Zoom(6));
  ScrollLines(false, 2);
  ScrollLines(true, 2);
  RECT box = Coords(kObjBox);
  RECT onScreen = DeviceRect(box);
  int32_t before = DarkPixels(RECT{onScreen.left + 4, onScreen.top + 4, onScreen.right - 4, onScreen.bottom - 4});
  Tool(4);
  Click(Device(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
  ASSERT_TRUE(QELEditTextActive());
  VokaAgentTypeText("Weight");
  Pump();
  Tool(0);  // the editor loses the focus, which ends the edit
  EXPECT_FALSE(QELEditTextActive());
  std::string label;
  WithForm([&](FormRecord* form) {
    char text[64] = "";
    EditTextHandle handle = GetBoxLabel(FormObjAt(form, 0));
    if (handle != 0) QELEditTextToStr(handle, text, sizeof text);
    label = text;
  });
  EXPECT_EQ(label, "Weight");
  EXPECT_EQ(Objects(kObjText), 0) << "no free text was made";
  EXPECT_GT(DarkPixels(RECT{onScreen.left + 4, onScreen.top + 4, onScreen.right - 4, onScreen.bottom - 4}), before)
      << "the label is drawn inside the box";
}

// The Align dialog's preview shows its three boxes aligned as the choice
// being made says, each time a choice is clicked.
TEST_F(ObjectMenuByHand, TheAlignPreviewFollowsTheChoiceBeingMade) {
  ASSERT_NE(OpenSample(), nullptr);
  EmptyFormInFormsMode();
  for (int i = 0; i < 2; ++i) {
    Tool(1);
    Drag(POINT{100 + 150 * i, 200 + 60 * i}, POINT{200 + 150 * i, 240 + 60 * i});
  }
  ASSERT_EQ(Objects(kObjBox), 2);
  ASSERT_TRUE(Menu(776));
  // Whether the preview control is dark at a point of the preview's boxes
  // (which span 150 x 90 units, shown whole in the control), as the dialog
  // shows it after its pending paints.
  auto dark = [](HWND d, int x, int y) {
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    UpdateWindow(d);
    HWND preview = GetDlgItem(d, 16);
    RECT area{};
    GetClientRect(preview, &area);
    double scale = std::min((area.right - 2) / 150.0, (area.bottom - 2) / 90.0);
    HDC dc = GetDC(preview);
    COLORREF c = GetPixel(dc, static_cast<int>(x * scale + 0.5), static_cast<int>(y * scale + 0.5));
    ReleaseDC(preview, dc);
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
  };
  bool shown = false, beforeLeft = true, afterLeft = false;
  VokaAgentWhenWindow("#32770", "Alignment Options", [&](HWND d) {
    SendMessageA(GetDlgItem(d, 7), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(d, 11), BM_CLICK, 0, 0);
    // Unaligned: the left side of the first box, none at x 10 in the
    // second box's rows.
    shown = dark(d, 10, 75);
    beforeLeft = dark(d, 10, 52);
    SendMessageA(GetDlgItem(d, 8), BM_CLICK, 0, 0);
    afterLeft = dark(d, 10, 52) && dark(d, 10, 25);
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(1293);
  EXPECT_TRUE(shown) << "the preview shows its boxes";
  EXPECT_FALSE(beforeLeft);
  EXPECT_TRUE(afterLeft) << "Left Sides lines the three boxes up on the left";
}

}  // namespace

// The menus as a user pulls them down in each mode of a form window, the
// accelerators and the context menus' translation into menu commands.
#include "base/forms/form_record.h"
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/tests/base_program.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/styledtext/edit_text.h"
#include "platform/menus.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

enum State { E, D };

struct Row {
  int32_t item;
  State byMode[4];  // Forms, Query, Browse, Update
};

// The items whose state the modes decide for the sample database (a
// writable file, a form with objects, nothing selected, the structure box
// current: empty in Query mode, holding the first record's structure in
// Browse and Update mode, so that Copy follows it there and Cut and Clear
// in Update mode; New Record and Delete Record in Update mode, where the
// structure box's field takes entries and the opened database's records
// are a list; no undo copy, nothing on the clipboard, no update pending).
const Row kTable[] = {
    {513, {E, E, E, E}},  {515, {E, E, E, E}},  {518, {E, D, D, D}},  {519, {E, E, E, E}},
    {520, {E, D, D, D}},  {521, {E, D, D, D}},  {526, {E, E, E, E}},  {527, {E, E, E, E}},
    {528, {E, E, E, E}},  {769, {D, D, D, D}},  {773, {D, D, D, D}},  {780, {D, D, D, E}},  {781, {D, D, D, E}},
    {782, {D, E, D, D}},  {5377, {D, E, D, D}}, {1025, {E, E, E, E}}, {1027, {E, D, D, D}},
    {1028, {E, D, D, D}}, {1029, {E, D, D, D}}, {1537, {D, E, E, E}}, {1540, {D, E, E, E}},
    {1543, {D, E, D, E}}, {1545, {D, D, D, D}}, {1546, {D, D, D, D}}, {1538, {E, E, E, E}},
    {1539, {E, E, E, E}}, {6658, {E, D, D, D}},  {1542, {D, E, E, E}},  {771, {D, D, D, E}},
    {772, {D, D, E, E}},  {774, {D, D, D, E}},  {776, {E, D, D, D}},  {778, {D, D, D, D}},
};

class MenuStates : public BaseProgramTest {
 protected:
  QELWindowRecord* OpenSample(bool readOnly = false) {
    std::string db = Database("a.db");
    if (readOnly) std::filesystem::permissions(db, std::filesystem::perms::owner_read);
    EXPECT_EQ(Start(db), 1);
    EXPECT_EQ(Windows().size(), 1u);
    return Windows().empty() ? nullptr : Windows()[0];
  }
  // The mode buttons' press as the framework reports it.
  void PressMode(QELWindowRecord* window, int32_t mode) {
    QELSendMessage(window, QELM_BUTTON, static_cast<WPARAM>(100 + mode), 0);
    Pump();
  }
  int32_t Mode(QELWindowRecord* window) {
    FormWindowRecord r{};
    return Read(window, &r) ? r.mode : -1;
  }
  // The user pulls a menu down.
  void PullDown() {
    HWND frame = QELGetFrameHandle();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  }
  static std::string Text(int32_t item) {
    char text[81] = "";
    QELGetMenuString(item, text);
    return text;
  }
};

TEST_F(MenuStates, EachModeEnablesTheItemsOfItsTable) {
  QELWindowRecord* window = OpenSample();
  ASSERT_NE(window, nullptr);
  for (int32_t mode : {0, 1, 2, 3}) {
    PressMode(window, mode);
    ASSERT_EQ(Mode(window), mode);
    PullDown();
    for (const Row& row : kTable) {
      EXPECT_EQ(QELIsMenuItemDisabled(row.item) != 0, row.byMode[mode] == D)
          << "item " << row.item << " in mode " << mode;
    }
    // The Search menu belongs to Query and Browse, the List menu to the
    // data modes.
    EXPECT_EQ(QELIsMenuItemDisabled(2048) != 0, mode == 0) << mode;
  }
}

TEST_F(MenuStates, ItemTextsFollowTheModeAndTheDatabase) {
  QELWindowRecord* window = OpenSample();
  ASSERT_NE(window, nullptr);
  PressMode(window, 2);
  PullDown();
  EXPECT_EQ(Text(515), "&Close Database");
  EXPECT_EQ(Text(1540), "&Edit Definition...");
  EXPECT_EQ(Text(769), "Can't Undo\tCtrl+Z");
  EXPECT_EQ(Text(1281), "Box Properties...");
  PressMode(window, 0);
  PullDown();
  EXPECT_EQ(Text(1027), "&Show Ruler");
}

TEST_F(MenuStates, AReadOnlyDatabaseKeepsSaveFormAndTheUpdateModeAway) {
  QELWindowRecord* window = OpenSample(true);
  ASSERT_NE(window, nullptr);
  // root writes any file: the database counts as read-only as a user's would.
  if (access(Doc("a.db").c_str(), W_OK) == 0) {
    FormWindowRecord* record = PushFormWindow(window);
    ASSERT_NE(record, nullptr);
    record->writable = 0;
    PopFormWindow(record);
  } else {
    FormWindowRecord r{};
    ASSERT_TRUE(Read(window, &r));
    EXPECT_EQ(IsModeAllowed(&r, 3), 0);
  }
  PressMode(window, 0);
  ASSERT_EQ(Mode(window), 0);
  PullDown();
  EXPECT_TRUE(QELIsMenuItemDisabled(520));
  EXPECT_TRUE(QELIsMenuItemDisabled(521));
  EXPECT_FALSE(QELIsMenuItemDisabled(518));
  PressMode(window, 3);
  EXPECT_EQ(Mode(window), 0);
  PressMode(window, 2);
  EXPECT_EQ(Mode(window), 2);
}

TEST_F(MenuStates, WithoutAFormWindowOnlyTheProgramsItemsStay) {
  QELWindowRecord* window = OpenSample();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(CloseFormWindow(window), 1);
  Pump();
  for (int32_t item : {768, 1280, 1536, 1792, 2048, 518, 519, 520, 528, 1027, 515})
    EXPECT_TRUE(QELIsMenuItemDisabled(item)) << item;
  for (int32_t item : {513, 514, 516, 530}) EXPECT_FALSE(QELIsMenuItemDisabled(item)) << item;
  EXPECT_EQ(Text(515), "Close");
}

TEST_F(MenuStates, TheContextMenusItemsBecomeMenuCommands) {
  struct Case {
    int32_t context;
    int32_t command;
  };
  const Case cases[] = {
      {29953, 769},  {29955, 771},  {29956, 772},  {29957, 773},  {29960, 778},  {29961, 1291},
      {29962, 1292}, {29964, 1539}, {29965, 6657}, {30209, 0},    {30211, 771},  {30212, 772},
      {30213, 773},  {30214, 1281}, {30216, 1539}, {30217, 6657}, {29954, 0},
  };
  ASSERT_NE(OpenSample(), nullptr);
  for (const Case& c : cases) {
    QELEvent event{Windows()[0], WM_COMMAND, static_cast<WPARAM>(c.context), 0};
    EXPECT_EQ(TranslateContextCommand(&event), c.command) << c.context;
    EXPECT_EQ(static_cast<int32_t>(event.wparam), c.command) << c.context;
  }
}

class ContextMenus : public MenuStates {
 protected:
  // A right press in the middle of the form; the tracked menu's item texts
  // and states as it showed, and the item chosen (0: none).
  std::string RightClick(QELWindowRecord* window, UINT choose, std::string* properties, bool* enabled) {
    std::string shown;
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32768", nullptr, [&](HWND tracking) {
      HMENU menu = VokaTrackedMenu(tracking);
      char text[81] = "";
      GetMenuStringA(menu, 29958, text, sizeof text, MF_BYCOMMAND);
      if (*text == '\0') GetMenuStringA(menu, 30214, text, sizeof text, MF_BYCOMMAND);
      *properties = text;
      UINT id = GetMenuItemID(menu, 0);
      *enabled = (GetMenuState(menu, 29958, MF_BYCOMMAND) & MF_GRAYED) == 0;
      shown = std::to_string(id);
      if (choose != 0) VokaMenuChoose(tracking, choose);
      else PostMessageA(tracking, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // Apart from any press before, so that it is no double click. The menu
    // shows at the press; the release comes after it closed.
    VokaAgentAdvanceClock(2000);
    *properties = "";
    VokaAgentMouseDown(window->window, 300, 300, VOKA_BUTTON_RIGHT);
    Pump();
    VokaAgentMouseUp(window->window, 300, 300, VOKA_BUTTON_RIGHT);
    Pump();
    return shown;
  }
  void SelectNewText(QELWindowRecord* window) {
    FormWindowRecord* record = PushFormWindow(window);
    ASSERT_NE(record, nullptr);
    QELGlobalHandle grown = GrowForm(record->form, 1);
    ASSERT_NE(grown, 0u);
    record->form = grown;
    SetCurForm(grown);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    for (int32_t i = 0; i < form->count; ++i) FormObjAt(form, i)->flags &= ~kObjSelected;
    RECT coords{720, 720, 2160, 1080};
    int32_t index = -1;
    RECT extent{0, 0, 0, 0};
    ASSERT_NE(AddFormObj(form, kObjText, &coords, &index, QELEditTextFromStr("a text", &extent, 0, 0)), nullptr);
    FormObjAt(form, index)->flags |= kObjSelected;
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
  }
};

TEST_F(ContextMenus, FormsModeShowsTheFormsMenuAndATextSelectionMakesPropertiesTheFontItem) {
  QELWindowRecord* window = OpenSample();
  ASSERT_NE(window, nullptr);
  PressMode(window, 0);
  std::string properties;
  bool enabled = true;
  EXPECT_EQ(RightClick(window, 0, &properties, &enabled), "29953");
  EXPECT_EQ(properties, "Object Properties...");
  EXPECT_FALSE(enabled);
  SelectNewText(window);
  RightClick(window, 0, &properties, &enabled);
  EXPECT_EQ(properties, "Font...");
  EXPECT_TRUE(enabled);
  QELEvent event{window, WM_COMMAND, 29958, 0};
  EXPECT_EQ(TranslateContextCommand(&event), 1283);
  // Chosen, it opens the Font dialog.
  bool font = false;
  VokaAgentWhenWindow("#32768", nullptr, [&font](HWND tracking) {
    VokaAgentWhenWindow(nullptr, "Font", [&font](HWND dialog) {
      font = true;
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    VokaMenuChoose(tracking, 29958);
  });
  VokaAgentAdvanceClock(2000);
  VokaAgentMouseDown(window->window, 300, 300, VOKA_BUTTON_RIGHT);
  Pump();
  VokaAgentMouseUp(window->window, 300, 300, VOKA_BUTTON_RIGHT);
  Pump();
  EXPECT_TRUE(font);
}

TEST_F(ContextMenus, ARightPressOnTheToolPaletteShowsNoMenu) {
  QELWindowRecord* window = OpenSample();
  ASSERT_NE(window, nullptr);
  VokaTestAgentEnable(true);
  bool shown = false;
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND tracking) {
    shown = true;
    PostMessageA(tracking, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  VokaAgentAdvanceClock(2000);
  VokaAgentMouseDown(window->window, 10, 300, VOKA_BUTTON_RIGHT);
  Pump();
  VokaAgentMouseUp(window->window, 10, 300, VOKA_BUTTON_RIGHT);
  Pump();
  EXPECT_FALSE(shown);
  VokaAgentReset();
}

TEST_F(ContextMenus, TheDataModesShowTheirOwnMenu) {
  QELWindowRecord* window = OpenSample();
  ASSERT_NE(window, nullptr);
  PressMode(window, 2);
  std::string properties;
  bool enabled = true;
  EXPECT_EQ(RightClick(window, 0, &properties, &enabled), "30209");
  EXPECT_EQ(properties, "Box Properties...");
}

}  // namespace

// The data modes and the property dialogs as a user reaches them: menus by
// their commands, keys through the program's accelerators, dialogs answered
// as they open. Box Properties on one box, structures into the structure
// box in Update mode, moving items between lists, typed entry, leaving the
// program from Update mode.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/controls/button_lists.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/styledtext/edit_text.h"
#include "core/memory/mem_convert.h"
#include "core/textedit/clipboard_text.h"
#include "core/textedit/in_place_edit.h"
#include "devtools/basedriver/sample_database.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/program_table.h"
#include "pl/core/host_calls.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

namespace {

class DataModesByHand : public BaseProgramTest {
 protected:
  QELWindowRecord* Open() {
    EXPECT_EQ(Start(Database("a.db")), 1);
    window_ = Windows().empty() ? nullptr : Windows()[0];
    VokaTestAgentEnable(true);
    return window_;
  }
  FormWindowRecord Record() {
    FormWindowRecord r{};
    Read(window_, &r);
    return r;
  }
  // The box tool chosen on the palette and a box dragged out with it.
  void DrawBoxWithTheTool() {
    FormWindowRecord r = Record();
    uint32_t list = r.buttonLists[r.mode];
    RECT rect{};
    QELGetButtonRect(list, QELFindButtonNumberFromId(list, 151), &rect);
    VokaAgentAdvanceClock(2000);
    VokaAgentClick(window_->window, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, VOKA_BUTTON_LEFT);
    PumpKeys();
    VokaAgentAdvanceClock(2000);
    VokaAgentMouseDown(window_->window, 200, 200, VOKA_BUTTON_LEFT);
    VokaAgentMouseMove(window_->window, 300, 240);
    VokaAgentMouseUp(window_->window, 300, 240, VOKA_BUTTON_LEFT);
    PumpKeys();
  }
  // A mode button clicked where it is drawn.
  void ClickMode(int32_t mode) {
    FormWindowRecord r = Record();
    uint32_t list = r.buttonLists[r.mode];
    RECT rect{};
    QELGetButtonRect(list, QELFindButtonNumberFromId(list, 100 + mode), &rect);
    VokaAgentAdvanceClock(2000);
    VokaAgentClick(window_->window, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, VOKA_BUTTON_LEFT);
    PumpKeys();
    ASSERT_EQ(Record().mode, mode);
  }
  void Menu(int32_t id) {
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    PumpKeys();
  }
  void PullDown() {
    HWND frame = QELGetFrameHandle();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  }
  bool Enabled(int32_t id) {
    PullDown();
    return QELIsMenuItemDisabled(id) == 0;
  }
  // Messages as the program's main loop takes them: the accelerators first.
  void PumpKeys() {
    HACCEL keys = LoadAcceleratorsA(QELGetInstance(), "VOKA/BASE");
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) {
        quit_ = true;
        break;
      }
      if (keys != 0 && QELGetFrameHandle() != 0 && TranslateAcceleratorA(QELGetFrameHandle(), keys, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  void Key(UINT vk) {
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    PumpKeys();
  }
  // The form locked with the window's record pushed, for reading.
  template <typename F>
  void WithForm(F f) {
    FormWindowRecord* record = PushFormWindow(window_);
    ASSERT_NE(record, nullptr);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    f(form);
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
  }
  // The box bound to the field, or -1.
  int32_t BoxOf(const char* name) {
    int32_t found = -1;
    WithForm([&](FormRecord* form) {
      int32_t field = DSGetFieldNumber(name);
      for (int32_t i = 0; i < form->count; ++i) {
        FormObject* o = FormObjAt(form, i);
        if (o->kind == kObjBox && LockFormObj(o)) {
          if (o->box->display.field == field && found < 0) found = i;
          UnlockFormObj(o);
        }
      }
    });
    return found;
  }
  // Makes the object current as a click on it does in a data mode.
  void MakeCurrent(int32_t index) {
    int32_t steps = 0;
    for (;;) {
      int32_t current = -2;
      WithForm([&](FormRecord* form) { current = form->current; });
      if (current == index || ++steps > 10) break;
      Key(VK_TAB);
    }
  }
  // The text the box shows in a data set.
  std::string BoxText(int32_t index, int32_t set) {
    std::string text;
    WithForm([&](FormRecord* form) { text = BoxTextOf(form, index, set); });
    return text;
  }
  bool BoxHasData(int32_t index, int32_t set) {
    bool has = false;
    WithForm([&](FormRecord* form) {
      FormObject* o = FormObjAt(form, index);
      if (LockFormObj(o)) {
        has = o->box->sets[set].entry.data != 0;
        UnlockFormObj(o);
      }
    });
    return has;
  }
  // The stored bytes of a field of the current record.
  std::vector<uint8_t> Stored(const char* name) {
    std::vector<uint8_t> bytes;
    FormWindowRecord* record = PushFormWindow(window_);
    QELGlobalHandle value = DSGetFormattedField(DSGetFieldNumber(name), nullptr, 0);
    if (value != 0) {
      auto* p = static_cast<const uint8_t*>(QELGlobalLock(value));
      bytes.assign(p, p + QELGlobalSize(value));
      QELGlobalUnlock(value);
      qelGlobalFree(value);
    }
    PopFormWindow(record);
    return bytes;
  }
  int32_t Total() {
    FormWindowRecord* record = PushFormWindow(window_);
    int32_t total = DSGetCursorTot(0);
    PopFormWindow(record);
    return total;
  }
  // Answers the file dialog titled title with the path.
  static void AnswerFile(const char* title, const std::string& path) {
    VokaAgentWhenWindow("#32770", title, [path](HWND d) {
      SetDlgItemTextA(d, 1152, path.c_str());
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  }
  // Every message box until the end of the test is answered; what they
  // said is kept.
  void AnswerEveryBox(int answer) {
    VokaAgentWhenWindow("#32770", "VOKA/Base Message", [this, answer](HWND box) {
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      boxes_.push_back(text);
      SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
      AnswerEveryBox(answer);
    });
  }
  static std::string Sample(const char* name) { return std::string(VOKA_SOURCE_ROOT) + "/samples/" + name; }

  QELWindowRecord* window_ = nullptr;
  bool quit_ = false;
  std::vector<std::string> boxes_;
};

// --- Box Properties ------------------------------------------------------

// The header of tab i of a tab control, found as the control lays its tabs
// out: its labels side by side, each 16 pixels wider than its text.
POINT TabHeaderCentre(HWND tabs, int i) {
  int count = static_cast<int>(SendMessageA(tabs, kQELTabGetCount, 0, 0));
  HDC dc = GetDC(tabs);
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(tabs, WM_GETFONT, 0, 0)));
  int x = 2;
  POINT centre{0, 0};
  for (int k = 0; k < count && k <= i; ++k) {
    char label[256] = "";
    int n = static_cast<int>(SendMessageA(tabs, kQELTabOther, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(label)));
    SIZE size{};
    GetTextExtentPoint32A(dc, label, n, &size);
    int w = size.cx + 16;
    if (k == i) centre = POINT{x + w / 2, 11};
    x += w;
  }
  SelectObject(dc, old);
  ReleaseDC(tabs, dc);
  return centre;
}

// Clicks in a window of an open dialog and lets the dialog take the click.
void ClickIn(HWND window, POINT p) {
  VokaAgentAdvanceClock(2000);
  VokaAgentClick(window, p.x, p.y, VOKA_BUTTON_LEFT);
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Selects the tree item whose text is `text`, as a click on it does.
bool ChooseTreeItem(HWND tree, const char* text) {
  std::vector<HTREEITEM> stack;
  for (HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item != nullptr;
       item =
           reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
    stack.push_back(item);
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    char buffer[256] = "";
    TVITEMA info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = buffer;
    info.cchTextMax = sizeof buffer;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    if (std::strcmp(buffer, text) == 0) {
      SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
      return true;
    }
    for (HTREEITEM child = reinterpret_cast<HTREEITEM>(
             SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
         child != nullptr; child = reinterpret_cast<HTREEITEM>(
                               SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
      stack.push_back(child);
  }
  return false;
}

TEST_F(DataModesByHand, BoxPropertiesOnOneBoxEditsThatBoxAndOnSeveralTheirSharedProperties) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(0);
  int32_t source = BoxOf("SOURCE");
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(source, 0);
  ASSERT_GE(mol, 0);
  struct Case {
    std::vector<int32_t> selected;
    bool labelEditable;  // one box: its own label, box name and sequence
  };
  const Case cases[] = {{{source}, true}, {{source, mol}, false}};
  for (const Case& c : cases) {
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count; ++i) FormObjAt(form, i)->flags &= ~kObjSelected;
      for (int32_t i : c.selected) FormObjAt(form, i)->flags |= kObjSelected;
    });
    bool seen = false, label = false, tree = false, sequence = false;
    VokaAgentWhenWindow("#32770", "Box Properties", [&](HWND d) {
      seen = true;
      label = IsWindowEnabled(GetDlgItem(d, 600)) != 0;
      char cls[64] = "";
      GetClassNameA(GetDlgItem(d, 605), cls, sizeof cls);
      tree = std::strcmp(cls, "SysTreeView32") == 0;
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    Menu(1281);
    EXPECT_TRUE(seen);
    EXPECT_EQ(label, c.labelEditable) << c.selected.size() << " boxes";
    EXPECT_TRUE(tree) << "the Database fields control is the field tree";
    (void)sequence;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(DataModesByHand, AFieldChosenInTheTreeEnablesChemDisplayAtOnceAndBindsTheBox) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(0);
  int32_t source = BoxOf("SOURCE");
  ASSERT_GE(source, 0);
  WithForm([&](FormRecord* form) { FormObjAt(form, source)->flags |= kObjSelected; });
  int32_t tabBefore = -1, tabAfter = -1;
  bool chosen = false;
  std::string label;
  VokaAgentWhenWindow("#32770", "Box Properties", [&](HWND d) {
    HWND tabs = GetDlgItem(d, kQELTabControl);
    POINT chem = TabHeaderCentre(tabs, 3);
    // A text field: Chem Display is off, a click on its tab does nothing.
    ClickIn(tabs, chem);
    tabBefore = static_cast<int32_t>(SendMessageA(tabs, kQELTabGetCurrent, 0, 0));
    chosen = ChooseTreeItem(GetDlgItem(d, 605), "mol");
    char text[128] = "";
    GetDlgItemTextA(d, 600, text, sizeof text);
    label = text;
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      VokaWriteWindowPng(d, (std::string(keep) + "/box-properties-field-tree.png").c_str());
    }
    ClickIn(tabs, chem);
    tabAfter = static_cast<int32_t>(SendMessageA(tabs, kQELTabGetCurrent, 0, 0));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(1281);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(tabBefore, 0);
  EXPECT_EQ(tabAfter, 3) << "Chem Display is enabled as the structure field is chosen";
  WithForm([&](FormRecord* form) {
    FormObject* box = FormObjAt(form, source);
    ASSERT_EQ(LockFormObj(box), 1);
    EXPECT_EQ(box->box->display.field, DSGetFieldNumber("MOL"));
    UnlockFormObj(box);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// --- Moving and copying items -------------------------------------------

TEST_F(DataModesByHand, MoveItemToANewListMovesTheItemAndCopyItemCopiesIt) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(2);
  // Both submenus offer a new list beside an existing one.
  for (UINT id : {5889u, 5890u, 6913u, 6914u}) {
    char text[81] = "";
    GetMenuStringA(GetMenu(QELGetFrameHandle()), id, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, id % 2 == 1 ? "&List..." : "&New List...") << id;
  }
  int32_t before = Total();
  ASSERT_GT(before, 2);
  auto newList = [](const char* title, const char* name) {
    VokaAgentWhenWindow("#32770", title, [name](HWND d) {
      SetDlgItemTextA(d, 20, name);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  };
  newList("Copy Item to a New List", "copied");
  Menu(6914);
  EXPECT_EQ(Total(), before);
  // Repeat after a copy copies again.
  Menu(2055);
  EXPECT_EQ(Total(), before);
  newList("Move Item to a New List", "moved");
  Menu(5890);
  EXPECT_EQ(Total(), before - 1);
  FormWindowRecord* record = PushFormWindow(window_);
  EXPECT_GE(DSGetObjNumberFromName(-2, "moved"), 0);
  EXPECT_GE(DSGetObjNumberFromName(-2, "copied"), 0);
  EXPECT_EQ(DSGetDirtyListFlag(), 1);
  PopFormWindow(record);
  // Repeat after a move moves the next item too.
  Menu(2055);
  EXPECT_EQ(Total(), before - 2);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// --- Update mode -----------------------------------------------------------

TEST_F(DataModesByHand, AMolfileImportedInUpdateModeGoesIntoTheStructureBoxAndEndUpdateStoresIt) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(3);
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(mol, 0);
  MakeCurrent(mol);
  std::vector<uint8_t> before = Stored("MOL");
  AnswerEveryBox(IDYES);
  AnswerFile("Import", Sample("benzene.mol"));
  Menu(5121);
  EXPECT_TRUE(Enabled(1545)) << "End Update";
  Menu(1545);
  std::vector<uint8_t> after = Stored("MOL");
  EXPECT_FALSE(after.empty());
  EXPECT_NE(after, before);
  EXPECT_TRUE(BoxHasData(mol, 0));
  for (const std::string& said : boxes_) ADD_FAILURE() << "asked: " << said;
}

TEST_F(DataModesByHand, NewRecordAsksNothingOnALocalFileAndTakesTheImportedStructure) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(3);
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(mol, 0);
  MakeCurrent(mol);
  int32_t before = Total();
  AnswerEveryBox(IDYES);
  Menu(780);
  AnswerFile("Import", Sample("benzene.mol"));
  Menu(5121);
  Menu(1545);
  EXPECT_EQ(Total(), before + 1);
  EXPECT_FALSE(Stored("MOL").empty());
  for (const std::string& said : boxes_) ADD_FAILURE() << "asked: " << said;
  EXPECT_EQ(Messages().find("has not been opened"), std::string::npos) << Messages();
}

TEST_F(DataModesByHand, RestoreStructureInUpdateModeStoresTheSavedStructure) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(2);
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(mol, 0);
  MakeCurrent(mol);
  std::vector<uint8_t> first = Stored("MOL");
  ASSERT_FALSE(first.empty());
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    SetDlgItemTextA(d, 20, "first");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(1542);
  Key(VK_DOWN);  // the next record
  ASSERT_NE(Stored("MOL"), first);
  ClickMode(3);
  MakeCurrent(mol);
  VokaAgentWhenWindow("#32770", "Select Object", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  Menu(1543);
  EXPECT_TRUE(Enabled(1545)) << "End Update";
  Menu(1545);
  EXPECT_EQ(Stored("MOL"), first);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// --- Leaving the program ---------------------------------------------------

TEST_F(DataModesByHand, ExitFromUpdateModeAnsweredNoEndsTheProgramWithoutAskingToReopen) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(3);
  int32_t source = BoxOf("SOURCE");
  ASSERT_GE(source, 0);
  MakeCurrent(source);
  // An entry left open in a box.
  for (const char* c : {"n", "e", "w"}) {
    VokaAgentTypeText(c);
    PumpKeys();
  }
  AnswerEveryBox(IDNO);
  Menu(530);
  for (const std::string& said : boxes_) EXPECT_EQ(said.find("has not been opened"), std::string::npos) << said;
  EXPECT_EQ(Messages().find("has not been opened"), std::string::npos) << Messages();
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(quit_ || QELGetFrameHandle() == 0 || !IsWindow(QELGetFrameHandle()));
}

// --- Typed entry -----------------------------------------------------------

TEST_F(DataModesByHand, TypedTextReachesTheCurrentBoxAndReturnIsNoCtrlM) {
  ASSERT_NE(Open(), nullptr);
  int32_t source = BoxOf("SOURCE");
  ASSERT_GE(source, 0);
  for (int32_t mode : {1, 3}) {
    ClickMode(mode);
    MakeCurrent(source);
    // The editor opens on the text shown: empty in Query mode.
    std::string shown = BoxText(source, mode == 1 ? 1 : 0);
    bool font = false;
    VokaAgentWhenWindow(nullptr, "Font", [&font](HWND d) {
      font = true;
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    // Typing begins the entry in the current box; Return is a line end
    // there (not the Font command's Ctrl+M), Backspace takes it back (not
    // Ungroup's Ctrl+H), and Tab ends the entry.
    for (const char* c : {"t", "y", "p", "e", "d"}) {
      VokaAgentTypeText(c);
      PumpKeys();
    }
    EXPECT_TRUE(QELEditTextActive()) << "mode " << mode;
    Key(VK_RETURN);
    EXPECT_TRUE(QELEditTextActive()) << "mode " << mode;
    Key(VK_BACK);
    Key(VK_TAB);
    EXPECT_FALSE(font) << "mode " << mode;
    EXPECT_EQ(BoxText(source, mode == 1 ? 1 : 0), "typed" + shown) << "mode " << mode;
    VokaAgentReset();
    VokaTestAgentEnable(true);
  }
}

// Return, Tab and Backspace in a form with no entry open run no command
// (they are not the character accelerators Ctrl+M, Ctrl+I and Ctrl+H),
// while the chords themselves still open Open Form and, where its menu
// item is enabled (Forms mode), Font. Outside Forms mode Font is grayed,
// so Ctrl+M runs nothing there.
TEST_F(DataModesByHand, ReturnTabAndBackspaceRunNoCommandWhileTheirCtrlChordsDo) {
  ASSERT_NE(Open(), nullptr);
  int32_t source = BoxOf("SOURCE");
  ASSERT_GE(source, 0);
  ClickMode(1);
  MakeCurrent(source);
  int font = 0, open = 0;
  auto watch = [&]() {
    VokaAgentWhenWindow(nullptr, "Font", [&font](HWND d) {
      ++font;
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    VokaAgentWhenWindow("#32770", "Open Form", [&open](HWND d) {
      ++open;
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
  };
  watch();
  for (UINT vk : {VK_RETURN, VK_TAB, VK_BACK}) Key(vk);
  EXPECT_EQ(font, 0);
  EXPECT_EQ(open, 0);
  EXPECT_FALSE(QELEditTextActive());
  auto chord = [&](UINT vk) {
    VokaAgentKey(VK_CONTROL, true);
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    VokaAgentKey(VK_CONTROL, false);
    PumpKeys();
  };
  chord('M');
  EXPECT_EQ(font, 0) << "Ctrl+M ran the grayed Font";
  EXPECT_EQ(QELIsMenuItemDisabled(1283), 1);
  chord('I');
  EXPECT_EQ(open, 1) << "Ctrl+I";
  ClickMode(0);
  watch();
  chord('M');
  EXPECT_EQ(font, 1) << "Ctrl+M in Forms mode";
  VokaAgentReset();
  VokaTestAgentEnable(true);
}

// A PL program's EndFormTextEdit ends the entry the user is typing: the
// typed text stays in the box.
TEST_F(DataModesByHand, EndFormTextEditFromAProgramEndsTheTypedEntry) {
  ASSERT_NE(Open(), nullptr);
  int32_t source = BoxOf("SOURCE");
  ASSERT_GE(source, 0);
  ClickMode(3);
  MakeCurrent(source);
  std::string shown = BoxText(source, 0);
  for (const char* c : {"n", "e", "w"}) {
    VokaAgentTypeText(c);
    PumpKeys();
  }
  ASSERT_TRUE(QELEditTextActive());
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(
      "stack 256\nproc MAIN 0 0\n  ret 0\nproc ENDEDIT 1 1 result int 4\n  xcall EndFormTextEdit\n"
      "  pushi 0\n  storei 0 -19\n  ret 0\n",
      &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("endedit", bytes.data(), bytes.size()), 1);
  int32_t result = -1;
  EXPECT_EQ(pl::CallPLIntFunctionByName("ENDEDIT", &result), 0);
  pl::UnloadPLProgram("endedit");
  EXPECT_FALSE(QELEditTextActive());
  EXPECT_EQ(BoxText(source, 0), "new" + shown);
}

// In Query mode a press on a box at its device pixels makes it current,
// and what is typed next goes into that box's query.
TEST_F(DataModesByHand, TypedTextAfterAClickOrADoubleClickOnABoxEntersIt) {
  ASSERT_NE(Open(), nullptr);
  int32_t source = BoxOf("SOURCE");
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(source, 0);
  ASSERT_GE(mol, 0);
  ClickMode(1);
  for (bool twice : {false, true}) {
    MakeCurrent(mol);
    POINT at{};
    WithForm([&](FormRecord* form) {
      const RECT& r = FormObjAt(form, source)->coords;
      at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      QELVirtualToLocalPoint(&at);
    });
    VokaAgentAdvanceClock(2000);
    if (twice)
      VokaAgentDoubleClick(window_->window, at.x, at.y, VOKA_BUTTON_LEFT);
    else
      VokaAgentClick(window_->window, at.x, at.y, VOKA_BUTTON_LEFT);
    PumpKeys();
    int32_t current = -2;
    WithForm([&](FormRecord* form) { current = form->current; });
    EXPECT_EQ(current, source) << (twice ? "double click" : "click");
    std::string before = BoxText(source, 1);
    const std::string typed = twice ? "xyz" : "abc";
    for (char c : typed) {
      VokaAgentTypeText(std::string(1, c).c_str());
      PumpKeys();
    }
    Key(VK_TAB);
    EXPECT_NE(BoxText(source, 1).find(typed), std::string::npos)
        << (twice ? "double click" : "click") << ": the query holds \"" << BoxText(source, 1) << "\", before \""
        << before << "\"";
  }
}

// Edit > Paste into the current text box in Query mode, whose entry is
// open: line ends come in as line feeds, and a text too long for the
// entry is refused with a message while the box keeps what it had.
TEST_F(DataModesByHand, PastedTextHasLineFeedsAndTooMuchIsRefused) {
  ASSERT_NE(Open(), nullptr);
  int32_t source = BoxOf("SOURCE");
  ASSERT_GE(source, 0);
  ClickMode(1);
  auto clipboard = [](const std::string& text) {
    QELGlobalHandle h = qelStrToGlobalHandle(text.c_str());
    QELCopyTextToClipboard(h);
    qelGlobalFree(h);
  };
  // Pasted into the current box, the entry then ended with Tab.
  auto paste = [&](const std::string& text) {
    clipboard(text);
    MakeCurrent(source);
    Menu(773);
    Key(VK_TAB);
  };
  paste("a\r\nb\rc");
  EXPECT_EQ(BoxText(source, 1), "a\nb\nc");
  std::string kept = BoxText(source, 1);
  std::string said;
  AnswerBox(IDOK, &said);
  paste(std::string(40000, 'y'));
  EXPECT_NE(said.find("Too much text to paste"), std::string::npos) << said;
  EXPECT_TRUE(BoxText(source, 1) == kept) << "the box keeps what it had";
}

// --- Menus of the data modes ------------------------------------------------

TEST_F(DataModesByHand, ListExportsAreOfferedOnlyInBrowseMode) {
  ASSERT_NE(Open(), nullptr);
  for (int32_t mode : {1, 3, 2}) {
    ClickMode(mode);
    for (int32_t id : {4868, 4872, 4878}) EXPECT_EQ(Enabled(id), mode == 2) << id << " in mode " << mode;
  }
}

}  // namespace

namespace {

// A database without records, as File > New Database leaves it, with the
// sample form.
class EmptyDatabaseByHand : public DataModesByHand {
 protected:
  QELWindowRecord* OpenEmpty() {
    std::string path = Doc("empty.db");
    std::string sd = Doc("none.sdf");
    { std::ofstream touch(sd); }
    DSInit(10, nullptr);
    std::string error;
    EXPECT_EQ(MakeSampleDatabase(path, CollectionFields(), sd, 1, "Sample", &error), 1) << error;
    DSEnd();
    EXPECT_EQ(Start(path), 1);
    window_ = Windows().empty() ? nullptr : Windows()[0];
    VokaTestAgentEnable(true);
    return window_;
  }
};

TEST_F(EmptyDatabaseByHand, AMolfileImportedIntoAnEmptyDatabaseMakesItsFirstRecord) {
  ASSERT_NE(OpenEmpty(), nullptr);
  ClickMode(3);
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(mol, 0);
  MakeCurrent(mol);
  AnswerEveryBox(IDYES);
  AnswerFile("Import", Sample("benzene.mol"));
  Menu(5121);
  EXPECT_TRUE(BoxHasData(mol, 0));
  EXPECT_TRUE(Enabled(1545)) << "End Update";
  Menu(1545);
  EXPECT_EQ(Total(), 1);
  EXPECT_FALSE(Stored("MOL").empty());
  for (const std::string& said : boxes_) ADD_FAILURE() << "asked: " << said;
}

TEST_F(EmptyDatabaseByHand, NewRecordThenAMolfileMakesARecordWithTheStructure) {
  ASSERT_NE(OpenEmpty(), nullptr);
  ClickMode(3);
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(mol, 0);
  MakeCurrent(mol);
  AnswerEveryBox(IDYES);
  Menu(780);
  AnswerFile("Import", Sample("benzene.mol"));
  Menu(5121);
  EXPECT_TRUE(BoxHasData(mol, 0));
  Menu(1545);
  EXPECT_EQ(Total(), 1);
  EXPECT_FALSE(Stored("MOL").empty());
  for (const std::string& said : boxes_) ADD_FAILURE() << "asked: " << said;
}

TEST_F(EmptyDatabaseByHand, ExitFromUpdateModeWithANewFormAnsweredNoEndsTheProgram) {
  ASSERT_NE(OpenEmpty(), nullptr);
  ClickMode(0);
  Menu(518);  // New Form: no name yet
  DrawBoxWithTheTool();
  VokaAgentWhenWindow("#32770", "Box Properties", [](HWND d) {
    SetDlgItemTextA(d, 604, "SOURCE");
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(604, EN_CHANGE), 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  ClickMode(3);
  VokaAgentTypeText("x");
  PumpKeys();
  AnswerEveryBox(IDNO);
  Menu(530);
  for (const std::string& said : boxes_) EXPECT_EQ(said.find("has not been opened"), std::string::npos) << said;
  EXPECT_EQ(Messages().find("has not been opened"), std::string::npos) << Messages();
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(quit_ || QELGetFrameHandle() == 0 || !IsWindow(QELGetFrameHandle()));
}

}  // namespace

namespace {

TEST_F(DataModesByHand, ClosingANewFormThatWasChangedNamesItUntitled) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(0);
  Menu(518);
  DrawBoxWithTheTool();
  std::string said;
  AnswerBox(IDNO, &said);
  Menu(515);
  EXPECT_EQ(said, "Save the changes to the form Untitled?");
  EXPECT_TRUE(Windows().empty());
}

}  // namespace

namespace {

// The submenu of the menu bar that holds the Window menu's Cascade.
HMENU WindowMenu() {
  HMENU bar = GetMenu(QELGetFrameHandle());
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    HMENU sub = GetSubMenu(bar, i);
    if (sub != 0 && GetMenuState(sub, 65281, MF_BYCOMMAND) != static_cast<UINT>(-1)) return sub;
  }
  return 0;
}

std::vector<std::string> ListedWindows(HMENU menu, std::string* checked) {
  std::vector<std::string> titles;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    UINT id = GetMenuItemID(menu, i);
    if (id < 0xFF04 || id > 0xFF0C) continue;
    char text[300] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    titles.push_back(text);
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) *checked = text;
  }
  return titles;
}

TEST_F(DataModesByHand, TheWindowMenuListsTheOpenWindowsAndActivatesTheOneChosen) {
  ASSERT_NE(Open(), nullptr);
  std::string second = Database("b.db");
  AnswerFile("Open", second);
  Menu(514);
  ASSERT_EQ(Windows().size(), 2u);
  HMENU menu = WindowMenu();
  ASSERT_NE(menu, HMENU(0));
  std::string checked;
  std::vector<std::string> titles = ListedWindows(menu, &checked);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].rfind("&1 ", 0), 0u) << titles[0];
  EXPECT_EQ(titles[1].rfind("&2 ", 0), 0u) << titles[1];
  EXPECT_NE(titles[1].find("b.db"), std::string::npos) << titles[1];
  EXPECT_EQ(checked, titles[1]) << "the window opened last is active";
  // Choosing the first brings its window to the front.
  Menu(0xFF04);
  EXPECT_EQ(Windows()[0], window_);
  ListedWindows(menu, &checked);
  EXPECT_EQ(checked, titles[0]);
  // A closed window leaves the list.
  Menu(515);
  EXPECT_EQ(ListedWindows(menu, &checked).size(), 1u);
}

}  // namespace

namespace {

TEST_F(DataModesByHand, AStructurePastedInUpdateModeIsStoredByEndUpdate) {
  ASSERT_NE(Open(), nullptr);
  ClickMode(2);
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(mol, 0);
  MakeCurrent(mol);
  std::vector<uint8_t> first = Stored("MOL");
  Menu(772);  // Copy
  Key(VK_DOWN);
  ASSERT_NE(Stored("MOL"), first);
  ClickMode(3);
  MakeCurrent(mol);
  EXPECT_TRUE(Enabled(773)) << "Paste";
  Menu(773);
  EXPECT_TRUE(Enabled(1545)) << "End Update";
  Menu(1545);
  EXPECT_EQ(Stored("MOL"), first);
}

}  // namespace

namespace {

TEST_F(DataModesByHand, SaveStructureInBrowseModeKeepsTheRecordsStructureNotTheQuerys) {
  ASSERT_NE(Open(), nullptr);
  int32_t mol = BoxOf("MOL");
  ASSERT_GE(mol, 0);
  // A query structure waits in the box's query data set.
  ClickMode(1);
  MakeCurrent(mol);
  AnswerFile("Import", Sample("benzene.mol"));
  Menu(5121);
  ASSERT_TRUE(BoxHasData(mol, 1));
  ClickMode(2);
  MakeCurrent(mol);
  std::vector<uint8_t> first = Stored("MOL");
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    SetDlgItemTextA(d, 20, "shown");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(1542);
  Key(VK_DOWN);
  ClickMode(3);
  MakeCurrent(mol);
  VokaAgentWhenWindow("#32770", "Select Object", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  Menu(1543);
  Menu(1545);
  EXPECT_EQ(Stored("MOL"), first);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace

// The administration dialogs in the running program, answered by the test
// agent: the Object Manager, Export Fields and New Database.
#include "base/database/field_choice.h"
#include "base/database/object_manager.h"
#include "base/shell/tests/base_program.h"

#include "core/framework/window_ops.h"
#include "platform/controls.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

constexpr UINT kObjectManagerCommand = 1538;
constexpr UINT kNewDatabaseCommand = 513;

HWND Descendant(HWND root, int id) {
  struct Find {
    int id;
    HWND found;
  } find{id, 0};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Find*>(p);
        if (GetDlgCtrlID(child) == f->id) {
          f->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

void Command(HWND dialog, int id, int code = 0) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void SelectListEntry(HWND dialog, const char* text) {
  SendDlgItemMessageA(dialog, 15, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  Command(dialog, 15, LBN_SELCHANGE);
}

std::string Title(QELWindowRecord* window) {
  char text[256] = "";
  GetWindowTextA(window->window, text, sizeof text);
  return text;
}

int32_t ObjectFlags(int32_t number) {
  int32_t flags = 0;
  DSGetObjInfo(number, &flags, nullptr, nullptr, 0);
  return flags;
}

class AdminDialogs : public BaseProgramTest {
 protected:
  // Runs the Object Manager from the Database menu with step as the user.
  void RunObjectManager(std::function<void(HWND)> step) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Object Manager", [step](HWND d) {
      step(d);
      Command(d, IDOK);
    });
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, kObjectManagerCommand, 0);
    Pump();
  }
};

TEST_F(AdminDialogs, ObjectManagerDeletesTwinsRenamesTheFormAndChangesPermanence) {
  ASSERT_EQ(Start(Database("om.db")), 1);
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* window = Windows()[0];
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_GE(DSSaveCurrentAutoList("_t01", "auto"), 0);
  ASSERT_GE(DSPutObj(-4, "_q01", 1, "q", 1, "its query"), 0);
  ASSERT_EQ(DSWriteCurrentListToDB("keep", "kept list", 1), 1);
  ASSERT_GE(DSGetObjNumberFromName(-7, "_t01"), 0);

  // Deleting the automatic list takes its query along.
  std::string asked;
  RunObjectManager([&](HWND d) {
    Command(d, 23);
    SelectListEntry(d, "_t01");
    AnswerBox(IDYES, &asked);
    Command(d, 20);
  });
  EXPECT_EQ(asked, "Delete List: _t01?");
  EXPECT_LT(DSGetObjNumberFromName(-7, "_t01"), 0);
  EXPECT_LT(DSGetObjNumberFromName(-4, "_q01"), 0);

  // A permanent list made temporary is stored again as temporary.
  RunObjectManager([&](HWND d) {
    Command(d, 23);
    SelectListEntry(d, "keep");
    VokaAgentWhenWindow("#32770", "Modify Object", [](HWND name) {
      Command(name, 22);
      Command(name, IDOK);
    });
    Command(d, 21);
  });
  int32_t kept = DSGetObjNumberFromName(-2, "keep");
  ASSERT_GE(kept, 0);
  EXPECT_EQ(ObjectFlags(kept) & 1, 1);

  // Renaming the window's form renames the title and the default form.
  RunObjectManager([&](HWND d) {
    Command(d, 24);
    SelectListEntry(d, "Sample");
    VokaAgentWhenWindow("#32770", "Modify Object", [](HWND name) {
      SetDlgItemTextA(name, 20, "Renamed");
      Command(name, IDOK);
    });
    Command(d, 21);
  });
  EXPECT_NE(Title(window).find("Renamed"), std::string::npos) << Title(window);
  char defaultForm[40] = "";
  ASSERT_EQ(DSGetDefaultFormName(defaultForm), 1);
  EXPECT_STREQ(defaultForm, "Renamed");

  // Deleting it leaves the window untitled and no default form.
  RunObjectManager([&](HWND d) {
    Command(d, 24);
    SelectListEntry(d, "Renamed");
    AnswerBox(IDYES);
    Command(d, 20);
  });
  EXPECT_NE(Title(window).find("Untitled"), std::string::npos) << Title(window);
  EXPECT_LT(DSGetObjNumberFromName(-3, "Renamed"), 0);
  EXPECT_EQ(DSGetDefaultFormName(defaultForm), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(AdminDialogs, ObjectManagerOnAReadOnlyFileLetsOnlyTemporaryObjectsGo) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, a file without write permission is still writable";
  std::string path = Database("ro.db");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  AnswerBox(IDYES);
  ASSERT_EQ(Start(path), 1);
  ASSERT_EQ(DSLocalFileIsWriteable(), 0);
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(DSWriteCurrentListToDB("scratch", "temporary", 0), 1);
  bool formDeletable = true, scratchDeletable = false;
  RunObjectManager([&](HWND d) {
    Command(d, 24);
    formDeletable = IsWindowEnabled(GetDlgItem(d, 20)) != 0;
    Command(d, 23);
    SelectListEntry(d, "scratch");
    scratchDeletable = IsWindowEnabled(GetDlgItem(d, 20)) != 0;
    AnswerBox(IDYES);
    Command(d, 20);
  });
  EXPECT_FALSE(formDeletable);
  EXPECT_TRUE(scratchDeletable);
  EXPECT_LT(DSGetObjNumberFromName(-2, "scratch"), 0);
}

TEST_F(AdminDialogs, ExportFieldsKeepsARequiredKeyAndCancelClearsEveryMark) {
  // A database with its key field ID at the root.
  std::string path = Doc("keyed.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "NAME", 1, 20, 0, -1), 2);
  ASSERT_EQ(WSCreateAddField(h, "SAMPLES", 8, 0, 0, -1), 3);
  ASSERT_EQ(WSCreateAddField(h, "AMOUNT", 4, 0, 3, -1), 4);
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  int32_t key = -1;
  ASSERT_EQ(DSKeyField(&key), 1);
  DSClearChildFlags(0, kFieldMarkFlag);
  auto marked = [] {
    int32_t n = 0;
    for (int32_t f = 0; f < DSGetFieldTot() + 10; ++f)
      if (DSValidField(f) && (DSGetFieldFlags(f) & kFieldMarkFlag)) ++n;
    return n;
  };
  int32_t atStart = 0, afterAdd = 0, afterRemove = 0, afterKeyRemove = 0;
  bool keyMarked = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    // The key is chosen from the start. The first entry of each tree is
    // the root: Add on it chooses every field, Remove on it leaves the key
    // alone.
    atStart = marked();
    Command(d, 27);
    afterAdd = marked();
    Command(d, 28);
    afterRemove = marked();
    keyMarked = (DSGetFieldFlags(key) & kFieldMarkFlag) != 0;
    HWND chosen = GetDlgItem(d, 30);
    auto root = static_cast<LPARAM>(SendMessageA(chosen, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    auto child = static_cast<LPARAM>(SendMessageA(chosen, TVM_GETNEXTITEM, TVGN_CHILD, root));
    SendMessageA(chosen, TVM_SELECTITEM, TVGN_CARET, child);
    Command(d, 28);
    afterKeyRemove = marked();
    Command(d, IDCANCEL);
  });
  EXPECT_EQ(ShowExportFieldsDialog(Windows()[0], 1, 1), 0);
  EXPECT_EQ(atStart, 2);
  EXPECT_EQ(afterAdd, 5);
  EXPECT_EQ(afterRemove, 2);
  EXPECT_TRUE(keyMarked);
  EXPECT_EQ(afterKeyRemove, 2);
  EXPECT_EQ(marked(), 0);
  EXPECT_EQ(GetwholeTreeOk(), 1);

  // OK with the key chosen answers 1 and keeps the marks.
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    Command(d, 27);
    Command(d, IDOK);
  });
  EXPECT_EQ(ShowExportFieldsDialog(Windows()[0], 1, 1), 1);
  EXPECT_GT(marked(), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(AdminDialogs, NewLocalDatabaseIsCreatedAndOpened) {
  ASSERT_EQ(Start(Database("first.db")), 1);
  size_t before = Windows().size();
  bool masked = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "New Database", [&](HWND d) {
    HWND password = Descendant(d, 16);
    masked = password && (GetWindowLongA(password, GWL_STYLE) & ES_PASSWORD);
    SetDlgItemTextA(d, 1152, "fresh.db");
    VokaAgentWhenWindow("#32770", "Create Database", [](HWND create) { Command(create, IDOK); });
    Command(d, IDOK);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, kNewDatabaseCommand, 0);
  Pump();
  EXPECT_TRUE(masked);
  ASSERT_EQ(Windows().size(), before + 1) << Messages();
  EXPECT_NE(Title(Windows()[0]).find("fresh"), std::string::npos) << Title(Windows()[0]);
  EXPECT_EQ(DSGetFieldTot(), 2);
  EXPECT_EQ(DSGetFieldNumber("ID"), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace

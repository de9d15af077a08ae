// The administration dialogs in the running program, answered by the test
// agent: the Object Manager, Export Fields and New Database.
#include "base/database/field_choice.h"
#include "base/database/tests/branches_database.h"
#include "base/database/object_manager.h"
#include "base/database/tests/keep_picture.h"
#include "base/database/tests/read_only_file.h"
#include "base/shell/tests/base_program.h"
#include "core/dialogs/dialog_engine.h"

#include "core/framework/window_ops.h"
#include "platform/controls.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"
#include "base/search/list_commands.h"
#include "base/search/sort_objects.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr UINT kObjectManagerCommand = 1538;
constexpr UINT kNewDatabaseCommand = 513;
constexpr UINT kConfigureCommand = 516;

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
  // The program on a new database of the root and, when asked, its key
  // field ID, NAME, and the group SAMPLES with AMOUNT.
  void StartOnSamplesDatabase(const std::string& path, bool withFields) {
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    if (withFields) {
      ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
      ASSERT_EQ(WSCreateAddField(h, "NAME", 1, 20, 0, -1), 2);
      ASSERT_EQ(WSCreateAddField(h, "SAMPLES", 8, 0, 0, -1), 3);
      ASSERT_EQ(WSCreateAddField(h, "AMOUNT", 4, 0, 3, -1), 4);
    }
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_EQ(Start(path), 1);
    ASSERT_FALSE(Windows().empty());
  }
  // The two field trees of Export Fields, counted when the dialog opens.
  void CountExportTrees(const std::string& path, bool withFields, int* database, int* chosen) {
    ASSERT_NO_FATAL_FAILURE(StartOnSamplesDatabase(path, withFields));
    DSClearChildFlags(0, kFieldMarkFlag);
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
      *database = static_cast<int>(SendDlgItemMessageA(d, 29, TVM_GETCOUNT, 0, 0));
      *chosen = static_cast<int>(SendDlgItemMessageA(d, 30, TVM_GETCOUNT, 0, 0));
      Command(d, IDCANCEL);
    });
    EXPECT_EQ(ShowExportFieldsDialog(Windows()[0], 1, 0), 0);
    EXPECT_EQ(VokaAgentFailures(), 0);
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
    KeepPicture(d, "object-manager");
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
  std::string path = Database("ro.db");
  ReadOnlyFile readOnly(path);
  if (!readOnly.Closed()) GTEST_SKIP() << "the file cannot be closed to writing here";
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

TEST_F(AdminDialogs, MakingTheModifiedAttachedSortReadOnlySavesTheSortItself) {
  std::string path = Doc("sorted.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "NAME", 1, 20, 0, -1), 2);
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  QELGlobalHandle sort = SrtNewObj();
  ASSERT_GE(SrtAddInstruction(sort, "Root", "ID", 1), 0);
  SrtSetObjID(sort, "bykey", "by the key");
  ASSERT_EQ(SaveSortObject(Windows()[0], sort, 0), 1);
  SrtDeleteObj(SrtSetPending(sort));
  SrtAttachPendingToDB();
  ASSERT_GE(SrtAddInstruction(SrtGetAttached(), "Root", "NAME", 0), 0);
  ASSERT_EQ(IsAttachedSortModified("bykey"), 1);
  std::string asked;
  RunObjectManager([&](HWND d) {
    Command(d, 26);
    SelectListEntry(d, "bykey");
    VokaAgentWhenWindow("#32770", "Modify Object", [&](HWND name) {
      Command(name, 21);
      AnswerBox(IDYES, &asked);
      Command(name, IDOK);
    });
    Command(d, 21);
  });
  EXPECT_EQ(asked.rfind("Changing to a read-only state.", 0), 0u) << asked;
  // The sort's own two instructions are stored, and no form took its name.
  QELGlobalHandle stored = DBRestoreSort("bykey");
  ASSERT_NE(stored, 0u);
  EXPECT_EQ(SrtKeyCnt(stored), 2);
  SrtDeleteObj(stored);
  EXPECT_LT(DSGetObjNumberFromName(-3, "bykey"), 0);
  int32_t number = DSGetObjNumberFromName(-6, "bykey");
  ASSERT_GE(number, 0);
  EXPECT_EQ(DSGetObjLock(number), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Renaming the attached sorting instructions in the Object Manager renames
// the attached sort when the dialog closes; deleting them leaves it
// unnamed.
TEST_F(AdminDialogs, TheAttachedSortFollowsItsObjectsRenameAndDelete) {
  ASSERT_NO_FATAL_FAILURE(StartOnSamplesDatabase(Doc("sorts.db"), true));
  QELGlobalHandle sort = SrtNewObj();
  ASSERT_GE(SrtAddInstruction(sort, "Root", "ID", 1), 0);
  SrtSetObjID(sort, "bykey", "by the key");
  ASSERT_EQ(SaveSortObject(Windows()[0], sort, 0), 1);
  SrtDeleteObj(SrtSetPending(sort));
  SrtAttachPendingToDB();
  ASSERT_STREQ(SrtObjName(SrtGetAttached()), "bykey");
  RunObjectManager([&](HWND d) {
    Command(d, 26);
    SelectListEntry(d, "bykey");
    VokaAgentWhenWindow("#32770", "Modify Object", [](HWND name) {
      SetDlgItemTextA(name, 20, "byid");
      Command(name, IDOK);
    });
    Command(d, 21);
  });
  EXPECT_STREQ(SrtObjName(SrtGetAttached()), "byid");
  EXPECT_GE(DSGetObjNumberFromName(-6, "byid"), 0);
  std::string asked;
  RunObjectManager([&](HWND d) {
    Command(d, 26);
    SelectListEntry(d, "byid");
    AnswerBox(IDYES, &asked);
    Command(d, 20);
  });
  EXPECT_EQ(asked, "Delete Sorting Instructions: byid?");
  EXPECT_STREQ(SrtObjName(SrtGetAttached()), "");
  EXPECT_LT(DSGetObjNumberFromName(-6, "byid"), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A renamed list stays the search domain and the copy target under its
// new name; a copy target stays a copy target.
TEST_F(AdminDialogs, ARenamedListStaysTheDomainAndTheCopyTarget) {
  ASSERT_EQ(Start(Database("domain.db")), 1);
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(DSWriteCurrentListToDB("keep", "kept list", 1), 1);
  ASSERT_EQ(DSSetDomain(), 1);
  DSSetDomainListName("keep");
  SetMoveTarget(DSGetObjNumberFromName(-2, "keep"), 27);
  ASSERT_EQ(DSIsMoveToListActive(), 0);
  RunObjectManager([&](HWND d) {
    Command(d, 23);
    SelectListEntry(d, "keep");
    VokaAgentWhenWindow("#32770", "Modify Object", [](HWND name) {
      SetDlgItemTextA(name, 20, "kept");
      Command(name, IDOK);
    });
    Command(d, 21);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
  char domain[40] = "";
  ASSERT_EQ(DSDomainListName(domain), 1);
  EXPECT_STREQ(domain, "kept");
  int32_t kept = DSGetObjNumberFromName(-2, "kept");
  ASSERT_GE(kept, 0);
  EXPECT_EQ(DSGetCurMoveObjN(), kept);
  EXPECT_EQ(DSIsMoveToListActive(), 0);
}

TEST_F(AdminDialogs, ExportFieldsKeepsARequiredKeyAndCancelClearsEveryMark) {
  // A database with its key field ID at the root.
  ASSERT_NO_FATAL_FAILURE(StartOnSamplesDatabase(Doc("keyed.db"), true));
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

// The database's tree holds the root and every field; with nothing chosen
// the chosen tree stays empty (no field, not even the root, carries the
// mark). A database of the root alone offers nothing: a parent is shown
// only above a field that can be chosen.
TEST_F(AdminDialogs, ExportFieldsTreesShowEveryFieldAndOnlyTheChosenOnes) {
  int database = -1, chosen = -1;
  CountExportTrees(Doc("five.db"), true, &database, &chosen);
  EXPECT_EQ(database, 5);
  EXPECT_EQ(chosen, 0);
}

TEST_F(AdminDialogs, ExportFieldsOfARootOnlyDatabaseOfferNothing) {
  int database = -1, chosen = -1;
  CountExportTrees(Doc("bare.db"), false, &database, &chosen);
  EXPECT_EQ(database, 0);
  EXPECT_EQ(chosen, 0);
}

// A PL program's own pair of lists, here in the Export Fields template's
// two trees, driven through the field-choice calls.
struct ChoiceRunResult {
  int32_t init = -99;
  bool addAfterOne = true;
  bool addForSecondBranch = true;
  int32_t marked = 0;
};
ChoiceRunResult g_choice;
int32_t g_choiceFlags = 0;

int32_t PlChoiceDlgProc(QELEvent* e) {
  if (e->message == WM_INITDIALOG) {
    g_choice.init = InitFieldChoice(e->record, g_choiceFlags, 29, 30, 27, 28, 0, 0);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id == IDOK || id == IDCANCEL) {
    QELEndDialog(e->record, id);
    return 1;
  }
  FieldChoiceEvent(e->record, id, HIWORD(e->wparam));
  return 1;
}

void SelectTreeEntry(HWND dialog, int id, const char* text) {
  HWND tree = GetDlgItem(dialog, id);
  // Depth first through the items for the one with that text.
  std::function<LPARAM(LPARAM)> find = [&](LPARAM item) -> LPARAM {
    for (; item != 0; item = static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item))) {
      char label[64] = "";
      TVITEMA info{};
      info.mask = TVIF_TEXT | TVIF_HANDLE;
      info.hItem = reinterpret_cast<HTREEITEM>(item);
      info.pszText = label;
      info.cchTextMax = sizeof label;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
      if (std::string(label) == text) return item;
      LPARAM below = find(static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, item)));
      if (below) return below;
    }
    return 0;
  };
  LPARAM item = find(static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  ASSERT_NE(item, 0) << text;
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, item);
}

TEST_F(AdminDialogs, PlFieldChoiceListsKeepTheSingleFieldAndOneBranchRules) {
  std::string path = Doc("branches.db");
  MakeBranchesDatabase(path);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* window = Windows()[0];
  DSClearChildFlags(0, kFieldMarkFlag);
  VokaTestAgentEnable(true);

  // Single field: once a leaf is chosen Add is off.
  g_choice = ChoiceRunResult{};
  g_choiceFlags = kChoiceSingleField;
  VokaAgentWhenWindow("#32770", "Export Fields", [](HWND d) {
    SelectTreeEntry(d, 29, "name");
    Command(d, 29, 1);
    Command(d, 27);
    g_choice.addAfterOne = IsWindowEnabled(GetDlgItem(d, 27)) != 0;
    Command(d, IDOK);
  });
  QELDialogBox(window, 4537, PlChoiceDlgProc);
  EXPECT_EQ(g_choice.init, 0);
  EXPECT_FALSE(g_choice.addAfterOne);
  EXPECT_EQ(FinishFieldChoice(1), 1);

  // One branch: with a leaf of SAMPLES chosen, TESTS' leaf cannot be added.
  g_choice = ChoiceRunResult{};
  g_choiceFlags = kChoiceOneBranch;
  VokaAgentWhenWindow("#32770", "Export Fields", [](HWND d) {
    SelectTreeEntry(d, 29, "amount");
    Command(d, 29, 1);
    Command(d, 27);
    SelectTreeEntry(d, 29, "result");
    Command(d, 29, 1);
    g_choice.addForSecondBranch = IsWindowEnabled(GetDlgItem(d, 27)) != 0;
    Command(d, 27);
    Command(d, IDOK);
  });
  QELDialogBox(window, 4537, PlChoiceDlgProc);
  EXPECT_FALSE(g_choice.addForSecondBranch);
  EXPECT_NE(DSGetFieldFlags(3) & kFieldMarkFlag, 0);
  EXPECT_EQ(DSGetFieldFlags(5) & kFieldMarkFlag, 0);
  // Cancel clears every mark and answers no field.
  EXPECT_LE(FinishFieldChoice(2), 0);
  EXPECT_EQ(DSGetFieldFlags(3) & kFieldMarkFlag, 0);

  // The same dialog for a PL program: its own title and label, no Help.
  std::string title, label;
  bool help = true;
  VokaAgentWhenWindow("#32770", "Database Fields", [&](HWND d) {
    char text[64] = "";
    GetWindowTextA(d, text, sizeof text);
    title = text;
    GetDlgItemTextA(d, 31, text, sizeof text);
    label = text;
    help = IsWindowVisible(GetDlgItem(d, 98)) != 0;
    Command(d, IDCANCEL);
  });
  EXPECT_EQ(ShowDatabaseFieldsDialog(window, "Pick the fields"), 0);
  EXPECT_EQ(title, "Database Fields");
  EXPECT_EQ(label, "Pick the fields");
  EXPECT_FALSE(help);

  // A list or button id missing is refused.
  EXPECT_EQ(InitFieldChoice(window, 0, 0, 30, 27, 28, 0, 0), -2);
  EXPECT_EQ(InitFieldChoice(window, 0, 29, 30, 27, 0, 0, 0), -2);
  FinishFieldChoice(0);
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
    KeepPicture(d, "new-database");
    VokaAgentWhenWindow("#32770", "Create Database", [](HWND create) {
      KeepPicture(create, "create-database");
      Command(create, IDOK);
    });
    Command(d, IDOK);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, kNewDatabaseCommand, 0);
  Pump();
  EXPECT_TRUE(masked);
  ASSERT_EQ(Windows().size(), before + 1) << Messages();
  EXPECT_NE(Title(Windows()[0]).find("fresh"), std::string::npos) << Title(Windows()[0]);
  EXPECT_EQ(DSGetFieldTot(), 2);
  EXPECT_EQ(DSGetFieldNumber("ID"), 1);

  // Configure Database on a closed local file: its transaction logging.
  std::string closed = Doc("closed.db");
  int32_t h = WSCreateOpen(closed.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateClose(h), 1);
  int32_t logging = DSGetDBLogging(closed.c_str());
  ASSERT_GE(logging, 0);
  bool shown = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    SetDlgItemTextA(d, 1152, "closed.db");
    VokaAgentWhenWindow("#32770", "Configure Local Database", [&](HWND c) {
      shown = IsDlgButtonChecked(c, 20) == (logging ? 1u : 0u);
      KeepPicture(c, "configure-local-database");
      Command(c, 20);
      Command(c, IDOK);
    });
    Command(d, IDOK);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, kConfigureCommand, 0);
  Pump();
  EXPECT_TRUE(shown);
  EXPECT_EQ(DSGetDBLogging(closed.c_str()), logging ? 0 : 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace

namespace {

// Modify in the Object Manager on an automatic list: its description alone
// may change under its reserved name, while a rename to another reserved
// name is refused with 5298 and leaves the dialog open; a name of the
// user's own turns it into an ordinary list.
TEST_F(AdminDialogs, AnAutomaticListKeepsItsReservedNameAndTakesANewDescription) {
  ASSERT_EQ(Start(Database("auto.db")), 1);
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_GE(DSSaveCurrentAutoList("_t01", "auto"), 0);
  std::string said;
  bool stayed = false;
  RunObjectManager([&](HWND d) {
    Command(d, 23);
    SelectListEntry(d, "_t01");
    VokaAgentWhenWindow("#32770", "Modify Object", [&](HWND name) {
      SetDlgItemTextA(name, 20, "_t02");
      AnswerBox(IDOK, &said);
      Command(name, IDOK);
      stayed = IsWindow(name) && IsWindowVisible(name);
      SetDlgItemTextA(name, 20, "_t01");
      SetDlgItemTextA(name, 16, "first search");
      Command(name, IDOK);
    });
    Command(d, 21);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_NE(said.find("Names starting with an underscore are reserved"), std::string::npos) << said;
  EXPECT_TRUE(stayed);
  EXPECT_LT(DSGetObjNumberFromName(-7, "_t02"), 0);
  int32_t number = DSGetObjNumberFromName(-7, "_t01");
  ASSERT_GE(number, 0);
  char description[48] = "";
  DSGetObjDesc(number, nullptr, nullptr, description, sizeof description);
  EXPECT_STREQ(description, "first search");

  // A name of the user's own makes it an ordinary list.
  RunObjectManager([&](HWND d) {
    Command(d, 23);
    SelectListEntry(d, "_t01");
    VokaAgentWhenWindow("#32770", "Modify Object", [&](HWND name) {
      SetDlgItemTextA(name, 20, "mine");
      Command(name, IDOK);
    });
    Command(d, 21);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_LT(DSGetObjNumberFromName(-7, "_t01"), 0);
  EXPECT_GE(DSGetObjNumberFromName(-2, "mine"), 0);
}

}  // namespace

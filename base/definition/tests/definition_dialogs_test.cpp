// The definition dialogs in the running program, driven by the test agent:
// Create Database, Edit Database Definition, the vocabulary dialogs and
// View Database Definition.
#include "base/definition/create_database.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/tests/calc_records.h"
#include "base/definition/vocabulary.h"

#include "base/database/tests/read_only_file.h"
#include "base/shell/tests/base_program.h"

#include "core/controls/dialog_controls.h"
#include "core/controls/tree_lists.h"
#include "core/framework/window_table.h"
#include "core/menus/popup_control_calls.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Press(HWND d, int id) { SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(id), 0); }
void Set(HWND d, int id, const char* text) { SetDlgItemTextA(d, id, text); }
std::string Text(HWND d, int id) {
  char text[256] = "";
  GetDlgItemTextA(d, id, text, sizeof text);
  return text;
}
HWND FindById(HWND window, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, 0};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM p) -> BOOL {
        Search* s = reinterpret_cast<Search*>(p);
        if (GetDlgCtrlID(child) != s->id) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}
void SelectItem(HWND d, int32_t item) { QELTreeViewSetCurrent(qelRecordOfWindow(d), 16, item); }

// Answers the next message box (any dialog but not) with answer; its text
// goes to *said.
void NextBox(HWND notThis, int answer, std::string* said, int tries = 50) {
  VokaAgentWhenWindow("#32770", nullptr, [=](HWND box) {
    if (box == notThis) {
      if (tries > 0) NextBox(notThis, answer, said, tries - 1);
      return;
    }
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    if (said) *said = text;
    SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
  });
}

// Presses a button whose command shows a message box, answering it.
std::string PressAndAnswer(HWND d, int id, int answer = IDOK) {
  std::string said;
  NextBox(d, answer, &said);
  Press(d, id);
  return said;
}

std::string g_hostPassword;

int32_t AnswerHost(int32_t code, int32_t, int32_t) {
  if (code == kStatusHostPassword) DSSetUserResponse(g_hostPassword.c_str());
  return code == kStatusHostPassword || code == kStatusOpeningHview ? 1 : 0;
}

struct RemoteField {
  const char* name;
  int32_t type;
  int32_t length;
  int32_t parent;
};

// Makes a remote database with fields on the test's own server and opens
// it as the current database; returns its handle (0 on failure).
int32_t OpenRemoteDatabase(const ThrowawayServer* server, const std::string& path,
                           const std::vector<RemoteField>& fields) {
  // The layer answers the host itself here: the program's password prompt
  // is not what these tests are about.
  g_hostPassword = server->password;
  DSInit(10, AnswerHost);
  DSConnBlock block = DSAllocConnBlock();
  if (!block) return 0;
  int32_t status = 0;
  DSSetConnBlock(block, 3, server->folder.c_str(), "postgres", server->user.c_str(), &status);
  DSSetConnBlockTCPPort(block, std::to_string(server->port).c_str());
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  if (h < 0) {
    DSFreeConnBlock(block);
    return 0;
  }
  for (const RemoteField& f : fields) WSCreateAddField(h, f.name, f.type, f.length, f.parent, -1);
  static int serial = 0;
  std::string hview = "defdialog" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  int32_t made = WSCreateRemoteDB(h, hview.c_str(), block);
  DSFreeConnBlock(block);
  if (WSCreateClose(h) != 1 || made != 1) return 0;
  return DSOpen(path.c_str());
}

class DefinitionDialogsTest : public BaseProgramTest {};

TEST_F(DefinitionDialogsTest, CreateDatabaseDefinesAndMakesTheFile) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  std::string path = Doc("made.db");
  std::vector<std::string> said;
  bool idEditable = true;
  size_t startSize = 0;
  VokaAgentWhenWindow("#32770", "Create Database", [&](HWND d) {
    startSize = CreateFieldListForTest().size();
    said.push_back(PressAndAnswer(d, 24));  // the default "ID" again
    Set(d, 17, "NA ME");
    said.push_back(PressAndAnswer(d, 24));
    Press(d, 8192 + 1);  // Fixed Text
    Set(d, 17, "CODE");
    Set(d, 18, "5");
    Press(d, 24);
    Set(d, 17, "code");
    said.push_back(PressAndAnswer(d, 24));
    Press(d, 8192 + 10);  // Parent
    Set(d, 17, "PREP");
    Press(d, 24);
    Set(d, 17, "EMPTY");
    said.push_back(PressAndAnswer(d, 24, IDNO));  // PREP has no child yet
    Press(d, 8192 + 4);                           // Real
    Press(d, 8448 + 2);                           // under PREP
    Set(d, 17, "YIELD");
    Press(d, 24);
    Press(d, 8192 + 10);
    Set(d, 17, "SUB");
    Press(d, 24);  // SUB under PREP
    // PREP under its own child SUB.
    SelectItem(d, 3);  // Root, ID, CODE, PREP ...
    Press(d, 8448 + 3);
    said.push_back(PressAndAnswer(d, 25));
    // The ID field under another parent: Edit is not even offered.
    SelectItem(d, 1);
    Press(d, 8448 + 2);
    idEditable = IsWindowEnabled(GetDlgItem(d, 25)) != 0;
    said.push_back(PressAndAnswer(d, 25));
    Press(d, IDOK);
  });
  EXPECT_EQ(CreateLocalDatabase(nullptr, path.c_str(), nullptr), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(startSize, 2u);
  ASSERT_EQ(said.size(), 6u);
  EXPECT_EQ(said[0], "ID has already been used as a field name for this parent");
  EXPECT_EQ(said[1], "A field name cannot contain blanks <NA ME>.");
  EXPECT_EQ(said[2], "code has already been used as a field name for this parent");
  EXPECT_EQ(said[3], "The previous parent field PREP is left without child fields. Proceed with EMPTY?");
  EXPECT_EQ(said[4], "You cannot re-parent this parent to an ancestor or child.");
  EXPECT_FALSE(idEditable);
  EXPECT_EQ(said[5], "The ID field must be a child of the root.");

  // The file holds the fields in list order.
  int32_t db = DSOpen(path.c_str());
  ASSERT_GT(db, 0);
  struct Field {
    const char* name;
    int32_t type, length, parent;
  } fields[] = {{"Root", 8, 0, -1}, {"ID", 3, 0, 0}, {"CODE", 1, 5, 0}, {"PREP", 8, 0, 0}, {"YIELD", 4, 0, 3}, {"SUB", 8, 0, 3}};
  EXPECT_EQ(DSGetFieldTot(), 6);
  for (int32_t id = 0; id < 6; ++id) {
    char name[32] = "";
    int32_t type = 0, length = 0, parent = 0;
    ASSERT_EQ(DSGetFieldInfo(id, name, &type, &length, &parent), 1) << id;
    EXPECT_STREQ(name, fields[id].name);
    EXPECT_EQ(type, fields[id].type) << id;
    if (type == 1) {
      EXPECT_EQ(length, fields[id].length);
    }
    EXPECT_EQ(parent, fields[id].parent) << id;
  }
  int32_t key = 0;
  EXPECT_EQ(DSKeyField(&key), 1);
  DSClose(db);

  // Cancelled: no file is left.
  std::string cancelled = Doc("cancelled.db");
  VokaAgentWhenWindow("#32770", "Create Database", [](HWND d) { Press(d, IDCANCEL); });
  EXPECT_EQ(CreateLocalDatabase(nullptr, cancelled.c_str(), nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(cancelled));
}

// The Create Database tree shows a field with the letters it was given,
// a parent in capitals between angle brackets.
TEST_F(DefinitionDialogsTest, CreateDatabaseShowsFieldNamesAsTyped) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  std::vector<std::string> shown;
  VokaAgentWhenWindow("#32770", "Create Database", [&](HWND d) {
    Set(d, 17, "CasNo");
    Press(d, 24);
    Press(d, 8192 + 10);  // Parent
    Set(d, 17, "Prep");
    Press(d, 24);
    HWND tree = GetDlgItem(d, 16);
    for (int32_t display = 0; display < 4; ++display) {
      char text[64] = "";
      TVITEMA item{};
      item.mask = TVIF_TEXT | TVIF_HANDLE;
      item.hItem = QELTreeViewGetItem(qelRecordOfWindow(d), 16, display);
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      shown.push_back(text);
    }
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(CreateLocalDatabase(nullptr, Doc("typed.db").c_str(), nullptr), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"<ROOT>", "ID", "CasNo", "<PREP>"}));
}

// Deleting a parent takes its whole subtree out of the list; Cancel
// leaves no file behind.
TEST_F(DefinitionDialogsTest, DeletingAParentTakesItsSubtreeAndCancelLeavesNoFile) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  std::string path = Doc("dropped.db");
  std::vector<std::string> names;
  size_t afterAdd = 0;
  VokaAgentWhenWindow("#32770", "Create Database", [&](HWND d) {
    Press(d, 8192 + 10);  // Parent
    Set(d, 17, "PREP");
    Press(d, 24);
    Press(d, 8192 + 4);   // Real
    Press(d, 8448 + 2);   // under PREP
    Set(d, 17, "YIELD");
    Press(d, 24);
    Press(d, 8192 + 3);   // Integer, under the root
    Press(d, 8448 + 1);
    Set(d, 17, "LAST");
    Press(d, 24);
    afterAdd = CreateFieldListForTest().size();
    SelectItem(d, 2);     // Root, ID, PREP, YIELD, LAST
    Press(d, 23);
    for (const CreateFieldRecord& r : CreateFieldListForTest()) names.push_back(r.name);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(CreateLocalDatabase(nullptr, path.c_str(), nullptr), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(afterAdd, 5u);
  EXPECT_EQ(names, (std::vector<std::string>{"Root", "ID", "LAST"}));
  EXPECT_FALSE(std::filesystem::exists(path)) << "the cancelled file is deleted";
}

// A database file the user cannot write: Edit Definition says so (5528)
// and opens no dialog.
TEST_F(DefinitionDialogsTest, EditDefinitionOfAReadOnlyFileIsRefused) {
  std::string path = Database("ro.db");
  ReadOnlyFile readOnly(path);
  if (!readOnly.Closed()) GTEST_SKIP() << "the file cannot be closed to writing here";
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  VokaTestAgentEnable(true);
  bool opened = false;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    opened = true;
    Press(d, IDCANCEL);
  });
  std::string said;
  NextBox(0, IDOK, &said);
  EXPECT_EQ(EditDatabaseDefinition(Windows()[0]), 0);
  EXPECT_FALSE(opened);
  EXPECT_EQ(said, "You cannot modify the structure of a read-only database.");
}

TEST_F(DefinitionDialogsTest, EditDefinitionAddsAParentAndChildAndAsksBeforeSaving) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(Database("edit.db")), 1);
  ASSERT_FALSE(Windows().empty());
  std::vector<std::string> said;
  bool saveEnabledAtStart = true;
  bool stillOpen = false;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    saveEnabledAtStart = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
    Press(d, 8192 + 10);
    Set(d, 17, "BATCH");
    Press(d, 24);
    Press(d, 8448 + 2);  // Root, BATCH
    Press(d, 8192 + 3);
    Set(d, 17, "LOT");
    Press(d, 24);
    Set(d, 17, "lot");
    said.push_back(PressAndAnswer(d, 24));
    // The length of a field added in this session may still change.
    Press(d, 8448 + 1);
    Press(d, 8192 + 1);
    Set(d, 17, "TAG");
    Set(d, 18, "5");
    Press(d, 24);
    Set(d, 18, "8");
    Press(d, 25);
    // A new type for an existing field is refused.
    SelectItem(d, 1);  // MOL
    Press(d, 8192 + 3);
    said.push_back(PressAndAnswer(d, 25));
    // Save asks twice; Cancel in the warning keeps the dialog.
    NextBox(d, IDYES, nullptr);
    VokaAgentWhenWindow("#32770", "Modifying the Database Definition", [](HWND w) { Press(w, IDCANCEL); });
    Press(d, IDOK);
    stillOpen = IsWindow(d) && IsWindowVisible(d);
    NextBox(d, IDYES, nullptr);
    VokaAgentWhenWindow("#32770", "Modifying the Database Definition", [](HWND w) { Press(w, IDOK); });
    Press(d, IDOK);
  });
  EXPECT_EQ(EditDatabaseDefinition(Windows()[0]), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_FALSE(saveEnabledAtStart);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "The field: lot is already a child of: + 1:BATCH.");
  EXPECT_EQ(said[1], "Invalid Update. Data Type cannot be changed in an existing field.");
  int32_t batch = DSGetFieldNumber("BATCH");
  ASSERT_GT(batch, 0);
  EXPECT_EQ(DSGetFieldType(batch), 8);
  int32_t lot = DSGetFirstChild(batch);
  ASSERT_GT(lot, 0);
  char name[32] = "";
  DSGetFieldName(name, lot);
  EXPECT_STREQ(name, "LOT");
  EXPECT_EQ(DSGetFieldType(lot), 3);
  EXPECT_EQ(DSGetFieldType(1), 9);  // MOL kept its type
  int32_t tag = DSGetFieldNumber("TAG");
  int32_t length = 0;
  ASSERT_EQ(DSGetFieldInfo(tag, nullptr, nullptr, &length, nullptr), 1);
  EXPECT_EQ(length, 8);
}

// What the user chooses in the Type and Parent popups is what they show,
// in both dialogs that define fields (the choice was taken but the popups
// went on showing the node's own type and parent).
TEST_F(DefinitionDialogsTest, TheTypeAndParentPopupsShowWhatWasChosen) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(Database("popups.db")), 1);
  ASSERT_FALSE(Windows().empty());
  struct Shown {
    int32_t type = 0, parent = 0;
  };
  auto read = [](HWND d) {
    return Shown{QELPopupGetCurrent(GetDlgItem(d, 8192)), QELPopupGetCurrent(GetDlgItem(d, 8448))};
  };
  Shown editAtStart, editChosen, editParent, createChosen, createParent;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    Press(d, 8192 + 10);  // Parent
    Set(d, 17, "GROUP");
    Press(d, 24);
    SelectItem(d, 1);  // MOL, a structure under the root
    editAtStart = read(d);
    Press(d, 8192 + 4);  // Real
    editChosen = read(d);
    Press(d, 8448 + 2);  // Root, GROUP
    editParent = read(d);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(EditDatabaseDefinition(Windows()[0]), 0);
  VokaAgentWhenWindow("#32770", "Create Database", [&](HWND d) {
    Press(d, 8192 + 10);
    Set(d, 17, "PREP");
    Press(d, 24);
    Press(d, 8192 + 6);  // Date
    createChosen = read(d);
    Press(d, 8448 + 2);  // Root, PREP
    createParent = read(d);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(CreateLocalDatabase(nullptr, Doc("popups_made.db").c_str(), nullptr), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(editAtStart.type, 8);  // Structure
  EXPECT_EQ(editAtStart.parent, 1);
  EXPECT_EQ(editChosen.type, 4);
  EXPECT_EQ(editParent.type, 4);
  EXPECT_EQ(editParent.parent, 2);
  EXPECT_EQ(createChosen.type, 6);
  EXPECT_EQ(createParent.type, 6);
  EXPECT_EQ(createParent.parent, 2);
}

// The database's first field (id 1) cannot be deleted; the fields after
// it and a field added in the dialog can.
TEST_F(DefinitionDialogsTest, TheFirstFieldCannotBeDeleted) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(Database("first.db")), 1);
  ASSERT_FALSE(Windows().empty());
  bool first = true, second = false, added = false;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    SelectItem(d, 1);  // MOL, field 1
    first = IsWindowEnabled(GetDlgItem(d, 23)) != 0;
    SelectItem(d, 2);  // SOURCE
    second = IsWindowEnabled(GetDlgItem(d, 23)) != 0;
    Press(d, 8192 + 3);
    Set(d, 17, "EXTRA");
    Press(d, 24);
    added = IsWindowEnabled(GetDlgItem(d, 23)) != 0;
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(EditDatabaseDefinition(Windows()[0]), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(DSGetFieldType(1), 9);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_TRUE(added);
}

// A field added and deleted again leaves nothing to save; Cancel writes
// nothing.
TEST_F(DefinitionDialogsTest, AFieldAddedAndDeletedAgainLeavesNothingToSave) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(Database("undo.db")), 1);
  ASSERT_FALSE(Windows().empty());
  int32_t fields = DSGetFieldTot();
  bool saveAfterAdd = false, saveAfterDelete = true;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    Press(d, 8192 + 3);
    Set(d, 17, "EXTRA");
    Press(d, 24);
    saveAfterAdd = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
    Press(d, 23);  // the new field is the selected one
    saveAfterDelete = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(EditDatabaseDefinition(Windows()[0]), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_TRUE(saveAfterAdd);
  EXPECT_FALSE(saveAfterDelete);
  EXPECT_LT(DSGetFieldNumber("EXTRA"), 0);
  EXPECT_EQ(DSGetFieldTot(), fields);
}

TEST_F(DefinitionDialogsTest, VocabularyDialogsAndViewDefinition) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(Database("vocab.db")), 1);
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* window = Windows()[0];

  // Integer bounds: equal ends are a range, a maximum below the minimum not.
  std::string said;
  VokaAgentWhenWindow("#32770", "Integer Field Vocabulary", [&](HWND d) {
    Set(d, 15, "5");
    Set(d, 16, "4");
    said = PressAndAnswer(d, IDOK);
    Set(d, 16, "5");
    Press(d, IDOK);
  });
  FieldVocabulary bounds;
  EXPECT_EQ(RunVocabularyDialog(window, 3, 0, &bounds), 1);
  EXPECT_EQ(said, "The vocabulary range is invalid.");
  EXPECT_EQ(bounds.intMin, 5);
  EXPECT_EQ(bounds.intMax, 5);
  EXPECT_EQ(bounds.present, 1);

  // A text list emptied in the dialog is stored empty, not as it was.
  FieldVocabulary words;
  words.textList = QELCreateSTable(2);
  QELAddSTableString(&words.textList, "alpha");
  QELAddSTableString(&words.textList, "beta");
  words.present = 1;
  VokaAgentWhenWindow("#32770", "Text Field Vocabulary", [](HWND d) {
    Press(d, 18);
    Press(d, 18);
    Press(d, IDOK);
  });
  EXPECT_EQ(RunVocabularyDialog(window, 2, 0, &words), 1);
  ASSERT_NE(words.textList, QELSTable{});
  EXPECT_EQ(QELGetSTableTot(words.textList), 0);
  FreeVocabulary(2, &words);

  // Data entry picks a listed word; without override Other changes nothing.
  int32_t source = DSGetFieldNumber("SOURCE");
  ASSERT_GT(source, 0);
  QELSTable list = QELCreateSTable(2);
  QELAddSTableString(&list, "alpha");
  QELAddSTableString(&list, "beta");
  ASSERT_EQ(DSUpdateTextVocab(source, list, 0, 0), 1);
  QELFreeSTable(list);
  ASSERT_EQ(DSFlushVocabUpdates(), 1);
  bool otherEnabled = true, editEnabledAfterOther = true;
  VokaAgentWhenWindow("#32770", "Allowed Vocabulary", [&](HWND d) {
    otherEnabled = IsWindowEnabled(GetDlgItem(d, 21)) != 0;
    Press(d, 21);
    editEnabledAfterOther = IsWindowEnabled(GetDlgItem(d, 16)) != 0;
    QELLBoxSetCurrent(qelRecordOfWindow(d), 15, 1);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(15, LBN_SELCHANGE), 0);
    Press(d, IDOK);
  });
  QELGlobalHandle chosen = ChooseFromVocabulary(source);
  ASSERT_NE(chosen, QELGlobalHandle{});
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(chosen)), "beta");
  QELGlobalUnlock(chosen);
  qelGlobalFree(chosen);
  EXPECT_FALSE(otherEnabled);
  EXPECT_FALSE(editEnabledAfterOther);

  // View Definition: the root's type, then the external name changed.
  std::string rootType, sourceType;
  std::string textPath = Doc("definition.txt");
  bool includeShownOff = false;
  VokaAgentWhenWindow("#32770", "View Database Definition", [&](HWND d) {
    rootType = Text(d, 19);
    SelectItem(d, 2);
    sourceType = Text(d, 19);
    VokaAgentWhenWindow("#32770", nullptr, [d](HWND prompt) {
      if (prompt == d) return;
      SetDlgItemTextA(prompt, 102, "Origin");
      SendMessageA(prompt, WM_COMMAND, 99, 0);
    });
    Press(d, 110);
    // Save As Text with the vocabulary but not the external names.
    VokaAgentWhenWindow("#32770", "Save As Text File", [&](HWND save) {
      HWND box = FindById(save, 20);
      includeShownOff = box && SendMessageA(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
      if (box) SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(20, BN_CLICKED), static_cast<LPARAM>(box));
      SetDlgItemTextA(save, 1152, textPath.c_str());
      SendMessageA(save, WM_COMMAND, IDOK, 0);
    });
    Press(d, 109);
    Press(d, IDOK);
  });
  ViewDatabaseDefinition(window);
  EXPECT_TRUE(includeShownOff);
  std::ifstream in(textPath);
  std::stringstream dump;
  dump << in.rdbuf();
  EXPECT_NE(dump.str().find("2   SOURCE                              Variable Text\n         alpha\n         beta\n"),
            std::string::npos)
      << dump.str();
  EXPECT_EQ(dump.str().find("Alternate name"), std::string::npos);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(rootType, "Parent");
  EXPECT_EQ(sourceType, "Variable Text");
  char external[64] = "";
  DSGetAltName(external, source, 0);
  EXPECT_STREQ(external, "Origin");
}

// A vocabulary given in View Definition is shown as soon as its dialog
// ends and goes into a text saved before the dialog closes (it is stored
// only when View Definition closes, and both used to read the stored one).
TEST_F(DefinitionDialogsTest, AVocabularyGivenInViewDefinitionIsShownAndSavedAtOnce) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(Database("viewvocab.db")), 1);
  ASSERT_FALSE(Windows().empty());
  std::string textPath = Doc("viewvocab.txt");
  std::string overrideShown;
  bool overrideLabelShown = false;
  VokaAgentWhenWindow("#32770", "View Database Definition", [&](HWND d) {
    SelectItem(d, 2);  // SOURCE, a text field without vocabulary
    VokaAgentWhenWindow("#32770", "Text Field Vocabulary", [](HWND v) {
      Set(v, 16, "gamma");
      Press(v, 19);
      Press(v, 21);  // allow override
      Press(v, IDOK);
    });
    Press(d, 112);
    overrideShown = Text(d, 105);
    overrideLabelShown = IsWindowVisible(GetDlgItem(d, 102)) != 0;
    VokaAgentWhenWindow("#32770", "Save As Text File", [&](HWND save) {
      HWND box = FindById(save, 20);
      if (box && SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED)
        SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(20, BN_CLICKED), static_cast<LPARAM>(box));
      SetDlgItemTextA(save, 1152, textPath.c_str());
      SendMessageA(save, WM_COMMAND, IDOK, 0);
    });
    Press(d, 109);
    Press(d, IDOK);
  });
  ViewDatabaseDefinition(Windows()[0]);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(overrideShown, "Yes");
  EXPECT_TRUE(overrideLabelShown);
  std::ifstream in(textPath);
  std::stringstream dump;
  dump << in.rdbuf();
  EXPECT_NE(dump.str().find("Variable Text\n         gamma\n"), std::string::npos) << dump.str();
  EXPECT_EQ(DSFieldHasVocab(DSGetFieldNumber("SOURCE")), 1);
}

// A database with nothing but its root: View Definition's tree holds the
// root alone and shows it.
TEST_F(DefinitionDialogsTest, ARootOnlyDatabaseShowsOneItem) {
  std::string path = Doc("rootonly.db");
  DSInit(10, nullptr);
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateClose(h), 1);
  DSEnd();
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  VokaTestAgentEnable(true);
  int32_t items = -1;
  std::string type;
  VokaAgentWhenWindow("#32770", "View Database Definition", [&](HWND d) {
    items = QELTreeViewGetTotal(qelRecordOfWindow(d), 16);
    type = Text(d, 19);
    Press(d, IDOK);
  });
  ViewDatabaseDefinition(Windows()[0]);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(items, 1);
  EXPECT_EQ(type, "Parent");
}

TEST_F(DefinitionDialogsTest, CalculatedFieldsOfARemoteDatabase) {
  VOKA_NEED_POSTGRES(server);
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  int32_t db = OpenRemoteDatabase(
      server, Doc("remote.db"),
      {{"Root", 8, 0, -1}, {"ID", 3, 0, 0}, {"PREP", 8, 0, 0}, {"YIELD", 3, 0, 2}, {"NOTE", 1, 20, 2}});
  ASSERT_GT(db, 0);

  std::string proposed, counted;
  bool addAtLevelOne = true;
  std::vector<std::string> said;
  VokaAgentWhenWindow("#32770", "Calculated Fields", [&](HWND d) {
    SelectItem(d, 1);  // ID, at level 1
    addAtLevelOne = IsWindowEnabled(GetDlgItem(d, 24)) != 0;
    SelectItem(d, 3);  // YIELD
    proposed = Text(d, 17);
    Press(d, 8704 + 5);  // Count
    counted = Text(d, 17);
    Press(d, 24);
    SelectItem(d, 4);  // NOTE: no average of a text
    Press(d, 8704 + 3);
    said.push_back(PressAndAnswer(d, 24));
    SelectItem(d, 2);  // PREP is no calculated field
    said.push_back(PressAndAnswer(d, 23));
    Press(d, IDOK);
  });
  EXPECT_EQ(EditDatabaseDefinition(nullptr), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_FALSE(addAtLevelOne);
  EXPECT_EQ(proposed, "AVE_YIELD");
  EXPECT_EQ(counted, "CNT_YIELD");
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "Cannot create Average for 'NOTE'. The calculation is incompatible with the selected field.");
  EXPECT_EQ(said[1], "Only control of calculated fields is allowed for remote databases.");
  int32_t field = DSGetFieldNumber("CNT_YIELD");
  ASSERT_GT(field, 0);
  EXPECT_EQ(DSValidDerivedField(field), 1);
  EXPECT_EQ(DSGetFieldParent(field), 0);

  // Deleted again in a second run.
  VokaAgentWhenWindow("#32770", "Calculated Fields", [&](HWND d) {
    SelectItem(d, 5);  // Root, ID, PREP, YIELD, NOTE, CNT_YIELD
    Press(d, 23);
    Press(d, IDOK);
  });
  EXPECT_EQ(EditDatabaseDefinition(nullptr), 1);
  EXPECT_LT(DSGetFieldNumber("CNT_YIELD"), 0);
  DSClose(db);
}

// A calculation on a calculation made in the same run is created on the
// first one's new field; deleting the first asks and takes both.
TEST_F(DefinitionDialogsTest, ACalculationOnANewCalculationAndDeletingBoth) {
  VOKA_NEED_POSTGRES(server);
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  int32_t db = OpenRemoteDatabase(
      server, Doc("nested.db"),
      {{"Root", 8, 0, -1}, {"ID", 3, 0, 0}, {"PREP", 8, 0, 0}, {"STEP", 8, 0, 2}, {"YIELD", 3, 0, 3}});
  ASSERT_GT(db, 0);

  std::string onCalc, proposed;
  VokaAgentWhenWindow("#32770", "Calculated Fields", [&](HWND d) {
    SelectItem(d, 4);  // YIELD, in STEP
    Press(d, 24);      // AVE_YIELD beside STEP, under PREP
    SelectItem(d, 5);  // Root, ID, PREP, STEP, YIELD, AVE_YIELD
    onCalc = Text(d, 31);
    Press(d, 8704 + 2);  // Maximum
    proposed = Text(d, 17);
    Press(d, 24);  // MAX_AVE_YIELD under Root
    Press(d, IDOK);
  });
  EXPECT_EQ(EditDatabaseDefinition(nullptr), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(onCalc, "YIELD");
  EXPECT_EQ(proposed, "MAX_AVE_YIELD");
  int32_t average = DSGetFieldNumber("AVE_YIELD");
  int32_t maximum = DSGetFieldNumber("MAX_AVE_YIELD");
  ASSERT_GT(average, 0);
  ASSERT_GT(maximum, 0);
  EXPECT_EQ(DSGetFieldParent(average), 2);
  EXPECT_EQ(DSGetFieldParent(maximum), 0);
  std::vector<CalcObjectRecord> records = CalcRecords();
  ASSERT_EQ(records.size(), 2u);
  for (const CalcObjectRecord& r : records) {
    if (r.name == "AVE_YIELD") {
      EXPECT_EQ(r.calcType, 3);
      EXPECT_EQ(r.sourceId, 4);
    } else {
      EXPECT_EQ(r.name, "MAX_AVE_YIELD");
      EXPECT_EQ(r.calcType, 2);
      EXPECT_EQ(r.sourceId, average);
    }
  }

  // Deleting AVE_YIELD asks first: No keeps everything, Yes takes both.
  std::string asked;
  bool saveAfterNo = true;
  int32_t itemsAfterYes = 0;
  VokaAgentWhenWindow("#32770", "Calculated Fields", [&](HWND d) {
    SelectItem(d, 5);  // Root, ID, PREP, STEP, YIELD, AVE_YIELD, MAX_AVE_YIELD
    asked = PressAndAnswer(d, 23, IDNO);
    saveAfterNo = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
    SelectItem(d, 5);
    PressAndAnswer(d, 23, IDYES);
    itemsAfterYes = static_cast<int32_t>(TreeLabels().size());
    Press(d, IDOK);
  });
  EXPECT_EQ(EditDatabaseDefinition(nullptr), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(asked, "Any calculated fields based on 'AVE_YIELD' will be deleted.");
  EXPECT_FALSE(saveAfterNo);
  EXPECT_EQ(itemsAfterYes, 7);  // both stay in the tree, marked deleted
  EXPECT_LT(DSGetFieldNumber("AVE_YIELD"), 0);
  EXPECT_LT(DSGetFieldNumber("MAX_AVE_YIELD"), 0);
  DSClose(db);
}


// The tree's marks follow each change: a rename shows "|", a deleted
// parent marks its subtree "-", Undo on a deleted child brings back its
// deleted ancestors, and only what is still changed is saved.
TEST_F(DefinitionDialogsTest, TreeMarksFollowRenameDeleteAndUndo) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  std::string path = Doc("marks.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "PREP", 8, 0, 0, -1);
  WSCreateAddField(h, "YIELD", 4, 0, 2, -1);
  WSCreateAddField(h, "STEP", 8, 0, 2, -1);
  WSCreateAddField(h, "T", 4, 0, 4, -1);
  WSCreateAddField(h, "NOTE", 2, 0, 0, -1);
  ASSERT_EQ(WSCreateClose(h), 1);
  int32_t db = DSOpen(path.c_str());
  ASSERT_GT(db, 0);

  // The tree control's text of each item, in item order.
  auto labels = [](HWND d) {
    std::vector<std::string> texts;
    HWND tree = GetDlgItem(d, 16);
    for (int32_t i = 0; i < QELTreeViewGetTotal(qelRecordOfWindow(d), 16); ++i) {
      char buf[256] = "";
      TVITEMA it = {};
      it.mask = TVIF_TEXT;
      it.hItem = QELTreeViewGetItem(qelRecordOfWindow(d), 16, i);
      it.pszText = buf;
      it.cchTextMax = sizeof buf;
      SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
      // The tree drops the leading blanks, so an unchanged field shows its
      // name alone; a mark is kept, here without the indentation after it.
      std::string text = buf;
      bool marked = !text.empty() && std::string("|+-").find(text[0]) != std::string::npos;
      size_t name = text.find_first_not_of(' ', marked ? 1 : 0);
      texts.push_back((marked ? text.substr(0, 1) : "") + (name == std::string::npos ? "" : text.substr(name)));
    }
    return texts;
  };
  using Labels = std::vector<std::string>;
  Labels loaded, renamed, deleted, undone;
  bool saveAfterUndo = true;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    loaded = labels(d);
    SelectItem(d, 3);  // YIELD
    Set(d, 17, "RATE");
    Press(d, 25);
    renamed = labels(d);
    SelectItem(d, 2);  // PREP
    Press(d, 23);
    deleted = labels(d);
    SelectItem(d, 5);  // T
    Press(d, 26);
    SelectItem(d, 3);  // RATE, deleted
    Press(d, 26);
    undone = labels(d);
    saveAfterUndo = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
    SelectItem(d, 6);  // NOTE
    Set(d, 17, "REMARK");
    Press(d, 25);
    NextBox(d, IDYES, nullptr);
    VokaAgentWhenWindow("#32770", "Modifying the Database Definition", [](HWND w) { Press(w, IDOK); });
    Press(d, IDOK);
  });
  EXPECT_EQ(EditDatabaseDefinition(nullptr), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(loaded, (Labels{"<Root>", "ID", "<PREP>", "YIELD", "<STEP>", "T", "NOTE"}));
  EXPECT_EQ(renamed, (Labels{"<Root>", "ID", "<PREP>", "|RATE", "<STEP>", "T", "NOTE"}));
  EXPECT_EQ(deleted, (Labels{"<Root>", "ID", "-<PREP>", "-RATE", "-<STEP>", "-T", "NOTE"}));
  EXPECT_EQ(undone, loaded);
  EXPECT_FALSE(saveAfterUndo);
  EXPECT_GT(DSGetFieldNumber("REMARK"), 0);
  EXPECT_LT(DSGetFieldNumber("NOTE"), 0);
  EXPECT_EQ(DSGetFieldNumber("YIELD"), 3);
  EXPECT_EQ(DSGetFieldNumber("T"), 5);
  EXPECT_LT(DSGetFieldNumber("RATE"), 0);
  DSClose(db);
}

}  // namespace

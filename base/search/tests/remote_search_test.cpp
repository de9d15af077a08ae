// The Search menu and the settings on a remote database in the running
// program, against the test program's own PostgreSQL server: AutoMap Rxn
// maps the reaction in the form's query data through the host, the
// Database menu offers the calculated fields, and a structure box sends
// its orientation of hits to the server.
#include "base/forms/current_object.h"
#include "base/forms/sketch_handles.h"
#include "base/search/list_commands.h"
#include "base/search/search_dialogs.h"
#include "base/search/search_structures.h"
#include "base/search/tests/remote_search_database.h"
#include "base/search/search_commands.h"
#include "base/search/tests/form_search_fixture.h"
#include "base/search/tests/hilite_probe.h"
#include "base/settings/cfs_settings.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "platform/test_agent.h"
#include "sketch/model/sketch.h"
#include "sketch/reactions/reaction_export.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The program keeps passwords of at most 15 characters: the test logs in
// as a role of its own.
constexpr const char* kRole = "search_user";
constexpr const char* kRolePassword = "short-secret";
constexpr int32_t kMolBox = 1, kRxnBox = 2;  // boxes of ID, MOL, RXN
constexpr int32_t kMolField = 2, kRxnField = 3;

void AnswerPasswords() {
  VokaAgentWhenWindow("#32770", "Enter", [](HWND prompt) {
    SetDlgItemTextA(prompt, 102, kRolePassword);
    AnswerPasswords();
    SendMessageA(prompt, WM_COMMAND, IDOK, 0);
  });
}

// The atom-atom map numbers of every atom line of the reaction's rxnfile.
std::vector<int> MapNumbers(Sketch* reaction) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  int ok = f ? WriteReactionFile(f, reaction, 0) : 0;
  if (f) std::fclose(f);
  std::string text = ok && buffer ? std::string(buffer, size) : std::string();
  std::free(buffer);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<int> maps;
  for (size_t k = 0; k + 4 < lines.size(); ++k) {
    if (lines[k].rfind("$MOL", 0) != 0) continue;
    int atoms = std::atoi(lines[k + 4].substr(0, 3).c_str());
    for (int a = 1; a <= atoms && k + 4 + static_cast<size_t>(a) < lines.size(); ++a) {
      const std::string& line = lines[k + 4 + static_cast<size_t>(a)];
      maps.push_back(line.size() >= 63 ? std::atoi(line.substr(60, 3).c_str()) : 0);
    }
  }
  return maps;
}

// samples/mapped-reaction.rxn with its map numbers blanked.
QELGlobalHandle UnmappedSampleReaction() {
  std::ifstream in(VOKA_SOURCE_ROOT "/samples/mapped-reaction.rxn");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (size_t k = 0; k + 4 < lines.size(); ++k) {
    if (lines[k].rfind("$MOL", 0) != 0) continue;
    int atoms = std::atoi(lines[k + 4].substr(0, 3).c_str());
    for (int a = 1; a <= atoms && k + 4 + static_cast<size_t>(a) < lines.size(); ++a) {
      std::string& line = lines[k + 4 + static_cast<size_t>(a)];
      if (line.size() >= 63) line.replace(60, 3, "  0");
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return ReadSketchHandleFromTextForTest(text.c_str());
}

class RemoteSearchTest : public FormSearchTest {
 protected:
  void MakeRole(const ThrowawayServer& server) {
    PostgresParams params = ThrowawayServerParams(server, "postgres");
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    connection->Execute(std::string("DROP OWNED BY ") + kRole);
    connection->Execute(std::string("DROP ROLE IF EXISTS ") + kRole);
    ASSERT_EQ(connection->Execute(std::string("CREATE ROLE ") + kRole + " LOGIN SUPERUSER PASSWORD '" +
                                  kRolePassword + "'"),
              kStoreOk)
        << connection->ErrorText();
  }

  QELWindowRecord* StartOnRemote(const ThrowawayServer& server) {
    MakeRole(server);
    std::string path = Doc("remote.db");
    MakeRemoteSearchDatabase(path, server, kRole, kRolePassword);
    VokaTestAgentEnable(true);
    AnswerPasswords();
    if (Start(path) != 1 || Windows().size() != 1) return nullptr;
    return Windows()[0];
  }

  // The current object's query data as a sketch the caller disposes of.
  Sketch* CurrentQuerySketch(QELWindowRecord* window) {
    FormWindowRecord* record = PushFormWindow(window);
    QELGlobalHandle data = GetFormObjData(record->form, 1, 0);
    PopFormWindow(record);
    return data ? LockSketch(data) : nullptr;
  }
};

// A chain C-C-C-N-C-O; with threeD a centroid of its first three atoms
// follows, which makes it a 3-D query.
QELGlobalHandle Chain(bool threeD) {
  std::string text =
      "chain\n  -VOKA-  0101261200\n\n"
      "  6  5  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.4000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    2.1000    1.2000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    3.5000    1.2000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    4.2000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    5.6000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0  0  0  0\n  2  3  1  0  0  0  0\n  3  4  1  0  0  0  0\n"
      "  4  5  1  0  0  0  0\n  5  6  1  0  0  0  0\n";
  if (threeD) text += "M  $3D  1\nM  $3D -7  0 ring\nM  $3D  3\nM  $3D  1  2  3\n";
  return ReadSketchHandleFromTextForTest((text + "M  END\n").c_str());
}

// One atom of the element, as a query.
QELGlobalHandle OneAtom(const char* element) {
  std::string text = std::string("atom\n  -VOKA-  0101261200\n\n") +
                     "  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                     "    0.0000    0.0000    0.0000 " + element +
                     "   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";
  return ReadSketchHandleFromTextForTest(text.c_str());
}

constexpr uint32_t kHitColour = RGB(1, 2, 250);

// What a structure box shows when a record's data enters it with the query
// in its query data and the query highlight on.
struct Shown {
  bool sameData = false;  // the box kept the data handle it was given
  int marked = 0;         // hit-marked items of the data the box holds
  int shownMarked = 0;    // and of the copy it draws
};

class HiliteTest : public RemoteSearchTest {
 protected:
  Shown ShowWithQuery(QELWindowRecord* window, int32_t index, int32_t field, QELGlobalHandle query,
                      QELGlobalHandle data) {
    PutQueryIntoBox(window, index, field, query);
    QELGlobalHandle held = 0, drawn = 0;
    ShowInBoxWithHilite(FormOf(window), index, data, kHitColour, &held, &drawn);
    Shown shown;
    shown.sameData = held == data;
    shown.marked = HitMarkedItems(held, kHitColour);
    shown.shownMarked = HitMarkedItems(drawn, kHitColour);
    return shown;
  }
};

TEST_F(RemoteSearchTest, AutoMapMenuItemsAndOrientationOnARemoteDatabase) {
  VOKA_NEED_POSTGRES(server);
  QELWindowRecord* window = StartOnRemote(*server);
  ASSERT_NE(window, nullptr) << Messages();
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(DSRemote(), 1);
  PopFormWindow(record);

  // The Database menu names the definition's command after what a remote
  // database offers.
  SendMessageA(QELGetFrameHandle(), WM_INITMENU, static_cast<WPARAM>(GetMenu(QELGetFrameHandle())), 0);
  char text[81] = "";
  QELGetMenuString(1540, text);
  EXPECT_STREQ(text, "&Calculated Fields...");

  // AutoMap Rxn: the reaction in the RXN box comes back with every atom of
  // the sample mapped, and stays the box's query data.
  PutQueryIntoBox(window, kRxnBox, kRxnField, UnmappedSampleReaction());
  Sketch* before = CurrentQuerySketch(window);
  ASSERT_NE(before, nullptr);
  std::vector<int> unmapped = MapNumbers(before);
  DisposeSketch(before);
  size_t atoms = unmapped.size();
  ASSERT_GT(atoms, 0u);
  EXPECT_EQ(std::count(unmapped.begin(), unmapped.end(), 0), static_cast<long>(atoms));
  DoSearchCommand(window, kSearchAutoMap);
  Sketch* after = CurrentQuerySketch(window);
  ASSERT_NE(after, nullptr);
  std::vector<int> maps = MapNumbers(after);
  DisposeSketch(after);
  EXPECT_EQ(maps.size(), atoms);
  int mapped = 0;
  for (int m : maps) mapped += m > 0;
  EXPECT_GT(mapped, 0);

  // On the MOL box the item maps nothing: its field holds no reactions.
  PutQueryIntoBox(window, kMolBox, kMolField, SampleReaction());
  record = PushFormWindow(window);
  EXPECT_EQ(AutoMapReaction(record->form, kMolField, 1), 0);
  PopFormWindow(record);

  // A structure box shown again sends a changed orientation of hits once.
  record = PushFormWindow(window);
  int32_t orientation = DSGetCFSOrient() == 0 ? 1 : 0;
  EXPECT_EQ(SendCFSOrientation(&orientation), 1);
  EXPECT_EQ(DSGetCFSOrient(), orientation);
  EXPECT_EQ(SendCFSOrientation(&orientation), 0);
  // Changed search settings go to every database; this server cannot
  // search in three dimensions, so the current one alone is not told.
  CFSSettings old{};
  GetCFSSettings(&old);
  *static_cast<int32_t*>(GetSettingPtr(kSetOrientHits)) = orientation == 0 ? 1 : 0;
  *static_cast<int32_t*>(GetSettingPtr(kSetMaxAtomDisplace)) = 1;
  *static_cast<double*>(GetSettingPtr(kSetAtomDisplaceVal)) = 0.5;
  EXPECT_EQ(CFSSettingsChanged(old), 1);
  CFSSettings now{};
  GetCFSSettings(&now);
  EXPECT_EQ(now.displacement, 0.5);
  EXPECT_EQ(SendCFSSettings(1), 1);
  EXPECT_EQ(DSGetCFSOrient(), now.orientation);
  EXPECT_EQ(SendCFSSettings(0), 0);
  *static_cast<int32_t*>(GetSettingPtr(kSetMaxAtomDisplace)) = 0;
  GetCFSSettings(&now);
  EXPECT_EQ(now.displacement, 0.0);

  // A displacement typed in the Settings dialog reaches the databases: the
  // orientation this one was sent alone gives way to the form default's.
  int32_t own = now.orientation == 0 ? 1 : 0;
  EXPECT_EQ(SendCFSOrientation(&own), 1);
  PopFormWindow(record);
  *static_cast<int32_t*>(GetSettingPtr(kSetMaxAtomDisplace)) = 1;
  SetLastSettingsDialogPageForTest(1);
  VokaAgentAddStep([] {
    HWND dialog = 0;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0))
      if (w.text.rfind("Settings - ", 0) == 0) dialog = w.hwnd;
    ASSERT_NE(dialog, static_cast<HWND>(0));
    ASSERT_TRUE(GoToTabPage(dialog, 1));
    TypeIntoItem(dialog, 227, "0.75");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(DoSettingsDialog(window), 1);
  record = PushFormWindow(window);
  EXPECT_EQ(DSGetCFSOrient(), now.orientation);
  PopFormWindow(record);
  VokaAgentReset();
}

// Search > Current Mol on a remote database: the Current Mol dialog's
// Flexmatch button opens Flexmatch Parameters on the switches it shows
// (the session's initial text: every switch, bond type and atom charges);
// the user's choices there come back into the dialog as a new text, which
// the search then uses.
TEST_F(RemoteSearchTest, CurrentMolTakesTheFlexmatchParametersTheUserChose) {
  VOKA_NEED_POSTGRES(server);
  QELWindowRecord* window = StartOnRemote(*server);
  ASSERT_NE(window, nullptr) << Messages();
  PutQueryIntoMolBox(window, ReferenceQuery("carbon-chlorine"));
  static std::vector<int> opened;
  static std::string shownBack;
  opened.clear();
  shownBack.clear();
  // Each dialog is answered from the program's own loop: the Flexmatch
  // button is posted, as a click would be.
  VokaAgentWhenWindow("#32770", "Current Mol", [](HWND) {
    VokaAgentWhenWindow("#32770", "Flexmatch Parameters", [](HWND d) {
      for (int id = 101; id <= 114; ++id)
        if (IsDlgButtonChecked(d, id) == BST_CHECKED) opened.push_back(id);
      for (int id : {102, 107, 105}) SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(id), 0);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
      VokaAgentWhenWindow("#32770", "Current Mol", [](HWND mol) {
        char text[100] = "";
        GetDlgItemTextA(mol, 15, text, sizeof text);
        shownBack = text;
        SendMessageA(mol, WM_COMMAND, IDOK, 0);
      });
    });
  });
  VokaAgentAddStep([] {
    for (const VokaWindowInfo& w : VokaAgentListWindows(0))
      if (w.text == "Current Mol") PostMessageA(w.hwnd, WM_COMMAND, 17, 0);
  });
  DoSearchCommand(window, kSearchCurrentMol);
  EXPECT_EQ(opened, (std::vector<int>{101, 104, 107, 108, 109, 110, 111, 112, 113, 114}));
  EXPECT_EQ(shownBack, "/HYD/MAS/MET/RAD/SAL/STE/VAL/TAU/ION");
  EXPECT_STREQ(FlexmatchSwitches(), "/HYD/MAS/MET/RAD/SAL/STE/VAL/TAU/ION");
  VokaAgentReset();
}

// Records with ID 1 to count, written on the window's database.
void AddRecords(QELWindowRecord* window, int32_t count) {
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  for (int32_t id = 1; id <= count; ++id) {
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  }
  PopFormWindow(record);
}

int32_t RemoteHits() {
  DSSetCursorContext(0);
  return DSGetCursorTot(1);
}

void SearchRemote(const char* text) {
  QParsed* parsed = QParse(text, 0);
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(QSearch(parsed), 1);
  QFree(parsed);
}

// What the data source says when asked for the list kept on the host; the
// error it records is taken.
std::string HostListAnswer() {
  if (DSSetHostTempList()) return "a list";
  char text[261] = "";
  int32_t major = 0, minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
  return text;
}

void ListMenu(int32_t item) {
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(kListMenuGroup * 256 + item), 0);
}

// List > Logic... on a remote database keeps the hit list from before on
// the host while the dialog is open: Cancel after Apply takes it back from
// there without an error, and Close leaves no list on the host.
TEST_F(RemoteSearchTest, ListLogicKeepsTheHitListOnTheHostWhileOpen) {
  VOKA_NEED_POSTGRES(server);
  QELWindowRecord* window = StartOnRemote(*server);
  ASSERT_NE(window, nullptr) << Messages();
  AddRecords(window, 6);
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  SetMode(window, 2);

  // "Entire Database" NOT "Current", then Cancel: the two hits come back.
  SearchRemote("ID < 3");
  ASSERT_EQ(RemoteHits(), 2);
  int32_t applied = 0, cancelled = 0;
  bool cancelEnabled = false;
  std::string held;
  // The form's redisplay forgets a pending error: it is read as Cancel
  // returns.
  char error[261] = "";
  VokaAgentWhenWindow("#32770", "List Logic", [&](HWND d) {
    cancelEnabled = IsWindowEnabled(GetDlgItem(d, IDCANCEL));
    held = HostListAnswer();
    SendMessageA(d, WM_COMMAND, 23, 0);
    SendMessageA(GetDlgItem(d, 25), LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, 24, 0);
    applied = RemoteHits();
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    DSPeekErrorText(error, sizeof error);
    cancelled = RemoteHits();
  });
  ListMenu(9);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_EQ(held, "a list");
  EXPECT_EQ(applied, 4);
  EXPECT_STREQ(error, "");
  EXPECT_EQ(cancelled, 2);
  EXPECT_EQ(RemoteHits(), 2);
  EXPECT_EQ(HostListAnswer(), "No list is kept on the host.");

  // Apply, then Close: the new list stays and the host keeps none.
  held.clear();
  VokaAgentWhenWindow("#32770", "List Logic", [&](HWND d) {
    held = HostListAnswer();
    SendMessageA(d, WM_COMMAND, 23, 0);
    SendMessageA(GetDlgItem(d, 25), LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, 24, 0);
    SendMessageA(d, WM_COMMAND, 1, 0);
  });
  ListMenu(9);
  EXPECT_EQ(held, "a list");
  EXPECT_EQ(RemoteHits(), 4);
  EXPECT_EQ(DSPeekError(), 0);
  EXPECT_EQ(HostListAnswer(), "No list is kept on the host.");

  // Cancel without an operation changes nothing and drops the host's list.
  VokaAgentWhenWindow("#32770", "List Logic", [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); });
  ListMenu(9);
  EXPECT_EQ(RemoteHits(), 4);
  EXPECT_EQ(HostListAnswer(), "No list is kept on the host.");
  PopFormWindow(record);
  VokaAgentReset();
}

TEST_F(RemoteSearchTest, ALocalDatabaseIsToldNothingAndMapsNothing) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  FormWindowRecord* record = PushFormWindow(window);
  int32_t orientation = 1;
  EXPECT_EQ(SendCFSOrientation(&orientation), 0);
  EXPECT_EQ(SendCFSSettings(1), 0);
  EXPECT_EQ(AutoMapReaction(record->form, kNciMolField, 1), 0);
  PopFormWindow(record);
}

// The query highlight of a structure box on a remote database: the host
// fits a 3-D query (this host answers the data unfitted, as a sketch of its
// own that takes the data's place) and a reaction query; a plain query is
// fitted here and marks its hits in the data the box keeps.
TEST_F(HiliteTest, ARemoteDatabaseFitsThreeDAndReactionQueriesOnTheHost) {
  VOKA_NEED_POSTGRES(server);
  QELWindowRecord* window = StartOnRemote(*server);
  ASSERT_NE(window, nullptr) << Messages();
  struct Row {
    const char* what;
    int32_t box, field;
    QELGlobalHandle query, data;
    bool sameData, marked;
  };
  const Row rows[] = {
      {"3-D query", kMolBox, kMolField, Chain(true), Chain(false), false, false},
      {"reaction query", kRxnBox, kRxnField, SampleReaction(), SampleReaction(), true, true},
      {"plain query, a hit", kMolBox, kMolField, OneAtom("N"), Chain(false), true, true},
      {"plain query, no hit", kMolBox, kMolField, OneAtom("S"), Chain(false), true, false},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.query, 0u) << row.what;
    ASSERT_NE(row.data, 0u) << row.what;
    Shown shown = ShowWithQuery(window, row.box, row.field, row.query, row.data);
    EXPECT_EQ(shown.sameData, row.sameData) << row.what;
    EXPECT_EQ(shown.marked > 0, row.marked) << row.what;
    EXPECT_EQ(shown.shownMarked > 0, row.marked) << row.what;
  }
}

// On a local database every query, a 3-D one too, is fitted here, in the
// data the box keeps.
TEST_F(HiliteTest, ALocalDatabaseFitsEveryQueryInPlace) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  QELGlobalHandle data = Chain(false);
  Shown shown = ShowWithQuery(window, kNciMolBox, kNciMolField, Chain(true), data);
  EXPECT_TRUE(shown.sameData);
  EXPECT_GT(shown.marked, 0);
}

}  // namespace

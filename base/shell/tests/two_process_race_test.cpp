// Two programs on one database, stepped in turn through the user's own
// steps (mode buttons, clicks on boxes, typing, menus): for each way the
// program writes, the second writer loses the race and is told so once, in
// front of its window; both windows then show what is stored, nothing a
// program committed is lost, and the file passes SQLite's integrity check.
#include "base/browse/tests/browse_database.h"
#include "base/shell/tests/base_program.h"
#include "base/shell/tests/race_peer.h"
#include "core/memory/global_handle.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_store.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kConflict = "changed or deleted by another user";
// Mode buttons and menu items as the user reaches them.
constexpr int32_t kBrowse = 2, kUpdate = 3;
constexpr int32_t kEndUpdate = 1545;
constexpr int32_t kNextButton = 154, kPreviousButton = 152;

class TwoProcessRace : public BaseProgramTest {
 protected:
  // A field's value of a record (or of entry `entry` of the group
  // `context` in it) as the database now holds it, read by a program of
  // its own.
  std::string Stored(const std::string& path, const char* field, int32_t record, int32_t context = -1,
                     int32_t entry = 0) {
    DSInit(10, nullptr);
    std::string text = "(not read)";
    int32_t id = DSOpen(path.c_str());
    if (id > 0) {
      DSSetCursorContext(0);
      bool at = DSSetCursorIndex(record) != 0;
      if (at && context > 0) {
        DSSetCursorContext(context);
        at = DSSetCursorIndex(entry) != 0;
      }
      if (at) {
        QELGlobalHandle value = DSGetFormattedField(DSGetFieldNumber(field), nullptr, 0);
        text = value != 0 ? static_cast<const char*>(QELGlobalLock(value)) : "";
        if (value != 0) {
          QELGlobalUnlock(value);
          qelGlobalFree(value);
        }
      }
      DSClose(id);
    }
    DSEnd();
    return text;
  }
  static std::string IntegrityOf(const std::string& path) {
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    if (OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &connection, &error) != kStoreOk) return error;
    std::unique_ptr<StoreStatement> check;
    if (connection->Prepare("PRAGMA integrity_check", &check) != kStoreOk || check->Step() != kStoreRow)
      return connection->ErrorText();
    return check->ColumnText(0);
  }
  // The record total of a "state" answer.
  static int32_t Total(const std::string& state) {
    size_t slash = state.find('/');
    return slash == std::string::npos ? -1 : std::atoi(state.c_str() + slash + 1);
  }
  static int Count(const std::vector<std::string>& said, const char* what) {
    int n = 0;
    for (const std::string& s : said) n += s.find(what) != std::string::npos;
    return n;
  }
  static std::string Joined(const std::vector<std::string>& said) {
    std::string all;
    for (const std::string& s : said) all += "[" + s + "] ";
    return all;
  }
  // Both programs started on the database in Update mode.
  void StartBoth(const std::string& path) {
    ASSERT_TRUE(a_.Start("race-a"));
    ASSERT_TRUE(b_.Start("race-b"));
    a_.Do("open " + path);
    b_.Do("open " + path);
    a_.Do("mode " + std::to_string(kUpdate));
    b_.Do("mode " + std::to_string(kUpdate));
  }

  RaceProcess a_, b_;
};

// A types into a box without ending the entry; B types into the same box
// and ends its update; A ends its own. A is told once that its change was
// not saved, then shows B's value, in Browse too, and neither moving
// between records nor leaving the program tells it again.
TEST_F(TwoProcessRace, TheLoserOfAFieldUpdateIsToldOnceAndShowsWhatIsStored) {
  std::string path = Database("race.db");
  StartBoth(path);
  a_.Do("box SOURCE");
  a_.Do("type 111");
  b_.Do("box SOURCE");
  b_.Do("type 222");
  b_.Do("menu " + std::to_string(kEndUpdate));
  EXPECT_TRUE(b_.Said().empty());
  std::string stored = Stored(path, "SOURCE", 1);
  ASSERT_NE(stored.find("222"), std::string::npos) << stored;
  ASSERT_EQ(stored.find("111"), std::string::npos) << stored;
  EXPECT_EQ(b_.Do("show SOURCE"), stored);

  a_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, kConflict), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  EXPECT_EQ(a_.Do("show SOURCE"), stored);
  a_.Do("mode " + std::to_string(kBrowse));
  EXPECT_EQ(a_.Do("show SOURCE"), stored) << "in Browse";
  a_.Do("button " + std::to_string(kNextButton));
  a_.Do("button " + std::to_string(kPreviousButton));
  EXPECT_EQ(a_.Do("show SOURCE"), stored);
  a_.Do("mode " + std::to_string(kUpdate));
  EXPECT_EQ(a_.Do("show SOURCE"), stored);
  said = a_.Said();
  EXPECT_TRUE(said.empty()) << Joined(said);

  std::vector<std::string> onExit;
  EXPECT_EQ(a_.Quit(&onExit), 0);
  EXPECT_TRUE(onExit.empty()) << Joined(onExit);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(Stored(path, "SOURCE", 1), stored);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// The same with a structure: each program imports a molfile into the
// structure box in Update mode; the one that ends second is told and shows
// the structure the other stored.
TEST_F(TwoProcessRace, TheLoserOfAStructureUpdateIsToldOnceAndShowsWhatIsStored) {
  std::string path = Database("race.db");
  StartBoth(path);
  std::string benzene = std::string(VOKA_SOURCE_ROOT) + "/samples/benzene.mol";
  std::string ethanol = std::string(VOKA_SOURCE_ROOT) + "/samples/ethanol.mol";
  std::string before = a_.Do("show MOL");
  a_.Do("current MOL");
  a_.Do("answer Import 1152=" + benzene + ";1");
  a_.Do("menu 5121");
  std::string aImported = a_.Do("show MOL");
  b_.Do("current MOL");
  b_.Do("answer Import 1152=" + ethanol + ";1");
  b_.Do("menu 5121");
  b_.Do("menu " + std::to_string(kEndUpdate));
  std::string stored = b_.Do("show MOL");
  ASSERT_NE(stored, before) << "B's structure is stored";
  ASSERT_NE(stored, aImported);

  a_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, kConflict), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  EXPECT_EQ(a_.Do("show MOL"), stored);
  a_.Do("mode " + std::to_string(kBrowse));
  EXPECT_EQ(a_.Do("show MOL"), stored);
  std::vector<std::string> onExit;
  EXPECT_EQ(a_.Quit(&onExit), 0);
  EXPECT_TRUE(onExit.empty()) << Joined(onExit);
  // A program that starts now reads B's structure.
  RaceProcess c;
  ASSERT_TRUE(c.Start("race-c"));
  c.Do("open " + path);
  c.Do("mode " + std::to_string(kBrowse));
  EXPECT_EQ(c.Do("show MOL"), stored);
  EXPECT_EQ(c.Quit(), 0);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// A row of a table box: both programs type into the first QTY cell of the
// record; the second to end is told and its row shows the stored value.
TEST_F(TwoProcessRace, TheLoserOfATableRowUpdateIsToldOnceAndShowsWhatIsStored) {
  DSInit(10, nullptr);
  std::string error;
  std::string path = MakeBrowseDatabase(docs_, &error);
  DSEnd();
  ASSERT_FALSE(path.empty()) << error;
  StartBoth(path);
  std::string before = a_.Do("row QTY 0");
  ASSERT_EQ(before, "10");
  a_.Do("cell QTY 0");
  a_.Do("type 7");
  b_.Do("cell QTY 0");
  std::string clicked = b_.Do("editing");
  b_.Do("type 8");
  std::string typed = b_.Do("editing") + " / " + b_.Do("row QTY 0");
  b_.Do("menu " + std::to_string(kEndUpdate));
  std::string stored = Stored(path, "QTY", 1, kFieldLots, 1);
  ASSERT_NE(stored.find('8'), std::string::npos) << stored << " " << Joined(b_.Said()) << clicked << " / " << typed;
  EXPECT_EQ(b_.Do("row QTY 0"), stored);

  a_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, kConflict), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  EXPECT_EQ(a_.Do("row QTY 0"), stored);
  a_.Do("mode " + std::to_string(kBrowse));
  EXPECT_EQ(a_.Do("row QTY 0"), stored);
  std::vector<std::string> onExit;
  EXPECT_EQ(a_.Quit(&onExit), 0);
  EXPECT_TRUE(onExit.empty()) << Joined(onExit);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(Stored(path, "QTY", 1, kFieldLots, 1), stored);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// B deletes the record A is changing: A is told once when it ends its
// update and then shows the record that now stands at its place.
TEST_F(TwoProcessRace, AChangeToARecordAnotherProgramDeletedIsToldOnce) {
  std::string path = Database("race.db");
  StartBoth(path);
  a_.Do("box SOURCE");
  a_.Do("type 111");
  a_.Do("key 9");  // Tab: the value is taken, the record open for update
  b_.Do("menu 781");  // Delete Record, confirmed
  std::string next = b_.Do("show SOURCE");
  ASSERT_EQ(Stored(path, "SOURCE", 1), next);

  a_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, kConflict), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  a_.Do("mode " + std::to_string(kBrowse));
  a_.Do("button " + std::to_string(kNextButton));
  a_.Do("button " + std::to_string(kPreviousButton));
  EXPECT_EQ(a_.Do("show SOURCE"), next);
  said = a_.Said();
  EXPECT_TRUE(said.empty()) << Joined(said);
  std::vector<std::string> onExit;
  EXPECT_EQ(a_.Quit(&onExit), 0);
  EXPECT_TRUE(onExit.empty()) << Joined(onExit);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// Edit Database Definition in both programs at once: A's dialog is up
// when B adds a field and saves; A then adds another and saves. Both
// fields stand afterwards (or A is told why its field was not added), and
// both programs go on working with the database.
TEST_F(TwoProcessRace, TwoDefinitionEditsAtOnceKeepBothFields) {
  std::string path = Database("race.db");
  StartBoth(path);
  a_.Do("mode " + std::to_string(kBrowse));
  b_.Do("mode " + std::to_string(kBrowse));
  a_.Do("answer Edit Database Definition pause");
  std::string opened = a_.Do("menu 1540");
  ASSERT_EQ(opened.rfind("paused", 0), 0u) << opened;

  b_.Do("answer Edit Database Definition pause");
  ASSERT_EQ(b_.Do("menu 1540").rfind("paused", 0), 0u);
  b_.Do("press " + std::to_string(8192 + 3));  // Integer
  b_.Do("set 17 BFIELD");
  b_.Do("press 24");  // Add
  b_.Do("answer Modifying the Database Definition 1");
  b_.Do("press 1");  // Save, confirmed
  b_.Do("resume 0");
  std::vector<std::string> bSaid = b_.Said();

  a_.Do("press " + std::to_string(8192 + 3));
  a_.Do("set 17 AFIELD");
  a_.Do("press 24");
  a_.Do("answer Modifying the Database Definition 1");
  a_.Do("press 1");
  a_.Do("resume 0");
  std::vector<std::string> aSaid = a_.Said();

  RaceProcess c;
  ASSERT_TRUE(c.Start("race-c"));
  c.Do("open " + path);
  c.Do("mode " + std::to_string(kBrowse));
  EXPECT_EQ(c.Do("field BFIELD"), "known") << "B's field " << Joined(bSaid) << " / A said " << Joined(aSaid);
  std::string aField = c.Do("field AFIELD");
  if (aField != "known") {
    EXPECT_GE(Count(aSaid, "another user"), 1) << "A's field was dropped without a word: " << Joined(aSaid);
  }
  EXPECT_EQ(c.Quit(), 0);
  // Both programs still read and write their records.
  a_.Do("mode " + std::to_string(kUpdate));
  a_.Do("box SOURCE");
  a_.Do("type 333");
  a_.Do("menu " + std::to_string(kEndUpdate));
  std::string shown = a_.Do("show SOURCE");
  EXPECT_NE(shown.find("333"), std::string::npos) << shown;
  EXPECT_EQ(a_.Quit(), 0);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(Stored(path, "SOURCE", 1), shown);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// Save List under one name in both programs: B saves while A's Save List
// dialog is up; A's OK then asks whether to replace B's list, once.
TEST_F(TwoProcessRace, SavingAListUnderANameAnotherProgramJustUsedAsksFirst) {
  DSInit(10, nullptr);
  std::string error;
  std::string path = MakeBrowseDatabase(docs_, &error);
  DSEnd();
  ASSERT_FALSE(path.empty()) << error;
  StartBoth(path);
  a_.Do("mode " + std::to_string(kBrowse));
  b_.Do("mode " + std::to_string(kBrowse));
  a_.Do("answer Save List pause");
  std::string opened = a_.Do("menu 2049");
  ASSERT_EQ(opened.rfind("paused", 0), 0u) << opened << Joined(a_.Said());
  a_.Do("set 20 shared");
  b_.Do("answer Save List 20=shared;1");
  b_.Do("menu 2049");
  EXPECT_EQ(b_.Said().size(), 1u) << "the dialog only";
  a_.Do("answer 7");  // No: B's list stays
  a_.Do("answer Save List 2");  // and the dialog, still up, is cancelled
  a_.Do("resume 1");
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, "shared"), 1) << "asked once about B's list: " << Joined(said);
  EXPECT_EQ(a_.Quit(), 0);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// Save Query under one name in both programs, each with a query typed in
// Query mode: B saves while A's Save Query dialog is up; A's OK then asks
// whether to overwrite B's query, once.
TEST_F(TwoProcessRace, SavingAQueryUnderANameAnotherProgramJustUsedAsksFirst) {
  std::string path = Database("race.db");
  StartBoth(path);
  for (RaceProcess* p : {&a_, &b_}) {
    p->Do("mode 1");
    p->Do("box SOURCE");
    p->Do(p == &a_ ? "type a*" : "type b*");
    p->Do("key 9");  // the entry ends: the query holds it
  }
  a_.Do("answer Save Query pause");
  std::string opened = a_.Do("menu 1808");
  ASSERT_EQ(opened.rfind("paused", 0), 0u) << opened << Joined(a_.Said());
  a_.Do("set 20 shared");
  b_.Do("answer Save Query 20=shared;1");
  b_.Do("menu 1808");
  std::vector<std::string> bSaid = b_.Said();
  EXPECT_EQ(bSaid.size(), 1u) << "the dialog only: " << Joined(bSaid);
  a_.Do("answer 7");  // No: B's query stays
  a_.Do("answer Save Query 2");
  a_.Do("resume 1");
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, "shared"), 1) << "asked once about B's query: " << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  EXPECT_EQ(a_.Quit(), 0);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// Save Form of the same stored form in both programs: B takes a box off
// the form and saves it; A, whose copy was loaded before, is asked before
// it writes over the form another user saved since.
TEST_F(TwoProcessRace, SavingAFormAnotherProgramSavedSinceAsksFirst) {
  std::string path = Database("race.db");
  StartBoth(path);
  a_.Do("mode 0");
  b_.Do("mode 0");
  b_.Do("box SOURCE");
  b_.Do("menu 774");  // Clear: the box goes
  b_.Do("menu 520");  // Save Form
  EXPECT_TRUE(b_.Said().empty());
  a_.Do("answer 7");  // No: B's form stays
  a_.Do("menu 520");  // Save Form
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, "another user"), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  EXPECT_EQ(a_.Quit(), 0);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// A holds a new record open (typed, not ended) while B ends an update of
// another record: B waits for A's record, is asked once whether to wait on
// and, after A ends, saves. Both records stand and both programs show them.
TEST_F(TwoProcessRace, AnUpdateThatWaitsForAnotherProgramsNewRecordAsksOnceAndSaves) {
  std::string path = Database("race.db");
  StartBoth(path);
  std::string total = a_.Do("state");
  a_.Do("menu 780");  // New Record
  a_.Do("box SOURCE");
  a_.Do("type newA");
  b_.Do("box SOURCE");
  b_.Do("type 222");
  b_.Do("answer ~Another user pause");
  std::string waiting = b_.Do("menu " + std::to_string(kEndUpdate));
  ASSERT_EQ(waiting.rfind("paused", 0), 0u) << waiting;
  EXPECT_EQ(waiting.find("[behind]"), std::string::npos) << waiting;
  a_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> aSaid = a_.Said();
  EXPECT_TRUE(aSaid.empty()) << Joined(aSaid);
  b_.Do("resume 6");  // Yes: wait on
  std::vector<std::string> said = b_.Said();
  EXPECT_EQ(Count(said, "Another user"), 1) << Joined(said);
  EXPECT_EQ(said.size(), 1u) << Joined(said);
  std::string stored = Stored(path, "SOURCE", 1);
  EXPECT_NE(stored.find("222"), std::string::npos) << stored;
  EXPECT_EQ(b_.Do("show SOURCE"), stored);
  std::string added = a_.Do("show SOURCE");
  EXPECT_NE(added.find("newA"), std::string::npos) << added;
  EXPECT_EQ(a_.Quit(), 0);
  EXPECT_EQ(b_.Quit(), 0);
  RaceProcess c;
  ASSERT_TRUE(c.Start("race-c"));
  c.Do("open " + path);
  EXPECT_EQ(Total(c.Do("state")), Total(total) + 1) << "one record more";
  EXPECT_EQ(c.Quit(), 0);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// An SD file import that meets another program's open new record waits,
// asks once, and imports every record once the other program has ended.
TEST_F(TwoProcessRace, AnImportThatWaitsForAnotherProgramsNewRecordAsksOnceAndLoadsAll) {
  std::string path = Database("race.db");
  StartBoth(path);
  int32_t first = Total(a_.Do("state"));
  ASSERT_GT(first, 0);
  // Two new records of the data fields the database has.
  std::string sdfile = Doc("new.sdf");
  {
    std::ofstream out(sdfile);
    for (const char* name : {"ethanol", "benzene"}) {
      std::ifstream mol(std::string(VOKA_SOURCE_ROOT) + "/samples/" + name + ".mol");
      out << mol.rdbuf() << "> <SOURCE>\nimported " << name << "\n\n$$$$\n";
    }
  }
  b_.Do("menu 780");
  b_.Do("box SOURCE");
  b_.Do("type newB");
  a_.Do("answer Import 1152=" + sdfile + ";1");
  a_.Do("answer Import SDFile 1");
  a_.Do("answer ~Another user pause");
  std::string waiting = a_.Do("menu 5124");
  ASSERT_EQ(waiting.rfind("paused", 0), 0u) << waiting;
  EXPECT_EQ(waiting.find("[behind]"), std::string::npos) << waiting;
  b_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> bSaid = b_.Said();
  EXPECT_TRUE(bSaid.empty()) << Joined(bSaid);
  a_.Do("resume 6");
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, "Another user"), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  EXPECT_EQ(a_.Quit(), 0);
  EXPECT_EQ(b_.Quit(), 0);
  RaceProcess c;
  ASSERT_TRUE(c.Start("race-c"));
  c.Do("open " + path);
  // The two imported records and B's new one.
  EXPECT_EQ(Total(c.Do("state")), first + 3);
  EXPECT_EQ(c.Quit(), 0);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

// --- the same on a remote database ------------------------------------

// The program keeps passwords of at most 15 characters: the test logs in
// as a role of its own.
constexpr const char* kRole = "race_user";
constexpr const char* kRolePassword = "race-secret";

std::string g_password;
int32_t AnswerHost(int32_t code, int32_t, int32_t) {
  if (code == kStatusHostPassword) DSSetUserResponse(g_password.c_str());
  return code == kStatusHostPassword || code == kStatusOpeningHview ? 1 : 0;
}

class TwoProcessRaceRemote : public TwoProcessRace {
 protected:
  // A remote database (Root, ID, SOURCE) on the test program's server
  // with two records ("first", "second") and the default form "Remote" of a box per field; the
  // local file that names it.
  std::string MakeRemote(const ThrowawayServer& server) {
    PostgresParams params = ThrowawayServerParams(server, "postgres");
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    EXPECT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    if (!connection) return "";
    connection->Execute(std::string("DROP OWNED BY ") + kRole);
    connection->Execute(std::string("DROP ROLE IF EXISTS ") + kRole);
    EXPECT_EQ(connection->Execute(std::string("CREATE ROLE ") + kRole + " LOGIN SUPERUSER PASSWORD '" +
                                  kRolePassword + "'"),
              kStoreOk)
        << connection->ErrorText();
    g_password = kRolePassword;
    std::string path = Doc("remote.db");
    DSInit(10, AnswerHost);
    LoadSettingsStore();
    DSConnBlock block = DSAllocConnBlock();
    int32_t status = 0;
    EXPECT_EQ(DSSetConnBlock(block, 3, server.folder.c_str(), "postgres", kRole, &status), 1);
    DSSetConnBlockTCPPort(block, std::to_string(server.port).c_str());
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    EXPECT_GE(h, 0);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    WSCreateAddField(h, "ID", 3, 0, 0, -1);
    WSCreateAddField(h, "SOURCE", 2, 0, 0, -1);
    std::string hview = "race" + std::to_string(getpid());
    EXPECT_EQ(WSCreateRemoteDB(h, hview.c_str(), block), 1);
    DSFreeConnBlock(block);
    EXPECT_EQ(WSCreateClose(h), 1);
    int32_t id = DSOpen(path.c_str());
    EXPECT_GT(id, 0);
    if (id > 0 && DSPushDB(id)) {
      DSSetCursorContext(0);
      EXPECT_EQ(DSNewEntry(), 1);
      int32_t one = 1;
      EXPECT_EQ(DSPutField(1, &one, 4), 1);
      EXPECT_EQ(DSPutField(2, "first", -1), 1);
      EXPECT_EQ(DSFlushPendingUpdates(nullptr), 1);
      EXPECT_EQ(DSNewEntry(), 1);
      int32_t two = 2;
      EXPECT_EQ(DSPutField(1, &two, 4), 1);
      EXPECT_EQ(DSPutField(2, "second", -1), 1);
      EXPECT_EQ(DSFlushPendingUpdates(nullptr), 1);
      QELGlobalHandle form = NewEmptyForm(2);
      auto* record = static_cast<FormRecord*>(QELGlobalLock(form));
      for (int32_t field = 1; field <= 2; ++field) {
        RECT coords{720, 540 + 720 * field, 720 + 4320, 540 + 720 * field + 360};
        int32_t index = -1;
        FormObject scratch{};
        scratch.kind = kObjBox;
        InitNewBox(&scratch);
        FormObject* box = AddFormObj(record, kObjBox, &coords, &index, scratch.data);
        if (box && LockFormObj(box)) {
          SetBoxField(box, field);
          UnlockFormObj(box);
        }
      }
      QELGlobalUnlock(form);
      int32_t number = -1;
      EXPECT_EQ(StoreFormByName("Remote", form, &number, 1), 1);
      EXPECT_EQ(DSSetDefaultFormName("Remote"), 1);
      FreeForm(form);
      DSPopDB();
    }
    DSClose(id);
    FreeSettingsStore();
    DSEnd();
    return path;
  }
  // Both programs on the remote database in Update mode, each logging in
  // as the role.
  void StartBothRemote(const std::string& path) {
    ASSERT_TRUE(a_.Start("race-a"));
    ASSERT_TRUE(b_.Start("race-b"));
    for (RaceProcess* p : {&a_, &b_}) {
      p->Do(std::string("answer Enter 102=") + kRolePassword + ";1");
      p->Do("open " + path);
      p->Do("mode " + std::to_string(kUpdate));
    }
  }
  std::string StoredRemote(const std::string& path) {
    g_password = kRolePassword;
    DSInit(10, AnswerHost);
    std::string text = "(not read)";
    int32_t id = DSOpen(path.c_str());
    if (id > 0) {
      DSSetCursorContext(0);
      if (DSSetCursorIndex(1)) {
        QELGlobalHandle value = DSGetFormattedField(2, nullptr, 0);
        text = value != 0 ? static_cast<const char*>(QELGlobalLock(value)) : "";
        if (value != 0) {
          QELGlobalUnlock(value);
          qelGlobalFree(value);
        }
      }
      DSClose(id);
    }
    DSEnd();
    return text;
  }
};

TEST_F(TwoProcessRaceRemote, TheLoserOfAFieldUpdateIsToldOnceAndShowsWhatIsStored) {
  VOKA_NEED_POSTGRES(server);
  std::string path = MakeRemote(*server);
  ASSERT_FALSE(path.empty());
  StartBothRemote(path);
  a_.Do("box SOURCE");
  a_.Do("type 111");
  a_.Do("key 9");  // the value taken: the host's record opened for update
  a_.Said();
  b_.Do("box SOURCE");
  b_.Do("type 222");
  b_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> bSaid = b_.Said();
  std::string stored = StoredRemote(path);
  ASSERT_NE(stored.find("222"), std::string::npos) << stored << " " << Joined(bSaid);
  EXPECT_EQ(b_.Do("show SOURCE"), stored);

  a_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, kConflict), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  EXPECT_EQ(a_.Do("show SOURCE"), stored);
  a_.Do("mode " + std::to_string(kBrowse));
  EXPECT_EQ(a_.Do("show SOURCE"), stored);
  std::vector<std::string> onExit;
  EXPECT_EQ(a_.Quit(&onExit), 0);
  EXPECT_TRUE(onExit.empty()) << Joined(onExit);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(StoredRemote(path), stored);
}

// B deletes the host's record A is changing: A is told once and then
// shows the record that now stands at its place.
TEST_F(TwoProcessRaceRemote, AChangeToARecordAnotherProgramDeletedIsToldOnce) {
  VOKA_NEED_POSTGRES(server);
  std::string path = MakeRemote(*server);
  ASSERT_FALSE(path.empty());
  StartBothRemote(path);
  a_.Do("box SOURCE");
  a_.Do("type 111");
  a_.Do("key 9");
  a_.Said();
  b_.Do("menu 781");  // Delete Record, confirmed
  std::string next = b_.Do("show SOURCE");
  ASSERT_EQ(next, "second");

  a_.Do("menu " + std::to_string(kEndUpdate));
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, kConflict), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  a_.Do("mode " + std::to_string(kBrowse));
  EXPECT_EQ(a_.Do("show SOURCE"), next);
  std::vector<std::string> onExit;
  EXPECT_EQ(a_.Quit(&onExit), 0);
  EXPECT_TRUE(onExit.empty()) << Joined(onExit);
  EXPECT_EQ(b_.Quit(), 0);
  EXPECT_EQ(StoredRemote(path), next);
}

}  // namespace

// Two programs on one database, stepped in turn through the user's own
// steps (mode buttons, clicks on boxes, typing, menus): for each way the
// program writes, the second writer loses the race and is told so once, in
// front of its window; both windows then show what is stored, nothing a
// program committed is lost, and the file passes SQLite's integrity check.
// Each race runs on a local file and again on a remote database on a
// PostgreSQL server of the test's own where the program writes there too
// (a remote database's forms, queries and lists stay in the user's local
// file; its definition is the server's, of which the program changes only
// calculated fields).
//
// The racing programs are processes of this test binary (race_peer.h): each
// runs the program's own start-up, frame, form windows, message loop with
// its accelerators and data-source layer, and takes input as window
// messages at device pixels, the way the X events of a desktop reach it;
// what a box shows and what a message box says are read inside it.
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
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kConflict = "changed or deleted by another user";
constexpr const char* kReopen = "Re-open?";
// Mode buttons and menu items as the user reaches them.
constexpr int32_t kBrowse = 2, kUpdate = 3;
constexpr int32_t kEndUpdate = 1545;
constexpr int32_t kNextButton = 154, kPreviousButton = 152;

// The program keeps passwords of at most 15 characters: the remote tests
// log in as a role of their own.
constexpr const char* kRole = "race_user";
constexpr const char* kRolePassword = "race-secret";

std::string g_password;
// The test's own calls log in and go on where the layer asks (an SD file
// loaded to its end).
int32_t AnswerHost(int32_t code, int32_t, int32_t) {
  if (code == kStatusHostPassword) DSSetUserResponse(g_password.c_str());
  return code == kStatusHostPassword || code == kStatusOpeningHview || code == kStatusRecordNumber ||
                 code == kStatusProgress
             ? 1
             : 0;
}

// Each race runs on a local file and, where the program writes the same
// way to a server, on a remote database: one body per write path, the
// database and its field names chosen by the fixture.
class TwoProcessRace : public BaseProgramTest {
 protected:
  // A field's value of a record (or of entry `entry` of the group
  // `context` in it) as the database now holds it, read by a program of
  // its own.
  std::string Stored(const char* field, int32_t record, int32_t context = -1, int32_t entry = 0) {
    DSInit(10, remote_ ? AnswerHost : nullptr);
    std::string text = "(not read)";
    int32_t id = DSOpen(path_.c_str());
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
  std::string Stored(const std::string& field, int32_t record) { return Stored(field.c_str(), record); }
  // The local file's check (a remote database's user objects live there).
  std::string Integrity() {
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    if (OpenSqliteConnection(path_.c_str(), kSqliteOpenExisting, &connection, &error) != kStoreOk) return error;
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

  // The databases. The sample file: a box per field (SOURCE, MOL).
  void UseSample() {
    path_ = Database("race.db");
    text_ = "SOURCE";
    mol_ = "MOL";
  }
  // The browsing fixture: boxes and a table of the LOTS (QTY).
  void UseBrowse() {
    DSInit(10, nullptr);
    std::string error;
    path_ = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path_.empty()) << error;
    text_ = "SMILES";
    mol_ = "STRUCTURE";
  }
  // A program started on the database in Update mode (logging in as the
  // role on a remote one).
  void StartOne(RaceProcess* p, const char* name) {
    ASSERT_TRUE(p->Start(name));
    if (remote_) p->Do(std::string("answer Enter 102=") + kRolePassword + ";1");
    p->Do("open " + path_);
    p->Do("mode " + std::to_string(kUpdate));
    p->Said();  // the log-in
  }
  void StartBoth() {
    StartOne(&a_, "race-a");
    StartOne(&b_, "race-b");
  }
  // What a program started now shows of the first record's field, and
  // its record total.
  std::string Fresh(const std::string& field, int32_t* total = nullptr) {
    RaceProcess c;
    StartOne(&c, "race-c");
    c.Do("mode " + std::to_string(kBrowse));
    std::string shown = c.Do("show " + field);
    if (total != nullptr) *total = Total(c.Do("state"));
    EXPECT_EQ(c.Quit(), 0);
    return shown;
  }
  // A is told once, in front, and then shows `stored` in the box of
  // `field` (a table cell "QTY 0" when `row`), in Update and in Browse.
  void ExpectToldOnceShowing(const std::string& field, const std::string& stored, bool row = false) {
    std::string show = (row ? "row " : "show ") + field;
    std::vector<std::string> said = a_.Said();
    EXPECT_EQ(Count(said, kConflict), 1) << Joined(said);
    EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
    EXPECT_EQ(a_.Do(show), stored);
    a_.Do("mode " + std::to_string(kBrowse));
    EXPECT_EQ(a_.Do(show), stored) << "in Browse";
  }
  void QuitBoth() {
    std::vector<std::string> onExit;
    EXPECT_EQ(a_.Quit(&onExit), 0);
    EXPECT_TRUE(onExit.empty()) << Joined(onExit);
    EXPECT_EQ(b_.Quit(), 0);
    EXPECT_EQ(Integrity(), "ok");
  }

  // Keys typed into the entry. On a remote database the first key of a
  // change to a record asks once whether to open the host's record for
  // update (answered Yes, in front); the rest are typed once the question
  // has gone, as a user types on.
  void Type(RaceProcess* p, const std::string& text) {
    if (!remote_) {
      p->Do("type " + text);
      return;
    }
    p->Do("type " + text.substr(0, 1));
    std::vector<std::string> said = p->Said();
    EXPECT_LE(Count(said, kReopen), 1) << Joined(said);
    EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
    if (text.size() > 1) p->Do("type " + text.substr(1));
    said = p->Said();
    EXPECT_TRUE(said.empty()) << Joined(said);
  }

  // ---- the races

  // A types into a box without ending the entry; B types into the same
  // box and ends its update; A ends its own. A is told once that its
  // change was not saved, then shows B's value, in Browse too, and neither
  // moving between records nor leaving the program tells it again.
  void FieldRace() {
    StartBoth();
    a_.Do("box " + text_);
    Type(&a_, "111");
    if (remote_) a_.Do("key 9");  // the value taken: the host's record marked
    b_.Do("box " + text_);
    Type(&b_, "222");
    b_.Do("menu " + std::to_string(kEndUpdate));
    std::vector<std::string> bSaid = b_.Said();
    EXPECT_TRUE(bSaid.empty()) << Joined(bSaid);
    std::string stored = Stored(text_, 1);
    ASSERT_NE(stored.find("222"), std::string::npos) << stored;
    ASSERT_EQ(stored.find("111"), std::string::npos) << stored;
    EXPECT_EQ(b_.Do("show " + text_), stored);

    a_.Do("menu " + std::to_string(kEndUpdate));
    ExpectToldOnceShowing(text_, stored);
    a_.Do("button " + std::to_string(kNextButton));
    a_.Do("button " + std::to_string(kPreviousButton));
    EXPECT_EQ(a_.Do("show " + text_), stored);
    a_.Do("mode " + std::to_string(kUpdate));
    EXPECT_EQ(a_.Do("show " + text_), stored);
    std::vector<std::string> said = a_.Said();
    EXPECT_TRUE(said.empty()) << Joined(said);
    QuitBoth();
    EXPECT_EQ(Stored(text_, 1), stored);
  }

  // The same with a structure: each program imports a molfile into the
  // structure box in Update mode; the one that ends second is told and
  // shows the structure the other stored, as a program started afterwards
  // does.
  void StructureRace() {
    StartBoth();
    std::string benzene = std::string(VOKA_SOURCE_ROOT) + "/samples/benzene.mol";
    std::string ethanol = std::string(VOKA_SOURCE_ROOT) + "/samples/ethanol.mol";
    std::string before = a_.Do("show " + mol_);
    a_.Do("current " + mol_);
    a_.Do("answer Import 1152=" + benzene + ";1");
    a_.Do("menu 5121");
    std::string aImported = a_.Do("show " + mol_);
    b_.Do("current " + mol_);
    b_.Do("answer Import 1152=" + ethanol + ";1");
    b_.Do("menu 5121");
    b_.Do("menu " + std::to_string(kEndUpdate));
    std::string stored = b_.Do("show " + mol_);
    ASSERT_NE(stored, before) << "B's structure is stored";
    ASSERT_NE(stored, aImported);

    a_.Do("menu " + std::to_string(kEndUpdate));
    ExpectToldOnceShowing(mol_, stored);
    QuitBoth();
    EXPECT_EQ(Fresh(mol_), stored);
  }

  // A row of a table box: both programs type into the first QTY cell of
  // the record; the second to end is told and its row shows the stored
  // value.
  void TableRowRace() {
    StartBoth();
    ASSERT_EQ(a_.Do("row QTY 0"), "10");
    a_.Do("cell QTY 0");
    Type(&a_, "7");
    if (remote_) a_.Do("key 9");
    b_.Do("cell QTY 0");
    Type(&b_, "8");
    b_.Do("menu " + std::to_string(kEndUpdate));
    std::string stored = Stored("QTY", 1, kFieldLots, 1);
    ASSERT_NE(stored.find('8'), std::string::npos) << stored << " " << Joined(b_.Said());
    EXPECT_EQ(b_.Do("row QTY 0"), stored);

    a_.Do("menu " + std::to_string(kEndUpdate));
    ExpectToldOnceShowing("QTY 0", stored, true);
    QuitBoth();
    EXPECT_EQ(Stored("QTY", 1, kFieldLots, 1), stored);
  }

  // B deletes the record A is changing: A is told once when it ends its
  // update and then shows the record that now stands at its place.
  void DeletedRecordRace() {
    StartBoth();
    a_.Do("box " + text_);
    Type(&a_, "111");
    a_.Do("key 9");  // Tab: the value is taken, the record open for update
    a_.Said();
    b_.Do("menu 781");  // Delete Record, confirmed
    std::string next = b_.Do("show " + text_);
    ASSERT_EQ(Stored(text_, 1), next);

    a_.Do("menu " + std::to_string(kEndUpdate));
    ExpectToldOnceShowing(text_, next);
    a_.Do("button " + std::to_string(kNextButton));
    a_.Do("button " + std::to_string(kPreviousButton));
    EXPECT_EQ(a_.Do("show " + text_), next);
    std::vector<std::string> said = a_.Said();
    EXPECT_TRUE(said.empty()) << Joined(said);
    QuitBoth();
    EXPECT_EQ(Stored(text_, 1), next);
  }

  // Edit Database Definition in both programs at once: A's dialog is up
  // when B adds a field and saves; A then adds another and saves. Both
  // fields stand afterwards (or A is told why its field was not added),
  // and both programs go on working with the database.
  void DefinitionRace() {
    StartBoth();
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
    EXPECT_EQ(Count(aSaid, "[behind]"), 0) << Joined(aSaid);

    RaceProcess c;
    StartOne(&c, "race-c");
    EXPECT_EQ(c.Do("field BFIELD"), "known") << "B's field " << Joined(bSaid) << " / A said " << Joined(aSaid);
    std::string aField = c.Do("field AFIELD");
    if (aField != "known") {
      EXPECT_EQ(Count(aSaid, "Another user changed the definition"), 1)
          << "A's field was dropped without a word: " << Joined(aSaid);
    }
    EXPECT_EQ(c.Quit(), 0);
    // A shows the stored definition.
    EXPECT_EQ(a_.Do("field BFIELD"), "known");
    // Both programs still read and write their records.
    a_.Do("mode " + std::to_string(kUpdate));
    a_.Do("box " + text_);
    Type(&a_, "333");
    a_.Do("menu " + std::to_string(kEndUpdate));
    std::string shown = a_.Do("show " + text_);
    EXPECT_NE(shown.find("333"), std::string::npos) << shown << Joined(a_.Said());
    EXPECT_EQ(a_.Quit(), 0);
    EXPECT_EQ(b_.Quit(), 0);
    EXPECT_EQ(Stored(text_, 1), shown);
    EXPECT_EQ(Integrity(), "ok");
  }

  // Steps the paused dialog's field tree to the field at `path` as a user
  // does: a click into the tree, then Down and Up to each name, Right to
  // open a group on the way.
  void StepTree(RaceProcess* p, const std::vector<std::string>& path) {
    p->Do("click 16");
    for (size_t k = 0; k < path.size(); ++k) {
      for (int tries = 0;; ++tries) {
        std::string shown = p->Do("tree 16");
        int caret = -1, target = -1, i = 0;
        std::stringstream in(shown);
        for (std::string item; std::getline(in, item, '|'); ++i) {
          if (!item.empty() && item[0] == '*') caret = i;
          // A label is the name after its mark and indentation.
          size_t from = item.find_first_not_of("*|+-<> "), to = item.find_last_not_of("> ");
          if (from != std::string::npos && to != std::string::npos && item.substr(from, to - from + 1) == path[k])
            target = i;
        }
        ASSERT_GE(target, 0) << path[k] << " is not in the tree: " << shown;
        ASSERT_LT(tries, 40) << "the keys do not reach " << path[k] << ": " << shown;
        if (caret == target) break;
        p->Do(caret < target ? "key 40" : "key 38");
      }
      if (k + 1 < path.size()) p->Do("key 39");
    }
  }

  // Calculated Fields in both programs at once on a remote database: A's
  // dialog is up when B adds a calculation on PEAK under a name typed over
  // the proposed one and saves; A adds the proposed calculation on QTY and
  // saves. A is told once, in front, that nothing was saved, and its tree
  // then shows the stored definition, B's field in it; A adds its field
  // again and saves. Both fields stand with their values, and both programs
  // know them.
  void CalculatedFieldRace() {
    StartBoth();
    a_.Do("mode " + std::to_string(kBrowse));
    b_.Do("mode " + std::to_string(kBrowse));
    a_.Do("answer Calculated Fields pause");
    std::string opened = a_.Do("menu 1540");
    ASSERT_EQ(opened.rfind("paused", 0), 0u) << opened << Joined(a_.Said());
    b_.Do("answer Calculated Fields pause");
    ASSERT_EQ(b_.Do("menu 1540").rfind("paused", 0), 0u);

    ASSERT_NO_FATAL_FAILURE(StepTree(&b_, {"SPECTRA", "PEAK"}));
    ASSERT_EQ(b_.Do("text 17"), "AVE_PEAK");
    b_.Do("click 17");
    b_.Do("key 35");  // End
    for (int k = 0; k < 8; ++k) b_.Do("key 8");
    b_.Do("type MEAN_PEAK");
    b_.Do("click 24");  // Add
    b_.Do("click 1");   // Save
    b_.Do("resume 0");
    std::vector<std::string> bSaid = b_.Said();
    EXPECT_EQ(bSaid.size(), 1u) << "the dialog only: " << Joined(bSaid);

    ASSERT_NO_FATAL_FAILURE(StepTree(&a_, {"LOTS", "QTY"}));
    ASSERT_EQ(a_.Do("text 17"), "AVE_QTY");
    a_.Do("click 24");
    a_.Do("click 1");
    std::vector<std::string> aSaid = a_.Said();
    EXPECT_EQ(Count(aSaid, "Another user changed the definition"), 1) << Joined(aSaid);
    EXPECT_EQ(Count(aSaid, "[behind]"), 0) << Joined(aSaid);
    std::string tree = a_.Do("tree 16");
    EXPECT_NE(tree.find("MEAN_PEAK"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("AVE_QTY"), std::string::npos) << tree;
    ASSERT_NO_FATAL_FAILURE(StepTree(&a_, {"LOTS", "QTY"}));
    a_.Do("click 24");
    a_.Do("click 1");
    a_.Do("resume 0");
    aSaid = a_.Said();
    EXPECT_TRUE(aSaid.empty()) << Joined(aSaid);

    // B's dialog opened again shows A's field; both programs know both.
    b_.Do("answer Calculated Fields pause");
    ASSERT_EQ(b_.Do("menu 1540").rfind("paused", 0), 0u);
    tree = b_.Do("tree 16");
    EXPECT_NE(tree.find("AVE_QTY"), std::string::npos) << tree;
    EXPECT_NE(tree.find("MEAN_PEAK"), std::string::npos) << tree;
    b_.Do("resume 2");  // Cancel
    for (RaceProcess* p : {&a_, &b_})
      for (const char* field : {"AVE_QTY", "MEAN_PEAK"}) EXPECT_EQ(p->Do(std::string("field ") + field), "known") << p->Name() << " " << field;
    QuitBoth();

    // Each calculation has its value: nothing either program saved was
    // written over.
    double sum = 0;
    for (int32_t lot = 1; lot <= LotsOfRecord(1); ++lot) sum += std::atof(Stored("QTY", 1, kFieldLots, lot).c_str());
    std::string average = Stored("AVE_QTY", 1), peak = Stored("MEAN_PEAK", 1);
    EXPECT_NEAR(std::atof(average.c_str()), sum / LotsOfRecord(1), 1e-6) << average;
    EXPECT_FALSE(average.empty());
    EXPECT_EQ(std::atof(peak.c_str()), std::atof(Stored("PEAK", 1, kFieldSpectra, 1).c_str())) << peak;
    EXPECT_FALSE(peak.empty());
  }

  // Save List under one name in both programs: B saves while A's Save
  // List dialog is up; A's OK then asks whether to replace B's list, once.
  void ListRace() {
    StartBoth();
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
    EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
    QuitBoth();
  }

  // Save Query under one name in both programs, each with a query typed
  // in Query mode: B saves while A's Save Query dialog is up; A's OK then
  // asks whether to overwrite B's query, once.
  void QueryRace() {
    StartBoth();
    // The browsing fixture's text box is its last one: a query there is
    // typed into its ID box.
    bool ids = text_ == "SMILES";
    for (RaceProcess* p : {&a_, &b_}) {
      p->Do("mode 1");
      p->Do("box " + (ids ? std::string("ID") : text_));
      Type(p, ids ? (p == &a_ ? "1" : "2") : (p == &a_ ? "a*" : "b*"));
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
    QuitBoth();
  }

  // Save Form of the same stored form in both programs: B takes a box off
  // the form and saves it; A, whose copy was loaded before, is asked before
  // it writes over the form another user saved since.
  void FormRace() {
    StartBoth();
    a_.Do("mode 0");
    b_.Do("mode 0");
    b_.Do("box " + text_);
    b_.Do("menu 774");  // Clear: the box goes
    b_.Do("menu 520");  // Save Form
    EXPECT_TRUE(b_.Said().empty());
    a_.Do("answer 7");  // No: B's form stays
    a_.Do("menu 520");  // Save Form
    std::vector<std::string> said = a_.Said();
    EXPECT_EQ(Count(said, "another user"), 1) << Joined(said);
    EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
    QuitBoth();
  }

  // A holds a new record open (typed, not ended) while B ends an update of
  // another record. On a file B waits for A's record, is asked once
  // whether to wait on and, after A ends, saves; a server locks records
  // one by one, so B saves at once there. Both records stand and both
  // programs show them.
  void NewRecordRace() {
    StartBoth();
    std::string total = a_.Do("state");
    // On the browsing fixture A starts from record 3, which has no lots:
    // the new record's table is empty.
    if (remote_) {
      for (int k = 0; k < 4 && a_.Do("row LOT 0") != ""; ++k) a_.Do("button " + std::to_string(kNextButton));
      ASSERT_EQ(a_.Do("row LOT 0"), "") << a_.Do("state");
    }
    a_.Do("menu 780");  // New Record
    a_.Do("box " + text_);
    Type(&a_, "newA");
    // Tab on into the next object (on the browsing fixture the record's
    // empty table) and, in a table, a key typed: the record being added is
    // the program's own with everything under it, nothing is asked.
    a_.Do("key 9");
    if (remote_) a_.Do("type 5");
    std::vector<std::string> tabbed = a_.Said();
    EXPECT_TRUE(tabbed.empty()) << Joined(tabbed);
    b_.Do("box " + text_);
    Type(&b_, "222");
    if (!remote_) {
      b_.Do("answer ~Another user pause");
      std::string waiting = b_.Do("menu " + std::to_string(kEndUpdate));
      ASSERT_EQ(waiting.rfind("paused", 0), 0u) << waiting;
      EXPECT_EQ(waiting.find("[behind]"), std::string::npos) << waiting;
    } else {
      b_.Do("menu " + std::to_string(kEndUpdate));
    }
    a_.Do("menu " + std::to_string(kEndUpdate));
    std::vector<std::string> aSaid = a_.Said();
    EXPECT_TRUE(aSaid.empty()) << Joined(aSaid);
    if (!remote_) b_.Do("resume 6");  // Yes: wait on
    std::vector<std::string> said = b_.Said();
    EXPECT_EQ(Count(said, "Another user"), remote_ ? 0 : 1) << Joined(said);
    EXPECT_EQ(said.size(), remote_ ? 0u : 1u) << Joined(said);
    std::string stored = Stored(text_, 1);
    EXPECT_NE(stored.find("222"), std::string::npos) << stored;
    EXPECT_EQ(b_.Do("show " + text_), stored);
    std::string added = a_.Do("show " + text_);
    EXPECT_NE(added.find("newA"), std::string::npos) << added;
    if (remote_) {
      // The new record's first lot, with the key typed, as stored.
      std::string lot = a_.Do("row LOT 0");
      EXPECT_EQ(lot.rfind('5', 0), 0u) << lot;
      EXPECT_EQ(Stored("LOT", Total(total) + 1, kFieldLots, 1), lot);
    }
    QuitBoth();
    int32_t now = -1;
    Fresh(text_, &now);
    EXPECT_EQ(now, Total(total) + 1) << "one record more";
  }

  // An SD file import that meets another program's open new record on a
  // file waits, asks once, and imports every record once the other
  // program has ended (a server does not make it wait).
  void ImportRace() {
    StartBoth();
    int32_t first = Total(a_.Do("state"));
    ASSERT_GT(first, 0);
    // Two new records of the data fields the database has.
    std::string sdfile = Doc("new.sdf");
    {
      std::ofstream out(sdfile);
      for (const char* name : {"ethanol", "benzene"}) {
        std::ifstream mol(std::string(VOKA_SOURCE_ROOT) + "/samples/" + name + ".mol");
        out << mol.rdbuf() << "> <" << text_ << ">\nimported " << name << "\n\n$$$$\n";
      }
    }
    b_.Do("menu 780");
    b_.Do("box " + text_);
    Type(&b_, "newB");
    a_.Do("answer Import 1152=" + sdfile + ";1");
    a_.Do("answer Import SDFile 1");
    if (!remote_) {
      a_.Do("answer ~Another user pause");
      std::string waiting = a_.Do("menu 5124");
      ASSERT_EQ(waiting.rfind("paused", 0), 0u) << waiting;
      EXPECT_EQ(waiting.find("[behind]"), std::string::npos) << waiting;
    } else {
      a_.Do("menu 5124");
    }
    b_.Do("menu " + std::to_string(kEndUpdate));
    std::vector<std::string> bSaid = b_.Said();
    EXPECT_TRUE(bSaid.empty()) << Joined(bSaid);
    if (!remote_) a_.Do("resume 6");
    std::vector<std::string> said = a_.Said();
    EXPECT_EQ(Count(said, "Another user"), remote_ ? 0 : 1) << Joined(said);
    EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
    QuitBoth();
    // The two imported records and B's new one.
    int32_t now = -1;
    Fresh(text_, &now);
    EXPECT_EQ(now, first + 3);
  }

  RaceProcess a_, b_;
  std::string path_, text_, mol_;
  bool remote_ = false;
};

TEST_F(TwoProcessRace, TheLoserOfAFieldUpdateIsToldOnceAndShowsWhatIsStored) {
  ASSERT_NO_FATAL_FAILURE(UseSample());
  FieldRace();
}
TEST_F(TwoProcessRace, TheLoserOfAStructureUpdateIsToldOnceAndShowsWhatIsStored) {
  ASSERT_NO_FATAL_FAILURE(UseSample());
  StructureRace();
}
TEST_F(TwoProcessRace, TheLoserOfATableRowUpdateIsToldOnceAndShowsWhatIsStored) {
  ASSERT_NO_FATAL_FAILURE(UseBrowse());
  TableRowRace();
}
TEST_F(TwoProcessRace, AChangeToARecordAnotherProgramDeletedIsToldOnce) {
  ASSERT_NO_FATAL_FAILURE(UseSample());
  DeletedRecordRace();
}
// A changes one field of the record (the value taken, the entry moved on
// to the table), B changes another and saves; A then types into B's field,
// keys typed ahead. A is asked once, in front, whether to open the record
// again, then types into the value B stored; both changes are saved.
TEST_F(TwoProcessRace, AChangeAfterAnotherProgramSavedTheRecordAsksOnceAndKeepsBoth) {
  ASSERT_NO_FATAL_FAILURE(UseBrowse());
  StartBoth();
  a_.Do("box SMILES");
  a_.Do("type 111");
  a_.Do("key 9");
  b_.Do("box AMW");
  b_.Do("type 222");
  b_.Do("menu " + std::to_string(kEndUpdate));
  double bStored = std::atof(Stored("AMW", 1).c_str());
  a_.Said();
  a_.Do("box AMW");
  a_.Do("type 333");
  std::vector<std::string> said = a_.Said();
  EXPECT_EQ(Count(said, kReopen), 1) << Joined(said);
  EXPECT_EQ(Count(said, "[behind]"), 0) << Joined(said);
  a_.Do("menu " + std::to_string(kEndUpdate));
  said = a_.Said();
  EXPECT_TRUE(said.empty()) << Joined(said);
  // A's first key starts a new value in place of B's digits (the keys
  // typed while the question was up went to it).
  double aStored = std::atof(Stored("AMW", 1).c_str());
  EXPECT_NEAR(aStored, 3, 1e-5 * aStored) << bStored;
  EXPECT_NEAR(std::atof(a_.Do("show AMW").c_str()), aStored, 1e-5 * aStored);
  EXPECT_EQ(Stored("SMILES", 1), a_.Do("show SMILES"));
  EXPECT_EQ(Stored("SMILES", 1).rfind("111", 0), 0u) << Stored("SMILES", 1);
  QuitBoth();
}

TEST_F(TwoProcessRace, TwoDefinitionEditsAtOnceKeepBothFields) {
  ASSERT_NO_FATAL_FAILURE(UseSample());
  DefinitionRace();
}
TEST_F(TwoProcessRace, SavingAListUnderANameAnotherProgramJustUsedAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(UseBrowse());
  ListRace();
}
TEST_F(TwoProcessRace, SavingAQueryUnderANameAnotherProgramJustUsedAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(UseSample());
  QueryRace();
}
TEST_F(TwoProcessRace, SavingAFormAnotherProgramSavedSinceAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(UseSample());
  FormRace();
}
TEST_F(TwoProcessRace, AnUpdateThatWaitsForAnotherProgramsNewRecordAsksOnceAndSaves) {
  ASSERT_NO_FATAL_FAILURE(UseSample());
  NewRecordRace();
}
TEST_F(TwoProcessRace, AnImportThatWaitsForAnotherProgramsNewRecordAsksOnceAndLoadsAll) {
  ASSERT_NO_FATAL_FAILURE(UseSample());
  ImportRace();
}

// --- the same on a remote database ------------------------------------

// The browsing fixture made as a Hview on the test program's server
// (records, entries and the form "Browse", which stays in the local file
// as a user's forms, queries and lists do).
class TwoProcessRaceRemote : public TwoProcessRace {
 protected:
  void UseRemote(const ThrowawayServer& server) {
    PostgresParams params = ThrowawayServerParams(server, "postgres");
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    // A race's Hview goes with the role it belongs to.
    connection->Execute(std::string("DROP OWNED BY ") + kRole);
    connection->Execute(std::string("DROP ROLE IF EXISTS ") + kRole);
    ASSERT_EQ(connection->Execute(std::string("CREATE ROLE ") + kRole + " LOGIN SUPERUSER PASSWORD '" +
                                  kRolePassword + "'"),
              kStoreOk)
        << connection->ErrorText();
    g_password = kRolePassword;
    remote_ = true;
    DSInit(10, AnswerHost);
    LoadSettingsStore();
    path_ = MakeBrowseDatabase(docs_, &error, [&](int32_t h) {
      DSConnBlock block = DSAllocConnBlock();
      int32_t status = 0;
      bool ok = DSSetConnBlock(block, 3, server.folder.c_str(), "postgres", kRole, &status) == 1;
      DSSetConnBlockTCPPort(block, std::to_string(server.port).c_str());
      ok = ok && WSCreateRemoteDB(h, ("race" + std::to_string(getpid())).c_str(), block) == 1;
      DSFreeConnBlock(block);
      return ok;
    });
    FreeSettingsStore();
    DSEnd();
    ASSERT_FALSE(path_.empty()) << error;
    text_ = "SMILES";
    mol_ = "STRUCTURE";
  }
};

TEST_F(TwoProcessRaceRemote, TheLoserOfAFieldUpdateIsToldOnceAndShowsWhatIsStored) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  FieldRace();
}
TEST_F(TwoProcessRaceRemote, TheLoserOfAStructureUpdateIsToldOnceAndShowsWhatIsStored) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  StructureRace();
}
TEST_F(TwoProcessRaceRemote, TheLoserOfATableRowUpdateIsToldOnceAndShowsWhatIsStored) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  TableRowRace();
}
TEST_F(TwoProcessRaceRemote, AChangeToARecordAnotherProgramDeletedIsToldOnce) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  DeletedRecordRace();
}
TEST_F(TwoProcessRaceRemote, SavingAListUnderANameAnotherProgramJustUsedAsksFirst) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  ListRace();
}
TEST_F(TwoProcessRaceRemote, SavingAQueryUnderANameAnotherProgramJustUsedAsksFirst) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  QueryRace();
}
TEST_F(TwoProcessRaceRemote, SavingAFormAnotherProgramSavedSinceAsksFirst) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  FormRace();
}
TEST_F(TwoProcessRaceRemote, TwoCalculatedFieldEditsAtOnceKeepBothFields) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  CalculatedFieldRace();
}
TEST_F(TwoProcessRaceRemote, ANewRecordAndAnUpdateAtOnceBothStand) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  NewRecordRace();
}
TEST_F(TwoProcessRaceRemote, AnImportBesideAnotherProgramsNewRecordLoadsAll) {
  VOKA_NEED_POSTGRES(server);
  ASSERT_NO_FATAL_FAILURE(UseRemote(*server));
  ImportRace();
}

}  // namespace

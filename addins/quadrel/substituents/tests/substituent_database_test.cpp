// The substituent database over an in-memory host: opening and its checks,
// footnotes, generated abbreviations and the rule for them, quoting of
// keys in queries, and the working database of an export.
#include "addins/common/file_utilities.h"
#include "addins/quadrel/substituents/substituent_cells.h"
#include "addins/quadrel/substituents/substituent_value_prompt.h"
#include "addins/quadrel/substituents/value_prompt_rules.h"
#include "addins/quadrel/substituents/substituent_database.h"
#include "addins/quadrel/substituents/substituent_text.h"
#include "addins/quadrel/substituents/tests/fake_substituent_host.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>

namespace {

using quadrel::CSubstituentDatabase;
using quadrel_test::FakeSubstituentHost;
using quadrel_test::MemDb;

// Message ids in the order they were reported, with or without a text. Reports() counts them, and
// a test may clear them between its cases.
std::vector<int32_t> g_reports;
std::map<std::string, std::string> g_profile;

// Kept apart from g_reports so that a test clearing the ids between cases still has all its
// categories checked in TearDown.
std::vector<int16_t> g_categories;
void Report(int16_t category, int32_t id, bool, int32_t) {
  g_reports.push_back(id);
  g_categories.push_back(category);
}
void ReportText(int16_t category, int32_t id, const char*, bool, int32_t) {
  g_reports.push_back(id);
  g_categories.push_back(category);
}
// Looks up by key alone; the first argument is ignored, so a key has one value for all sections.
// The fallback is turned into a std::string and must therefore not be null.
std::string ProfileText(const char*, const char* key, const char* fallback) {
  auto it = g_profile.find(key);
  return it != g_profile.end() ? it->second : fallback;
}
// Reads the same map as ProfileText, so a test sets numbers as text: "2" gives 2. Text that does
// not start with a number gives 0 from atoi, not the fallback.
int32_t ProfileNumber(const char*, const char* key, int32_t fallback) {
  auto it = g_profile.find(key);
  return it != g_profile.end() ? std::atoi(it->second.c_str()) : fallback;
}

// Connects a CSubstituentDatabase to the in-memory host and catches its messages and profile reads
// in the globals above. A test fills host and g_profile first, then drives db and looks at what
// changed in the host.
class SubstituentDatabaseTest : public ::testing::Test {
 protected:
  // The globals outlive a single test, so they are emptied before the services that use them are
  // installed and db gets its host.
  void SetUp() override {
    g_reports.clear();
    g_categories.clear();
    g_profile.clear();
    quadrel::AddInServices s;
    s.reportError = Report;
    s.reportErrorText = ReportText;
    s.getProfileText = ProfileText;
    s.getProfileNumber = ProfileNumber;
    quadrel::SetAddInServices(s);
    db.SetHost(&host);
  }
  void TearDown() override {
    // A PL program reads the add-in's errors back under category 7.
    for (int16_t category : g_categories) EXPECT_EQ(category, 7);
    // The services are global, so defaults replace the callbacks before the next test. The
    // fixture's members are destroyed after TearDown, so whatever db does in its destructor
    // already meets these defaults.
    quadrel::SetAddInServices(quadrel::AddInServices());
  }
  int Reports(int32_t id) const { return static_cast<int>(std::count(g_reports.begin(), g_reports.end(), id)); }

  // Declared before db, which holds a pointer to it: members are destroyed in reverse order, so
  // the host is still there while db goes away.
  FakeSubstituentHost host;
  CSubstituentDatabase db;
};

// A quote inside the value is doubled, so A"B is sent as "A""B". In the last case this keeps the
// whole text one string; with single quotes it would end after x and the rest would be read as a
// second condition.
TEST(SubstituentText, QueryValuesAreQuotedWithTheirQuotesDoubled) {
  const struct {
    const char* value;
    const char* query;
  } cases[] = {{"Me", "abbreviation = \"Me\""},
               {"", "abbreviation = \"\""},
               {"A\"B", "abbreviation = \"A\"\"B\""},
               {"x\" or abbreviation = \"y", "abbreviation = \"x\"\" or abbreviation = \"\"y\""}};
  for (const auto& c : cases) EXPECT_EQ(quadrel::AbbreviationQuery(c.value), c.query) << c.value;
}

// The number is 12 throughout. "S%03d" pads it to S012, and "%%" is a literal percent sign, so
// "%%%ld" still has one conversion and gives %12. Templates with no conversion, with two, or with
// "%s" fall back to AB12; formatting an integer through "%s" would use it as an address.
TEST(SubstituentText, GeneratedAbbreviationsTakeOnlyTemplatesOfOneInteger) {
  const struct {
    const char* templateText;
    const char* text;
  } cases[] = {{"AB%li", "AB12"}, {"S%03d", "S012"}, {"%s", "AB12"}, {"X%d%d", "AB12"}, {"plain", "AB12"},
               {"%%%ld", "%12"}};
  for (const auto& c : cases)
    EXPECT_EQ(quadrel::GeneratedAbbreviationText(c.templateText, 12), c.text) << c.templateText;
}

// Register returns true just for a new entry. "ME" in database 2 meets the "Me" already there and
// the first spelling is kept, while "me" in database 3 is an entry of its own. Entries count from
// 0, and an index past the end gives a null pointer.
TEST(FootnoteList, AKeyInAnotherLetterCaseIsOneEntryPerDatabase) {
  quadrel::CFootnoteList list;
  EXPECT_TRUE(list.Register("Me", 2));
  EXPECT_FALSE(list.Register("ME", 2));
  EXPECT_TRUE(list.Register("me", 3));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Entry(0)->key, "Me");
  EXPECT_EQ(list.Entry(1)->db, 3);
  EXPECT_EQ(list.Entry(2), nullptr);
}

// Each broken database is closed again with its message and the path
// comes back empty.
TEST_F(SubstituentDatabaseTest, ChecksOfTheOpenedDatabase) {
  // A good database has a structure field of type 9 named Substituent, where a leading underscore
  // and lower case are accepted, a Footnote field of type 1 or 2, and a key field that exists. A
  // bad structure field gives 8141, a bad or absent footnote field 8149 and an unknown key 8150.
  const struct {
    std::vector<quadrel_test::MemField> fields;
    const char* key;
    int32_t result;
  } cases[] = {
      {{{"Substituent", 9}, {"Footnote", 1}, {"Abbreviation", 1}}, "Abbreviation", 1},
      {{{"_substituent", 9}, {"Footnote", 2}, {"Abbreviation", 1}}, "Abbreviation", 1},
      {{{"Substituent", 9}, {"Abbreviation", 1}}, "Abbreviation", 8149},
      {{{"Substituent", 9}, {"Footnote", 3}, {"Abbreviation", 1}}, "Abbreviation", 8149},
      {{{"Substituent", 1}, {"Footnote", 1}, {"Abbreviation", 1}}, "Abbreviation", 8141},
      {{{"Structure", 9}, {"Footnote", 1}, {"Abbreviation", 1}}, "Abbreviation", 8141},
      {{{"Substituent", 9}, {"Footnote", 1}, {"Abbreviation", 1}}, "none", 8150},
  };
  // Every case gets its own id and path, because Open does not repeat its checks for a path it
  // already has open.
  int32_t id = 10;
  for (const auto& c : cases) {
    std::string path = "/data/subst" + std::to_string(id) + ".db";
    host.AddDb(id, path, c.fields, c.key);
    g_reports.clear();
    // Open takes the path as in and out argument, so a copy is passed and the original stays for
    // the comparison.
    std::string asked = path;
    EXPECT_EQ(db.Open(&asked, false), c.result) << path;
    if (c.result == 1) {
      EXPECT_EQ(asked, path);
      EXPECT_TRUE(db.IsOpen());
      EXPECT_TRUE(g_reports.empty());
    } else {
      EXPECT_EQ(asked, "");
      EXPECT_FALSE(db.IsOpen());
      EXPECT_FALSE(host.dbs[id].open) << "closed again";
      EXPECT_EQ(Reports(c.result), 1);
    }
    ++id;
  }
}

// The host already has this database open before db sees it, as it would for a table's own
// database. Neither a failed check nor a later Close may close it, since others still use it.
TEST_F(SubstituentDatabaseTest, TheTablesOwnDatabaseIsNeverClosed) {
  host.AddDb(1, "/data/hits.db", {{"Structure", 9}, {"Name", 1}}, "Name");
  host.dbs[1].open = true;
  std::string path = "/data/hits.db";
  EXPECT_EQ(db.Open(&path, false), 8141);
  EXPECT_TRUE(host.dbs[1].open);

  // The same database is now given valid fields, so that the second half reaches Close after a
  // successful Open. The key field number counts from 1, so 3 is Abbreviation.
  host.dbs[1].fields = {{"Substituent", 9}, {"Footnote", 1}, {"Abbreviation", 1}};
  host.dbs[1].keyField = 3;
  path = "/data/hits.db";
  ASSERT_EQ(db.Open(&path, false), 1);
  db.Close();
  EXPECT_TRUE(host.dbs[1].open);
}

// Fields of type 8 do not make Open fail: it returns 1 and reports 8153 for each of the two, Tests
// and Runs.
TEST_F(SubstituentDatabaseTest, ParentFieldsAreReportedOnceEach) {
  host.AddDb(2, "/data/h.db",
             {{"Substituent", 9}, {"Footnote", 1}, {"Abbreviation", 1}, {"Tests", 8}, {"Runs", 8}}, "Abbreviation");
  std::string path = "/data/h.db";
  EXPECT_EQ(db.Open(&path, false), 1);
  EXPECT_EQ(Reports(8153), 2);
  // The same path again (other letter case) opens nothing and says nothing.
  path = "/DATA/H.DB";
  EXPECT_EQ(db.Open(&path, false), 1);
  // Still the one open from the first call, so paths are compared without regard to letter case.
  EXPECT_EQ(host.opens, 1);
  EXPECT_EQ(Reports(8153), 2);
}

// The file name is taken from the path asked for and tried in the profile's folder:
// /home/me/groups.db becomes /shared/subst/groups.db. The caller's string is rewritten, so it must
// use the path it gets back.
TEST_F(SubstituentDatabaseTest, AMissingFileIsLookedForInTheDefaultFolder) {
  host.AddSubstituentDb(2, "/shared/subst/groups.db");
  g_profile["DefaultSubstituentDbPath"] = "/shared/subst/";
  std::string path = "/home/me/groups.db";
  EXPECT_EQ(db.Open(&path, false), 1);
  EXPECT_EQ(path, "/shared/subst/groups.db");
  EXPECT_EQ(db.Path(), "/shared/subst/groups.db");

  // other.db is in neither folder. Open gives 8000, and groups.db, open until now, is closed as
  // well, so a failure does not leave the earlier database in use.
  std::string missing = "/home/me/other.db";
  EXPECT_EQ(db.Open(&missing, false), 8000);
  EXPECT_EQ(missing, "");
  EXPECT_FALSE(db.IsOpen()) << "a failed open leaves none open";
  EXPECT_FALSE(host.dbs[2].open);
  EXPECT_TRUE(g_reports.empty()) << "the caller reports a missing file";
  // An empty path is a valid request for no database: the result is 1, but nothing is open.
  std::string empty;
  EXPECT_EQ(db.Open(&empty, false), 1);
  EXPECT_FALSE(db.IsOpen());
}

// AB1 is taken in the user's database and the new records go into the working copy, so both
// databases must be searched. The first free text is AB2; once that is stored in the copy, the
// next is AB3.
TEST_F(SubstituentDatabaseTest, GeneratedAbbreviationsSkipThoseInUse) {
  MemDb& user = host.AddSubstituentDb(2, "/data/user.db");
  FakeSubstituentHost::AddRecord(user, {{"Abbreviation", "AB1"}, {"Footnote", "Y"}});
  host.AddSubstituentDb(3, "/tmp/work.db");
  std::string path = "/data/user.db";
  ASSERT_EQ(db.Open(&path, false), 1);
  host.dbs[2].local = false;  // not writable: a working copy is made
  // The routine hands back the path of the working copy through its argument. Here that is
  // database 3, added beforehand and still empty.
  host.routine = [&](const char* name, std::string* argument) {
    EXPECT_STREQ(name, "QEL_CreateDbFromActiveDb");
    *argument = "/tmp/work.db";
    return true;
  };
  // The first option says what to do without an abbreviation; 1 generates one.
  db.SetExportOptions({1, false, true, true, true});
  ASSERT_TRUE(db.BeginExport());
  ASSERT_EQ(db.WorkingDb(), 3);

  std::string text;
  for (const char* expected : {"AB2", "AB3"}) {
    FakeSubstituentHost::AddRecord(host.dbs[3], {});
    size_t fresh = host.dbs[3].records.size() - 1;
    // Looking for a free abbreviation runs queries of its own, so the new record has to be
    // selected again before it is written. hits holds record indices from 0, current is a position
    // in hits from 1, and the result is the database id.
    auto refind = [&] {
      host.dbs[3].hits.assign(1, fresh);
      host.dbs[3].current = 1;
      return 3;
    };
    ASSERT_TRUE(db.GenerateAbbreviation(&text, refind));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(host.Value(3, "Footnote", host.dbs[3].records.size() - 1), "Y");
  }
  EXPECT_EQ(host.Value(3, "Abbreviation", 0), "AB2");
  EXPECT_EQ(host.Value(3, "Abbreviation", 1), "AB3");
  db.EndExport();
}

// The footnote table's rule for generated abbreviations: only what this
// export generated is cleared (0) or deleted (2); a user's "AB7" stays.
TEST_F(SubstituentDatabaseTest, OnlyGeneratedAbbreviationsAreForgotten) {
  // One pass for each value of the profile setting: "0" clears the generated text, "1" leaves it
  // and "2" deletes the record.
  for (const char* rule : {"0", "1", "2"}) {
    SCOPED_TRACE(rule);
    g_profile["SubstWithGeneratedAbbreviations"] = rule;
    // The host starts afresh in each pass, with the same id and path as before.
    host.dbs.clear();
    MemDb& user = host.AddSubstituentDb(2, "/data/user.db");
    FakeSubstituentHost::AddRecord(user, {{"Abbreviation", "AB7"}, {"Footnote", "Y"}});
    FakeSubstituentHost::AddRecord(user, {{"Footnote", "N"}});
    std::string path = "/data/user.db";
    // Without this, Open would take the path as already open and would not open the newly added
    // database.
    db.Close();
    ASSERT_EQ(db.Open(&path, false), 1);
    db.SetExportOptions({1, false, true, true, true});
    ASSERT_TRUE(db.BeginExport());
    ASSERT_EQ(db.WorkingDb(), 2) << "a local database that can be written";

    // The user's record, listed by its footnote flag.
    host.ExecuteQuery(2, "Abbreviation = \"AB7\"");
    host.SetCursorIndex(2, 1);
    // The flag tells whether this export generated the abbreviation. False marks AB7 as the user's
    // own, and that alone protects it from the loop below, which goes over all footnotes.
    db.RegisterFootnote(2, false);
    // A new substituent's generated abbreviation.
    auto refind = [&] {
      host.dbs[2].hits.assign(1, 1);
      host.dbs[2].current = 1;
      return 2;
    };
    std::string text;
    ASSERT_TRUE(db.GenerateAbbreviation(&text, refind));
    EXPECT_EQ(text, "AB1");
    db.RegisterFootnote(2, true);
    ASSERT_EQ(db.FootnoteCount(), 2);

    // Runs over both entries, the user's and the generated one, to show that the call itself
    // leaves the user's entry alone.
    for (int32_t n = 0; n < db.FootnoteCount(); ++n) db.ForgetGeneratedAbbreviation(n);
    EXPECT_EQ(host.Value(2, "Abbreviation", 0), "AB7");
    if (std::string(rule) == "2") {
      EXPECT_EQ(host.dbs[2].records.size(), 1u);
    } else {
      ASSERT_EQ(host.dbs[2].records.size(), 2u);
      EXPECT_EQ(host.Value(2, "Abbreviation", 1), std::string(rule) == "0" ? "<none>" : "AB1");
    }
    db.EndExport();
  }
}

// The second key contains quotes and the word or. Undoubled, it would select the records x and y
// instead of its own, so the query text and the abbreviation read back are both checked.
TEST_F(SubstituentDatabaseTest, FootnoteKeysWithQuotesSelectTheirRecord) {
  MemDb& remote = host.AddSubstituentDb(2, "/data/remote.db");
  remote.local = false;
  FakeSubstituentHost::AddRecord(remote, {{"Abbreviation", "x"}, {"Footnote", "Y"}});
  FakeSubstituentHost::AddRecord(remote, {{"Abbreviation", "x\" or Abbreviation = \"y"}, {"Footnote", "yes"}});
  FakeSubstituentHost::AddRecord(remote, {{"Abbreviation", "y"}, {"Footnote", "no"}});
  std::string path = "/data/remote.db";
  ASSERT_EQ(db.Open(&path, false), 1);
  // Puts the cursor on each record in turn, as RegisterFootnote reads the current one. The flags
  // "Y" and "yes" list a record, "no" does not.
  for (int r = 0; r < 3; ++r) {
    host.dbs[2].hits.assign(1, static_cast<size_t>(r));
    host.dbs[2].current = 1;
    db.RegisterFootnote(2, false);
  }
  ASSERT_EQ(db.FootnoteCount(), 2) << "\"no\" is not listed";
  // Footnotes are selected by index from 0, so 1 is the second one listed. With two in the list,
  // index 2 is refused further down.
  ASSERT_TRUE(db.SelectFootnoteRecord(1));
  EXPECT_EQ(host.queries.back(), "Abbreviation = \"x\"\" or Abbreviation = \"\"y\"");
  std::string text;
  ASSERT_TRUE(db.FootnoteAbbreviation(&text));
  EXPECT_EQ(text, "x\" or Abbreviation = \"y");
  EXPECT_FALSE(db.SelectFootnoteRecord(2));

  // A footnote of another database whose key field holds integers
  // (type 3): the number goes without quotes.
  MemDb& numbered = host.AddDb(3, "/data/numbered.db", {{"ID", 3}, {"Footnote", 1}, {"Abbreviation", 1}}, "ID");
  numbered.local = false;
  numbered.open = true;
  FakeSubstituentHost::AddRecord(numbered, {{"ID", "12"}, {"Footnote", "Y"}});
  host.dbs[3].hits.assign(1, 0u);
  host.dbs[3].current = 1;
  db.RegisterFootnote(3, false);
  ASSERT_EQ(db.FootnoteCount(), 3);
  ASSERT_TRUE(db.SelectFootnoteRecord(2));
  EXPECT_EQ(host.queries.back(), "ID = 12");
}

// The host has no routine set here, so no working copy of the remote database can be made.
// BeginExport then fails with 8130 instead of writing to the remote one.
TEST_F(SubstituentDatabaseTest, ARemoteSubstituentDatabaseStopsTheExportWithoutItsCopy) {
  MemDb& remote = host.AddSubstituentDb(2, "/data/remote.db");
  remote.local = false;
  std::string path = "/data/remote.db";
  ASSERT_EQ(db.Open(&path, false), 1);
  EXPECT_FALSE(db.IsWritable());
  db.SetExportOptions({0, true, true, true, true});
  EXPECT_FALSE(db.BeginExport()) << "no QUADREL routine answers";
  EXPECT_EQ(Reports(8130), 1);

  // A definition naming a database that is not open.
  db.Close();
  // The options still call for a substituent database though none is open, which gives 8129. The
  // options set below differ in the fourth flag alone, and that turns the failure into a success
  // without a working database.
  EXPECT_FALSE(db.BeginExport());
  EXPECT_EQ(Reports(8129), 1);
  // Without a substituent database there are no substituent columns: the
  // table is written without a working database.
  db.SetExportOptions({0, true, true, false, true});
  EXPECT_TRUE(db.BeginExport());
  EXPECT_EQ(db.WorkingDb(), 0);
  db.EndExport();
}

// The temporary database with new substituents: a failed copy names the
// file and asks again; the temporary file goes only after a copy or a
// cancel, and only from the private temporary folder.
TEST_F(SubstituentDatabaseTest, SavingTheTemporaryDatabaseIsChecked) {
  std::string made;
  // The add-in chooses the path and passes it in. The routine writes a real file there, because
  // the copying and deleting checked below happen on disk, not in the fake host.
  host.routine = [&](const char* name, std::string* argument) {
    EXPECT_STREQ(name, "QEL_CreateTemplateSubstDb");
    std::ofstream(*argument) << "template";
    made = *argument;
    host.AddSubstituentDb(5, *argument);
    return true;
  };
  db.SetExportOptions({1, false, true, false, true});
  ASSERT_TRUE(db.BeginExport());
  ASSERT_EQ(db.WorkingDb(), 5);
  ASSERT_TRUE(IsInPrivateTempFolder(made));
  // Marks the temporary database as having something worth saving. Without a new substituent
  // EndExport does not open the save box, as the next test shows.
  db.NoteNewSubstituentForTest();

  std::string target = made + "-saved.db";
  host.answerSave = true;
  // The first folder does not exist, so that copy fails; the second target can be written.
  host.saveTargets = {"/nonexistent-folder/subst.db", target};
  int boxes = 0;
  // Runs each time the box opens, the second time after the failed copy. The temporary file must
  // still exist then, or the second attempt would have nothing to copy.
  host.onSaveBox = [&] {
    ++boxes;
    EXPECT_EQ(access(made.c_str(), F_OK), 0) << "kept while the box is open";
  };
  db.EndExport();
  // One box for each target. The failure is passed to the host with code 8003 and the path that
  // could not be written.
  EXPECT_EQ(boxes, 2);
  ASSERT_EQ(host.copyFailures.size(), 1u);
  EXPECT_EQ(host.copyFailures[0].first, 8003);
  EXPECT_EQ(host.copyFailures[0].second, "/nonexistent-folder/subst.db");
  std::ifstream saved(target);
  std::string content;
  saved >> content;
  EXPECT_EQ(content, "template");
  EXPECT_NE(access(made.c_str(), F_OK), 0) << "deleted after the copy";
  // The saved copy is a real file, so the test removes it itself.
  std::remove(target.c_str());
}

// Two rules meet here: with no new substituent no question is asked, and a file the routine put
// outside the private temporary folder is not deleted, since it may belong to the user.
TEST_F(SubstituentDatabaseTest, NothingAddedAsksNothingAndAFileOutsideTheTemporaryFolderStays) {
  std::string outside = ::testing::TempDir() + "routine-left-this.db";
  std::ofstream(outside) << "user data";
  host.routine = [&](const char*, std::string* argument) {
    *argument = outside;
    host.AddSubstituentDb(6, outside);
    return true;
  };
  // Set so that a box, if one did open, would be answered and counted.
  host.answerSave = true;
  int boxes = 0;
  host.onSaveBox = [&] { ++boxes; };
  db.SetExportOptions({1, false, true, false, true});
  ASSERT_TRUE(db.BeginExport());
  db.EndExport();
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(access(outside.c_str(), F_OK), 0);
  std::remove(outside.c_str());
}

// IsWritable adds a record and deletes it again, which must leave the database as it was. The
// result is kept for the path, so a test that sets local to false has to do so before the first
// IsWritable or BeginExport for that path.
TEST_F(SubstituentDatabaseTest, AWritableLocalDatabaseIsTestedWithATrialRecord) {
  host.AddSubstituentDb(2, "/data/user.db");
  std::string path = "/data/user.db";
  ASSERT_EQ(db.Open(&path, false), 1);
  EXPECT_TRUE(db.IsWritable());
  EXPECT_TRUE(host.dbs[2].records.empty()) << "the trial record is gone again";
  host.dbs[2].local = false;
  EXPECT_TRUE(db.IsWritable()) << "the answer for the same path is remembered";
}

}  // namespace

namespace {

using quadrel::AbbreviationCellPieces;
using quadrel::AbbreviationPiece;
using quadrel::SubstituentCell;

// A user's database (not writable, so exports work in a copy) with methyl
// and ethyl, and the working copy the export makes.
class SubstituentLookupTest : public SubstituentDatabaseTest {
 protected:
  // The base SetUp goes first, because it installs the services and gives db its host, and Open
  // needs both.
  void SetUp() override {
    SubstituentDatabaseTest::SetUp();
    // Both databases use this one list, so field numbers looked up in database 2 are also valid in
    // database 3.
    std::vector<quadrel_test::MemField> fields = {
        {"Substituent", 9}, {"Footnote", 1}, {"Abbreviation", 1}, {"Name", 1}, {"*fmla_Substituent", 11},
        {"Count", 3}, {"pKa", 4}, {"Range", 5}};
    MemDb& user = host.AddDb(2, "/data/user.db", fields, "Abbreviation");
    FakeSubstituentHost::AddRecord(user, {{"Substituent", "C[X]"}, {"Abbreviation", "Me"}, {"Name", "methyl"}});
    FakeSubstituentHost::AddRecord(user, {{"Substituent", "CC[X]"}, {"Abbreviation", "Et"}, {"Name", "ethyl"},
                                          {"Footnote", "Y"}});
    // Has the same fields but no records, so any record found here later was put there by the
    // export.
    host.AddDb(3, "/tmp/work.db", fields, "Abbreviation");
    std::string path = "/data/user.db";
    ASSERT_EQ(db.Open(&path, false), 1);
    // Set after Open but before the first BeginExport, which therefore finds the database not
    // writable and asks the routine for a copy.
    host.dbs[2].local = false;
    host.routine = [](const char*, std::string* argument) {
      *argument = "/tmp/work.db";
      return true;
    };
  }
  // The argument says what a cell shows for a substituent without an abbreviation: 0 asks, 1
  // generates one, 2 draws a picture and 3 writes the formula. A failed ASSERT in here ends this
  // helper but not the test that called it.
  void Begin(uint16_t ifNoAbbreviation) {
    db.SetExportOptions({ifNoAbbreviation, false, true, true, true});
    ASSERT_TRUE(db.BeginExport());
    ASSERT_EQ(db.WorkingDb(), 3);
  }
  // A cell of R1 whose positions hold these structures ("" empty, "H" a
  // hydrogen).
  SubstituentCell Cell(std::vector<std::string> structures) {
    SubstituentCell cell;
    cell.rgroup = 1;
    cell.count = static_cast<int32_t>(structures.size());
    cell.mapping = 1;
    // The structures are captured by value, so the cell stays usable after the argument is gone.
    // The fixture is captured by pointer, so a cell must not outlive it.
    cell.substituent = [this, structures](int32_t k, int32_t* sketch, bool* hydrogen) {
      // Positions count from 1, the vector from 0.
      const std::string& s = structures[static_cast<size_t>(k - 1)];
      *hydrogen = s == "H";
      *sketch = s.empty() || *hydrogen ? 0 : host.NewSketch(s);
      // False means an empty position. A hydrogen returns true with sketch 0, so the flag has to
      // be looked at before the sketch; other structures get a new sketch on each call.
      return !s.empty();
    };
    return cell;
  }
  // Gives 1 when the position was dealt with, also when it is empty, and 0 when registration
  // failed. The structure is fetched through a callback, so a cached answer needs no new sketch.
  int32_t Locate(const SubstituentCell& cell, int32_t k) {
    return db.LocateSubstituent(cell.rgroup, k, cell.mapping, [&](int32_t* sketch, bool* hydrogen) {
      return cell.substituent(k, sketch, hydrogen);
    });
  }
  // Joins the text up to the first picture and says whether there was one. For methyl, an unnamed
  // group and ethyl this gives "Me;" and true; the ethyl after the picture is left out.
  static std::string Text(const std::vector<AbbreviationPiece>& pieces, bool* picture) {
    return quadrel::LeadingText(pieces, picture);
  }
};

TEST_F(SubstituentLookupTest, ASubstituentMetInManyRowsIsRegisteredOnce) {
  Begin(2);
  for (const char* structure : {"CCC[X1]", "H"}) {
    SCOPED_TRACE(structure);
    SubstituentCell cell = Cell({structure});
    size_t before = host.dbs[3].records.size();
    // Three table rows with the same substituent. The first registers it in the working copy and
    // the next two must find it there, so the record count grows by one, not three.
    for (int row = 0; row < 3; ++row) {
      db.ClearLookupCache();  // a new record was decomposed
      ASSERT_EQ(Locate(cell, 1), 1);
      EXPECT_EQ(db.FoundDb(), 3);
    }
    ASSERT_EQ(host.dbs[3].records.size(), before + 1);
  }
  EXPECT_EQ(host.Value(3, "Substituent", 0), "CCC[X]") << "the attachment atom's label is removed";
  EXPECT_EQ(host.Value(3, "Substituent", 1), "[X]H");
  EXPECT_EQ(host.Value(3, "*fmla_Substituent", 1), "X1H1");
  EXPECT_TRUE(std::count(host.queries.begin(), host.queries.end(), "*fmla_Substituent = \"X1H1\"") > 0);
  EXPECT_EQ(host.dbs[2].records.size(), 2u) << "the user's database is only read";

  // Known substituents are found in the user's database, an empty position
  // is marked, and a repeated lookup answers from the cache.
  SubstituentCell cell = Cell({"CC[X]", ""});
  db.ClearLookupCache();
  ASSERT_EQ(Locate(cell, 1), 1);
  EXPECT_EQ(db.FoundDb(), 2);
  EXPECT_EQ(host.Value(2, "Abbreviation", host.dbs[2].hits[0]), "Et");
  EXPECT_EQ(db.Footnotes().Count(), 1) << "Et's footnote flag is Y";
  // An unchanged number of queries proves that the second lookup did not go to the host.
  size_t searches = host.queries.size();
  ASSERT_EQ(Locate(cell, 1), 1);
  EXPECT_EQ(host.queries.size(), searches);
  ASSERT_EQ(Locate(cell, 2), 1);
  EXPECT_TRUE(db.NoSubstituent());
  db.EndExport();
}

TEST_F(SubstituentLookupTest, AFailedRegistrationIsReportedAndTheCellGoesOn) {
  Begin(2);
  // Makes the host fail the first registration, that of N[X1]. C[X1] needs none, since without its
  // label it is the known methyl.
  host.failRegistration = 1;
  SubstituentCell cell = Cell({"N[X1]", "C[X1]"});
  EXPECT_EQ(Locate(cell, 1), 0);
  EXPECT_EQ(Reports(8132), 1);
  EXPECT_EQ(host.dbs[3].records.size(), 1u) << "the record made stays empty, as the host leaves it";
  ASSERT_EQ(host.deletedSketches.size(), 1u) << "the substituent copy is deleted";
  std::string text;
  ASSERT_TRUE(quadrel::SubstituentCellText(db, cell, host.FieldOf(host.dbs[2], "Name"), &text));
  EXPECT_EQ(text, ";methyl") << "a failed position adds nothing, the next keeps its separator";
  // A separator is kept to its first 19 characters.
  for (std::string separator : {std::string(19, '-'), std::string(19, '-') + "+"}) {
    g_profile["SubstituentSeparator"] = separator;
    ASSERT_TRUE(quadrel::SubstituentCellText(db, cell, host.FieldOf(host.dbs[2], "Name"), &text));
    EXPECT_EQ(text, std::string(19, '-') + "methyl") << separator;
  }
  db.EndExport();
}

TEST_F(SubstituentLookupTest, CellsOfAbbreviationsTextsFormulasAndPictures) {
  const int32_t abbreviation = host.FieldOf(host.dbs[2], "Abbreviation");
  const int32_t name = host.FieldOf(host.dbs[2], "Name");
  // Each case gives the option, the structures by position and what the prompt hook returns: 1 for
  // an answer to use, 2 for an empty one.
  struct Case {
    uint16_t option;
    std::vector<std::string> structures;
    int32_t promptCode;
    const char* text;
    bool picture;
  } cases[] = {
      {2, {"C[X]", "", "CC[X]"}, 0, "Me;;Et", false},
      {3, {"C[X]", "H"}, 0, "Me;HX", false},
      {3, {"O[X]"}, 0, "OX", false},
      {0, {"C[X]", "O[X]", "CC[X]"}, 2, "Me;", true},     // a prompt answered empty: a picture
      {0, {"O[X]"}, 1, "OH!", false},                    // an answered prompt
      {2, {"S[X]"}, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Begin(c.option);
    // The hooks stand in for the dialog and the formula writer. The formula hook gives OX for any
    // position, so the HX expected for a hydrogen cannot come from it.
    quadrel::AbbreviationCellHooks hooks;
    hooks.prompt = [&](int32_t, std::string* text) {
      if (c.promptCode == 1) *text = "OH!";
      return c.promptCode;
    };
    hooks.formula = [](int32_t) { return std::string("OX"); };
    auto pieces = AbbreviationCellPieces(db, Cell(c.structures), abbreviation, hooks);
    bool picture = false;
    EXPECT_EQ(Text(pieces, &picture), c.text);
    EXPECT_EQ(picture, c.picture);
    db.EndExport();
  }
  Begin(2);
  std::string text;
  // An abbreviation cell with the same positions gives "Me;;Et"; a text column drops the separator
  // of the empty position too.
  ASSERT_TRUE(quadrel::SubstituentCellText(db, Cell({"C[X]", "", "CC[X]"}), name, &text));
  EXPECT_EQ(text, "methyl;ethyl") << "an empty position adds nothing to a text column";
  EXPECT_FALSE(quadrel::SubstituentCellText(db, Cell({"", "N[X]"}), name, &text)) << "a new substituent has no name";
  db.EndExport();
}

TEST_F(SubstituentLookupTest, PictureColumnsPlaceEachFoundRecordsPictureInOrder) {
  // A structure field "Drawing" filled for methyl and ethyl; hydroxy has
  // none, and a new substituent gets none either.
  for (int32_t id : {2, 3}) host.dbs[id].fields.push_back({"Drawing", 9});
  MemDb& user = host.dbs[2];
  const int32_t drawing = host.FieldOf(user, "Drawing");
  user.records[0][drawing] = "pic-Me";
  user.records[1][drawing] = "pic-Et";
  FakeSubstituentHost::AddRecord(user, {{"Substituent", "O[X]"}, {"Abbreviation", "OH"}});
  // The last case differs from text cells: there a failed registration leaves a gap and the next
  // position is still written, here it ends the cell, so methyl's picture is not placed.
  struct Case {
    const char* name;
    std::vector<std::string> structures;
    bool failRegistration;
    std::vector<std::string> placed;
  } cases[] = {
      {"two substituents side by side", {"C[X]", "CC[X]"}, false, {"pic-Me", "pic-Et"}},
      {"an empty position adds nothing", {"", "CC[X]"}, false, {"pic-Et"}},
      {"a record without a picture keeps the later ones", {"O[X]", "C[X]"}, false, {"pic-Me"}},
      {"none found", {"N[X]", "O[X]"}, false, {}},
      {"a failed lookup ends the cell", {"S[X1]", "C[X]"}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(2);
    host.failRegistration = c.failRegistration ? 1 : 0;
    // Emptied for each case so that the deletions counted below belong to this cell.
    host.deletedSketches.clear();
    std::vector<std::string> placed;
    std::vector<int32_t> pictures;
    // The callback uses the picture during the call. SubstituentCellPictures keeps ownership and
    // deletes it afterwards, so a caller must not hold on to the id. The result counts the
    // pictures placed, not the positions.
    int32_t count = quadrel::SubstituentCellPictures(db, Cell(c.structures), drawing, [&](int32_t picture) {
      EXPECT_EQ(std::count(host.deletedSketches.begin(), host.deletedSketches.end(), picture), 0)
          << "a picture is placed before it is deleted";
      placed.push_back(host.sketches[picture]);
      pictures.push_back(picture);
    });
    EXPECT_EQ(count, static_cast<int32_t>(c.placed.size()));
    EXPECT_EQ(placed, c.placed);
    // Exactly one deletion for each picture: none would leak it and two would delete it twice.
    for (int32_t picture : pictures)
      EXPECT_EQ(std::count(host.deletedSketches.begin(), host.deletedSketches.end(), picture), 1);
    db.EndExport();
  }
  EXPECT_EQ(Reports(8132), 1) << "only the failed registration is reported";
}

// The first cell registers Br[X] and stores AB1 in its record. The second finds that record and
// reuses its text, so just I[X] needs a new one, AB2.
TEST_F(SubstituentLookupTest, GeneratedAbbreviationsAreStoredAndListedOnce) {
  Begin(1);
  const int32_t abbreviation = host.FieldOf(host.dbs[2], "Abbreviation");
  bool picture = false;
  // Two cells with the same new substituent: generated once, footnoted once.
  EXPECT_EQ(Text(AbbreviationCellPieces(db, Cell({"Br[X]"}), abbreviation, {}), &picture), "AB1");
  // The second cell has the same R-group and position, so a cached answer would hide whether the
  // stored record is really found.
  db.ClearLookupCache();
  EXPECT_EQ(Text(AbbreviationCellPieces(db, Cell({"Br[X]", "I[X]"}), abbreviation, {}), &picture), "AB1;AB2");
  EXPECT_EQ(db.Footnotes().Count(), 2);
  EXPECT_EQ(host.dbs[3].records.size(), 2u);
  db.EndExport();
}

TEST_F(SubstituentLookupTest, AValueForAUsersRecordIsStoredInItsCopy) {
  Begin(2);
  SubstituentCell cell = Cell({"C[X]"});
  // Finds the methyl again in the working copy and gives its database id, or 0 while it has no
  // record there. StoreSubstituentValue uses this to tell whether the user's record must be copied
  // first.
  auto refind = [&]() {
    int32_t sketch = host.NewSketch("C[X]");
    return db.FindSubstituent(db.WorkingDb(), sketch, false) ? db.WorkingDb() : 0;
  };
  auto field = [&](const char* name) { return host.FieldOf(host.dbs[2], name); };
  ASSERT_EQ(Locate(cell, 1), 1);
  ASSERT_EQ(db.FoundDb(), 2);
  // While this is set the store fails: it returns false, reports 8132 and must leave no half-made
  // record in the copy.
  host.failSD = true;
  EXPECT_FALSE(db.StoreSubstituentValue(field("Name"), "Methyl!", refind));
  EXPECT_EQ(Reports(8132), 1);
  EXPECT_TRUE(host.dbs[3].records.empty());
  host.failSD = false;
  ASSERT_TRUE(db.StoreSubstituentValue(field("Name"), "Methyl!", refind));
  // The found record has moved from the user's database to the copy, so later stores go to the
  // copy directly.
  EXPECT_EQ(db.FoundDb(), 3);
  ASSERT_EQ(host.dbs[3].records.size(), 1u) << "the record is copied once";
  EXPECT_EQ(host.Value(3, "Name", 0), "Methyl!");
  EXPECT_EQ(host.Value(3, "Abbreviation", 0), "Me") << "the copy keeps the record's other fields";
  EXPECT_EQ(host.Value(2, "Name", 0), "methyl") << "the user's database is not written";
  // Text is converted by field type and must fit as a whole. "x12" and "4,75" are refused and the
  // values stored just before them remain, while "5-10" becomes a range from 5 to 10.
  struct Case {
    const char* field;
    const char* text;
    bool stored;
    const char* value;
  } cases[] = {
      {"Count", "12", true, "int:12"},          {"Count", "x12", false, "int:12"},
      {"pKa", "4.75", true, "real:4.750000"},   {"pKa", "4,75", false, "real:4.750000"},
      {"Range", "5-10", true, "range:5.000000:10.000000"},
      {"Substituent", "C", false, "C[X]"},  // no value of a structure is written from text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    EXPECT_EQ(db.StoreSubstituentValue(field(c.field), c.text, refind), c.stored);
    EXPECT_EQ(host.Value(3, c.field, 0), c.value);
  }
  // All these values went into the one copied record; no store made another.
  EXPECT_EQ(host.dbs[3].records.size(), 1u);
  db.EndExport();
}

TEST_F(SubstituentLookupTest, AnAbbreviationForAUsersRecordGoesIntoItsCopy) {
  // A known structure with a name but no abbreviation, at index 2 after methyl and ethyl. It shows
  // that generating works for records found in the user's database too, not just for new ones.
  FakeSubstituentHost::AddRecord(host.dbs[2], {{"Substituent", "Cl[X]"}, {"Name", "chloro"}});
  Begin(1);
  bool picture = false;
  auto pieces = AbbreviationCellPieces(db, Cell({"Cl[X1]"}), host.FieldOf(host.dbs[2], "Abbreviation"), {});
  EXPECT_EQ(Text(pieces, &picture), "AB1");
  EXPECT_EQ(host.Value(2, "Abbreviation", 2), "<none>") << "the user's record is not written";
  // The whole record is copied before AB1 is written, so the name chloro comes along and the
  // footnote flag is set in the copy.
  ASSERT_EQ(host.dbs[3].records.size(), 1u);
  EXPECT_EQ(host.Value(3, "Abbreviation", 0), "AB1");
  EXPECT_EQ(host.Value(3, "Footnote", 0), "Y");
  EXPECT_EQ(host.Value(3, "Name", 0), "chloro");
  ASSERT_EQ(db.Footnotes().Count(), 1);
  db.EndExport();
}

TEST_F(SubstituentLookupTest, AnsweredPromptsAreStoredAndTheDialogsOptionsKept) {
  const int32_t abbreviation = host.FieldOf(host.dbs[2], "Abbreviation");
  // The option and prompt columns are what the dialog leaves behind. They take effect with OK,
  // even if the value is empty; after Cancel the returned 3 is dropped and the option is still 0.
  struct Case {
    bool ok;
    const char* value;
    uint16_t option;  // what the dialog hands back
    bool prompt;
    const char* cell;
    bool picture;
    uint16_t optionAfter;
    int32_t footnotes;
  } cases[] = {
      {true, "OH", 0, true, "OH", false, 0, 1},     // stored, footnote flag set
      {true, "", 1, true, "AB1", false, 1, 1},      // empty, option changed: generated
      {true, "", 0, false, "", true, 0, 0},         // empty, prompt flag changed: a picture
      {false, "OH", 3, false, "", true, 0, 0},      // Cancel: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.option));
    Begin(0);
    // Begin sets all options anew, so prompting is switched on again for each case, starting from
    // the options now in force.
    quadrel::SubstituentExportOptions options = db.ExportOptions();
    options.promptForValues = true;
    db.SetExportOptions(options);
    SubstituentCell cell = Cell({"O[X]"});
    int32_t asked = 0;
    quadrel::AbbreviationCellHooks hooks;
    // The hook connects the cell code with the prompt rules. The refinder selects the record of
    // position k again when the answer is stored, and the innermost function plays the dialog.
    hooks.prompt = [&](int32_t k, std::string* text) {
      return quadrel::PromptForSubstituentValue(db, abbreviation, quadrel::kValueAbbreviation, text,
                                                quadrel::SubstituentRefinder(db, cell, k),
                                                [&](quadrel::ValueQuestion* q) {
                                                  ++asked;
                                                  // The dialog must open with the current options,
                                                  // here option 0 with prompting on, before the test
                                                  // fills in its answer.
                                                  EXPECT_EQ(q->ifNoAbbreviation, 0);
                                                  EXPECT_TRUE(q->prompt);
                                                  q->ok = c.ok;
                                                  q->value = c.value;
                                                  q->ifNoAbbreviation = c.option;
                                                  q->prompt = c.prompt;
                                                });
    };
    bool picture = false;
    EXPECT_EQ(Text(AbbreviationCellPieces(db, cell, abbreviation, hooks), &picture), c.cell);
    EXPECT_EQ(picture, c.picture);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(db.ExportOptions().ifNoAbbreviation, c.optionAfter);
    EXPECT_EQ(db.Footnotes().Count(), c.footnotes);
    // Typed and generated abbreviations end up the same way: in the copy's record, with the
    // footnote flag set.
    if (c.footnotes == 1) {
      EXPECT_EQ(host.Value(3, "Abbreviation", 0), c.cell);
      EXPECT_EQ(host.Value(3, "Footnote", 0), "Y");
    }
    db.EndExport();
    // The next case uses the same structure. With this record left in place, its abbreviation
    // would be found and no question asked.
    host.dbs[3].records.clear();
  }

  // A value that cannot be stored gives 7.
  Begin(0);
  SubstituentCell cell = Cell({"C[X]"});
  ASSERT_EQ(Locate(cell, 1), 1);
  // Methyl is the user's record, so its new name would have to go into the copy, and that store
  // now fails. The caller gets 7, a code of its own, besides the reported 8132.
  host.failSD = true;
  std::string text;
  EXPECT_EQ(quadrel::PromptForSubstituentValue(db, host.FieldOf(host.dbs[2], "Name"), 1, &text,
                                               quadrel::SubstituentRefinder(db, cell, 1),
                                               [](quadrel::ValueQuestion* q) {
                                                 q->ok = true;
                                                 q->value = "methyl!";
                                               }),
            7);
  EXPECT_EQ(Reports(8132), 1);
  host.failSD = false;
  db.EndExport();
}

TEST_F(SubstituentLookupTest, MissingValuesOfTextAndNumberColumnsAreAskedFor) {
  Begin(2);
  // Option 2 concerns abbreviations alone; whether missing names and numbers are asked for depends
  // on promptForValues.
  quadrel::SubstituentExportOptions options = db.ExportOptions();
  options.promptForValues = true;
  db.SetExportOptions(options);
  const int32_t name = host.FieldOf(host.dbs[2], "Name");
  const int32_t count = host.FieldOf(host.dbs[2], "Count");
  SubstituentCell cell = Cell({"N[X]", "S[X]", "C[X]"});
  std::vector<std::pair<int32_t, int32_t>> asked;  // position, type
  // Makes a prompt for one column. dbField is captured by value because the returned function runs
  // after this call has ended; cell is captured by reference, so the prompt follows when cell is
  // given another structure below.
  auto prompt = [&](int32_t dbField) {
    return [&, dbField](int32_t k, int32_t type, std::string* text) {
      asked.emplace_back(k, type);
      return quadrel::PromptForSubstituentValue(db, dbField, type, text, quadrel::SubstituentRefinder(db, cell, k),
                                                [&](quadrel::ValueQuestion* q) {
                                                  // Position 1 is answered, position 2 is cancelled,
                                                  // and position 3 is not asked for because methyl has
                                                  // a name.
                                                  q->ok = k != 2;  // the second is cancelled
                                                  q->value = dbField == count ? "12" : "amino";
                                                });
    };
  };
  std::string text;
  ASSERT_TRUE(quadrel::SubstituentCellText(db, cell, name, &text, prompt(name)));
  EXPECT_EQ(text, "amino;;methyl") << "a cancelled question leaves only the separator";
  EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}})) << "methyl is known";
  EXPECT_EQ(host.Value(3, "Name", 0), "amino");

  // The number columns ask for substituent 1 by their type.
  asked.clear();
  db.ClearLookupCache();
  bool empty = true;
  SubstituentCell first = Cell({"Br[X]"});
  // The refinder inside the prompt looks at cell, so it must hold the same structure as first, or
  // the answer would be stored for another substituent.
  cell = first;
  ASSERT_TRUE(quadrel::FirstSubstituentValue(db, first, count, 3, &text, &empty, prompt(count)));
  EXPECT_FALSE(empty);
  EXPECT_EQ(text, "12");
  EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  // Position 1 was just answered for Br[X]. It is empty now, and the cache has to forget the
  // earlier answer.
  db.ClearLookupCache();
  ASSERT_TRUE(quadrel::FirstSubstituentValue(db, Cell({""}), count, 3, &text, &empty, prompt(count)));
  EXPECT_TRUE(empty) << "an empty position reads as 0";

  // Without prompting nothing is asked.
  options.promptForValues = false;
  db.SetExportOptions(options);
  asked.clear();
  db.ClearLookupCache();
  EXPECT_FALSE(quadrel::SubstituentCellText(db, Cell({"I[X]"}), name, &text, prompt(name)));
  EXPECT_TRUE(asked.empty());
  db.EndExport();
}

}  // namespace

// Remote databases end to end on the test program's own server: made with
// the creation calls, opened from their local file, written and read, the
// SQL statement's read-only rows, the host's errors, notices and version,
// the Hview list, and a connection lost and found again.
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_host.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_user_data.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/ds/tests/ds_fixture.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/molfile/rxnfile.h"
#include "vokalib/remote/connection_block.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include "core/memory/global_handle.h"
#include "core/stables/string_table.h"
#include "vokalib/query/q_language.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace {

// Plays the user in a callback driven by the library's status codes and checks what the database
// calls do in return. Callback notes the codes it gets in g_heard and answers from the password,
// typed node and cancel flag that a test put there before the open. Tests with a server call
// UseServer first, since CreateHview and Sql depend on server_ and on the filled block. The public
// file test registers RafCallback instead, which keeps its own record in g_raf.
struct Heard {
  std::vector<int32_t> codes;
  std::vector<std::string> texts;  // DSStatusText for 2, 3 and 10
  std::string password;
  bool cancelPassword = false;
  // 1 lets the open go on at kStatusOpeningHview; a test sets 0 to stop it there.
  int32_t answerTo2 = 1;
  // Code 19: the node the block showed, and the node the user types (empty:
  // the user cancels).
  std::string shownNode = "-";
  std::string typedNode;
} g_heard;

// The user completes the block the layer hands over in a global handle.
int32_t CompleteBlock(int32_t value) {
  // The callback's integer value carries the global handle for this status code.
  QELGlobalHandle handle = static_cast<QELGlobalHandle>(value);
  if (handle == 0 || QELGlobalSize(handle) < 260) return 0;
  DSConnBlock block = QELGlobalLock(handle);
  char node[33] = "", service[33] = "", user[33] = "";
  int32_t type = DSGetConnBlock(block, node, service, user, 0);
  // shownNode starts as "-", so an empty string here means that a block was handed over with no
  // node, not that no block came.
  g_heard.shownNode = node;
  int32_t status = 0;
  // An empty typedNode ends the expression before the block is touched, and the function returns
  // 0. Otherwise type, service and user go back as they were read and just the node changes.
  bool typed = !g_heard.typedNode.empty() &&
               DSSetConnBlock(block, type, g_heard.typedNode.c_str(), service, user, &status) == 1;
  // The block is unlocked but not freed, because the layer still has to read what was completed.
  QELGlobalUnlock(handle);
  return typed ? 1 : 0;
}

// The code is noted before anything is answered, so a test can compare the whole sequence of an
// open, including the codes that get 0. kStatusNetworkConnection returns before the texts are
// noted, so it adds a code but no text.
int32_t Callback(int32_t code, int32_t value, int32_t) {
  g_heard.codes.push_back(code);
  if (code == kStatusNetworkConnection) return CompleteBlock(value);
  if (code == kStatusOpeningHview || code == kStatusConnected || code == kStatusHostPassword)
    g_heard.texts.push_back(DSStatusText());
  if (code == kStatusOpeningHview) return g_heard.answerTo2;
  if (code == kStatusRecordNumber || code == kStatusProgress) return 1;  // an import goes on
  // This return serves both the codes that need no answer and a cancelled password prompt. Past
  // it, the code is a password request that is to be answered.
  if (code != kStatusHostPassword || g_heard.cancelPassword) return 0;
  DSSetUserResponse(g_heard.password.c_str());
  return 1;
}

int32_t Count(int32_t code) {
  int32_t n = 0;
  // Each comparison adds 1 or 0, so the codes {5, 7, 5} give 2 for Count(5).
  for (int32_t c : g_heard.codes) n += c == code;
  return n;
}

class RemoteDatabase : public DsTest {
 protected:
  // g_heard is global and would otherwise carry codes and answers over from the test before. The
  // host error list is emptied for the same reason, as tests count and search its entries.
  void SetUp() override {
    DsTest::SetUp();
    g_heard = Heard();
    DSInit(10, Callback);
    DSFlushHostErrors();
    block_ = DSAllocConnBlock();
    ASSERT_NE(block_, nullptr);
  }
  void TearDown() override {
    // The block goes first and the base fixture last, the reverse of SetUp.
    DSFreeConnBlock(block_);
    DsTest::TearDown();
  }
  // Points the block at the server, as the user would fill it in.
  void UseServer(const ThrowawayServer* server) {
    server_ = server;
    // The password is kept in g_heard and not in the block, so an open has to ask for it through
    // Callback.
    g_heard.password = server->password;
    int32_t status = 0;
    // The server's folder takes the node's position, where the block of the configuration test has
    // a host name.
    ASSERT_EQ(DSSetConnBlock(block_, 3, server->folder.c_str(), "postgres", server->user.c_str(), &status), 1);
    DSSetConnBlockTCPPort(block_, std::to_string(server->port).c_str());
  }
  // Runs SQL as the server's superuser (test set-up behind the layer's back).
  void Sql(const std::string& sql) {
    // Each call opens a connection of its own and closes it on return, so no session state carries
    // over to the next call or to the layer under test. A failed ASSERT leaves this function but
    // not the calling test, which goes on with its next line.
    PostgresParams params = ThrowawayServerParams(*server_, "postgres");
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    ASSERT_EQ(connection->Execute(sql), kStoreOk) << sql << ": " << connection->ErrorText();
  }
  // Root 0, ID 1, NAME 2 (Fixed Text 40), YIELD 3 (Real), in a new Hview.
  std::string CreateHview(const char* hview, const char* file = "remote.db") {
    // The drop lets the creation start clean even if the schema name is already taken. The checks
    // in this function are EXPECT because ASSERT needs a function that returns void; after a
    // failure the remaining calls still run.
    Sql(std::string("DROP SCHEMA IF EXISTS ") + hview + " CASCADE");
    std::string path = Path(file);
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    // The return value is the new field's number, counted from 0 in the order of the calls. The
    // next to last argument is the number of the parent field: -1 for the root, 0 for a field
    // directly below it.
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateAddField(h, "NAME", 1, 40, 0, -1), 2);
    EXPECT_EQ(WSCreateAddField(h, "YIELD", 4, 0, 0, -1), 3);
    // The Hview's name becomes the schema name on the server, which is why the drop above and the
    // SQL in the tests can use the same name.
    EXPECT_EQ(WSCreateRemoteDB(h, hview, block_), 1);
    EXPECT_EQ(WSCreateClose(h), 1) << ErrorText();
    return path;
  }
  static void AddNamed(int32_t id, const char* name) {
    // A new entry is made in the group the cursor context names, so the context goes back to the
    // root first. The values stay pending until the flush, whose result tells whether the host
    // took the record.
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    // A number is passed as its raw bytes with their size, a text with -1 in place of a length.
    ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
    ASSERT_EQ(DSPutField(2, name, -1), 1);
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1) << ErrorText();
  }
  static std::vector<std::string> Entries(QELSTable table) {
    std::vector<std::string> entries;
    // Table entries are numbered from 1 up to and including the total.
    for (int32_t i = 1; i <= QELGetSTableTot(table); ++i) {
      char text[256];
      QELGetSTableString(table, i, text, sizeof text);
      entries.push_back(text);
    }
    // The table is freed here, so a caller hands it over and must not use it afterwards.
    QELFreeSTable(table);
    return entries;
  }
  const ThrowawayServer* server_ = nullptr;
  DSConnBlock block_ = nullptr;
};

TEST_F(RemoteDatabase, MadeByCreationCallsWrittenHereAndReadByASecondProcess) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("made_here");
  // The reset leaves just the codes of the open below to compare. It clears the password too, so
  // that is set again.
  g_heard = Heard();
  g_heard.password = server->password;
  int32_t id = DSOpen(path.c_str());
  ASSERT_GT(id, 0) << ErrorText();
  // Connecting, the password with the user name, the Hview, the host.
  EXPECT_EQ(g_heard.codes, (std::vector<int32_t>{kStatusConnecting, kStatusHostPassword, kStatusOpeningHview,
                                                 kStatusConnected}));
  // kStatusConnecting adds no text, so four codes give three texts.
  EXPECT_EQ(g_heard.texts, (std::vector<std::string>{server->user, "made_here", server->folder}));
  EXPECT_EQ(DSRemote(), 1);
  EXPECT_GT(DSRemoteID(), 0);
  EXPECT_GE(DSGetHostVersion(), 10);
  EXPECT_EQ(DSGetDDflag(0x1000000), 0x1000000);
  EXPECT_EQ(DSGetFieldType(3), 4);
  // The name holds both of SQL's quote characters; pasted unescaped into a statement, it would
  // break the statement or come back changed.
  AddNamed(7, "it's \"quoted\"");
  AddNamed(8, "second");
  // The database is closed before the fork, so that the child does not inherit an open server
  // connection and share its socket with the parent.
  ASSERT_EQ(DSClose(id), 1);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second process opens the same file and finds both records.
    bool ok = DSOpen(path.c_str()) > 0 && DSGetRootTot(1) == 2 && DSSetCursorIndex(1) == 1 &&
              Text(DSGetFormattedField(2, nullptr, 0)) == "it's \"quoted\"" && DSSetCursorIndex(2) == 1 &&
              Text(DSGetFormattedField(1, nullptr, 0)) == "8";
    // _exit ends the child without the test's teardown, exit handlers or a second flush of copied
    // output buffers. The result travels in the exit status, since a failed EXPECT in the child
    // would not be counted in the parent.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED comes first because a child killed by a signal has no exit status to read.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The password was asked, used and forgotten: the file holds no trace.
  EXPECT_EQ(FileBytes(path).find(server->password), std::string::npos);
}

// A database whose block does not name the host asks the user for the
// connection (code 19, the block in a handle); what the user completes
// serves the open, and the file keeps its own block. Cancelled, the open
// fails without asking anything more.
TEST_F(RemoteDatabase, ABlockWithoutAHostIsCompletedByTheUserForTheOpen) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("no_host");
  int32_t status = 0;
  char node[33] = "", service[33] = "", user[33] = "";
  // The block is read back and written again so that type, service and user stay as they are and
  // just the node becomes empty.
  int32_t type = DSGetConnBlock(block_, node, service, user, 0);
  ASSERT_EQ(DSSetConnBlock(block_, type, "", service, user, &status), 1);
  ASSERT_EQ(DSSetRemoteConfig(path.c_str(), "no_host", block_), 1) << ErrorText();

  g_heard = Heard();
  g_heard.password = server->password;
  // typedNode is empty after the reset, so CompleteBlock returns 0 and the open stops before the
  // password is asked for.
  EXPECT_LT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(g_heard.codes, (std::vector<int32_t>{kStatusConnecting, kStatusNetworkConnection}));
  EXPECT_EQ(g_heard.shownNode, "");
  EXPECT_NE(ErrorText().find("cancelled"), std::string::npos);

  g_heard = Heard();
  g_heard.password = server->password;
  // With a node to type, CompleteBlock returns 1 and the sequence runs on to the password, the
  // Hview and the host.
  g_heard.typedNode = server->folder;
  int32_t id = DSOpen(path.c_str());
  ASSERT_GT(id, 0) << ErrorText();
  EXPECT_EQ(g_heard.codes, (std::vector<int32_t>{kStatusConnecting, kStatusNetworkConnection, kStatusHostPassword,
                                                 kStatusOpeningHview, kStatusConnected}));
  EXPECT_EQ(DSRemote(), 1);
  ASSERT_EQ(DSClose(id), 1);
  DSConnBlock kept = DSAllocConnBlock();
  char text[1001] = "";
  ASSERT_EQ(DSGetRemoteConfig(path.c_str(), text, kept), 1);
  // This reads the block stored in the file into a second block; the empty node shows that the
  // typed one was not saved.
  DSGetConnBlock(kept, node, service, user, 0);
  EXPECT_STREQ(node, "");
  DSFreeConnBlock(kept);
}

// A definition naming an Hview the server does not have, or a schema that
// is no Hview, says which, not that a file is foreign.
TEST_F(RemoteDatabase, AnUnknownHviewOrAPlainSchemaIsNamedAsSuch) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("named_later");
  // The file is first made for an Hview that exists and then pointed at a name the server lacks,
  // so the local file is in order and just its definition leads nowhere.
  ASSERT_EQ(DSSetRemoteConfig(path.c_str(), "no_such_hview", block_), 1) << ErrorText();
  g_heard = Heard();
  g_heard.password = server->password;
  EXPECT_LT(DSOpen(path.c_str()), 0);
  EXPECT_NE(ErrorText().find("no Hview named no_such_hview"), std::string::npos) << ErrorText();

  // The schema exists but is empty, so the name is found while nothing in it makes it an Hview.
  Sql("CREATE SCHEMA plain_schema");
  ASSERT_EQ(DSSetRemoteConfig(path.c_str(), "plain_schema", block_), 1) << ErrorText();
  g_heard = Heard();
  g_heard.password = server->password;
  EXPECT_LT(DSOpen(path.c_str()), 0);
  EXPECT_NE(ErrorText().find("plain_schema on the server is no Hview of this program"), std::string::npos)
      << ErrorText();
  EXPECT_EQ(ErrorText().find("not a database of this program"), std::string::npos) << ErrorText();
}

TEST_F(RemoteDatabase, AWrongPasswordGetsTheServersRefusalAndIsNowhereToBeRead) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("refusing");
  g_heard.password = "not-the-password-71";
  EXPECT_LT(DSOpen(path.c_str()), 0);
  std::string error = ErrorText();
  EXPECT_NE(error.find("password authentication failed"), std::string::npos) << error;
  EXPECT_EQ(error.find("not-the-password-71"), std::string::npos);
  // The password could also surface in the host's own text or detail, so the entries are searched
  // one by one, numbered from 1.
  for (int32_t i = 1; i <= DSGetHostErrorCount(); ++i) {
    char text[200], type[40], detail[80];
    int32_t severity = 0;
    DSGetHostError(i, text, type, &severity, detail);
    EXPECT_EQ(std::string(text).find("not-the-password-71"), std::string::npos);
    EXPECT_EQ(std::string(detail).find("not-the-password-71"), std::string::npos);
  }
  EXPECT_EQ(FileBytes(path).find("not-the-password-71"), std::string::npos);
  // Cancelling the question cancels the open.
  g_heard.cancelPassword = true;
  EXPECT_LT(DSOpen(path.c_str()), 0);
  // Stopping at status 2 does too.
  g_heard = Heard();
  g_heard.password = server->password;
  // The reset cleared cancelPassword, so the right password goes out this time and the 0 given at
  // kStatusOpeningHview is what stops the open.
  g_heard.answerTo2 = 0;
  EXPECT_LT(DSOpen(path.c_str()), 0);
  // After the failed opens there is no current database, which is reported as -1.
  EXPECT_EQ(DSGetCurDBID(), -1);
}

TEST_F(RemoteDatabase, AnSqlStatementShowsItsColumnsAsFieldsThatCannotBeChanged) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  Sql("DROP SCHEMA IF EXISTS lab CASCADE");
  Sql("CREATE SCHEMA lab");
  Sql("CREATE TABLE lab.compounds(name text, mw numeric, made date)");
  // Water at 18.02 falls to the condition mw > 100. That leaves aspirin at 180.16 and caffeine at
  // 194.19, in this order, so the database has two records and aspirin is the first.
  Sql("INSERT INTO lab.compounds VALUES ('water', 18.02, '2020-01-02'), ('aspirin', 180.16, '2021-03-04'),"
      " ('caffeine', 194.19, NULL)");
  std::string path = Path("heavy.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  // No WSCreateAddField calls are made here, because the fields come from the columns of the
  // statement.
  ASSERT_EQ(WSCreateSQLDB(h, "SELECT name, mw, made FROM lab.compounds WHERE mw > 100 ORDER BY mw", "heavy", block_),
            1);
  ASSERT_EQ(WSCreateClose(h), 1) << ErrorText();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(g_heard.texts[1], "heavy");  // the access name stands for the Hview
  char name[32];
  // Columns become fields from number 1 on, in the order of the SELECT list.
  DSGetFieldName(name, 1);
  EXPECT_STREQ(name, "name");
  DSGetFieldName(name, 2);
  EXPECT_STREQ(name, "mw");
  // The numeric column arrives as type 4, which CreateHview uses for its Real field, and the date
  // column as type 6.
  EXPECT_EQ(DSGetFieldType(2), 4);
  EXPECT_EQ(DSGetFieldType(3), 6);
  EXPECT_EQ(DSGetRootTot(1), 2);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), "aspirin");
  EXPECT_EQ(Text(DSGetFormattedField(2, nullptr, 0)), "180.16");
  EXPECT_NE(Text(DSGetFormattedField(3, nullptr, 0)), "<none>");
  EXPECT_EQ(DSFieldIsUpdateable(1), 0);
  // Changing a value, adding a record and deleting one are each tried, since each goes through a
  // different call and all have to be refused.
  EXPECT_EQ(DSPutField(1, "changed", -1), 0);
  EXPECT_NE(ErrorText(), "");
  EXPECT_EQ(DSNewEntry(), 0);
  EXPECT_EQ(DSDelRecord(0), 0);
  // The user's objects are kept in the local file all the same.
  EXPECT_GE(DSSaveCurrentAutoList("Heavy", "both"), 0) << ErrorText();
  EXPECT_GE(DSGetObjNumberFromName(kDSObjAutoList, "Heavy"), 0);
}

TEST_F(RemoteDatabase, HostFailuresAndNoticesReachTheHostErrorList) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("guarded");
  // The server's own rules: a notice on every new record, a refusal of a
  // record numbered 13.
  Sql("CREATE FUNCTION guarded.check_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.f1 = 13 THEN RAISE EXCEPTION 'unlucky number' USING DETAIL = 'the host refuses 13'; END IF; "
      "RAISE NOTICE 'row checked'; RETURN NEW; END $$");
  // The trigger needs the table g0, so it is created after CreateHview has made the Hview. Field
  // 1, the ID, is column f1 of that table, which is how the function can test for 13.
  Sql("CREATE TRIGGER check_row BEFORE INSERT OR UPDATE ON guarded.g0 FOR EACH ROW EXECUTE FUNCTION "
      "guarded.check_row()");
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  AddNamed(1, "fine");
  // Just the codes are cleared, so that Count sees the refused record alone while the password
  // stays set.
  g_heard.codes.clear();
  int32_t thirteen = 13;
  ASSERT_EQ(DSNewEntry(), 1);
  ASSERT_EQ(DSPutField(1, &thirteen, sizeof thirteen), 1);
  EXPECT_EQ(DSFlushPendingUpdates(nullptr), 0);
  EXPECT_EQ(Count(kStatusHostErrors), 1);
  // Record 1 left a notice and record 13 an error. For 13 the exception ends the function before
  // it gets to its notice.
  ASSERT_GE(DSGetHostErrorCount(), 2);
  bool notice = false, refusal = false;
  for (int32_t i = 1; i <= DSGetHostErrorCount(); ++i) {
    char text[200], type[40], detail[80];
    int32_t severity = -1;
    EXPECT_GT(DSGetHostError(i, text, type, &severity, detail), 0);
    // The type joins the message's severity word and its five-character SQLSTATE: 00000 for a
    // plain notice, P0001 for a RAISE EXCEPTION without a code of its own. The severity number is
    // 0 for the notice and 2 for the error.
    if (std::string(text) == "row checked") notice = severity == 0 && std::string(type) == "NOTICE 00000";
    if (std::string(text).find("unlucky number") != std::string::npos)
      refusal = severity == 2 && std::string(type) == "ERROR P0001" && std::string(detail) == "the host refuses 13";
  }
  EXPECT_TRUE(notice);
  EXPECT_TRUE(refusal);
  DSFlushHostErrors();
  EXPECT_EQ(DSGetHostErrorCount(), 0);
  // The buffer starts as "x" to show that a call for an entry that does not exist empties it. The
  // other outputs may be left null.
  char text[200] = "x";
  EXPECT_EQ(DSGetHostError(1, text, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(text, "");
}

TEST_F(RemoteDatabase, AnSdImportLeavesOutTheRecordTheHostRefusesAndKeepsTheOthers) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("imported");
  Sql("CREATE FUNCTION imported.check_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.f1 = 13 THEN RAISE EXCEPTION 'unlucky number'; END IF; RETURN NEW; END $$");
  Sql("CREATE TRIGGER check_row BEFORE INSERT OR UPDATE ON imported.g0 FOR EACH ROW EXECUTE FUNCTION "
      "imported.check_row()");
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  // A V2000 mol block with no atoms or bonds, five lines long; the imported values come from the
  // data items after it.
  const std::string empty = "x\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n";
  std::string sd;
  for (int id : {12, 13, 14})
    sd += empty + ">  <ID>\n" + std::to_string(id) + "\n\n>  <NAME>\nrecord " + std::to_string(id) + "\n\n$$$$\n";
  std::string file = Path("three.sdf");
  {
    // The inner block closes the stream, so the file is completely written before the import reads
    // it.
    std::ofstream out(file, std::ios::binary);
    out << sd;
  }
  // The list is emptied so that the search at the end sees the import's own host errors.
  DSFlushHostErrors();
  // The import returns 1 although one record is refused; the refusal shows in the log file beside
  // the input.
  EXPECT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1) << ErrorText() << FileBytes(file + ".log");
  // Record 13 is left out whole (no empty record stays behind); 12 and 14 are in.
  ASSERT_EQ(DSFindAll(), 1);
  DSSetCursorContext(0);
  ASSERT_EQ(DSGetCursorTot(1), 2);
  std::vector<std::string> names;
  for (int32_t i = 1; i <= 2; ++i) {
    ASSERT_EQ(DSSetCursorIndex(i), 1);
    names.push_back(Text(DSGetFormattedField(2, nullptr, 0)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"record 12", "record 14"}));
  EXPECT_NE(FileBytes(file + ".log").find("Record 2 (line 13): Record could not be stored"), std::string::npos)
      << FileBytes(file + ".log");
  // The per-record savepoint was made before it was released or rolled back to.
  for (int32_t i = 1; i <= DSGetHostErrorCount(); ++i) {
    char text[200], type[40], detail[80];
    int32_t severity = -1;
    DSGetHostError(i, text, type, &severity, detail);
    // PostgreSQL answers a release of or rollback to a savepoint that does not exist with an error
    // that names the savepoint, and that error would be found in this list.
    EXPECT_EQ(std::string(text).find("savepoint"), std::string::npos) << text;
  }
}

TEST_F(RemoteDatabase, TheHviewListShowsOurHviewsWithTheirDescriptionsAndTheNoticesAreRead) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("listed_a", "a.db");
  // The second Hview gets a local file of its own, so the file of the first stays usable for the
  // open further down.
  CreateHview("listed_b", "b.db");
  // The description is a row in the Hview's meta table; listed_b gets none, which covers an entry
  // made of the name alone.
  Sql("INSERT INTO listed_a.meta VALUES ('description', 'Reagents of the group')");
  Sql("DROP SCHEMA IF EXISTS not_ours CASCADE");
  Sql("CREATE SCHEMA not_ours");
  // This schema has a meta table with the same columns but no rows, so a list that went by the
  // table's name alone would wrongly include it.
  Sql("CREATE TABLE not_ours.meta(key text, value text)");
  // The rows go in out of order and one is padded with blanks, so the result shows that notices
  // are sorted by number and keep their spaces.
  Sql("INSERT INTO listed_a.notices VALUES (2, 'second line'), (1, '   Licensed to the group   ')");

  int32_t quick = DSStartConnectionQuick(block_);
  ASSERT_EQ(QELNetValid(quick), 1) << ErrorText();
  // DSGetHViewList takes no connection, so the one to list from has to be selected first. No
  // database is open at this point.
  HSSetConnection(quick);
  std::vector<std::string> entries = Entries(DSGetHViewList());
  DSStopConnectionQuick();
  NetCloseConnection(quick);
  EXPECT_NE(std::find(entries.begin(), entries.end(), "listed_a  Reagents of the group"), entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), "listed_b"), entries.end());
  // rfind with position 0 can match just at the start of the string, so npos means that the entry
  // does not begin with this name.
  for (const std::string& entry : entries) EXPECT_EQ(entry.rfind("not_ours", 0), std::string::npos);
  // The number of a closed connection can still be asked about and is reported as not valid.
  EXPECT_EQ(QELNetValid(quick), 0);

  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(Entries(DSGetCopyright(DSRemoteID())),
            (std::vector<std::string>{"   Licensed to the group   ", "second line"}));
  // An ID that belongs to no open database gives a null table instead of an empty list.
  EXPECT_EQ(DSGetCopyright(DSRemoteID() + 100), QELSTable{});
}

TEST_F(RemoteDatabase, AHostThatCannotBeReachedGivesAnInvalidQuickConnection) {
  int32_t status = 0;
  // No server is asked for in this test: the folder does not exist, so the connection fails on any
  // machine.
  ASSERT_EQ(DSSetConnBlock(block_, 3, "/nonexistent-socket-folder", "postgres", "nobody", &status), 1);
  int32_t quick = DSStartConnectionQuick(block_);
  EXPECT_EQ(QELNetValid(quick), 0);
  EXPECT_NE(ErrorText(), "");
  NetCloseConnection(quick);
  // A block of type 1 gives no valid quick connection either, and the form that
  // DSGetConnBlockVersionOne makes of it does not open.
  ASSERT_EQ(DSSetConnBlock(block_, 1, "zone", "service", "user", &status), 1);
  EXPECT_EQ(QELNetValid(DSStartConnectionQuick(block_)), 0);
  EXPECT_EQ(QELNetOpen(DSGetConnBlockVersionOne(block_)), 0);
}

TEST_F(RemoteDatabase, ALostConnectionFailsTheCallKeepsTheChangesAndReconnectsOnce) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("resilient");
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  AddNamed(1, "one");
  AddNamed(2, "two");
  ASSERT_EQ(DSSetCursorIndex(2), 1);
  // This change is left pending on purpose, so that the server goes away between the edit and the
  // flush.
  ASSERT_EQ(DSPutField(2, "changed", -1), 1);
  // The codes are cleared after the open and its password request, so the counts below cover the
  // loss and the reconnect.
  g_heard.codes.clear();
  ASSERT_TRUE(ThrowawayServerStop());
  // The flush is the first call to need the server after the stop, so it is the one that meets the
  // loss and fails.
  EXPECT_EQ(DSFlushPendingUpdates(nullptr), 0);
  EXPECT_NE(ErrorText().find("lost"), std::string::npos);
  EXPECT_EQ(Count(kStatusConnectionLost), 1);
  ASSERT_TRUE(ThrowawayServerStart());
  EXPECT_EQ(DSInUpdate(), 1);  // the change waited
  // The same call now reconnects and sends the change that was kept.
  EXPECT_EQ(DSFlushPendingUpdates(nullptr), 1) << ErrorText();
  // The count is still 1, so the reconnect did not report a second loss.
  EXPECT_EQ(Count(kStatusConnectionLost), 1);
  EXPECT_EQ(Count(kStatusHostPassword), 1);  // asked again, once
  EXPECT_EQ(DSGetRootTot(1), 2);
  ASSERT_EQ(DSSetCursorIndex(2), 1);
  // The text is read back through the new connection, which shows that the waiting change reached
  // the record it was made for.
  EXPECT_EQ(Text(DSGetFormattedField(2, nullptr, 0)), "changed");
}

// With the argument 1, DSGetRootTot follows the hit list: with three records, a search for ID = 2
// brings it to 1.
int32_t HitCount() { return DSGetRootTot(1); }

bool SearchFor(const char* text) {
  QParsed* parsed = QParse(text, 0);
  // A text that does not parse gives null, which skips the search and makes the result false.
  // QFree runs on both paths, so the parsed query is released after a failed search too.
  bool ok = parsed && QSearch(parsed);
  QFree(parsed);
  return ok;
}

TEST_F(RemoteDatabase, TheHostKeepsATemporaryListThatOutlivesALostConnection) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("kept_list");
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  for (int32_t id = 1; id <= 3; ++id) AddNamed(id, "r");
  ASSERT_EQ(DSFindAll(), 1);
  QELGlobalHandle saved = DSGetHostTempList();
  ASSERT_NE(saved, QELGlobalHandle{}) << ErrorText();
  // The handle is the caller's to free. The list itself is kept by the host, so it can still be
  // set after this.
  qelGlobalFree(saved);
  ASSERT_TRUE(SearchFor("ID = 2"));
  ASSERT_EQ(HitCount(), 1);
  // The hit list goes from the one record of the search back to the three that were current when
  // the list was saved.
  ASSERT_EQ(DSSetHostTempList(), 1) << ErrorText();
  EXPECT_EQ(HitCount(), 3);
  // The server session ends; the list is there again after the reconnect.
  ASSERT_TRUE(SearchFor("ID = 2"));
  ASSERT_TRUE(ThrowawayServerStop());
  // PostgreSQL drops temporary tables with the session that made them, so a list held just in one
  // would not survive this restart.
  ASSERT_TRUE(ThrowawayServerStart());
  EXPECT_EQ(DSSetHostTempList(), 0);  // this call meets the loss
  EXPECT_EQ(HitCount(), 1);           // the next reconnects; the hit list is as it was
  ASSERT_EQ(DSSetHostTempList(), 1) << ErrorText();
  EXPECT_EQ(HitCount(), 3);
  ASSERT_EQ(DSDeleteHostTempList(), 1);
  // Once deleted, the list cannot be set any more and the call returns 0.
  EXPECT_EQ(DSSetHostTempList(), 0);
  // A database file has no host to keep lists.
  std::string local = CreateSample("local.db");
  // Opening the local file makes it the current database, which is the one the host list calls act
  // on.
  ASSERT_GT(DSOpen(local.c_str()), 0);
  EXPECT_EQ(DSGetHostTempList(), QELGlobalHandle{});
  EXPECT_NE(ErrorText(), "");
  char text[8] = "x";
  EXPECT_EQ(HSGetSgroupDataFields(text, sizeof text), 0);
}

TEST_F(RemoteDatabase, ListsGoToTheHostUnderPlainNamesAndUserDataStayInTheUsersFile) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("named_lists");
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  for (int32_t id = 1; id <= 4; ++id) AddNamed(id, "r");
  ASSERT_TRUE(SearchFor("ID > 2"));
  ASSERT_EQ(HitCount(), 2);
  // A host file name names a list on the server, never a path anywhere.
  ASSERT_EQ(DSWriteCurrentListToFile("late.ids"), 1) << ErrorText();
  // If the name were taken as a path, the list would have appeared in the working directory, where
  // this looks.
  EXPECT_FALSE(std::filesystem::exists("late.ids"));
  // A way up the tree, an absolute path, a blank and an empty name are refused alike for writing
  // and for reading.
  for (const char* bad : {"../x", "/tmp/x", "a b", ""}) {
    EXPECT_EQ(DSWriteCurrentListToFile(bad), 0) << bad;
    EXPECT_EQ(DSReadCurrentListFromFile(bad, 1), 0) << bad;
  }
  EXPECT_EQ(DSReadCurrentListFromFile("never.saved", 1), 0);
  // This widens the hit list to all four records, so the 2 after the next read can come just from
  // the list kept on the host.
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(HitCount(), 4);
  ASSERT_EQ(DSReadCurrentListFromFile("late.ids", 1), 1) << ErrorText();
  EXPECT_EQ(HitCount(), 2);
  // User data are objects of the user's own file: the server keeps none.
  ASSERT_EQ(DSAddUserData(1001, "_42", 0, "TABLE SECRETDEF", 256, "Last SAR Table"), 1) << ErrorText();
  ASSERT_EQ(DSUserDataCount(), 1);
  int32_t db = DSGetCurDBID();
  // Closing and opening again shows that the user data were stored in the file and not held in
  // memory for the session.
  DSClose(db);
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(DSUserDataCount(), 1);
  EXPECT_STREQ(DSGetUserData(0, nullptr), "TABLE SECRETDEF");
  ASSERT_EQ(DSReadCurrentListFromFile("late.ids", 1), 1) << ErrorText();  // the list outlives the session
  EXPECT_EQ(HitCount(), 2);
}

TEST_F(RemoteDatabase, AReactionFieldsDataAreMappedOnTheHostsBehalf) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  // CreateHview is not used here because the test needs a reaction field, so the drop it would
  // have done is made by hand.
  Sql("DROP SCHEMA IF EXISTS mapped CASCADE");
  std::string path = Path("mapped.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "RXN", 10, 0, 0, -1), 2);
  ASSERT_EQ(WSCreateRemoteDB(h, "mapped", block_), 1);
  ASSERT_EQ(WSCreateClose(h), 1) << ErrorText();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  // One reactant and one product, each a carbon and an oxygen. The bond between them is single in
  // the reactant and double in the product.
  const char* rxn =
      "$RXN\n\n  test\n\n  1  1\n$MOL\n\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 O   0  0\n  1  2  1  0\nM  END\n"
      "$MOL\n\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    5.0000    0.0000    0.0000 C   0  0\n    6.0000    0.0000    0.0000 O   0  0\n  1  2  2  0\nM  END\n";
  // fmemopen lets the stream reader work on the string without a file. The mode "r" never writes,
  // so casting away const does no harm to the literal.
  FILE* f = fmemopen(const_cast<char*>(rxn), std::strlen(rxn), "r");
  ASSERT_NE(f, nullptr);
  Sketch* reaction = ReadRxnfileStream(f, 1);
  std::fclose(f);
  ASSERT_NE(reaction, nullptr);
  // The first argument is the number of the field, here RXN. The mapped reaction is a sketch of
  // its own, so it and the original are disposed of separately.
  Sketch* mapped = HSAutoMap(2, reaction);
  ASSERT_NE(mapped, nullptr) << ErrorText();
  DisposeSketch(mapped);
  EXPECT_EQ(HSAutoMap(1, reaction), nullptr);  // not a reaction field
  EXPECT_NE(ErrorText(), "");
  DisposeSketch(reaction);
}

TEST_F(RemoteDatabase, SgroupDataFieldsLongerThanTheFirstBufferReachTheCallerWhole) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("sgroups");
  std::string rows;
  for (int i = 1; i <= 40; ++i)
    rows += std::string(i > 1 ? "," : "") + "(" + std::to_string(i) + ", 'FIELD_" + std::to_string(i) +
            "_WITH_A_NAME_LONGER_THAN_THIRTY_TWO', 'T', 'unit', 'x', 'fmt')";
  Sql("INSERT INTO sgroups.sgroup_fields VALUES " + rows);
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  // The drawing link's caller: start at 1024 bytes, double while full.
  std::string text;
  for (int32_t size = 1024;; size *= 2) {
    std::vector<char> buffer(static_cast<size_t>(size));
    ASSERT_EQ(HSGetSgroupDataFields(buffer.data(), size), 1);
    size_t length = std::strlen(buffer.data()) + 1;
    // A text that fills the buffer to its last byte may have been cut, so just a shorter one
    // counts as complete.
    if (length < static_cast<size_t>(size)) {
      text = buffer.data();
      break;
    }
  }
  EXPECT_GT(text.size(), 1024u);
  // 40 rows of five lines each give 200 newlines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 200);
  // The name is cut to its first 32 characters, and the newline makes 33.
  EXPECT_EQ(text.substr(0, 33), "FIELD_1_WITH_A_NAME_LONGER_THAN_\n");
  EXPECT_EQ(text.substr(text.size() - 4), "fmt\n");
}

TEST(HostStructureFits, A3DFitGivesTheDataUnchangedAndThreeDSearchesAreUnavailable) {
  Sketch* data = NewSketch(4);
  ASSERT_NE(data, nullptr);
  AddChain(data, 3);
  // The result is a copy: it has another address but the same atoms and bonds, so it and the data
  // must both be disposed of.
  Sketch* fitted = HS3DQueryFit(1, 2, nullptr, data);
  ASSERT_NE(fitted, nullptr);
  EXPECT_NE(fitted, data);
  EXPECT_EQ(fitted->atomCount, 3);
  EXPECT_EQ(fitted->bondCount, data->bondCount);
  DisposeSketch(fitted);
  DisposeSketch(data);
  EXPECT_EQ(HS3DQueryFit(1, 2, nullptr, nullptr), nullptr);
  EXPECT_EQ(DSIsCFSok(), 0);
}

// The 304-byte record the definition dialog hands to CalcObjAddCalc.
std::vector<unsigned char> CalcRecord304(int16_t type, int32_t field, const char* name, int32_t source) {
  // Type goes at byte 0, field number at 8, name at 12, source field at 44 and the path at 48. The
  // zero fill ends the strings, which are copied without their terminators; a name must therefore
  // stay under 32 bytes, or it would run into the source field.
  std::vector<unsigned char> record(304, 0);
  record[0] = static_cast<unsigned char>(type & 0xff);
  record[1] = static_cast<unsigned char>(type >> 8);
  auto put32 = [&](size_t at, int32_t value) {
    // Numbers are stored low byte first, so 300 becomes 2C 01 00 00 in hexadecimal. The unsigned
    // cast keeps the shift well defined for negative values.
    for (int k = 0; k < 4; ++k) record[at + k] = static_cast<unsigned char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xff);
  };
  put32(8, field);
  std::memcpy(record.data() + 12, name, std::strlen(name));
  put32(44, source);
  std::memcpy(record.data() + 48, "PREP>YIELD", 10);
  return record;
}

TEST_F(RemoteDatabase, CalculatedFieldsAreTheHostsAggregatesOverTheGroupBelow) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  Sql("DROP SCHEMA IF EXISTS calculated CASCADE");
  std::string path = Path("calc.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "PREP", 8, 0, 0, -1), 2);
  // YIELD has field 2, PREP, as its parent, so a record can hold several yields, one for each PREP
  // entry.
  ASSERT_EQ(WSCreateAddField(h, "YIELD", 3, 0, 2, -1), 3);
  const char* names[] = {"MIN_YIELD", "MAX_YIELD", "AVE_YIELD", "SUM_YIELD", "CNT_YIELD", "MED_YIELD"};
  // The calculated fields sit directly below the root and name YIELD, field 3, as their source in
  // the last argument. They get the numbers 4 to 9.
  for (int k = 0; k < 6; ++k) ASSERT_EQ(WSCreateAddField(h, names[k], 17, 0, 0, 3), 4 + k);
  ASSERT_EQ(WSCreateRemoteDB(h, "calculated", block_), 1);
  ASSERT_EQ(WSCreateClose(h), 1) << ErrorText();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();

  QELGlobalHandle calc = CalcObjRead("CALC", 0);
  ASSERT_NE(calc, QELGlobalHandle{}) << ErrorText();
  for (int k = 0; k < 6; ++k) {
    // The calculation types run from 1 to 6 in the order of names, so type, field number and name
    // all follow from k.
    std::vector<unsigned char> record = CalcRecord304(static_cast<int16_t>(k + 1), 4 + k, names[k], 3);
    // The call returns the handle to go on with, which replaces the one passed in.
    calc = CalcObjAddCalc(calc, record.data());
  }
  ASSERT_EQ(CalcObjWrite(calc), 1) << ErrorText();
  // The object is read again so that the checks below see what was stored and not the block built
  // here.
  calc = CalcObjRead("CALC", 0);
  const unsigned char* head = static_cast<const unsigned char*>(QELGlobalLock(calc));
  EXPECT_EQ(head[56] | head[57] << 8 | head[58] << 16 | head[59] << 24, 6);  // the count at byte 56
  // The header takes 64 bytes and a stored record 308, four more than the 304 handed in. The
  // second record therefore starts at byte 372 and its name at 384.
  EXPECT_EQ(head[64 + 308 + 0], 2);                                        // the second record's type
  EXPECT_STREQ(reinterpret_cast<const char*>(head + 64 + 308 + 12), "MAX_YIELD");
  QELGlobalUnlock(calc);
  EXPECT_GE(QELGlobalSize(calc), 64 + 6 * 308);
  qelGlobalFree(calc);

  // The root entry is made first, then one PREP entry with a yield for each value, and a single
  // flush sends them all. An empty list gives a record with nothing in the group below.
  auto add = [](int32_t id, std::vector<int32_t> yields) {
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
    for (int32_t yield : yields) {
      ASSERT_EQ(DSSetCursorContext(2), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(3, &yield, sizeof yield), 1);
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1) << ErrorText();
    DSSetCursorContext(0);
  };
  add(1, {50, 70, 90});
  add(2, {50, 70});
  add(3, {});
  ASSERT_EQ(DSFindAll(), 1);
  // For record 1, 50 + 70 + 90 is 210, which over three values gives an average of 70, also the
  // median. For record 2, 120 over two values gives 60, and the median of an even count is the
  // middle of 50 and 70. Record 3 has no yields, so its count is 0 and the other results are
  // empty.
  struct Case {
    int32_t record;
    std::vector<std::string> values;  // MIN MAX AVE SUM CNT MED
  } cases[] = {
      {1, {"50", "90", "70", "210", "3", "70"}},
      {2, {"50", "70", "60", "120", "2", "60"}},
      {3, {"<none>", "<none>", "<none>", "<none>", "0", "<none>"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DSSetCursorIndex(c.record), 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Text(DSGetFormattedField(4 + k, nullptr, 0)), c.values[k]) << names[k];
  }
  EXPECT_EQ(DSValidDerivedField(6), 1);
  // The host works these values out, so the field is valid to read but refuses a write.
  EXPECT_EQ(DSFieldIsUpdateable(6), 0);
  EXPECT_EQ(DSPutField(6, "1", -1), 0);
  // An invalidated calculation shows nothing.
  calc = CalcObjRead("CALC", 0);
  // Calculations are counted from 0, so this is MAX_YIELD in field 5. MIN_YIELD in field 4 keeps
  // its value, which shows that the others are left alone.
  CalcObjInvalidateCalc(calc, 1);
  ASSERT_EQ(CalcObjWrite(calc), 1);
  // The cursor is set again so that the record is looked at after the calculation was changed.
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  EXPECT_EQ(Text(DSGetFormattedField(5, nullptr, 0)), "<none>");
  EXPECT_EQ(Text(DSGetFormattedField(4, nullptr, 0)), "50");
}

// Two programs' definition dialogs each read the CALC object, then write it
// back in turn: the second write keeps what the first added, a block read
// before both and written unchanged loses nothing, and a record for a
// field the Hview does not have (a batch rolled back) is not kept.
TEST_F(RemoteDatabase, CalculatedFieldObjectsWrittenInTurnKeepEachOthersRecords) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  Sql("DROP SCHEMA IF EXISTS calcturns CASCADE");
  std::string path = Path("calcturns.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "PREP", 8, 0, 0, -1), 2);
  ASSERT_EQ(WSCreateAddField(h, "YIELD", 3, 0, 2, -1), 3);
  ASSERT_EQ(WSCreateAddField(h, "MIN_YIELD", 17, 0, 0, 3), 4);
  ASSERT_EQ(WSCreateAddField(h, "MAX_YIELD", 17, 0, 0, 3), 5);
  ASSERT_EQ(WSCreateRemoteDB(h, "calcturns", block_), 1);
  ASSERT_EQ(WSCreateClose(h), 1) << ErrorText();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();

  // All three blocks are read before anything is written, so none of them knows of a record that
  // another adds.
  QELGlobalHandle stale = CalcObjRead("CALC", 0), first = CalcObjRead("CALC", 0), second = CalcObjRead("CALC", 0);
  ASSERT_NE(stale, QELGlobalHandle{});
  std::vector<unsigned char> min = CalcRecord304(1, 4, "MIN_YIELD", 3), max = CalcRecord304(2, 5, "MAX_YIELD", 3),
                             gone = CalcRecord304(3, 99, "AVE_YIELD", 3);
  ASSERT_EQ(CalcObjWrite(CalcObjAddCalc(first, min.data())), 1) << ErrorText();
  second = CalcObjAddCalc(second, max.data());
  // This block was read before MIN_YIELD was stored and holds just MAX_YIELD and the record for
  // field 99. The write has to merge it with the stored object instead of replacing that.
  ASSERT_EQ(CalcObjWrite(CalcObjAddCalc(second, gone.data())), 1) << ErrorText();
  // The stale block holds no records at all, so a plain overwrite would empty the object here.
  ASSERT_EQ(CalcObjWrite(stale), 1) << ErrorText();

  QELGlobalHandle calc = CalcObjRead("CALC", 0);
  const unsigned char* head = static_cast<const unsigned char*>(QELGlobalLock(calc));
  EXPECT_EQ(head[56], 2);  // the count at byte 56
  EXPECT_STREQ(reinterpret_cast<const char*>(head + 64 + 12), "MIN_YIELD");
  EXPECT_STREQ(reinterpret_cast<const char*>(head + 64 + 308 + 12), "MAX_YIELD");
  EXPECT_EQ(head[64 + 308], 2);
  // The block is unlocked but kept: it still has MIN_YIELD as valid and is written back below,
  // after the invalidation.
  QELGlobalUnlock(calc);
  // One program's invalidation reaches the object whatever the other added.
  QELGlobalHandle older = CalcObjRead("CALC", 0);
  CalcObjInvalidateCalc(older, 0);
  ASSERT_EQ(CalcObjWrite(older), 1);
  ASSERT_EQ(CalcObjWrite(calc), 1);
  calc = CalcObjRead("CALC", 0);
  head = static_cast<const unsigned char*>(QELGlobalLock(calc));
  EXPECT_EQ(head[56], 2);
  // An invalidated record stays in its place with type 0. Writing the older block, where the type
  // was still 1, did not bring it back.
  EXPECT_EQ(head[64], 0);
  EXPECT_EQ(head[64 + 308], 2);
  QELGlobalUnlock(calc);
  qelGlobalFree(calc);
}

TEST_F(RemoteDatabase, ALocalDatabaseHasNoCalculatedFields) {
  std::string path = Path("local_calc.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "CNT_ID", 17, 0, 0, 1);
  // The fields can be added one by one, but the close fails because a database without a host has
  // nothing to work out CNT_ID.
  EXPECT_EQ(WSCreateClose(h), 0);
  EXPECT_NE(ErrorText(), "");
  std::string sample = CreateSample("local.db");
  ASSERT_GT(DSOpen(sample.c_str()), 0);
  EXPECT_EQ(CalcObjRead("CALC", 0), QELGlobalHandle{});
  ASSERT_EQ(DSEditBeginBatch(), 1);
  // Adding such a field later, in an edit batch on an open local database, is refused as well,
  // with a negative result.
  EXPECT_LT(DSEditAddField("CNT_PREP", nullptr, 17, 0, 0, 5, 3), 0);
  DSEditEndBatch(0);
}

// Holds what RafCallback heard and how it answers a conflict: it renames the user's object if
// renameTo is set and then returns answer.
struct RafAnswers {
  std::vector<int32_t> codes;
  std::vector<int32_t> objects;  // the user's object each 53 named
  int32_t answer = 1;
  const char* renameTo = nullptr;
  std::string password;
} g_raf;

int32_t RafCallback(int32_t code, int32_t value, int32_t) {
  if (code == kStatusHostPassword) {
    DSSetUserResponse(g_raf.password.c_str());
    return 1;
  }
  // Other codes are let through with 1 and not noted, so the tests can compare the two Raf codes
  // alone.
  if (code != kStatusRafBegin && code != kStatusRafConflict) return 1;
  g_raf.codes.push_back(code);
  if (code == kStatusRafBegin) return 1;
  g_raf.objects.push_back(value);
  if (g_raf.renameTo) {
    // The rename happens inside the callback, while the open waits for the answer; the value
    // passed in is an object number that DSRenameObj takes as it is.
    EXPECT_EQ(DSRenameObj(value, g_raf.renameTo, nullptr), 1);
  }
  return g_raf.answer;
}

std::string ObjectText(int32_t type, const char* name) {
  int32_t number = DSGetObjNumberFromName(type, name);
  // A missing object gives a text of its own, so a failed comparison shows that it was absent and
  // not merely different.
  if (number < 0) return "<absent>";
  int32_t size = 0;
  QELGlobalHandle handle = DSGetObjHandle(number, &size);
  // The text is built from the size the call reports, because the stored bytes need not end in a
  // null. It is copied before the handle is unlocked and freed.
  std::string text(static_cast<const char*>(QELGlobalLock(handle)), static_cast<size_t>(size));
  QELGlobalUnlock(handle);
  qelGlobalFree(handle);
  return text;
}

TEST_F(RemoteDatabase, ThePublicFilesObjectsJoinTheUsersOnlyAsTheUserAnswers) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("shared");
  std::string shared = CreateSample("public.db");
  ASSERT_GT(DSOpen(shared.c_str()), 0);
  // "Both" will be in the two files with different texts, while "Entry" is in the public one
  // alone. One name thus brings a conflict and the other a plain copy.
  ASSERT_GE(DSPutObj(kDSObjForm, "Both", 0, "public form", 11, "the group's"), 0);
  ASSERT_GE(DSPutObj(kDSObjForm, "Entry", 0, "entry form", 10, nullptr), 0);
  DSClose(DSGetCurDBID());
  int32_t before = DSOpen(path.c_str());
  ASSERT_GT(before, 0) << ErrorText();
  ASSERT_GE(DSPutObj(kDSObjForm, "Both", 0, "my form", 7, nullptr), 0);
  // The public file is named while the database is open, so its objects come into play at the next
  // open.
  ASSERT_EQ(DSSetPublicRAFname(path.c_str(), shared.c_str()), 1);

  g_raf = RafAnswers();
  g_raf.password = server->password;
  // RafCallback takes the place of Callback from here on, which is why the password is kept in
  // g_raf.
  DSInit(10, RafCallback);
  // Cancelled at the conflict: the open fails and the user's form stays.
  g_raf.answer = 0;
  DSClose(before);
  EXPECT_LT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(g_raf.codes, (std::vector<int32_t>{kStatusRafBegin, kStatusRafConflict}));
  EXPECT_EQ(DSGetCurDBID(), -1);
  // Renamed at the conflict: both forms are kept, and the public form
  // only in the public file is copied in.
  g_raf = RafAnswers();
  g_raf.password = server->password;
  // Renaming the user's form to "Mine" frees the name "Both" for the public form; answer keeps its
  // default of 1, so the open goes on.
  g_raf.renameTo = "Mine";
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(g_raf.codes, (std::vector<int32_t>{kStatusRafBegin, kStatusRafConflict}));
  EXPECT_EQ(ObjectText(kDSObjForm, "Mine"), "my form");
  EXPECT_EQ(ObjectText(kDSObjForm, "Both"), "public form");
  EXPECT_EQ(ObjectText(kDSObjForm, "Entry"), "entry form");
  DSClose(DSGetCurDBID());
  // The same objects again ask nothing.
  g_raf.codes.clear();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  // Not even kStatusRafBegin arrives when the public file has nothing new to offer.
  EXPECT_TRUE(g_raf.codes.empty());
}

TEST_F(RemoteDatabase, TheAutomationLoginOpensWithItsOwnConnectionAndStoresNoPassword) {
  VOKA_NEED_POSTGRES(server);
  UseServer(server);
  std::string path = CreateHview("login");
  int32_t status = 0;
  // The stored connection leads nowhere, so an open that succeeds must have used the values handed
  // to it.
  ASSERT_EQ(DSSetConnBlock(block_, 3, "/nowhere", "postgres", "nobody", &status), 1);
  ASSERT_EQ(DSSetRemoteConfig(path.c_str(), "login", block_), 1);
  g_heard = Heard();
  // If the password were asked for, the callback would refuse it and the open would fail.
  g_heard.cancelPassword = true;
  std::string port = std::to_string(server->port);
  int32_t id = DSOpenWithFullInfo(path.c_str(), 3, server->folder.c_str(), server->user.c_str(),
                                  server->password.c_str(), "postgres", "", port.c_str());
  ASSERT_GT(id, 0) << ErrorText();
  EXPECT_EQ(Count(kStatusHostPassword), 0);  // the handed password did
  DSClose(id);
  char node[33], service[33], user[33];
  ASSERT_EQ(DSGetRemoteConfig(path.c_str(), nullptr, block_), 1);
  DSGetConnBlock(block_, node, service, user, 0);
  EXPECT_STREQ(node, "/nowhere");  // for that open only
  // Saved as defaults: the connection, never the password.
  ASSERT_EQ(DSSetRemoteDbConnection(path.c_str(), server->folder.c_str(), "postgres", server->user.c_str(),
                                    server->password.c_str(), "", port.c_str()),
            1);
  EXPECT_EQ(FileBytes(path).find(server->password), std::string::npos);
  ASSERT_EQ(DSSetHviewNameInRAF(path.c_str(), "login"), 1);
  char hview[32];
  ASSERT_EQ(DSGetHviewNameFromRAF(path.c_str(), hview, sizeof hview), 1);
  EXPECT_STREQ(hview, "login");
  g_heard = Heard();
  g_heard.password = server->password;
  // A plain open now works from the saved defaults, and since they hold no password, it asks for
  // it once.
  EXPECT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(Count(kStatusHostPassword), 1);
}

// The file's configuration, read and changed while it is closed; no
// server is needed for these.
TEST_F(RemoteDatabase, TheConfigurationOfAClosedFileIsReadAndChanged) {
  int32_t status = 0;
  ASSERT_EQ(DSSetConnBlock(block_, 3, "db.example.org", "chem", "alice", &status), 1);
  std::string path = Path("config.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_EQ(WSCreateRemoteDB(h, "reagents", block_), 1);
  ASSERT_EQ(WSCreateClose(h), 1) << ErrorText();

  char text[1000] = "", access[80] = "x";
  DSConnBlock read = DSAllocConnBlock();
  ASSERT_EQ(DSGetRemoteConfig(path.c_str(), text, read), 1);
  // For an Hview definition DSGetRemoteSQL gives the Hview's name as the text and an empty access
  // name. The "x" put there at the start shows that the buffer was written.
  ASSERT_EQ(DSGetRemoteSQL(path.c_str(), text, access, read), 1);
  EXPECT_STREQ(text, "reagents");
  EXPECT_STREQ(access, "");
  char node[33], service[33], user[33];
  EXPECT_EQ(DSGetConnBlock(read, node, service, user, 0), 3);
  EXPECT_STREQ(node, "db.example.org");
  EXPECT_STREQ(user, "alice");

  // The SQL choice with an empty access name stores no statement.
  ASSERT_EQ(DSSetRemoteConfig(path.c_str(), nullptr, block_), 1);
  ASSERT_EQ(DSSetRemoteSQL(path.c_str(), nullptr, nullptr, block_), 1);
  text[0] = 0;
  ASSERT_EQ(DSGetRemoteConfig(path.c_str(), text, read), 1);
  EXPECT_STREQ(text, "");
  ASSERT_EQ(DSSetRemoteSQL(path.c_str(), "SELECT 1 AS one", "ones", block_), 1);
  ASSERT_EQ(DSGetRemoteSQL(path.c_str(), text, access, read), 1);
  EXPECT_STREQ(text, "SELECT 1 AS one");
  EXPECT_STREQ(access, "ones");

  // An Hview's name becomes a schema name on the server, so blanks, semicolons, quotes, paths and
  // a leading digit are refused. The last name is 33 characters long and starts with a digit.
  const char* refused[] = {"a b", "x;DROP", "\"q\"", "1abc", "../etc", "012345678901234567890123456789012"};
  for (const char* name : refused) {
    // The trace adds the name to a failure message, as the checks in the loop are otherwise the
    // same for each name.
    SCOPED_TRACE(name);
    EXPECT_EQ(DSSetRemoteConfig(path.c_str(), name, block_), 0);
    EXPECT_NE(ErrorText(), "");
  }
  ASSERT_EQ(DSSetPublicRAFname(path.c_str(), "/shared/group.db"), 1);
  char raf[260];
  ASSERT_EQ(DSGetPublicRAFname(path.c_str(), raf), 1);
  EXPECT_STREQ(raf, "/shared/group.db");
  EXPECT_EQ(DSGetDBLogging(path.c_str()), 0);
  ASSERT_EQ(DSSetDBLogging(path.c_str(), 1, nullptr), 1);
  EXPECT_EQ(DSGetDBLogging(path.c_str()), 1);

  // A local database is no remote one, and says so without an error; a
  // missing file is an error.
  std::string local = CreateSample("local.db");
  EXPECT_EQ(DSGetRemoteConfig(local.c_str(), text, read), 0);
  // The calls for a local file and for a missing one both return 0, so the error flag is what
  // tells them apart.
  EXPECT_EQ(DSPeekError(), 0);
  EXPECT_EQ(DSGetRemoteConfig(Path("missing.db").c_str(), text, read), 0);
  EXPECT_EQ(DSPeekError(), 1);
  EXPECT_EQ(DSSetRemoteConfig(local.c_str(), "x", block_), 0);
  DSFreeConnBlock(read);
}

}  // namespace

/*
 * Damages sample databases, or takes away access to them, and checks that the layer answers with
 * an error text or usable data instead of a crash or a silent blank. Tests that alter a filled
 * file close it with DSEnd first, change it from outside the layer, and call DSInit again before
 * reopening it. Status callbacks run inside DSOpen and share static variables with the test body,
 * so answers and counters are set before each open and read after it.
 */
#include "ds_fixture.h"

#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"

#include <sqlite3.h>

#include <functional>
#include <random>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using DamagedFiles = DsTest;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Works through SQLite directly, so it can store values the layer itself would not write. A failed
// ASSERT leaves only this helper; the calling test goes on.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(DamagedFiles, OpenFailsWithATextAndTheFileIsUnchanged) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
    int32_t expectStatus;
  };
  // The intact image stays in memory; the cases that need a nearly valid file write it out whole
  // and then spoil one detail.
  std::string good = FileBytes(CreateSample("good.db"));
  const Case cases[] = {
      {"random bytes", [](const std::string& p) { WriteBytes(p, std::string(4096, '\x5a')); }, 0},
      {"empty", [](const std::string& p) { WriteBytes(p, ""); }, 0},
      {"a foreign SQLite file",
       [](const std::string& p) { RunSql(p, "CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x');"); }, 0},
      {"a parent loop",
       [&](const std::string& p) {
         WriteBytes(p, good);
         // Field 3 lies under sublevel 2, so naming 3 as the parent of 2 closes a circle that a
         // walk up the parents would never leave.
         RunSql(p, "UPDATE fields SET parent=3 WHERE id=2");
       },
       0},
      {"an unknown type",
       [&](const std::string& p) {
         WriteBytes(p, good);
         RunSql(p, "UPDATE fields SET type=77 WHERE id=3");
       },
       0},
      {"a newer schema",
       [&](const std::string& p) {
         WriteBytes(p, good);
         // user_version is an integer SQLite keeps in the file header for the application; 99
         // makes the file look newer than the layer, which reports status 50.
         RunSql(p, "PRAGMA user_version=99");
       },
       50},
      {"cut in half", [&](const std::string& p) { WriteBytes(p, good.substr(0, good.size() / 2)); }, 0},
  };
  // The program's status table: 50 names the file in the status text and
  // tells "cannot be opened at all" by the third value.
  static int32_t lastStatus;
  static std::string lastText;
  // DSInit takes a plain function, so the lambda cannot capture; it reaches the two variables
  // above because they are static.
  DSInit(10, [](int32_t code, int32_t, int32_t third) -> int32_t {
    if (code == 50 && third == 1) {
      lastStatus = 50;
      // The text is copied here because ReportNewerDatabase empties it as soon as the callback
      // returns.
      lastText = DSStatusText();
    }
    return 0;
  });
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Path(("bad" + std::to_string(n++) + ".db").c_str());
    c.damage(path);
    // Read after the damage and before the open, so the comparison below covers only what the open
    // does to the file.
    std::string before = FileBytes(path);
    lastStatus = 0;
    lastText.clear();
    EXPECT_LT(DSOpen(path.c_str()), 0);
    EXPECT_FALSE(ErrorText().empty());
    EXPECT_EQ(lastStatus, c.expectStatus);
    if (c.expectStatus == 50) {
      // n was already advanced when the path was built: the newer schema is the sixth case, its
      // file is bad5.db and n is now 6.
      EXPECT_NE(lastText.find(("bad" + std::to_string(n - 1) + ".db")), std::string::npos) << lastText;
      EXPECT_STREQ(DSStatusText(), "") << "the text is the report's alone";
    }
    EXPECT_EQ(FileBytes(path), before);
  }
  EXPECT_LT(DSOpen(Path("missing.db").c_str()), 0);
  EXPECT_FALSE(ErrorText().empty());
}

TEST_F(DamagedFiles, AStoredListWithAWrongCountIsRefused) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 0);
  // Read as a little-endian count the four bytes say 2147483647, yet no list data follows them.
  ASSERT_EQ(DSPutObj(-2, "Bad", 0, "\xff\xff\xff\x7f", 4, ""), 1);
  EXPECT_EQ(DSReadCurrentListFromDB("Bad"), 0);
  EXPECT_FALSE(ErrorText().empty());
}

TEST_F(DamagedFiles, APasswordIsAskedAndOnlyItsHashIsStored) {
  std::string path = CreateSample("secret.db", "Tr0ub4dor&3");
  static const char* answer;
  static int32_t asked;
  DSInit(10, [](int32_t code, int32_t, int32_t) -> int32_t {
    if (code != 11) return 0;
    ++asked;
    // The text has to be handed over before the callback returns 1, the answer that makes it
    // count.
    DSSetUserResponse(answer);
    return 1;
  });
  answer = "wrong";
  asked = 0;
  EXPECT_LT(DSOpen(path.c_str()), 0);
  // One question per open: a wrong password fails the call and is not asked for again.
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(ErrorText().empty());
  answer = "Tr0ub4dor&3";
  EXPECT_GT(DSOpen(path.c_str()), 0);
  DSEnd();
  EXPECT_EQ(FileBytes(path).find("Tr0ub4dor"), std::string::npos);
  // A cancelled question is not an answer, even with a text handed over.
  DSInit(10, [](int32_t, int32_t, int32_t) -> int32_t {
    DSSetUserResponse("Tr0ub4dor&3");
    return 0;
  });
  EXPECT_LT(DSOpen(path.c_str()), 0);
}

TEST_F(DamagedFiles, SevenDatabasesOpenAtOnce) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 7; ++i) {
    std::string name = "db" + std::to_string(i) + ".db";
    ids.push_back(DSOpen(CreateSample(name.c_str()).c_str()));
    ASSERT_GT(ids.back(), 0);
    AddRecord(i + 1, 0);
  }
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(DSPushDB(ids[i]), 1);
    // Each database holds its own number, 1 in the first up to 7 in the last, so a read from the
    // wrong session shows up as a wrong value.
    DSSetCursorContext(0);
    EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), std::to_string(i + 1));
    DSPopDB();
  }
  char qualified[260];
  DSQualifyDBName("plain", qualified, sizeof qualified);
  EXPECT_STREQ(qualified, "plain.db");
  // The dot in the directory name is not taken for an extension, so .db is still added.
  DSQualifyDBName("dir.v2/name", qualified, sizeof qualified);
  EXPECT_STREQ(qualified, "dir.v2/name.db");
}

}  // namespace

namespace {

TEST_F(DamagedFiles, MutatedImagesNeverCrashTheOpenOrTheWalk) {
  std::string good = CreateSample("seed.db");
  ASSERT_GT(DSOpen(good.c_str()), 0);
  AddRecord(1, 2);
  ASSERT_EQ(DSWriteCurrentListToDB("L", "", 1), 1);
  DSEnd();
  std::string bytes = FileBytes(good);
  // The fixed seed gives the same mutations on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::string mutated = bytes;
    for (int k = 0; k < 8; ++k) mutated[random() % mutated.size()] = static_cast<char>(random());
    std::string path = Path("mutant.db");
    WriteBytes(path, mutated);
    DSInit(10, nullptr);
    int32_t id = DSOpen(path.c_str());
    // Either outcome is accepted, and values are not compared, since a changed byte may lie in
    // plain data; the walk only has to end without a crash.
    if (id > 0) {
      DSSetCursorContext(0);
      for (int32_t i = 1; DSSetCursorIndex(i) == 1; ++i) {
        qelGlobalFree(DSGetFormattedField(1, nullptr, 0));
        DSSetCursorContext(2);
        for (int32_t e = 1; DSSetCursorIndex(e) == 1; ++e) qelGlobalFree(DSGetFormattedField(3, nullptr, 0));
        // Back to the root level, because the outer loop's next DSSetCursorIndex must move the
        // root cursor and not that of sublevel 2.
        DSSetCursorContext(0);
      }
      DSReadCurrentListFromDB("L");
    } else {
      EXPECT_FALSE(ErrorText().empty());
    }
    DSEnd();
  }
}

TEST_F(DamagedFiles, AReadOnlyFileIsWorkedOnAsAPrivateCopy) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 0);
  DSEnd();
  chmod(path.c_str(), 0444);
  std::string before = FileBytes(path);
  DSInit(10, nullptr);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  // The layer reports the file as not writeable, yet the added record counts in the session; the
  // byte comparison after DSEnd shows it never reached the file.
  EXPECT_EQ(DSLocalFileIsWriteable(), 0);
  AddRecord(2, 0);
  EXPECT_EQ(DSGetRootTot(0), 2);
  DSEnd();
  EXPECT_EQ(FileBytes(path), before);
  chmod(path.c_str(), 0644);
}

}  // namespace

namespace {

// Overwrites every page of the file that holds the marker with a byte
// pattern (the leaf pages of the rows that carry it).
int OverwritePagesWith(const std::string& path, const std::string& marker, char pattern) {
  std::string bytes = DsTest::FileBytesOf(path);
  const size_t pageSize = 4096;
  int overwritten = 0;
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  // Starts at the second page: the first holds SQLite's file header, and overwriting it would
  // spoil the whole file instead of single rows. A marker split across two pages is not found.
  for (size_t page = 1; page * pageSize < bytes.size(); ++page) {
    if (bytes.substr(page * pageSize, pageSize).find(marker) == std::string::npos) continue;
    file.seekp(static_cast<std::streamoff>(page * pageSize));
    std::string fill(pageSize, pattern);
    file.write(fill.data(), static_cast<std::streamsize>(fill.size()));
    ++overwritten;
  }
  return overwritten;
}

class DamagedPages : public DsTest, public ::testing::WithParamInterface<char> {};

// Each record's NAME reads back whole, or its read fails and says why; a
// damaged page never passes as an empty value. After an unclean end the
// open checks the pages and refuses the file.
TEST_P(DamagedPages, ReadsReportTheDamageAndAnUncleanEndRefusesTheFile) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  for (int32_t id = 1; id <= 150; ++id) {
    AddRecord(id, 1);
    // Every tenth record's entry carries a marker that finds its page.
    DSSetCursorContext(2);
    // Records 10, 20 and so on to 150 carry the marker, 15 in all; both names begin with N1, which
    // is what the read check below compares.
    std::string name = id % 10 ? "N1" : "N1 damage here";
    ASSERT_EQ(DSPutField(3, name.c_str(), -1), 1);
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    DSSetCursorContext(0);
  }
  DSEnd();
  ASSERT_GT(OverwritePagesWith(path, "damage here", GetParam()), 0);

  DSInit(10, nullptr);
  // After a clean end the open does not look for damaged pages, so it succeeds and the damage
  // comes to light only in the reads.
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  int32_t whole = 0, reported = 0;
  for (int32_t i = 1; i <= 150; ++i) {
    ErrorText();  // clears
    DSSetCursorContext(0);
    if (DSSetCursorIndex(i) != 1) {
      EXPECT_FALSE(ErrorText().empty()) << "record " << i << " is missing without a word";
      ++reported;
      continue;
    }
    DSSetCursorContext(2);
    int32_t entries = DSGetCursorTot(1);
    // Fetched right after the read it belongs to, because ErrorText also clears the error.
    std::string error = ErrorText();
    if (entries != 1) {
      EXPECT_FALSE(error.empty()) << "record " << i << " shows " << entries << " entries without a word";
      ++reported;
      DSSetCursorContext(0);
      continue;
    }
    DSSetCursorIndex(1);
    QELGlobalHandle name = DSGetFormattedField(3, nullptr, 0);
    error = ErrorText();
    if (name) {
      EXPECT_EQ(Text(name).substr(0, 2), "N1") << "record " << i;
      ++whole;
    } else {
      EXPECT_FALSE(error.empty()) << "record " << i << " reads as blank without a word";
      ++reported;
    }
    DSSetCursorContext(0);
  }
  EXPECT_GT(reported, 0);
  // Closed before the fork, since an SQLite connection must not be carried into a child process.
  DSEnd();

  // Another program writes and is killed: its log is left behind.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DSInit(10, nullptr);
    // _exit skips the cleanup inherited from the parent process; codes 2 and 3 tell which step
    // failed if the child never reaches the kill.
    if (DSOpen(path.c_str()) <= 0) _exit(2);
    // The length is given because the bytes contain zeros, at which a string length would stop.
    if (DSPutObj(-2, "L", 0, "\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 12, "") != 1) _exit(3);
    // SIGKILL cannot be caught, so no closing code runs and the write stays in the log.
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
  DSInit(10, nullptr);
  EXPECT_LT(DSOpen(path.c_str()), 0);
  std::string refused = ErrorText();
  EXPECT_NE(refused.find("damaged"), std::string::npos) << refused;
}

INSTANTIATE_TEST_SUITE_P(Patterns, DamagedPages, ::testing::Values('\0', '\x5a'),
                         [](const ::testing::TestParamInfo<char>& info) {
                           // The zero byte tests as false and gets the name Zeros; test names must
                           // be distinct and made of plain letters and digits.
                           return std::string(info.param ? "Bytes5A" : "Zeros");
                         });

}  // namespace

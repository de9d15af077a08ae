// A database written by an earlier version of the layer (version 1: some
// structures stored before their keys, no keys index; version 2: no fit
// forms) is upgraded when it is opened, as the user answers, in one
// transaction; the version before the open stays readable, so the program
// offers its forms for revup.
#include "ds_fixture.h"

#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <set>
#include <vector>

#ifndef VOKA_TEST_DATA_DIR
#define VOKA_TEST_DATA_DIR "testdata"
#endif

namespace {

struct Heard {
  std::vector<int32_t> codes;
  std::string file;  // DSStatusText at code 29
  int32_t answerTo48 = 1;
  int32_t answerTo29 = 1;
};
Heard& Hear() {
  static Heard heard;
  return heard;
}

int32_t Callback(int32_t code, int32_t, int32_t) {
  Heard& h = Hear();
  if (code == 22 || code == kStatusBusy) return 0;  // a search's progress and polls
  if (code == kStatusUpgradeProgress && !h.codes.empty() && h.codes.back() == kStatusUpgradeProgress) return 0;
  h.codes.push_back(code);
  if (code == kStatusUpgradeDatabase) h.file = DSStatusText();
  if (code == kStatusMayUpgrade) return h.answerTo48;
  if (code == kStatusUpgradeDatabase) return h.answerTo29;
  return code == kStatusBusy ? 0 : 1;  // 30 polls: 0 goes on
}

// Runs SQL on the file behind the layer's back; "" when it worked.
std::string Sql(const std::string& path, const std::string& sql, int64_t* value = nullptr) {
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  if (OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &connection, &error) != kStoreOk) return error;
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare(sql, &statement) != kStoreOk) return connection->ErrorText();
  StoreResult step = statement->Step();
  if (step == kStoreRow && value) *value = statement->ColumnInt(0);
  return step == kStoreRow || step == kStoreDone ? "" : connection->ErrorText();
}

Sketch* ReadMolfileText(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!f) return nullptr;
  Sketch* s = ReadMolfileStream(f, 0);
  std::fclose(f);
  return s;
}

class DatabaseUpgrade : public DsTest {
 protected:
  // The NCI sample (ID, MOL) as the earlier version left it: a third of its
  // structures without keys, no keys index, the version marks at 1.
  std::string OlderDatabase() {
    std::string path = Path("older.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 2);
    EXPECT_EQ(WSCreateAddField(h, "NOTE", 2, 0, 0, -1), 3);
    EXPECT_EQ(WSCreateClose(h), 1);
    int32_t id = DSOpen(path.c_str());
    EXPECT_GT(id, 0);
    std::string sd = Path("nci-200.sdf");
    std::ofstream(sd, std::ios::binary) << FileBytes(VOKA_TEST_DATA_DIR "/molecules/nci-200.sdf");
    EXPECT_EQ(DSLoadSDFile(sd.c_str(), 1, 1, 1), 1);
    EXPECT_EQ(DSClose(id), 1);
    for (const char* sql : {"UPDATE s2 SET k0=NULL, k1=NULL, k2=NULL, k3=NULL WHERE entry % 3 = 0",
                            "UPDATE s2 SET k0 = k0 & ~2 WHERE entry % 3 = 1", "DROP INDEX s2_keys",
                            "ALTER TABLE s2 DROP COLUMN fitform", "UPDATE meta SET value='1' WHERE key='schema'",
                            "PRAGMA user_version=1"})
      EXPECT_EQ(Sql(path, sql), "") << sql;
    return path;
  }
  // The same as version 2 left it: keys and their index, no fit forms.
  std::string Version2Database() {
    std::string path = Path("version2.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 2);
    EXPECT_EQ(WSCreateClose(h), 1);
    int32_t id = DSOpen(path.c_str());
    EXPECT_GT(id, 0);
    std::string sd = Path("nci-200.sdf");
    std::ofstream(sd, std::ios::binary) << FileBytes(VOKA_TEST_DATA_DIR "/molecules/nci-200.sdf");
    EXPECT_EQ(DSLoadSDFile(sd.c_str(), 1, 1, 1), 1);
    EXPECT_EQ(DSClose(id), 1);
    for (const char* sql : {"ALTER TABLE s2 DROP COLUMN fitform", "UPDATE meta SET value='2' WHERE key='schema'",
                            "PRAGMA user_version=2"})
      EXPECT_EQ(Sql(path, sql), "") << sql;
    return path;
  }
  static std::set<int32_t> BenzeneHits() {
    // Benzene, the ring drawn with alternating bonds.
    std::string molfile = "\n\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n";
    const double xy[6][2] = {{0, 1.4}, {1.21, 0.7}, {1.21, -0.7}, {0, -1.4}, {-1.21, -0.7}, {-1.21, 0.7}};
    char line[100];
    for (const auto& p : xy) {
      std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0  0  0  0  0  0  0  0  0  0  0\n", p[0], p[1], 0.0);
      molfile += line;
    }
    for (int k = 0; k < 6; ++k) {
      std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", k + 1, (k + 1) % 6 + 1, k % 2 ? 1 : 2);
      molfile += line;
    }
    molfile += "M  END\n";
    Sketch* benzene = ReadMolfileText(molfile);
    EXPECT_NE(benzene, nullptr);
    EXPECT_EQ(DSSubStructureSearch(benzene, 2, 0), 1);
    DisposeSketch(benzene);
    std::set<int32_t> ids;
    DSSetCursorContext(0);
    for (int32_t i = 1; i <= DSGetCursorTot(1); ++i) {
      DSSetCursorIndex(i);
      ids.insert(std::stoi(Text(DSGetFormattedField(1, "%g", 0))));
    }
    return ids;
  }
};

TEST_F(DatabaseUpgrade, AnOlderFileIsUpgradedOnOpenWhenTheUserAgrees) {
  std::string path = OlderDatabase();
  Hear() = Heard();
  DSInit(10, Callback);
  int32_t id = DSOpen(path.c_str());
  ASSERT_GT(id, 0) << ErrorText();
  // May the program upgrade it, the question with the file's name, then
  // the percentage of the work.
  ASSERT_GE(Hear().codes.size(), 5u);
  EXPECT_EQ(std::vector<int32_t>(Hear().codes.begin(), Hear().codes.begin() + 4),
            (std::vector<int32_t>{kStatusMayUpgrade, kStatusUpgradeDatabase, kStatusPercentOpen, kStatusUpgradeProgress}));
  EXPECT_EQ(Hear().codes.back(), kStatusPercentClose);
  EXPECT_EQ(Hear().file, path);
  EXPECT_EQ(DSGetOriginalVersion(), 1);
  EXPECT_EQ(DSGetVersion(), kVokaSchemaVersion);
  std::set<int32_t> hits = BenzeneHits();
  EXPECT_GT(hits.size(), 20u);
  ASSERT_EQ(DSClose(id), 1);
  int64_t version = 0, unkeyed = -1, index = 0;
  EXPECT_EQ(Sql(path, "PRAGMA user_version", &version), "");
  EXPECT_EQ(version, kVokaSchemaVersion);
  EXPECT_EQ(Sql(path, "SELECT COUNT(*) FROM s2 WHERE k0 IS NULL OR (k0 & 3) <> 3", &unkeyed), "");
  EXPECT_EQ(unkeyed, 0);
  EXPECT_EQ(Sql(path, "SELECT COUNT(*) FROM s2 WHERE fitform IS NULL OR length(fitform) = 0", &unkeyed), "");
  EXPECT_EQ(unkeyed, 0);
  EXPECT_EQ(Sql(path, "SELECT COUNT(*) FROM sqlite_master WHERE name='s2_keys'", &index), "");
  EXPECT_EQ(index, 1);
  // Opened again it is current: nothing is asked, no revup is due.
  Hear() = Heard();
  ASSERT_GT(id = DSOpen(path.c_str()), 0);
  EXPECT_EQ(Hear().codes, std::vector<int32_t>());
  EXPECT_EQ(DSGetOriginalVersion(), DSGetVersion());
  // The keys made now screen as the keys made at import do.
  EXPECT_EQ(BenzeneHits(), hits);
}

// A file of version 2 gets its fit forms (and keeps its keys); a search
// reads them and finds what the unpacked molecules gave before.
TEST_F(DatabaseUpgrade, AVersion2FileGetsTheFitFormsOfItsStructures) {
  std::string path = Version2Database();
  Hear() = Heard();
  DSInit(10, Callback);
  int32_t id = DSOpen(path.c_str());
  ASSERT_GT(id, 0) << ErrorText();
  EXPECT_EQ(Hear().codes.front(), kStatusMayUpgrade);
  EXPECT_EQ(DSGetOriginalVersion(), 2);
  EXPECT_EQ(DSGetVersion(), kVokaSchemaVersion);
  std::set<int32_t> hits = BenzeneHits();
  ASSERT_EQ(DSClose(id), 1);
  int64_t withoutForm = -1, rows = 0;
  EXPECT_EQ(Sql(path, "SELECT COUNT(*) FROM s2", &rows), "");
  EXPECT_EQ(rows, 200);
  EXPECT_EQ(Sql(path, "SELECT COUNT(*) FROM s2 WHERE fitform IS NULL OR length(fitform) = 0", &withoutForm), "");
  EXPECT_EQ(withoutForm, 0);
  // Forms missing or of another form version are made again by the next
  // upgrade.
  for (const char* sql : {"UPDATE s2 SET fitform=NULL WHERE entry % 2 = 0",
                          "UPDATE s2 SET fitform=CAST(x'7f' || substr(fitform, 2) AS BLOB) WHERE entry % 2 = 1",
                          "UPDATE meta SET value='2' WHERE key='schema'", "PRAGMA user_version=2"})
    EXPECT_EQ(Sql(path, sql), "") << sql;
  ASSERT_GT(id = DSOpen(path.c_str()), 0);
  EXPECT_EQ(DSGetOriginalVersion(), 2);
  ASSERT_EQ(DSClose(id), 1);
  EXPECT_EQ(Sql(path, "SELECT COUNT(*) FROM s2 WHERE fitform IS NULL OR hex(substr(fitform, 1, 1)) <> '01'",
                &withoutForm),
            "");
  EXPECT_EQ(withoutForm, 0);
  // The hits of the molecules unpacked: the forms taken away again, the
  // file kept at the current version.
  EXPECT_EQ(Sql(path, "UPDATE s2 SET fitform=NULL"), "");
  ASSERT_GT(id = DSOpen(path.c_str()), 0);
  EXPECT_EQ(BenzeneHits(), hits);
  EXPECT_GT(hits.size(), 20u);
}

TEST_F(DatabaseUpgrade, ARefusedUpgradeLeavesTheFileAsItWas) {
  std::string path = OlderDatabase();
  std::string before = FileBytes(path);
  struct Case {
    int32_t to48, to29;
    std::vector<int32_t> codes;
  } cases[] = {{0, 1, {kStatusMayUpgrade}}, {1, 0, {kStatusMayUpgrade, kStatusUpgradeDatabase}}};
  for (const Case& c : cases) {
    Hear() = Heard();
    Hear().answerTo48 = c.to48;
    Hear().answerTo29 = c.to29;
    DSInit(10, Callback);
    EXPECT_LT(DSOpen(path.c_str()), 0);
    EXPECT_NE(ErrorText().find("upgraded"), std::string::npos);
    EXPECT_EQ(Hear().codes, c.codes);
    EXPECT_EQ(FileBytes(path), before);
  }
}

TEST_F(DatabaseUpgrade, ANewFileIsOfTheCurrentVersion) {
  std::string path = CreateSample();
  Hear() = Heard();
  DSInit(10, Callback);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(Hear().codes, std::vector<int32_t>());
  EXPECT_EQ(DSGetVersion(), kVokaSchemaVersion);
  EXPECT_EQ(DSGetOriginalVersion(), kVokaSchemaVersion);
}

}  // namespace

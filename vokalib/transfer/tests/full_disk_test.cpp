// Imports and exports that meet a full database or disk: the user hears
// of it through status 13, every whole record stored before stays, and no
// export leaves a partial file under the name asked for.
#include "transfer_fixture.h"

#include "vokalib/ds/status_codes.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <filesystem>
#include <unistd.h>

namespace {

class FullDisk : public TransferTest {
 protected:
  void TearDown() override {
    SqliteSetPageLimit(0);
    TransferTest::TearDown();
  }

  // Reopens the current database on a connection that may grow the file
  // by only `extraPages` pages.
  static void ReopenWithRoomFor(const std::string& path, int64_t extraPages) {
    ASSERT_EQ(DSClose(DSGetCurDBID()), 1);
    SqliteSetPageLimit(static_cast<int64_t>(std::filesystem::file_size(path) / 4096) + extraPages);
    int32_t db = DSOpen(path.c_str());
    SqliteSetPageLimit(0);
    ASSERT_GE(db, 0) << ErrorText();
  }

  static std::vector<int32_t> FullReports() {
    std::vector<int32_t> values;
    for (const Call& call : Calls())
      if (call.code == kStatusDatabaseFull) values.push_back(call.value);
    return values;
  }
};

struct FullLoad {
  bool rdfile;
  const char* sample;
  int32_t records;
};

class FullDiskLoad : public FullDisk, public ::testing::WithParamInterface<FullLoad> {};

TEST_P(FullDiskLoad, StopsWithStatus13AndKeepsTheWholeRecordsBefore) {
  const FullLoad& c = GetParam();
  std::string database =
      c.rdfile ? Create("rxn.db", {{"Reaction_ID", 1, 40, 0, nullptr}, {"RXN", 10, 0, 0, nullptr}, {"CdId", 3, 0, 0, nullptr}})
               : CreateNci();
  std::string file = Data(c.sample);
  ReopenWithRoomFor(database, 12);
  DSInit(10, Callback);
  int32_t loaded = c.rdfile ? DSLoadRDFile(file.c_str(), 1, 1, 1) : DSLoadSDFile(file.c_str(), 1, 1, 1);
  DSInit(10, nullptr);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(FullReports(), std::vector<int32_t>{100});
  EXPECT_NE(ErrorText().find("full"), std::string::npos) << ErrorText();
  EXPECT_EQ(DSGetInBatchLoad(), 0);

  // The records before the one that met the full disk are all there and
  // whole, even those of the unfinished batch of 100.
  int32_t kept = RecordCount();
  ASSERT_GT(kept, 0);
  ASSERT_LT(kept, c.records);
  EXPECT_NE(kept % 100, 0) << "the open batch was rolled back";
  for (int32_t i = 1; i <= kept; ++i) {
    ASSERT_EQ(c.rdfile ? std::string(Value(i, 1).empty() ? "" : "some ID") : Value(i, 1),
              c.rdfile ? std::string("some ID") : std::to_string(i));
    ASSERT_EQ(Value(i, 2), "<structure>") << i;
  }
  std::string log = FileBytes(file + ".log");
  EXPECT_NE(log.find("Record " + std::to_string(kept + 1) + " ("), std::string::npos) << log;
  EXPECT_NE(log.find("the database or the disk is full"), std::string::npos) << log;
  EXPECT_NE(log.find("stopped; kept: " + std::to_string(kept) + "\n"), std::string::npos) << log;

  // With room again the same file adds the rest beside the kept records.
  int32_t db = DSGetCurDBID();
  ASSERT_EQ(DSClose(db), 1);
  ASSERT_GE(DSOpen(database.c_str()), 0);
  ASSERT_EQ(RecordCount(), kept);
  ASSERT_EQ(c.rdfile ? DSLoadRDFile(file.c_str(), 1, 1, 1) : DSLoadSDFile(file.c_str(), 1, 1, 1), 1) << ErrorText();
  EXPECT_EQ(RecordCount(), c.records);
}

INSTANTIATE_TEST_SUITE_P(Files, FullDiskLoad,
                         ::testing::Values(FullLoad{false, "molecules/nci-200.sdf", 200},
                                           FullLoad{true, "reactions/mapped-300.rdf", 300}),
                         [](const ::testing::TestParamInfo<FullLoad>& info) {
                           return std::string(info.param.rdfile ? "RDfile" : "SDfile");
                         });

TEST_F(FullDisk, LocalExportFailsWithStatus13AndLeavesNoFile) {
  CreateNci();
  std::string file = Data("molecules/nci-200.sdf");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  int32_t exported = 0;
  std::string whole = Path("whole.db");
  ASSERT_EQ(DSExportLocalDB(whole.c_str(), &exported), 1) << ErrorText();
  ASSERT_EQ(exported, 200);

  // Half the room the whole copy took: the definition fits, the records not.
  std::string path = Path("half.db");
  std::ofstream(path, std::ios::binary) << "kept as it was";
  SqliteSetPageLimit(static_cast<int64_t>(std::filesystem::file_size(whole) / 4096 / 2));
  DSInit(10, Callback);
  EXPECT_EQ(DSExportLocalDB(path.c_str(), &exported), 0);
  DSInit(10, nullptr);
  SqliteSetPageLimit(0);
  EXPECT_EQ(exported, 0);
  EXPECT_EQ(FullReports(), std::vector<int32_t>{100});
  EXPECT_GT(CallsOf(kStatusRecordNumber), 1) << "the records were being copied";
  EXPECT_NE(ErrorText().find("full"), std::string::npos) << ErrorText();
  EXPECT_EQ(FileBytes(path), "kept as it was");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  EXPECT_EQ(RecordCount(), 200);  // the source is untouched and still current
}

// A target on a full disk: the temporary file is the device that answers
// every write with "no space left".
TEST_F(FullDisk, SdAndRdWritersFailAndKeepTheOldFile) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  CreateNci();
  std::string file = Data("molecules/nci-200.sdf");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  for (bool rdfile : {false, true}) {
    SCOPED_TRACE(rdfile ? "RDfile" : "SDfile");
    std::string path = Path(rdfile ? "out.rdf" : "out.sdf");
    std::ofstream(path, std::ios::binary) << "kept as it was";
    ASSERT_EQ(symlink("/dev/full", (path + ".part").c_str()), 0);
    EXPECT_EQ(rdfile ? DSWriteRDFile(path.c_str()) : DSWriteSDFile(path.c_str()), 0);
    EXPECT_NE(ErrorText().find("disk may be full"), std::string::npos) << ErrorText();
    EXPECT_EQ(FileBytes(path), "kept as it was");
    EXPECT_FALSE(std::filesystem::is_symlink(path + ".part"));
    // With room the same call writes the file.
    ASSERT_EQ(rdfile ? DSWriteRDFile(path.c_str()) : DSWriteSDFile(path.c_str()), 1) << ErrorText();
    EXPECT_NE(FileBytes(path).find(rdfile ? "$RDFILE 1" : "$$$$"), std::string::npos);
  }
}

}  // namespace

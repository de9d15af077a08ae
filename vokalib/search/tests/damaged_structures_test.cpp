// A damaged page of the structure table, as a disk or a copy leaves it:
// the searches that meet it say so (an error and the status callback's
// text, with the engine's check of the file naming the fault) and list the
// hits they could confirm, never a short list as if it were complete.
#include "nci_database.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/query/q_language.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <fstream>

namespace {

std::vector<std::string>& HeardTexts() {
  static std::vector<std::string> texts;
  return texts;
}

int32_t Heard(int32_t code, int32_t, int32_t) {
  if (code == kStatusText) HeardTexts().push_back(DSStatusText());
  return code == kStatusBusy ? 0 : 1;
}

// The leaf pages of a table, from the engine's page statistics.
std::vector<int64_t> LeafPages(const std::string& path, const std::string& table) {
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  std::vector<int64_t> pages;
  if (OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &connection, &error) != kStoreOk) return pages;
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("SELECT pageno FROM dbstat WHERE name=? AND pagetype='leaf' ORDER BY pageno", &statement) !=
      kStoreOk)
    return pages;
  statement->BindText(1, table.c_str(), -1);
  while (statement->Step() == kStoreRow) pages.push_back(statement->ColumnInt(0));
  return pages;
}

int32_t RunQuery(const std::string& text) {
  QParsed* parsed = QParse(text.c_str(), 0);
  int32_t ok = parsed ? QSearch(parsed) : 0;
  QFree(parsed);
  return ok;
}

// One carbon atom: every stored structure holds it.
Sketch* Carbon() {
  return nci::ReadRecord({"", "", "", "  1  0  0  0  0  0  0  0  0  0999 V2000",
                          "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0", "M  END"});
}

struct Damage {
  const char* name;
  bool wholePage;  // the page overwritten (the engine notices), else bytes of its structures flipped
  size_t from = 600, to = 4096, step = 7;  // the bytes flipped
  char mask = 0x5a;
  int pages = 2;  // the pages a third and half way through; 1: the first of them that hides rows
};

// The entries whose structure row a lookup by entry no longer finds,
// although the keys index still names them.
std::vector<int64_t> HiddenRows(const std::string& path, const std::string& table) {
  std::vector<int64_t> hidden;
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  if (OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &connection, &error) != kStoreOk) return hidden;
  std::unique_ptr<StoreStatement> listed, one;
  if (connection->Prepare("SELECT entry FROM " + table + " INDEXED BY " + table + "_exact", &listed) != kStoreOk ||
      connection->Prepare("SELECT 1 FROM " + table + " WHERE entry=?", &one) != kStoreOk)
    return hidden;
  while (listed->Step() == kStoreRow) {
    one->Reset();
    one->BindInt(1, listed->ColumnInt(0));
    if (one->Step() == kStoreDone) hidden.push_back(listed->ColumnInt(0));
  }
  return hidden;
}

void FlipPage(const std::string& path, int64_t page, const Damage& d) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes(4096, '\0');
  file.seekg((page - 1) * 4096);
  file.read(bytes.data(), 4096);
  if (d.wholePage) {
    bytes.assign(4096, '\x5a');
  } else {
    // The cells' contents, past the header and its cell pointers.
    for (size_t at = d.from; at < d.to; at += d.step) bytes[at] = static_cast<char>(bytes[at] ^ d.mask);
  }
  file.seekp((page - 1) * 4096);
  file.write(bytes.data(), 4096);
}

class DamagedStructures : public NciSearch, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStructures, SearchesThatMeetTheDamageSayTheyAreIncomplete) {
  Sketch* carbon = Carbon();
  ASSERT_NE(carbon, nullptr);
  ASSERT_EQ(DSSubStructureSearch(carbon, kNciMol, 0), 1) << ErrorText();
  std::set<int32_t> whole = HitSet();
  ASSERT_GT(whole.size(), 0u);
  ASSERT_EQ(DSClose(db_), 1);

  std::string path = Path("nci.db");
  std::vector<int64_t> pages = LeafPages(path, "s3");
  ASSERT_GT(pages.size(), 10u);
  if (GetParam().pages == 2) {
    for (int64_t page : {pages[pages.size() / 3], pages[pages.size() / 2]}) FlipPage(path, page, GetParam());
  } else {
    // The first page from the middle on whose damage hides rows without an
    // error (flipped twice, a page is whole again).
    bool hiding = false;
    for (size_t k = pages.size() / 2; k < pages.size() && !hiding; ++k) {
      FlipPage(path, pages[k], GetParam());
      hiding = !HiddenRows(path, "s3").empty();
      if (!hiding) FlipPage(path, pages[k], GetParam());
    }
    ASSERT_TRUE(hiding);
  }

  HeardTexts().clear();
  DSInit(10, Heard);
  ASSERT_GT(db_ = DSOpen(path.c_str()), 0) << ErrorText();
  ASSERT_EQ(DSFindAll(), 1);
  EXPECT_EQ(DSSubStructureSearch(carbon, kNciMol, 0), 0);
  std::string error = ErrorText();
  EXPECT_NE(error.find("could not read"), std::string::npos) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  ASSERT_EQ(HeardTexts().size(), 1u);
  EXPECT_NE(HeardTexts()[0].find("damaged"), std::string::npos) << HeardTexts()[0];
  if (GetParam().wholePage) {
    EXPECT_NE(HeardTexts()[0].find("Page "), std::string::npos) << HeardTexts()[0];
  }
  // The hits it could confirm are listed, fewer than the whole file's.
  std::set<int32_t> found = HitSet();
  EXPECT_LT(found.size(), whole.size());
  for (int32_t id : found) EXPECT_TRUE(whole.count(id)) << id;

  // The same search as a query fails with the same word and keeps no
  // short list as its answer.
  HeardTexts().clear();
  char name[16];
  ASSERT_EQ(DSMakeQueryName(9, carbon, name), 1);
  EXPECT_EQ(RunQuery(std::string("MOL sss ") + name), 0);
  error = ErrorText();
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_EQ(HeardTexts().size(), 1u);
  DisposeSketch(carbon);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStructures,
                         ::testing::Values(Damage{"PageOverwritten", true}, Damage{"StructuresGarbled", false},
                                           // The middle of one page's cells: rows hide without an error.
                                           Damage{"CellsOfOnePageFlipped", false, 2500, 3500, 1, '\xff', 1}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace

// Conversion of query objects stored in the old raw layout.
#include "base/query/query_save.h"
#include "base/query/tests/old_query_bytes.h"
#include "base/query/tests/query_fixture.h"

#include "core/memory/small_alloc.h"
#include "core/stables/string_table.h"
#include "vokalib/ds/ds_objects.h"

#include <cstring>

namespace {

using namespace oldquery;

// A packed structure and a packed string table as the old layout held them.
Bytes PackedStructure() { return PackedCarbonChlorine(); }
// Strings are numbered from 1 in the order given, so with "CC" and "CCO" a cell that carries 2
// reads back as "CCO"; the structure cells carry 0.
Bytes PackedStrings(const std::vector<std::string>& texts) {
  QELSTable table = QELCreateSTable(1);
  for (const std::string& t : texts) QELAddSTableString(&table, t.c_str());
  int32_t size = 0;
  // The packed buffer and the table are separate allocations. The bytes are copied out first, then
  // each is released by its own call.
  uint8_t* bytes = static_cast<uint8_t*>(QELPackSTableToBuf(table, &size));
  Bytes out(bytes, bytes + size);
  qelfree(bytes);
  QELFreeSTable(table);
  return out;
}

// The text is copied while the handle is locked, so the result stays valid after the handle is
// unlocked or freed.
std::string TextOf(QELGlobalHandle handle) {
  if (!handle) return "";
  std::string text = static_cast<const char*>(QELGlobalLock(handle));
  QELGlobalUnlock(handle);
  return text;
}

class OldQueryTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    OpenDatabase(false);
  }
  // Two columns and two rows, of heights 300 and 310. The one structure sits at row 1, column 1,
  // which leaves the MOL cell of row 0 without one for the conversion test to compare.
  Bytes TableWithStructures() {
    return Record(nullptr, 5, kFieldMol,
                  {Table({"SMILES", "MOL"}, {2, 9}, {1, 3}, PackedStrings({"CC", "CCO"}), {300, 310},
                         {{1, 0}, {2, 0}}, {{1, 1, PackedStructure()}})});
  }
};

TEST_F(OldQueryTest, ABoxConverts) {
  std::string text = "SMILES = \"C\" ";
  std::string value = "C";
  // Old search type 2 corresponds to type 3 in MapOldQueryType, and MapQueryType gives 3 the
  // compact code 1 that is expected below.
  Bytes bytes = Record(&text, 2, kFieldSmiles, {Box("SMILES", 2, &value)});
  QueryRecord* record = ReadOldQuery(bytes.data(), static_cast<int32_t>(bytes.size()));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(TextOf(record->text), text);
  EXPECT_EQ(record->searchType, 1);  // By Form's compact code
  EXPECT_EQ(record->field, kFieldSmiles);
  ASSERT_EQ(record->count, 1);
  const BoxQueryItem* box = record->items[0].box;
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->path, "SMILES");
  EXPECT_EQ(box->value, 7);
  EXPECT_EQ(box->rect.right, 310);
  EXPECT_EQ(TextOf(box->data), "C");
  FreeQueryRecord(record);
}

TEST_F(OldQueryTest, ATableWithStructureCellsConverts) {
  Bytes bytes = TableWithStructures();
  QueryRecord* record = ReadOldQuery(bytes.data(), static_cast<int32_t>(bytes.size()));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->text, 0u);
  // Old type 5 corresponds to search type 7, whose compact code is 4.
  EXPECT_EQ(record->searchType, 4);  // SSS
  const TableQueryItem* table = record->items[0].table;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->columnCount, 2);
  EXPECT_EQ(table->rowCount, 2);
  EXPECT_EQ(table->rows[1].height, 310);
  EXPECT_EQ(table->rows[0].cells[0].rect.right, 100);
  EXPECT_NE(table->rows[1].cells[1].structure, 0u);
  EXPECT_EQ(table->rows[0].cells[1].structure, 0u);
  char text[8] = "";
  QELGetSTableString(table->stringTable, table->rows[1].cells[0].stringIndex, text, 7);
  EXPECT_STREQ(text, "CCO");
  FreeQueryRecord(record);
}

TEST_F(OldQueryTest, UnknownTypesConvertToZero) {
  // 3 and 10 are gaps inside the old range 1 to 14, 0 and 15 lie just outside it, and -4 is
  // negative. A record is still returned for each; only its search type falls back to 0.
  for (int32_t type : {3, 10, 0, 15, -4}) {
    Bytes bytes = Record(nullptr, type, 0, {});
    QueryRecord* record = ReadOldQuery(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->searchType, 0) << type;
    FreeQueryRecord(record);
  }
}

TEST_F(OldQueryTest, CutObjectsAreNotRead) {
  Bytes whole = TableWithStructures();
  // Tries each proper prefix, from no bytes at all up to one byte short of the whole, so the
  // reader has to notice a missing end at any position.
  for (size_t n = 0; n < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    QueryRecord* record = ReadOldQuery(cut.data(), static_cast<int32_t>(cut.size()));
    EXPECT_EQ(record, nullptr) << n;
    FreeQueryRecord(record);
  }
}

TEST_F(OldQueryTest, ObjectZeroIsConvertedAndACutOneStaysAsItWas) {
  std::string value = "C";
  Bytes box = Record(nullptr, 2, kFieldSmiles, {Box("SMILES", 2, &value)});
  ASSERT_TRUE(DSPutObj(kQueryObjectType, "old", 0, box.data(), static_cast<int32_t>(box.size()), nullptr));
  Bytes cut = TableWithStructures();
  cut.resize(cut.size() - 5);
  ASSERT_TRUE(DSPutObj(kQueryObjectType, "cut", 0, cut.data(), static_cast<int32_t>(cut.size()), nullptr));
  int32_t first = DSGetObjNumberFromName(kQueryObjectType, "old");
  // Number 0 is a valid object number and the case under test: a conversion that took 0 for "not
  // found" would leave this object in the old layout.
  ASSERT_EQ(first, 0);
  EXPECT_EQ(ConvertOldQuery(first), 1);
  int32_t size = 0;
  QELGlobalHandle data = DSGetObjHandle(first, &size);
  // UnpackQueryRecord reads the new packed stream, so getting a record here shows that the stored
  // object itself was rewritten.
  QueryRecord* record = UnpackQueryRecord(QELGlobalLock(data), size, 0);
  QELGlobalUnlock(data);
  qelGlobalFree(data);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(TextOf(record->items[0].box->data), "C");
  FreeQueryRecord(record);

  int32_t second = DSGetObjNumberFromName(kQueryObjectType, "cut");
  EXPECT_EQ(ConvertOldQuery(second), 0);
  data = DSGetObjHandle(second, &size);
  // The sizes must agree before the memcmp, which would otherwise read past the shorter block.
  // Equal bytes show that a failed conversion writes nothing back.
  ASSERT_EQ(size, static_cast<int32_t>(cut.size()));
  EXPECT_EQ(std::memcmp(QELGlobalLock(data), cut.data(), cut.size()), 0);
  QELGlobalUnlock(data);
  qelGlobalFree(data);
  EXPECT_EQ(ConvertOldQuery(-1), 0);
}

}  // namespace

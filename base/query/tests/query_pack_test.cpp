// The packed stream of saved queries: the fixed example, damaged and
// foreign streams, values outside a word, and round trips of full records.
#include "base/query/query_record.h"
#include "base/query/tests/query_fixture.h"

#include "core/memory/small_alloc.h"

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A complete stream for a record without items. Tests read it, alter copies of it, and expect Pack
// to give it back byte for byte.
const Bytes kEmptyRecord = {0x01, 0x03, 0x00, 0x14, 0x02, 0x04, 0x00, 0x00, 0x00, 0x03, 0x04,
                            0x00, 0x03, 0x00, 0x04, 0x03, 0x00, 0x00, 0x05, 0x06, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x06, 0x02, 0x00, 0x20, 0x02, 0x00};

// Gives an empty vector when packing fails, which tests take as the sign of failure; error, when
// given, receives the packer's code.
Bytes Pack(const QueryRecord* record, int32_t* error = nullptr) {
  int32_t length = 0;
  uint8_t* bytes = PackQueryRecord(record, &length, error);
  if (!bytes) return {};
  Bytes out(bytes, bytes + length);
  qelfree(bytes);
  return out;
}

// The final 0 leaves reporting off. The version test calls UnpackQueryRecord itself with 1, where
// it looks for the message.
QueryRecord* Unpack(const Bytes& bytes) {
  return UnpackQueryRecord(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
}

QELGlobalHandle Text(const char* text) {
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(std::strlen(text)));
  std::memcpy(QELGlobalLock(handle), text, std::strlen(text) + 1);
  QELGlobalUnlock(handle);
  return handle;
}

// Handle 0 and an empty text both read as "", so a test that must tell them apart compares the
// handle with 0u.
std::string TextOf(QELGlobalHandle handle) {
  if (!handle) return "";
  std::string text = static_cast<const char*>(QELGlobalLock(handle));
  QELGlobalUnlock(handle);
  return text;
}

// A record with a box item holding a text and a table item of two columns
// (one of structures) and rows rows.
QueryRecord* FullRecord(int32_t rows, QELGlobalHandle structure) {
  QueryRecord* record = NewQueryRecord(2, 3, -1);
  record->text = Text("SMILES = \"C\" ");
  record->items[0].kind = kQueryItemBox;
  record->items[0].box = NewBoxQueryItem();
  BoxQueryItem* box = record->items[0].box;
  box->rect = RECT{10, 20, 300, 400};
  std::strcpy(box->path, "SMILES");
  box->fieldType = 2;
  box->displayClass = 1;
  box->data = Text("C");
  record->items[1].kind = kQueryItemTable;
  record->items[1].table = NewTableQueryItem(2);
  TableQueryItem* table = record->items[1].table;
  std::strcpy(table->columns[0].path, "SMILES");
  // Types 2 and 9 are the ones OpenDatabase gives the SMILES and MOL fields.
  table->columns[0].fieldType = 2;
  table->columns[0].displayClass = 1;
  std::strcpy(table->columns[1].path, "MOL");
  table->columns[1].fieldType = 9;
  table->columns[1].displayClass = 3;
  table->layoutKind = 0;
  table->headerRowCount = rows;
  table->rowCapacity = rows;
  table->stringTable = QELCreateSTable(4);
  // This has to be EXPECT and not ASSERT: a fatal GoogleTest assertion returns without a value,
  // and this function returns a record.
  EXPECT_TRUE(AllocTableQueryRows(table, rows));
  for (int32_t r = 0; r < rows; ++r) {
    // Each row gets its own height, rectangle and string, so rows swapped or shifted by packing
    // would be noticed: row 24 has height 324 and row 7 holds "row7".
    table->rows[r].height = 300 + r;
    table->rows[r].cells[0].rect = RECT{0, r, 100, r + 50};
    table->rows[r].cells[0].stringIndex = QELAddSTableString(&table->stringTable, ("row" + std::to_string(r)).c_str());
  }
  // Only the last row gets the structure, so with 25 rows it is in row 24, and row 0 shows that a
  // cell without one stays without.
  if (structure && rows > 0) table->rows[rows - 1].cells[1].structure = structure;
  return record;
}

// No database is opened here: the records are built by hand and carry their field paths and types
// themselves.
class QueryPackTest : public QueryTest {};

TEST_F(QueryPackTest, TheEmptyExampleRoundTripsByteForByte) {
  QueryRecord* record = Unpack(kEmptyRecord);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->count, 0);
  EXPECT_EQ(record->searchType, 3);
  EXPECT_EQ(record->text, 0u);
  EXPECT_EQ(Pack(record), kEmptyRecord);
  FreeQueryRecord(record);
}

TEST_F(QueryPackTest, AnotherVersionGivesNoRecordAndSaysSo) {
  Bytes bytes = kEmptyRecord;
  // Changes the version from 20 to 21, leaving the rest of the stream as it was.
  bytes[3] = 21;
  EXPECT_EQ(Unpack(bytes), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(UnpackQueryRecord(bytes.data(), static_cast<int32_t>(bytes.size()), 1), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Invalid query version"), std::string::npos);
}

TEST_F(QueryPackTest, UnknownCodesAreSkippedWithTheirPayload) {
  Bytes bytes = kEmptyRecord;
  // Code 40 with three payload bytes, before the end element.
  Bytes unknown = {40, 5, 0, 0x20, 0x02, 0x00};
  // The length 5 counts its own two bytes along with the three of the payload. That payload
  // repeats the bytes of the end element, so a reader that skipped the code but not the payload
  // would take it for the end of the stream.
  bytes.insert(bytes.end() - 3, unknown.begin(), unknown.end());
  QueryRecord* record = Unpack(bytes);
  ASSERT_NE(record, nullptr);
  // Packing again gives the original bytes, so the unknown element is dropped on reading and not
  // carried along.
  EXPECT_EQ(Pack(record), kEmptyRecord);
  FreeQueryRecord(record);
}

TEST_F(QueryPackTest, DamagedStreamsGiveNoRecord) {
  Bytes searchFirst = {0x03, 0x04, 0x00, 0x03, 0x00, 0x02, 0x04, 0x00, 0x00, 0x00, 0x20, 0x02, 0x00};
  Bytes boxBeforeItem = {0x02, 0x04, 0x00, 0x01, 0x00, 0x06, 0x04, 0x00, 0x01, 0x00,
                         0x0A, 0x04, 0x00, 0x05, 0x00, 0x20, 0x02, 0x00};
  // The last element claims a length of 255 with a single byte left after it.
  Bytes lengthPastEnd = {0x01, 0x03, 0x00, 0x14, 0x05, 0xFF, 0x00, 0x10};
  Bytes textPastPayload = {0x02, 0x04, 0x00, 0x00, 0x00, 0x05, 0x06, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x20, 0x02, 0x00};
  // A length counts its own two bytes, so 1 is too small for any element; a reader that subtracted
  // 2 without checking would get a negative payload size.
  Bytes shortLength = {0x02, 0x01, 0x00};
  for (const Bytes& bytes : {searchFirst, boxBeforeItem, lengthPastEnd, textPastPayload, shortLength}) {
    EXPECT_EQ(Unpack(bytes), nullptr);
  }
  // Every cut of a full record is refused or read without reading past it.
  QueryRecord* record = FullRecord(3, CarbonChlorine());
  Bytes full = Pack(record);
  FreeQueryRecord(record);
  // An empty stream would let the loop below run no times and the test pass without trying a cut.
  ASSERT_FALSE(full.empty());
  // Steps of 7 take a sample of the cuts. Either outcome is accepted, so the result goes straight
  // to FreeQueryRecord, null or not.
  for (size_t n = 1; n < full.size(); n += 7) {
    Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    FreeQueryRecord(Unpack(cut));
  }
}

// A box item's elements in code order with their widths: words for the
// rectangle and entry, a length byte before the path, a long before the
// text; a box without data has no element 15. Another build reads these.
TEST_F(QueryPackTest, ABoxItemPacksToItsFixedBytes) {
  // Ends after element 14, so the end element can follow directly for a box without data, or
  // element 15 can be put in between. The bottom of -4 is stored as the word FC FF, low byte
  // first.
  const Bytes head = {0x01, 0x03, 0x00, 0x14, 0x02, 0x04, 0x00, 0x01, 0x00, 0x03, 0x04, 0x00, 0x03, 0x00,
                      0x04, 0x03, 0x00, 0x00, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x04, 0x00,
                      0x01, 0x00, 0x07, 0x03, 0x00, 0x01, 0x09, 0x0A, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03,
                      0x00, 0xFC, 0xFF, 0x0A, 0x04, 0x00, 0x05, 0x00, 0x0B, 0x04, 0x00, 0x06, 0x00, 0x0C,
                      0x04, 0x00, 0x01, 'A', 0x0D, 0x04, 0x00, 0x02, 0x00, 0x0E, 0x04, 0x00, 0x01, 0x00};
  // The length 8 is made up of its own two bytes, four for the text length and two for the
  // characters.
  const Bytes data = {0x0F, 0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 'C', 'C'};
  const Bytes end = {0x20, 0x02, 0x00};
  QueryRecord* record = NewQueryRecord(1, 3, -1);
  record->items[0].kind = kQueryItemBox;
  record->items[0].box = NewBoxQueryItem();
  BoxQueryItem* box = record->items[0].box;
  // The values differ from one another, so two elements written in the wrong order would change
  // the bytes.
  box->rect = RECT{1, 2, 3, -4};
  box->value = 5;
  box->stringIndex = 6;
  std::strcpy(box->path, "A");
  box->fieldType = 2;
  box->displayClass = 1;
  Bytes expected = head;
  expected.insert(expected.end(), end.begin(), end.end());
  EXPECT_EQ(Pack(record), expected);
  // The same record is packed again with nothing but the data added, so the difference between the
  // two streams is exactly element 15.
  box->data = Text("CC");
  expected = head;
  expected.insert(expected.end(), data.begin(), data.end());
  expected.insert(expected.end(), end.begin(), end.end());
  EXPECT_EQ(Pack(record), expected);
  FreeQueryRecord(record);
  QueryRecord* read = Unpack(expected);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->items[0].kind, kQueryItemBox);
  // The word has to be read back as signed: FC FF is -4, where an unsigned read would give 65532.
  EXPECT_EQ(read->items[0].box->rect.bottom, -4);
  EXPECT_EQ(read->items[0].box->stringIndex, 6);
  EXPECT_EQ(TextOf(read->items[0].box->data), "CC");
  FreeQueryRecord(read);
}

TEST_F(QueryPackTest, FullRecordRoundTrips) {
  QueryRecord* record = FullRecord(25, CarbonChlorine());
  Bytes first = Pack(record);
  FreeQueryRecord(record);
  ASSERT_FALSE(first.empty());
  QueryRecord* read = Unpack(first);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->count, 2);
  EXPECT_EQ(TextOf(read->text), "SMILES = \"C\" ");
  ASSERT_EQ(read->items[0].kind, kQueryItemBox);
  EXPECT_EQ(TextOf(read->items[0].box->data), "C");
  EXPECT_EQ(read->items[0].box->rect.right, 300);
  ASSERT_EQ(read->items[1].kind, kQueryItemTable);
  const TableQueryItem* table = read->items[1].table;
  EXPECT_EQ(table->columnCount, 2);
  EXPECT_EQ(table->rowCount, 25);
  EXPECT_EQ(table->rows[24].height, 324);
  EXPECT_NE(table->rows[24].cells[1].structure, 0u);
  EXPECT_EQ(table->rows[0].cells[1].structure, 0u);
  char text[16] = "";
  // The limit is one less than the buffer, which starts out zeroed, so the text is terminated even
  // if it fills the limit.
  QELGetSTableString(table->stringTable, table->rows[7].cells[0].stringIndex, text, sizeof text - 1);
  EXPECT_STREQ(text, "row7");
  // A structure read from a molfile packs a little differently from one
  // unpacked, so the stable form is the second generation.
  Bytes second = Pack(read);
  FreeQueryRecord(read);
  read = Unpack(second);
  ASSERT_NE(read, nullptr);
  // From the second generation on, reading and packing must reproduce the same bytes.
  EXPECT_EQ(Pack(read), second);
  FreeQueryRecord(read);
}

TEST_F(QueryPackTest, LargeStringTablesRoundTrip) {
  QueryRecord* record = FullRecord(1, 0);
  TableQueryItem* table = record->items[1].table;
  // Forty strings of a thousand bytes: a table of more than 40000 bytes.
  std::string big(1000, 'x');
  // The number at the end makes each string different. Ten strings of 1001 characters and thirty
  // of 1002 come to 40070, enough to pass the 40000 checked below.
  for (int32_t i = 0; i < 40; ++i) QELAddSTableString(&table->stringTable, (big + std::to_string(i)).c_str());
  big += "39";
  // Strings are numbered from 1, so the total is also the number of the last one: 41, after "row0"
  // and the forty added here. Its text is what big becomes with "39" at the end.
  table->rows[0].cells[0].stringIndex = QELGetSTableTot(table->stringTable);
  int32_t error = 0;
  Bytes bytes = Pack(record, &error);
  FreeQueryRecord(record);
  ASSERT_FALSE(bytes.empty()) << error;
  QueryRecord* read = Unpack(bytes);
  ASSERT_NE(read, nullptr);
  // More than 40000 bytes is beyond a signed 16-bit word, whose largest value is 32767, so the
  // size of the table must survive in something wider.
  EXPECT_GT(QELGetSTableBytes(read->items[1].table->stringTable), 40000);
  std::vector<char> text(2001, 0);
  QELGetSTableString(read->items[1].table->stringTable, read->items[1].table->rows[0].cells[0].stringIndex,
                     text.data(), 2000);
  EXPECT_EQ(std::string(text.data()), big);
  FreeQueryRecord(read);
}

TEST_F(QueryPackTest, ValuesOutsideAWordFailThePack) {
  QueryRecord* record = FullRecord(2, 0);
  // A rectangle edge is packed as a signed word, from -32768 to 32767, so 40000 must be refused
  // and not wrapped round to -25536.
  record->items[1].table->rows[1].cells[0].rect.right = 40000;
  int32_t error = 0;
  EXPECT_TRUE(Pack(record, &error).empty());
  EXPECT_EQ(error, 5871);
  // The cell is put right first, so the next failure can come only from the box's rectangle, this
  // time below the lower bound.
  record->items[1].table->rows[1].cells[0].rect.right = 100;
  record->items[0].box->rect.left = -40000;
  EXPECT_TRUE(Pack(record, &error).empty());
  record->items[0].box->rect.left = 0;
  EXPECT_FALSE(Pack(record, &error).empty());
  // error still holds the value from the failed call before, so this shows that a successful pack
  // sets it back to 0.
  EXPECT_EQ(error, 0);
  FreeQueryRecord(record);
}

TEST_F(QueryPackTest, AStructureInColumn31IsRefused) {
  QueryRecord* record = NewQueryRecord(1, 3, -1);
  record->items[0].kind = kQueryItemTable;
  // With 32 columns the indexes run from 0 to 31, which puts both column 30 and the refused column
  // 31 inside the table.
  record->items[0].table = NewTableQueryItem(32);
  TableQueryItem* table = record->items[0].table;
  for (int32_t c = 0; c < 32; ++c) table->columns[c].displayClass = 3, table->columns[c].fieldType = 9;
  ASSERT_TRUE(AllocTableQueryRows(table, 1));
  table->rows[0].cells[30].structure = CarbonChlorine();
  int32_t error = 0;
  // Packed while column 30 holds the only structure. This copy is kept and read back at the end,
  // after the record itself has been freed.
  Bytes bytes = Pack(record, &error);
  EXPECT_FALSE(bytes.empty());
  table->rows[0].cells[31].structure = CarbonChlorine();
  // The one change since the successful pack is the structure in column 31, so the refusal and its
  // code 5870 come from that column.
  EXPECT_TRUE(Pack(record, &error).empty());
  EXPECT_EQ(error, 5870);
  FreeQueryRecord(record);
  QueryRecord* read = Unpack(bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read->items[0].table->rows[0].cells[30].structure, 0u);
  FreeQueryRecord(read);
}

}  // namespace

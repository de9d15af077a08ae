// The worksheet writer's bytes, read back record by record and through
// xlrd: the header blocks, per-column fonts and formats, cells, pictures
// split into IMDATA and CONTINUE records, notes, row heights, column
// orientation and the failures that must leave no file behind.
#include "addins/quadrel/worksheet/excel_sheet_writer.h"

#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/worksheet/biff_records.h"
// xls_cells.h finds its script under VOKA_SOURCE_ROOT.
#include "addins/quadrel/tests/xls_cells.h"
#include "addins/quadrel/worksheet/tests/worksheet_files.h"
#include "platform/files.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace quadrel;
using worksheet_test::Records;
using worksheet_test::ReadFile;
using worksheet_test::W;

namespace {

// The picture and note records as the worksheet format numbers them, not
// by the writer's names, so that a wrong number in the writer is seen.
constexpr uint16_t kImdataRecord = 0x007F;
constexpr uint16_t kContinueRecord = 0x003C;
constexpr uint16_t kObjRecord = 0x005D;
constexpr uint16_t kNoteRecord = 0x001C;

// A host that knows sketches by id: their bounding boxes (1/720 inch) and
// the metafile bits their pictures carry.
struct FakeSketch {
  double left, top, right, bottom;
  int32_t bits;  // metafile bytes after the 16-byte header
};
// The fake host's state, shared by the tests: sketches by id, and the picture buffers handed out
// until call 50 erases them. SetUp clears both maps but leaves g_nextBuffer rising, so a buffer id
// does not come back in a later test.
std::map<int32_t, FakeSketch> g_sketches;
std::map<int32_t, std::string> g_buffers;
int32_t g_nextBuffer = 100;
int g_cursorFrames = 0;

// Answers the host calls by number: arguments are pointers in r->args, the answer goes through
// r->result. An unknown sketch, buffer or call number returns with the result and the out
// arguments untouched, so the caller sees whatever they held before.
void FakeHost(XILArgs* r, int32_t number) {
  auto I = [&](int i) { return *static_cast<int32_t*>(r->args[i]); };
  switch (number) {
    case 2071: {
      auto it = g_sketches.find(I(0));
      if (it == g_sketches.end()) return;
      *static_cast<double*>(r->args[1]) = it->second.left;
      *static_cast<double*>(r->args[2]) = it->second.top;
      *static_cast<double*>(r->args[3]) = it->second.right;
      *static_cast<double*>(r->args[4]) = it->second.bottom;
      return;
    }
    // Makes a new buffer with the sketch's picture, a 16-byte header of four 32-bit values and
    // then the metafile bytes; its size goes to args[1] and its id to the result. Each call for a
    // known sketch makes another buffer, which the caller has to delete with call 50.
    case 2067: {
      auto it = g_sketches.find(I(0));
      if (it == g_sketches.end()) return;
      std::string b(16 + it->second.bits, '\0');
      voka::PutLE32(&b[0], 8);      // mapping mode
      voka::PutLE32(&b[4], 1440);   // x extent
      voka::PutLE32(&b[8], 720);    // y extent
      // Both halves differ and neither is zero, so the structure test can see that narrowing this
      // value to 16 bits keeps the low half, 0x1234.
      voka::PutLE32(&b[12], 0xABCD1234u);
      // A pattern rather than zeros: byte 1 is 7, which the structure test finds at offset 9 once
      // the header is down to 8 bytes.
      for (int32_t i = 0; i < it->second.bits; ++i) b[16 + i] = static_cast<char>(i * 7);
      int32_t id = g_nextBuffer++;
      g_buffers[id] = b;
      *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(b.size());
      *static_cast<int32_t*>(r->result) = id;
      return;
    }
    // Lends the bytes of a buffer by address, with the size in args[1]. A std::map element does
    // not move when others are added, so the pointer holds until call 50 erases that buffer.
    case -2: {
      auto it = g_buffers.find(I(0));
      if (it == g_buffers.end()) return;
      *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(it->second.size());
      *static_cast<void**>(r->result) = it->second.data();
      return;
    }
    case 50: g_buffers.erase(I(0)); return;
    case 4044: if (I(0) == 3) ++g_cursorFrames; return;
    default: return;
  }
}

// A column whose font size and width follow from its key, so that a FONT or COLINFO record shows
// which column it came from: key 1 gives 120 tenths of a point and 13.0 characters, key 2 gives
// 140 and 14.0.
SheetColumn Column(int32_t key, int32_t format = 0, int32_t fieldType = 1) {
  SheetColumn c;
  c.key = key;
  c.numberFormat = format;
  c.fieldType = fieldType;
  c.fontSize = 100 + key * 20;
  c.width = 12.0 + key;
  return c;
}

class ExcelSheetWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPendingHostCallback(FakeHost);
    ResetLastError();
    g_sketches.clear();
    g_buffers.clear();
    g_cursorFrames = 0;
    char dir[260] = "";
    GetTempPath(sizeof dir, dir);
    path_ = std::string(dir) + "sheet-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xls";
    // A null key removes the whole section, so an ExcelVersion or GraphicLinkFormat that another
    // test wrote does not reach this one.
    WritePrivateProfileString("VOKA SAR Table 2.0", nullptr, nullptr, "VOKASAR.INI");
  }
  void TearDown() override {
    std::remove(path_.c_str());
    SetPendingHostCallback(nullptr);
  }
  // Keys run from 0 without a gap, as the header needs them. The number formats and field types
  // differ from column to column, so that a format taken from the wrong column shows in the XF
  // records.
  SheetLayout ThreeColumns() {
    SheetLayout l;
    l.columns = {Column(0, 0, 1), Column(1, 1, 3), Column(2, 10, 4)};
    return l;
  }
  std::string path_;
};

int32_t LastErrorId() {
  int16_t category = 0;
  int32_t id = 0;
  GetLastError(&category, &id);
  return id;
}

// Sizes can be checked by hand: block 128 has 14 records, so 14 x 4 = 56 bytes of record headers
// and 122 of data, 178 together.
TEST_F(ExcelSheetWriterTest, TemplatesAreCompleteRecordsOfTheirSizes) {
  struct Case {
    const std::string* bytes;
    size_t size;
    size_t records;
  } cases[] = {{&SheetTemplate128(), 178, 14}, {&SheetTemplate129(), 1049, 68}, {&SheetTemplate130(), 54, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes->size(), c.size);
    auto records = Records(*c.bytes);
    EXPECT_EQ(records.size(), c.records);
    for (auto& r : records) EXPECT_NE(r.number, 0xFFFF) << "cut at " << r.offset;
  }
  auto formats = Records(SheetTemplate129());
  // The 27 formats follow header, footer, centring, margins, setup, backup
  // and the format count; format 18 is "m/d/yy".
  EXPECT_EQ(formats[11].number, 0x041E);
  EXPECT_EQ(formats[11 + 18].data.substr(3), "m/d/yy");
  EXPECT_EQ(formats[11 + 17].data.substr(3), "# ?\?/?\?");
  EXPECT_EQ(formats[11 + 9].data.substr(3), "\"$\"#,##0_);\\(\"$\"#,##0\\)");
}

// Bytes from a text of hex pairs, then an optional text with its length
// byte in front.
std::string Bytes(const char* hex, const char* text = nullptr) {
  std::string out;
  // Digits go in whole pairs with spaces between pairs only: the loop takes two characters at a
  // time and would run past the end on a lone last digit. E404 becomes the bytes E4 04, read low
  // byte first as 0x04E4 = 1252.
  for (const char* p = hex; *p != '\0';) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  // One length byte, so the text has to stay under 256 characters: &F becomes 02 26 46. An empty
  // text would still add a zero length byte, while null adds nothing.
  if (text != nullptr) out += std::string(1, static_cast<char>(std::strlen(text))) + text;
  return out;
}

// What the sheet settings, fonts, formats, names, cell formats and styles
// every worksheet opens with say, record by record.
TEST_F(ExcelSheetWriterTest, TemplateRecordsHoldTheSheetSettings) {
  const std::string* t128 = &SheetTemplate128();
  const std::string* t129 = &SheetTemplate129();
  const std::string* t130 = &SheetTemplate130();
  struct Case {
    const std::string* block;
    size_t index;
    uint16_t number;
    // The data as it lies in the file, low byte first: FC00 is 0x00FC = 252, 1B00 is 27, and
    // 0000000000 00E83F is the eight-byte double 0.75. The text, when there is one, follows with
    // its length byte in front.
    const char* hex;
    const char* text;
  } cases[] = {
      {t128, 0, 0x0042, "E404", nullptr},              // code page 1252
      {t128, 1, 0x0022, "0000", nullptr},              // dates from 1900
      {t128, 2, 0x002A, "0000", nullptr},              // no row and column headings printed
      {t128, 3, 0x002B, "0100", nullptr},              // grid lines printed
      {t128, 4, 0x005F, "0100", nullptr},              // recalculated on saving
      {t128, 5, 0x0225, "0000 FC00", nullptr},         // default row height 252
      {t128, 6, 0x008C, "0100 0100", nullptr},         // country
      {t128, 7, 0x008D, "0000", nullptr},              // objects shown
      {t128, 8, 0x0081, "C104", nullptr},              // sheet options
      {t128, 9, 0x0231, "C800 0000 FF7F", "MS Sans Serif"},
      {t128, 10, 0x0231, "C800 0100 FF7F", "MS Sans Serif"},
      {t128, 11, 0x0231, "C800 0200 FF7F", "MS Sans Serif"},
      {t128, 12, 0x0231, "C800 0300 FF7F", "MS Sans Serif"},
      {t128, 13, 0x0231, "C800 0400 FF7F", "MS Sans Serif"},
      {t129, 0, 0x0014, "", "&F"},
      {t129, 1, 0x0015, "", "Page &P"},
      {t129, 2, 0x0083, "0000", nullptr},
      {t129, 3, 0x0084, "0000", nullptr},
      {t129, 4, 0x0026, "0000000000 00E83F", nullptr},  // margins 0.75 and 1.0 inch
      {t129, 5, 0x0027, "0000000000 00E83F", nullptr},
      {t129, 6, 0x0028, "0000000000 00F03F", nullptr},
      {t129, 7, 0x0029, "0000000000 00F03F", nullptr},
      {t129, 8, 0x00A1, "00000000 0100 0100 0100 0400", nullptr},
      {t129, 9, 0x0040, "0000", nullptr},
      {t129, 10, 0x0056, "1B00", nullptr},  // 27 built-in formats
      {t129, 11, 0x041E, "0000", "General"},
      {t129, 12, 0x041E, "0100", "0"},
      {t129, 13, 0x041E, "0101", "0.00"},
      {t129, 14, 0x041E, "0102", "#,##0"},
      {t129, 15, 0x041E, "0103", "#,##0.00"},
      {t129, 16, 0x041E, "0104", "#,##0_);\\(#,##0\\)"},
      {t129, 17, 0x041E, "0105", "#,##0_);[Red]\\(#,##0\\)"},
      {t129, 18, 0x041E, "0106", "#,##0.00_);\\(#,##0.00\\)"},
      {t129, 19, 0x041E, "0107", "#,##0.00_);[Red]\\(#,##0.00\\)"},
      {t129, 20, 0x041E, "0200", "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
      {t129, 21, 0x041E, "0201", "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
      {t129, 22, 0x041E, "0202", "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
      {t129, 23, 0x041E, "0203", "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
      {t129, 24, 0x041E, "0500", "0%"},
      {t129, 25, 0x041E, "0501", "0.00%"},
      {t129, 26, 0x041E, "0700", "0.00E+00"},
      {t129, 27, 0x041E, "0600", "# ?/?"},
      {t129, 28, 0x041E, "0601", "# ?\?/?\?"},
      {t129, 29, 0x041E, "0300", "m/d/yy"},
      {t129, 30, 0x041E, "0301", "d\\-mmm\\-yy"},
      {t129, 31, 0x041E, "0302", "d\\-mmm"},
      {t129, 32, 0x041E, "0303", "mmm\\-yy"},
      {t129, 33, 0x041E, "0400", "h:mm\\ AM/PM"},
      {t129, 34, 0x041E, "0401", "h:mm:ss\\ AM/PM"},
      {t129, 35, 0x041E, "0402", "h:mm"},
      {t129, 36, 0x041E, "0403", "h:mm:ss"},
      {t129, 37, 0x041E, "0404", "m/d/yy\\ h:mm"},
      {t129, 38, 0x0218, "2000 0C01 0000 05", nullptr},  // built-in names 5, 4, 9, 6, 7, 8
      {t129, 39, 0x0218, "2000 0C01 0000 04", nullptr},
      {t129, 40, 0x0218, "2000 0C01 0000 09", nullptr},
      {t129, 41, 0x0218, "2000 0C01 0000 06", nullptr},
      {t129, 42, 0x0218, "2000 0C01 0000 07", nullptr},
      {t129, 43, 0x0218, "2000 0C01 0000 08", nullptr},
      {t129, 44, 0x0012, "0000", nullptr},
      {t129, 45, 0x0019, "0000", nullptr},
      {t129, 46, 0x0063, "0000", nullptr},
      {t129, 47, 0x0443, "0000 F5FF 2000 00CE 00000000", nullptr},  // cell formats 0 to 20
      {t129, 48, 0x0443, "0100 F5FF 20F4 00CE 00000000", nullptr},
      {t129, 49, 0x0443, "0100 F5FF 20F4 00CE 00000000", nullptr},
      {t129, 50, 0x0443, "0200 F5FF 20F4 00CE 00000000", nullptr},
      {t129, 51, 0x0443, "0200 F5FF 20F4 00CE 00000000", nullptr},
      {t129, 52, 0x0443, "0000 F5FF 20F4 00CE 00000000", nullptr},
      {t129, 61, 0x0443, "0000 F5FF 20F4 00CE 00000000", nullptr},
      {t129, 62, 0x0443, "0000 0100 2000 00CE 00000000", nullptr},
      {t129, 63, 0x0443, "0508 F5FF 20F8 00CE 00000000", nullptr},
      {t129, 64, 0x0443, "0506 F5FF 20F8 00CE 00000000", nullptr},
      {t129, 65, 0x0443, "050C F5FF 20F8 00CE 00000000", nullptr},
      {t129, 66, 0x0443, "050A F5FF 20F8 00CE 00000000", nullptr},
      {t129, 67, 0x0443, "050D F5FF 20F8 00CE 00000000", nullptr},
      {t130, 0, 0x0293, "1080 03FF", nullptr},  // styles of cell formats 16-19, 0 and 20
      {t130, 1, 0x0293, "1180 06FF", nullptr},
      {t130, 2, 0x0293, "1280 04FF", nullptr},
      {t130, 3, 0x0293, "1380 07FF", nullptr},
      {t130, 4, 0x0293, "0080 00FF", nullptr},
      {t130, 5, 0x0293, "1480 05FF", nullptr},
      {t130, 6, 0x0055, "0800", nullptr},  // default column width 8
  };
  for (const Case& c : cases) {
    auto records = Records(*c.block);
    ASSERT_LT(c.index, records.size());
    EXPECT_EQ(records[c.index].number, c.number) << c.index;
    EXPECT_EQ(records[c.index].data, Bytes(c.hex, c.text)) << std::hex << c.number << " " << std::dec << c.index;
  }
}

// Reads one finished file in two ways: split into records for exact bytes and positions, and
// through xlrd to show that an independent reader sees the same cells. Column 1 alone gets wrap
// and alignment, so its XF differs from its neighbours in those bits.
TEST_F(ExcelSheetWriterTest, RowTableReadsBackRecordByRecordAndThroughXlrd) {
  SheetLayout layout = ThreeColumns();
  layout.columns[1].wrap = true;
  layout.columns[1].horizontalAlign = 2;
  layout.columns[1].verticalAlign = 1;
  CExcelSheetWriter w(layout, path_);
  w.firstRow = 0;
  w.lastRow = 3;
  w.firstColumn = 0;
  w.lastColumn = 2;
  ASSERT_EQ(w.OpenSheet(), 1);
  ASSERT_EQ(w.BeginRow(0), 1);
  EXPECT_EQ(w.WriteText(0, 0, 0, "Name"), 1);
  EXPECT_EQ(w.WriteText(1, 0, 1, "Count"), 1);
  EXPECT_EQ(w.WriteText(2, 0, 2, "Range"), 1);
  ASSERT_EQ(w.EndRow(0), 1);
  const char* names[3] = {"benzene", "toluene", "phenol"};
  for (uint16_t row = 1; row <= 3; ++row) {
    ASSERT_EQ(w.BeginRow(row), 1);
    EXPECT_EQ(w.WriteText(0, row, 0, names[row - 1]), 1);
    int32_t written = row == 2 ? w.WriteBlank(1, row, 1) : w.WriteInteger(1, row, 1, row * 10);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(w.WriteReal(2, row, 2, 5.0 + row), 1);
    ASSERT_EQ(w.EndRow(row), 1);
  }
  ASSERT_EQ(w.AssembleSheet(), 1);
  ASSERT_EQ(w.CloseSheet(), 1);

  std::string bytes = ReadFile(path_);
  const unsigned char begin[10] = {0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
  ASSERT_GE(bytes.size(), 10u + 178u);
  EXPECT_EQ(std::memcmp(bytes.data(), begin, 10), 0);
  EXPECT_EQ(bytes.substr(10, 178), SheetTemplate128());
  auto records = Records(bytes);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().number, kBiffEof);
  // BOF, the 14 records of template 128, then one FONT per column.
  for (int k = 0; k < 3; ++k) {
    const auto& f = records[15 + k];
    ASSERT_EQ(f.number, kBiffFont);
    // The font height is in twentieths of a point, twice the tenths of the layout: 100, 120 and
    // 140 give 200, 240 and 280.
    EXPECT_EQ(W(f.data, 0), (100 + k * 20) * 2);
    EXPECT_EQ(W(f.data, 4), 0x7FFF);
    EXPECT_EQ(f.data.substr(7), "MS Sans Serif");
  }
  // Template 129's 68 records, then one XF per column.
  for (int k = 0; k < 3; ++k) {
    // 1 BOF, 14 records of block 128 and 3 fonts make 18; the 68 of block 129 bring the first
    // column's XF to record 86.
    const auto& x = records[18 + 68 + k];
    ASSERT_EQ(x.number, kBiffXf);
    ASSERT_EQ(x.data.size(), 12u);
    // The first byte is the font index. The five template fonts take 0, 1, 2, 3 and 5, since the
    // format skips index 4, so the column fonts start at 6.
    EXPECT_EQ(static_cast<uint8_t>(x.data[0]), k + 6);
  }
  const auto& xf0 = records[86].data;
  const auto& xf1 = records[87].data;
  const auto& xf2 = records[88].data;
  EXPECT_EQ(static_cast<uint8_t>(xf0[1]), 0);
  EXPECT_EQ(static_cast<uint8_t>(xf1[1]), 1);
  EXPECT_EQ(static_cast<uint8_t>(xf2[1]), 18);  // number format 10, "mm/dd/yy", is sheet format 18
  EXPECT_EQ(W(xf0, 2), 0x0008);                  // a text field
  EXPECT_EQ(W(xf1, 2), 0);
  // 0x1C1A in all: horizontal alignment 2 in the lowest bits, the wrap bit 0x0008, vertical
  // alignment 1 shifted up by four, and the fixed 0x1C00.
  EXPECT_EQ(W(xf1, 4), 2 | 0x0008 | (1 << 4) | 0x1C00);
  EXPECT_EQ(W(xf1, 6), 0xCE00);

  // Keyed by row and column: a second record for a cell would replace the first, so the size of 12
  // checked later means twelve different cells, 4 rows by 3 columns.
  std::map<std::pair<int, int>, std::pair<uint16_t, std::string>> cells;
  int colinfos = 0, dimensions = 0, rows = 0;
  for (auto& r : records) {
    // The record numbers as the worksheet format has them.
    dimensions += r.number == 0x0200;
    rows += r.number == 0x0208;
    if (r.number == 0x007D) {
      ++colinfos;
      // W(r.data, 0) is the first column the record covers, here equal to the key. A width of 12.0
      // gives 12 x 256 + 200 = 3272, and 13.0 gives 3528.
      EXPECT_EQ(W(r.data, 4), static_cast<uint16_t>((12.0 + W(r.data, 0)) * 256 + 200));
    }
    if (r.number == kBiffLabel || r.number == kBiffNumber || r.number == kBiffBlank) {
      cells[{W(r.data, 0), W(r.data, 2)}] = {r.number, r.data};
      // Block 129 brings cell formats 0 to 20, so column key k has XF 21 + k; in row orientation
      // the sheet column is the key when the table starts at column 0.
      EXPECT_EQ(W(r.data, 4), W(r.data, 2) + 21) << "XF of the column key";
    }
    if (r.number == kBiffDimensions) {
      EXPECT_EQ(W(r.data, 2), 4);
      EXPECT_EQ(W(r.data, 6), 3);
    }
    if (r.number == kBiffRow) {
      EXPECT_EQ(W(r.data, 6), 256) << "no picture: the default 128 tenths of a point";
    }
  }
  EXPECT_EQ(colinfos, 3);
  EXPECT_EQ(dimensions, 1);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(cells.size(), 12u);
  EXPECT_EQ((cells[{2, 1}].first), kBiffBlank);
  EXPECT_EQ((cells[{3, 1}].first), kBiffNumber);

  std::string xlrd = XlsCells(path_);
  EXPECT_EQ(xlrd.rfind("biff 40 sheets 1 rows 4 cols 3\n", 0), 0u) << xlrd;
  for (const char* line : {"0 0 text 'Name'", "1 0 text 'benzene'", "3 0 text 'phenol'", "1 1 number 10",
                           "3 1 number 30", "2 1 blank ", "2 2 number 7"})
    EXPECT_NE(xlrd.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << xlrd;
}

// Over the limit a text keeps 251 characters and gets three dots, 254 together; a text of 251 is
// written as it is.
TEST_F(ExcelSheetWriterTest, LongTextIsCutTo254CharactersEndingInDots) {
  SheetLayout layout = ThreeColumns();
  CExcelSheetWriter w(layout, path_);
  w.lastRow = 0;
  w.lastColumn = 2;
  ASSERT_EQ(w.OpenSheet(), 1);
  ASSERT_EQ(w.BeginRow(0), 1);
  std::string text(300, 'a');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(w.WriteText(0, 0, 0, text.c_str()), 1);
  EXPECT_EQ(w.WriteText(0, 0, 1, std::string(251, 'b').c_str()), 1);
  // A null text returns 0 and adds no record, so two labels are expected below although three
  // cells were tried.
  EXPECT_EQ(w.WriteText(0, 0, 2, nullptr), 0);
  ASSERT_EQ(w.EndRow(0), 1);
  ASSERT_EQ(w.CloseSheet(), 1);
  std::vector<std::string> labels;
  // LABEL data starts with row, column, XF index and text length in two bytes each, so the length
  // is at 6 and the text at 8.
  for (auto& r : Records(ReadFile(path_)))
    if (r.number == kBiffLabel) labels.push_back(r.data.substr(8, W(r.data, 6)));
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].size(), 254u);
  EXPECT_EQ(labels[0], text.substr(0, 251) + "...");
  EXPECT_EQ(labels[1], std::string(251, 'b'));
  std::string xlrd = XlsCells(path_);
  EXPECT_NE(xlrd.find("0 0 text '" + text.substr(0, 251) + "...'\n"), std::string::npos) << xlrd;
}

TEST_F(ExcelSheetWriterTest, ErrorCodesAndBooleans) {
  CExcelSheetWriter w(ThreeColumns(), path_);
  w.lastRow = 7;
  w.lastColumn = 0;
  ASSERT_EQ(w.OpenSheet(), 1);
  // The code picks the kind of cell: 7, 0, 42 and 36 are written as the error value itself with
  // flag 1. The other codes here give a boolean with flag 0, made from the value, and anything but
  // zero becomes 1: code 99 with value 5 gives byte 1.
  struct Case {
    int32_t code, value;
    uint8_t byte, flag;
  } cases[] = {{7, 0, 7, 1}, {0, 1, 0, 1}, {42, 0, 42, 1}, {36, 0, 36, 1},
               {1, 1, 1, 0}, {1, 0, 0, 0},  {99, 5, 1, 0},  {8, 0, 0, 0}};
  for (uint16_t i = 0; i < 8; ++i) {
    ASSERT_EQ(w.BeginRow(i), 1);
    EXPECT_EQ(w.WriteErrorOrBoolean(0, i, 0, cases[i].code, cases[i].value), 1);
    ASSERT_EQ(w.EndRow(i), 1);
  }
  ASSERT_EQ(w.CloseSheet(), 1);
  int i = 0;
  for (auto& r : Records(ReadFile(path_))) {
    if (r.number != kBiffBoolErr) continue;
    ASSERT_EQ(r.data.size(), 8u);
    EXPECT_EQ(static_cast<uint8_t>(r.data[6]), cases[i].byte) << i;
    EXPECT_EQ(static_cast<uint8_t>(r.data[7]), cases[i].flag) << i;
    ++i;
  }
  EXPECT_EQ(i, 8);
  std::string xlrd = XlsCells(path_);
  EXPECT_NE(xlrd.find("0 0 error 7\n"), std::string::npos) << xlrd;
  EXPECT_NE(xlrd.find("4 0 bool 1\n"), std::string::npos) << xlrd;
}

// IMDATA and CONTINUE records of a picture of `n` data bytes.
std::vector<std::pair<uint16_t, size_t>> PictureRecords(const std::string& bytes, std::string* joined) {
  // Sizes count the whole record data, while joined gets picture bytes alone, without the 8 bytes
  // IMDATA puts ahead of them. It is appended to, so callers pass an empty string.
  std::vector<std::pair<uint16_t, size_t>> out;
  for (auto& r : Records(bytes)) {
    if (r.number == kImdataRecord) {
      out.push_back({r.number, r.data.size()});
      *joined += r.data.substr(8);
    } else if (r.number == kContinueRecord) {
      out.push_back({r.number, r.data.size()});
      *joined += r.data;
    }
  }
  return out;
}

TEST_F(ExcelSheetWriterTest, PictureDataSplitsIntoImdataAndContinueRecords) {
  using Split = std::vector<std::pair<uint16_t, size_t>>;
  // Record data ends at 2080 bytes. IMDATA spends 8 of them on its own fields, leaving 2068 for
  // the picture, and CONTINUE uses the full 2080: 10000 = 2068 + 3 x 2080 + 1692. The lengths 2068
  // and 2069 lie on both sides of the first split.
  struct Case {
    int32_t length;
    Split records;
  } cases[] = {
      {2068, Split{{kImdataRecord, 2076}}},
      {2069, Split{{kImdataRecord, 2076}, {kContinueRecord, 1}}},
      {10000, Split{{kImdataRecord, 2076}, {kContinueRecord, 2080}, {kContinueRecord, 2080}, {kContinueRecord, 2080},
                    {kContinueRecord, 1692}}},
      {100, Split{{kImdataRecord, 108}}},
  };
  for (const Case& c : cases) {
    std::string data(static_cast<size_t>(c.length), '\0');
    for (int32_t i = 0; i < c.length; ++i) data[i] = static_cast<char>(i * 13 + 1);
    {
      CExcelSheetWriter w(ThreeColumns(), path_);
      w.lastColumn = 2;
      ASSERT_EQ(w.OpenSheet(), 1);
      ASSERT_EQ(w.BeginRow(0), 1);
      EXPECT_EQ(w.WritePicture(0, 1, c.length, reinterpret_cast<const uint8_t*>(data.data()), 500, 3, false, 0, 0), 1);
      ASSERT_EQ(w.EndRow(0), 1);
      ASSERT_EQ(w.CloseSheet(), 1);
    }
    std::string joined;
    auto records = PictureRecords(ReadFile(path_), &joined);
    EXPECT_EQ(records, c.records) << c.length;
    EXPECT_EQ(joined, data) << c.length;
    for (auto& r : Records(ReadFile(path_)))
      if (r.number == kImdataRecord) {
        EXPECT_EQ(W(r.data, 0), 2);
        // The length field holds the size of the whole picture, also when CONTINUE records carry
        // part of it: 10000, not 2068.
        EXPECT_EQ(voka::GetLE32(r.data.data() + 4), static_cast<uint32_t>(c.length));
      }
  }
}

// Anchors are measured in fractions of the cell: a picture as wide as its column is 960 units and
// one as tall as its row 240. At 5.0 of 10 characters and 240 of 480 tenths the first picture is
// therefore 480 by 120. The second fills its cell.
TEST_F(ExcelSheetWriterTest, PicturesCarryTheirIdsAnchorsAndNotes) {
  SheetLayout layout = ThreeColumns();
  layout.columns[1].width = 10.0;
  CExcelSheetWriter w(layout, path_);
  w.lastRow = 1;
  w.lastColumn = 2;
  ASSERT_EQ(w.OpenSheet(), 1);
  ASSERT_EQ(w.BeginRow(0), 1);
  w.SetRowHeight(0, 480);
  std::string data(40, 'x');
  const uint8_t* d = reinterpret_cast<const uint8_t*>(data.data());
  // Centred in a cell of 10 characters by 480 tenths of a point.
  EXPECT_EQ(w.WritePicture(0, 1, 40, d, 240, 5.0, true, 2, 1), 1);
  ASSERT_EQ(w.EndRow(0), 1);
  ASSERT_EQ(w.BeginRow(1), 1);
  w.SetRowHeight(1, 480);
  EXPECT_EQ(w.WritePicture(1, 1, 40, d, 480, 10.0, true, 3, 2), 1);
  ASSERT_EQ(w.EndRow(1), 1);
  ASSERT_EQ(w.CloseSheet(), 1);
  std::vector<std::string> objs, notes;
  for (auto& r : Records(ReadFile(path_))) {
    if (r.number == kObjRecord) objs.push_back(r.data);
    if (r.number == kNoteRecord) notes.push_back(r.data.substr(6));
  }
  ASSERT_EQ(objs.size(), 2u);
  ASSERT_EQ(objs[0].size(), 52u);
  EXPECT_EQ(voka::GetLE32(objs[0].data()), 1u);
  EXPECT_EQ(W(objs[0], 4), 8);
  // Picture ids count from 1 within a writer, and the note of a picture carries the same number.
  EXPECT_EQ(W(objs[0], 6), 1);
  EXPECT_EQ(W(objs[1], 6), 2);
  EXPECT_EQ(W(objs[0], 8), 0x0604);
  // x extent 480, y extent 120: left (1024 - 480) / 2, top (255 - 120) / 2.
  EXPECT_EQ(W(objs[0], 10), 1);
  EXPECT_EQ(W(objs[0], 12), 272);
  EXPECT_EQ(W(objs[0], 16), 67);
  EXPECT_EQ(W(objs[0], 20), 272 + 480);
  EXPECT_EQ(W(objs[0], 24), 67 + 120);
  // Right and bottom: 992 - 960 and 247 - 240.
  EXPECT_EQ(W(objs[1], 12), 32);
  EXPECT_EQ(W(objs[1], 16), 7);
  EXPECT_EQ(W(objs[1], 40), 2);
  EXPECT_EQ(static_cast<uint8_t>(objs[1][30]), 0x18);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "Picture 1.");
  EXPECT_EQ(notes[1], "Picture 2.");
}

TEST_F(ExcelSheetWriterTest, PictureInARowWithoutHeightTakesTheDefaultRow) {
  CExcelSheetWriter w(ThreeColumns(), path_);
  ASSERT_EQ(w.OpenSheet(), 1);
  ASSERT_EQ(w.BeginRow(0), 1);
  // -1 means that no height was set for the row; the picture is then measured against
  // DefaultRowHeight, so 128 of 128 tenths gives the full 240.
  ASSERT_EQ(w.GetRowHeight(0), -1);
  EXPECT_EQ(w.WritePicture(0, 0, 4, reinterpret_cast<const uint8_t*>("abcd"), 128, 12.0, false, 0, 0), 1);
  ASSERT_EQ(w.CloseSheet(), 1);
  for (auto& r : Records(ReadFile(path_)))
    if (r.number == kObjRecord) {
      EXPECT_EQ(W(r.data, 16), 7);
      EXPECT_EQ(W(r.data, 24), 7 + 240) << "128 tenths of a point fill the default row";
    }
}

TEST_F(ExcelSheetWriterTest, BlockPictureBlanksEveryCellAndSpansTheBlock) {
  SheetLayout layout = ThreeColumns();
  // The end of the block is measured against this width rather than the 13.0 and 14.0 of the
  // columns themselves: 5.0 / 10.0 x 960 = 480.
  layout.columnWidth = 10.0;
  CExcelSheetWriter w(layout, path_);
  w.lastRow = 2;
  w.lastColumn = 2;
  ASSERT_EQ(w.OpenSheet(), 1);
  ASSERT_EQ(w.BeginRow(0), 1);
  std::string data(3000, 'p');
  EXPECT_EQ(w.WritePictureRange(0, 1, 1, 2, 3000, reinterpret_cast<const uint8_t*>(data.data()), 240, 5.0, false), 1);
  ASSERT_EQ(w.EndRow(0), 1);
  ASSERT_EQ(w.CloseSheet(), 1);
  std::set<std::pair<int, int>> blanks;
  std::string obj, joined;
  for (auto& r : Records(ReadFile(path_))) {
    if (r.number == kBiffBlank) blanks.insert({W(r.data, 0), W(r.data, 2)});
    if (r.number == kObjRecord) obj = r.data;
  }
  EXPECT_EQ(blanks, (std::set<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));
  ASSERT_EQ(obj.size(), 52u);
  // From (column 1, 32, row 0, 7) to (column 2, 5 / 10 x 960, row 1, 240 / 240 x 240).
  const uint16_t anchor[8] = {1, 32, 0, 7, 2, 480, 1, 240};
  // The anchor is eight 16-bit values from offset 10 of the OBJ data: column, offset, row, offset
  // for the upper left corner, then the same for the lower right.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(W(obj, 10 + 2 * i), anchor[i]) << i;
  auto pictures = PictureRecords(ReadFile(path_), &joined);
  EXPECT_EQ(joined, data);
  EXPECT_EQ(pictures.size(), 2u);
}

TEST_F(ExcelSheetWriterTest, NoteTemplatesFromTheSettingsFileAreChecked) {
  // A template counts when it has exactly one integer conversion: %li and %03u pass, the latter
  // padding 1 to 001, and %% prints one percent sign. Without a conversion, with two, or with %s
  // or %n, the note falls back to the default text.
  struct Case {
    const char* format;
    const char* note;
  } cases[] = {{"Bild %d", "Bild 1"}, {"%s crash %n", "Picture 1."}, {"%d of %d", "Picture 1."},
               {"100%% no %li", "100% no 1"}, {"none", "Picture 1."}, {"%03u!", "001!"}};
  for (const Case& c : cases) {
    WritePrivateProfileString("VOKA SAR Table 2.0", "GraphicLinkFormat", c.format, "VOKASAR.INI");
    {
      // A new writer per case starts its picture count afresh, which is why each expected note has
      // the number 1.
      CExcelSheetWriter w(ThreeColumns(), path_);
      ASSERT_EQ(w.OpenSheet(), 1);
      ASSERT_EQ(w.BeginRow(0), 1);
      EXPECT_EQ(w.WritePicture(0, 0, 4, reinterpret_cast<const uint8_t*>("abcd"), 100, 2, true, 0, 0), 1);
      ASSERT_EQ(w.CloseSheet(), 1);
    }
    std::string note;
    for (auto& r : Records(ReadFile(path_)))
      if (r.number == kNoteRecord) note = r.data.substr(6);
    EXPECT_EQ(note, c.note) << c.format;
  }
}

TEST_F(ExcelSheetWriterTest, ExcelVersion8DropsTheWrapBit) {
  SheetLayout layout = ThreeColumns();
  for (auto& c : layout.columns) c.wrap = true;
  for (const char* version : {"7", "8"}) {
    WritePrivateProfileString("VOKA SAR Table 2.0", "ExcelVersion", version, "VOKASAR.INI");
    {
      CExcelSheetWriter w(layout, path_);
      ASSERT_EQ(w.OpenSheet(), 1);
      ASSERT_EQ(w.CloseSheet(), 1);
    }
    int wrapped = 0;
    auto records = Records(ReadFile(path_));
    for (int k = 0; k < 3; ++k)
      if (W(records[86 + k].data, 4) & 0x0008) ++wrapped;
    // The version is turned into a std::string because comparing two char pointers would compare
    // addresses.
    EXPECT_EQ(wrapped, std::string(version) == "8" ? 0 : 3) << version;
  }
}

TEST_F(ExcelSheetWriterTest, TallStructureScalesToTheLargestRowKeepingItsShape) {
  // At 720 units to the inch a unit is a tenth of a point, so 9000 tall means 9000 tenths, and
  // 2260 / 56.5 gives the 40 characters. The 3000 metafile bytes are enough to need a CONTINUE
  // record.
  g_sketches[7] = {0, 0, 2260, 9000, 3000};  // 40 characters wide, 900 points tall
  SheetLayout layout = ThreeColumns();
  CExcelSheetWriter w(layout, path_);
  w.lastColumn = 2;
  ASSERT_EQ(w.OpenSheet(), 1);
  ASSERT_EQ(w.BeginRow(0), 1);
  // The row grows to 4090 tenths, the largest height, although 1200 is passed as the maximum: the
  // layout's row format is 0, variable.
  EXPECT_EQ(w.WriteStructure(1, 0, 1, 7, 1200, 1000), 1);
  EXPECT_EQ(w.GetRowHeight(0), 4090);
  EXPECT_EQ(w.WriteStructure(9, 0, 1, 7, 1200, 1000), 0) << "a column key the definition lacks";
  EXPECT_EQ(w.WriteStructure(1, 0, 1, 0, 1200, 1000), 1) << "no sketch, nothing to write";
  ASSERT_EQ(w.EndRow(0), 1);
  ASSERT_EQ(w.CloseSheet(), 1);
  EXPECT_TRUE(g_buffers.empty()) << "the PL buffer is deleted";
  std::string joined;
  auto records = Records(ReadFile(path_));
  for (auto& r : records)
    if (r.number == kBiffRow) {
      EXPECT_EQ(W(r.data, 6), 8180) << "height patched when the row ended";
    }
  auto pictures = PictureRecords(ReadFile(path_), &joined);
  // 16 + 3000 buffer bytes become 8 + 3000 when the header shrinks, and 3008 is split as 2068 +
  // 940.
  ASSERT_EQ(pictures.size(), 2u);
  ASSERT_EQ(joined.size(), 3008u);
  // The picture header's 32-bit values became 16-bit ones.
  EXPECT_EQ(W(joined, 0), 8);
  EXPECT_EQ(W(joined, 2), 1440);
  EXPECT_EQ(W(joined, 4), 720);
  EXPECT_EQ(W(joined, 6), 0x1234);
  EXPECT_EQ(static_cast<uint8_t>(joined[9]), 7);
  for (auto& r : records)
    if (r.number == kObjRecord) {
      // 4090 tall keeps 40 x 4090 / 9000 wide: 18.18 characters of 12.
      int32_t x = static_cast<int32_t>(std::ceil(40.0 * 4090 / 9000 / 13 * 960));
      // Column 1 is 13.0 characters wide: 40 x 4090 / 9000 = 18.18, and 18.18 / 13 x 960 = 1342.4,
      // rounded up to 1343.
      EXPECT_EQ(W(r.data, 20) - W(r.data, 12), x);
      EXPECT_EQ(W(r.data, 24) - W(r.data, 16), 240);
    }
}

// Each field is a sheet row here and each record a column, so one record adds a cell to three
// rows. The cells wait in one part file per row until AssembleSheet puts header and parts
// together, row by row whatever order they were written in.
TEST_F(ExcelSheetWriterTest, ColumnOrientationAssemblesRowsFromPartFiles) {
  SheetLayout layout = ThreeColumns();
  layout.orientation = 1;
  layout.columnWidth = 14;
  // Row heights come from the columns here, one per field; doubled to twentieths of a point they
  // are the 600, 800 and 1000 in the ROW records.
  layout.columns[0].height = 300;
  layout.columns[1].height = 400;
  layout.columns[2].height = 500;
  CExcelSheetWriter w(layout, path_);
  w.lastRow = 2;
  w.lastColumn = 1;
  ASSERT_EQ(w.OpenSheet(), 1);
  EXPECT_NE(access(path_.c_str(), F_OK), 0) << "the header goes to a temporary file first";
  for (uint16_t record = 0; record < 2; ++record) {
    ASSERT_EQ(w.BeginRow(record), 1);
    EXPECT_EQ(w.WriteText(0, 0, record, record ? "toluene" : "benzene"), 1);
    EXPECT_EQ(w.WriteInteger(1, 1, record, 10 + record), 1);
    EXPECT_EQ(w.WriteReal(2, 2, record, 0.5 + record), 1);
    ASSERT_EQ(w.EndRow(record), 1);
  }
  ASSERT_EQ(w.AssembleSheet(), 1);
  ASSERT_EQ(w.CloseSheet(), 1);
  EXPECT_EQ(g_cursorFrames, 3);
  auto records = Records(ReadFile(path_));
  std::vector<uint16_t> heights;
  int colinfos = 0;
  for (auto& r : records) {
    if (r.number == kBiffRow) {
      heights.push_back(W(r.data, 6));
      EXPECT_EQ(W(r.data, 4), 0);
    }
    if (r.number == kBiffColInfo) {
      ++colinfos;
      EXPECT_EQ(W(r.data, 0), 0);
      // One COLINFO covers columns 0 to 255, since the record columns share layout.columnWidth: 14
      // x 256 + 200 = 3784.
      EXPECT_EQ(W(r.data, 2), 255);
      EXPECT_EQ(W(r.data, 4), 14 * 256 + 200);
    }
  }
  EXPECT_EQ(colinfos, 1);
  EXPECT_EQ(heights, (std::vector<uint16_t>{600, 800, 1000}));
  std::string xlrd = XlsCells(path_);
  for (const char* line : {"0 0 text 'benzene'", "0 1 text 'toluene'", "1 1 number 11", "2 0 number 0.5"})
    EXPECT_NE(xlrd.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << xlrd;
}

// What the application is told: each error with its category and
// severity, and the status lines shown by string id.
struct Told {
  int16_t category = 0;
  int32_t id = 0;
  int32_t severity = 0;
  std::vector<int32_t> statusIds;
};
Told g_told;

TEST_F(ExcelSheetWriterTest, FailuresLeaveNoFileAndReportTheirMessage) {
  AddInServices services;
  services.reportErrorText = [](int16_t category, int32_t id, const char*, bool, int32_t severity) {
    g_told.category = category;
    g_told.id = id;
    g_told.severity = severity;
  };
  // Answers from what reportErrorText stored, so that LastErrorId gives the id the writer
  // reported.
  services.getLastError = [](int16_t* category, int32_t* id) {
    *category = g_told.category;
    *id = g_told.id;
  };
  services.setStatusLineId = [](int32_t, int32_t id) { g_told.statusIds.push_back(id); };
  // Has to be in place before the first writer opens, or its report would not reach g_told.
  SetAddInServices(services);
  // A failed ASSERT returns from the test at once; the destructor takes the callbacks out even
  // then, so later tests do not report into g_told.
  struct Restore {
    ~Restore() { SetAddInServices(AddInServices{}); }
  } restore;
  // A file that cannot be made or written is a file error that stops the
  // export.
  auto fileError = [] { return std::make_pair(g_told.category, g_told.severity); };
  // A folder that does not exist: the file cannot be made.
  {
    CExcelSheetWriter w(ThreeColumns(), "/nonexistent-folder/sheet.xls");
    EXPECT_EQ(w.OpenSheet(), 0);
    // 8003 reports a file that could not be created, 8010 one that was opened and then failed
    // while its header was written.
    EXPECT_EQ(LastErrorId(), 8003);
    EXPECT_EQ(fileError(), std::make_pair(int16_t{4}, 1));
  }
  // A path naming an existing folder: nothing made, and the folder stays.
  {
    ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
    CExcelSheetWriter w(ThreeColumns(), path_);
    EXPECT_EQ(w.OpenSheet(), 0);
    EXPECT_EQ(LastErrorId(), 8003);
    EXPECT_EQ(fileError(), std::make_pair(int16_t{4}, 1));
    EXPECT_EQ(access(path_.c_str(), F_OK), 0) << "a path the writer could not create is not deleted";
    rmdir(path_.c_str());
  }
  // A column key missing from the definition fails the header.
  {
    SheetLayout layout = ThreeColumns();
    // Keys 0, 5 and 2 leave key 1 unfound. The output may exist by then, so the check below is
    // that nothing is left of it, unlike the folder above.
    layout.columns[1].key = 5;
    CExcelSheetWriter w(layout, path_);
    EXPECT_EQ(w.OpenSheet(), 0);
    EXPECT_EQ(LastErrorId(), 8010);
    EXPECT_EQ(fileError(), std::make_pair(int16_t{4}, 1));
    EXPECT_NE(access(path_.c_str(), F_OK), 0);
  }
  // A device that takes no byte: the write fails and the device stays.
  if (access("/dev/full", W_OK) == 0) {
    // Opening this device works and a write to it ends in a no-space error, so the failure comes
    // as 8010 rather than 8003, yet the device must still be there afterwards.
    CExcelSheetWriter w(ThreeColumns(), "/dev/full");
    EXPECT_EQ(w.OpenSheet(), 0);
    EXPECT_EQ(LastErrorId(), 8010);
    EXPECT_EQ(fileError(), std::make_pair(int16_t{4}, 1));
    EXPECT_EQ(access("/dev/full", F_OK), 0);
  }
  // Column orientation: rows that no cell was written to stay empty rows
  // of a finished sheet...
  {
    SheetLayout layout = ThreeColumns();
    layout.orientation = 1;
    CExcelSheetWriter w(layout, path_);
    ASSERT_EQ(w.OpenSheet(), 1);
    // Rows 1 and 2 get no part file at all, which counts as an empty row.
    EXPECT_EQ(w.WriteText(0, 0, 0, "only row 0"), 1);
    g_told.statusIds.clear();
    EXPECT_EQ(w.AssembleSheet(), 1);
    // The status line says the sheet is being put together.
    EXPECT_EQ(g_told.statusIds, std::vector<int32_t>{7501});
    EXPECT_EQ(w.CloseSheet(), 1);
    EXPECT_EQ(access(path_.c_str(), F_OK), 0);
    std::remove(path_.c_str());
  }
  // ...while a part that was made and holds nothing fails the assembly.
  {
    SheetLayout layout = ThreeColumns();
    layout.orientation = 1;
    CExcelSheetWriter w(layout, path_);
    ASSERT_EQ(w.OpenSheet(), 1);
    EXPECT_EQ(w.WriteText(0, 0, 0, "only row 0"), 1);
    // Opening for append creates the part with zero bytes, so HasRowPart is true for row 1 while
    // reading it gives size 0.
    ASSERT_NE(w.OpenRowPart(1, false, nullptr), nullptr);
    w.CloseRowPart(1);
    EXPECT_EQ(w.AssembleSheet(), 0);
    EXPECT_EQ(LastErrorId(), 8109);
    EXPECT_EQ(fileError(), std::make_pair(int16_t{4}, 1));
    EXPECT_NE(access(path_.c_str(), F_OK), 0);
  }
}

}  // namespace

namespace {

// A PL program names the worksheet in Windows form: drive letter and
// backslashes. The file lands where that name stands on this system.
TEST_F(ExcelSheetWriterTest, WindowsFormPathsNameTheHostFile) {
  // A path such as /tmp/x.xls turns into C:\tmp\x.xls, a name this system would not resolve to the
  // same file by itself.
  std::string windows = "C:" + path_;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  {
    CExcelSheetWriter w(ThreeColumns(), windows);
    w.lastRow = 0;
    w.lastColumn = 2;
    ASSERT_EQ(w.OpenSheet(), 1);
    ASSERT_EQ(w.BeginRow(0), 1);
    EXPECT_EQ(w.WriteText(0, 0, 0, "benzene"), 1);
    ASSERT_EQ(w.EndRow(0), 1);
    ASSERT_EQ(w.CloseSheet(), 1);
  }
  std::string xlrd = XlsCells(path_);
  EXPECT_NE(xlrd.find("0 0 text 'benzene'"), std::string::npos) << xlrd;
}

}  // namespace

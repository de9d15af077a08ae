// Worksheet record bytes and the three fixed record blocks of every sheet.
// The blocks are built once from their record lists; record numbers of the
// sheet settings are those of the published BIFF4 format.
#include "addins/quadrel/worksheet/biff_records.h"

#include "platform/byte_order.h"

#include <cstring>
#include <initializer_list>

namespace quadrel {

// Builds record bytes in strings, from single little-endian values up to three constant blocks of
// records. The append helpers fill a record's data, BiffRecordBytes puts the four header bytes in
// front, and the three builders join such records in file order. Each SheetTemplate function keeps
// its block in a local static, so it is built on the first call and later calls return the same
// string. Position matters throughout: formats, fonts and cell formats are referred to by their
// index in the stream.
void Put16(std::string* data, uint16_t v) {
  char b[2];
  voka::PutLE16(b, v);
  data->append(b, 2);
}

void Put32(std::string* data, uint32_t v) {
  char b[4];
  voka::PutLE32(b, v);
  data->append(b, 4);
}

// The bit pattern is copied through an integer so that PutLE64 alone decides the byte order,
// whatever the host's own order is.
void PutDouble(std::string* data, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  char b[8];
  voka::PutLE64(b, bits);
  data->append(b, 8);
}

// The length field has 16 bits, so data must stay below 65,536 bytes. Empty data is valid and
// gives the bare header: number 0x000A becomes 0A 00 00 00.
std::string BiffRecordBytes(uint16_t number, const std::string& data) {
  std::string r;
  Put16(&r, number);
  Put16(&r, static_cast<uint16_t>(data.size()));
  return r + data;
}

namespace {

// Record numbers of the sheet settings in the fixed blocks.
enum : uint16_t {
  kCodePage = 0x0042,
  kDate1904 = 0x0022,
  kPrintHeaders = 0x002A,
  kPrintGridLines = 0x002B,
  kSaveRecalc = 0x005F,
  kDefaultRowHeight = 0x0225,
  kCountry = 0x008C,
  kHideObj = 0x008D,
  kWsBool = 0x0081,
  kHeader = 0x0014,
  kFooter = 0x0015,
  kHCenter = 0x0083,
  kVCenter = 0x0084,
  kLeftMargin = 0x0026,
  kRightMargin = 0x0027,
  kTopMargin = 0x0028,
  kBottomMargin = 0x0029,
  kSetup = 0x00A1,
  kBackup = 0x0040,
  kBuiltinFmtCount = 0x0056,
  kFormat = 0x041E,
  kName = 0x0218,
  kProtect = 0x0012,
  kWindowProtect = 0x0019,
  kObjProtect = 0x0063,
  kStyle = 0x0293,
  kDefColWidth = 0x0055,
};

std::string Words(std::initializer_list<uint16_t> values) {
  std::string d;
  for (uint16_t v : values) Put16(&d, v);
  return d;
}

std::string Bytes(std::initializer_list<uint8_t> values) {
  std::string d;
  for (uint8_t v : values) d.push_back(static_cast<char>(v));
  return d;
}

// The length goes into a single byte, so text may have at most 255 characters. "&F" becomes 02 26
// 46.
std::string ShortText(const char* text) {
  std::string d(1, static_cast<char>(std::strlen(text)));
  return d + text;
}

std::string Real(double v) {
  std::string d;
  PutDouble(&d, v);
  return d;
}

std::string Build128() {
  std::string t;
  t += BiffRecordBytes(kCodePage, Words({1252}));
  t += BiffRecordBytes(kDate1904, Words({0}));
  t += BiffRecordBytes(kPrintHeaders, Words({0}));
  t += BiffRecordBytes(kPrintGridLines, Words({1}));
  t += BiffRecordBytes(kSaveRecalc, Words({1}));
  // Row heights are in twentieths of a point, so 252 is 12.6 points.
  t += BiffRecordBytes(kDefaultRowHeight, Words({0, 252}));
  t += BiffRecordBytes(kCountry, Words({1, 1}));
  t += BiffRecordBytes(kHideObj, Words({0}));
  t += BiffRecordBytes(kWsBool, Words({0x04C1}));
  // These five fonts come first in the sheet, and BIFF leaves out font index 4, so they are
  // numbers 0 to 3 and 5. Adding or removing one shifts the fonts that WriteHeader refers to as
  // key + 6.
  for (uint16_t attributes = 0; attributes < 5; ++attributes)
    t += BiffRecordBytes(kBiffFont, Words({200, attributes, 0x7FFF}) + ShortText("MS Sans Serif"));
  return t;
}

// The two lead bytes are written as they stand, in front of the length byte and the format text.
struct FormatEntry {
  uint8_t lead[2];
  const char* text;
};

const FormatEntry kFormats[27] = {
    {{0x00, 0x00}, "General"},
    {{0x01, 0x00}, "0"},
    {{0x01, 0x01}, "0.00"},
    {{0x01, 0x02}, "#,##0"},
    {{0x01, 0x03}, "#,##0.00"},
    {{0x01, 0x04}, "#,##0_);\\(#,##0\\)"},
    {{0x01, 0x05}, "#,##0_);[Red]\\(#,##0\\)"},
    {{0x01, 0x06}, "#,##0.00_);\\(#,##0.00\\)"},
    {{0x01, 0x07}, "#,##0.00_);[Red]\\(#,##0.00\\)"},
    {{0x02, 0x00}, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
    {{0x02, 0x01}, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {{0x02, 0x02}, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
    {{0x02, 0x03}, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {{0x05, 0x00}, "0%"},
    {{0x05, 0x01}, "0.00%"},
    {{0x07, 0x00}, "0.00E+00"},
    {{0x06, 0x00}, "# ?/?"},
    {{0x06, 0x01}, "# ?\?/?\?"},
    {{0x03, 0x00}, "m/d/yy"},
    {{0x03, 0x01}, "d\\-mmm\\-yy"},
    {{0x03, 0x02}, "d\\-mmm"},
    {{0x03, 0x03}, "mmm\\-yy"},
    {{0x04, 0x00}, "h:mm\\ AM/PM"},
    {{0x04, 0x01}, "h:mm:ss\\ AM/PM"},
    {{0x04, 0x02}, "h:mm"},
    {{0x04, 0x03}, "h:mm:ss"},
    {{0x04, 0x04}, "m/d/yy\\ h:mm"},
};

// Callers pass exactly eight bytes; the four zero bytes complete the 12-byte data of a BIFF4 XF
// record.
std::string XfBytes(std::initializer_list<uint8_t> first8) { return Bytes(first8) + std::string(4, '\0'); }

std::string Build129() {
  std::string t;
  t += BiffRecordBytes(kHeader, ShortText("&F"));
  t += BiffRecordBytes(kFooter, ShortText("Page &P"));
  t += BiffRecordBytes(kHCenter, Words({0}));
  t += BiffRecordBytes(kVCenter, Words({0}));
  t += BiffRecordBytes(kLeftMargin, Real(0.75));
  t += BiffRecordBytes(kRightMargin, Real(0.75));
  t += BiffRecordBytes(kTopMargin, Real(1.0));
  t += BiffRecordBytes(kBottomMargin, Real(1.0));
  t += BiffRecordBytes(kSetup, Bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x00}));
  t += BiffRecordBytes(kBackup, Words({0}));
  // This count must equal the number of entries in kFormats.
  t += BiffRecordBytes(kBuiltinFmtCount, Words({27}));
  for (const FormatEntry& f : kFormats)
    t += BiffRecordBytes(kFormat, Bytes({f.lead[0], f.lead[1]}) + ShortText(f.text));
  for (uint8_t c : {5, 4, 9, 6, 7, 8})
    t += BiffRecordBytes(kName, Bytes({0x20, 0x00, 0x0C, 0x01, 0x00, 0x00, c}));
  t += BiffRecordBytes(kProtect, Words({0}));
  t += BiffRecordBytes(kWindowProtect, Words({0}));
  t += BiffRecordBytes(kObjProtect, Words({0}));
  // The 21 formats take indexes 0 to 20, so the first column's format is 21, the offset that
  // CellHeader adds. Index 15 is the one the COLINFO records name.
  for (int xf = 0; xf < 21; ++xf) {
    std::string bytes;
    if (xf == 0) bytes = XfBytes({0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xCE});
    else if (xf <= 2) bytes = XfBytes({0x01, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0x00, 0xCE});
    else if (xf <= 4) bytes = XfBytes({0x02, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0x00, 0xCE});
    else if (xf <= 14) bytes = XfBytes({0x00, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0x00, 0xCE});
    else if (xf == 15) bytes = XfBytes({0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0xCE});
    else {
      // Gives formats 16 to 20 their number format by index into kFormats: xf 20 takes the last
      // value, 0x0D, which is entry 13, "0%".
      static const uint8_t kStyleFormats[5] = {0x08, 0x06, 0x0C, 0x0A, 0x0D};
      bytes = XfBytes({0x05, kStyleFormats[xf - 16], 0xF5, 0xFF, 0x20, 0xF8, 0x00, 0xCE});
    }
    t += BiffRecordBytes(kBiffXf, bytes);
  }
  return t;
}

std::string Build130() {
  std::string t;
  // Each pair is a cell format index from Build129 and a built-in style number. The high bit marks
  // the style as built in, so {16, 3} is stored as 10 80 03 FF.
  const uint16_t styles[6][2] = {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}};
  for (const auto& s : styles) {
    std::string d;
    Put16(&d, static_cast<uint16_t>(s[0] | 0x8000));
    d.push_back(static_cast<char>(s[1]));
    d.push_back(static_cast<char>(0xFF));
    t += BiffRecordBytes(kStyle, d);
  }
  t += BiffRecordBytes(kDefColWidth, Words({8}));
  return t;
}

}  // namespace

const std::string& SheetTemplate128() {
  static const std::string t = Build128();
  return t;
}
const std::string& SheetTemplate129() {
  static const std::string t = Build129();
  return t;
}
const std::string& SheetTemplate130() {
  static const std::string t = Build130();
  return t;
}

}  // namespace quadrel

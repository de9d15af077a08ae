// The Excel 4 worksheet writer. Records are composed byte by byte; a row's
// height is written with its ROW record and patched in place when the row
// ends, because pictures in the row decide it only then.
#include "addins/quadrel/worksheet/excel_sheet_writer.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/worksheet/biff_records.h"
#include "addins/quadrel/worksheet/note_format.h"
#include "platform/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quadrel {
namespace {

// Writes an Excel 4 worksheet as a stream of records: header, rows with their cells and pictures,
// end mark. In the normal orientation OpenSheet creates the output file, BeginRow and EndRow
// enclose each row's cells, and CloseSheet ends the stream. In column orientation OpenSheet puts
// the header into a temporary file, and AssembleSheet later creates the output and joins the
// header, the ROW records and the stored row parts before CloseSheet. PutRecord chooses between
// the output file and a row part, and Fail is the common exit that records a failure, reports it
// and removes a partial output.
constexpr int32_t kMsgAccessDenied = 8003;
constexpr int32_t kMsgDiskFull = 8010;
constexpr int32_t kMsgOutOfMemory = 8103;
constexpr int32_t kMsgRecordBuffer = 8109;
constexpr int32_t kMsgAssembling = 7501;
constexpr int16_t kCategoryFile = 4;
constexpr int16_t kCategoryGeneral = 1;
constexpr int32_t kSeverityStop = 1;
constexpr const char* kSettingsSection = "VOKA SAR Table 2.0";

constexpr size_t kLabelLimit = 251;
// A picture of up to 2,068 bytes passes the test, since 2,068 + 16 = 2,084. Its record then has
// 2,076 data bytes, within the 2,080 that a BIFF4 record may hold.
constexpr int32_t kImDataLimit = 2084;  // data + 16
constexpr int32_t kImDataFirst = 2068;
constexpr int32_t kContinueLimit = 2080;
constexpr size_t kNoteLimit = 2048;
constexpr int32_t kCopyBuffer = 4096;

// The step through int32_t drops the fraction and lets a negative value wrap; converting such a
// double straight to uint16_t would be undefined.
uint16_t U16(double v) { return static_cast<uint16_t>(static_cast<int32_t>(v)); }

// The first six bytes of a cell record. The format is a column key, and the template's 21 cell
// formats come first, so key 0 selects format 21.
std::string CellHeader(uint16_t row, uint16_t column, int32_t format) {
  std::string d;
  Put16(&d, row);
  Put16(&d, column);
  Put16(&d, static_cast<uint16_t>(format + 21));
  return d;
}

// Copies from the current position of the source. The buffer must hold at least kCopyBuffer bytes;
// a size of 10,000 goes over as 4,096, 4,096 and 1,808. A short read or write returns false and
// leaves the target partly written.
bool CopyFileInto(FILE* from, int32_t size, FILE* to, std::vector<char>* buffer) {
  int32_t left = size;
  while (left > 0) {
    size_t want = static_cast<size_t>(std::min(left, kCopyBuffer));
    size_t got = std::fread(buffer->data(), 1, want, from);
    if (got != want) return false;
    if (std::fwrite(buffer->data(), 1, got, to) != got) return false;
    left -= static_cast<int32_t>(got);
  }
  return true;
}

// Measures by seeking to the end, then goes back to the old position so that the caller can start
// copying at once. Returns -1 if the seek fails.
int32_t FileSizeOf(FILE* f) {
  long here = std::ftell(f);
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return static_cast<int32_t>(size);
}

}  // namespace

// Opens nothing yet. The host path is used for file access, while the path as given is kept for
// messages.
CExcelSheetWriter::CExcelSheetWriter(const SheetLayout& layout, const std::string& outputPath)
    : CSheetWriter(layout), outputPath_(outputPath), hostPath_(VokaHostPath(outputPath.c_str())) {}

// Closes a file left open and deletes the temporary header file, which Fail does not remove. The
// output file is left in place here.
CExcelSheetWriter::~CExcelSheetWriter() {
  if (file_) std::fclose(file_);
  if (!headerPath_.empty()) std::remove(headerPath_.c_str());
}

// The file is closed and file_ cleared before the removal, so later PutBytes calls return false.
// Callers pass close as false when fopen has just failed and there is nothing to close. Clearing
// outputCreated_ keeps a second failure from deleting whatever has the path by then.
void CExcelSheetWriter::Fail(int32_t messageId, bool close) {
  failed_ = true;
  if (close && file_) std::fclose(file_);
  if (close) file_ = nullptr;
  // Only a file this writer made is deleted: a path it could not create may
  // name someone else's file or folder, and a device stays whatever happens.
  struct stat st {};
  if (outputCreated_ && ::stat(hostPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(hostPath_.c_str());
  outputCreated_ = false;
  ReportErrorText(messageId == kMsgOutOfMemory ? kCategoryGeneral : kCategoryFile, messageId,
                  FormatStringId(messageId, outputPath_.c_str()).c_str(), false, kSeverityStop);
}

// A null file counts as a failed write. Since fwrite buffers, a full disk may show only at a later
// fflush, which is why OpenSheet and CloseSheet check that too.
bool CExcelSheetWriter::PutBytes(FILE* f, const std::string& bytes) {
  return f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

// The row selects the part file and is ignored for direct output, where the record lands at the
// current file position. Direct cells must therefore be written between BeginRow and EndRow of
// their own row. A part is opened and closed again for each record.
bool CExcelSheetWriter::PutRecord(uint16_t row, uint16_t number, const std::string& data) {
  if (ToRowParts()) {
    FILE* part = OpenRowPart(row, false, nullptr);
    if (!part) return false;
    bool ok = PutBytes(part, BiffRecordBytes(number, data));
    CloseRowPart(row);
    return ok;
  }
  return PutBytes(file_, BiffRecordBytes(number, data));
}

// ---- Opening ----------------------------------------------------------------

bool CExcelSheetWriter::WriteHeader(FILE* f) {
  // The second word, 0x0010, marks the stream as a worksheet.
  std::string h = BiffRecordBytes(kBiffBof, [] {
    std::string d;
    Put16(&d, 0x0000);
    Put16(&d, 0x0010);
    Put16(&d, 0x0000);
    return d;
  }());
  h += SheetTemplate128();
  const int32_t count = static_cast<int32_t>(layout_.columns.size());
  // Writes one font per column in key order, so keys must run from 0 without a gap; a missing key
  // ends the header with false. The XF loop below relies on the same order.
  for (int32_t key = 0; key < count; ++key) {
    const SheetColumn* c = layout_.FindColumn(key);
    if (!c) return false;
    std::string d;
    // The record holds twentieths of a point, so fontSize is in tenths: 100 gives 200, or 10
    // points, like the template fonts.
    Put16(&d, static_cast<uint16_t>(c->fontSize * 2));
    Put16(&d, static_cast<uint16_t>(c->fontStyle));
    Put16(&d, 0x7FFF);
    std::string face = c->fontFace.substr(0, 255);
    d.push_back(static_cast<char>(face.size()));
    d += face;
    h += BiffRecordBytes(kBiffFont, d);
  }
  h += SheetTemplate129();
  // A profile value of 8 turns text wrapping off for the whole sheet; without an entry 7 is
  // assumed and wrapping stays possible.
  const bool wrapAllowed = GetProfileNumber(kSettingsSection, "ExcelVersion", 7) != 8;
  for (int32_t key = 0; key < count; ++key) {
    const SheetColumn* c = layout_.FindColumn(key);
    std::string d;
    // The template fonts use up the indexes through 5, as index 4 is skipped, so key 0 has font 6.
    d.push_back(static_cast<char>(key + 6));
    int32_t f = c->numberFormat;
    // Number formats 5 and up skip the eight template entries with parentheses: 4 stays
    // "#,##0.00", and 5 becomes 13, "0%".
    d.push_back(static_cast<char>(f < 5 ? f : f + 8));
    bool text = c->fieldType == 1 || c->fieldType == 2 || c->fieldType == 99;
    Put16(&d, text ? 0x0008 : 0);
    // Horizontal alignment fills bits 0 to 2, wrapping bit 3 and vertical alignment bits 4 and 5.
    // Horizontal 2 with vertical 1 gives 0x1C12, and 0x1C1A with wrapping.
    uint16_t align = static_cast<uint16_t>((c->horizontalAlign & 7) | ((c->verticalAlign & 3) << 4) | 0x1C00);
    if (c->wrap && wrapAllowed) align |= 0x0008;
    Put16(&d, align);
    Put16(&d, 0xCE00);
    Put32(&d, 0);
    h += BiffRecordBytes(kBiffXf, d);
  }
  h += SheetTemplate130();
  // Widths are stored in 1/256 of a character plus a fixed 200, so a width of 10 becomes 2,760.
  // The 15 is the template's cell format of that index.
  auto colInfo = [&](uint16_t first, uint16_t last, double width) {
    std::string d;
    Put16(&d, first);
    Put16(&d, last);
    Put16(&d, U16(width * 256 + 200));
    Put16(&d, 15);
    Put16(&d, 0);
    Put16(&d, 0);
    h += BiffRecordBytes(kBiffColInfo, d);
  };
  // In this orientation the fields run down the rows, so sheet columns have no layout column of
  // their own and all 256 share one width.
  if (ColumnOrientation()) {
    colInfo(0, 255, layout_.columnWidth);
  } else {
    // Here the sheet column number is also the column key. The loop runs up to count itself, for
    // which there may be no column, hence the null test. A width of -1 writes no record and leaves
    // the default width.
    for (int32_t c = firstColumn; c <= count; ++c) {
      const SheetColumn* col = layout_.FindColumn(c);
      if (col && col->width != -1.0) colInfo(static_cast<uint16_t>(c), static_cast<uint16_t>(c), col->width);
    }
  }
  // The end row and end column are exclusive, hence the + 1. The bounds are read here, so they
  // must be final before OpenSheet is called.
  std::string d;
  Put16(&d, firstRow);
  Put16(&d, static_cast<uint16_t>(lastRow + 1));
  Put16(&d, firstColumn);
  Put16(&d, static_cast<uint16_t>(lastColumn + 1));
  Put16(&d, 0);
  h += BiffRecordBytes(kBiffDimensions, d);
  return PutBytes(f, h);
}

int32_t CExcelSheetWriter::OpenSheet() {
  std::string path = hostPath_;
  if (ColumnOrientation()) {
    headerPath_ = ::GetTempFileNameText();
    path = headerPath_;
  }
  file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "wb+");
  if (!file_) {
    Fail(kMsgAccessDenied, false);
    return 0;
  }
  // Set only once fopen has succeeded, because it gives Fail the right to delete the path. A
  // temporary header does not set it; the destructor removes that file.
  if (!ColumnOrientation()) outputCreated_ = true;
  if (!WriteHeader(file_) || std::fflush(file_) != 0) {
    Fail(kMsgDiskFull, true);
    return 0;
  }
  // AssembleSheet opens the header again for reading, so it must be complete on disk and closed
  // here.
  if (ColumnOrientation()) {
    std::fclose(file_);
    file_ = nullptr;
  }
  return 1;
}

// ---- Rows ---------------------------------------------------------------------

int32_t CExcelSheetWriter::GetRowHeight(uint16_t row) {
  if (layout_.writesQuery && row == 0) return queryRowHeight;
  // The label row comes second when a query structure is held above it, otherwise first. Like the
  // query row it is exempt from the fixed height of rowFormat 2.
  uint16_t labelRow = (layout_.writesQuery && layout_.queryStructureHeld) ? 1 : 0;
  if (layout_.writesLabels && row == labelRow) return currentHeight_;
  if (layout_.rowFormat == 2) return layout_.rowHeight;
  // Still -1 if nothing has set a height since BeginRow, which callers replace with the default or
  // take as nothing to patch.
  return currentHeight_;
}

int32_t CExcelSheetWriter::SetRowHeight(uint16_t row, int32_t height) {
  // Once the height is locked, further requests are ignored but still return 1. Before that the
  // last call wins; heights are not compared.
  if (heightLocked_) return 1;
  if (layout_.writesQuery && row == 0) queryRowHeight = height;
  else currentHeight_ = height;
  return 1;
}

int32_t CExcelSheetWriter::BeginRow(uint16_t row) {
  // The row state is reset before the early return, so a height or lock of the previous row cannot
  // carry over. With row parts no ROW record is written here, as AssembleSheet writes it.
  currentRow_ = row;
  currentHeight_ = -1;
  heightLocked_ = false;
  heightPosition_ = 0;
  if (ToRowParts()) return 1;
  int32_t height = GetRowHeight(row);
  if (height == -1) height = DefaultRowHeight();
  long start = file_ ? std::ftell(file_) : -1;
  std::string d;
  Put16(&d, row);
  Put16(&d, 0);
  Put16(&d, ColumnOrientation() ? 0 : static_cast<uint16_t>(layout_.columns.size() + 1));
  Put16(&d, static_cast<uint16_t>(height * 2));
  Put16(&d, 0);
  Put16(&d, 0);
  Put16(&d, 0x00C0);
  Put16(&d, 0x00C0);
  if (start < 0 || !PutBytes(file_, BiffRecordBytes(kBiffRow, d))) {
    Fail(kMsgDiskFull, true);
    return 0;
  }
  // The height follows the 4 header bytes and three 16-bit fields: a record starting at 1,000 has
  // it at 1,010.
  heightPosition_ = start + 4 + 6;
  return 1;
}

// Overwrites just the two height bytes and then seeks back to the end, without which the next
// record would overwrite this row's cells. BeginRow must have run first, since a heightPosition_
// of 0 points at the start of the file. A height of -1 keeps the default already written.
int32_t CExcelSheetWriter::EndRow(uint16_t row) {
  if (ToRowParts()) return 1;
  int32_t height = GetRowHeight(row);
  if (height == -1) return 1;
  std::string d;
  Put16(&d, static_cast<uint16_t>(height * 2));
  if (!file_ || std::fseek(file_, heightPosition_, SEEK_SET) != 0 || !PutBytes(file_, d) ||
      std::fseek(file_, 0, SEEK_END) != 0) {
    Fail(kMsgDiskFull, true);
    return 0;
  }
  return 1;
}

// ---- Cells ----------------------------------------------------------------------

int32_t CExcelSheetWriter::WriteCell(uint16_t row, uint16_t number, const std::string& data) {
  if (!PutRecord(row, number, data)) return 0;
  // Every cell requests the standard text height, even one that follows a picture in the same row.
  // Only the lock set in WriteStructure keeps the picture's height from being replaced.
  if (!ToRowParts()) SetRowHeight(row, RowHeightToInteger(128.0));
  return 1;
}

int32_t CExcelSheetWriter::WriteErrorOrBoolean(int32_t format, uint16_t row, uint16_t column, int32_t code,
                                               int32_t value) {
  std::string d = CellHeader(row, column, format);
  switch (code) {
    // These are Excel's error codes, and the second byte, 1, marks the value as an error: 42 is
    // stored as 2A 01. Any other code stores value as a boolean, so a caller with a boolean must
    // not pass 0 as the code.
    case 0: case 7: case 15: case 23: case 29: case 36: case 42:
      d.push_back(static_cast<char>(code));
      d.push_back(1);
      break;
    default:
      d.push_back(value != 0 ? 1 : 0);
      d.push_back(0);
  }
  return WriteCell(row, kBiffBoolErr, d);
}

int32_t CExcelSheetWriter::WriteReal(int32_t format, uint16_t row, uint16_t column, double value) {
  std::string d = CellHeader(row, column, format);
  PutDouble(&d, value);
  return WriteCell(row, kBiffNumber, d);
}

int32_t CExcelSheetWriter::WriteInteger(int32_t format, uint16_t row, uint16_t column, int32_t value) {
  // Goes out as a floating-point cell; a double holds every int32_t exactly.
  return WriteReal(format, row, column, static_cast<double>(value));
}

int32_t CExcelSheetWriter::WriteBlank(int32_t format, uint16_t row, uint16_t column) {
  return WriteCell(row, kBiffBlank, CellHeader(row, column, format));
}

int32_t CExcelSheetWriter::WriteText(int32_t format, uint16_t row, uint16_t column, const char* text) {
  if (!text) return 0;
  std::string t = text;
  // The limit counts bytes. A text of 300 is cut to 251 and the dots make it 254, within the 255
  // that a BIFF4 label can hold.
  if (t.size() > kLabelLimit) t = t.substr(0, kLabelLimit) + "...";
  std::string d = CellHeader(row, column, format);
  Put16(&d, static_cast<uint16_t>(t.size()));
  d += t;
  return WriteCell(row, kBiffLabel, d);
}

int32_t CExcelSheetWriter::WriteNote(uint16_t row, uint16_t column, const char* text) {
  // A note that is too long is refused rather than cut. Notes go through PutRecord, not WriteCell,
  // so they leave the row height alone.
  if (!text || std::strlen(text) > kNoteLimit) return 0;
  std::string d;
  Put16(&d, row);
  Put16(&d, column);
  Put16(&d, static_cast<uint16_t>(std::strlen(text)));
  d += text;
  return PutRecord(row, kBiffNote, d) ? 1 : 0;
}

// ---- Pictures ---------------------------------------------------------------------

int32_t CExcelSheetWriter::WriteStructure(int32_t columnKey, uint16_t row, uint16_t column, int32_t sketch,
                                          double maxHeight, double maxWidth) {
  // No sketch counts as success and writes nothing, not even a blank cell.
  if (sketch == 0) return 1;
  const SheetColumn* c = layout_.FindColumn(columnKey);
  if (!c) return 0;
  SetUnits(3);
  double left = 0, top = 0, right = 0, bottom = 0;
  GetSketchBoundingBox(sketch, &left, &top, &right, &bottom);
  double w = UnitsToColumnWidth(static_cast<int32_t>(right - left));
  double h = UnitsToRowHeight(static_cast<int32_t>(bottom - top));
  const bool locked = IsRowHeightLocked(row, column);
  // An unlocked row follows the picture: rowFormat 0 lets it grow up to 4090, which in tenths of a
  // point is Excel's limit of 409, and rowFormat 1 caps it at the layout's height. In other cases
  // the caller's maxHeight stands.
  if (!locked && !ToRowParts()) {
    if (layout_.rowFormat == 0) maxHeight = std::min(4090.0, h);
    else if (layout_.rowFormat == 1) maxHeight = std::min(static_cast<double>(layout_.rowHeight), h);
  }
  // Shrinks to the height limit first and then to the width limit, keeping the proportions and
  // never enlarging. With w 20, h 200 and limits of 100 high and 8 wide, the first step gives 10
  // by 100 and the second 8 by 80.
  if (h > maxHeight && h > 0) {
    w = w * maxHeight / h;
    h = maxHeight;
  }
  if (w > maxWidth && w > 0) {
    h = h * maxWidth / w;
    w = maxWidth;
    // When the width was the tighter limit, the row shrinks to the final picture height, 80 in
    // that example, instead of keeping empty space.
    if (!ColumnOrientation() && !locked && layout_.rowFormat != 2) maxHeight = h;
  }
  int32_t size = 0;
  int32_t buffer = WriteSystemMetafileToBuffer(sketch, &size);
  if (buffer == -1 || buffer == 0) return 0;
  int32_t bytesSize = 0;
  const uint8_t* bytes = GetPLBufferData(buffer, &bytesSize);
  // The 16-byte minimum keeps the sizes computed below from going negative. From here on each exit
  // must release the buffer.
  if (!bytes || size < 16 || bytesSize < size) {
    DeleteBuffer(buffer);
    return 0;
  }
  // The picture header's four 32-bit values become 16-bit ones.
  std::vector<uint8_t> data(static_cast<size_t>(size - 8));
  // Keeps the low two bytes of each value, so 16 header bytes become 8 and the picture data
  // shrinks by 8 in all.
  for (int i = 0; i < 4; ++i) {
    data[2 * i] = bytes[4 * i];
    data[2 * i + 1] = bytes[4 * i + 1];
  }
  std::memcpy(data.data() + 8, bytes + 16, static_cast<size_t>(size - 16));
  // The height must be set before the lock, which would block it. The lock must precede
  // WritePicture, whose blank cell would otherwise reset the row to the text height.
  SetRowHeight(row, RowHeightToInteger(maxHeight));
  LockRowHeight(row, column);
  int32_t result = WritePicture(row, column, size - 8, data.data(), h, w, true, c->horizontalAlign,
                                c->verticalAlign);
  DeleteBuffer(buffer);
  return result;
}

bool CExcelSheetWriter::WriteObj(uint16_t row, uint16_t leftColumn, uint16_t leftOffset, uint16_t topRow,
                                 uint16_t topOffset, uint16_t rightColumn, uint16_t rightOffset, uint16_t bottomRow,
                                 uint16_t bottomOffset) {
  // The counter is the object's number and also goes into the text of the link note, so
  // WriteLinkNote has to run before the next picture is started.
  ++pictureCount_;
  std::string d;
  Put32(&d, 1);
  Put16(&d, 8);
  Put16(&d, static_cast<uint16_t>(pictureCount_));
  Put16(&d, 0x0604);
  // The anchor is the top left corner followed by the bottom right one, with offsets in 1/1024 of
  // the column width and 1/256 of the row height.
  for (uint16_t v : {leftColumn, leftOffset, topRow, topOffset, rightColumn, rightOffset, bottomRow, bottomOffset})
    Put16(&d, v);
  Put16(&d, 0);
  Put16(&d, 0);
  for (uint8_t b : {0x18, 0x19, 0x01, 0x01, 0x18, 0xFF, 0x00, 0x00}) d.push_back(static_cast<char>(b));
  for (uint16_t v : {0, 2, 0, 0, 0, 0, 0}) Put16(&d, v);
  return PutRecord(row, kBiffObj, d);
}

bool CExcelSheetWriter::WritePictureData(uint16_t row, int32_t length, const uint8_t* data) {
  if (length < 0 || (!data && length > 0)) return false;
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string d;
  Put16(&d, 0x0002);
  Put16(&d, 0x0001);
  // The first record states the full picture length, even when most of the bytes follow in
  // CONTINUE records.
  Put32(&d, static_cast<uint32_t>(length));
  if (length + 16 <= kImDataLimit) {
    d.append(bytes, static_cast<size_t>(length));
    return PutRecord(row, kBiffImData, d);
  }
  d.append(bytes, kImDataFirst);
  if (!PutRecord(row, kBiffImData, d)) return false;
  // CONTINUE records must follow their IMDATA record directly. A picture of 5,000 bytes is split
  // into 2,068, 2,080 and 852.
  for (int32_t at = kImDataFirst; at < length; at += kContinueLimit) {
    int32_t n = std::min(kContinueLimit, length - at);
    if (!PutRecord(row, kBiffContinue, std::string(bytes + at, static_cast<size_t>(n)))) return false;
  }
  return true;
}

int32_t CExcelSheetWriter::WriteLinkNote(uint16_t row, uint16_t column) {
  std::string format = GetProfileText(layout_.excelLanguage.c_str(), "GraphicLinkFormat", kDefaultNoteFormat);
  return WriteNote(row, column, FormatPictureNote(format, pictureCount_).c_str());
}

int32_t CExcelSheetWriter::WritePicture(uint16_t row, uint16_t column, int32_t length, const uint8_t* data,
                                        double height, double width, bool link, int32_t horizontalAlign,
                                        int32_t verticalAlign) {
  // Read before WriteBlank, which can replace an unlocked height, so the picture is scaled against
  // the height the row had on entry.
  int32_t rowHeight = GetRowHeight(row);
  // The column number serves as the format key too, so the cell beneath the picture has its
  // column's format.
  if (!WriteBlank(column, row, column)) return 0;
  if (!ToRowParts() && !file_) return 0;
  double cw = ColumnOrientation() ? layout_.columnWidth : -1.0;
  if (!ColumnOrientation()) {
    const SheetColumn* c = layout_.FindColumn(column);
    cw = c ? c->width : -1.0;
    if (cw == -1.0) cw = static_cast<int32_t>(DefaultColumnWidth());
  }
  // A row or column without a size would divide by zero: take the defaults.
  if (rowHeight <= 0) rowHeight = DefaultRowHeight();
  if (cw <= 0) cw = static_cast<int32_t>(DefaultColumnWidth());
  // A picture as wide as the column spans 960 of 1,024 units, and one as high as the row 240 of
  // 256, which leaves a margin on each side.
  int32_t x = static_cast<int32_t>(std::ceil(width / ColumnWidthInCharacters(cw) * 960));
  int32_t y = static_cast<int32_t>(std::ceil(height / rowHeight * 240));
  // Horizontal 2 centres, 3 aligns right and the rest start at 32. With x = 480 the left offset is
  // 272, 512 or 32. Vertically 0 is the top, 1 the middle and the rest the bottom: y = 120 gives
  // 7, 67 or 127.
  int32_t leftOffset = horizontalAlign == 2 ? (1024 - x) / 2 : horizontalAlign == 3 ? 992 - x : 32;
  int32_t topOffset = verticalAlign == 0 ? 7 : verticalAlign == 1 ? (255 - y) / 2 : 247 - y;
  bool ok = WriteObj(row, column, static_cast<uint16_t>(leftOffset), row, static_cast<uint16_t>(topOffset), column,
                     static_cast<uint16_t>(leftOffset + x), row, static_cast<uint16_t>(topOffset + y));
  ok = ok && WritePictureData(row, length, data);
  int32_t result = ok ? 1 : 0;
  if (ok && link) result &= WriteLinkNote(row, column);
  return result;
}

int32_t CExcelSheetWriter::WritePictureRange(uint16_t firstRow_, uint16_t firstColumn_, uint16_t lastRow_,
                                             uint16_t lastColumn_, int32_t length, const uint8_t* data,
                                             double height, double width, bool link) {
  // The counters are wider than the bounds, because a 16-bit counter could never pass a last row
  // or column of 65,535 and the loop would not end.
  for (uint32_t r = firstRow_; r <= lastRow_; ++r) {
    for (uint32_t c = firstColumn_; c <= lastColumn_; ++c) {
      if (!WriteBlank(static_cast<int32_t>(c), static_cast<uint16_t>(r), static_cast<uint16_t>(c))) return 0;
      SetRowHeight(static_cast<uint16_t>(r), RowHeightToInteger(height));
    }
  }
  int32_t rowHeight = GetRowHeight(lastRow_);
  if (rowHeight <= 0) rowHeight = DefaultRowHeight();
  double cw = layout_.columnWidth > 0 ? layout_.columnWidth : static_cast<int32_t>(DefaultColumnWidth());
  // Both results are offsets inside the last column and row, not the extent of the whole range: a
  // width equal to cw gives 960. The top left corner is fixed at 32 and 7 in the first cell.
  int32_t x = static_cast<int32_t>(std::ceil(width / cw * 960));
  int32_t y = static_cast<int32_t>(std::ceil(height / rowHeight * 240));
  bool ok = WriteObj(firstRow_, firstColumn_, 32, firstRow_, 7, lastColumn_, static_cast<uint16_t>(x), lastRow_,
                     static_cast<uint16_t>(y));
  ok = ok && WritePictureData(firstRow_, length, data);
  int32_t result = ok ? 1 : 0;
  if (ok && link) result &= WriteLinkNote(firstRow_, firstColumn_);
  return result;
}

// ---- Column orientation and closing -------------------------------------------

int32_t CExcelSheetWriter::AssembleSheet() {
  // In the normal orientation the rows are already in the output file, so there is nothing to
  // join.
  if (!ColumnOrientation()) return 1;
  if (failed_) return 0;
  SetStatusLineId(1, kMsgAssembling);
  std::vector<char> buffer(kCopyBuffer);
  file_ = std::fopen(hostPath_.c_str(), "wb+");
  if (!file_) {
    Fail(kMsgAccessDenied, false);
    return 0;
  }
  outputCreated_ = true;
  FILE* header = headerPath_.empty() ? nullptr : std::fopen(headerPath_.c_str(), "rb");
  int32_t headerSize = header ? FileSizeOf(header) : 0;
  if (headerSize <= 0) {
    if (header) std::fclose(header);
    Fail(kMsgRecordBuffer, true);
    return 0;
  }
  bool copied = CopyFileInto(header, headerSize, file_, &buffer);
  std::fclose(header);
  if (!copied) {
    Fail(kMsgDiskFull, true);
    return 0;
  }
  const bool queryRow = layout_.writesQuery && layout_.queryStructureHeld;
  // There is one row per layout column, plus one for a held query structure, less one for each
  // nonzero appended key. Ten columns with a query row and appended keys 3 and 0 give 10 rows.
  int32_t rows = static_cast<int32_t>(layout_.columns.size()) + (queryRow ? 1 : 0);
  for (int32_t key : layout_.appendedKeys)
    if (key != 0) --rows;
  for (int32_t i = 0; i < rows; ++i) {
    uint16_t r = static_cast<uint16_t>(firstRow + i);
    SetHostCursorMode(3);
    int32_t height = -1;
    if (queryRow && i == 0) {
      height = queryRowHeight;
    } else {
      // The query row pushes the fields down by one, so row i = 1 then holds key 0.
      const SheetColumn* c = layout_.FindColumn(queryRow ? i - 1 : i);
      height = c ? c->height : -1;
    }
    if (height < 0) height = DefaultRowHeight();
    std::string d;
    Put16(&d, r);
    Put16(&d, 0);
    Put16(&d, 0);
    Put16(&d, static_cast<uint16_t>(height * 2));
    Put16(&d, 0);
    Put16(&d, 0);
    Put16(&d, 0x00C0);
    Put16(&d, 0x00C0);
    // Every row gets its ROW record, and its height is final here, so it needs no patching. The
    // cells of the row must come after it.
    if (!PutBytes(file_, BiffRecordBytes(kBiffRow, d))) {
      Fail(kMsgDiskFull, true);
      return 0;
    }
    // A row that no cell was written to (a field no record fills, without
    // the label column) stays empty; only a part that was written and
    // cannot be read back is a fault.
    if (!HasRowPart(r)) continue;
    int32_t size = 0;
    FILE* part = OpenRowPart(r, true, &size);
    if (!part || size <= 0) {
      CloseRowPart(r);
      Fail(kMsgRecordBuffer, true);
      return 0;
    }
    // The part already consists of whole records and is copied unchanged. After the last row file_
    // stays open for CloseSheet.
    bool ok = CopyFileInto(part, size, file_, &buffer);
    CloseRowPart(r);
    if (!ok) {
      Fail(kMsgDiskFull, true);
      return 0;
    }
  }
  return 1;
}

int32_t CExcelSheetWriter::CloseSheet() {
  // Fail has already reported the problem, so this only closes the file and passes the failure on.
  if (failed_) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return 0;
  }
  // In column orientation AssembleSheet must have run, since it opens file_; a null file fails
  // here. The flush brings out a full disk before success is returned.
  if (!PutBytes(file_, BiffRecordBytes(kBiffEof, std::string())) || std::fflush(file_) != 0) {
    Fail(kMsgDiskFull, true);
    return 0;
  }
  std::fclose(file_);
  file_ = nullptr;
  return 1;
}

}  // namespace quadrel

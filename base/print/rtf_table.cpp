// RTF export of a table box.
#include "base/print/rtf_table.h"

#include "base/browse/status_line.h"
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_rows.h"
#include "base/print/rtf_structure_cell.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/files/text_files.h"
#include "core/framework/input_and_timers.h"
#include "core/memory/global_handle.h"
#include "core/strings/string_search.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstring>

namespace {

// Writes a table box as an RTF table, one row for each step of a data path. WriteRTFTable reads
// the column fonts and widths, writes the head, then makes a copy of the context's path current
// for each row so that the field calls read that row's values. Text values go through RtfTextCell,
// graphic ones through WriteStructureCell as a metafile picture. The head leaves the outermost RTF
// group open, and the closing brace is written after the last row. The path that was current
// before is then set again.
constexpr int32_t kMaxCellText = 255;
constexpr int32_t kStatusRtfStart = 25;
constexpr int32_t kStatusRtfRow = 4;

// The numbers returned must match the font table in RtfTableHead: 0 Times, 1 Courier, 2 Arial. The
// tests run in order, so a face containing both "roman" and "courier" gets font 0, and a face that
// matches nothing gets Arial.
const char* FontOf(const std::string& face) {
  const char* f = face.c_str();
  if (QELNCindex(f, "roman") >= 0 || QELNCindex(f, "rmn") >= 0) return "\\f0";
  if (QELNCindex(f, "modern") >= 0 || QELNCindex(f, "courier") >= 0) return "\\f1";
  return "\\f2";
}

std::vector<RtfColumn> ColumnsOf(FormObject* table) {
  std::vector<RtfColumn> columns;
  int32_t n = GetTableColumnCount(table);
  for (int32_t i = 0; i < n; ++i) {
    RtfColumn c{};
    char face[kFaceNameMax + 1] = "";
    GetColumnFont(table, i, &c.fontSize, &c.fontStyle, face);
    c.face = face;
    c.width = GetColumnWidth(table, i);
    columns.push_back(c);
  }
  return columns;
}

// A structure cell: laid out as the column shows it (its width and half
// that height, its structure display options, fitted to and hits marked
// against the query in row 0 of the query data set when the column asks
// for it), its picture between braces; nothing when the rows cannot be
// locked or no picture can be made (the cell stays empty).
void WriteStructureCell(FILE* file, FormObject* table, int32_t column, int32_t dataSet, QELGlobalHandle packed) {
  if (!LockFormObjRows(table, dataSet)) return;
  DataEntry entry{-1, 0, 0, 0, 0};
  // The unpacked sketch is a separate handle owned by this function, so the packed value is
  // unlocked at once and the sketch is deleted at the end.
  entry.data = UnpackSketchHandle(QELGlobalLock(packed), QELGlobalSize(packed));
  QELGlobalUnlock(packed);
  QELGlobalHandle picture = 0;
  if (entry.data != 0) {
    ColumnRecord* col = TableColumn(table->table, column);
    // PrepareDataForDisplay takes the display by address, so it gets a copy and the column's
    // record stays unchanged.
    FieldDisplay display = col->display;
    int32_t width = GetColumnWidth(table, column);
    RECT rect{0, 0, width, width / 2};
    DataEntry query{-1, 0, 0, 0, 0};
    // When row 0 yields no query cell, the handle is zeroed and the structure is prepared without
    // a query.
    if (!GetTableCell(table, 1, 0, column, &query)) query.data = 0;
    ApplyStructureDisplayOptions(col->structure);
    PrepareDataForDisplay(&rect, &display, 0, col->structure.queryHilite, &entry, query.data,
                          col->structure.expandResidues, dataSet);
    if (entry.displayCopy != 0) picture = StructureCellMetafile(entry.displayCopy);
  }
  if (picture != 0) {
    QELPutString(file, "{{");
    QELMetafileToRTF(file, picture);
    QELPutLine(file, "}}");
    QELDeleteMetafile(picture);
  }
  // The display copy can be the same handle as the data; the comparison keeps it from being
  // deleted twice.
  if (entry.displayCopy != 0 && entry.displayCopy != entry.data) DeleteSketchHandle(entry.displayCopy);
  if (entry.data != 0) DeleteSketchHandle(entry.data);
  UnlockFormObjRows(table, dataSet);
}

// Without a status callback nobody can interrupt the rows; only a callback
// answering 0 stops them.
bool RowsInterrupted(int32_t row) {
  int32_t answer = DSStatus(kStatusRtfRow, row);
  return DSGetStatusCallback() != nullptr && answer == 0;
}

}  // namespace

std::string RtfTableHead(const std::vector<RtfColumn>& columns) {
  std::string out =
      "{\\rtf1\\pc \\deff0{\\fonttbl{\\f0\\froman Times;}\n"
      "{\\f1\\fmodern Courier;}{\\f2\\fswiss Arial;}}\n"
      "\\margl144\\margt144\\margb144\\margr144\n"
      "{\\stylesheet{\\fs20 \\sbasedon222\\snext0 Normal;}\n";
  char line[128];
  for (size_t i = 0; i < columns.size(); ++i) {
    const RtfColumn& c = columns[i];
    // Styles count from 1 because the stylesheet's Normal entry is style 0. RtfTextCell adds 1 to
    // its column for the same reason, and the two must agree.
    int32_t n = static_cast<int32_t>(i) + 1;
    // RTF font sizes are in half points: 100 decipoints are 10 points and give \fs20.
    std::snprintf(line, sizeof line, "{\\s%d\\fs%d", n, c.fontSize * 2 / 10);
    out += line;
    out += FontOf(c.face);
    if (c.fontStyle & 1) out += "\\b";
    if (c.fontStyle & 2) out += "\\i";
    if (c.fontStyle & 4) out += "\\ul";
    std::snprintf(line, sizeof line, "\\snext%d col%d;}\n", n, n);
    out += line;
  }
  out += "}\\sectd\\plain\\trowd ";
  int64_t sum = 0;
  for (const RtfColumn& c : columns) {
    sum += c.width;
    // Each \cellx is a right edge measured from the row's start, so widths are summed. Twips are
    // 1/1440 inch, hence the doubling: widths 720 and 1440 give edges 1440 and 4320.
    std::snprintf(line, sizeof line, "\\cellx%lld", static_cast<long long>(sum * 2));
    out += line;
  }
  out += "\n";
  return out;
}

std::string RtfTextCell(int32_t column, const char* text) {
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "\\pard\\plain\\s%d\\intbl  ", column + 1);
  std::string out = prefix;
  // A null text still returns the paragraph prefix, so the empty cell keeps its column's style.
  if (text == nullptr) return out;
  // The limit counts characters read, not written: 255 braces come out as 510 characters after the
  // prefix.
  for (int32_t i = 0; i < kMaxCellText && text[i] != '\0'; ++i) {
    char ch = text[i];
    if (ch == '\n' || ch == '\r') ch = ' ';
    // Field text is outside input: a brace or backslash would otherwise
    // open groups or control words in the reader's document.
    if (ch == '\\' || ch == '{' || ch == '}') out += '\\';
    out += ch;
  }
  return out;
}

void WriteRTFTable(FILE* file, FormObject* table, int32_t dataSet) {
  if (file == nullptr || table == nullptr || table->kind != kObjTable) {
    QELResetCursor();
    return;
  }
  std::vector<RtfColumn> columns = ColumnsOf(table);
  QELPutString(file, RtfTableHead(columns).c_str());
  int32_t repeats = GetTableRepeats(table);
  int32_t top = CalcObjParentField(table);
  int32_t context = GetObjParentField(table);
  QELGlobalHandle kept = DSGetPath(context);
  // The copy is stepped through the rows while kept holds the position to go back to. Without a
  // path both stay 0 and a single row is written.
  QELGlobalHandle path = kept != 0 ? DSCopyPath(kept) : 0;
  if (path != 0) DSClearPathFromContext(path, top);
  int32_t row = 1;
  DSStatus(kStatusRtfStart, 0);
  for (;;) {
    AnimateWaitCursor();
    if (path != 0) DSSetPath(path);
    int32_t repeating = path != 0 ? DSRepeatingDataContext(path) : 0;
    for (int32_t i = 0; i < static_cast<int32_t>(columns.size()); ++i) {
      int32_t field = GetColumnField(table, i);
      // When the table does not repeat values, a field is written only if DSIsParent accepts it
      // under this row's repeating context; otherwise its cell stays empty.
      if (field >= 0 && (repeats != 0 || DSIsParent(repeating, field))) {
        FieldDisplay display{};
        GetColumnFieldDisplay(table, i, &display);
        QELGlobalHandle value = DSGetFormattedField(field, display.formatStr, 0);
        if (value != 0 && DSGraphicType(field) == 0) {
          QELPutString(file, RtfTextCell(i, static_cast<const char*>(QELGlobalLock(value))).c_str());
          QELGlobalUnlock(value);
        } else if (value != 0) {
          WriteStructureCell(file, table, i, dataSet, value);
        }
        // The formatted value belongs to this loop and is freed here after either kind of cell.
        if (value != 0) qelGlobalFree(value);
      }
      // Written for skipped and empty fields too, so that the row has as many cells as the head
      // has \cellx edges.
      QELPutLine(file, "\\cell");
    }
    QELPutLine(file, "\\pard \\intbl \\row");
    // Tested after the row's end is written, so an interrupted export still finishes with a
    // complete row and the closing brace.
    if (RowsInterrupted(row++)) break;
    if (path == 0 || DSIncrementPath(path, top) < 0) break;
  }
  QELPutLine(file, "}");
  // The old path is made current again before either handle is deleted, so the stepped copy is no
  // longer the one last set when it goes.
  if (kept != 0) DSSetPath(kept);
  if (kept != 0) DSDeletePath(kept);
  if (path != 0) DSDeletePath(path);
  // The rows stepped the record the window shows; its counter follows.
  UpdateRecordCounter();
  QELResetCursor();
}

// The table writing engine; see the header.
#include "addins/quadrel/table_writer.h"

#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/substituent_services.h"
#include "addins/quadrel/table_definition.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quadrel {

namespace {

// The generated abbreviations: "AB" (either case) and a number other than 0.
bool IsGeneratedAbbreviation(const std::string& text) {
  // The length test comes first so that both letters and at least one more character can be read.
  // The casts keep toupper defined for characters above 127.
  if (text.size() < 3 || std::toupper(static_cast<unsigned char>(text[0])) != 'A' ||
      std::toupper(static_cast<unsigned char>(text[1])) != 'B')
    return false;
  // atol stops at the first character that is not a digit and gives 0 when there is no number, so
  // "AB12" and "ab3x" pass while "AB0" and "ABC" do not.
  return std::atol(text.c_str() + 2) != 0;
}

std::string NumberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Copies the format half of a column for the writer. A column without a field (-1), such as the
// two that AppendColumns makes, gets field type 0 without asking the tree.
SheetColumn SheetColumnOf(int32_t key, const CColumn& c, const CFieldTree& tree) {
  SheetColumn s;
  s.key = key;
  s.fontFace = c.fontFace;
  s.fontSize = c.fontSize;
  s.fontStyle = c.fontStyle;
  s.numberFormat = c.numberFormat;
  s.fieldType = c.field >= 0 ? tree.GetFieldType(c.field) : 0;
  s.horizontalAlign = c.horizontalAlign;
  s.verticalAlign = c.verticalAlign;
  s.wrap = c.wrap;
  s.width = c.width;
  s.height = c.height;
  return s;
}

}  // namespace

// The layout is a copy: later changes to the definition do not reach it, which is why
// AppendColumns updates both. Its columns follow ascending keys because the definition keeps them
// in an ordered map.
SheetLayout MakeSheetLayout(const CTableDefinition& d, const CFieldTree& tree,
                            bool coreQueryHeld) {
  SheetLayout layout;
  for (const auto& [key, column] : d.Columns())
    layout.columns.push_back(SheetColumnOf(key, column, tree));
  layout.orientation = d.orientation;
  layout.writesQuery = d.writeQuery;
  layout.writesLabels = d.writeLabels;
  layout.queryStructureHeld = coreQueryHeld;
  layout.rowFormat = d.rowFormat;
  layout.rowHeight = d.rowHeight;
  layout.columnWidth = d.columnWidth;
  layout.excelLanguage = d.excelLanguage;
  layout.appendedKeys[0] = d.appendedKeys[0];
  layout.appendedKeys[1] = d.appendedKeys[1];
  return layout;
}

// The engine keeps references, so app, writer, tree and definition must outlive it. The level tree
// starts empty and is filled by WriteTable. A record count of -2 means the count is not known.
CTableEngine::CTableEngine(CQuadrelApp& app, CSheetWriter& writer, CFieldTree& tree,
                           CTableDefinition& definition, int32_t recordCount)
    : app_(app), writer_(writer), tree_(tree), definition_(definition),
      recordCount_(recordCount), levels_(tree) {}

// Besides deciding whether the core structure is written, this shifts cells by one in column
// orientation, so its answer must stay the same while one table is being written.
bool CTableEngine::QueryRowShown() const { return definition_.writeQuery && HasCoreQuery(); }

// Adds the footnote and label columns after the user's own, as carriers of cell formats. With 5
// columns (keys 0 to 4) the footnote column gets key 5 and the label column key 6. From here on
// ColumnCount includes both, and code that needs the user's count has to subtract them.
void CTableEngine::AppendColumns() {
  uint16_t footnoteKey = static_cast<uint16_t>(definition_.ColumnCount());
  CColumn footnote = NewColumn(app_.ProfileName());
  footnote.stdBondLength = definition_.footnoteBondLength;
  footnote.fontFace = definition_.footnoteFontFace;
  footnote.fontSize = definition_.footnoteFontSize;
  footnote.fontStyle = definition_.footnoteFontStyle;
  footnote.hydrogenLabels = definition_.footnoteHydrogenLabels;
  footnote.noChiral = false;
  footnote.width = 15;
  footnote.height = 720;
  definition_.AddColumn(footnoteKey, footnote);
  uint16_t labelKey = static_cast<uint16_t>(footnoteKey + 1);
  CColumn label = NewColumn(app_.ProfileName());
  label.fontFace = definition_.labelFontFace;
  label.fontSize = definition_.labelFontSize;
  label.fontStyle = definition_.labelFontStyle;
  definition_.AddColumn(labelKey, label);
  definition_.appendedKeys[0] = footnoteKey;
  definition_.appendedKeys[1] = labelKey;
  // The writer looks at its own layout, so the same two columns and keys are added there, in key
  // order behind the existing ones.
  SheetLayout& layout = writer_.layout();
  layout.columns.push_back(SheetColumnOf(footnoteKey, footnote, tree_));
  layout.columns.push_back(SheetColumnOf(labelKey, label, tree_));
  layout.appendedKeys[0] = footnoteKey;
  layout.appendedKeys[1] = labelKey;
}

// Undoes AppendColumns in the definition. It can also run when nothing was appended, as after a
// failed BeginRgroupExport, because 0 and 0xFFFF are both passed over.
void CTableEngine::RemoveAppendedColumns() {
  for (uint16_t& key : definition_.appendedKeys) {
    if (key != 0 && key != 0xFFFF) definition_.RemoveColumn(key);
    // The loop variable is a reference, so the mark is stored in the definition and a second call
    // finds nothing to remove.
    key = 0xFFFF;
  }
}

// Runs in a fixed order: mark fields, append the format columns, open the sheet, write core,
// labels and records, assemble, write footnotes, close, clean up. Reaching the sheet limit or a
// user interrupt ends the record loop but still goes through assembling and closing, so the rows
// written so far are kept.
int32_t CTableEngine::WriteTable(int32_t* abort) {
  *abort = 0;
  const bool columns = definition_.orientation == 1;
  app_.OpenStatusWindow();
  app_.SetStatusLineId(0, 7502);
  // The running position of the next record. In row orientation it is a sheet row; in column
  // orientation WriteFieldCells turns it into a sheet column.
  uint16_t row = definition_.startRow;
  const uint16_t startColumn = definition_.startColumn;
  if (!BeginRgroupExport(app_, definition_)) {
    // The substituent database's messages are reported: the export does
    // not start.
    app_.CloseStatusWindow(false);
    // The export is ended here although it did not begin properly, the same pairing as at the
    // normal end.
    EndRgroupExport(app_);
    RemoveAppendedColumns();
    return -1;
  }

  // Only the fields the table shows, and their ancestors, are fetched.
  app_.SetFieldMark(app_.homeDb, 0, false);
  tree_.SetFieldMark(0, 1);
  levels_.GetOrCreateLevel(0, true);
  // Clears the marks after the record list's own level exists, so that the marks set below stand
  // for shown fields and their ancestors alone.
  tree_.ClearAllMarks();
  for (const auto& entry : definition_.Xrefs()) {
    int32_t f = entry.first;
    if (f < 0) continue;
    if (tree_.GetFieldImplementation(f) == kImplHost) app_.SetFieldMark(app_.homeDb, f, true);
    // Marking the ancestors gives every enclosing sub-table a level too, even if no column shows a
    // field directly in it. The walk stops before field 0, whose level was made above.
    for (int32_t a = f; a > 0 && tree_.HasField(a); a = tree_.GetParentField(a))
      tree_.SetFieldMark(a, 1);
  }
  // Turns the marks into levels. Several marked fields of one parent share a single level, since a
  // level belongs to the context and not to the field.
  for (int32_t f = 0; f != -1; f = tree_.GetNextField(f))
    if (tree_.GetFieldMark(f) != 0) levels_.GetOrCreateLevel(f, true);

  // Has to precede WriteLabelRow and WriteFootnoteTable, which write their texts under the
  // appended keys, and OpenSheet, so that the layout is complete when the sheet is created.
  AppendColumns();

  // A sheet that could not be created was reported (8003) by the writer;
  // the rows are skipped, but the writer is still asked to assemble and
  // close it, so that a writer holding parts of it can let them go.
  const bool opened = writer_.OpenSheet() != 0;
  bool ok = opened;
  if (ok && QueryRowShown()) ok = WriteCoreStructure(&row, startColumn);
  if (ok && definition_.writeLabels) ok = WriteLabelRow(&row, startColumn);
  if (ok && !tree_.SetContextField(0)) {
    app_.ReportError(kCategoryDatabase, 8106, false, 1);
    ok = false;
  }

  // The walk moves the list's current record; the position is put back once the records and
  // footnotes are done.
  const int32_t rememberedIndex = tree_.ContextIndex();
  app_.SetStatusLineId(0, 7503);
  const bool known = recordCount_ != -2;
  // The loaded text serves as a printf format. Messages 7509 and 7504 must take name, index, count
  // and position; 7510 and 7505 take the same without the count.
  std::string format = app_.LoadText(columns ? (known ? 7509 : 7510) : (known ? 7504 : 7505));
  std::string name = tree_.GetFieldName(0);
  app_.interrupted = 0;

  if (ok) {
    levels_.Reset();
    // Both flags start true, so the body runs at least once and row moves on by one even if no
    // level has an occurrence.
    bool ended = true, advanced = true;
    while (ended && advanced && *abort == 0 && app_.interrupted == 0) {
      // An interrupt noticed here does not cut the row short: its fields are still visited and
      // EndRow is called, then the loop condition stops the walk.
      if (app_.QELUserInterrupt()) {
        app_.interrupted = 1;
        app_.SetStatusLineId(2, 7500);
      }
      char progress[512];
      long index = tree_.GetFieldIndex(0);
      if (known)
        std::snprintf(progress, sizeof progress, format.c_str(), name.c_str(), index,
                      static_cast<long>(recordCount_), static_cast<unsigned short>(row));
      else
        std::snprintf(progress, sizeof progress, format.c_str(), name.c_str(), index,
                      static_cast<unsigned short>(row));
      app_.SetStatusLine(1, progress);
      app_.SetHostCursorMode(3);
      writer_.BeginRow(row);
      bool written = true;
      // The appended columns show no field (-1): they take no cells here.
      for (const auto& entry : definition_.Xrefs()) {
        int32_t f = entry.first;
        if (!written) break;
        if (f < 0) continue;
        // A parent field is its own context, any other field belongs to its parent, and a
        // top-level field falls back to the record list, 0.
        int32_t context = tree_.GetFieldType(f) == kFieldParent ? f : tree_.GetParentField(f);
        if (context < 0) context = 0;
        // A level that did not move since the last row is not fresh, and then only columns with
        // repeat set are written. For a record with three sub-table rows, the record's own fields
        // are written in full on the first row and just in the repeating columns on the other two.
        if (levels_.HasOccurrence(context))
          WriteFieldCells(f, row, &written, !levels_.IsFresh(context));
      }
      // A failed cell ends the fields of this row, but whether the table goes on is decided by
      // EndRow's answer.
      ended = writer_.EndRow(row) != 0;
      if (!columns) {
        if (row >= writer_.MaxRows() || startColumn >= writer_.MaxColumns()) *abort = 1;
      } else if (row >= writer_.MaxColumns() || row >= writer_.MaxRows()) {
        *abort = 1;
      }
      // Row is raised even after the last occurrence, so after the loop it is one past the last
      // position written. The extents and the result below count on that.
      advanced = levels_.Advance();
      ++row;
    }
  }

  bool assembled = writer_.AssembleSheet() != 0;
  int32_t footnoteRows = 0;
  bool footnotesOk = true;
  // Taken after the record loop, so footnotes gathered while the cells were read are included.
  int32_t footnotes = SubstituentFootnoteCount();
  if (opened && assembled && footnotes > 0) {
    if (definition_.writeFootnotes) {
      writer_.directWrite = true;
      // In column orientation the records fill one sheet row per column, so the footnotes start
      // from the column count. With 5 user columns, 2 appended and a core row this is 5 + 2 + 1 =
      // 8, and taking off the appended keys gives 6. WriteFootnoteTable then steps 2 further
      // before its headings.
      int32_t start = columns ? definition_.ColumnCount() + (QueryRowShown() ? 1 : 0) : row;
      for (uint16_t key : definition_.appendedKeys)
        if (key != 0) --start;
      uint16_t at = static_cast<uint16_t>(start);
      footnotesOk = WriteFootnoteTable(&at, 0, definition_.appendedKeys[0]);
      // Covers the two skipped positions and the heading as well: 3 footnotes give 2 + 1 + 3 = 6.
      footnoteRows = at - start;
      writer_.directWrite = false;
    } else {
      // Without a footnote table the generated abbreviations still need their rule applied, as
      // WriteFootnoteTable does for those it writes. The sketch is not used here but has to be
      // released.
      for (int32_t n = 0; n < footnotes; ++n) {
        app_.SetHostCursorMode(3);
        std::string abbreviation;
        int32_t sketch = 0;
        if (GetSubstituentFootnote(n, &abbreviation, &sketch, nullptr, 0, 0, 0.0, 0, false)) {
          if (sketch != 0) app_.DeleteSketch(sketch);
          if (IsGeneratedAbbreviation(abbreviation)) ApplyGeneratedAbbreviationRule(app_, n);
        }
      }
    }
  }

  tree_.SetContextField(0);
  tree_.SetContextIndex(rememberedIndex);

  int32_t result = -1;
  if (assembled && footnotesOk) {
    int32_t appended = 0;
    for (uint16_t key : definition_.appendedKeys)
      if (key != 0) ++appended;
    // The appended columns are still in the definition at this point, so they are counted here and
    // subtracted below.
    int32_t definitionColumns = definition_.ColumnCount();
    writer_.firstRow = definition_.startRow;
    writer_.firstColumn = startColumn;
    if (!columns) {
      writer_.lastRow = static_cast<uint16_t>(row + footnoteRows - 1);
      int32_t last = definitionColumns - 1 - appended;
      // The footnote table uses sheet columns 0 and 2, so a narrower table is widened to reach
      // column 2.
      if (footnoteRows > 0 && last < 2) last = 2;
      writer_.lastColumn = static_cast<uint16_t>(last);
    } else {
      writer_.lastRow = static_cast<uint16_t>(definitionColumns + (QueryRowShown() ? 1 : 0) -
                                              appended + footnoteRows - 1);
      writer_.lastColumn = static_cast<uint16_t>(row - 1);
    }
    // A sheet that never opened has no rows to count, whatever closing
    // it answers.
    if (writer_.CloseSheet() != 0 && opened) {
      // With start row 0, labels in row 0 and records in rows 1 to 8, row ends at 9 and the count
      // is 8.
      uint16_t count = static_cast<uint16_t>(row - definition_.startRow - 1);
      result = columns ? static_cast<uint16_t>(count - 1) : count;
    }
  }

  app_.CloseStatusWindow(false);
  EndRgroupExport(app_);
  // Must follow the extent calculation above, which still needs the appended keys and the larger
  // column count.
  RemoveAppendedColumns();
  levels_.RemoveAll();
  return result;
}

// Reads the field's value for the current occurrence and writes it into each column that shows the
// field. A missing value, an unsupported type or a position beyond the sheet returns true and
// leaves *rowWritten alone: the cell stays empty and the row goes on. False is kept for a failed
// write, reported as 8128.
bool CTableEngine::WriteFieldCells(int32_t f, uint16_t row, bool* rowWritten, bool repeatOnly) {
  if (app_.interrupted == 0 && app_.QELUserInterrupt()) app_.interrupted = 1;
  if (app_.interrupted != 0) app_.SetStatusLineId(2, 7500);
  const bool columns = definition_.orientation == 1;
  if ((!columns && row >= writer_.MaxRows()) || (columns && row >= writer_.MaxColumns()))
    return true;
  if (!tree_.SetContextField(f)) return true;

  const int32_t type = tree_.GetFieldType(f);
  std::string text;
  bool hasText = false;
  int32_t integer = 0, sketch = 0;
  double real = 0.0, low = 0.0, high = 0.0;
  bool chiral = false;
  // Values that do not depend on a column's format are read once here. Structures, reactions and
  // decompositions are drawn with the column's font and bond length, so they are read again for
  // each column in the loop below.
  switch (type) {
    case kFieldText: case kFieldWrappedText: case kFieldLongText: case kFieldComposition:
      if (!tree_.GetFieldTextValue(f, &text)) return true;
      hasText = true;
      break;
    case kFieldInteger: case kFieldDate:
      if (!tree_.GetFieldIntegerValue(f, &integer)) return true;
      break;
    case kFieldReal: case kFieldDecompositionReal:
      if (!tree_.GetFieldRealValue(f, &real)) return true;
      break;
    case kFieldRange:
      if (!tree_.GetFieldRangeValue(f, &low, &high)) return true;
      break;
    case kFieldSketch:
      if (!tree_.GetFieldSketchValue(f, &sketch)) return true;
      break;
    case kFieldChiral: {
      // The field's extra value names the molecule field whose chiral flag is wanted. The molecule
      // is fetched just for the flag and released at once.
      int32_t mol = 0;
      if (!tree_.GetFieldMolValue(tree_.GetFieldExtra(f), &mol, nullptr, 0, 0, 0.0, -1, false))
        return true;
      chiral = app_.GetMolChiral(mol);
      app_.DeleteSketch(mol);
      break;
    }
    case kFieldStructure: case kFieldReaction: case kFieldDecomposition:
      break;
    default:
      return true;
  }

  bool ok = true;
  const bool queryRow = QueryRowShown();
  for (int32_t position = 0; ok; ++position) {
    // A field can be shown by several columns; the list ends with a negative key.
    int32_t key = definition_.FieldColumnKey(f, position);
    if (key < 0) break;
    const CColumn* column = definition_.Column(key);
    if (column == nullptr) continue;
    if (repeatOnly && !column->repeat) continue;
    uint16_t sheetRow, sheetColumn;
    double height, width;
    if (!columns) {
      sheetColumn = static_cast<uint16_t>(key + definition_.startColumn);
      sheetRow = row;
      // A height of -1 means the row has none set yet, so pictures are fitted to the default
      // height.
      int32_t h = writer_.GetRowHeight(row);
      height = writer_.UnitsToRowHeight(h == -1 ? writer_.DefaultRowHeight() : h);
      width = writer_.ColumnWidthInCharacters(column->width);
    } else {
      // Here the key picks the sheet row. With start row 0 and the core structure shown, key 3
      // lands in row 4. The core also used up one step of row without taking a sheet column, so
      // position 2 becomes column 1.
      sheetRow = static_cast<uint16_t>(key + definition_.startRow + (queryRow ? 1 : 0));
      sheetColumn = static_cast<uint16_t>(row - (queryRow ? 1 : 0));
      height = writer_.UnitsToRowHeight(column->height);
      width = writer_.ColumnWidthInCharacters(definition_.columnWidth);
    }
    switch (type) {
      case kFieldText: case kFieldWrappedText: case kFieldLongText: case kFieldComposition:
        if (hasText && !text.empty())
          ok = writer_.WriteText(key, sheetRow, sheetColumn, text.c_str()) != 0;
        break;
      case kFieldInteger: case kFieldDate:
        ok = writer_.WriteInteger(key, sheetRow, sheetColumn, integer) != 0;
        break;
      case kFieldReal: case kFieldDecompositionReal:
        ok = writer_.WriteReal(key, sheetRow, sheetColumn, real) != 0;
        break;
      case kFieldSketch:
        ok = writer_.WriteStructure(key, sheetRow, sheetColumn, sketch, height, width) != 0;
        break;
      case kFieldChiral:
        ok = writer_.WriteErrorOrBoolean(key, sheetRow, sheetColumn, 255, chiral ? 1 : 0) != 0;
        break;
      case kFieldRange:
        // For a range of 2 to 5, format 0 writes 2, format 1 writes 5, format 2 writes 3.5 and any
        // other value writes the text "2 - 5". Equal ends give a single number.
        switch (column->rangeFormat) {
          case 0: ok = writer_.WriteReal(key, sheetRow, sheetColumn, low) != 0; break;
          case 1: ok = writer_.WriteReal(key, sheetRow, sheetColumn, high) != 0; break;
          case 2: ok = writer_.WriteReal(key, sheetRow, sheetColumn, (low + high) / 2) != 0; break;
          default: {
            std::string range = NumberText(low);
            if (high != low) range += " - " + NumberText(high);
            ok = writer_.WriteText(key, sheetRow, sheetColumn, range.c_str()) != 0;
            break;
          }
        }
        break;
      case kFieldStructure: case kFieldReaction: {
        int32_t structure = 0;
        int32_t read =
            type == kFieldStructure
                ? tree_.GetFieldMolValue(f, &structure, column->fontFace.c_str(), column->fontSize,
                                         column->fontStyle, column->stdBondLength,
                                         column->hydrogenLabels, column->noChiral)
                : tree_.GetFieldRxnValue(f, &structure, column->fontFace.c_str(), column->fontSize,
                                         column->fontStyle, column->stdBondLength);
        // Each structure read belongs to this loop and is released whether or not the write
        // worked. A handle of 0 leaves the cell empty.
        if (read && structure != 0) {
          ok = writer_.WriteStructure(key, sheetRow, sheetColumn, structure, height, width) != 0;
          app_.DeleteSketch(structure);
        }
        break;
      }
      case kFieldDecomposition: {
        // Decompositions are read through the function table of the field's implementation.
        // Without a table or a reader for them the cell stays empty.
        const VirtualFieldReaders* readers = VirtualReadersOf(tree_.GetFieldImplementation(f));
        int32_t cell = 0;
        std::string cellText;
        if (readers != nullptr && readers->decompositionValue != nullptr &&
            readers->decompositionValue(f, column->fontFace.c_str(), column->fontSize,
                                        column->fontStyle, column->stdBondLength,
                                        column->hydrogenLabels, column->noChiral, &cell,
                                        &cellText)) {
          // The reader can answer with a sketch or a text; the sketch wins if both are there.
          if (cell != 0) {
            ok = writer_.WriteStructure(key, sheetRow, sheetColumn, cell, height, width) != 0;
            app_.DeleteSketch(cell);
          } else if (!cellText.empty()) {
            ok = writer_.WriteText(key, sheetRow, sheetColumn, cellText.c_str()) != 0;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  // The sketch was read once and shared by the columns above, so it can be released only after the
  // loop.
  if (sketch != 0) app_.DeleteSketch(sketch);
  if (ok) {
    *rowWritten = true;
  } else {
    *rowWritten = false;
    app_.ReportError(kCategoryFile, 8128, false, 1);
  }
  return ok;
}

// Writes every label under the label column's key, so the labels share the label font instead of
// their own columns' fonts. In column orientation the labels run down the start column, one sheet
// row per key. *row moves on by one even when a write fails.
bool CTableEngine::WriteLabelRow(uint16_t* row, uint16_t startColumn) {
  const bool columns = definition_.orientation == 1;
  writer_.BeginRow(*row);
  bool ok = true;
  // Leaves 30 percent above the font size: a 10-point font, stored as 100, asks for 130.
  double height = writer_.UnitsToRowHeight(static_cast<int32_t>(definition_.labelFontSize * 1.3));
  int32_t labelKey = definition_.appendedKeys[1];
  for (int32_t key = definition_.ColumnCount() - 1; key >= 0 && ok; --key) {
    const CColumn* column = definition_.Column(key);
    if (column == nullptr || column->label.empty()) continue;
    if (key == definition_.appendedKeys[0] || key == labelKey) continue;
    if (columns) {
      app_.SetHostCursorMode(3);
      ok = writer_.WriteText(labelKey, static_cast<uint16_t>(*row + key), startColumn,
                             column->label.c_str()) != 0;
    } else {
      ok = writer_.WriteText(labelKey, *row, static_cast<uint16_t>(startColumn + key),
                             column->label.c_str()) != 0;
    }
  }
  // In column orientation the labels are spread over the rows of the data, so no single row height
  // is set for them.
  if (ok && !columns && !writer_.IsRowHeightLocked(*row, 0xFFFF)) {
    writer_.SetRowHeight(*row, writer_.RowHeightToInteger(height));
    writer_.LockRowHeight(*row, 0xFFFF);
  }
  if (!ok) app_.ReportError(kCategoryFile, 8126, false, 1);
  writer_.EndRow(*row);
  *row = static_cast<uint16_t>(*row + 1);
  return ok;
}

// Draws the core with the definition's core font and bond settings and places it in one row.
// Without a core it succeeds and leaves *row where it was, so the next part takes that position.
bool CTableEngine::WriteCoreStructure(uint16_t* row, uint16_t startColumn) {
  writer_.BeginRow(*row);
  int32_t core = GetCoreQuery(app_, definition_.coreFontFace.c_str(), definition_.coreFontSize,
                              definition_.coreFontStyle, definition_.coreBondLength,
                              definition_.coreHydrogenLabels, true);
  if (core == 0) return true;
  bool ok = PlacePicture(core, *row, startColumn, false);
  app_.DeleteMol(core);
  writer_.EndRow(*row);
  *row = static_cast<uint16_t>(*row + 1);
  return ok;
}

// Finds the last column a picture of the given width reaches, and how much of it lies in that
// column. With columns 10 wide and a width of 25, the sum reaches 20 and the third column is
// returned with a remainder of 5. Keys beyond the table count as default width.
uint16_t CTableEngine::GetColumnSpan(uint16_t first, double width, double* remainder) {
  double sum = 0.0;
  uint16_t c = first;
  for (int guard = 0; guard < 256; ++guard, ++c) {
    const CColumn* column = definition_.Column(c);
    double w = column == nullptr || column->width == -1
                   ? writer_.DefaultColumnWidth()
                   : writer_.ColumnWidthInCharacters(column->width);
    // A column without width could never bring the sum up to the target, so it ends the search;
    // the loop is also bounded at 256 columns.
    if (sum + w >= width || w <= 0) {
      *remainder = width - sum;
      return c;
    }
    sum += w;
  }
  *remainder = width - sum;
  return c;
}

// Places a sketch as a metafile picture, scaled down if it is taller than the row may become. The
// caller keeps the sketch and releases it. False means that no usable metafile came back or the
// writer refused the picture.
bool CTableEngine::PlacePicture(int32_t sketch, uint16_t row, uint16_t firstColumn,
                                bool footnote) {
  const bool columns = definition_.orientation == 1;
  app_.SetUnits(3);
  double left, top, right, bottom;
  app_.GetSketchBoundingBox(sketch, &left, &top, &right, &bottom);
  int32_t size = 0;
  int32_t buffer = app_.WriteSystemMetafileToBuffer(sketch, &size);
  if (buffer == -1 || buffer == 0) return false;
  int32_t bytes = 0;
  const uint8_t* data = app_.GetPLBufferData(buffer, &bytes);
  // The repacking below needs the full 16-byte header, and the buffer must really hold the size
  // reported.
  if (data == nullptr || size < 16 || bytes < size) {
    app_.DeleteBuffer(buffer);
    return false;
  }
  std::vector<uint8_t> picture(static_cast<size_t>(size - 8));
  // Shrinks the four 4-byte header values to their low two bytes each, so 16 bytes become 8 and
  // the picture is 8 bytes shorter: 100 bytes become 92. The values must therefore fit in 16 bits.
  // The rest is copied unchanged.
  for (int i = 0; i < 4; ++i) {
    picture[2 * i] = data[4 * i];
    picture[2 * i + 1] = data[4 * i + 1];
  }
  std::memcpy(picture.data() + 8, data + 16, static_cast<size_t>(size - 16));
  double width = writer_.UnitsToColumnWidth(static_cast<int32_t>(right - left));
  double height = writer_.UnitsToRowHeight(static_cast<int32_t>(bottom - top));
  int32_t current = writer_.GetRowHeight(row);
  double limit = writer_.UnitsToRowHeight(current != -1 && definition_.rowFormat == 2
                                              ? current
                                              : writer_.DefaultRowHeight());
  // Unless an earlier picture locked the row, row format 0 lets it grow to the picture's height,
  // capped at 4090, and format 1 caps it at the definition's row height. Footnotes in column
  // orientation are treated like format 0. A locked row keeps the limit chosen above.
  if (!writer_.IsRowHeightLocked(row, firstColumn)) {
    if (definition_.rowFormat == 0 || (footnote && columns)) {
      limit = std::min(height, writer_.UnitsToRowHeight(4090));
    } else if (definition_.rowFormat == 1) {
      limit = std::min(height, writer_.UnitsToRowHeight(definition_.rowHeight));
    }
  }
  // Keeps the proportions: a picture 80 high and 40 wide under a limit of 50 becomes 50 high and
  // 25 wide. Smaller pictures are not enlarged.
  if (height > limit && height > 0) {
    width = width * limit / height;
    height = limit;
  }
  uint16_t last;
  double remainder = 0.0;
  if (columns) {
    double columnWidth = writer_.ColumnWidthInCharacters(definition_.columnWidth);
    // In column orientation the record columns share one width, so a division replaces the search:
    // 25 over columns of 10 spans 2 more columns.
    int32_t span = columnWidth > 0 ? static_cast<int32_t>(width / columnWidth) : 0;
    last = static_cast<uint16_t>(firstColumn + span);
    remainder = columnWidth > 0 ? width - span * columnWidth : 0.0;
  } else {
    last = GetColumnSpan(firstColumn, width, &remainder);
  }
  writer_.SetRowHeight(row, writer_.RowHeightToInteger(limit));
  // Locks the row for each column the picture covers, so that a later picture starting in one of
  // them does not choose a new height.
  for (uint16_t c = firstColumn; c <= last; ++c) writer_.LockRowHeight(row, c);
  int32_t ok;
  if (last == firstColumn)
    ok = writer_.WritePicture(row, firstColumn, size - 8, picture.data(), height, width, true, 0, 0);
  else
    ok = writer_.WritePictureRange(row, firstColumn, row, last, size - 8, picture.data(), height,
                                   width, true);
  app_.DeleteBuffer(buffer);
  return ok != 0;
}

// Writes a heading and then one line per footnote, with the abbreviation in column a and the
// substituent's picture two columns further. Texts and drawings take their format from column k.
// *row ends one past the last line, from which WriteTable works out the rows used.
bool CTableEngine::WriteFootnoteTable(uint16_t* row, uint16_t a, int32_t k) {
  app_.SetStatusLineId(1, 7506);
  const CColumn* format = definition_.Column(k);
  if (format == nullptr) return true;
  bool ok = true;
  for (int32_t n = 0; n < SubstituentFootnoteCount() && ok; ++n) {
    app_.SetHostCursorMode(3);
    writer_.BeginRow(*row);
    // The heading is written along with the first footnote. Entered with *row at 6, it goes to row
    // 8 and the first footnote to row 9.
    if (n == 0) {
      *row = static_cast<uint16_t>(*row + 2);
      ok = writer_.WriteText(k, *row, a, "Abbreviation") != 0 &&
           writer_.WriteText(k, *row, static_cast<uint16_t>(a + 2), "Substituent") != 0;
      writer_.SetRowHeight(*row, 128);
      writer_.EndRow(*row);
      *row = static_cast<uint16_t>(*row + 1);
      writer_.BeginRow(*row);
    }
    std::string abbreviation;
    int32_t sketch = 0;
    // A footnote that cannot be read takes no line; the next one is written at the same position.
    if (ok && GetSubstituentFootnote(n, &abbreviation, &sketch, format->fontFace.c_str(),
                                     format->fontSize, format->fontStyle, format->stdBondLength,
                                     format->hydrogenLabels, format->noChiral)) {
      ok = writer_.WriteText(k, *row, a, abbreviation.c_str()) != 0;
      if (ok && sketch != 0) ok = PlacePicture(sketch, *row, static_cast<uint16_t>(a + 2), true);
      if (sketch != 0) app_.DeleteSketch(sketch);
      writer_.EndRow(*row);
      *row = static_cast<uint16_t>(*row + 1);
      if (IsGeneratedAbbreviation(abbreviation)) ApplyGeneratedAbbreviationRule(app_, n);
    }
  }
  return ok;
}

}  // namespace quadrel

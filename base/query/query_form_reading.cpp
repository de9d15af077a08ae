// Reading query conditions out of boxes and table cells.
#include "base/query/query_form_reading.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/query/query_text.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

// Reads what a user entered in a box or table cell and returns it as a condition: kind 1 with a
// text, or kind 2 with a structure. ReadBoxCondition and ReadCellCondition follow the same path,
// from the field through its type to the entry in the query data set, but they treat blank text
// differently. Structures are passed on as the form's own handles, not as copies.
std::string QueryFieldPath(int32_t field) {
  char path[120] = "";
  DSGetPathName(path, sizeof path, field);
  return path;
}

// Numeric fields and those of type 6 go without quotes; the rest want them.
int QueryWantsQuotes(int32_t field, int32_t fieldType) { return !DSNumericType(field) && fieldType != 6; }

static bool StructureHolds(QELGlobalHandle handle) { return QueryStructureHolds(handle) != 0; }

// A text of blanks alone is emptied; blanks at the end of other texts stay.
static void TrimLeadingBlanks(std::string* text) {
  size_t first = text->find_first_not_of(" \t");
  text->erase(0, first == std::string::npos ? text->size() : first);
}

// Takes and releases the lock itself. The field is filled in even when the text proves empty, so
// kind, not field, tells whether there is a condition.
QueryCondition ReadBoxCondition(FormObject* box, int trim) {
  QueryCondition out;
  if (!LockFormObjRows(box, kQueryDataSet)) return out;
  BoxRecord* record = box->box;
  const FieldDisplay& display = record->display;
  const DataEntry& entry = record->sets[kQueryDataSet].entry;
  if (display.field > 0 && entry.data) {
    out.field = display.field;
    out.fieldType = display.fieldType;
    if (!DSGraphicType(display.field)) {
      const char* text = static_cast<const char*>(QELGlobalLock(entry.data));
      std::string copy = text ? text : "";
      QELGlobalUnlock(entry.data);
      StripMarkChars(copy.data());
      // StripMarkChars works on the characters in place, so the string is taken again up to its
      // new terminator to correct its length.
      copy = copy.c_str();
      if (trim) TrimLeadingBlanks(&copy);
      if (!copy.empty()) {
        out.kind = 1;
        out.text = copy;
      }
    } else if (DSStructType(display.fieldType) && StructureHolds(entry.data)) {
      out.kind = 2;
      // Still the box's own handle after the unlock, so whoever receives the condition must not
      // dispose of it.
      out.structure = entry.data;
    }
  }
  UnlockFormObjRows(box, kQueryDataSet);
  return out;
}

// Takes no lock, unlike ReadBoxCondition: table->table must already be reachable, and a null there
// gives an empty condition.
QueryCondition ReadCellCondition(FormObject* table, int32_t row, int32_t column, int trim) {
  QueryCondition out;
  TableRecord* record = table->table;
  if (!record || column < 0 || column >= record->columnCount) return out;
  const FieldDisplay& display = TableColumn(record, column)->display;
  if (display.field <= 0) return out;
  DataEntry entry{};
  if (!GetTableCell(table, kQueryDataSet, row, column, &entry)) return out;
  out.field = display.field;
  out.fieldType = display.fieldType;
  if (display.displayClass == kDisplayStructure || DSGraphicType(display.field)) {
    if (DSStructType(display.fieldType) && entry.data && StructureHolds(entry.data)) {
      out.kind = 2;
      out.structure = entry.data;
    }
    // A graphic column ends here even without a structure, so its entry is not read as text.
    return out;
  }
  if (entry.stringIndex <= 0) return out;
  char text[4096] = "";
  QELGetSTableString(record->sets[kQueryDataSet].cache, entry.stringIndex, text, sizeof text - 1);
  if (!text[0]) return out;
  // Emptiness is judged before the marks and blanks go, so such a cell still
  // compares with an empty value.
  std::string copy = text;
  StripMarkChars(copy.data());
  copy = copy.c_str();
  if (trim) TrimLeadingBlanks(&copy);
  // With trim, a cell of two blanks arrives here with an empty text and still becomes a condition,
  // while a box of two blanks does not.
  out.kind = 1;
  out.text = copy;
  return out;
}

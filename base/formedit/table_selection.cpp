// Which part of a table box a point hits, the selection bits of the parts
// and their XOR marks.
#include "base/formedit/form_undo.h"
#include "base/formedit/table_editing.h"

#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "core/framework/window_utils.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Half the side of the hit square around a point.
int32_t HitTolerance() {
  // The sign of the handle size is dropped because t is used as a distance: with a negative t each
  // test of the form abs(d) <= t would fail and no line or handle could be hit.
  int32_t h = GetSelHandleSize();
  return h < 0 ? -h : h;
}

// The segment is lengthened by t at both ends and the comparisons include their limits. For y =
// 100 and t = 3 the rows 97 to 103 hit, and 104 misses.
bool SquareCrossesHLine(POINT p, int32_t y, int32_t left, int32_t right, int32_t t) {
  return std::abs(p.y - y) <= t && p.x >= left - t && p.x <= right + t;
}

bool SquareCrossesVLine(POINT p, int32_t x, int32_t top, int32_t bottom, int32_t t) {
  return std::abs(p.x - x) <= t && p.y >= top - t && p.y <= bottom + t;
}

// All four edges belong to the rectangle, unlike PtInRect, which leaves out the right and bottom
// ones. A rectangle whose right is less than its left matches no point, and the hit test relies on
// that for narrow columns.
bool InRect(POINT p, const RECT& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// The handle number 1..8 of a rectangle the point hits, 0 for none.
int32_t HandleAt(const RECT& r, POINT p, int32_t t) {
  const int32_t cx = (r.left + r.right) / 2;
  const int32_t cy = (r.top + r.bottom) / 2;
  // Numbered clockwise from the top left corner: 1 top left, 2 top middle, 3 top right, 4 right
  // middle, 5 bottom right, 6 bottom middle, 7 bottom left, 8 left middle.
  const POINT handles[8] = {{r.left, r.top},    {cx, r.top},       {r.right, r.top}, {r.right, cy},
                            {r.right, r.bottom}, {cx, r.bottom}, {r.left, r.bottom}, {r.left, cy}};
  // On a rectangle so small that the hit squares overlap, the lowest number wins.
  for (int32_t i = 0; i < 8; ++i)
    if (std::abs(p.x - handles[i].x) <= t && std::abs(p.y - handles[i].y) <= t) return i + 1;
  return 0;
}

// Also false for every column of a table without columns, so callers need no separate test for an
// empty table.
bool ColumnInRange(FormObject* table, int32_t column) {
  return column >= 0 && column < GetTableColumnCount(table);
}

}  // namespace

// The order of the tests decides between overlapping parts: handles, header line, columns with
// their dividers, frame, then the inside. The value in out depends on the returned code: a handle
// number 1 to 8 for kTablePartHandle, a column index for the column parts and 0 otherwise. As 0 is
// also a valid column, look at the code first.
int32_t HitTestTableBox(FormObject* table, POINT p, int32_t* out) {
  if (out != nullptr) *out = 0;
  if (table == nullptr || table->kind != kObjTable) return kTablePartNone;
  int32_t t = HitTolerance();
  // Handles sit on coords, the rectangle on which DrawTablePartMarks shows them; the tests further
  // down use the inner rectangle instead.
  if (int32_t h = HandleAt(table->coords, p, t)) {
    if (out != nullptr) *out = h;
    return kTablePartHandle;
  }
  RECT inner;
  GetObjInnerRect(table, &inner);
  int32_t headerY = inner.top + GetTableHeaderHeight(table);
  // Tested ahead of the columns, so the header line wins where a divider crosses it.
  if (SquareCrossesHLine(p, headerY, inner.left, inner.right, t)) return kTablePartHeader;
  int32_t columns = GetTableColumnCount(table);
  // Going from right to left gives a point within reach of two dividers to the column further
  // right.
  for (int32_t c = columns - 1; c >= 0; --c) {
    int32_t x = ColumnEdgeX(table, c);
    int32_t w = GetColumnWidth(table, c);
    if (SquareCrossesVLine(p, x + w, inner.top, inner.bottom, t)) {
      // Dividers of zero-width columns coincide with the one before them, and the hit belongs to
      // the column that has a width. With widths 100, 0, 0 a hit found at column 2 walks back to
      // column 0. The walk stops at column 0 even if that one is empty too.
      int32_t at = c;
      while (at > 0 && GetColumnWidth(table, at) == 0) --at;
      if (out != nullptr) *out = at;
      return kTablePartDivider;
    }
    // The band leaves out the strips of t that belong to the lines around it. A column narrower
    // than 2t gets a band with left beyond right, which InRect never matches, so such a column can
    // be hit only by its divider.
    RECT band{x + t, inner.top + t, x + w - t, inner.bottom - t};
    if (InRect(p, band)) {
      if (out != nullptr) *out = c;
      RECT label;
      RECT data;
      GetColumnLabelRect(table, c, &label);
      GetColumnFieldNameRect(table, c, &data);
      if (InRect(p, label)) return kTablePartLabel;
      if (InRect(p, data)) return kTablePartData;
      return kTablePartColumn;
    }
  }
  // Reached only by points that hit no handle, header line, divider or column band.
  if (SquareCrossesHLine(p, inner.top, inner.left, inner.right, t) ||
      SquareCrossesHLine(p, inner.bottom, inner.left, inner.right, t) ||
      SquareCrossesVLine(p, inner.left, inner.top, inner.bottom, t) ||
      SquareCrossesVLine(p, inner.right, inner.top, inner.bottom, t))
    return kTablePartFrame;
  // What remains inside belongs to no column, for example any inner point of a table without
  // columns.
  if (InRect(p, inner)) return kTablePartInside;
  return kTablePartNone;
}

// Answers from the flag bits alone. kTablePartHandle and kTablePartInside give 0 even though
// SelectTablePart treats them as the whole table; ask with kTablePartFrame for that state. A
// column out of range counts as not selected.
int32_t IsTablePartSelected(FormObject* table, int32_t part, int32_t column) {
  if (table == nullptr || table->kind != kObjTable || part <= 0) return 0;
  switch (part) {
    case kTablePartColumn:
      return ColumnInRange(table, column) && TestColumnFlags(table, column, kColumnPartSelected) ? 1 : 0;
    case kTablePartDivider:
      return ColumnInRange(table, column) && TestColumnFlags(table, column, kColumnDividerSelected) ? 1 : 0;
    case kTablePartLabel:
      return ColumnInRange(table, column) && TestColumnFlags(table, column, kColumnLabelSelected) ? 1 : 0;
    case kTablePartData:
      return ColumnInRange(table, column) && TestColumnFlags(table, column, kColumnDataSelected) ? 1 : 0;
    case kTablePartHeader:
      return TestTableFlags(table, kTableHeaderSelected) ? 1 : 0;
    case kTablePartFrame:
      return TestTableFlags(table, kTableWholeSelected) ? 1 : 0;
    default:
      return 0;
  }
}

namespace {

void FlipTableFlags(FormObject* table, uint32_t bits) {
  // The mask of all ones reads the complete flag word, so that the bits not being flipped are
  // written back unchanged. Each bit flips by itself: if one of two given bits is set, afterwards
  // only the other is.
  uint32_t now = TestTableFlags(table, 0xFFFFFFFFu);
  if (!LockFormObj(table)) return;
  table->table->flags = now ^ bits;
  UnlockFormObj(table);
}

// Replaces the complete word, so the caller has to pass in the bits it wants to keep. If the lock
// fails, the flags stay as they were.
void SetTableFlagWord(FormObject* table, uint32_t value) {
  if (!LockFormObj(table)) return;
  table->table->flags = value;
  UnlockFormObj(table);
}

// Derives the object's own flag from the table and column bits. It reads only kColumnPartSelected
// of a column, so that summary bit must be up to date before the call.
void UpdateObjectPartFlag(FormObject* table) {
  bool any = TestTableFlags(table, kTableWholeSelected | kTableHeaderSelected) != 0;
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; !any && c < columns; ++c) any = TestColumnFlags(table, c, kColumnPartSelected) != 0;
  if (any) table->flags |= kObjTablePartSelected;
  else table->flags &= ~kObjTablePartSelected;
}

}  // namespace

// Toggles one part and leaves the selection of the others alone; call DeselectTableParts first for
// a single selection. The marks are XORed, so the first draw removes the old ones and the last
// draws the new ones. Bits may change only between the two, and a return in between would leave
// the screen and the flags out of step.
void SelectTablePart(FormObject* table, int32_t part, int32_t column) {
  if (table == nullptr || table->kind != kObjTable) return;
  DrawTablePartMarks(table);
  table->flags &= ~kObjTablePartSelected;
  bool inRange = ColumnInRange(table, column);
  switch (part) {
    case kTablePartDivider:
    case kTablePartLabel:
    case kTablePartData:
      if (inRange) {
        uint32_t bit = part == kTablePartDivider ? kColumnDividerSelected
                       : part == kTablePartLabel ? kColumnLabelSelected
                                                 : kColumnDataSelected;
        uint32_t now = TestColumnFlags(table, column, bit);
        if (now) MaskColumnFlags(table, column, ~bit);
        else SetColumnFlagBits(table, column, bit);
      }
      break;
    case kTablePartHeader:
      FlipTableFlags(table, kTableHeaderSelected);
      break;
    // A handle or the empty inside stands for the table as a whole, so these share the bit of the
    // frame.
    case kTablePartFrame:
    case kTablePartHandle:
    case kTablePartInside:
      FlipTableFlags(table, kTableWholeSelected);
      break;
    default:
      FlipTableFlags(table, kTableWholeSelected | kTableHeaderSelected);
      break;
  }
  // kColumnPartSelected is set exactly when the column's divider, label or data bit is set. With
  // label and data selected, toggling the label keeps it because the data bit remains; toggling
  // the data as well clears it. The functions that count, find and align selected columns read
  // only this bit.
  if (inRange) {
    if (TestColumnFlags(table, column, kColumnDividerSelected | kColumnLabelSelected | kColumnDataSelected))
      SetColumnFlagBits(table, column, kColumnPartSelected);
    else
      MaskColumnFlags(table, column, ~kColumnPartSelected);
  }
  // Has to follow the column update above, whose summary bit it reads.
  UpdateObjectPartFlag(table);
  DrawTablePartMarks(table);
}

void DeselectTableParts(FormObject* table) {
  if (table == nullptr || table->kind != kObjTable) return;
  DrawTablePartMarks(table);
  // Only the two selection bits are cleared; the other table flags go back as they were read.
  SetTableFlagWord(table, TestTableFlags(table, 0xFFFFFFFFu) & ~(kTableWholeSelected | kTableHeaderSelected));
  int32_t columns = GetTableColumnCount(table);
  // The summary bit is cleared together with the three part bits, since nothing recomputes it
  // here.
  const uint32_t parts = kColumnDividerSelected | kColumnLabelSelected | kColumnDataSelected | kColumnPartSelected;
  for (int32_t c = 0; c < columns; ++c) MaskColumnFlags(table, c, ~parts);
  table->flags &= ~kObjTablePartSelected;
  DrawTablePartMarks(table);
}

// Sets bits instead of toggling them, so parts already selected stay selected. Their marks are
// taken off by the first draw, otherwise the second would invert them away.
void SelectAllTableParts(FormObject* table) {
  if (table == nullptr || table->kind != kObjTable) return;
  DrawTablePartMarks(table);
  SetTableFlags(table, kTableWholeSelected | kTableHeaderSelected);
  int32_t columns = GetTableColumnCount(table);
  const uint32_t parts = kColumnDividerSelected | kColumnLabelSelected | kColumnDataSelected | kColumnPartSelected;
  for (int32_t c = 0; c < columns; ++c) SetColumnFlagBits(table, c, parts);
  table->flags |= kObjTablePartSelected;
  DrawTablePartMarks(table);
}

// Drawing inverts, so a second call with the same flags and the same geometry removes the marks.
// Call it before changing either of them.
void DrawTablePartMarks(FormObject* table) {
  if (table == nullptr || table->kind != kObjTable) return;
  if (TestTableFlags(table, kTableWholeSelected)) InvertSelectionHandles(&table->coords);
  RECT inner;
  GetObjInnerRect(table, &inner);
  if (TestTableFlags(table, kTableHeaderSelected)) {
    int32_t y = inner.top + GetTableHeaderHeight(table);
    InvertLineHandles(inner.left, y, inner.right, y);
  }
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c) {
    if (TestColumnFlags(table, c, kColumnDividerSelected)) {
      // The same right edge that HitTestTableBox tests for the divider, so the marks appear where
      // a click takes hold.
      int32_t x = ColumnEdgeX(table, c) + GetColumnWidth(table, c);
      InvertLineHandles(x, inner.top, x, inner.bottom);
    }
    RECT r;
    if (TestColumnFlags(table, c, kColumnLabelSelected)) {
      GetColumnLabelRect(table, c, &r);
      // A label cell with no width or height gets no marks; the data cell below is treated alike.
      if (r.right > r.left && r.bottom > r.top) InvertSelectionHandles(&r);
    }
    if (TestColumnFlags(table, c, kColumnDataSelected)) {
      GetColumnFieldNameRect(table, c, &r);
      if (r.right > r.left && r.bottom > r.top) InvertSelectionHandles(&r);
    }
  }
}

// Gives 0 both for column 0 and when nothing is selected; CountSelectedColumns tells the two
// apart.
int32_t FirstSelectedColumn(FormObject* table) {
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c)
    if (TestColumnFlags(table, c, kColumnPartSelected)) return c;
  return 0;
}

int32_t CountSelectedColumns(FormObject* table) {
  int32_t n = 0;
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c)
    if (TestColumnFlags(table, c, kColumnPartSelected)) ++n;
  return n;
}

// Works without the tolerance of the hit test and ignores the parts. It goes from left to right
// with inclusive edges, so a point on an edge shared by two extents belongs to the left one.
int32_t FindTableColumnAt(FormObject* table, POINT point) {
  if (table == nullptr || table->kind != kObjTable) return -1;
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c) {
    RECT r;
    GetColumnExtent(table, c, &r);
    if (InRect(point, r)) return c;
  }
  return -1;
}

// Adds to the counters without clearing them, so a caller can total several tables but must set
// them to zero first. Either pointer may be null. penParts counts selected dividers and the header
// line; label and data cells show up only through the column count.
void CountSelectedTableParts(FormObject* table, int32_t* columnsOut, FormSelectionSummary* summary) {
  if (table == nullptr || table->kind != kObjTable) return;
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c) {
    if (summary != nullptr && TestColumnFlags(table, c, kColumnDividerSelected)) ++summary->penParts;
    if (columnsOut != nullptr && TestColumnFlags(table, c, kColumnPartSelected)) ++*columnsOut;
  }
  if (summary != nullptr && TestTableFlags(table, kTableHeaderSelected)) ++summary->penParts;
}

void AlignSelectedColumns(FormObject* table, int32_t alignment, int32_t label) {
  if (table == nullptr || table->kind != kObjTable) return;
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c) {
    // Any selected part qualifies the column, so one with only its divider selected is aligned
    // too.
    if (!TestColumnFlags(table, c, kColumnPartSelected)) continue;
    if (label) {
      SetColumnLabelAlign(table, c, alignment);
      // The label's text keeps an alignment of its own, so it has to be changed along with the
      // column's value. A column without label text stores just the value.
      if (EditTextHandle text = GetColumnLabel(table, c))
        QELEditTextSetAlign(text, AlignToEditTextFlags(static_cast<uint32_t>(alignment)));
    } else {
      SetColumnDataAlign(table, c, alignment);
    }
  }
}

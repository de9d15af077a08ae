// Comparing and applying table and column properties; every step looks at
// its difference bit first.
#include "base/properties/table_properties.h"

#include "base/forms/table_rows.h"
#include "base/properties/floating_block_edit.h"
#include "base/properties/property_differences.h"
#include "base/properties/structure_display_edit.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/framework/window_utils.h"
#include "core/stables/string_table.h"
#include "core/styledtext/edit_text.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdint>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// AddFieldColumns gives this width to a column it inserts, whatever the type of its field.
constexpr int32_t kDefaultColumnWidth = 1440;

// Columns of these three types have their structure display compared and applied; type 10 has a
// floating block besides.
bool IsGraphicType(int32_t type) { return type == 9 || type == 10 || type == 15; }

// Pairs a difference bit with the bit of the record's sides that hides the same side. A sides
// value of 5 (1 + 4) hides the top and the bottom.
struct SideBit {
  uint32_t diff;
  int32_t hidden;
};
constexpr SideBit kSides[] = {{kTDiffTop, 1}, {kTDiffRight, 2}, {kTDiffBottom, 4}, {kTDiffLeft, 8}};

// Runs f with the object's table record locked; false without one.
template <typename F>
bool WithTable(FormObject* object, F f) {
  // A failed lock also returns false, and f is then not run. A return inside f leaves only f, so
  // the unlock below still happens.
  if (object == nullptr || object->kind != kObjTable || !object->data || !LockFormObj(object)) return false;
  f(object->table);
  UnlockFormObj(object);
  return true;
}

// Collects the fields below a parent depth first, in sibling order. Parents are walked through but
// not put into the list themselves.
void Descendants(int32_t field, std::vector<int32_t>* out, int32_t depth) {
  // The limit bounds the recursion; fields nested deeper are left out without a message.
  if (depth > 64) return;
  for (int32_t child = DSGetFirstChild(field); child > 0; child = DSGetSibling(child)) {
    if (DSIsParentType(child)) {
      Descendants(child, out, depth + 1);
    } else {
      out->push_back(child);
    }
  }
}

}  // namespace

// With 5 columns, 0 or 5 selected means the table, 1 means one column and 2 to 4 mean some
// columns. The single column test comes first, so there the selection does not matter. A table
// without columns gives kScopeTable.
int32_t TablePropScope(int32_t columns, int32_t selected) {
  if (columns == 1) return kScopeSingleColumnTable;
  if (selected == 0 || selected == columns) return kScopeTable;
  if (selected == 1) return kScopeOneColumn;
  return kScopeSomeColumns;
}

// Compares the field numbers in column order, so {3, 7} against {7, 3} counts as a change while a
// new width or label does not. A record that cannot be locked counts as having no columns.
bool ColumnLayoutChanged(FormObject* copy, FormObject* table) {
  std::vector<int32_t> a, b;
  auto fields = [](TableRecord* t, std::vector<int32_t>* out) {
    for (int32_t c = 0; c < t->columnCount; ++c) out->push_back(TableColumn(t, c)->display.field);
  };
  WithTable(copy, [&](TableRecord* t) { fields(t, &a); });
  WithTable(table, [&](TableRecord* t) { fields(t, &b); });
  return a != b;
}

// Hands over sets 1 and 2 with their cache and row store; set 0 is left alone in both tables. If
// either lock fails, nothing moves.
void MoveTableDataSets(FormObject* destination, FormObject* source) {
  if (destination == nullptr || source == nullptr || destination == source) return;
  if (!LockFormObj(destination)) return;
  if (LockFormObj(source)) {
    for (int32_t set = 1; set <= 2; ++set) {
      TableDataSet& to = destination->table->sets[set];
      TableDataSet& from = source->table->sets[set];
      // The assignment below overwrites these handles, so what the destination owns must be freed
      // first.
      if (to.cache) QELFreeSTable(to.cache);
      if (to.rowStore) FreeTableRowStore(destination, set);
      to = from;
      // The source gives up its handles, or both tables would own and later free the same cache
      // and row store.
      from = TableDataSet{};
      from.curRow = -1;
      from.curCellRect = RECT{-1, -1, -1, -1};
    }
    UnlockFormObj(source);
  }
  UnlockFormObj(destination);
}

// Writes the copy's values into one table, skipping a property whose difference bit is set,
// because the tables disagree there and the user chose nothing. The caller keeps the copy locked,
// since its record is read here without a lock.
void ApplyTableProperties(TableEdit& edit, FormObject* table) {
  if (!edit.haveCopy || table == nullptr || table->kind != kObjTable) return;
  // Without a record WithTable would do nothing, and the settings would be lost.
  if (!table->data) NewTableBlock(table);
  uint32_t b = edit.tableDiff;
  TableRecord* w = edit.copy.table;
  WithTable(table, [&](TableRecord* t) {
    for (const SideBit& s : kSides) {
      // Replaces one side's bit and keeps the others: sides 9 with a copy of 2, for the right
      // side, gives (9 & ~2) | 2 = 11.
      if (!(b & s.diff)) t->sides = (t->sides & ~s.hidden) | (w->sides & s.hidden);
    }
    if (!(b & kTDiffRepeats)) t->repeats = w->repeats;
    if (!(b & kTDiffRowDividers)) t->rowDividers = w->rowDividers;
    if (!(b & kTDiffHeaderBar)) t->showHeader = w->showHeader;
    if (!(b & kTDiffHeaderWidth)) t->headerHeight = w->headerHeight;
    if (!(b & kTDiffHeaderLineWidth)) t->headerWidth = w->headerWidth;
    if (!(b & kTDiffHeaderLineStyle)) t->headerStyle = w->headerStyle;
    if (!(b & kTDiffHeaderLineColor)) t->headerColor = w->headerColor;
    if (!(b & kTDiffRowWidth)) t->dataWidth = w->dataWidth;
    if (!(b & kTDiffRowStyle)) t->dataStyle = w->dataStyle;
    if (!(b & kTDiffRowColor)) t->dataColor = w->dataColor;
  });
  // State 2 means the columns differ, so there is no single value to set. The call takes the
  // object and runs after WithTable has released its lock.
  if (!(b & kTDiffColumnDividers) && w->dividerState != 2) SetAllColumnDividers(table, w->dividerState);
  if (!(b & kTDiffBorderWidth)) table->penWidth = edit.copy.penWidth;
  if (!(b & kTDiffBorderStyle)) table->penStyle = edit.copy.penStyle;
  if (!(b & kTDiffBorderColor)) table->penColor = edit.copy.penColor;
}

// Only sets bits and never clears them, so calls for several tables add up to everything that
// differs from the first table's copy. The copy itself stays unchanged.
void CompareTableProperties(TableEdit& edit, FormObject* table) {
  if (!edit.haveCopy || table == nullptr || !table->data || !edit.copy.data) return;
  uint32_t& b = edit.tableDiff;
  TableRecord* w = edit.copy.table;
  WithTable(table, [&](TableRecord* t) {
    for (const SideBit& s : kSides) {
      if ((t->sides & s.hidden) != (w->sides & s.hidden)) b |= s.diff;
    }
    if (t->repeats != w->repeats) b |= kTDiffRepeats;
    if (t->rowDividers != w->rowDividers) b |= kTDiffRowDividers;
    // Two tables both in state 2 compare equal, yet neither has one divider setting, so 2 is
    // marked as a difference too.
    if (t->dividerState != w->dividerState || t->dividerState == 2) b |= kTDiffColumnDividers;
    if (t->showHeader != w->showHeader) b |= kTDiffHeaderBar;
    if (t->headerHeight != w->headerHeight) b |= kTDiffHeaderWidth;
    if (t->headerWidth != w->headerWidth) b |= kTDiffHeaderLineWidth;
    if (t->headerStyle != w->headerStyle) b |= kTDiffHeaderLineStyle;
    if (!QELColorsEqual(&t->headerColor, &w->headerColor)) b |= kTDiffHeaderLineColor;
    if (t->dataWidth != w->dataWidth) b |= kTDiffRowWidth;
    if (t->dataStyle != w->dataStyle) b |= kTDiffRowStyle;
    if (!QELColorsEqual(&t->dataColor, &w->dataColor)) b |= kTDiffRowColor;
  });
  if (table->penWidth != edit.copy.penWidth) b |= kTDiffBorderWidth;
  if (table->penStyle != edit.copy.penStyle) b |= kTDiffBorderStyle;
  if (!QELColorsEqual(&table->penColor, &edit.copy.penColor)) b |= kTDiffBorderColor;
}

// The face name "init" marks a font record that nothing has filled yet. An empty face is something
// else: CompareLabelFont leaves it where the labels differ.
bool LabelFontUnset(const ColumnLabelFont& font) { return std::strcmp(font.face, "init") == 0; }

namespace {

// The record takes a label's style.
void TakeLabelStyle(ColumnLabelFont* font, EditTextHandle label) {
  QELEditTextGetStyleFromHdl(label, font->face, &font->size, &font->mask, &font->style);
  font->face[sizeof font->face - 1] = '\0';
}

// A column's label against the record: each part it differs in is marked
// undecided and blanked in the record.
void CompareLabelFont(TableEdit& edit, const ColumnRecord* column) {
  ColumnLabelFont& font = edit.labelFont;
  // The first label found supplies the values to compare with, the working column's own before
  // this column's.
  if (LabelFontUnset(font)) {
    if (edit.column.label) {
      TakeLabelStyle(&font, edit.column.label);
    } else if (column->label) {
      TakeLabelStyle(&font, column->label);
    }
  }
  // A column without a label has no font to disagree with, so it marks nothing.
  if (!column->label || LabelFontUnset(font)) return;
  char face[32] = {};
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  QELEditTextGetStyleFromHdl(column->label, face, &size, &mask, &style);
  uint32_t& b = edit.columnDiff;
  if (strcasecmp(face, font.face) != 0) {
    b |= kDiffLabelFace;
    font.face[0] = '\0';
  }
  // A size of -1 gives no single size to compare, so it counts as a difference even when the
  // record holds -1 already.
  if (size == -1 || size != font.size) {
    b |= kDiffLabelSize;
    font.size = -1;
  }
  if (mask == 0 || style != font.style) {
    b |= kDiffLabelStyle;
    font.mask = 0;
    font.style = 0;
  }
}

}  // namespace

// Writes the decided parts of the working column into one column, either of the dialog's copy or
// of a table on the form. Parts whose difference bit is set keep the column's own value.
void ApplyColumnProperties(TableEdit& edit, FormObject* table, int32_t index) {
  if (!edit.haveColumn) return;
  uint32_t b = edit.columnDiff;
  const ColumnRecord& w = edit.column;
  WithTable(table, [&](TableRecord* t) {
    if (index < 0 || index >= t->columnCount) return;
    ColumnRecord* c = TableColumn(t, index);
    // Only the divider bit is taken over; the column's selection bits share these flags and must
    // stay.
    if (!(b & kCDiffDivider)) c->flags = (c->flags & ~kColumnDivider) | (w.flags & kColumnDivider);
    if (!(b & kDiffLabelColor)) c->labelColor = w.labelColor;
    if (!(b & kDiffLabelAlign)) c->labelAlign = w.labelAlign;
    if (!(b & kDiffFillColor)) c->patternColor = w.patternColor;
    if (!(b & kDiffFillPattern)) c->patternIndex = w.patternIndex;
    if (!(b & kDiffFunction)) std::memcpy(c->trigger, w.trigger, sizeof c->trigger);
    // The name belongs to a single column; without this test several columns would all get the
    // working column's name.
    if (edit.scope & kScopeOneColumn) std::memcpy(c->name, w.name, sizeof c->name);
    // The parts of the label font the user decided; the rest stay.
    if (c->label && !LabelFontUnset(edit.labelFont)) {
      const ColumnLabelFont& f = edit.labelFont;
      QELEditTextRestyleFromHdl(c->label, (b & kDiffLabelFace) ? "" : f.face, (b & kDiffLabelSize) ? -1 : f.size,
                                (b & kDiffLabelStyle) ? 0 : f.mask, f.style);
    }
    // No column's field changes here: the columns' fields are the copy's.
    uint32_t bits = b | kDiffField;
    ApplyFieldDisplay(&c->display, &w.display, &bits, (edit.scope & kScopeOneColumn) != 0);
    // The type is the target column's own, since with several columns the working column may be of
    // another type.
    int32_t type = c->display.fieldType;
    if (IsGraphicType(type)) ApplyStructureDisplay(&c->structure, &w.structure, &edit.chemDiff);
    if (type == 10) {
      if (c->floatBlock) {
        ApplyFloatingBlock(c->floatBlock, w.floatBlock, &edit.floatDiff);
      } else if (w.floatBlock) {
        // The column gets a block of its own, because it and the working column each free theirs.
        c->floatBlock = CopyFloatingBlock(w.floatBlock);
      }
    } else if (c->floatBlock) {
      FreeFloatingBlock(c->floatBlock);
      c->floatBlock = 0;
    }
    // The table's summary state must follow, since the divider bit of this column may just have
    // changed.
    t->dividerState = CalcColumnDividerState(table);
  });
  table->flags |= kObjModified;
  InvalidateFormObj(table, 1);
}

void CountColumnField(TableEdit& edit, int32_t type) {
  AddFieldKind(type, &edit.kinds);
  if (IsGraphicType(type)) ++edit.graphicCount;
  if (type == 10) ++edit.reactionCount;
}

// Marks what differs from the working column. Unlike the table comparison it can also change that
// column, filling parts which the earlier columns had no use for.
void CompareColumnProperties(TableEdit& edit, FormObject* table, int32_t index) {
  if (!edit.haveColumn) return;
  uint32_t& b = edit.columnDiff;
  ColumnRecord& w = edit.column;
  WithTable(table, [&](TableRecord* t) {
    if (index < 0 || index >= t->columnCount) return;
    ColumnRecord* c = TableColumn(t, index);
    if ((c->flags & kColumnDivider) != (w.flags & kColumnDivider)) b |= kCDiffDivider;
    if (!QELColorsEqual(&c->labelColor, &w.labelColor)) b |= kDiffLabelColor;
    if (c->labelAlign != w.labelAlign) b |= kDiffLabelAlign;
    if (!QELColorsEqual(&c->patternColor, &w.patternColor)) b |= kDiffFillColor;
    if (c->patternIndex != w.patternIndex) b |= kDiffFillPattern;
    if (std::strncmp(c->trigger, w.trigger, sizeof c->trigger) != 0) b |= kDiffFunction;
    CompareLabelFont(edit, c);
    int32_t type = c->display.fieldType;
    if (IsGraphicType(type)) {
      // The kinds tell whether an earlier column was graphic. For columns of types 1, 9 and 15 the
      // second finds none and supplies the structure settings, and the third is compared with
      // them.
      if (edit.kinds & (kKindStructure | kKindReaction | kKindSketch)) {
        CompareStructureDisplay(&c->structure, &w.structure, &edit.chemDiff);
      } else {
        w.structure = c->structure;
      }
    }
    if (type == 10 && c->floatBlock) {
      if (edit.kinds & kKindReaction) {
        CompareFloatingBlock(c->floatBlock, w.floatBlock, &edit.floatDiff);
      } else {
        if (w.floatBlock) FreeFloatingBlock(w.floatBlock);
        w.floatBlock = CopyFloatingBlock(c->floatBlock);
      }
    }
    CompareFieldDisplay(&c->display, &w.display, &b);
    // Counted last, because the tests above ask about the earlier columns only.
    CountColumnField(edit, type);
  });
}

// Returns how many columns were added, or -1 at the first failed insertion, in which case the
// columns inserted before it stay. A parent field stands for the fields below it.
int32_t AddFieldColumns(TableEdit& edit, FormObject* copy, int32_t field) {
  std::vector<int32_t> fields;
  if (field >= 0 && DSIsParentType(field)) {
    Descendants(field, &fields, 0);
  } else {
    fields.push_back(field);
  }
  int32_t added = 0;
  for (int32_t f : fields) {
    bool present = false;
    int32_t count = 0;
    WithTable(copy, [&](TableRecord* t) {
      count = t->columnCount;
      // A field already shown by a column is skipped; -1 is exempt and may be added repeatedly.
      for (int32_t c = 0; c < t->columnCount && f != -1; ++c) present |= TableColumn(t, c)->display.field == f;
    });
    if (present) continue;
    // The count was read again for this field, so each insertion refers to the column that is last
    // now, or to -1 in an empty table.
    if (!InsertTableColumn(copy, count - 1, f, kDefaultColumnWidth)) return -1;
    CountColumnField(edit, DSGetFieldType(f));
    ++added;
  }
  return added;
}

// What is selected in a form, counted by kind and part, and the Object
// and Edit menu states that follow from it in Forms mode.
#include "base/formedit/form_undo.h"

#include "base/browse/selection_pen.h"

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
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/settings/pen_tables.h"
#include "base/shell/menu_commands.h"
#include "platform/clipboard.h"
#include "core/menus/menu_table.h"
#include "core/textedit/in_place_edit.h"

#include <cstdint>

namespace {

// An object with either of these flag bits counts as selected throughout the summary and the table
// test below.
constexpr uint32_t kSelectedAny = 0x1 | 0x4;

enum : int32_t {
  kItemPrint = 528,
  kItemPageLayout = 526,
  kItemCut = 771,
  kItemCopy = 772,
  kItemPaste = 773,
  kItemClear = 774,
  kItemSelectAll = 776,
  kItemDuplicate = 778,
  kItemProperties = 1281,
  kItemFont = 1283,
  kItemPenColor = 1284,
  kItemPenWidth = 1285,
  kItemLine = 1286,
  kItemBringToFront = 1288,
  kItemSendToBack = 1289,
  kItemPartition = 1291,
  kItemMultiply = 1292,
  kItemAlign = 1293,
  kItemGroup = 1295,
  kItemUngroup = 1296,
  kStrMultiplyBox = 5022,
  kStrMultiplyColumn = 5023,
  kStrPartitionBox = 5026,
  kStrPartitionColumn = 5027,
  kStrBoxProperties = 5741,
  kStrColumnProperties = 5742,
  kStrTableProperties = 5743,
  kStrObjectProperties = 5744,
};

void Enable(int32_t id, bool on) {
  if (on) QELEnableMenuItem(id);
  else QELDisableMenuItem(id);
}

// 1 when every selected table has none or all of its columns selected.
bool TablesWhollyOrNotSelected(FormRecord* form) {
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (o->kind != kObjTable || !(o->flags & kSelectedAny)) continue;
    int32_t n = CountSelectedColumns(o);
    // A table of five columns passes with 0 or 5 of them selected and fails with 2. One failing
    // table decides the answer for the whole form.
    if (n != 0 && n != GetTableColumnCount(o)) return false;
  }
  return true;
}

}  // namespace

// The result is cleared before the handle is tested, so a zero handle answers with all counts 0.
// Otherwise one walk over the form sorts each selected object by kind and adds up the parts a pen
// or a font could apply to.
void GetSelectionSummary(QELGlobalHandle handle, FormSelectionSummary* out) {
  *out = FormSelectionSummary{};
  if (handle == 0) return;
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  out->objects = form->count;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (!(o->flags & kSelectedAny)) continue;
    ++out->selected;
    switch (o->kind) {
      case kObjBox:
        ++out->boxes;
        // A box can add one pen part for its frame and up to two text parts, one for the label and
        // one for the data.
        if (o->flags & kObjFrameSelected) ++out->penParts;
        if (o->flags & kObjLabelSelected) ++out->textParts;
        if (o->flags & kObjDataSelected) ++out->textParts;
        break;
      case kObjTable: {
        ++out->tables;
        int32_t columns = 0;
        // Kept so that the pen parts this table adds can be told from those of the objects before
        // it.
        int32_t before = out->penParts;
        CountSelectedTableParts(o, &columns, out);
        int32_t last = GetTableColumnCount(o) - 1;
        // A selected divider of the last column takes one off the pen parts again. A table without
        // columns has last at -1; the test is skipped and the loop below does not run.
        if (last >= 0 && TestColumnFlags(o, last, kColumnDividerSelected)) --out->penParts;
        for (int32_t c = 0; c <= last; ++c) {
          if (TestColumnFlags(o, c, kColumnLabelSelected)) {
            ++out->labelCells;
            ++out->textParts;
          }
          if (TestColumnFlags(o, c, kColumnDataSelected)) ++out->textParts;
        }
        // This is a flag, not a count: one table with pen parts sets it, and later tables do not
        // clear it. A table selected whole or by its header sets it even when it added no pen
        // part.
        if (out->penParts > before || TestTableFlags(o, kTableWholeSelected | kTableHeaderSelected))
          out->tablePenParts = 1;
        // Each selected table overwrites this, so it ends as the value of the last one in the
        // form's order.
        out->lastTableColumns = columns;
        break;
      }
      case kObjText:
        ++out->texts;
        ++out->textParts;
        break;
      case kObjLine:
        ++out->lines;
        break;
      case kObjGroup:
        ++out->groups;
        break;
      case kObjMeta:
        ++out->pictures;
        break;
      default:
        break;
    }
  }
  QELGlobalUnlock(handle);
}

// Takes the summary first and derives every state from its counts, so it has to run again after a
// change of selection or of text editing. A zero handle gives an empty summary and thus the states
// for nothing selected, where the pen submenus show the defaults for new objects.
void UpdateObjectMenuStates(QELGlobalHandle handle) {
  FormSelectionSummary s;
  GetSelectionSummary(handle, &s);
  const bool any = s.selected > 0;
  // The submenus check entries by their number in the pen tables; a value
  // that is not in a table, or differs over the selection, checks none.
  if (!any) {
    CheckPenWidthMenu(GetPenWidthID(GetDefaultPenWidth()));
    CheckLineStyleMenu(GetPenStyleID(GetDefaultPenStyle()));
    CheckPenColorMenu(GetPenColorID(GetDefaultPenColor()));
    Enable(kItemFont, true);
  } else {
    SelectionPen pen{}, tableLine{}, header{};
    GetSelectionAttributes(handle, &pen, &tableLine, &header);
    // The box pens, table lines and table headers are folded into one pen, and the three
    // properties are then judged separately: a selection with one width but two colours still
    // checks its width.
    SelectionPen common = CombineSelectionPens(CombineSelectionPens(pen, tableLine), header);
    CheckPenWidthMenu(common.found && common.widthUniform ? GetPenWidthID(common.width) : 0);
    CheckLineStyleMenu(common.found && common.styleUniform ? GetPenStyleID(common.style) : 0);
    CheckPenColorMenu(common.found && common.colorUniform ? GetPenColorID(common.color) : 0);
    Enable(kItemFont, s.textParts > 0);
  }
  // tablePenParts is asked as well because a table selected by its frame or header may have left
  // penParts at 0.
  Enable(kItemPenWidth, s.penParts > 0 || s.lines > 0 || s.tablePenParts);
  Enable(kItemLine, s.penParts > 0 || s.lines > 0 || s.tablePenParts);
  Enable(kItemPenColor, any);
  Enable(kItemBringToFront, any);
  Enable(kItemSendToBack, any);
  Enable(kItemGroup, s.selected > 1);
  Enable(kItemAlign, s.selected > 1);
  Enable(kItemUngroup, s.groups > 0);
  // Partition takes any number of boxes as long as no table is selected, or exactly one column
  // label without boxes. Two boxes and a line enable it; two column labels do not.
  Enable(kItemPartition, (s.boxes > 0 && s.tables == 0) || (s.labelCells == 1 && s.boxes == 0));
  QELSetMenuItemString(kItemPartition, s.boxes > 0 ? kStrPartitionBox : kStrPartitionColumn);
  // Multiply wants exactly one box, where Partition takes several. A selected table does not
  // hinder it unless one of its column labels is selected.
  Enable(kItemMultiply, (s.boxes == 1 && s.labelCells == 0) || (s.labelCells == 1 && s.boxes == 0));
  QELSetMenuItemString(kItemMultiply, s.boxes > 0 ? kStrMultiplyBox : kStrMultiplyColumn);
  // This caption stays when neither boxes nor tables are selected, and also when both are and no
  // branch below applies.
  int32_t properties = kStrObjectProperties;
  if (s.boxes > 0 && s.tables == 0) {
    properties = kStrBoxProperties;
  } else if (s.boxes == 0 && s.labelCells > 0) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
    // With labels selected in two of five columns the caption speaks of columns; with all five it
    // speaks of the table. The form is locked again here because the summary released its own
    // lock.
    properties = TablesWhollyOrNotSelected(form) ? kStrTableProperties : kStrColumnProperties;
    QELGlobalUnlock(handle);
  } else if (s.boxes == 0 && s.tables > 0) {
    properties = kStrTableProperties;
  }
  QELSetMenuItemString(kItemProperties, properties);
  // The comparison works as an exclusive or: boxes alone or tables alone enable the item, while
  // both together or neither disable it.
  Enable(kItemProperties, (s.boxes > 0) != (s.tables > 0));
  Enable(kItemSelectAll, s.objects > 0);
  Enable(kItemPrint, s.objects > 0);
  Enable(kItemPageLayout, s.objects > 0);
  Enable(kItemDuplicate, any);
  // While a text is being edited these commands act on its characters, so the text selection
  // decides and not the selected objects. Paste is set in this branch only.
  if (QELEditTextActive()) {
    bool selection = QELEditTextSelection() != 0;
    Enable(kItemCut, selection);
    Enable(kItemCopy, selection);
    Enable(kItemClear, selection);
    Enable(kItemPaste, IsClipboardFormatAvailable(CF_TEXT) != 0);
  } else {
    Enable(kItemCut, any);
    Enable(kItemCopy, any);
    Enable(kItemClear, any);
  }
}

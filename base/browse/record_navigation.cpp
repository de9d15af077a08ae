// Record moves. The form's record path is the truth of where a form
// stands; a move changes it and then shows it, so a refused or failed move
// leaves the form on the record it showed.
#include "base/browse/record_navigation.h"

#include "base/browse/branch_cursors.h"
#include "base/browse/record_display.h"
#include "base/browse/status_line.h"
#include "base/browse/table_browse_rows.h"
#include "base/forms/form_record.h"
#include "base/query/query_save.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/shell/zoom_window.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "core/framework/window_table.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "vokalib/corelib/structure_display.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/named_triggers.h"
#include "base/triggers/object_triggers.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/strings/string_search.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kStatusBeforeSearch = 43;

// Holds a form locked for one scope, so the many early returns below need no unlock of their own.
// The form is null for a null handle or a failed lock, and only a lock that succeeded is undone. A
// copy would unlock a second time, so pass the pointer on instead.
struct LockedForm {
  explicit LockedForm(QELGlobalHandle h) : handle(h) {
    form = h != 0 ? static_cast<FormRecord*>(QELGlobalLock(h)) : nullptr;
  }
  ~LockedForm() {
    if (form != nullptr) QELGlobalUnlock(handle);
  }
  QELGlobalHandle handle;
  FormRecord* form;
};

// An uncoupled table keeps a position of its own, so its moves go through the branch calls and the
// form's path is then taken from the result.
bool Branched(FormObject* object) { return object->kind == kObjTable && (object->flags & kObjUncoupled) != 0; }

// Takes ownership of the new path and deletes the old one. A null path keeps the old one, so a
// failed lookup leaves the form where it stood, and handing back the form's own handle does not
// delete it.
void ReplacePath(FormRecord* form, QELGlobalHandle path) {
  if (path == 0) return;
  if (form->path != 0 && form->path != path) DSDeletePath(form->path);
  form->path = path;
}

// An object that is not a table reports cell 0, 0 to the triggers.
void CurrentCell(FormObject* object, int32_t set, int32_t* row, int32_t* column) {
  *row = 0;
  *column = 0;
  if (object->kind == kObjTable) {
    *row = GetTableCurRow(object, set);
    *column = GetTableCurColumn(object, set);
  }
}

// The known total at the context, for the out-of-range message.
void ReportOutOfRange(int32_t context, QELGlobalHandle path) {
  // The totals below are counted at the cursor's current context, so it must be set first; a
  // negative context leaves the cursor where it is.
  if (context >= 0) DSSetCursorContext(context);
  // A repeating field's total is unknown (-1) until counted; the user is
  // told the count, never -1.
  int32_t known = DSGetCursorTot(0);
  char total[16];
  std::snprintf(total, sizeof total, "%d", known >= 0 ? known : DSGetCursorTot(1));
  char name[121] = {};
  int32_t leaf = path != 0 ? DSGetLeafFieldFromPath(path) : -1;
  if (leaf >= 0) DSGetPathName(name, sizeof name, leaf);
  QELErrorWindow(GetCurFormWindow(), kMsgOutOfRange, total, name);
}

// Flush, then the change trigger and the object's trigger: 0 when the
// move may go on, 1 when a trigger refused or handled it.
int32_t Prologue(QELGlobalHandle handle, FormObject* object, int32_t set, int32_t changeValue, int32_t event,
                 int32_t value) {
  // A record another user saved first stays in view, as it is stored.
  if (FlushFormUpdates(GetCurFormWindow(), handle, 1) == kFlushLost) return 1;
  // The flush comes first, so the triggers run after pending edits were dealt with. Here 0 means
  // refusal, while for the object trigger below only a result of 1 stops the move.
  if (!ChangeRecordTriggerCall(changeValue)) return 1;
  int32_t row = 0;
  int32_t column = 0;
  CurrentCell(object, set, &row, &column);
  return FireObjTriggerWithValue(object, row, column, event, value) == 1 ? 1 : 0;
}

}  // namespace

// Moves the current object's context one record forward (direction 1) or back (-1). The result is
// also 1 when the prologue stopped the move, so it does not prove that the form shows another
// record.
int32_t StepRecord(QELGlobalHandle handle, int32_t set, int32_t direction) {
  LockedForm locked(handle);
  FormRecord* form = locked.form;
  if (form == nullptr) return 0;
  FormObject* object = GetCurFormObj(form);
  if (object == nullptr) return 0;
  if (Prologue(handle, object, set, 0, direction > 0 ? kEventNext : kEventPrevious, direction > 0 ? 1 : -1))
    return 1;
  if (set == 1) {
    if (object->kind == kObjTable) {
      // Set 1 has rows but no records: only the current row moves, within 0 to kQueryRows - 1. A
      // step past either end does nothing and still returns 1.
      int32_t row = GetTableCurRow(object, set) + direction;
      if (row >= 0 && row < kQueryRows) MoveTableCurRow(object, set, row, 1);
    }
    return 1;
  }
  int32_t context = CalcObjParentField(object);
  if (context < 0) return 0;
  QELWaitCursor();
  // The context from which the form must be redisplayed, or -1 while no move has succeeded. It can
  // differ from the context the step started with.
  int32_t moved = -1;
  if (Branched(object)) {
    if (direction < 0) {
      // Stepping back from row 3 takes the path row 2 already holds. From row 0, or when the row
      // above has no path, the branch cursor itself has to step back.
      int32_t row = GetTableCurRow(object, set);
      if (row > 0 && GetTableRowPath(object, set, row - 1) != 0) {
        SetBranchPath(object, GetTableRowPath(object, set, row - 1));
        // Fetched only to learn whether the branch now has a current path, and deleted at once
        // because this code owns it. The path the form keeps is fetched again below.
        QELGlobalHandle branch = CurrentBranchPath(object, nullptr, set);
        moved = branch != 0 ? GetColumnNodeField(object, 0) : -1;
        if (branch != 0) DSDeletePath(branch);
        // The row above did exist, so this route does not end in the "already first" message; the
        // table's own context serves instead.
        if (moved < 0) moved = context;
      } else {
        moved = PreviousBranchRow(object);
      }
    } else {
      moved = NextBranchRow(object);
    }
    if (moved >= 0) {
      int32_t dummy = 0;
      QELGlobalHandle path = CurrentBranchPath(object, &dummy, set);
      // Without a current branch path the form falls back to the first column's node; if that is
      // null too, ReplacePath keeps the old path.
      if (path == 0) path = FirstColumnNodePath(object);
      ReplacePath(form, path);
    }
  } else if (direction < 0) {
    DSRepeatingDataContext(form->path);
    // Steps the form's own path in place, so no ReplacePath is needed here.
    moved = DSDecrementPath(form->path, context);
  } else {
    moved = DSIncrementPath(form->path, context);
  }
  if (moved >= 0) {
    if (object->kind == kObjTable) ShowRowForPath(object, set, form->path, moved, direction);
    ShowFormRecord(form, set, moved, 1, 0, 0, form->current);
  } else if (direction < 0) {
    // The wait cursor is taken off before the message window opens.
    QELResetCursor();
    QELErrorWindow(GetCurFormWindow(), kMsgAlreadyFirst, nullptr, nullptr);
    return 0;
  } else {
    UpdateRecordCounter();
    QELResetCursor();
    ReportOutOfRange(context, form->path);
    return 0;
  }
  QELResetCursor();
  return 1;
}

void NextRecord(QELWindowRecord*, QELGlobalHandle form, int32_t set) {
  if (form != 0) StepRecord(form, set, 1);
}

void PreviousRecord(QELWindowRecord*, QELGlobalHandle form, int32_t set) {
  if (form != 0) StepRecord(form, set, -1);
}

// Paging applies to data rows only; set 1 is left alone.
void NextRowPage(QELGlobalHandle form, int32_t set) {
  if (form != 0 && set != 1) PageTableRows(form, set, 1);
}

void PreviousRowPage(QELGlobalHandle form, int32_t set) {
  if (form != 0 && set != 1) PageTableRows(form, set, -1);
}

// Record numbers count from 1, and a negative index stands for the last record. The first and last
// codes override the index passed in: kGoToLast with index 7 becomes -1.
int32_t GoToRecord(QELGlobalHandle handle, int32_t set, int32_t index, int32_t code) {
  LockedForm locked(handle);
  FormRecord* form = locked.form;
  if (form == nullptr) return 0;
  FormObject* object = GetCurFormObj(form);
  if (object == nullptr) return 0;
  if (code == kGoToFirst) index = 1;
  if (code == kGoToLast) index = -1;
  int32_t event = code == kGoToFirst ? kEventFirst : code == kGoToLast ? kEventLast : kEventGoTo;
  int32_t value = code == kGoToFirst ? 1 : code == kGoToLast ? -1 : index;
  // The change trigger gets the number only for a numbered move and 0 for first and last; the
  // object trigger gets 1, -1 or the number itself.
  if (Prologue(handle, object, set, code == kGoToNumber ? index : 0, event, value)) return 1;
  int32_t context = CalcObjParentField(object);
  if (context < 0) return 0;
  int32_t ok = 0;
  if (Branched(object)) {
    ok = GoToBranchRecord(object, index);
    if (ok) {
      int32_t dummy = 0;
      QELGlobalHandle path = CurrentBranchPath(object, &dummy, set);
      if (path == 0) path = FirstColumnNodePath(object);
      ReplacePath(form, path);
    }
  } else {
    // The cursor must stand on the form's path before the context is chosen, so that the index
    // counts among the records under the form's present parents.
    DSSetPath(form->path);
    if (DSSetCursorContext(context)) {
      // With 250 records, -1 becomes 250. In an empty context the total is 0, which fails the test
      // below and ends in the out-of-range message.
      if (index < 0) index = DSGetCursorTot(1);
      ok = index > 0 ? DSSetCursorIndex(index) : 0;
    }
    // The form gets a new path only after the cursor reached the record; until then form->path
    // still names the record on display.
    if (ok) ReplacePath(form, DSGetPath(GetObjParentField(object)));
  }
  if (ok) {
    ShowFormRecord(form, set, context, 1, 0, 0, form->current);
    return 1;
  }
  ReportOutOfRange(context, form->path);
  UpdateRecordCounter();
  return 0;
}

// Makes a clicked row current. The triggers are asked before the row or the path changes, so a
// refusal leaves both as they were.
void SelectTableRow(FormRecord* form, int32_t set, int32_t row, int32_t flush) {
  if (form == nullptr || row < 0) return;
  FormObject* table = GetCurFormObj(form);
  if (table == nullptr || table->kind != kObjTable) return;
  int32_t current = GetTableCurRow(table, set);
  if (row != current && flush && DSInUpdate()) FlushFormUpdates(GetCurFormWindow(), GetCurForm(), 0);
  QELGlobalHandle rowPath = GetTableRowPath(table, set, row);
  // Set 1 reports the row counted from 1, so row 0 gives 1; the data sets report the record's
  // index in the table's context, which differs from the row once the table is scrolled.
  int32_t value = set == 1 ? row + 1 : DSGetIndexAtContext(rowPath, GetTableContextField(table));
  if (!ChangeRecordTriggerCall(value)) return;
  if (FireObjTriggerWithValue(table, row, GetTableCurColumn(table, set), kEventGoTo, value) == 1) return;
  if (set == 1) {
    // The cell frame is switched off while the old row is still current and on again after the
    // move, since both calls work on the current cell.
    ShowTableCurCell(table, set, 0);
    MoveTableCurRow(table, set, row, 1);
    ShowTableCurCell(table, set, 1);
    return;
  }
  // A row without a record has nothing to select.
  if (rowPath == 0) return;
  if (Branched(table)) {
    // The branch must be moved first: the path given to the form is then derived from its new
    // position.
    SetBranchPath(table, rowPath);
    ReplacePath(form, FirstColumnNodePath(table));
  } else {
    // The row's path stays with the table, so the form takes a copy that it may later delete.
    ReplacePath(form, DSCopyPath(rowPath));
  }
  DSSetPath(form->path);
  // A click in the row that is already current needs no refill, only its cell frame.
  if (row == current) {
    ShowTableCurCell(table, set, 1);
    return;
  }
  SetTableCurRow(table, set, row);
  ShowFormRecord(form, set, GetTableContextField(table), 1, 0, 0, form->current);
}

// Puts the cursor on a record of the outermost context and renews the status line and counter. The
// form's path is cleared even when the index fails, and the boxes are not refilled here.
int32_t RefreshCursorRecord(QELGlobalHandle handle, int32_t index, int32_t report) {
  DSSetCursorContext(0);
  int32_t ok = DSSetCursorIndex(index);
  if (!ok && report) QELErrorWindow(GetCurFormWindow(), kMsgNoHits, nullptr, nullptr);
  LockedForm locked(handle);
  if (locked.form != nullptr) {
    DSClearPath(locked.form->path);
    DSSetPath(locked.form->path);
    DrawStatusLine(0);
    UpdateRecordCounter();
    DrawStatusLine(1);
  }
  QELResetCursor();
  return ok;
}

// Returns 1 when the search itself ran, even if it found nothing. Without query text or a current
// object the form is emptied and refilled from a cleared path, and the result is 0.
int32_t RunFormSearch(QELGlobalHandle handle, int32_t set) {
  LockedForm locked(handle);
  FormRecord* form = locked.form;
  if (form == nullptr) return 0;
  // The text is copied so that its handle is unlocked again before the trigger and the search run.
  std::string text;
  if (form->queryText != 0) {
    const char* t = static_cast<const char*>(QELGlobalLock(form->queryText));
    text = t != nullptr ? t : "";
    QELGlobalUnlock(form->queryText);
  }
  int32_t result = 0;
  if (GetCurFormObj(form) != nullptr && form->queryText != 0) {
    DSClearPath(form->path);
    DSSetPath(form->path);
    int32_t ok = 0;
    // Empty text or a refusal by the trigger skips the search, but the path is already cleared and
    // the status line is still redrawn.
    if (!text.empty() && CheckQueryTriggerCall("Form")) {
      DSStatus(kStatusBeforeSearch, 0);
      if (QELNCequal(text.c_str(), "all")) {
        ok = DSFindAll();
        // A search the user interrupted is not reported as a failure.
        if (!ok && !TakeUserInterrupt()) QELErrorWindow(GetCurFormWindow(), kMsgSearchFailed, nullptr, nullptr);
      } else if (QParsed* parsed = QParse(text.c_str(), 0)) {
        ok = QSearch(parsed);
        QFree(parsed);
        // The layer's reason (a damaged file) is said when it gave one.
        if (!ok && !TakeUserInterrupt()) ReportDSFailure(GetCurFormWindow(), kMsgSearchFailed);
      }
    }
    if (ok) {
      DSSetCursorContext(0);
      // Moving to record 1 doubles as the test for hits: it fails on an empty result.
      int32_t first = DSSetCursorIndex(1);
      DSClearPath(form->path);
      DSSetPath(form->path);
      // Branch cursors are reset along with the path, because their positions date from before the
      // search.
      ResetBranchCursors(form, -1, 0, 1);
      if (!first) QELErrorWindow(GetCurFormWindow(), kMsgNoHits, nullptr, nullptr);
      result = 1;
    }
    DrawStatusLine(0);
    UpdateRecordCounter();
    DrawStatusLine(1);
  } else {
    DoFormObjs(form, 31, 0, &set);
    DoFormObjs(form, 30, 0, &set);
    DoFormObjs(form, 11, 0, nullptr);
    DSClearPath(form->path);
    DSSetPath(form->path);
    ResetBranchCursors(form, -1, 0, 1);
    FillFormData(form, set, form->path, 0, 1, 1, 0, 0);
  }
  QELResetCursor();
  return result;
}

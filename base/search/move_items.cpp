// Taking the current item out of the hit list into another list, or
// copying it there: Discard Item, Move Item to, Copy Item to and Repeat.
#include "base/search/list_commands.h"

#include "base/browse/status_line.h"
#include "base/forms/form_record.h"
#include "base/query/query_save.h"
#include "base/search/list_dialogs.h"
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
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/shell/form_window_events.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/shell/form_window_stack.h"
#include "base/triggers/named_triggers.h"
#include "core/dialogs/message_boxes.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Runs discarding, repeating and the dialog-driven move or copy through one routine,
// MoveCurrentItemToList, which hands the item at the cursor to the data source and then brings the
// form back in step with the hit list. The list number it returns is stored through SetMoveTarget
// together with whether the item was moved or copied. Repeat reads both back and so needs no
// dialog. A negative number means there is no target, while 0 is a real object.
constexpr char kDiscardList[] = "Discard";
constexpr char kDiscardDescription[] = "Items deleted from list";

struct TargetInfo {
  char name[64] = "";
  char description[48] = "";
  int32_t temporary = 0;
};

// The limits 13 and 41 match the name and description fields of NewListChoice. Bit 0 of the flags
// marks a temporary list.
TargetInfo ReadTarget(int32_t number) {
  TargetInfo info;
  int32_t flags = 0;
  DSGetObjInfo(number, &flags, nullptr, info.name, 13);
  info.temporary = flags & 1;
  DSGetObjDesc(number, nullptr, nullptr, info.description, 41);
  return info;
}

}  // namespace

// The remembered number may no longer name an object, so it is looked up before use. When the
// lookup fails the target is cleared and the caller sees -1, the same as if none had been set.
int32_t GetMoveTarget() {
  int32_t number = DSGetCurMoveObjN();
  if (number < 0) return -1;
  if (!DSGetObjInfo(number, nullptr, nullptr, nullptr, 0)) {
    DSSetCurMoveObjN(-1, 0);
    return -1;
  }
  return number;
}

void SetMoveTarget(int32_t number, int32_t group) { DSSetCurMoveObjN(number, group == kMoveItemGroup ? 1 : 0); }

void ResetMoveCopyTarget() { DSSetCurMoveObjN(-1, 0); }

// Returns the number of the receiving list, or -1 when there is no hit list, the data source
// failed, or the hit list is empty afterwards. In that last case the item has already gone to the
// other list. The record may be null; messages then have no owner window and no form is redrawn.
int32_t MoveCurrentItemToList(FormWindowRecord* record, const char* name, const char* description, int32_t create,
                              int32_t temporary, int32_t move) {
  if (!DSHaveList()) return -1;
  // Both setters hand back the previous value, which is put back at the end. A new early return
  // between here and there would leave sorting switched off.
  int32_t sortCurrent = DSSetSortCurrToggle(0);
  int32_t sort = DSSetSortToggle(0);
  int32_t context = DSGetCursorContext();
  // Taken before the move, because the test for a lost last item compares the old position with
  // the new total.
  int32_t index = DSGetCursorIndex();
  if (context != 0) DSSetCursorContext(0);
  int32_t keep = std::strcmp(name, kDiscardList) == 0 ? 0 : 1;
  int32_t r = DSMoveCurrentToList(name, description, create, keep, temporary ? 0 : 1, move);
  bool failed = r < 0;
  if (failed) {
    ReportDSFailure(record ? record->window : nullptr, 5872);
  } else {
    int32_t total = DSGetCursorTot(0);
    if (total == 0) {
      QELErrorWindow(record ? record->window : nullptr, 5296, nullptr, nullptr);
      if (record && ChangeModeTriggerCall(1, 0)) SetFormWindowModeAndButtons(record->window, record, 1);
      failed = true;
    } else if (record && record->form) {
      // The form shows the record its own path names: when the item left
      // was the last one, the path steps back to the new last item.
      if (total < index) {
        FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
        if (form && form->path) {
          DSAdjustPath(form->path, 0, 0, -1);
          DSSetPath(form->path);
        }
        QELGlobalUnlock(record->form);
      }
      if (record->mode != 1) RedisplayFormRecord(record->form, 0, 0, 1);
    }
  }
  DSSetSortCurrToggle(sortCurrent);
  DSSetSortToggle(sort);
  return failed ? -1 : r;
}

void DiscardItem(QELWindowRecord*, FormWindowRecord* record) {
  // The list is created just the first time; later discards add to the one already there.
  int32_t create = DSGetObjNumberFromName(kListType, kDiscardList) < 0 ? 1 : 0;
  int32_t r = MoveCurrentItemToList(record, kDiscardList, kDiscardDescription, create, 1, 1);
  // Stored even when it is -1, so a failed discard, or one that empties the hit list, leaves
  // Repeat without a target. The other commands keep the earlier target in that case.
  SetMoveTarget(r, kMoveItemGroup);
}

void RepeatMoveOrCopy(QELWindowRecord*, FormWindowRecord* record) {
  int32_t target = GetMoveTarget();
  if (target < 0) return;
  TargetInfo info = ReadTarget(target);
  int32_t move = DSIsMoveToListActive();
  // Create is 0 because GetMoveTarget has just confirmed that the list exists.
  int32_t r = MoveCurrentItemToList(record, info.name, info.description, 0, info.temporary, move);
  if (r >= 0) SetMoveTarget(r, move ? kMoveItemGroup : kCopyItemGroup);
}

// Item 1 uses an existing list, which the dialog has made the move target by the time it returns;
// item 2 creates a new one. Each PushFormWindow is matched by a PopFormWindow, also when no record
// came back.
void MoveOrCopyItemCommand(QELWindowRecord* window, int32_t item, int32_t group) {
  int32_t move = group == kMoveItemGroup;
  FormWindowRecord* record = PushFormWindow(window);
  if (!record) {
    PopFormWindow(nullptr);
    return;
  }
  bool ok = false;
  if (item == 1 && MoveItemDialog(window, move)) {
    ok = true;
    int32_t target = GetMoveTarget();
    if (target >= 0) {
      TargetInfo info = ReadTarget(target);
      int32_t r = MoveCurrentItemToList(record, info.name, info.description, 0, info.temporary, move);
      if (r >= 0) SetMoveTarget(r, group);
    }
  } else if (item == 2) {
    NewListChoice choice;
    if (NewListDialog(window, move, &choice)) {
      ok = true;
      int32_t r = MoveCurrentItemToList(record, choice.name, choice.description, 1, choice.temporary, move);
      if (r >= 0) SetMoveTarget(r, group);
    }
  }
  if (ok && move) {
    DSSetDirtyListFlag(1);
    ShowSearchDomain();
  }
  UpdateSketchButtonState(record);
  PopFormWindow(record);
}

// The List menu of a form window.
#include "base/search/list_commands.h"

#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/forms/form_record.h"
#include "base/query/query_save.h"
#include "base/search/list_dialogs.h"
#include "base/search/list_logic.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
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
#include "base/link/transfer_ui.h"
#include "base/shell/form_window_events.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/menus/menu_table.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Runs the List menu's commands on the current hit list and on the lists stored in the database,
// and keeps the menu in step with what exists. A command first finishes the text being edited and
// flushes the form's updates; the chosen item runs only if that flush completes. Stored objects
// are reached by number, or by type and name, so a list and a query can be saved under one name.
// Reading a list replaces the current one, after which the cursor record, the form and the domain
// display are refreshed.
constexpr int32_t kQueryType = -4;
constexpr int32_t kAutoType = -7;

// True for a stored or automatic list; bit 0 of the flags marks a temporary object. A number that
// yields no object gives false, so callers can walk the range up to DSGetMaxObjs without checking
// for gaps.
bool ObjectOfTypes(int32_t number, bool temporaryOnly) {
  int32_t flags = 0, type = 0;
  if (!DSGetObjInfo(number, &flags, &type, nullptr, 0)) return false;
  if (type != kListType && type != kAutoType) return false;
  return !temporaryOnly || (flags & 1);
}

}  // namespace

int32_t IsAutoGenTempListOn() {
  // A setting that is not there counts as off.
  const int32_t* on = static_cast<const int32_t*>(GetSettingPtr(kSetAutoGenTempList));
  return on ? *on : 0;
}

int32_t AnyListExists() {
  for (int32_t n = 0; n < DSGetMaxObjs(); ++n)
    if (ObjectOfTypes(n, false)) return 1;
  return 0;
}

int32_t AnyTemporaryListExists() {
  for (int32_t n = 0; n < DSGetMaxObjs(); ++n)
    if (ObjectOfTypes(n, true)) return 1;
  return 0;
}

void DeleteTemporaryLists() {
  // The number advances only past an object that stays. After a deletion the same number is read
  // again, so an object that has moved down into it is not skipped; a deletion that fails falls
  // through to ++n, which keeps the loop from repeating forever.
  for (int32_t n = 0;;) {
    int32_t flags = 0, type = 0;
    char name[64] = "";
    if (!DSGetObjInfo(n, &flags, &type, name, 13)) break;
    bool temporaryList = type == kListType && (flags & 1);
    // A query goes only when it is temporary and its name starts with _q; automatic lists go
    // whatever their flag says.
    bool autoQuery = type == kQueryType && (flags & 1) && name[0] == '_' && name[1] == 'q';
    if ((temporaryList || type == kAutoType || autoQuery) && DSDeleteObj(n)) continue;
    ++n;
  }
  DSSetLastAutoListName(nullptr);
  // A domain that was one of these lists is no longer named by it.
  ShowSearchDomain();
}

int32_t SaveListCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t save) {
  // With save 0 nothing is written and the result just tells whether there is a hit list. With
  // save 1 the result is 1 only after the list has been stored.
  if (!save || !DSHaveList()) return DSHaveList();
  int32_t key = -1;
  // Saving needs a key field at the root; a key with a parent field is refused just like a missing
  // one.
  if (!DSKeyField(&key) || DSGetFieldParent(key) > 0) {
    QELErrorWindow(window, 5267, nullptr, nullptr);
    return 0;
  }
  if (DSGetRootTot(0) == -1 && !QELYesNo(window, 5600, nullptr, nullptr)) return 0;
  SaveListChoice choice;
  // On OK the dialog has already deleted a stored list of this name, and a query of the name too
  // if one is to be saved, so the writes below find the name free.
  if (!SaveListDialog(window, &choice)) return 0;
  if (choice.permanent && !DSLocalFileIsWriteable()) {
    QELErrorWindow(window, 5258, "List", choice.name);
    return 0;
  }
  if (!DSWriteCurrentListToDB(choice.name, choice.description, choice.permanent)) {
    ReportDSFailure(window, 5872);
    return 0;
  }
  // The query takes the list's name, description and permanence, with the type and field of the
  // last search.
  if (choice.saveQuery) {
    int32_t type = 0, field = -1;
    GetLastSearch(window, &type, &field);
    SaveQuery(window, record->form, GetCurObjField(record->form, 1), type, field, choice.name, choice.description,
              choice.permanent, nullptr, 1);
  }
  // The lock needs an object number, which is looked up by name once the object has been written.
  // List and query are separate objects and are locked separately.
  DSSetObjLock(DSGetObjNumberFromName(kListType, choice.name), choice.readOnly);
  if (choice.saveQuery) DSSetObjLock(DSGetObjNumberFromName(kQueryType, choice.name), choice.readOnly);
  UpdateRecordCounter();
  return 1;
}

int32_t OpenListFromDB(QELWindowRecord* window, FormWindowRecord* record, int32_t type, char* name) {
  char chosen[16] = "";
  int32_t keepDomain = 0;
  if (!SelectObjectDialog(window, type, chosen, 13, &keepDomain)) {
    ShowSearchDomain();
    return 0;
  }
  // The pending sort is attached before the list is read, the same order as in ImportList.
  if (DSGetSortOnSearch()) SrtAttachPendingToDB();
  if (!DSReadCurrentListFromDB(chosen)) {
    QELErrorWindow(window, 5263, chosen, nullptr);
    return 0;
  }
  // Without keepDomain the old search domain is cleared along with its name. With it, a choice
  // made for kListType turns the new list into the domain; for other types the domain is left
  // alone.
  if (!keepDomain) {
    DSClearDomain();
    DSSetDomainListName(nullptr);
  } else if (type == kListType) {
    // "Set search domain to the new list": reading a list leaves the
    // domain as it was, so the choice is carried out here.
    DSSetDomain();
    DSSetDomainListName(chosen);
  }
  // The caller's buffer must hold 13 bytes. The copy is made here because chosen may be rewritten
  // below.
  if (name) std::strcpy(name, chosen);
  // Only a name starting with _t that belongs to an automatic list has a query to bring back.
  // TempListToQueryName turns chosen into the query's name in place, so the list's own name is
  // gone after it.
  if (chosen[0] == '_' && chosen[1] == 't' && DSGetObjNumberFromName(kAutoType, chosen) >= 0 &&
      (type == kAutoType || type == kListType)) {
    TempListToQueryName(chosen);
    // Object 0 is a real object.
    if (DSGetObjNumberFromName(kQueryType, chosen) >= 0) RestoreSavedQuery(window, record->form, chosen, 1);
  }
  RefreshCursorRecord(record->form, 1, 0);
  // In mode 1 the cursor record is still refreshed, but the form is not drawn again.
  if (record->mode != 1) RedisplayFormRecord(record->form, 0, 0, 1);
  ShowSearchDomain();
  return 1;
}

void DoListCommand(QELWindowRecord* window, int32_t item) {
  FormWindowRecord* record = PushFormWindow(window);
  if (!record) {
    // The push is paired with a pop on this path too, with null standing for the missing record.
    PopFormWindow(nullptr);
    return;
  }
  FinishTextEdit();
  QELGlobalHandle form = record->form;
  int32_t dataSet = IsQueryMode(record->mode);
  int32_t redraw = dataSet == 0;
  // Unlike DoImportCommand, a flush that does not complete stops the command here; the button
  // state and the pop below still take place.
  if (FlushFormUpdates(window, form, 1) == kFlushDone) {
    char name[16] = "";
    switch (item) {
      case 1:
        SaveListCommand(window, record, 1);
        break;
      case 2:
        // The dirty flag is cleared before another list takes the current one's place; discarding
        // an item sets it instead.
        DSSetDirtyListFlag(0);
        OpenListFromDB(window, record, kListType, name);
        break;
      case 4:
        DiscardItem(window, record);
        DSSetDirtyListFlag(1);
        ShowSearchDomain();
        break;
      case 7:
        RepeatMoveOrCopy(window, record);
        ShowSearchDomain();
        break;
      case 9:
        DSSetDirtyListFlag(0);
        if (RunListLogicDialog(window, form, record->mode)) {
          RefreshCursorRecord(form, 1, 0);
          if (record->mode != 1) RedisplayFormRecord(form, dataSet, 0, redraw);
        }
        ShowSearchDomain();
        break;
      case 10:
      case 15:
        if (SortCommand(window, record, dataSet, redraw, item == 10 ? 1 : 2) == 1) {
          // The command number is group * 256 + item: 8 * 256 + 10 = 2058 for item 10, and 2063
          // for item 15. The automatic list is kept only when SortCommand returns 1.
          SaveAutoTempList(window, kListMenuGroup * 256 + item, 1);
        }
        break;
      case 12:
        DSToggleSortOnSearch();
        // Switching the option on attaches the pending sort at once; the check mark is then set
        // from the state after the toggle.
        if (DSGetSortOnSearch()) SrtAttachPendingToDB();
        QELCheckMenuItem(2060, DSGetSortOnSearch());
        break;
      case 14:
        DeleteTemporaryLists();
        break;
      default:
        break;
    }
  }
  UpdateSketchButtonState(record);
  PopFormWindow(record);
}

int32_t OtherListsExist() {
  return DSObjCnt(kListType, 0) > 0 || DSObjCnt(kAutoListType, 0) > 0 ? 1 : 0;
}

void UpdateListMenu(int32_t mode) {
  int32_t list = DSHaveList();
  int32_t browse = mode == 2;
  int32_t any = AnyListExists();
  // Menu ids are group * 256 + item: 2049 is item 1 of group 8, 5889 item 1 of the move group 23,
  // and 6913 item 1 of the copy group 27.
  QELToggleMenuItem(2049, list);
  QELToggleMenuItem(2050, any);
  QELToggleMenuItem(2052, browse && list);
  QELToggleMenuItem(2053, browse && list);
  QELToggleMenuItem(2054, browse && list);
  int32_t target = GetMoveTarget();
  QELToggleMenuItem(2055, browse && target != -1);
  QELToggleMenuItem(2058, DSInUpdate() == 0);
  QELToggleMenuItem(2062, AnyTemporaryListExists());
  QELToggleMenuItem(5889, any);
  QELToggleMenuItem(6913, any);
  char text[128] = "";
  // The same test as for enabling 2055: the item names a list only when it can be used, and
  // otherwise shows string 5749.
  if (target == -1 || !browse) {
    QELLoadString(5749, text, sizeof text);
  } else {
    QELLoadString(DSIsMoveToListActive() ? 5747 : 5748, text, sizeof text);
    char listName[16] = "";
    DSGetObjInfo(target, nullptr, nullptr, listName, 13);
    // The bound leaves room for the terminating zero, so a long text is cut rather than run past
    // the buffer.
    std::strncat(text, listName, sizeof text - std::strlen(text) - 1);
  }
  char tab[16] = "";
  QELLoadString(5750, tab, sizeof tab);
  // String 5750 has to go on last, after the list name.
  std::strncat(text, tab, sizeof text - std::strlen(text) - 1);
  QELSetMenuItemStrWithCharPtr(2055, text);
}

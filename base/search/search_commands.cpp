// The Search menu of a form window: which data-source search each command
// runs, with the PL trigger check before it and the hit list, automatic
// list and mode change after it.
#include "base/search/search_commands.h"

#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/forms/form_record.h"
#include "base/formedit/form_undo.h"
#include "base/query/query_save.h"
#include "base/query/query_text.h"
#include "base/search/search_dialogs.h"
#include "base/search/search_structures.h"
#include "core/framework/input_and_timers.h"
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
#include "base/shell/form_window_events.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/named_triggers.h"
#include "core/dialogs/message_boxes.h"
#include "core/textedit/in_place_edit.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdint>
#include <cstring>

namespace {

// Carries a Search menu command from the form window to the data source and back to the screen.
// DoSearchCommand finishes any text edit, flushes pending form updates, runs the handler for the
// item, and on a hit remembers the search, saves an automatic list and may switch to Browse mode.
// The handlers share one convention: nonzero means there are hits to show, 0 means none, a
// cancelled dialog or a failure. SetSearchDomainCommand follows the same push, flush and pop frame
// but changes the domain that searches run in. The last search and the dirty-list flag carry state
// between the steps.
constexpr int32_t kMsgSearchError = 5220;
// Status code that sets the interrupt flag from its value.
constexpr int32_t kStatusSearchAborted = 43;

// A setting without stored data counts as 0, that is, switched off.
int32_t Setting(int32_t id) {
  const int32_t* value = static_cast<const int32_t*>(GetSettingPtr(id));
  return value ? *value : 0;
}

// The form runs its search with every box's query data kept as the last
// executed query.
void KeepLastQuery(QELGlobalHandle form) { DoFormObjsByHandle(form, 44, 0, nullptr); }

// The query text has to be built from the boxes before RunFormSearch, and the logic level setting
// decides which builder does it. The boxes' data is kept as the last query just when the search
// succeeds, so a failed one leaves the earlier query in place.
int32_t SearchByForm(QELWindowRecord* window, QELGlobalHandle form, bool editWasActive) {
  if (editWasActive) UpdateWindow(window->window);
  if (IsQueryLogicLevelOn()) {
    BuildLevelQueryText(form);
  } else {
    BuildFormQueryText(form);
  }
  PrepareSearchSort();
  if (!RunFormSearch(form, 0)) return 0;
  KeepLastQuery(form);
  return 1;
}

// The query sketch belongs to this function from PutQueryStructure on and is disposed of on the
// single way out after the search; add no return in between. Without a query structure it returns
// 0 and shows no message of its own.
int32_t StructureSearch(QELGlobalHandle form, int32_t field, int32_t item) {
  PrepareSearchSort();
  Sketch* query = PutQueryStructure(form, field);
  if (!query) return 0;
  int32_t ok = 0;
  // Tells a search that ran and failed from one the trigger stopped. Just the first has a
  // data-source error to report; the second gets the general message.
  bool ran = false;
  if (item == kSearchSSS) {
    if ((ran = CheckQueryTriggerCall("SEARCH_SSS") != 0)) ok = DSSubStructureSearch(query, field, 0);
  } else if ((ran = CheckQueryTriggerCall("SEARCH_SUBRXN") != 0)) {
    ok = DSSubsetRxn(query, field);
  }
  int32_t found = 0;
  if (ok) {
    KeepLastQuery(form);
    // The last argument is 1 after a completed search and 0 after an interrupted one, whose hits
    // so far can still count as found.
    found = RefreshCursorRecord(form, 1, 1) ? 1 : 0;
  } else if (TakeUserInterrupt()) {
    found = RefreshCursorRecord(form, 1, 0) ? 1 : 0;
  } else if (ran) {
    // The layer says why (a damaged file: how many structures it could not
    // read, and that only the others' hits are listed).
    ReportDSFailure(GetCurFormWindow(), kMsgSearchError);
  } else {
    QELErrorWindow(GetCurFormWindow(), kMsgSearchError, nullptr, nullptr);
  }
  DisposeQueryStructure(query);
  return found;
}

// Field types other than 11 and 9 are turned away before the dialog opens. The trigger is given
// the formula text itself, not a fixed command name as in StructureSearch.
int32_t FormulaSearch(QELGlobalHandle form, int32_t field) {
  int32_t type = DSGetFieldType(field);
  if (type != 11 && type != 9) return 0;
  if (!FormulaQueryDialog(GetCurFormWindow())) return 0;
  if (!CheckQueryTriggerCall(FormulaText())) return 0;
  PrepareSearchSort();
  char out[256] = "";
  int32_t found = 0;
  if (DSFormulaSearch(field, FormulaText(), out, FormulaExact())) {
    found = RefreshCursorRecord(form, 1, 1) ? 1 : 0;
  } else {
    ReportDSFailure(GetCurFormWindow(), kMsgSearchError);
    // The cursor record is refreshed after a failure too, but found stays 0. DoSearchCommand
    // decides afterwards whether the list still holds hits worth showing.
    RefreshCursorRecord(form, 1, 0);
  }
  SetFormQueryText(form, TextToHandle(out));
  return found;
}

// The items that run a search and so make a new hit list.
bool IsSearchItem(int32_t item) {
  return item != kSearchAutoMap && item != kSearchViewLast && item != kSearchSaveQuery &&
         item != kSearchRestoreQuery;
}

// A new domain starts with an empty status text (a search's last word
// would otherwise stay beside it).
void ClearStatusText(int32_t mode) {
  ShowStatusText(" ");
  DrawStatusLine(mode);
}

}  // namespace

// Uses the same RunFormSearch as a search by form, with the query text set to "All" in place of
// text built from the boxes.
int32_t RetrieveAll(QELGlobalHandle form) {
  if (!form) return 0;
  SetFormQueryText(form, TextToHandle("All"));
  PrepareSearchSort();
  return RunFormSearch(form, 0);
}

// Apart from the query builder, whose result is passed on, the cases return 0, so DoSearchCommand
// then skips its steps for found hits. The formula case refreshes the form itself for that reason.
int32_t ViewLastQuery(QELWindowRecord* window, FormWindowRecord* record) {
  int32_t type = 0, field = -1;
  GetLastSearch(window, &type, &field);
  switch (type) {
    case kSearchByForm:
    case kSearchSSS:
    case kSearchCurrentMol:
    case kSearchSimilarity:
    case kSearchSubsetRxn:
      DoFormObjsByHandle(record->form, 46, 0, nullptr);
      return 0;
    case kSearchQueryBuilder:
      return RunQueryBuilder(window, record->form);
    case kSearchFormula:
      if (FormulaQueryDialog(window)) {
        char out[256] = "";
        DSFormulaSearch(field, FormulaText(), out, FormulaExact());
        RefreshCursorRecord(record->form, 1, 1);
        SetFormQueryText(record->form, TextToHandle(out));
      }
      return 0;
    default:
      return 0;
  }
}

void DoSearchCommand(QELWindowRecord* window, int32_t item) {
  FormWindowRecord* record = PushFormWindow(window);
  if (!record) {
    PopFormWindow(nullptr);
    return;
  }
  int32_t found = 0;
  // Must be read before FinishTextEdit ends the edit; SearchByForm uses it to decide whether the
  // window needs repainting first.
  bool editWasActive = QELEditTextActive() != 0;
  FinishTextEdit();
  QELGlobalHandle form = record->form;
  int32_t dataSet = IsQueryMode(record->mode);
  int32_t field = GetCurObjField(form, dataSet);
  // Unless the pending updates were flushed completely, no search runs and the hit list stays as
  // it was. The cursor, record counter and window stack are still put in order below.
  if (FlushFormUpdates(window, form, 1) == kFlushDone) {
    EnableCellFrame(1);
    if (IsSearchItem(item)) {
      // An interrupt left over from an earlier operation would stop this
      // search at its first poll.
      DSStatus(kStatusSearchAborted, 0);
      // Cleared here so that, if the flag is set after the search, it speaks of this search. The
      // check for hits after a failure relies on that.
      DSSetDirtyListFlag(0);
    }
    int32_t lastType = 0, lastField = -1;
    // Read before the switch because SaveQuery needs the search that produced the current list,
    // and SetLastSearch may overwrite it further down.
    GetLastSearch(window, &lastType, &lastField);
    switch (item) {
      case kSearchByForm:
        found = SearchByForm(window, form, editWasActive);
        break;
      case kSearchRetrieveAll:
        found = RetrieveAll(form);
        break;
      case kSearchSSS:
      case kSearchSubsetRxn:
        found = StructureSearch(form, field, item);
        break;
      case kSearchCurrentMol:
        found = SearchCurrentMolecule(window, form, field);
        if (found) KeepLastQuery(form);
        break;
      case kSearchSimilarity:
        found = SearchSimilarity(window, form, field);
        if (found) KeepLastQuery(form);
        break;
      case kSearchQueryBuilder: {
        Sketch* query = PutQueryStructure(form, field);
        DisposeQueryStructure(query);
        found = RunQueryBuilder(window, form);
        break;
      }
      case kSearchFormula:
        found = FormulaSearch(form, field);
        break;
      case kSearchAutoMap:
        AutoMapReaction(form, field, dataSet);
        break;
      case kSearchViewLast:
        found = ViewLastQuery(window, record);
        break;
      case kSearchSaveQuery:
        SaveQuery(window, form, field, lastType, lastField, nullptr, nullptr, 1, nullptr, 1);
        break;
      case kSearchRestoreQuery:
        RestoreSavedQuery(window, form, nullptr, 1);
        break;
      default:
        break;
    }
    // A search that met damaged records has said so and still listed the
    // hits among the records it could read: the window shows them as it
    // shows any search's hits.
    if (!found && IsSearchItem(item) && DSGetDirtyListFlag() && DSGetCursorTot(0) > 0) {
      // Setting found here sends these hits down the same path as a normal success: the search is
      // remembered, its list saved and the mode changed.
      found = RefreshCursorRecord(form, 1, 0) ? 1 : 0;
    }
    EnableCellFrame(1);
    UpdateSketchButtonState(record);
    if (found && item != kSearchSaveQuery && item != kSearchRestoreQuery) {
      // Viewing the last query is not a search of its own. Recording it would replace the very
      // type and field that ViewLastQuery looks up next time.
      if (item != kSearchViewLast) {
        SetLastSearch(window, item, field);
        // The group goes above the low byte and the item into it, so item 3 of a group numbered 5
        // would give 5 * 256 + 3 = 1283.
        SaveAutoTempList(window, kSearchMenuGroup * 256 + item, 3);
      }
      int32_t browse = 0;
      DoFormObjsByHandle(form, 43, 0, &browse);
      DoFormObjsByHandle(form, 47, 0, &browse);
      DoFormObjsByHandle(form, 30, 0, &browse);
      // A form already in Browse mode has its data mode set again whatever the setting says; from
      // another mode the user's setting decides whether to switch.
      if (record->mode == kModeBrowse) {
        SwitchFormDataMode(form, kModeBrowse);
      } else if (Setting(kSetGoToBrowse)) {
        SwitchToBrowseMode(window, record);
      }
    } else if (!found && (item == kSearchSSS || item == kSearchCurrentMol || item == kSearchSimilarity ||
                          item == kSearchSubsetRxn)) {
      // Structure searches are remembered even without hits, so that View Last Query can bring
      // back the structure that was asked for. No automatic list is saved for them.
      SetLastSearch(window, item, field);
    }
  }
  QELResetCursor();
  UpdateRecordCounter();
  PopFormWindow(record);
}

// Item 1 makes the current hit list the domain, item 2 a list chosen from the database, and item 3
// removes the domain. Each domain change is paired with a change of its name, since
// ShowSearchDomain runs after both.
void SetSearchDomainCommand(QELWindowRecord* window, int32_t item) {
  FormWindowRecord* record = PushFormWindow(window);
  if (!record) {
    PopFormWindow(nullptr);
    return;
  }
  FinishTextEdit();
  if (FlushFormUpdates(window, record->form, 1) == kFlushDone) {
    EnableCellFrame(1);
    if (item == 1) {
      DSSetDomain();
      char name[16] = "";
      DSGetLastAutoListName(name, 12);
      // The last automatic list lends its name just while an object of that name still exists. An
      // empty name or a deleted list gives a domain without a name.
      DSSetDomainListName(name[0] && DSGetObjNumberFromName(kAutoListType, name) >= 0 ? name : nullptr);
      ClearStatusText(record->mode);
    } else if (item == 2) {
      // The chosen list becomes the hit list first, so the domain is that list.
      char name[16] = "";
      // When no list is opened, the domain and its name stay as they were.
      if (OpenListFromDB(window, record, kDomainListType, name)) {
        DSSetDomain();
        DSSetDomainListName(name);
        ClearStatusText(record->mode);
      }
    } else if (item == 3) {
      DSClearDomain();
      DSSetDomainListName(nullptr);
    }
    ShowSearchDomain();
    EnableCellFrame(1);
    UpdateSketchButtonState(record);
  }
  QELResetCursor();
  UpdateRecordCounter();
  PopFormWindow(record);
}

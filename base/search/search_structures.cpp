// The query structure of the current box and the searches that use it
// with options: Current Mol and Similarity.
#include "base/search/search_structures.h"

#include "base/search/search_dialogs.h"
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
#include "base/shell/form_window_stack.h"
#include "base/triggers/named_triggers.h"
#include "core/dialogs/message_boxes.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/perception/structure_match.h"
#include "base/forms/sketch_handles.h"
#include "base/search/current_query_data.h"
#include "core/framework/input_and_timers.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_host.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cstring>

// Takes the structure in the form's current box, registers it as a named query object and runs a
// search or an atom mapping with it. A search first gets its sketch from PutQueryStructure, then
// passes the trigger check and any option dialog, calls the database and refreshes the form. A
// null sketch ends the search at once with 0; after that point every path must reach
// DisposeSketch. The options come from the session record behind the dialogs, so they are read
// after the dialog has returned OK.
QELGlobalHandle TextToHandle(const char* text) {
  int32_t n = static_cast<int32_t>(std::strlen(text));
  QELGlobalHandle handle = qelGlobalAlloc(n);
  if (handle) {
    std::memcpy(QELGlobalLock(handle), text, static_cast<size_t>(n) + 1);
    QELGlobalUnlock(handle);
  }
  return handle;
}

// The caller owns the result and must dispose of it. Null covers a missing form, a field type
// without structures, an empty box and a failed lock, so callers need just one test.
Sketch* PutQueryStructure(QELGlobalHandle form, int32_t field) {
  int32_t type = DSGetFieldType(field);
  if (!form || !DSStructType(type)) return nullptr;
  QELGlobalHandle data = GetFormObjData(form, 1, 0);
  if (!data) return nullptr;
  Sketch* query = LockSketch(data);
  if (!query) return nullptr;
  DSPutObj(-1, type == 9 ? "query" : "rquery", 1, &query, -1, nullptr);
  return query;
}

int32_t AutoMapReaction(QELGlobalHandle form, int32_t field, int32_t dataSet) {
  if (!form || !DSRemote() || DSGetFieldType(field) != kDSReaction) return 0;
  QELGlobalHandle data = GetFormObjData(form, dataSet, 0);
  Sketch* reaction = data ? LockSketch(data) : nullptr;
  if (!reaction) return 0;
  QELWaitCursor();
  int32_t mapped = 0;
  if (Sketch* map = HSAutoMap(field, reaction)) {
    // HSAutoMap returns a second sketch, which is turned into a handle before it is stored.
    // PutCurObjQueryData gets the handle's address, and a handle still nonzero afterwards is
    // deleted here. The source sketch is disposed of separately, mapped or not.
    QELGlobalHandle result = UnlockSketch(map);
    mapped = PutCurObjQueryData(form, dataSet, &result);
    if (result) DeleteSketchHandle(result);
  }
  DisposeSketch(reaction);
  QELResetCursor();
  return mapped;
}

void DisposeQueryStructure(Sketch* query) {
  if (query) DisposeSketch(query);
}

int32_t SearchCurrentMolecule(QELWindowRecord* window, QELGlobalHandle form, int32_t field) {
  Sketch* query = PutQueryStructure(form, field);
  if (!query) return 0;
  int32_t found = 0;
  if (DSQueryStruct(query, DSRemote())) {
    QELErrorWindow(window, 5106, nullptr, nullptr);
  } else if (CheckQueryTriggerCall("SEARCH_FINDCURRENT")) {
    // Local databases and reactions skip the option dialog and use the plain call. Here the
    // trigger is asked before the dialog; SearchSimilarity asks it after.
    if (!DSRemote() || IsSketchRxn(query)) {
      found = DSFindCurrent(query, field, 1, 0, 0, 0);
    } else if (CurrentMolDialog(window)) {
      PrepareSearchSort();
      switch (CurrentMolOption()) {
        case 10:
          found = DSFindCurrentPlus(query, field, "/BON/CHA/DAT/END/FRA/HYD/ION/MAS/MET/MIX/MSU/POL/RAD/SAL/STE/TAU/TYP/VAL");
          break;
        case 11:
          // The same switches as option 10 without ION, STE and TAU.
          found = DSFindCurrentPlus(query, field, "/BON/CHA/DAT/END/FRA/HYD/MAS/MET/MIX/MSU/POL/RAD/SAL/TYP/VAL");
          break;
        case 12:
          found = DSFindCurrent(query, field, 0, 0, 1, 0);
          break;
        case 13:
          found = DSFindCurrent(query, field, 0, 0, 0, 1);
          break;
        default:
          found = DSFindCurrentPlus(query, field, FlexmatchSwitches());
          break;
      }
    }
    // RefreshCursorRecord stands first so that it runs even when nothing was found or the dialog
    // was cancelled. SearchSimilarity has the reverse order and refreshes only after a hit.
    found = RefreshCursorRecord(form, 1, 1) && found ? 1 : 0;
  }
  DisposeSketch(query);
  return found;
}

int32_t SearchSimilarity(QELWindowRecord* window, QELGlobalHandle form, int32_t field) {
  Sketch* query = PutQueryStructure(form, field);
  if (!query) return 0;
  int32_t found = 0;
  int32_t reaction = IsSketchRxn(query);
  if (SimilarityDialog(window, reaction) && CheckQueryTriggerCall("SEARCH_SIMILARITY")) {
    PrepareSearchSort();
    // The dialog's control numbers 14, 15 and 16 become search types 0, 1 and 2.
    found = DSSimilaritySearch(query, field, SimilarityType() - 14, SimilarityStructureValue(),
                               SimilarityCentreValue());
    found = found && RefreshCursorRecord(form, 1, 1) ? 1 : 0;
  }
  DisposeSketch(query);
  return found;
}

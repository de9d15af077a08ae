// File > Export: the current structure or reaction as a molfile or rxnfile,
// the hit list as an SD file, RD file, list file or new local database, the
// form as a form file, the pending sort as a sort file, a table box as text;
// and the enabling of the Import and Export items.
#include "base/search/import_export.h"

#include "base/browse/cell_entry.h"
#include "base/forms/current_object.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/forms/table_screen.h"
#include "base/search/structure_files.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/database/status_callback.h"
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
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/shell/form_window_stack.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/text_files.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_utils.h"
#include "core/menus/menu_table.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "base/query/query_save.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdint>
#include <cstdio>

namespace {

// Several number spaces share this enum: kExt values name the kind of file, kMsg values go to the
// message and prompt boxes, and the two types are compared with GetCurObjFieldType.
enum : int32_t {
  kExtForm = 31,
  kExtMolfile = 33,
  kExtRxnfile = 34,
  kExtDatabase = 39,
  kExtList = 41,
  kExtSDFile = 42,
  kExtTable = 44,
  kExtRDFile = 48,
  kExtSort = 53,
  kDocumentDir = 91,
  kStructureType = 9,
  kReactionType = 10,
  kMsgHostFileName = 5143,
  kMsgCreateFailed = 5517,
  kMsgWriteFailed = 5518,
  kMsgReactionTooLarge = 5519,
  kMsgNoKeyField = 5221,
  kMsgNoKeyFieldForList = 5267,
  kMsgBadKeyField = 5268,
  kMsgDuplicateIds = 5770,
  kMsgExportFailed = 5251,
  kMsgNoSort = 5618,
};

// Expects the writer's answer, where 0 is failure; success is silent.
void ReportWriteFailure(QELWindowRecord* window, int32_t written, const char* path) {
  if (!written) QELErrorWindow(window, kMsgWriteFailed, path, nullptr);
}

// Item 1 needs a structure as the current object's field, items 2 and 3 a reaction; another type
// ends the command without a message. The data fetched here belongs to this function and is freed
// on the way out, also when the file dialog is cancelled.
void ExportStructure(QELWindowRecord* window, FormWindowRecord* record, int32_t set, int32_t item) {
  int32_t type = item == 1 ? kStructureType : kReactionType;
  if (GetCurObjFieldType(record->form, set) != type) return;
  QELGlobalHandle data = GetFormObjData(record->form, set, 0);
  if (data == 0) return;
  char path[260] = "";
  if (AskTransferFile(window, item == 1 ? kExtMolfile : kExtRxnfile, 1, path)) {
    QELWaitCursor();
    // Items 2 and 3 both write a rxnfile and differ only in the last argument, 1 for item 2 and 0
    // for item 3.
    int32_t written = item == 1 ? WriteMolFile(data, path) : WriteRxnFile(data, path, item == 2 ? 1 : 0);
    QELResetCursor();
    // A reaction refused for its size is no full disk: the user hears why.
    if (!written && item != 1 && ReactionWasTooLarge()) QELErrorWindow(window, kMsgReactionTooLarge, path, nullptr);
    else ReportWriteFailure(window, written, path);
  }
  FreeStructure(data);
}

// Item 4 writes an SD file and item 5 an RD file, both through the data layer rather than from the
// form.
void ExportTransferFile(QELWindowRecord* window, int32_t item) {
  // The key field is the remote definition's (its Hview file): a local
  // file writes its records without one, so a database made without an ID
  // field can still be written out.
  if (DSRemote() && DSKeyField(nullptr) == 0) {
    QELErrorWindow(window, kMsgNoKeyField, nullptr, nullptr);
    return;
  }
  char path[260] = "";
  if (item == 4) {
    // The order of the tests is the order the user sees: fields, then the reaction check, then the
    // file name. The first refusal ends the command before a file is named or written.
    if (!ShowExportFieldsDialog(window, DSRemote(), 0) || !CheckReactionsForSDfile(window) ||
        !AskTransferFile(window, kExtSDFile, 1, path))
      return;
  } else if (!ShowExportFieldsDialog(window, 1, 0) || !AskTransferFile(window, kExtRDFile, 1, path)) {
    return;
  }
  QELWaitCursor();
  int32_t written = item == 4 ? DSWriteSDFile(path) : DSWriteRDFile(path);
  QELResetCursor();
  ReportWriteFailure(window, written, path);
}

void ExportForm(QELWindowRecord* window, FormWindowRecord* record) {
  char path[260] = "";
  if (!AskTransferFile(window, kExtForm, 1, path)) return;
  // The flag holds only around WriteFormFile. It is set after the file dialog, so a cancel cannot
  // leave it on, and cleared before a failure is reported.
  SetFormPackExplicitSave(1);
  QELWaitCursor();
  int written = WriteFormFile(record->form, path);
  QELResetCursor();
  SetFormPackExplicitSave(0);
  ReportWriteFailure(window, written, path);
}

// Unlike the SD and RD export, a list needs a key field for local databases too.
void ExportList(QELWindowRecord* window) {
  if (DSKeyField(nullptr) == 0) {
    QELErrorWindow(window, kMsgNoKeyFieldForList, nullptr, nullptr);
    return;
  }
  char path[260] = "";
  // A remote database asks for a typed file name on the host, a local one opens the file dialog.
  // An empty name counts as a cancel in both cases.
  int32_t named = DSRemote() ? QELPromptBox(window, kMsgHostFileName, path, sizeof path)
                             : AskTransferFile(window, kExtList, 1, path);
  if (!named || path[0] == '\0') return;
  QELWaitCursor();
  QELShowCursor();
  int32_t written = DSWriteCurrentListToFile(path);
  QELResetCursor();
  // The layer says why a list file was refused, or which records it left
  // out because they have no key value.
  if (DSPeekError())
    ReportDSFailure(window, kMsgWriteFailed);
  else
    ReportWriteFailure(window, written, path);
}

void ExportSort(QELWindowRecord* window) {
  // The file takes the attached sort; without one there is nothing to
  // write, even when instructions are pending.
  QELGlobalHandle attached = SrtGetAttached();
  // Two sorts are looked at: the keys are counted on the one for the next list, but the attached
  // one is written. Either lacking gives the same message.
  if (SrtKeyCnt(SrtGetSrtForNextList()) < 1 || attached == 0) {
    QELErrorWindow(window, kMsgNoSort, nullptr, nullptr);
    return;
  }
  char path[260] = "";
  if (!AskTransferFile(window, kExtSort, 1, path)) return;
  ReportWriteFailure(window, SrtWriteAsciiFile(attached, path), path);
}

// The file is opened before the form is locked, so a failure to create it leaves nothing to
// unlock.
void ExportTable(QELWindowRecord* window, FormWindowRecord* record) {
  char path[260] = "";
  if (!AskTransferFile(window, kExtTable, 1, path)) return;
  FILE* file = QELOpenAsciiFile(path, "w", kExtTable, kDocumentDir);
  // A file can be open and already in error; it is then closed here before the message.
  if (file == nullptr || QELAsciiError(file)) {
    if (file != nullptr) std::fclose(file);
    QELErrorWindow(window, kMsgCreateFailed, path, nullptr);
    return;
  }
  QELWaitCursor();
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int written = form != nullptr ? WriteTableRowsText(file, form) : 0;
  if (form != nullptr) QELGlobalUnlock(record->form);
  // Buffered text may reach the disk only at the close, so a failed close turns a successful write
  // into a failure.
  if (std::fclose(file) != 0) written = 0;
  QELResetCursor();
  ReportWriteFailure(window, written, path);
}

void ExportLocalDatabase(QELWindowRecord* window, FormWindowRecord* record, int32_t set) {
  if (DSKeyField(nullptr) == 0) {
    QELErrorWindow(window, kMsgNoKeyField, nullptr, nullptr);
    return;
  }
  char path[260] = "";
  if (!ShowExportFieldsDialog(window, 1, 1) || !AskTransferFile(window, kExtDatabase, 1, path)) return;
  // The path of the current object's field is noted before the export, then set again and released
  // afterwards, whatever the export answered. A return added in between would lose both steps.
  QELGlobalHandle kept = DSGetPath(GetCurObjField(record->form, set));
  QELWaitCursor();
  TakeUserInterrupt();  // an earlier operation's Esc stops nothing here
  int32_t result = 0;
  int32_t r = DSExportLocalDB(path, &result);
  // Clears an interrupt raised during this export, so that the next operation that reads it does
  // not stop for it.
  TakeUserInterrupt();
  QELResetCursor();
  // -2, -1 and 0 each have a message of their own; other answers end the command silently.
  if (r == -2) QELErrorWindow(window, kMsgDuplicateIds, nullptr, nullptr);
  else if (r == -1) QELErrorWindow(window, kMsgBadKeyField, nullptr, nullptr);
  else if (r == 0) QELErrorWindow(window, kMsgExportFailed, path, nullptr);
  if (kept != 0) {
    DSSetPath(kept);
    DSDeletePath(kept);
  }
}

}  // namespace

// Pushes the window's record for the length of the command and pops it at the single exit below,
// so the exporters may return early but must not pop it themselves. Text editing is finished
// before an exporter reads the form.
void DoExportCommand(QELWindowRecord* window, int32_t item) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return;
  }
  FinishTextEdit(record->form, record->mode);
  // The query-mode answer serves directly as the data set number: 1 for query data, 0 for the
  // record's data.
  int32_t set = IsQueryMode(record->mode);
  switch (item) {
    case 1:
    case 2:
    case 3: ExportStructure(window, record, set, item); break;
    case 4:
    case 5: ExportTransferFile(window, item); break;
    case 7: ExportForm(window, record); break;
    case 8: ExportList(window); break;
    case 10: ExportSort(window); break;
    case 13: ExportTable(window, record); break;
    case 14: ExportLocalDatabase(window, record, set); break;
    // Item numbers without a case, such as 6 or 9, do nothing, but the cursor reset and the pop
    // still run.
    default: break;
  }
  QELResetCursor();
  PopFormWindow(record);
}

// With handle 0 the type stays 0 and hasForm is 0, so each item below is turned off. Forms mode
// also turns them all off, since none of the conditions holds there.
void UpdateImportExportMenu(QELGlobalHandle handle, int32_t mode) {
  int32_t hasForm = handle != 0 ? 1 : 0;
  int32_t type = hasForm ? GetCurObjFieldType(handle, IsQueryMode(mode)) : 0;
  int32_t molecule = type == kStructureType && mode != kModeForms;
  int32_t reaction = type == kReactionType && mode != kModeForms;
  // Items 5121 and 5122 need this as well as the right type, while 4865 to 4867 need only the type
  // outside Forms mode. A reaction box in Browse mode therefore enables 4866 and 4867 but not
  // 5122.
  bool queryOrUpdate = mode == kModeQuery || mode == kModeUpdate;
  QELToggleMenuItem(5121, molecule && queryOrUpdate && hasForm);
  QELToggleMenuItem(5122, reaction && queryOrUpdate && hasForm);
  QELToggleMenuItem(5124, mode == kModeUpdate && hasForm);
  QELToggleMenuItem(5125, mode == kModeUpdate && hasForm);
  QELToggleMenuItem(5128, (mode == kModeQuery || mode == kModeBrowse) && hasForm);
  QELToggleMenuItem(4865, molecule);
  QELToggleMenuItem(4866, reaction);
  QELToggleMenuItem(4867, reaction);
  // The data layer is asked for a list only in Browse mode with a form, because the earlier tests
  // end the expression first.
  int32_t listExport = mode == kModeBrowse && hasForm && DSHaveList();
  for (int32_t id : {4868, 4869, 4872, 4878}) QELToggleMenuItem(id, listExport);
  int32_t table = 0;
  // The field type cannot tell a table box, so the form is locked briefly to look at the current
  // object's kind. No current object leaves the item off.
  if (hasForm && mode != kModeForms) {
    if (auto* form = static_cast<FormRecord*>(QELGlobalLock(handle))) {
      FormObject* current = GetCurFormObj(form);
      table = current != nullptr && current->kind == kObjTable;
      QELGlobalUnlock(handle);
    }
  }
  QELToggleMenuItem(4877, table);
}

// File > Import: a molfile or rxnfile into the current box or cell, SD and
// RD files into the database, a form file into the window, a list file as
// the hit list, a sort file as the pending sort, and a PL program as the
// database's start-up program. Every file is outside input: the readers
// refuse what they cannot take and the window keeps what it had.
#include "base/search/import_export.h"

#include "base/browse/cell_entry.h"
#include "base/browse/record_display.h"
#include "base/browse/record_navigation.h"
#include "base/browse/status_line.h"
#include "base/database/auto_temp_lists.h"
#include "base/database/form_revup.h"
#include "base/database/status_callback.h"
#include "base/query/query_save.h"
#include "base/formedit/form_helpers.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/search/sort_objects.h"
#include "base/search/structure_files.h"
#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/shell/menu_states.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/database_pl.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/framework/input_and_timers.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum : int32_t {
  kExtForm = 31,
  kExtMolfile = 33,
  kExtRxnfile = 34,
  kExtList = 41,
  kExtSDFile = 42,
  kExtPL = 46,
  kExtRDFile = 48,
  kExtSort = 53,
  kImportTitle = 265,
  kExportTitle = 266,
  kMsgUnsupportedFeatures = 5224,
  kMsgDomainSet = 5237,
  kMsgCannotReadList = 5263,
  kMsgHostFileName = 5143,
  kMsgBadSortFile = 5745,
  kMsgNoSortKeys = 5746,
  kMsgSortKeysDropped = 5616,
  kMsgPLLocked = 26913,
  kMsgCannotReadMolfile = 5151,
  kMsgCannotReadForm = 5152,
  kMsgCannotReadRxnfile = 5171,
  kMsgUnexpectedLayerError = 5240,
  kMsgLayerText = 5239,
  // Takes the keyboard's pending Esc and clears the interrupt flag.
  kStatusResetInterrupt = 25,
};

// The molfile reader shows nothing itself: the import reports a file it
// could not read, and the box keeps its data.
void ShowMolfileError(QELWindowRecord* window, int32_t molfileMessage, int32_t rxnfileMessage, int32_t reaction,
                      const char* path) {
  QELErrorWindow(window, reaction ? rxnfileMessage : molfileMessage, path, nullptr);
}

void ImportStructure(QELWindowRecord* window, FormWindowRecord* record, int32_t item) {
  char path[260] = "";
  int32_t reaction = item == 2 ? 1 : 0;
  if (!AskTransferFile(window, reaction ? kExtRxnfile : kExtMolfile, 0, path)) return;
  QELWaitCursor();
  int32_t missing = 0;
  QELGlobalHandle structure = ReadStructureFile(path, reaction, &missing);
  QELResetCursor();
  if (structure == 0) {
    ShowMolfileError(window, kMsgCannotReadMolfile, kMsgCannotReadRxnfile, reaction, path);
    return;
  }
  if (missing) QELErrorWindow(window, kMsgUnsupportedFeatures, nullptr, nullptr);
  QELWaitCursor();
  // The box or cell takes the structure over, or frees what it refuses.
  StoreClipboardData(record->form, structure, IsQueryMode(record->mode), record->mode);
  QELResetCursor();
}

void ImportTransferFile(QELWindowRecord* window, FormWindowRecord* record, int32_t item) {
  ImportOptions* options = CurrentImportOptions();
  options->rdfile = item == 5 ? 1 : 0;
  options->checkDuplicates = 1;
  if (DSDomainIsSet()) {
    QELErrorWindow(window, kMsgDomainSet, nullptr, nullptr);
    return;
  }
  if (!CheckImportKeyField(window)) return;
  char path[260] = "";
  if (!AskTransferFile(window, options->rdfile ? kExtRDFile : kExtSDFile, 0, path)) return;
  if (RunImportOptionsDialog(window) != 1) return;
  QELWaitCursor();
  // An interrupt left over from an earlier operation (an Esc that stopped
  // an export or a remote search, or the last key typed into the window
  // being an Esc) must not stop this import at its first record.
  DSStatus(kStatusResetInterrupt, 0);
  TakeUserInterrupt();
  DSSetDateFormat(options->dateFormat);
  int32_t all = options->externalNamesOnly ? 0 : 1;
  int32_t loaded = options->rdfile ? DSLoadRDFile(path, options->structureOption, options->idOption, all)
                                   : DSLoadSDFile(path, options->structureOption, options->idOption, all);
  // The layer's word reaches the user: why a file could not be taken (not
  // readable, a database that refuses the records), where a stopped import
  // stands, or how many records it left out and which log names them.
  TakeUserInterrupt();
  // The window shows what the database now holds (its counter no longer
  // the import's progress) before the layer's word is shown over it.
  DSErrorSnapshot said = TakeDSErrorSnapshot(!loaded);
  RefreshCursorRecord(record->form, 1, 0);
  RedisplayFormRecord(record->form, 0, 0, 1);
  QELResetCursor();
  if (said.failed) ReportDSErrorSnapshot(window, said, kMsgUnexpectedLayerError);
}

void ImportForm(QELWindowRecord* window, FormWindowRecord* record) {
  char path[260] = "";
  if (!ConfirmFormClose(window, record) || !AskTransferFile(window, kExtForm, 0, path)) return;
  QELWaitCursor();
  // No mark may be drawn for the old form's object while the new form
  // takes its place.
  SetObjMarking(0);
  QELGlobalHandle form = ReadFormFile(path);
  QELResetCursor();
  // A file that does not read whole leaves the window's form as it was.
  if (form == 0) QELErrorWindow(window, kMsgCannotReadForm, path, nullptr);
  if (form != 0) {
    OfferFormUpgrade(window, form);
    std::string name = record->formName;
    // The window owns the new form from here; the old one is freed.
    if (!ShowFormInWindow(window, record, form, name.c_str(), 0)) FreeForm(form);
  }
  SetObjMarking(1);
}

void ImportList(QELWindowRecord* window, FormWindowRecord* record) {
  char path[260] = "";
  int32_t named = DSRemote() ? QELPromptBox(window, kMsgHostFileName, path, sizeof path)
                             : AskTransferFile(window, kExtList, 0, path);
  if (named && path[0] != '\0') {
    QELWaitCursor();
    ClearDirtyListFlag(window, record->form);
    if (DSGetSortOnSearch()) SrtAttachPendingToDB();
    if (!DSReadCurrentListFromFile(path, 1)) {
      QELResetCursor();
      QELErrorWindow(window, kMsgCannotReadList, path, nullptr);
    } else {
      // Lines that named no record were left out: the user hears which.
      char leftOut[261] = "";
      if (DSPeekError()) DSPeekErrorText(leftOut, sizeof leftOut);
      SaveAutoTempList(window, kImportMenuGroup * 256 + 8, 1);
      if (leftOut[0] != '\0') {
        QELResetCursor();
        QELErrorWindow(window, kMsgLayerText, leftOut, nullptr);
      }
    }
    RefreshCursorRecord(record->form, 1, 0);
    RedisplayFormRecord(record->form, 0, 0, 1);
    QELResetCursor();
  }
  ShowSearchDomain();
  UpdateRecordCounter();
}

void ImportSortFile(QELWindowRecord* window) {
  if (!AskSaveModifiedSort(window, SrtGetSrtForNextList())) return;
  char path[260] = "";
  if (!AskTransferFile(window, kExtSort, 0, path)) return;
  QELWaitCursor();
  QELGlobalHandle sort = SrtReadAsciiFile(path);
  QELResetCursor();
  if (sort == 0) {
    QELErrorWindow(window, kMsgBadSortFile, path, nullptr);
    return;
  }
  if (SrtKeyCnt(sort) <= 0) {
    QELErrorWindow(window, kMsgNoSortKeys, path, nullptr);
    SrtDeleteObj(sort);
    return;
  }
  int32_t reconciled = SrtReconcile(sort);
  if (reconciled < 0) ReportDroppedSortKeys(window, sort, reconciled);
  SrtDeleteObj(SrtSetPending(sort));
}

void ImportStartupProgram(QELWindowRecord* window) {
  char path[260] = "";
  if (!AskTransferFile(window, kExtPL, 0, path)) return;
  int32_t locked = 0;
  if (GetEmbeddedPLLock(&locked) && locked) {
    QELErrorWindow(window, kMsgPLLocked, nullptr, nullptr);
    return;
  }
  ImportEmbeddedPL(path);
}

}  // namespace

void ReportDroppedSortKeys(QELWindowRecord* window, QELGlobalHandle sort, int32_t reconciled) {
  char kept[16] = "", dropped[16] = "";
  std::snprintf(kept, sizeof kept, "%d", SrtKeyCnt(sort));
  std::snprintf(dropped, sizeof dropped, "%d", -reconciled);
  QELErrorWindow(window, kMsgSortKeysDropped, kept, dropped);
}

int32_t AskTransferFile(QELWindowRecord* window, int32_t extension, int32_t save, char* path) {
  char name[260] = "";
  std::snprintf(name, sizeof name, "%s", path);
  int32_t ok = save ? QELSaveFile(window, 0, extension, 0, name, kExportTitle, -1, nullptr)
                    : QELGetFile(window, extension, 0, name, kImportTitle, -1, nullptr);
  if (!ok || name[0] == '\0') return 0;
  if (name[0] == '/') {
    std::snprintf(path, 260, "%s", name);
    return 1;
  }
  char directory[261] = "";
  QELGetDirStr(directory, kQELDirDocument);
  std::string full = std::string(directory) + name;
  if (full.size() >= 260) return 0;
  std::snprintf(path, 260, "%s", full.c_str());
  return 1;
}

void DoImportCommand(QELWindowRecord* window, int32_t item) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return;
  }
  FinishTextEdit(record->form, record->mode);
  if (item == 1 || item == 2) {
    ImportStructure(window, record, item);
  } else {
    // A failed flush has reported itself; the import goes on.
    FlushFormUpdates(window, record->form, 1);
    switch (item) {
      case 4:
      case 5: ImportTransferFile(window, record, item); break;
      case 7: ImportForm(window, record); break;
      case 8: ImportList(window, record); break;
      case 10: ImportSortFile(window); break;
      case 11: ImportStartupProgram(window); break;
      default: break;
    }
  }
  UpdateSketchButtonState(record);
  PopFormWindow(record);
}

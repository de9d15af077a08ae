#include "base/seams/admin_seam.h"

#include "core/dialogs/dialog_engine.h"

// Nothing is linked or drawn until the link and printing services come.
void DrawOverflowMark(const RECT*) {}

void NewDatabase(QELWindowRecord*) {}
void ConfigureDatabase(QELWindowRecord*) {}
void ObjectManager(QELWindowRecord*, FormWindowRecord*) {}
void ViewDatabaseDefinition(QELWindowRecord*) {}
int32_t EditDatabaseDefinition(QELWindowRecord*) { return 0; }

int32_t ChooseVocabularyValue(int32_t, char*, int32_t) { return 0; }
void ScrollFormView(int32_t, int32_t) {}
// Until the Export Fields dialog comes every field is exported (the data
// source writes all fields when none is marked) and no reaction check runs.
int32_t ShowExportFieldsDialog(QELWindowRecord*, int32_t, int32_t) { return 1; }
int32_t CheckReactionsForSDfile(QELWindowRecord*) { return 1; }

// The Network Connection dialog waits for the remote connection dialogs: it
// ends at once with 0.
int32_t NetworkConnectionDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) QELEndDialog(event->record, 0);
  return 1;
}

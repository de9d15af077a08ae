#include "base/seams/admin_seam.h"

#include "core/dialogs/dialog_engine.h"

// Nothing is linked or drawn until the link and printing services come.
void DrawOverflowMark(const RECT*) {}

int32_t EditDatabaseDefinition(QELWindowRecord*) { return 0; }
void DoImportCommand(QELWindowRecord*, int32_t) {}
void DoExportCommand(QELWindowRecord*, int32_t) {}
void UpdateImportExportMenu(QELGlobalHandle, int32_t) {}
void PageLayoutCommand(QELWindowRecord*, FormWindowRecord*, int32_t) {}

int32_t IsPrintingForm() { return 0; }
void ScrollFormView(int32_t, int32_t) {}
// List > Sort waits for the Sort dialog: nothing is sorted.
int32_t SortCommand(QELWindowRecord*, FormWindowRecord*, int32_t, int32_t, int32_t) { return 0; }

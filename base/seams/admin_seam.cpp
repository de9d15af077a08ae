#include "base/seams/admin_seam.h"

namespace {

int32_t g_drawLinkType = 2;
int32_t g_drawAutoScale = 1;

}  // namespace

// Nothing is linked or drawn until the link and printing services come.
void NotifyDDEItem(const char*) {}
void NotifyObjDDEItems(FormObject*) {}
void DrawOverflowMark(const RECT*) {}

void SetDrawLinkType(int32_t automatic) { g_drawLinkType = automatic ? 1 : 2; }
void SetDrawAutoScale(int32_t flag) { g_drawAutoScale = flag; }

void NewDatabase(QELWindowRecord*) {}
void ConfigureDatabase(QELWindowRecord*) {}
void ObjectManager(QELWindowRecord*, FormWindowRecord*) {}
void ViewDatabaseDefinition(QELWindowRecord*) {}
int32_t EditDatabaseDefinition(QELWindowRecord*) { return 0; }
void DoImportCommand(QELWindowRecord*, int32_t) {}
void DoExportCommand(QELWindowRecord*, int32_t) {}
void UpdateImportExportMenu(QELGlobalHandle, int32_t) {}
void PageLayoutCommand(QELWindowRecord*, FormWindowRecord*, int32_t) {}

int32_t ChooseVocabularyValue(int32_t, char*, int32_t) { return 0; }
int32_t IsPrintingForm() { return 0; }
void ScrollFormView(int32_t, int32_t) {}
int32_t SortCommand(QELWindowRecord*, FormWindowRecord*, int32_t, int32_t, int32_t) { return 0; }

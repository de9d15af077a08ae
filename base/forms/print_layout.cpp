// The page layout a form hands to the printing services, and the printer
// settings it keeps.
#include "base/forms/form_record.h"

#include "core/printing/printing.h"

namespace {

// One layout is shared by the whole program: the setters overwrite it, and GetPrintLayoutState
// gives out its address, so readers see each later change. LoadFormPrintSettings fills it from a
// locked form record through those setters. The way back, StoreFormPrinterSettings, covers only
// the printer settings; margins and form counts are not written to the form.
PrintLayoutState g_layout{0, 0, 0, 0, 0, 0, 2, 1, 1, 20, 0, 0, 0, 36, 0};

}  // namespace

PrintLayoutState* GetPrintLayoutState() { return &g_layout; }

void SetPrintMargins(double left, double right, double top, double bottom, double horz, double vert,
                     int32_t units) {
  g_layout.leftMargin = left;
  g_layout.rightMargin = right;
  g_layout.topMargin = top;
  g_layout.bottomMargin = bottom;
  g_layout.horzSpacing = horz;
  g_layout.vertSpacing = vert;
  g_layout.marginUnits = units;
}

// The counts choose the layout code: 0 by 0 gives 21, 1 by 1 gives 20, and other pairs give 22
// with counts below 1 raised to 1, so 3 by 0 becomes 3 by 1. The first parameter is ignored.
void SetPrintFormsPerPage(int32_t, int32_t across, int32_t down) {
  g_layout.formsAcross = across;
  g_layout.formsDown = down;
  if (across == 0 && down == 0) {
    g_layout.layoutCode = 21;
    return;
  }
  if (across == 1 && down == 1) {
    g_layout.layoutCode = 20;
    return;
  }
  g_layout.layoutCode = 22;
  if (g_layout.formsAcross <= 0) g_layout.formsAcross = 1;
  if (g_layout.formsDown <= 0) g_layout.formsDown = 1;
}

void SetPrintHeaderFooterMargins(double header, double footer, int32_t enlarge) {
  g_layout.headerMargin = header;
  g_layout.footerMargin = footer;
  g_layout.enlargeToFit = enlarge;
}

void SetPrintScope(int32_t listFlag, int32_t context) {
  g_layout.printScope = listFlag ? 37 : 36;
  g_layout.scopeContext = context;
}

int LoadFormPrintSettings(QELGlobalHandle handle) {
  if (!handle) return 0;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  SetPrintMargins(form->leftMargin, form->rightMargin, form->topMargin, form->bottomMargin, form->horzSpacing,
                  form->vertSpacing, form->marginUnits);
  SetPrintFormsPerPage(form->legacyLayout, form->formsAcross, form->formsDown);
  SetPrintHeaderFooterMargins(form->headerMargin, form->footerMargin, form->enlargeToFit);
  QELSetPrintSettingsFromStruct(form->printSettings);
  QELGlobalUnlock(handle);
  return 1;
}

void StoreFormPrinterSettings(QELGlobalHandle handle) {
  if (!handle) return;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  // A form without useSysDefault keeps the printer settings it already holds.
  if (form->useSysDefault) QELGetPrintSettingsToStruct(form->printSettings);
  QELGlobalUnlock(handle);
}

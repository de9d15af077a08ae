// Stand-ins for the form user interface's object handling (the current
// object, its mark, repainting an object, the mode change); see the headers.
#include "base/seams/form_ui_objects_seam.h"
#include "base/seams/form_ui_seam.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_record.h"
#include "core/drawing/drawing_targets.h"

void SwitchToBrowse(QELWindowRecord* window, FormWindowRecord* record) {
  if (record && record->mode != kModeBrowse) SetFormWindowModeAndButtons(window, record, kModeBrowse);
}

void ResetFormForMode(QELGlobalHandle form, int32_t mode) { SetFormMode(form, mode); }

// Stand-ins for the form editing, data transfer, drawing, rulers and
// settings dialogs that the menus and the form window call; see the header.
#include "base/seams/form_ui_commands_seam.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/seams/form_ui_seam.h"
#include "base/shell/form_window_record.h"
#include "core/drawing/drawing_layer.h"

QELGlobalHandle CopySelectedObjects(QELGlobalHandle, int32_t, int32_t, int32_t, int32_t, RECT* rect) {
  if (rect != nullptr) *rect = RECT{0, 0, 0, 0};
  return 0;
}

QELGlobalHandle AppendFormObjs(QELGlobalHandle destination, QELGlobalHandle source, RECT* rect, int32_t, int32_t) {
  if (rect != nullptr) *rect = RECT{0, 0, 0, 0};
  auto* from = source != 0 ? static_cast<FormRecord*>(QELGlobalLock(source)) : nullptr;
  if (from == nullptr) return destination;
  QELGlobalHandle result = AppendFormObjs(destination, from);
  QELGlobalUnlock(source);
  return result;
}

void TakeFormUndo(QELWindowRecord*, int32_t) {}
void FreeUndoForm(QELWindowRecord*) {}
void SwapUndoForm(QELWindowRecord*) {}
void SetUndoMenuText(FormWindowRecord*, int32_t) {}
void ChangeFormDataMode(QELGlobalHandle, int32_t, int32_t) {}

void GetSelectionSummary(QELGlobalHandle handle, FormSelectionSummary* out) {
  *out = FormSelectionSummary{};
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  out->objects = form->count;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & (kObjSelected | kObjTablePartSelected)) == 0 || (object->flags & kObjRemoved)) continue;
    ++out->selected;
    switch (object->kind) {
      case kObjBox: ++out->boxes; break;
      case kObjTable: ++out->tables; break;
      case kObjText: ++out->texts; break;
      case kObjLine: ++out->lines; break;
      case kObjGroup: ++out->groups; break;
      case kObjMeta: ++out->pictures; break;
      default: break;
    }
  }
  QELGlobalUnlock(handle);
}

void UpdateObjectMenuStates(QELGlobalHandle) {}

QELGlobalHandle MouseDownInForm(QELWindowRecord*, POINT, QELGlobalHandle form, int32_t, int32_t, int32_t, int32_t) {
  return form;
}
QELGlobalHandle AddMetafileObject(QELGlobalHandle form, const RECT*, QELGlobalHandle metafile) {
  qelGlobalFree(metafile);
  return form;
}
void AlignCommand(QELWindowRecord*, QELGlobalHandle) {}
QELGlobalHandle PartitionCommand(QELWindowRecord*, QELGlobalHandle form) { return form; }
QELGlobalHandle MultiplyCommand(QELWindowRecord*, QELGlobalHandle form) { return form; }
void GroupCommand(QELGlobalHandle, int32_t) {}
QELGlobalHandle UngroupCommand(QELGlobalHandle form, int32_t) { return form; }
void BringToFront(QELGlobalHandle) {}
void SendToBack(QELGlobalHandle) {}
void TableObjectProperties(QELWindowRecord*, QELGlobalHandle) {}

int32_t GetRulerShow() {
  RulerState* r = CurrentRulerState();
  return r != nullptr ? r->show : 0;
}
void SetRulerShow(int32_t show) {
  if (RulerState* r = CurrentRulerState()) r->show = show;
}
int32_t GetRulerSnap() {
  RulerState* r = CurrentRulerState();
  return r != nullptr ? r->snap : 0;
}
void DrawFormRulers(const RECT*) {}
void TrackRulerMouse(POINT) {}
void SetRulerMarkShown(int32_t) {}
int32_t FontCommand(QELWindowRecord*, QELGlobalHandle) { return 0; }
int32_t GetFormObjRectAtPoint(FormWindowRecord*, POINT, RECT* rect) {
  rect->left = -999;
  return 0;
}
void InitPenMenus() {}

void DoSettingsDialog(QELWindowRecord*) {}
void DoFormDefaultsDialog(QELWindowRecord*) {}
void DoRulerSettingsDialog(QELWindowRecord*) {}
void ShowRulerLayout(QELWindowRecord*, FormWindowRecord*, const RECT*) {}

void StepMoleculeFonts(QELWindowRecord*, int32_t, int32_t) {}
void SetWindowAtomMapFlags() {}
void ApplyAtomMapSettings(FormWindowRecord*) {}
void WindowSettingsCallback() {}

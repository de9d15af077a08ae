// The least of the form user interface the shell relies on: the ruler
// stack (the rulers themselves are not drawn yet).
#include "base/seams/form_ui_seam.h"

namespace {

struct RulerStack {
  RulerState* entries[kRulerStackSize] = {};
  int32_t depth = 0;  // counted pushes included
};

RulerStack& Rulers() {
  static RulerStack stack;
  return stack;
}

}  // namespace

int32_t PushRulerState(RulerState* state) {
  RulerStack& s = Rulers();
  if (s.depth < kRulerStackSize) s.entries[s.depth] = state;
  return ++s.depth;
}

int32_t PopRulerState() {
  RulerStack& s = Rulers();
  if (s.depth > 0) --s.depth;
  if (s.depth < kRulerStackSize) s.entries[s.depth] = nullptr;
  return s.depth;
}

RulerState* CurrentRulerState() {
  RulerStack& s = Rulers();
  if (s.depth == 0) return nullptr;
  return s.entries[(s.depth < kRulerStackSize ? s.depth : kRulerStackSize) - 1];
}

int32_t GetRulerStackDepth() { return Rulers().depth; }

void SetRulerSnap(int32_t snap) {
  if (RulerState* r = CurrentRulerState()) r->snap = snap;
}

void InitRulerStateFromSettings() {
  RulerState* r = CurrentRulerState();
  if (r == nullptr) return;
  r->show = 0;
  r->units = 2;
  r->divisions = 8;
  r->mark1Drawn = 0;
  r->mark2Drawn = 0;
}

void RulersToVirtual() {}
void ComputeRulerThickness() {}
void SetFocusFrameEnabled(int32_t) {}

// Until the form user interface is built nothing is drawn, laid out or
// selected on screen; the form model's data stays as it is.
void DrawDataEntry(const FieldDisplay*, const RECT*, const RECT*, const DataEntry*, QELGlobalHandle) {}

void AlignRectInRect(RECT* out, int32_t, const RECT* frame, const RECT* content) {
  out->left = frame->left;
  out->top = frame->top;
  out->right = frame->left + (content->right - content->left);
  out->bottom = frame->top + (content->bottom - content->top);
}

void WrapTextToWidth(QELGlobalHandle, int32_t) {}
void DrawAlignedText(const FieldDisplay*, const RECT*, QELGlobalHandle) {}
void RegisterQuerySketch(const FieldDisplay*, QELGlobalHandle) {}
void ReleaseQuerySketch(const FieldDisplay*, QELGlobalHandle) {}
void DrawFormObj(FormObject*, int32_t, const RECT*, int32_t) {}
void EraseObjToBackground(FormObject*, int32_t) {}
void DrawObjSelection(FormObject*, int32_t) {}
void SelectFormObj(FormObject*, int32_t, int32_t) {}
void DeselectFormObj(FormObject*, int32_t, int32_t) {}
void MoveFormObj(FormObject*, int32_t, int32_t) {}
void SetFormObjRect(FormObject*, const RECT*, int32_t) {}
void ApplyFormObjPen(FormObject*, void*) {}
void ReformatObjLabels(FormObject*) {}
int HitTestFormObj(FormObject*, POINT) { return 0; }
void PartitionFormObj(FormObject*, const int32_t*) {}
void MultiplyFormObj(FormObject*, const int32_t*) {}
void AlignFormObjToRect(FormObject*, const RECT*) {}
void AlignSelectedColumns(FormObject*, int32_t, int32_t) {}
void ShowTableCurCell(FormObject*, int32_t, int32_t) {}
void InvalidateTableCells(FormObject*, int32_t, int32_t, int32_t, int32_t) {}
void PrepareQueryRows(FormObject*) {}
int TableRowsNeedPrepare(FormObject*, int32_t) { return 0; }
void StoreDefaultData(FormObject*, int32_t) {}
void SetStructureDisplayOptions(int32_t, int32_t, int32_t, int32_t, const char*, int32_t, int32_t) {}

void AlignTextInRect(QELGlobalHandle, int32_t, const RECT* rect, int32_t inset, RECT* out) {
  *out = *rect;
  out->left += inset;
  out->top += inset;
  out->right -= inset;
  out->bottom -= inset;
}

void AlignFieldNameInRect(const FieldDisplay*, const RECT* rect, int32_t inset, RECT* out) {
  AlignTextInRect(0, 0, rect, inset, out);
}

// No zoom window is ever open until the form windows make them.
void CloseZoomWindow() {}

// The least of the form user interface the shell relies on.
#include "base/seams/form_ui_seam.h"

#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"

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
void DrawTableBox(FormObject*, int32_t, const RECT*, int32_t) {}
void EraseTableBox(FormObject*, int32_t) {}

// The drag without the band on screen.
int TrackNewObjRect(int32_t, POINT* point, RECT* rect, int32_t, int32_t snap) {
  POINT start = *point;
  if (snap) SnapToRuler(&start);
  POINT end = start;
  int moved = 0;
  for (;;) {
    POINT p{};
    uint32_t code = QELGetMouseMessage(&p);
    if (code == QELM_NOMOUSE) {
      MSG m;
      if (PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) continue;
      break;
    }
    if (snap) SnapToRuler(&p);
    if (p.x != end.x || p.y != end.y) moved = 1;
    end = p;
    if (code == QELM_MOUSEUP) break;
  }
  *point = end;
  *rect = {start.x < end.x ? start.x : end.x, start.y < end.y ? start.y : end.y, start.x < end.x ? end.x : start.x,
           start.y < end.y ? end.y : start.y};
  return moved;
}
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

int32_t MolFontUpOrDown(int32_t) { return 0; }
// No zoom window is ever open until the form windows make them.
void CloseZoomWindow() {}

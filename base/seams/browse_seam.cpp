// The least of browsing the shell relies on: the status line stack.
#include "base/seams/browse_seam.h"
#include "base/forms/form_record.h"

#include "base/forms/form_record.h"
#include "core/drawing/drawing_layer.h"
#include "vokalib/ds/status_codes.h"

#include <cstdio>

namespace {

struct StatusStack {
  StatusLineRecord* entries[kStatusLineStackSize] = {};
  int32_t depth = 0;  // counted pushes included
};

StatusStack& Status() {
  static StatusStack stack;
  return stack;
}

}  // namespace

int32_t PushStatusLine(StatusLineRecord* record) {
  StatusStack& s = Status();
  if (s.depth < kStatusLineStackSize) s.entries[s.depth] = record;
  return ++s.depth;
}

int32_t PopStatusLine() {
  StatusStack& s = Status();
  if (s.depth > 0) --s.depth;
  if (s.depth < kStatusLineStackSize) s.entries[s.depth] = nullptr;
  return s.depth;
}

int32_t GetStatusLineDepth() { return Status().depth; }

void ResetStatusRecordFields() {
  StatusStack& s = Status();
  if (s.depth == 0 || s.depth > kStatusLineStackSize) return;
  StatusLineRecord* r = s.entries[s.depth - 1];
  if (r == nullptr) return;
  r->recordNumber = 0;
  r->recordCount = 0;
}

// Answers as a program whose status dialogs nobody answers: progress and
// long loads go on (a type mismatch is loaded on, as its question's default
// button says), every other question gets 0 (no, cancel, no password).
int32_t BaseStatusCallback(int32_t code, int32_t, int32_t) {
  switch (code) {
    case kStatusOpeningHview:
    case kStatusProgress:
    case kStatusTypeMismatch:
    case kStatusRecordNumber:
      return 1;
    default:
      return 0;
  }
}

void FillFormData(QELGlobalHandle, int32_t) {}
void RedisplayFormRecord(QELGlobalHandle, int32_t, int32_t, int32_t) {}
void FinishTextEdit() {}
void ResetMoveCopyTarget() {}

void DeriveFormDDETopicName(char* topic, int32_t size, const char* databaseName) {
  if (topic == nullptr || size <= 0) return;
  std::snprintf(topic, static_cast<size_t>(size), "%s", databaseName ? databaseName : "");
}
void CreateFormDDETopic(const char*, const char*, QELGlobalHandle) {}
void KillFormDDETopic(const char*, const char*) {}
void SendChangeFormName(QELGlobalHandle, int32_t) {}
void SendFormChanged(QELGlobalHandle) {}
int32_t SendKillLink(QELGlobalHandle) { return 1; }
void SendKillApplication() {}
int BaseDDEExecuteCallback(const char*, const char*) { return 0; }

// The pixel grid and alignment helpers of form geometry: a coordinate goes
// to device pixels and back.
int32_t RoundYToPixel(int32_t v) { return QELYVirtual(QELYLocal(v)); }

void SnapPointToPixel(POINT* point) {
  point->x = QELXVirtual(QELXLocal(point->x));
  point->y = QELYVirtual(QELYLocal(point->y));
}

void SnapRectToPixel(RECT* rect) {
  rect->left = QELXVirtual(QELXLocal(rect->left));
  rect->top = QELYVirtual(QELYLocal(rect->top));
  rect->right = QELXVirtual(QELXLocal(rect->right));
  rect->bottom = QELYVirtual(QELYLocal(rect->bottom));
}

uint32_t AlignToEditTextFlags(uint32_t alignment) {
  uint32_t flags = 0;
  if (alignment & 0x20) flags |= 1;
  else if (alignment & 0x40) flags |= 2;
  if (alignment & 0x100) flags |= 16;
  else if (alignment & 0x200) flags |= 32;
  else if (alignment & 0x400) flags |= 64;
  return flags;
}

void GetDefaultPenAttrs(int32_t* width, int32_t* style, COLORREF* color) {
  if (width) *width = 0;
  if (style) *style = 0;
  if (color) *color = 0;
}

void PositionMapRows(void*, int32_t, int32_t, int32_t) {}


int32_t GoToRecord(QELGlobalHandle, int32_t, int32_t, int32_t) { return 1; }
void StepRecord(QELGlobalHandle, int32_t, int32_t) {}
void PageTableRows(QELGlobalHandle, int32_t, int32_t) {}
void NewRecordCommand(QELGlobalHandle, int32_t) {}
void DeleteRecordCommand(QELWindowRecord*, QELGlobalHandle) {}
int32_t CanStartNewRecord(QELGlobalHandle) { return 0; }
int32_t CanDeleteCurrentRecord(QELGlobalHandle) { return 0; }
void BrowseKeyTyped(QELWindowRecord*, QELGlobalHandle, int32_t, int32_t, int32_t) {}
void MoveToNextBox(QELGlobalHandle, const RECT*, int32_t*, int32_t*, int32_t, int32_t, int32_t) {}
void RefreshCursorRecord(QELGlobalHandle, int32_t, int32_t) {}
void SetStatusFieldName(QELGlobalHandle, int32_t, int32_t) {}
void DrawStatusFieldName(FormWindowRecord*) {}
void SetFormToolCursor(int32_t, POINT, QELGlobalHandle) {}
void FormRightClick(QELGlobalHandle, int32_t, POINT) {}
void DeselectAllFormObjs(QELGlobalHandle form) { DoFormObjsByHandle(form, 2, 0, nullptr); }
void SetSelectionPen(QELGlobalHandle, int32_t, int32_t, int32_t, int32_t, int32_t, COLORREF) {}
void RefreshStructureTransferButton(FormWindowRecord*) {}
void EditStructureCommand(FormWindowRecord*, int32_t) {}
void ScrollPageView(QELWindowRecord*, const RECT*, int32_t*, int32_t*, int32_t, int32_t, int32_t) {}

namespace {
int32_t g_selHandleSize = 0;
}
void SetSelHandleSize(int32_t formsMode) {
  int32_t width = QELSysXSize(1);
  g_selHandleSize = -QELXVirtual(formsMode ? width * 2 / 5 : width * 4 / 5);
}
int32_t GetSelHandleSize() { return g_selHandleSize != 0 ? g_selHandleSize : -QELXVirtual(3); }

QELGlobalHandle MakeDefaultData(const FieldDisplay*) { return 0; }
void RefreshFieldDisplays(QELGlobalHandle, int32_t, int32_t) {}
int32_t NewFormRecord(QELGlobalHandle, int32_t) { return 0; }
void UpdateRecordCounter(QELGlobalHandle) {}
int32_t StoreCellData(FormObject*, int32_t, QELGlobalHandle data) {
  if (data) qelGlobalFree(data);
  return -1;
}
void BeginCellEntry(FormObject*, int32_t) {}
QELGlobalHandle GetCellData(FormObject*, int32_t, int32_t) { return 0; }

void InvertSelectionHandles(const RECT*) {}

void SelectToolClick(QELGlobalHandle, POINT, int32_t, int32_t) {}
void DataModeMouseDown(QELGlobalHandle, POINT, int32_t, int32_t) {}

int32_t FindFormObjAtPoint(FormRecord* form, POINT point, int32_t* part, int32_t* column) {
  if (part != nullptr) *part = 0;
  if (column != nullptr) *column = -1;
  if (form == nullptr) return -1;
  for (int32_t i = form->count - 1; i >= 0; --i) {
    const RECT& r = FormObjAt(form, i)->outer;
    if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) return i;
  }
  return -1;
}

void StartLabelEdit(FormObject*, int32_t, int32_t, int32_t, int32_t) {}

void GetSelectionPen(QELGlobalHandle, int32_t* widthUniform, int32_t* width, int32_t* styleUniform, int32_t* style,
                     int32_t* colorUniform, COLORREF* color) {
  if (widthUniform != nullptr) *widthUniform = 0;
  if (styleUniform != nullptr) *styleUniform = 0;
  if (colorUniform != nullptr) *colorUniform = 0;
  if (width != nullptr) *width = 0;
  if (style != nullptr) *style = 0;
  if (color != nullptr) *color = 0;
}

void CheckPenWidthItem(int32_t) {}
void CheckLineStyleItem(int32_t) {}
void CheckPenColorItem(int32_t) {}
void EnableCellFrame(int32_t) {}
void RedrawRecordDisplay(int32_t) {}
int32_t GetDrawLinkFlag(int32_t) { return 0; }

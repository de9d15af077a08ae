// The least of browsing the shell relies on: the status line stack.
#include "base/seams/browse_seam.h"

#include "core/drawing/drawing_layer.h"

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

void FillFormData(QELGlobalHandle, int32_t) {}
void RedisplayFormRecord(QELGlobalHandle, int32_t, int32_t, int32_t) {}
void FinishTextEdit() {}
void ResetMoveCopyTarget() {}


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

// Until the status line is drawn the counts and texts go nowhere.
void ShowStatusCount(int32_t, int32_t) {}
void SetStatusProgress(int32_t, int32_t) {}
void ShowStatusText(const char*) {}
void DisplayCurrentRecord(QELWindowRecord*) {}

// Finding the active, front and next framework windows.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/shell/shell_services.h"

// Automation is checked first, so it gets entry 0 even before a frame exists. Otherwise the answer
// is null without a frame, and also when the active child has no table entry.
QELWindowRecord* QELGetActiveWindow() {
  if (IsAutomationActive()) return QELMasterWindow();
  QELFrameworkState& st = qelFramework();
  if (st.frame == 0) return nullptr;
  if (st.active_child == 0) return QELMasterWindow();
  return qelRecordOfWindow(st.active_child);
}

HWND QELGetFrontWindow() {
  QELFrameworkState& st = qelFramework();
  HWND active = GetActiveWindow();
  // An active frame says nothing about which child is in front, so it is treated as no answer and
  // the topmost MDI child is looked up instead.
  if (active != 0 && active == st.frame) active = 0;
  if (active != 0 && active != st.mdi_client) return active;
  HWND top = st.mdi_client != 0 ? GetTopWindow(st.mdi_client) : 0;
  return top != 0 ? top : st.frame;
}

QELWindowRecord* QELGetNextWindow(QELWindowRecord* record) {
  if (record == nullptr) return QELMasterWindow();
  // The walk continues from the record's stored index. A record cleared by QELClearWindowRecord
  // has index 0 and would restart it at entry 1, so fetch the next record before destroying this
  // one.
  for (int32_t i = record->index + 1; i < kQELWindowTableSize; ++i) {
    QELWindowRecord* next = QELGetWindowRecord(i);
    if (next->window != 0) return next;
  }
  return nullptr;
}

QELWindowRecord* qelNextModelessDialog(QELWindowRecord* record) {
  // Null starts the search at entry 0 here, whereas QELGetNextWindow returns that entry untested.
  int32_t start = record == nullptr ? 0 : record->index + 1;
  for (int32_t i = start; i < kQELWindowTableSize; ++i) {
    QELWindowRecord* next = QELGetWindowRecord(i);
    if (next->window != 0 && (next->flags & kQELModelessDialog) != 0) return next;
  }
  return nullptr;
}

uint32_t QELIsModelessDialog(const QELWindowRecord* record) {
  return record != nullptr ? (record->flags & kQELModelessDialog) : 0;
}

HWND QELGetFrameHandle() { return qelFramework().frame; }

int QELIsAppIconic() {
  HWND frame = qelFramework().frame;
  return frame != 0 && IsIconic(frame) ? 1 : 0;
}

HWND qelGetTopLevelParent(HWND hwnd) {
  // A window without a parent yields 0, not itself.
  if (hwnd == 0 || GetParent(hwnd) == 0) return 0;
  HWND top = hwnd;
  for (HWND up = GetParent(top); up != 0; up = GetParent(top)) top = up;
  return top;
}

int QELEmbeddedServerCanClose() {
  if (!qelStartup().embedded) return 0;
  QELWindowRecord* first = QELGetWindowRecord(1);
  if (first->window == 0) return 1;
  return qelOle1DocumentState(first->ole_document) == 2 ? 1 : 0;
}

int32_t qelZeroStub() { return 0; }

// The window table and the framework state shared by the window procedures.
#include "core/framework/window_table.h"

#include "core/framework/window_procs.h"

#include <cstring>

namespace {

QELWindowRecord g_table[kQELWindowTableSize];
QELFrameworkState g_state;

}  // namespace

QELFrameworkState& qelFramework() { return g_state; }
QELWindowRecord* qelWindowTable() { return g_table; }

int32_t QELFindWindowRecord(HWND hwnd) {
  for (int32_t i = 0; i < kQELWindowTableSize; ++i) {
    if (g_table[i].window == hwnd) return i;
  }
  return -1;
}

QELWindowRecord* QELGetWindowRecord(int32_t index) {
  if (index < 0 || index >= kQELWindowTableSize) return nullptr;
  return &g_table[index];
}

QELWindowRecord* QELMasterWindow() { return &g_table[0]; }

void QELClearWindowRecord(QELWindowRecord* record) {
  // This also zeroes the index, which QELGetNextWindow continues from, so an entry put back into
  // use needs its position stored again.
  if (record != nullptr) std::memset(static_cast<void*>(record), 0, sizeof *record);
}

QELWindowRecord* qelRecordOfWindow(HWND hwnd) {
  // Without this test, 0 would match the first free entry and its unused record would be returned.
  if (hwnd == 0) return nullptr;
  int32_t index = QELFindWindowRecord(hwnd);
  return index < 0 ? nullptr : &g_table[index];
}

QELWindowRecord* qelFreeEntry() {
  // The entry is not reserved: until a window handle is stored in it, a second call returns the
  // same one.
  for (int32_t i = 1; i < kQELWindowTableSize; ++i) {
    if (g_table[i].window == 0) return &g_table[i];
  }
  return nullptr;
}

int32_t qelCallEvent(QELWindowRecord* record, uint32_t message, WPARAM wparam, LPARAM lparam) {
  // The event lives on the stack for this call only, so a callback must not keep its address.
  QELEvent event{record, message, wparam, lparam};
  if (record != nullptr && record->callback != nullptr) return record->callback(&event);
  return QELDefaultWindowProc(&event);
}

void qelResetWindowTable() {
  // All zeros means free entries and no frame; the windows and DCs themselves are not released
  // here.
  std::memset(static_cast<void*>(g_table), 0, sizeof g_table);
  std::memset(static_cast<void*>(&g_state), 0, sizeof g_state);
}

// The nesting of work on form windows. A push remembers what it really
// did (the drawing target taken, the database made current), and its pop
// undoes exactly that: a window whose database is closed, or a drawing
// stack that was full, never makes a pop undo someone else's push.
#include "base/shell/form_window_stack.h"

#include "base/shell/form_window_hooks.h"
#include "base/shell/master_page.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"
#include "vokalib/ds/ds_session.h"

#include <vector>

namespace {

struct PLFormEntry {
  QELWindowRecord* window;
  int32_t owned;  // 0: lent again by PLGetFormWindow
  FormWindowRecord* record;
};

// What one PushFormWindow did, undone by its PopFormWindow.
struct PushDone {
  bool target;
  bool database;
};

struct StackState {
  PLFormEntry entries[kPLFormStackSize];
  int32_t top = -1;
  // Owned flags of the pushes counted beyond a full stack, latest last.
  std::vector<int32_t> overflow;
  std::vector<PushDone> done;
  QELWindowRecord* current = nullptr;
  QELGlobalHandle currentForm = 0;
  int32_t lockedForms = 0;
};

StackState& S() {
  static StackState state;
  return state;
}

void PushPLEntry(QELWindowRecord* window, int32_t owned, FormWindowRecord* record) {
  StackState& s = S();
  if (s.top + 1 >= kPLFormStackSize) {
    s.overflow.push_back(owned);
    return;
  }
  s.entries[++s.top] = {window, owned, record};
}

// The owned flag of the top entry (counted ones first), -1 when empty.
int32_t TopOwned() {
  StackState& s = S();
  if (!s.overflow.empty()) return s.overflow.back();
  return s.top >= 0 ? s.entries[s.top].owned : -1;
}

void PopPLEntry() {
  StackState& s = S();
  if (!s.overflow.empty()) {
    s.overflow.pop_back();
    return;
  }
  if (s.top >= 0) s.entries[s.top--] = {};
}

}  // namespace

QELGlobalHandle GetFormWindowRecordHandle(QELWindowRecord* window) {
  if (window == nullptr || window->window == 0) return 0;
  return static_cast<QELGlobalHandle>(QELGetWindowData(window, kFormWindowDataSlot));
}

FormWindowRecord* PushFormWindow(QELWindowRecord* window) {
  if (window == nullptr) window = QELMasterWindow();
  if (window == QELMasterWindow()) SetMasterPageCoordinates(window);
  PushDone done{};
  done.target = QELPushWindow(window) != 0;
  if (done.target) QELSetVirtualOn();
  QELGlobalHandle handle = GetFormWindowRecordHandle(window);
  auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
  if (record == nullptr) {
    S().done.push_back(done);
    return nullptr;
  }
  ++S().lockedForms;
  record->self = handle;
  record->window = window;
  SetCurForm(record->form);
  FormWindowHooksInUse().setTriggerForm(record->form);
  done.database = record->databaseId >= 0 && DSPushDB(record->databaseId) != 0;
  if (done.target) QELClipRect(&record->formArea);
  PushRulerState(&record->rulers);
  PushStatusLine(&record->statusLine);
  PushPLEntry(window, 1, record);
  S().done.push_back(done);
  return record;
}

void PopFormWindow(FormWindowRecord* record) {
  StackState& s = S();
  PushDone done{true, record != nullptr && record->databaseId >= 0};
  if (!s.done.empty()) {
    done = s.done.back();
    s.done.pop_back();
  }
  if (record != nullptr) {
    if (done.database) DSPopDB();
    PopRulerState();
    PopStatusLine();
    FormWindowHooksInUse().setTriggerForm(record->form);
    if (s.lockedForms > 0) --s.lockedForms;
    QELGlobalUnlock(record->self);
    PopPLEntry();
  }
  if (done.target) QELPopWindow();
}

FormWindowRecord* PLGetFormWindow(QELWindowRecord* window) {
  StackState& s = S();
  if (window == nullptr) window = QELMasterWindow();
  if (s.top >= 0 && s.entries[s.top].window == window) {
    FormWindowRecord* record = s.entries[s.top].record;
    PushPLEntry(window, 0, record);
    return record;
  }
  return PushFormWindow(window);
}

void PLReleaseFormWindow(FormWindowRecord* record) {
  if (TopOwned() == 0) {
    PopPLEntry();
    return;
  }
  PopFormWindow(record);
}

int32_t GetPLFormStackDepthForTest() { return S().top + 1; }
int32_t GetPLFormStackOverflowForTest() { return static_cast<int32_t>(S().overflow.size()); }

void SetCurFormWindow(QELWindowRecord* window) { S().current = window; }
QELWindowRecord* GetCurFormWindow() { return S().current; }
QELGlobalHandle GetCurForm() { return S().currentForm; }
void SetCurForm(QELGlobalHandle form) { S().currentForm = form; }

QELWindowRecord* GetTargetFormWindow() {
  if (QELWindowRecord* target = FormWindowHooksInUse().queueTargetWindow()) return target;
  QELWindowRecord* current = S().current;
  if (current != nullptr && GetFormWindowRecordHandle(current) != 0) return current;
  return QELGetActiveWindow();
}

int32_t GetLockedFormCount() { return S().lockedForms; }
void SetLockedFormCount(int32_t count) { S().lockedForms = count; }

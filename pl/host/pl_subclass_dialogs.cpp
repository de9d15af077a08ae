// Taking over application dialogs for a PL routine.
#include "pl/host/pl_subclass_dialogs.h"

#include "core/dialogs/pl_dialog_hooks.h"
#include "pl/core/host_calls.h"
#include "pl/core/host_services.h"
#include "pl/core/pl_message_box.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"
#include "pl/host/pl_dialogs_stack.h"
#include "pl/host/triggers.h"
#include "platform/platform.h"

#include <cstring>
#include <string>

namespace pl {
namespace {

constexpr int kTypeInt = 3;
constexpr size_t kMaxRoutineName = 32;

// The single take-over. SetAppDialogSubclassProc fills in the routine, BeginAppDialogSubclass adds
// the dialog's entry and the application's callback, and Clear ends both parts together.
struct SubclassState {
  bool active = false;
  std::string routine;
  int slot = -1;
  int index = -1;
  UserDialogEntry* entry = nullptr;
  // The entry current before the take-over: a PL dialog's own entry when the
  // dialog taken over is a PL dialog.
  UserDialogEntry* below = nullptr;
  QELEventProc appCallback = nullptr;
};

SubclassState& State() {
  static SubclassState state;
  return state;
}

// The routine's name is left standing; active is what decides whether a take-over exists.
void Clear() {
  SubclassState& st = State();
  st.active = false;
  st.slot = -1;
  st.index = -1;
  st.entry = nullptr;
  st.below = nullptr;
  st.appCallback = nullptr;
}

int32_t HandleValue(HWND window) {
  return static_cast<int32_t>(window);
}

// What the routine left goes to the application's callback. A PL dialog's
// callback then works on its own entry, never on the take-over's.
int32_t PassOn(QELEvent* event) {
  SubclassState& st = State();
  if (st.appCallback == nullptr) return 0;
  if (st.appCallback != PLUserDialogCallback || st.below == nullptr)
    return st.appCallback(event);
  // During a take-over its own entry is the current one. The lower entry is made current just for
  // this call and must be put back, because EndAppDialogSubclass pops only when it finds its own
  // entry current.
  UserDialogEntry* saved = CurrentUserDialogEntry();
  SetCurrentUserDialogEntry(st.below);
  int32_t result = st.appCallback(event);
  SetCurrentUserDialogEntry(saved);
  return result;
}

int32_t MessageTrigger(int32_t stringId, const char* joined, int32_t buttonCode) {
  int32_t answer = 0;
  // A trigger that did not fire gives 0, whatever is in answer.
  if (!FireAppMessageDialogTrigger(static_cast<uint32_t>(buttonCode), stringId, joined, nullptr,
                                   &answer))
    return 0;
  return answer;
}

int32_t UserDialogWindowHandle() {
  QELWindowRecord* d = PLGetUserDialogWindow();
  return d != nullptr ? HandleValue(d->window) : 0;
}

HINSTANCE DialogTrigger(int32_t templateId, int32_t* taken) {
  int32_t module = FireSubclassAppDialogTrigger(templateId, taken);
  return static_cast<HINSTANCE>(module);
}

}  // namespace

bool CanSubclassAppDialog() {
  if (State().active) return false;
  int slot = -1;
  int index = -1;
  GetProcID("SubclassAppDialogTrigger", &slot, &index);
  return slot >= 0;
}

bool SetAppDialogSubclassProc(const char* routine) {
  // The routine's signature is checked in full before any state is written, so a refused routine
  // changes nothing. Once accepted, active stays set and turns down further routines until Clear
  // runs.
  SubclassState& st = State();
  if (st.active || routine == nullptr) return false;
  int slot = -1;
  int index = -1;
  GetProcID(routine, &slot, &index);
  if (slot < 0 || index < 0) return false;
  if (GetProcArgCount(slot, index) != 5) return false;
  int type = -1;
  int size = 0;
  if (ProcArgInfo(slot, index, 16, &type, &size) != 0 || type != kTypeInt) return false;
  for (int k = 0; k < 5; ++k)
    if (ProcArgInfo(slot, index, k, &type, &size) != 0 || type != kTypeInt) return false;
  // The name is cut at 32 characters. Calls go by slot and index, so a cut name does not affect
  // them.
  st.routine.assign(routine, strnlen(routine, kMaxRoutineName));
  st.slot = slot;
  st.index = index;
  st.active = true;
  return true;
}

QELEventProc BeginAppDialogSubclass(QELEventProc appCallback) {
  SubclassState& st = State();
  // Has to be read before the push, which puts the take-over's entry on top; PassOn needs the one
  // beneath it.
  UserDialogEntry* below = CurrentUserDialogEntry();
  UserDialogEntry* e = PushUserDialogEntry();
  if (e == nullptr) {
    // Also resets active, so a full stack does not block later take-overs.
    Clear();
    return nullptr;
  }
  e->programSlot = st.slot;
  e->procIndex = st.index;
  // Not yet looked up; CallAppDialogSubclassProc finds the number at the first event and keeps it
  // in the entry.
  e->procNumber = -1;
  st.entry = e;
  st.below = below;
  st.appCallback = appCallback;
  return AppDialogSubclassCallback;
}

void EndAppDialogSubclass() {
  SubclassState& st = State();
  // Without a take-over, or while another dialog's entry lies on top, nothing is cleared or
  // popped.
  if (st.entry == nullptr || st.entry != CurrentUserDialogEntry()) return;
  Clear();
  PopUserDialogEntry();
}

// The routine's result decides who handles the event. Zero or more passes it on to the
// application's callback; a negative result claims it, and the negated value becomes the answer,
// so -5 answers 5. A claimed event can therefore not answer 0.
int32_t AppDialogSubclassCallback(QELEvent* event) {
  SubclassState& st = State();
  UserDialogEntry* e = st.entry;
  if (e == nullptr) return PassOn(event);
  if (event->message == WM_INITDIALOG) e->window = event->record;
  uint32_t wparam = static_cast<uint32_t>(event->wparam);
  uint32_t lparam = static_cast<uint32_t>(event->lparam);
  e->message = static_cast<int32_t>(event->message);
  // The words are split from unsigned values, so no sign bits are shifted in. A wparam of
  // 0x00030065 gives control 0x65 and notify code 3; an lparam of 0x0014000A gives x 10 and y 20.
  e->controlId = static_cast<int32_t>(wparam & 0xFFFF);
  e->wparamLow = static_cast<int32_t>(wparam & 0xFF);
  e->notifyCode = static_cast<int32_t>(wparam >> 16);
  e->mouseX = static_cast<int32_t>(lparam & 0xFFFF);
  e->mouseY = static_cast<int32_t>(lparam >> 16);
  HWND window = event->record != nullptr ? event->record->window : 0;
  int32_t r = CallAppDialogSubclassProc(HandleValue(window), e->message, e->controlId,
                                        static_cast<int32_t>(lparam), e->controlId);
  if (r >= 0) return PassOn(event);
  // A claimed paint: nobody painted, so the update region is cleared here,
  // else the dialog would be asked to paint without end.
  if (event->message == WM_PAINT && window != 0) ValidateRect(window, nullptr);
  return -r;
}

int32_t CallAppDialogSubclassProc(int32_t window, int32_t message, int32_t controlId,
                                  int32_t lparam, int32_t wparamLow) {
  SubclassState& st = State();
  UserDialogEntry* e = st.entry;
  // The 1 is not a routine's answer: being non-negative, it makes AppDialogSubclassCallback pass
  // the event on, so the dialog still works when the program context cannot be entered.
  if (e == nullptr || !PushPLProgramContext(e->programSlot)) return 1;
  // Looked up inside the program's context, and once per take-over. There is no return between the
  // push and the pop, so the two stay matched.
  if (e->procNumber < 0) e->procNumber = ProcPNum(e->programSlot, e->procIndex);
  int32_t r = CallPLIntFunctionWithArgs(e->procNumber, window, message, controlId, lparam,
                                        wparamLow);
  PopPLProgramContext();
  return r;
}

void PLInstallDialogHost() {
  QELPLDialogHost host{};
  host.message_trigger = MessageTrigger;
  host.dialog_trigger = DialogTrigger;
  // The dialog engine gets begin and end as a pair: the first supplies the callback to run the
  // dialog with, the second removes the entry it pushed.
  host.push_context = BeginAppDialogSubclass;
  host.pop_context = EndAppDialogSubclass;
  QELSetPLDialogHost(&host);
  // Message boxes of PL programs belong to the current PL dialog.
  PLMessageBoxHost boxes{PLGetUserDialogWindow, RepaintCurrentUserDialog};
  PLSetMessageBoxHost(&boxes);
  PLSetUserDialogWindowService(UserDialogWindowHandle);
}

void PLResetAppDialogSubclassForTest() {
  Clear();
  State().routine.clear();
}

}  // namespace pl

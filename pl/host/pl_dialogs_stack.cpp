// The PL dialog stack, the PL dialog event callback and modeless PL dialogs.
#include "pl/host/pl_dialogs_stack.h"

#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"
#include "pl/host/intrinsic_args.h"

#include <cstring>

namespace pl {
namespace {

// Result type code of an integer function; parameter type code "none".
constexpr int kTypeInt = 3;
constexpr int kTypeNone = 0;

// State shared by the modal stack and the modeless table. Event handlers write into the current
// entry, and the PL procedure reads it back through the getters below while it runs, so current
// must point at the right entry before any call of a procedure.
struct DialogState {
  // A fixed array, so a pointer to an entry stays valid while nested dialogs push and pop entries
  // above it.
  UserDialogEntry entries[kMaxUserDialogs];
  // Index of the newest entry, -1 when the stack is empty. It can differ from current, which
  // PaintOtherDialog and SetCurrentUserDialogEntry redirect without moving top.
  int top = -1;
  UserDialogEntry* current = nullptr;
  // Indexed by id minus kFirstModelessDialogID; closing a dialog leaves a null hole that a later
  // one reuses, so the ids of the others do not shift.
  QELWindowRecord* modeless[kMaxModelessUserDialogs] = {};
  int modelessCount = 0;
  // Registered modeless dialogs, oldest first; the last is current.
  QELWindowRecord* modelessOrder[kMaxModelessUserDialogs] = {};
  int modelessOrderCount = 0;
  bool focusSet = false;
  bool mouseCaptured = false;
  // Set and cleared only by the OpenModelessUserDialog and CloseModelessUserDialog pair; the
  // functions beneath them do not look at it.
  bool modelessOpen = false;
};

DialogState& State() {
  static DialogState state;
  return state;
}

void Repaint(QELWindowRecord* record) {
  if (record == nullptr || record->window == 0) return;
  QELPushWindow(record);
  InvalidateRect(record->window, nullptr, FALSE);
  QELPopWindow();
}

// Runs the entry's procedure; its result is kept as the last result. When
// the machine cannot switch programs the procedure is not called.
void CallPLDialogProc(UserDialogEntry* entry) {
  // The procedure number is local to its program, so that program's context has to be in place for
  // the call and is popped whether or not the call succeeds.
  if (!PushPLProgramContext(entry->programSlot)) return;
  int32_t result = 0;
  if (CallPLIntFunctionByLocalNumber(entry->procNumber, &result) == 0)
    entry->lastResult = result;
  PopPLProgramContext();
}

// Clears what an earlier event left behind, so a paint does not show the control of the last
// command. The mouse point is not touched and keeps its last position.
void SetEventFields(UserDialogEntry* entry, int32_t message) {
  entry->message = message;
  entry->controlId = 0;
  entry->wparamLow = 0;
  entry->notifyCode = 0;
}

void SetMouseFields(UserDialogEntry* entry, const QELEvent* event, int32_t message) {
  SetEventFields(entry, message);
  uint32_t l = static_cast<uint32_t>(event->lparam);
  // The low half is x and the high half y: an lparam of 0x0014000A gives x 10 and y 20.
  entry->mouseX = static_cast<int32_t>(l & 0xFFFF);
  entry->mouseY = static_cast<int32_t>((l >> 16) & 0xFFFF);
}

// A paint the procedure claims: nobody begins and ends a paint for it, so
// the update region is cleared here; otherwise the dialog would be asked
// to paint again and again.
int32_t PaintAnswer(QELEvent* event, const UserDialogEntry* entry) {
  if (entry->lastResult <= 0) return 0;
  if (event->record != nullptr && event->record->window != 0)
    ValidateRect(event->record->window, nullptr);
  return 1;
}

void ReleaseDialogCapture() {
  DialogState& st = State();
  if (!st.mouseCaptured) return;
  st.mouseCaptured = false;
  ReleaseCapture();
}

// Paint of a dialog other than the current entry's: the entry that holds it
// is asked, as the current one for the length of the call.
int32_t PaintOtherDialog(QELEvent* event) {
  DialogState& st = State();
  UserDialogEntry* owner = FindUserDialogEntry(event->record);
  if (owner == nullptr) return 1;
  UserDialogEntry* saved = st.current;
  // The getters read the current entry, so the owner has to be current while its procedure runs;
  // the saved pointer is put back before the answer is returned.
  st.current = owner;
  SetEventFields(owner, kPLDlgPaint);
  CallPLDialogProc(owner);
  st.current = saved;
  return PaintAnswer(event, owner);
}

}  // namespace

UserDialogEntry* PushUserDialogEntry() {
  DialogState& st = State();
  // With ten entries top is 9, so the eleventh push fails here and leaves the stack and the
  // current entry as they were.
  if (st.top + 1 >= kMaxUserDialogs) return nullptr;
  ++st.top;
  st.entries[st.top] = UserDialogEntry{};
  st.current = &st.entries[st.top];
  return st.current;
}

void PopUserDialogEntry() {
  DialogState& st = State();
  if (st.top < 0) return;
  --st.top;
  // Current follows top again, whatever it was redirected to in between.
  st.current = st.top >= 0 ? &st.entries[st.top] : nullptr;
  RepaintCurrentUserDialog();
}

UserDialogEntry* CurrentUserDialogEntry() { return State().current; }
void SetCurrentUserDialogEntry(UserDialogEntry* entry) { State().current = entry; }
int UserDialogDepthForTest() { return State().top + 1; }

void RepaintCurrentUserDialog() {
  if (State().current != nullptr) Repaint(State().current->window);
}

UserDialogEntry* FindUserDialogEntry(QELWindowRecord* window) {
  DialogState& st = State();
  if (window == nullptr) return nullptr;
  // Searched from the top down, so when one window has several entries the newest is found.
  for (int i = st.top; i >= 0; --i)
    if (st.entries[i].window == window) return &st.entries[i];
  return nullptr;
}

QELWindowRecord* PLGetUserDialogWindow() {
  DialogState& st = State();
  if (st.modelessOrderCount > 0) return st.modelessOrder[st.modelessOrderCount - 1];
  return st.current != nullptr ? st.current->window : nullptr;
}

void PLUserDlgGetCallBackInfo(int32_t* message, int32_t* controlId, int32_t* wparamLow) {
  const UserDialogEntry* e = State().current;
  if (e == nullptr) return;
  if (message != nullptr) *message = e->message;
  if (controlId != nullptr) *controlId = e->controlId;
  if (wparamLow != nullptr) *wparamLow = e->wparamLow;
}

int32_t PLUserDlgListBoxCmd() {
  const UserDialogEntry* e = State().current;
  return e != nullptr ? e->notifyCode : 0;
}

void PLGetUserDialogMousePoint(int32_t* x, int32_t* y) {
  const UserDialogEntry* e = State().current;
  *x = e != nullptr ? e->mouseX : 0;
  *y = e != nullptr ? e->mouseY : 0;
}

void MarkUserDialogFocusSetDuringInit(bool flag) { State().focusSet = flag; }

int32_t PLUserDialogCallback(QELEvent* event) {
  DialogState& st = State();
  UserDialogEntry* e = st.current;
  if (e == nullptr) return 0;
  switch (event->message) {
    case WM_INITDIALOG: {
      // Stored before the procedure runs, because PLGetUserDialogWindow hands this window to the
      // controls the procedure wants to fill.
      e->window = event->record;
      ReleaseDialogCapture();
      SetEventFields(e, kPLDlgInit);
      CallPLDialogProc(e);
      // By the Win32 rule, answering 0 to the init message means the focus has been set already,
      // and 1 asks for the default focus. The flag is cleared at once so that it counts for one
      // dialog only.
      if (st.focusSet) {
        st.focusSet = false;
        return 0;
      }
      return 1;
    }
    case WM_COMMAND: {
      SetEventFields(e, kPLDlgCommand);
      // The two halves of wparam: 0x00010065 gives control 101 with notify code 1.
      e->controlId = static_cast<int32_t>(LOWORD(event->wparam));
      e->notifyCode = static_cast<int32_t>(HIWORD(event->wparam));
      CallPLDialogProc(e);
      if (e->lastResult > 0) return 1;
      // Reached only when the procedure did not claim the command. OK then ends the dialog with 1
      // and Cancel with 0; a procedure that returns a positive value for these buttons keeps the
      // dialog open.
      if (e->controlId == IDOK || e->controlId == IDCANCEL) {
        QELEndDialog(event->record, e->controlId == IDOK ? 1 : 0);
        return 1;
      }
      return 0;
    }
    case WM_PAINT:
      if (event->record != e->window) return PaintOtherDialog(event);
      SetEventFields(e, kPLDlgPaint);
      CallPLDialogProc(e);
      return PaintAnswer(event, e);
    case QELM_MOUSEDOWN: {
      SetMouseFields(e, event, QELM_MOUSEDOWN);
      CallPLDialogProc(e);
      // A press the procedure claims keeps the mouse for the dialog, so
      // that it sees the moves up to the release.
      if (e->lastResult > 0 && e->window != nullptr && e->window->window != 0) {
        st.mouseCaptured = true;
        SetCapture(e->window->window);
      }
      return e->lastResult > 0 ? 1 : 0;
    }
    case QELM_MOUSEUP:
    case QELM_DBLCLK: {
      SetMouseFields(e, event, static_cast<int32_t>(event->message));
      CallPLDialogProc(e);
      // Released after the procedure has run, and whatever it answered, so that a capture taken at
      // the press does not outlive the button.
      ReleaseDialogCapture();
      return e->lastResult > 0 ? 1 : 0;
    }
    case WM_MOUSEMOVE:
      // Moves reach the procedure only between a claimed press and its release; the others are
      // answered here without a PL call.
      if (!st.mouseCaptured) return 1;
      SetMouseFields(e, event, kPLDlgMouseMove);
      CallPLDialogProc(e);
      return e->lastResult > 0 ? 1 : 0;
    default:
      return 0;
  }
}

// Pushes an entry, resolves and checks the procedure, then runs the dialog, whose events arrive in
// PLUserDialogCallback. The negative codes come from the checks, before any window is made.
int32_t PLUserDialogBox(HINSTANCE module, int32_t templateId, const char* program,
                        const char* procedure) {
  DialogState& st = State();
  if (st.modelessOrderCount > 0) {
    PLArgError(kArgErrFailed);
    return 0;
  }
  // Taken before the push, which makes the new, still windowless entry current; its window becomes
  // the parent.
  UserDialogEntry* below = st.current;
  UserDialogEntry* e = PushUserDialogEntry();
  if (e == nullptr) return 0;
  QELWindowRecord* parent = below != nullptr ? below->window : QELGetActiveWindow();
  int slot = -1;
  int index = -1;
  if (program == nullptr || program[0] == '\0') {
    GetProcID(procedure != nullptr ? procedure : "", &slot, &index);
  } else {
    GetSpecificProgProcNums(program, procedure != nullptr ? procedure : "", &slot, &index);
  }
  e->programSlot = slot;
  e->procIndex = index;
  int32_t result = 0;
  int type = -1;
  int size = 0;
  if (slot < 0 || index < 0) {
    result = -1;
  } else if (ProcArgInfo(slot, index, 0, &type, &size) != 0 || type != kTypeNone) {
    // Position 0 has to report no type, which rules out parameters; position 16 is asked for the
    // result type in the next test.
    result = -2;
  } else if (ProcArgInfo(slot, index, 16, &type, &size) != 0 || type != kTypeInt) {
    result = -3;
  } else if (!PushPLProgramContext(slot)) {
    result = -4;
  } else {
    // Must be known before the dialog starts, since the init message already calls the procedure.
    e->procNumber = ProcPNum(slot, index);
    result = module != 0 ? QELDialogBoxModule(parent, templateId, PLUserDialogCallback, module)
                         : QELDialogBox(parent, templateId, PLUserDialogCallback);
    PopPLProgramContext();
  }
  // The entry was pushed before the checks, so each of the failure codes passes through here as
  // well.
  PopUserDialogEntry();
  return result;
}

namespace {

// The modeless dialog's callback: Cancel is claimed so that nothing in the
// dialog closes it; the program closes it.
int32_t PLModelessDialogCallback(QELEvent* event) {
  return event->message == WM_COMMAND && LOWORD(event->wparam) == IDCANCEL ? 1 : 0;
}

}  // namespace

int32_t PLModelessUserDialogBox(HINSTANCE module, int32_t templateId) {
  DialogState& st = State();
  // Every one of the five slots can be used.
  if (st.modelessCount >= kMaxModelessUserDialogs) return 0;
  QELWindowRecord* record =
      module != 0
          ? QELModelessDialogBoxModule(nullptr, templateId, PLModelessDialogCallback, module)
          : QELModelessDialogBox(nullptr, templateId, PLModelessDialogCallback);
  if (record == nullptr) return 0;
  int slot = 0;
  while (slot < kMaxModelessUserDialogs && st.modeless[slot] != nullptr) ++slot;
  // The new dialog is ended if no slot is free, so that none stays open without an id to close it
  // by.
  if (slot == kMaxModelessUserDialogs) {
    QELEndModelessDialog(record);
    return 0;
  }
  st.modeless[slot] = record;
  ++st.modelessCount;
  if (st.modelessOrderCount < kMaxModelessUserDialogs)
    st.modelessOrder[st.modelessOrderCount++] = record;
  // Slot 0 gives 23123 and slot 2 gives 23125; GetModelessDialogWindPtr reverses this.
  return kFirstModelessDialogID + slot;
}

QELWindowRecord* GetModelessDialogWindPtr(int32_t id) {
  int slot = id - kFirstModelessDialogID;
  if (slot < 0 || slot >= kMaxModelessUserDialogs) return nullptr;
  return State().modeless[slot];
}

void PLEndModelessUserDialogBox(int32_t id) {
  DialogState& st = State();
  // The lookup returns null for an id out of range or a free slot, so the index used below is
  // valid and a second close of the same id does nothing.
  QELWindowRecord* record = GetModelessDialogWindPtr(id);
  if (record == nullptr) return;
  QELEndModelessDialog(record);
  st.modeless[id - kFirstModelessDialogID] = nullptr;
  --st.modelessCount;
  int w = 0;
  // Closes the gap while keeping the order: A, B, C without B becomes A, C, null with a count of
  // 2. If the last one goes, the one opened before it becomes current.
  for (int i = 0; i < st.modelessOrderCount; ++i)
    if (st.modelessOrder[i] != record) st.modelessOrder[w++] = st.modelessOrder[i];
  for (int i = w; i < st.modelessOrderCount; ++i) st.modelessOrder[i] = nullptr;
  st.modelessOrderCount = w;
  RepaintCurrentUserDialog();
}

int32_t OpenModelessUserDialog(HINSTANCE module, int32_t templateId) {
  DialogState& st = State();
  // While the flag is set a further open returns 0 without reporting an error; only a failed
  // creation is reported.
  if (st.modelessOpen) return 0;
  int32_t id = PLModelessUserDialogBox(module, templateId);
  if (id == 0) {
    PLArgError(kArgErrFailed);
  } else {
    st.modelessOpen = true;
  }
  return id;
}

void CloseModelessUserDialog(int32_t id) {
  // An unknown id is reported and leaves the flag set, so the dialog that is really open still
  // blocks another.
  if (GetModelessDialogWindPtr(id) == nullptr) {
    PLArgError(kArgErrValue);
    return;
  }
  PLEndModelessUserDialogBox(id);
  State().modelessOpen = false;
}

void PLResetUserDialogsForTest() { State() = DialogState{}; }

}  // namespace pl

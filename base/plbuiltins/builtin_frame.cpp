// What every built-in of the database program shares: the lock frame of a
// PL form object, neutral results, argument errors, the fixed data set and
// the deferral of changes to shown forms.
#include "base/plbuiltins/builtin_dispatch.h"

#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/shell/form_window_stack.h"
#include "base/triggers/pl_work_queue.h"
#include "base/triggers/trigger_form_table.h"
#include "core/drawing/drawing_targets.h"
#include "pl/core/intrinsic_descriptors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// One lock state serves every built-in, so it holds at most one form at a time; a nested call has
// to move it aside first.
PLFormObjLock g_lock{0, nullptr, nullptr, 0};
PLDataSetChoice g_dataSetChoice{-1, 0};

}  // namespace

void BuiltinError(int code) { pl::PLArgError(code); }

void SetNeutralResult(int number, XILArgs* args, bool clearVars) {
  const pl::IntrinsicDescriptor* d = pl::FindIntrinsicByNumber(number);
  if (d == nullptr || args == nullptr) return;
  BuiltinArgs a = ArgsOf(args);
  // Slot 8 of the descriptor's codes types the result; slots 0 to 7 type the arguments.
  switch (d->codes[8]) {
    case pl::kArgBool: a.SetBool(false); break;
    case pl::kArgChar: a.SetChar(0); break;
    case pl::kArgInt: a.SetInt(0); break;
    case pl::kArgReal: a.SetReal(0.0); break;
    case pl::kArgStr: a.SetStr(""); break;
    default: break;
  }
  if (!clearVars) return;
  for (int i = 0; i < 8; ++i) {
    if (args->args[i] == nullptr) continue;
    switch (d->codes[i]) {
      case pl::kArgBoolRef:
      case pl::kArgCharRef: *a.ByteRef(i) = 0; break;
      case pl::kArgIntRef: *a.IntRef(i) = 0; break;
      case pl::kArgRealRef: a.SetRealRef(i, 0.0); break;
      // A string in the first slot has no length argument before it, so its capacity counts as 0
      // and it stays untouched.
      case pl::kArgStrRef: CopyToVarString(a.StrRef(i), i > 0 ? a.Int(i - 1) : 0, ""); break;
      default: break;
    }
  }
}

void FailBuiltin(int number, XILArgs* args, int code, bool clearVars) {
  BuiltinError(code);
  SetNeutralResult(number, args, clearVars);
}

void CopyToVarString(char* target, int32_t bufLen, const std::string& text) {
  if (target == nullptr || bufLen < 1) return;
  // One byte is kept for the terminator: with bufLen 5, "Phenol" becomes "Phen" and the zero lands
  // in target[4].
  size_t n = std::min(text.size(), static_cast<size_t>(bufLen - 1));
  memcpy(target, text.data(), n);
  target[n] = '\0';
}

PLDataSetChoice& PLDataSetChoiceState() { return g_dataSetChoice; }

int32_t CurrentPLDataSet() {
  // Anything outside 0 to 2, such as the initial -1, falls through to the window mode, which
  // yields only 0 or 1; data set 2 has to be fixed explicitly.
  if (g_dataSetChoice.dataSet >= 0 && g_dataSetChoice.dataSet <= 2) return g_dataSetChoice.dataSet;
  // Without a form window the mode answers Query.
  return CurrentFormMode() == kModeQuery ? 1 : 0;
}

QELGlobalHandle PLFormHandleOf(int32_t id) {
  int32_t number = PLFormNumberOf(id);
  return number != 0 ? GetTriggerFormHandle(number) : 0;
}

bool IsPLFormShown(int32_t formNumber) { return GetTriggerFormShown(formNumber) != 0; }

void InvalidatePLFormRect(int32_t formNumber, const RECT& rect, int32_t erase) {
  if (!IsPLFormShown(formNumber)) return;
  FormWindowRecord* record = PushFormWindow(GetCurFormWindow());
  RECT r = rect;
  QELInvalidateRect(&r, erase);
  PopFormWindow(record);
}

bool DeferPLChange(int32_t kind, int32_t reference, int32_t mode, const char* name) {
  if (PostPLQueueItem(kind, reference, mode, 0, name)) return true;
  // A request the full queue cannot take is reported, not lost silently.
  BuiltinError(kBuiltinErrFailed);
  return false;
}

bool LockPLFormObject(int32_t objId) {
  // Drops a lock still held, since overwriting g_lock would lose the handle needed to unlock it.
  UnlockPLFormObject();
  g_lock.dataSet = CurrentPLDataSet();
  QELGlobalHandle handle = PLFormHandleOf(objId);
  if (handle == 0) {
    BuiltinError(kBuiltinErrObjectId);
    return false;
  }
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  if (form == nullptr) {
    // The handle is not stored yet, so a later unlock won't release a lock that was never
    // obtained.
    BuiltinError(kBuiltinErrObjectId);
    return false;
  }
  g_lock.formHandle = handle;
  g_lock.form = form;
  int32_t number = PLObjectNumberOf(objId);
  // Id 0x00030000 means form 3 itself: the result is false without an error, yet the form stays
  // locked, which formOk() reveals.
  if (number == 0) return false;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    // The sign of a stored id is ignored, so number 5 also finds -5; removed entries are skipped
    // and the first match wins.
    if ((object->flags & kObjRemoved) == 0 && std::abs(object->id) == number) {
      g_lock.object = object;
      return true;
    }
  }
  return false;
}

void UnlockPLFormObject() {
  if (g_lock.formHandle != 0) QELGlobalUnlock(g_lock.formHandle);
  // Clearing the state makes a repeated unlock harmless, as when the lock frame's destructor and
  // then Serve both call this.
  g_lock = PLFormObjLock{0, nullptr, nullptr, 0};
}

const PLFormObjLock& PLLockedFormObject() { return g_lock; }

PLFormObjLock TakePLFormObjLock() {
  PLFormObjLock outer = g_lock;
  // Cleared without unlocking, because the lock now belongs to the returned copy; otherwise the
  // inner LockPLFormObject would release the outer form.
  g_lock = PLFormObjLock{0, nullptr, nullptr, 0};
  return outer;
}

// Overwrites without unlocking, so the inner lock must be released first.
void RestorePLFormObjLock(const PLFormObjLock& outer) { g_lock = outer; }

bool IsPLColumn(int32_t index) {
  FormObject* object = g_lock.object;
  if (object == nullptr || object->kind != kObjTable || index < 0) return false;
  if (!LockFormObj(object)) return false;
  // The table is read only while the object is locked. With three columns, index 2 is inside and 3
  // is not.
  bool inside = object->table != nullptr && index < object->table->columnCount;
  UnlockFormObj(object);
  return inside;
}

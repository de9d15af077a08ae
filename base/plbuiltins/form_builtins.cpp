// Form and form-object built-ins: PL programs create, load, store, show and
// free forms, and add, find, move, hide, reorder and delete their objects.
// Forms a window shows are changed only through the PL work queue.
#include "base/plbuiltins/builtin_dispatch.h"

#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/selection_handles.h"
#include "base/forms/box_record.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/menu_states.h"
#include "base/triggers/pl_work_queue.h"
#include "base/triggers/trigger_form_table.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/window_utils.h"
#include "core/memory/small_alloc.h"
#include "platform/memory.h"
#include "sketch/view/molecule_font_table.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Turns a PL built-in number into one handler call. ServeFormBuiltin picks the handler, which
// reads its arguments through BuiltinArgs, resolves the PL id and writes the result back. Handlers
// reach a form through FormStep or an object through PLFormObjLockFrame, and both hold their lock
// until the end of the scope. Forms that are created, read or loaded pass through AdoptPLForm,
// which enters them in the PL form table and makes the id the program keeps. Deleting and
// reordering objects have two paths: a queued one for a form in a window and a direct one for the
// others.
constexpr int32_t kNewFormCapacity = 5;
// Old rectangles are grown by this many device pixels when redrawn, so
// that the pen and the selection marks go too.
constexpr int32_t kRedrawMarginPixels = 4;

// A form of the PL form table, locked for one step.
struct FormStep {
  // An id that names no form gives handle 0 and leaves form null, as does a failed lock, so
  // callers test form before they use it.
  explicit FormStep(int32_t id) : handle(PLFormHandleOf(id)) {
    if (handle != 0) form = static_cast<FormRecord*>(QELGlobalLock(handle));
  }
  // Unlocks only what the constructor managed to lock, which keeps the lock count balanced.
  ~FormStep() {
    if (form != nullptr) QELGlobalUnlock(handle);
  }
  // A copy would unlock the same handle a second time when it is destroyed.
  FormStep(const FormStep&) = delete;
  FormStep& operator=(const FormStep&) = delete;
  QELGlobalHandle handle;
  FormRecord* form = nullptr;
};

// A form the PL program made or loaded: registered without the in-window
// mark. Its PL form id, 0 when the table could not take it (then freed).
int32_t AdoptPLForm(QELGlobalHandle form) {
  // A failed create or load arrives here as 0 and goes on as id 0, so the callers have a single
  // failure to test for.
  if (form == 0) return 0;
  if (!RegisterTriggerForm(form)) {
    FreeForm(form);
    return 0;
  }
  // The table and the PL ids work with the form's number, not its handle. Object part 0 in the PL
  // id stands for the form itself.
  int32_t number = GetFormNumber(form);
  ClearTriggerFormShown(number);
  return MakePLObjectId(number, 0);
}

// Works on a copy, so the object's own rectangle stays as it is. The negative inset moves each
// side outwards by the margin, converted from device pixels to the form's units.
RECT Grown(const RECT& rect) {
  RECT r = rect;
  int32_t d = QELXVirtual(kRedrawMarginPixels);
  QELInsetRect(&r, -d, -d);
  return r;
}

// Converts PL units and, unless keepDirection is set, orders the corners: left 3 and right 1
// become left 1 and right 3. A line keeps its direction, because swapping the ends on one axis
// only would turn it into the other diagonal.
RECT NormalisedRect(double left, double top, double right, double bottom, bool keepDirection) {
  RECT r{PLUnitsToDeciPoints(left), PLUnitsToDeciPoints(top), PLUnitsToDeciPoints(right),
         PLUnitsToDeciPoints(bottom)};
  if (!keepDirection) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
  }
  return r;
}

void CreateForm(const BuiltinArgs& a) {
  int32_t id = AdoptPLForm(NewEmptyForm(kNewFormCapacity));
  if (id == 0) BuiltinError(kBuiltinErrFailed);
  a.SetInt(id);
}

void WriteFormToFile(const BuiltinArgs& a) {
  QELGlobalHandle form = PLFormHandleOf(a.Int(0));
  if (form == 0) {
    BuiltinError(kBuiltinErrFormId);
    return a.SetBool(false);
  }
  a.SetBool(WriteFormFile(form, a.Str(1)) != 0);
}

// A file that cannot be read and a form that the table refuses end the same way: id 0 and a form
// id error.
void ReadFormFromFile(const BuiltinArgs& a) {
  QELGlobalHandle form = ReadFormFile(a.Str(0));
  // The form's fonts were measured while it was read.
  ClearDefaultMoleculeFonts();
  int32_t id = AdoptPLForm(form);
  if (id == 0) BuiltinError(kBuiltinErrFormId);
  a.SetInt(id);
}

// The call only queues the request, so true does not mean that the form is on screen yet. A form
// that is already shown is refused with the same error as an unknown id.
void ShowFormInWindow(const BuiltinArgs& a) {
  int32_t number = PLFormNumberOf(a.Int(0));
  if (PLFormHandleOf(a.Int(0)) == 0 || IsPLFormShown(number)) {
    BuiltinError(kBuiltinErrFormId);
    return a.SetBool(false);
  }
  a.SetBool(DeferPLChange(kQueueChangeForm, number, 0, a.Str(1)));
}

void LoadStoredForm(const BuiltinArgs& a) {
  int32_t id = AdoptPLForm(LoadFormByName(a.Str(0)));
  if (id == 0) BuiltinError(kBuiltinErrFailed);
  a.SetInt(id);
}

// An unknown id is ignored without an error, but a shown form is refused, since its window still
// uses the handle.
void DisposeForm(const BuiltinArgs& a) {
  QELGlobalHandle form = PLFormHandleOf(a.Int(0));
  if (form == 0) return;
  if (IsPLFormShown(PLFormNumberOf(a.Int(0)))) return BuiltinError(kBuiltinErrFailed);
  FreeForm(form);
}

void StoreForm(const BuiltinArgs& a) {
  QELGlobalHandle form = PLFormHandleOf(a.Int(0));
  if (form == 0) return BuiltinError(kBuiltinErrFormId);
  const char* name = a.Str(1);
  // With no name given and nothing changed there is nothing to store, and the call ends without an
  // error.
  if (name[0] == '\0' && !IsFormModified(form)) return;
  int32_t existing = DSGetObjNumberFromName(kFormObjectType, name);
  // The lock is looked up only when an object of that name exists. It is tested before packing, so
  // a refused store costs no buffer.
  if (existing >= 0 && DSGetObjLock(existing) == 1) return BuiltinError(kBuiltinErrLockedObject);
  int32_t length = 0;
  uint8_t* bytes = PackFormToBuffer(form, &length);
  if (bytes == nullptr) return BuiltinError(kBuiltinErrFailed);
  int32_t flags = DSLocalFileIsWriteable() ? 0 : 1;
  int32_t stored = DSPutObj(kFormObjectType, name, flags, bytes, length, a.Str(2));
  // The packed bytes belong to this function and are freed whether or not the database took them.
  qelfree(bytes);
  // The form counts as saved only once the database holds it.
  if (stored) ClearFormModified(form);
  else BuiltinError(kBuiltinErrFailed);
}

void GetFormObjCount(const BuiltinArgs& a) {
  FormStep step(a.Int(0));
  if (step.form == nullptr) {
    BuiltinError(kBuiltinErrFormId);
    return a.SetInt(0);
  }
  a.SetInt(step.form->count);
}

void GetFormObjId(const BuiltinArgs& a) {
  FormStep step(a.Int(0));
  if (step.form == nullptr) {
    BuiltinError(kBuiltinErrFormId);
    return a.SetInt(0);
  }
  int32_t index = a.Int(1);
  // PL counts objects from 1 and the form from 0: in a form of three objects, indexes 1 to 3 are
  // valid and index 3 reads slot 2.
  if (index < 1 || index > step.form->count) {
    BuiltinError(kBuiltinErrIndex);
    return a.SetInt(0);
  }
  // The id is built from the magnitude of the stored one, so a minus sign there never reaches the
  // PL program.
  a.SetInt(MakePLObjectId(PLFormNumberOf(a.Int(0)), std::abs(FormObjAt(step.form, index - 1)->id)));
}

// Entry order stays a permutation: the objects between the old and the new
// position move up or down by one.
void SetObjSequence(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  if (!lock.ok()) return BuiltinError(kBuiltinErrObjectId);
  FormRecord* form = lock.form();
  int32_t sequence = a.Int(1);
  if (sequence < 1 || sequence > form->count) return;
  // The stored order starts at 0 and the PL one at 1. With from 1 and to 3, the objects at 2 and 3
  // drop to 1 and 2, and this one takes 3. With from 3 and to 1, those at 1 and 2 rise to 2 and 3.
  int32_t from = lock.object()->sequence, to = sequence - 1;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* other = FormObjAt(form, i);
    if (other == lock.object()) continue;
    if (from < to && other->sequence > from && other->sequence <= to) --other->sequence;
    if (to < from && other->sequence >= to && other->sequence < from) ++other->sequence;
  }
  lock.object()->sequence = to;
  lock.object()->flags |= kObjModified;
}

// Answers in the 1-based order that SetObjSequence takes, which leaves 0 free to mean that the
// object was not found.
void GetObjSequence(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  a.SetInt(lock.ok() ? lock.object()->sequence + 1 : 0);
}

void SetObjRect(const BuiltinArgs& a) {
  bool shown = IsPLFormShown(PLFormNumberOf(a.Int(0)));
  // Ends a text edit in the form before the object is locked and its rectangle changes. This
  // happens even if the object id then proves invalid.
  if (shown) FinishTextEdit(PLFormHandleOf(a.Int(0)));
  PLFormObjLockFrame lock(a.Int(0));
  if (!lock.ok()) return BuiltinError(kBuiltinErrObjectId);
  FormObject* object = lock.object();
  // The outer rectangle is read here and again after the change, so that both the area the object
  // leaves and the one it takes are redrawn. Once SetFormObjRect has run, the old area could no
  // longer be read from the object.
  if (shown) InvalidatePLFormRect(lock.form()->number, Grown(object->outer), 1);
  RECT r = NormalisedRect(a.Real(1), a.Real(2), a.Real(3), a.Real(4), false);
  SetFormObjRect(object, &r, 0);
  if (shown) InvalidatePLFormRect(lock.form()->number, Grown(object->outer), 0);
}

// Gives back the object's coords, not the outer rectangle used for redrawing. If the object cannot
// be locked, the four by-reference arguments keep their values.
void GetObjRect(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  if (!lock.ok()) return;
  const RECT& r = lock.object()->coords;
  a.SetRealRef(1, DeciPointsToPLUnits(r.left));
  a.SetRealRef(2, DeciPointsToPLUnits(r.top));
  a.SetRealRef(3, DeciPointsToPLUnits(r.right));
  a.SetRealRef(4, DeciPointsToPLUnits(r.bottom));
}

void FindObjByName(const BuiltinArgs& a) {
  FormStep step(a.Int(0));
  if (step.form == nullptr) return a.SetInt(0);
  int32_t column = -1;
  int32_t index = FindNamedFormObj(step.form, a.Str(1), &column, nullptr, nullptr);
  if (index < 0 || index >= step.form->count) return a.SetInt(0);
  // Column -1 means that the name did not match a column and is passed on as 0, while column 0
  // becomes 1. When nothing is found, this argument is left untouched.
  a.SetIntRef(2, column < 0 ? 0 : column + 1);
  a.SetInt(MakePLObjectId(PLFormNumberOf(a.Int(0)), std::abs(FormObjAt(step.form, index)->id)));
}

void GetObjType(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  a.SetInt(lock.ok() ? lock.object()->kind : 0);
}

// Serves two built-ins: one redraws the outer rectangle, the other the inner one that
// GetObjInnerRect works out.
void RedrawObj(const BuiltinArgs& a, bool interior) {
  PLFormObjLockFrame lock(a.Int(0));
  if (!lock.ok()) return;
  RECT r = lock.object()->outer;
  if (interior) GetObjInnerRect(lock.object(), &r);
  InvalidatePLFormRect(lock.form()->number, r, 1);
}

// Whether one more object needs a larger block (GrowForm's rule).
bool FormNeedsRoom(QELGlobalHandle handle) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  // One slot is kept spare: with a capacity of 5, a form of three objects still has room, but one
  // of four needs a larger block.
  bool needs = form != nullptr && form->count + 1 >= form->capacity;
  QELGlobalUnlock(handle);
  return needs;
}

// The data block a new object of that kind starts with; 0 for kinds that
// start without one.
QELGlobalHandle NewObjectData(int32_t kind) {
  // The init functions fill in a whole object, so a zeroed scratch one takes the block and only
  // its handle is handed on. The caller then owns that handle.
  FormObject scratch{};
  if (kind == kObjBox) InitNewBox(&scratch);
  if (kind == kObjTable) NewTableBlock(&scratch);
  return scratch.data;
}

void CreateFormObj(const BuiltinArgs& a) {
  int32_t kind = a.Int(1);
  if (kind != kObjBox && kind != kObjGroup && kind != kObjTable && kind != kObjLine && kind != kObjText &&
      kind != kObjMeta)
    return a.SetInt(0);
  QELGlobalHandle handle = PLFormHandleOf(a.Int(0));
  if (handle == 0) return a.SetInt(0);
  // Room for one more object; the table follows a moved handle. A form
  // that someone holds locked (a trigger of its window runs this program)
  // must not move under the pointers into it: it only takes objects it
  // has room for.
  if (FormNeedsRoom(handle) && (GlobalFlags(handle) & GMEM_LOCKCOUNT) != 0) {
    BuiltinError(kBuiltinErrFailed);
    return a.SetInt(0);
  }
  // Growing may move the form to another handle. From here on only grown may be used, and the
  // table entry is changed before anything else looks the form up.
  QELGlobalHandle grown = GrowForm(handle, 1);
  if (grown == 0) return a.SetInt(0);
  if (grown != handle) ReplaceTriggerFormHandle(handle, grown);
  QELGlobalHandle data = NewObjectData(kind);
  // Only boxes and tables must have a data block; for the other kinds 0 is normal and not a
  // failure.
  if ((kind == kObjBox || kind == kObjTable) && data == 0) return a.SetInt(0);
  RECT r = NormalisedRect(a.Real(2), a.Real(3), a.Real(4), a.Real(5), kind == kObjLine);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(grown));
  int32_t index = -1;
  FormObject* object = AddFormObj(form, kind, &r, &index, data);
  // The id is worked out while the form is still locked, because object points into its block.
  // After the unlock the pointer is only compared with null.
  int32_t id = object != nullptr ? MakePLObjectId(form->number, std::abs(object->id)) : 0;
  QELGlobalUnlock(grown);
  // The form took no object, so the data block still belongs to this function. The scratch object
  // carries it to FreeFormObjData, together with the kind it was made for.
  if (object == nullptr && data != 0) {
    FormObject scratch{};
    scratch.kind = kind;
    scratch.data = data;
    FreeFormObjData(&scratch);
  }
  a.SetInt(id);
}

void DeleteFormObj(const BuiltinArgs& a) {
  int32_t id = a.Int(0);
  PLFormObjLockFrame lock(id);
  if (!lock.ok()) return BuiltinError(kBuiltinErrObjectId);
  if (IsPLFormShown(PLFormNumberOf(id))) {
    // The queue entry carries the full PL id, not the object pointer, which is good only while
    // this lock lasts.
    DeferPLChange(kQueueDeleteFormObject, id, 0, nullptr);
    return;
  }
  // The data goes first, while the object still holds its handle. Compacting comes last, since it
  // works on the objects marked as removed.
  FreeFormObjData(lock.object());
  MarkFormObjRemoved(lock.object());
  CompactForm(lock.form());
}

void GetCurrentFormObj(const BuiltinArgs& a) {
  QELGlobalHandle handle = GetCurForm();
  if (GetCurFormWindow() == nullptr || handle == 0) {
    BuiltinError(kBuiltinErrNoWindow);
    return a.SetInt(0);
  }
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  FormObject* current = form != nullptr ? GetCurFormObj(form) : nullptr;
  // A form without a current object gives 0 and no error; only a missing window or form is
  // reported.
  a.SetInt(current != nullptr ? MakePLObjectId(form->number, std::abs(current->id)) : 0);
  if (form != nullptr) QELGlobalUnlock(handle);
}

void SetCurrentFormObj(const BuiltinArgs& a) {
  if (CurrentFormMode() == kModeForms) return;
  int32_t id = a.Int(0);
  SetSelHandleSize(0);
  FinishTextEdit(PLFormHandleOf(id));
  QELGlobalHandle handle = 0;
  {
    PLFormObjLockFrame lock(id);
    if (!lock.ok()) return;
    // The position in the object array comes from pointer subtraction, so it must be taken while
    // the form is locked.
    int32_t index = static_cast<int32_t>(lock.object() - FormObjects(lock.form()));
    MakeObjCurrent(lock.form(), lock.object(), lock.dataSet(), index);
    handle = lock.formHandle();
  }
  // The button state is refreshed only if this form is the one in the current window. The object
  // lock has ended by then, and only the handle was kept for this comparison.
  if (IsPLFormShown(PLFormNumberOf(id)) && handle == GetCurForm()) {
    FormWindowRecord* record = PushFormWindow(GetCurFormWindow());
    if (record != nullptr) UpdateSketchButtonState(record);
    PopFormWindow(record);
  }
}

void SetObjHiddenBuiltin(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  if (lock.ok()) SetObjHidden(lock.object(), a.Bool(1) ? 1 : 0);
}

void GetObjHiddenBuiltin(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  a.SetBool(lock.ok() && GetObjHidden(lock.object()) != 0);
}

void MoveInOrder(const BuiltinArgs& a, bool toFront) {
  int32_t id = a.Int(0);
  {
    // The lock only proves that the id names an object, and it is released before the move, which
    // takes the id and not the pointer.
    PLFormObjLockFrame lock(id);
    if (!lock.ok()) return;
  }
  if (IsPLFormShown(PLFormNumberOf(id))) {
    DeferPLChange(toFront ? kQueueBringToFront : kQueueSendToBack, id, 0, nullptr);
    return;
  }
  MoveObjectInOrder(id, toFront ? 1 : 0);
}

void SetFormModified(const BuiltinArgs& a) {
  QELGlobalHandle handle = PLFormHandleOf(a.Int(0));
  if (handle == 0) return BuiltinError(kBuiltinErrFormId);
  // Clearing goes through ClearFormModified with the handle, while setting the mark changes the
  // flag directly in the locked form.
  if (!a.Bool(1)) {
    ClearFormModified(handle);
    return;
  }
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  if (form != nullptr) form->flags |= kFormModified;
  QELGlobalUnlock(handle);
}

void TestObjFlags(const BuiltinArgs& a) {
  uint32_t mask = static_cast<uint32_t>(a.Int(2));
  PLFormObjLockFrame lock(a.Int(0));
  if (!lock.ok()) {
    // The form alone: whether some object has one of the flags.
    bool any = lock.formOk() && PLObjectNumberOf(a.Int(0)) == 0 && DoFormObjs(lock.form(), 14, mask, nullptr) != 0;
    return a.SetBool(any);
  }
  FormObject* object = lock.object();
  int32_t column = a.Int(1);
  // For a table, a valid column is tested on its own flags alone. Without one, the object's flags
  // count first and the table's flags are read only if those do not match. Other kinds ignore the
  // column.
  if (object->kind == kObjTable && (IsPLColumn(column - 1) || (object->flags & mask) == 0)) {
    bool met = false;
    if (LockFormObj(object)) {
      TableRecord* table = object->table;
      if (table != nullptr)
        met = IsPLColumn(column - 1) ? (TableColumn(table, column - 1)->flags & mask) != 0 : (table->flags & mask) != 0;
      UnlockFormObj(object);
    }
    return a.SetBool(met);
  }
  a.SetBool((object->flags & mask) != 0);
}

void IsFormModifiedBuiltin(const BuiltinArgs& a) {
  QELGlobalHandle handle = PLFormHandleOf(a.Int(0));
  if (handle == 0) {
    BuiltinError(kBuiltinErrFormId);
    return a.SetBool(false);
  }
  a.SetBool(IsFormModified(handle) != 0);
}

void GetCurrentFormId(const BuiltinArgs& a) {
  QELGlobalHandle handle = GetCurForm();
  if (GetCurFormWindow() == nullptr || handle == 0) {
    BuiltinError(kBuiltinErrNoWindow);
    return a.SetInt(0);
  }
  a.SetInt(MakePLObjectId(GetFormNumber(handle), 0));
}

}  // namespace

// Takes the full number, not one relative to its group, as 7015 among the 8000s shows. The answer
// 1 means that the number was served, even if the handler reported an error; 0 means that it has
// no handler here.
int ServeFormBuiltin(int number, XILArgs* args) {
  BuiltinArgs a = ArgsOf(args);
  switch (number) {
    case 8000: CreateForm(a); return 1;
    case 8001: WriteFormToFile(a); return 1;
    case 8002: ReadFormFromFile(a); return 1;
    case 8003: ShowFormInWindow(a); return 1;
    case 8004: LoadStoredForm(a); return 1;
    case 8005: DisposeForm(a); return 1;
    case 8006: StoreForm(a); return 1;
    case 8007: GetFormObjCount(a); return 1;
    case 8008: GetFormObjId(a); return 1;
    case 8025: SetObjSequence(a); return 1;
    case 8026: GetObjSequence(a); return 1;
    case 8037: SetObjRect(a); return 1;
    case 8038: GetObjRect(a); return 1;
    case 8039: FindObjByName(a); return 1;
    case 8040: GetObjType(a); return 1;
    case 8047: RedrawObj(a, false); return 1;
    case 8048: RedrawObj(a, true); return 1;
    case 8049: CreateFormObj(a); return 1;
    case 8050: DeleteFormObj(a); return 1;
    case 8112: GetCurrentFormObj(a); return 1;
    case 8113: SetCurrentFormObj(a); return 1;
    case 8140: SetObjHiddenBuiltin(a); return 1;
    case 8141: GetObjHiddenBuiltin(a); return 1;
    case 8142: MoveInOrder(a, true); return 1;
    case 8143: MoveInOrder(a, false); return 1;
    case 8163: SetFormModified(a); return 1;
    case 8164: TestObjFlags(a); return 1;
    case 8180: IsFormModifiedBuiltin(a); return 1;
    case 7015: GetCurrentFormId(a); return 1;
    default: return 0;
  }
}

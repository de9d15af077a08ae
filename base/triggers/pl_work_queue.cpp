// The PL work queue: a fixed array of 100 items in posting order. One pass
// runs every item, including those posted while it runs; the pass runs only
// at the end of an event whose nesting is 1 or less while no PL code runs.
#include "base/triggers/pl_work_queue.h"

#include "base/forms/form_record.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/shell/form_window_events.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/shell/menu_commands.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/base_event_state.h"
#include "base/triggers/named_triggers.h"
#include "base/triggers/object_triggers.h"
#include "base/triggers/trigger_form_table.h"
#include "core/framework/window_ops.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/vm.h"
#include "pl/debug/pl_debug.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// While a pass runs, items[0] is the item being executed. It stays in the array and in count until
// its work is done, so new posts line up behind it.
struct PLQueue {
  PLQueueItem* items = nullptr;  // kPLQueueSize entries while the interpreter runs
  int32_t count = 0;
  bool running = false;
  QELWindowRecord* target = nullptr;
};

PLQueue g_queue;

const char* KindName(int32_t kind) {
  switch (kind) {
    case kQueueChangeForm: return "Change Form";
    case kQueuePrintForm: return "Print Form/List";
    case kQueueChangeMode: return "Change Mode";
    case kQueueDeleteFormObject: return "Delete Form Object";
    case kQueueCloseFormWindow: return "Close Form Window";
    case kQueuePLTriggerCallback: return "PL Trigger Callback";
    case kQueueBringToFront: return "BringFmObjToFront";
    case kQueueSendToBack: return "SendFmObjToBack";
    default: return kind >= 1 ? "Form Object Trigger" : "?";
  }
}

std::string WindowTitle(QELWindowRecord* window) {
  if (window == nullptr) return "<active window>";
  char title[256] = "";
  QELGetWindowTitle(window, title, sizeof title);
  return title;
}

std::string ItemLine(int32_t number, const PLQueueItem& item) {
  // snprintf cuts a line that would not fit, so a long trigger name shortens the debugger text and
  // cannot overrun the buffer.
  char line[600];
  std::string title = WindowTitle(item.window);
  if (item.name != nullptr)
    snprintf(line, sizeof line, "%4d    %-20s    %s - %s\n", static_cast<int>(number), title.c_str(),
             KindName(item.kind), item.name);
  else
    snprintf(line, sizeof line, "%4d    %-20s    %s\n", static_cast<int>(number), title.c_str(),
             KindName(item.kind));
  return line;
}

// The index of the object with that id among the form's own objects, -1
// when none; an object whose own trigger runs (its id negated) is found too.
int32_t FindObjectById(FormRecord* form, int32_t id) { return DoFormObjs(form, 48, 0, &id); }

// The registered form of a reference, locked; null when not registered.
struct LockedForm {
  QELGlobalHandle handle = 0;
  FormRecord* form = nullptr;
  // The form number is the upper half of the reference. The destructor gives the lock back, which
  // covers the early returns of the functions that use this type.
  explicit LockedForm(int32_t reference) {
    handle = GetTriggerFormHandle(RefFormNumber(reference));
    if (handle != 0) form = static_cast<FormRecord*>(QELGlobalLock(handle));
  }
  ~LockedForm() {
    if (form != nullptr) QELGlobalUnlock(handle);
  }
};

// The reference is looked up when the item runs, not when it is posted. If the form is no longer
// registered or the object has gone by then, the item does nothing.
void RunObjectTrigger(const PLQueueItem& item) {
  LockedForm locked(item.reference);
  if (locked.form == nullptr) return;
  int32_t index = FindObjectById(locked.form, RefObjectId(item.reference));
  if (index < 0) return;
  char name[34] = "";
  GetObjTriggerName(FormObjAt(locked.form, index), item.second, name);
  name[sizeof name - 1] = '\0';
  SetTriggerRowColumn(item.first, item.second);
  FirePLTrigger(name, item.kind, item.reference);
}

// Moves the current-object mark to index (marks redrawn off and on).
void MakeCurrent(FormRecord* form, int32_t index) {
  // The first toggle must come before current changes, because it acts on the old object; the
  // second acts on the new one. An index outside the form, such as -1, leaves no object flagged as
  // current.
  ToggleCurObjMark(form);
  if (form->current >= 0 && form->current < form->count)
    FormObjAt(form, form->current)->flags &= ~kObjCurrent;
  form->current = index;
  if (index >= 0 && index < form->count) FormObjAt(form, index)->flags |= kObjCurrent;
  ToggleCurObjMark(form);
}

// True when a form window shows the form (it then belongs to that window).
bool ShownInAWindow(QELGlobalHandle form) {
  for (int32_t i = 0; GetFormWindowEntryDB(i) != -1; ++i) {
    QELGlobalHandle handle = GetFormWindowRecordHandle(GetFormWindowEntryWindow(i));
    auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
    if (record == nullptr) continue;
    bool shows = record->form == form;
    QELGlobalUnlock(handle);
    if (shows) return true;
  }
  return false;
}

void ChangeForm(QELWindowRecord* window, FormWindowRecord* record, const PLQueueItem& item) {
  if (record == nullptr) return;
  // For this kind the reference is the bare form number, so it goes to the table directly and not
  // through RefFormNumber. Form 3 is posted as 3, not as 196608.
  QELGlobalHandle form = GetTriggerFormHandle(item.reference);
  if (form == 0 || form == record->form) return;
  // The conditions run from left to right: the old form must agree to close before the new one is
  // shown. A missing name counts as a refusal and leads to the clean-up below.
  if (ConfirmFormClose(window, record) && item.name != nullptr &&
      ShowFormInWindow(window, record, form, item.name, 1))
    return;
  // A refused form that no window shows is freed.
  if (!ShownInAWindow(form)) FreeForm(form);
}

void PrintFormItem(QELWindowRecord* window, FormWindowRecord* record, const PLQueueItem& item) {
  if (record == nullptr) return;
  LockedForm locked(item.reference);
  int32_t former = -1;
  bool moved = false;
  // An object id of 0 means that no particular object is wanted, and the form prints with its
  // current object unchanged. Otherwise the named object is made current for the printing and the
  // former index is put back afterwards, even when it was -1.
  if (locked.form != nullptr && RefObjectId(item.reference) != 0) {
    int32_t index = FindObjectById(locked.form, RefObjectId(item.reference));
    if (index >= 0) {
      former = locked.form->current;
      MakeCurrent(locked.form, index);
      moved = true;
    }
  }
  SetFormPrinting(1);
  PrintForm(window, record, item.first);
  SetFormPrinting(0);
  if (moved) MakeCurrent(locked.form, former);
}

// The order matters: the mark is taken off and the area invalidated while the object still has its
// data, then the data is freed and the entry marked as removed. CompactForm comes last because it
// may move the entries, and the object pointer is not used after it.
void DeleteFormObject(const PLQueueItem& item) {
  QELGlobalHandle handle = 0;
  bool wasCurrent = false;
  {
    // The inner block ends the lock before InitCurFormObjByHandle receives the handle. That call
    // is needed only when the deleted object was the current one.
    LockedForm locked(item.reference);
    if (locked.form == nullptr) return;
    int32_t index = FindObjectById(locked.form, RefObjectId(item.reference));
    if (index < 0) return;
    FormObject* object = FormObjAt(locked.form, index);
    wasCurrent = (object->flags & kObjCurrent) != 0;
    if (wasCurrent) SetCurObjMark(object, 0);
    InvalidateFormObj(object, 1);
    FreeFormObjData(object);
    MarkFormObjRemoved(object);
    CompactForm(locked.form);
    handle = locked.handle;
  }
  if (wasCurrent) InitCurFormObjByHandle(handle);
}

}  // namespace

int32_t AllocPLQueue() {
  if (g_queue.items != nullptr) return 1;
  g_queue.items = static_cast<PLQueueItem*>(calloc(kPLQueueSize, sizeof(PLQueueItem)));
  g_queue.count = 0;
  return g_queue.items != nullptr ? 1 : 0;
}

void FreePLQueue() {
  if (g_queue.items != nullptr)
    for (int32_t i = 0; i < g_queue.count; ++i) free(g_queue.items[i].name);
  free(g_queue.items);
  // Running and target are reset too. This may happen in the middle of a pass, which is why
  // RunPLQueue tests items again after executing an item.
  g_queue = PLQueue{};
}

// The queue keeps its own copy of the name, so the caller may free or reuse its string at once.
// The copy is freed after the item has run or when the queue is freed.
int32_t PostPLQueueItem(int32_t kind, int32_t reference, int32_t first, int32_t second,
                        const char* name) {
  if (g_queue.items == nullptr || g_queue.count >= kPLQueueSize) return 0;
  PLQueueItem& item = g_queue.items[g_queue.count];
  // Event 6 is stored as the callback kind, -6. Such an item later fires by its name alone, with
  // event -6 and reference 0, and does not look up an object.
  item.kind = kind == 6 ? kQueuePLTriggerCallback : kind;
  item.reference = reference;
  item.first = first;
  item.second = second;
  item.name = name != nullptr ? strdup(name) : nullptr;
  // Other kinds remember the window that was the target at posting time. A callback leaves it null
  // and gets the window that is the target when it runs.
  item.window = item.kind == kQueuePLTriggerCallback ? nullptr : GetTargetFormWindow();
  ++g_queue.count;
  if (pl::GetQueueInfoToDebugger()) {
    pl::DebMesStr("the following item was just added to the queue:\n");
    pl::DebMesStr(ItemLine(g_queue.count, item).c_str());
  }
  return 1;
}

// Without force the call does nothing during another pass, while PL code executes, or at an event
// nesting of 2 or more; the items simply wait for a later call. Force skips all three tests.
void RunPLQueue(int32_t force) {
  if (g_queue.items == nullptr) return;
  if (!force && (g_queue.running || pl::PLIsCurrentlyExecuting() || GetBaseEventNesting() >= 2))
    return;
  bool wasRunning = g_queue.running;
  g_queue.running = true;
  QELWindowRecord* saved = g_queue.count > 0 ? GetCurFormWindow() : nullptr;
  bool restore = g_queue.count > 0;
  while (g_queue.count > 0) {
    PLQueueItem& head = g_queue.items[0];
    // The window is written into the array as well as used here, so that RetargetQueueItems and
    // DumpPLQueue find it while the item runs.
    if (head.window == nullptr) head.window = GetTargetFormWindow();
    // The pass works on a copy, because a routine may cause the array entry to be retargeted or
    // the whole queue to be freed while the item runs.
    PLQueueItem item = head;
    QELWindowRecord* window = item.window;
    g_queue.target = window;
    SetCurFormWindow(window != nullptr ? window : saved != nullptr ? saved : QELGetActiveWindow());
    // Without any window there is nothing to push.
    bool took = window != nullptr;
    // A successful PLGetFormWindow is paired with one PLReleaseFormWindow. The record may be null,
    // and the handlers that need it test for that.
    FormWindowRecord* record = took ? PLGetFormWindow(window) : nullptr;
    if (pl::GetQueueInfoToDebugger()) {
      pl::DebMesStr("currently executing the following item from the queue:\n");
      pl::DebMesStr(ItemLine(1, item).c_str());
    }
    bool released = false;
    if (item.kind >= 1) {
      RunObjectTrigger(item);
    } else {
      switch (item.kind) {
        case kQueueChangeForm: ChangeForm(window, record, item); break;
        case kQueuePrintForm: PrintFormItem(window, record, item); break;
        case kQueueChangeMode:
          // Modes outside 0 to 3 are dropped without firing the trigger. A refusal by the trigger
          // leaves the window in its present mode.
          if (record != nullptr && item.first >= 0 && item.first <= 3 &&
              ChangeModeTriggerCall(item.first, 0))
            SetFormWindowModeAndButtons(window, record, item.first);
          break;
        case kQueueDeleteFormObject: DeleteFormObject(item); break;
        case kQueueCloseFormWindow:
          // The record is released before the window closes, since it must not be touched
          // afterwards; the released flag stops the common release below. If the closed window was
          // the saved one, restore is cleared so that the pass does not end by making a closed
          // window current.
          if (took) PLReleaseFormWindow(record);
          released = true;
          if (window != nullptr && CloseFormWindow(window) && window == saved) restore = false;
          break;
        case kQueuePLTriggerCallback: FirePLTrigger(item.name != nullptr ? item.name : "", -6, 0); break;
        case kQueueBringToFront: MoveObjectInOrder(item.reference, 1); break;
        case kQueueSendToBack: MoveObjectInOrder(item.reference, 0); break;
        default: break;
      }
    }
    if (took && !released) PLReleaseFormWindow(record);
    // The queue may have been freed by a routine that closed PL.
    if (g_queue.items == nullptr) return;
    // With three items, two move down one place and count becomes 2. The vacated last slot is
    // cleared, otherwise its name pointer would be held twice.
    free(g_queue.items[0].name);
    memmove(&g_queue.items[0], &g_queue.items[1], sizeof(PLQueueItem) * static_cast<size_t>(g_queue.count - 1));
    --g_queue.count;
    g_queue.items[g_queue.count] = PLQueueItem{};
  }
  g_queue.target = nullptr;
  if (restore) SetCurFormWindow(saved);
  // The former value is put back instead of false, because a forced pass may run inside another
  // one that is still under way.
  g_queue.running = wasRunning;
}

void DumpPLQueue() {
  pl::DebMesStr("current queue\n");
  pl::DebMesStr("item    window title              entry type\n");
  for (int32_t i = 0; g_queue.items != nullptr && i < g_queue.count; ++i)
    pl::DebMesStr(ItemLine(i + 1, g_queue.items[i]).c_str());
  if (g_queue.running) pl::DebMesStr("\nqueue item #1 is currently being executed\n");
  pl::DebMesStr("\n");
}

// Called for a window that is going away, so that neither the target nor an item keeps a pointer
// to it. Items whose window is already null are not counted.
void RetargetQueueItems(QELWindowRecord* window) {
  if (window == nullptr) return;
  if (g_queue.target == window) g_queue.target = nullptr;
  int32_t changed = 0;
  for (int32_t i = 0; g_queue.items != nullptr && i < g_queue.count; ++i) {
    if (g_queue.items[i].window != window) continue;
    g_queue.items[i].window = nullptr;
    ++changed;
  }
  if (changed > 0 && pl::GetQueueInfoToDebugger()) {
    char text[400];
    snprintf(text, sizeof text,
             "the form window %s\nthere were %d items in queue which refered to this window\n"
             "these items will now act on the <active window> instead\n",
             WindowTitle(window).c_str(), static_cast<int>(changed));
    pl::DebMesStr(text);
  }
}

QELWindowRecord* SetQueueTargetWindow(QELWindowRecord* window) {
  QELWindowRecord* previous = g_queue.target;
  g_queue.target = window;
  return previous;
}

QELWindowRecord* GetQueueTargetWindow() { return g_queue.target; }

void MoveObjectInOrder(int32_t reference, int32_t toFront) {
  LockedForm locked(reference);
  if (locked.form == nullptr) return;
  FormRecord* form = locked.form;
  int32_t index = FindObjectById(form, RefObjectId(reference));
  if (index < 0) return;
  // The object is copied out first because the memmove overwrites its slot. With five objects,
  // moving index 1 to the front shifts indexes 2 to 4 down to 1 to 3 and stores the copy at 4;
  // moving it to the back shifts index 0 up to 1.
  FormObject moving = *FormObjAt(form, index);
  int32_t to = toFront ? form->count - 1 : 0;
  if (to > index)
    memmove(FormObjAt(form, index), FormObjAt(form, index + 1), sizeof(FormObject) * static_cast<size_t>(to - index));
  else if (to < index)
    memmove(FormObjAt(form, to + 1), FormObjAt(form, to), sizeof(FormObject) * static_cast<size_t>(index - to));
  *FormObjAt(form, to) = moving;
  // The form's current object is kept as an index, and the shift may have put another object
  // there, so it has to be found again.
  FindCurFormObj(form);
  if (GetTriggerFormShown(RefFormNumber(reference))) InvalidateFormObj(FormObjAt(form, to), 0);
}

int32_t GetPLQueueCountForTest() { return g_queue.count; }

// The pointer refers to the slot, not to a particular item: after the queue moves up, the same
// address holds the next one.
const PLQueueItem* GetPLQueueItemForTest(int32_t index) {
  if (g_queue.items == nullptr || index < 0 || index >= g_queue.count) return nullptr;
  return &g_queue.items[index];
}

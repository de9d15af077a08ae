// The three data sets of a box: resetting one (its data freed), forgetting
// all three on a byte copy, and copying what one shows into another.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"

#include <cstdint>

// Manages the data handles in a box's sets. Each set owns its handles, so a reset frees them,
// while a copy duplicates them before the target set takes them. Methods that reach the box
// through its object lock it first and do nothing if that fails.
int ResetFormObjDataSet(FormObject* object, int32_t set) {
  if (!object || object->kind != kObjBox || set < 0 || set >= kDataSets || !LockFormObj(object)) return 0;
  BoxRecord* box = object->box;
  DataEntry& entry = box->sets[set].entry;
  // SetBoxData registers structure sketches in set 1 by handle, so the registration goes before
  // the handle is freed.
  if (set == 1) ReleaseQuerySketch(&box->display, entry.data);
  FreeDataEntry(&box->display, &entry, 0);
  object->flags &= ~kObjOverflow;
  return UnlockFormObj(object);
}

void ResetBoxDataSets(FormObject* object) {
  for (int32_t set = 0; set < kDataSets; ++set) ResetFormObjDataSet(object, set);
}

// Frees nothing: the handles in a byte copy still belong to the box it was copied from.
void ClearBoxDataSets(BoxRecord* box) {
  for (BoxDataSet& set : box->sets) {
    set.entry.data = 0;
    set.entry.displayCopy = 0;
    set.rect = RECT{};
  }
  box->display.compiledCalc = nullptr;
}

// The caller owns the returned handle; 0 also stands for a bad set or a failed lock.
QELGlobalHandle CopyBoxSetData(FormObject* object, int32_t set, int displayCopy) {
  if (!object || object->kind != kObjBox || set < 0 || set >= kDataSets || !LockFormObj(object)) return 0;
  BoxRecord* box = object->box;
  QELGlobalHandle copy = CopyDisplayedData(&box->sets[set].entry, &box->display, 0, displayCopy);
  UnlockFormObj(object);
  return copy;
}

void CopyBoxDataSet(FormObject* object, int32_t to, int32_t from) {
  if (to < 0 || to >= kDataSets || from < 0 || from >= kDataSets || to == from) return;
  QELGlobalHandle data = CopyBoxSetData(object, from, 0);
  ResetFormObjDataSet(object, to);
  // With no source data the target stays empty, as just reset.
  if (!data || !LockFormObj(object)) return;
  BoxRecord* box = object->box;
  QELGlobalHandle display = box->sets[from].entry.displayCopy
                                ? CopyDisplayedData(&box->sets[from].entry, &box->display, 0, 1)
                                : 0;
  // Brings over the rectangle and value along with the source's handles, which the next two lines
  // replace; otherwise resetting one set would free the other's data.
  box->sets[to] = box->sets[from];
  box->sets[to].entry.data = data;
  box->sets[to].entry.displayCopy = display;
  UnlockFormObj(object);
}

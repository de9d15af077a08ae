// Fuzz target of pasting into the current box: the clipboard is filled
// from the input (text, packed sketch, connection table or metafile) and
// pasted into a text box and into a structure box of a form in Update
// mode over a scratch database. Seeds are in corpus/paste_current_data.
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/fuzz/clipboard_fill.h"
#include "core/framework/startup.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Runs each input through the clipboard into two boxes of one form. MakeScene builds the database,
// its single entry and the form once per process, and the Scene keeps the form handle for later
// inputs. For each input the clipboard is filled, PasteInto makes one box current and pastes, then
// the same for the other, and the pending update is dropped.
struct Scene {
  QELGlobalHandle form = 0;
};

Scene* MakeScene() {
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  static char home[] = "/tmp/voka_paste_fuzz_XXXXXX";
  if (!mkdtemp(home)) return nullptr;
  setenv("VOKA_HOME", home, 1);
  QELInitialize(0, 0, const_cast<char*>(""), 0);
  FormServices services;
  // Without this entry CurrentFormMode would answer Query, not the Update mode the pastes are made
  // in.
  services.formMode = [] { return int32_t{kModeUpdate}; };
  SetFormServices(&services);
  DSInit(10, nullptr);
  std::string path = std::string(home) + "/paste.db";
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  // The order of creation matters: Root, ID, NOTE and SKETCH are taken as fields 0 to 3 by the
  // numbers used below.
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "NOTE", 2, 0, 0, -1);
  WSCreateAddField(h, "SKETCH", 15, 0, 0, -1);
  WSCreateClose(h);
  if (DSOpen(path.c_str()) <= 0) return nullptr;
  DSSetCursorContext(0);
  DSNewEntry();
  int32_t id = 1;
  DSPutField(1, &id, 4);
  DSFlushPendingUpdates(nullptr);
  DSSetCursorIndex(1);
  DSMarkParentForUpdate(0);
  auto* scene = new Scene;
  scene->form = NewEmptyForm(2);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(scene->form));
  for (int32_t field : {2, 3}) {
    FormObject scratch{};
    InitNewBox(&scratch);
    // Field 2 gets top 2100 and bottom 2900, field 3 gets 3100 and 3900, so the boxes do not
    // overlap.
    RECT rect{100, 100 + field * 1000, 3000, 900 + field * 1000};
    int32_t index = -1;
    FormObject* box = AddFormObj(form, kObjBox, &rect, &index, scratch.data);
    if (box && LockFormObj(box)) {
      SetDisplayFieldInfo(&box->box->display, field);
      UnlockFormObj(box);
    }
  }
  QELGlobalUnlock(scene->form);
  return scene;
}

void PasteInto(QELGlobalHandle handle, int32_t index) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  // The flag is cleared on every object first, so that just the box at index is current. The index
  // must be below count, as it is not checked.
  for (int32_t i = 0; i < form->count; ++i) FormObjAt(form, i)->flags &= ~kObjCurrent;
  FormObjAt(form, index)->flags |= kObjCurrent;
  FindCurFormObj(form);
  QELGlobalUnlock(handle);
  PasteCurrentData(handle, 0, kModeUpdate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input only. A failed setup is remembered as null, and all inputs then
  // return at once.
  static Scene* scene = MakeScene();
  if (!scene || size > (1u << 17)) return 0;
  FillClipboardFromFuzzInput(data, size);
  PasteInto(scene->form, 0);
  PasteInto(scene->form, 1);
  DSAbortUpdate();
  // Marks the parent for update again, as MakeScene did at first, so the next input can paste.
  DSMarkParentForUpdate(0);
  return 0;
}

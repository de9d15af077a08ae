/*
 * Builds residue atoms for tests, reads message texts and puts a sketch into the current test
 * window. The window data may keep its sketch as a pointer or as a handle, and a replacement is
 * stored in the same form.
 */
#include "sketch/residues/tests/residue_fixture.h"

#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "core/framework/window_ops.h"
#include "sketch/residues/residue_library_writer.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>

int32_t AddFixtureResidue(Sketch* s, SkPoint p, const char* code, int32_t klass,
                          std::initializer_list<FixtureAttach> attachments) {
  LibraryResidue r{code, {{6, 0, 0}}, {}, {}};
  // Every attachment sits on the one carbon, atom 0; a left one points along pi, others along 0.
  for (const FixtureAttach& a : attachments)
    r.attachments.push_back({0, a.letter, a.direction, a.direction < 0 ? M_PI : 0.0, !a.used});
  return AddResidueAtomWithFragment(s, p, code, klass, r);
}

std::string MessageText(int32_t id) {
  char text[512] = {};
  QELLoadString(id, text, sizeof text);
  return text;
}

void AttachSketchToTestWindow(Sketch* sketch, const char* name) {
  QELWindowRecord* w = GetSketchWindow();
  // Without a window or sketch nothing changes hands.
  if (!w || !sketch) return;
  sketch->flags &= ~kSketchModified;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    // Noted before the old sketch is disposed of, because it decides the form in which the new one
    // is stored.
    bool held = d->sketch != nullptr;
    if (d->sketch) DisposeSketch(d->sketch);
    else if (d->sketchHandle) DisposeSketch(LockSketch(d->sketchHandle));
    d->sketch = held ? sketch : nullptr;
    d->sketchHandle = held ? sketch->self : UnlockSketch(sketch);
    UnlockSketchWindowData();
  }
  if (name) {
    SetSketchWindowFileName(name);
    QELSetWindowTitle(w, name);
  }
}

/*
 * Remembers one empty-space click for the whole program, deletes selected items through a sketch
 * tree, and tests for numbered template files.
 */
#include "sketch/seams/pending_canvas2.h"

#include "core/files/file_ops.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/drag_tracking.h"

#include <cstdio>

namespace {
SkPoint g_emptyClick{0, 0};
int g_emptyClickSet = 0;
}  // namespace

void SetLastEmptyClickPoint(SkPoint p) {
  g_emptyClick = p;
  g_emptyClickSet = 1;
}
int GetLastEmptyClickPoint(SkPoint* p) {
  // The caller's point stays untouched until a click has been recorded.
  if (p && g_emptyClickSet) *p = g_emptyClick;
  return g_emptyClickSet;
}
void EditClearCommand(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    // A selected container is deleted as a whole; only an unselected one is searched for selected
    // items inside it.
    if (s->items[i].flags & kItemSelected)
      DeleteObj(s, i);
    else if (Sketch* c = GetObjChildSketch(s, i))
      EditClearCommand(c);
  }
}

int TemplateFileExists(int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "tpl%d", static_cast<int>(n));
  // The bare name is tried first, then the one with the extension: for 3, "tpl3" and then
  // "tpl3.skc".
  if (QELFileExists(name, 93)) return 1;
  std::snprintf(name, sizeof name, "tpl%d.skc", static_cast<int>(n));
  return QELFileExists(name, 93) ? 1 : 0;
}

#include "draw/draw_modules.h"

#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/template_pages.h"

int InitDrawModules() {
  // A start begins with an empty page table, whatever an earlier start in
  // this process left.
  FreeTemplatePages();
  if (!InitTemplatePages()) return 0;
  if (!LoadToolCursors()) return 0;
  return 1;
}

void ShutdownDrawModules() {
  FreeUndoSnapshot();
  FreeToolCursors();
  FreeTemplatePages();
}

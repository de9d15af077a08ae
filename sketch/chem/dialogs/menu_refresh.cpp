#include "sketch/chem/dialogs/menu_refresh.h"

#include "core/menus/menu_table.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/view/window_stack.h"

namespace {

DrawMenuHooks g_hooks{};

void Run(void (*update)()) {
  if (update) update();
}

}  // namespace

// Insert, Close, Save, Save As, two commands no menu holds, Print Setup,
// Print, Print Preview; Undo, Paste, Select All, Duplicate, Select Chem
// Group.
const int32_t kDocumentCommands[14] = {515, 517, 519, 520, 521, 522, 524, 525, 526, 769, 773, 776, 777, 778};

void SetDrawMenuHooks(const DrawMenuHooks* hooks) { g_hooks = hooks ? *hooks : DrawMenuHooks{}; }

void RefreshDrawMenus() {
  if (g_hooks.documentOpen && g_hooks.documentOpen()) {
    BeginSketchDrawing();
    Run(g_hooks.updateEditMenu);
    Run(g_hooks.updateFileMenu);
    Update3DMenu();
    Run(g_hooks.updateOptionsMenu);
    Run(g_hooks.updateSequenceMenu);
    EndSketchDrawing();
    return;
  }
  for (int32_t id : kDocumentCommands) QELToggleMenuItem(id, 0);
}

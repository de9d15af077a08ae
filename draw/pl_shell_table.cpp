/*
 * Fills one table of function pointers that lets PL programs reach the drawing program's windows,
 * files, clipboard and menus without the PL code calling it directly. InstallPLShellServices hands
 * the table over at start-up. Most entries are the program's own functions; three go through small
 * adapters here, one of which also enforces the window limit.
 */
#include "draw/pl_shell_table.h"

#include "core/dialogs/message_boxes.h"
#include "draw/edit_commands.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/settings_file.h"
#include "draw/sketch_windows.h"
#include "pl/host/pl_shell_services.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/view/window_stack.h"

namespace {

// A PL program opens windows under the same limit as File > New.
QELWindowRecord* OpenWindowForPL(Sketch* sketch, const char* title) {
  // Checked before anything is opened, so at the limit the PL program gets a message and a null
  // window.
  if (GetSketchWindowCount() >= kMaxSketchWindows) {
    QELErrorWindow(GetSketchWindow(), kMsgNoWindowsLeft, nullptr, nullptr);
    return nullptr;
  }
  return OpenSketchWindow(sketch, title);
}

void CopyForPL(Sketch* sketch, int32_t mode) { CutCopyClearSketch(sketch, mode); }
void PasteForPL(Sketch* sketch, int32_t zoomIndex) { EditPaste(sketch, zoomIndex); }

}  // namespace

void InstallPLShellServices() {
  pl::PLShellServices services{};
  services.open_sketch_window = OpenWindowForPL;
  services.query_close_document = QueryCloseSketchWindow;
  services.open_sketch_file = OpenSketchFile;
  services.read_draw_settings_file = ReadDrawSettingsFile;
  services.put_sketch_on_clipboard = CopyForPL;
  services.paste_clipboard_into_sketch = PasteForPL;
  services.render_pending_clipboard = FlushClipSketch;
  services.update_edit_menu = UpdateEditMenuStates;
  services.update_file_menu = UpdateFileMenuStates;
  pl::PLSetShellServices(&services);
}

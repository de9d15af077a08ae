// The shell's table as the PL intrinsics reach it.
#include "pl/host/pl_shell_services.h"

namespace pl {
namespace {
// Starts with every entry null, so the forwarders below test just their own entry and work the
// same before a shell is installed and after it is removed.
PLShellServices g_shell{};
}  // namespace

void PLSetShellServices(const PLShellServices* services) {
  // Copied by value, so the caller's table need not outlive the call.
  g_shell = services != nullptr ? *services : PLShellServices{};
}

// Never null, though its entries may be. The pointer stays the same when another table is
// installed, and its holder then sees the new entries.
const PLShellServices* PLGetShellServices() { return &g_shell; }

QELWindowRecord* PLOpenSketchWindow(Sketch* sketch, const char* title) {
  return g_shell.open_sketch_window ? g_shell.open_sketch_window(sketch, title) : nullptr;
}

int PLQueryCloseDocument(int32_t mode) {
  // Zero means that the window may not be closed, so without a shell the answer is the cautious
  // one.
  return g_shell.query_close_document ? g_shell.query_close_document(mode) : 0;
}

QELWindowRecord* PLOpenSketchFile(const char* fileName) {
  return g_shell.open_sketch_file ? g_shell.open_sketch_file(fileName) : nullptr;
}

int PLReadDrawSettingsFile(const char* fileName, int32_t directoryCode) {
  return g_shell.read_draw_settings_file ? g_shell.read_draw_settings_file(fileName, directoryCode)
                                         : 0;
}

void PLPutSketchOnClipboard(Sketch* sketch, int32_t mode) {
  if (g_shell.put_sketch_on_clipboard) g_shell.put_sketch_on_clipboard(sketch, mode);
}

void PLPasteClipboardIntoSketch(Sketch* sketch, int32_t mode) {
  if (g_shell.paste_clipboard_into_sketch) g_shell.paste_clipboard_into_sketch(sketch, mode);
}

void PLRenderPendingClipboard() {
  if (g_shell.render_pending_clipboard) g_shell.render_pending_clipboard();
}

void PLUpdateEditMenu() {
  if (g_shell.update_edit_menu) g_shell.update_edit_menu();
}

void PLUpdateFileMenu() {
  if (g_shell.update_file_menu) g_shell.update_file_menu();
}

}  // namespace pl

// The sketch clipboard of PL programs in the database program: a program's
// copy (2045) and paste (2044) go through the shared sketch clipboard, so a
// structure a program copies can be pasted by an add-in's dialog, and one
// copied in the drawing program reaches both.
#include "base/shell/pl_clipboard_services.h"

#include "pl/host/pl_shell_services.h"
#include "sketch/clipboard/clipboard_commands.h"

namespace {

void CopyForPL(Sketch* sketch, int32_t mode) { CutCopyClearSketch(sketch, mode); }
void PasteForPL(Sketch* sketch, int32_t zoomIndex) { EditPaste(sketch, zoomIndex); }

}  // namespace

void InstallBasePLClipboard() {
  const pl::PLShellServices* current = pl::PLGetShellServices();
  pl::PLShellServices services = current != nullptr ? *current : pl::PLShellServices{};
  services.put_sketch_on_clipboard = CopyForPL;
  services.paste_clipboard_into_sketch = PasteForPL;
  services.render_pending_clipboard = FlushClipSketch;
  pl::PLSetShellServices(&services);
}

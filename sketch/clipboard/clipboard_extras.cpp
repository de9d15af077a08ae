/*
 * Puts residue sequences on the clipboard as text, types clipboard text into an open sequence, and
 * holds the window at zoom index 1 while a FullSizeZoom lives.
 */
#include "sketch/clipboard/clipboard_extras.h"

#include "core/memory/global_handle.h"
#include "core/textedit/clipboard_text.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

void AddSequenceTextToClipboard(Sketch* sketch) {
  if (sketch == nullptr) return;
  QELGlobalHandle text = BuildSequenceText(sketch, 0);
  if (text == 0) return;
  QELAddTextToClipboard(text);
  // The text block still belongs to this function after the add, so it is freed here.
  qelGlobalFree(text);
}

int PasteTextIntoSequence(Sketch* sketch) {
  QELGlobalHandle text = QELGetClipboardText();
  if (text == 0) return 0;
  const char* bytes = static_cast<const char*>(QELGlobalLock(text));
  // A null lock types nothing but still returns 1, so EditPaste does not go on to paste a sketch.
  if (bytes != nullptr) PasteSequenceText(sketch, bytes);
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  return 1;
}

namespace {

// A zoom change inside an open drawing bracket leaves the bracket's
// mapping behind: it is set again for the new zoom.
void ZoomKeepingMapping(int32_t index) {
  bool drawing = IsVirtualDrawing() != 0;
  if (drawing) EndSketchDrawing();
  SetZoom(index);
  if (drawing) BeginSketchDrawing();
}

}  // namespace

FullSizeZoom::FullSizeZoom() {
  if (GetSketchWindow() == nullptr) return;
  previous_ = GetZoomIndex();
  if (previous_ != 1) ZoomKeepingMapping(1);
}

FullSizeZoom::~FullSizeZoom() {
  // Without a window previous_ keeps its initial 1, so nothing is restored.
  if (previous_ != 1) ZoomKeepingMapping(previous_);
}

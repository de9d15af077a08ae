// What the box can copy and paste: the clipboard kind tests behind CopyOK,
// PasteOK and the Paste method.
#include "controls/qelbox/box_control.h"

#include "platform/clipboard.h"

bool CVOKACtrl::CanCopy() {
  CValueHolder& h = CurrentHolder();
  if (CValueHolder::IsStructureType(state_.fieldType)) return h.GetSketch() != 0;
  return !h.DisplayText().empty() || h.HasContent();
}

// A structure of field type t on the clipboard: the core's own sketch or
// connection-table format, or a picture, pasted into a scratch sketch that
// must be a molecule (9), a reaction (10) or anything at all (15, or a type
// not known yet).
bool CVOKACtrl::ClipboardHoldsStructure(int32_t t) {
  return client_ != nullptr && client_->ClipboardHasSketchKind(t) != 0;
}

bool CVOKACtrl::CanPaste() {
  if (state_.fieldType <= 0) return false;
  if (CValueHolder::IsStructureType(state_.fieldType)) return ClipboardHoldsStructure(state_.fieldType);
  return IsClipboardFormatAvailable(CF_TEXT) != 0;
}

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
  if (client_ == nullptr) return false;
  if (!client_->IsClipboardTypeAvailable(0) && !client_->IsClipboardTypeAvailable(1) &&
      !IsClipboardFormatAvailable(CF_METAFILEPICT))
    return false;
  int32_t scratch = client_->CreateSketch();
  if (scratch == 0) return false;
  client_->PasteSketchFromClipboard(scratch);
  bool ok = false;
  if (t == 9) ok = client_->IsSketchMolecule(scratch) != 0;
  else if (t == 10) ok = client_->IsSketchReaction(scratch) != 0;
  else if (t == 15 || t <= 0) ok = client_->GetTotalSkObjs(scratch) > 0;
  client_->DeleteSketch(scratch);
  return ok;
}

bool CVOKACtrl::CanPaste() {
  if (state_.fieldType <= 0) return false;
  if (CValueHolder::IsStructureType(state_.fieldType)) return ClipboardHoldsStructure(state_.fieldType);
  return IsClipboardFormatAvailable(CF_TEXT) != 0;
}

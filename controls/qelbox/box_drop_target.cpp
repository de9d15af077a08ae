// Drops on the box, and the text it renders for copies and drags.
#include "controls/qelbox/box_drop_target.h"

#include "controls/qelbox/box_control.h"
#include "platform/clipboard.h"
#include "platform/windows.h"

#include <cstring>

using voka_controls::ClientTraceLine;

// Lets the box receive dropped text and hand out its own. DragEnter takes a reference to the
// offered data, Effect judges that held object for DragEnter, DragOver and Drop, and DragLeave or
// Drop releases it; Drop reads held_, not its own argument. The target's IUnknown calls go to the
// box, so a reference to it is one to the box. TakeDroppedText then sets the value or fires an
// event, depending on autoPaste.
HRESULT CBoxDropTarget::QueryInterface(REFIID riid, void** out) { return box_->QueryInterface(riid, out); }
ULONG CBoxDropTarget::AddRef() { return box_->AddRef(); }
ULONG CBoxDropTarget::Release() { return box_->Release(); }

void CBoxDropTarget::Forget() {
  if (held_ != nullptr) held_->Release();
  held_ = nullptr;
}

DWORD CBoxDropTarget::Effect(DWORD keyState) const {
  if (held_ == nullptr || !box_->AcceptsDroppedText() || !VokaDataOffers(held_, CF_TEXT)) return DROPEFFECT_NONE;
  // Worked out anew on each call, as Ctrl may be pressed or let go during the drag: held means
  // copy, otherwise move.
  return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

HRESULT CBoxDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINT, DWORD* effect) {
  ClientTraceLine("BOX:  IDropTarget::DragEnter\n");
  if (effect != nullptr) *effect = DROPEFFECT_NONE;
  // Drops any data left from an earlier drag before held_ is overwritten, which would leak its
  // reference.
  Forget();
  const bool structure = CValueHolder::IsStructureType(box_->state().fieldType);
  if (data != nullptr && ((structure && VokaDataOffers(data, CF_METAFILEPICT, TYMED_MFPICT)) ||
                          VokaDataOffers(data, CF_TEXT))) {
    held_ = data;
    held_->AddRef();
  }
  if (effect != nullptr) *effect = Effect(keyState);
  return S_OK;
}

HRESULT CBoxDropTarget::DragOver(DWORD keyState, POINT, DWORD* effect) {
  ClientTraceLine("BOX:  IDropTarget::DragOver\n");
  if (effect != nullptr) *effect = Effect(keyState);
  return S_OK;
}

HRESULT CBoxDropTarget::DragLeave() {
  ClientTraceLine("BOX:  IDropTarget::DragLeave\n");
  Forget();
  return S_OK;
}

HRESULT CBoxDropTarget::Drop(IDataObject*, DWORD keyState, POINT, DWORD* effect) {
  ClientTraceLine("BOX:  IDropTarget::Drop\n");
  DWORD result = Effect(keyState);
  if (result != DROPEFFECT_NONE) {
    FORMATETC f{CF_TEXT, nullptr, 1, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (SUCCEEDED(held_->GetData(&f, &medium)) && medium.hGlobal != 0) {
      const char* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
      // The text ends at its first zero, never past its block.
      std::string text = bytes != nullptr ? std::string(bytes, strnlen(bytes, GlobalSize(medium.hGlobal))) : "";
      GlobalUnlock(medium.hGlobal);
      box_->TakeDroppedText(text);
    } else {
      // Reporting a move here would let the source delete text that never arrived.
      result = DROPEFFECT_NONE;  // nothing was taken
    }
    ReleaseStgMedium(&medium);
  }
  if (effect != nullptr) *effect = result;
  Forget();
  return S_OK;
}

bool CVOKACtrl::AcceptsDroppedText() const { return state_.fieldType == 1 || state_.fieldType == 2; }

void CVOKACtrl::TakeDroppedText(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(text.c_str());
  if (state_.autoPaste) SetCurrentValue(v);
  else FireEvent(kDataFromTextEdit, &v, 1);
  // The string stays this method's own on both routes and is freed only after the setter or the
  // event has returned.
  VariantClear(&v);
}

// The current holder's display text for a copy or a drag; none when empty.
HGLOBAL CVOKACtrl::RenderText() {
  const std::string& text = CurrentHolder().DisplayText();
  if (text.empty()) return 0;
  // One byte more than the text for its closing zero: "abc" asks for 4. On success the caller
  // receives the unlocked block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  char* bytes = block != 0 ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (bytes == nullptr) {
    if (block != 0) GlobalFree(block);
    return 0;
  }
  memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

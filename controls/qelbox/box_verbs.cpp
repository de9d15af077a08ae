// The verbs a container runs on the box, the in-place Edit menu it merges
// while the text editor may be open, and the toolbar hooks.
#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_property_pages.h"

#include "platform/menus.h"
#include "platform/windows.h"

using voka_controls::ClientTraceLine;

namespace {

constexpr LONG kVerbProperties = -7, kVerbInPlaceActivate = -5, kVerbUIActivate = -4, kVerbHide = -3,
               kVerbOpen = -2, kVerbShow = -1, kVerbPrimary = 0;

}  // namespace

std::string CVOKACtrl::AmbientName() const { return site_ != nullptr ? site_->DisplayName() : std::string(); }

// The box's window at the position, shown (in-place activation).
HRESULT CVOKACtrl::ActivateInPlace(HWND parent, const RECT* position) {
  if (hwnd_ == 0) {
    if (parent == 0 || position == nullptr) return E_INVALIDARG;
    return CreateControlWindow(parent, *position) != 0 ? S_OK : E_FAIL;
  }
  if (position != nullptr)
    MoveWindow(hwnd_, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
  ShowWindow(hwnd_, SW_SHOW);
  return S_OK;
}

// After an activating verb with editing enabled: the rectangle is kept, the
// field resolved, and a field that is no structure opens the text editor.
void CVOKACtrl::EditAfterVerb(const RECT* position) {
  if (position != nullptr) positionRect_ = *position;
  if (state_.fieldNumber < 0 && EnsureDatabase()) client_->PopDb();
  if (state_.fieldType > 0 && !CValueHolder::IsStructureType(state_.fieldType) && editor_ == 0) EditData(0);
}

HRESULT CVOKACtrl::OwnerDoVerb(LONG verb, HWND parent, const RECT* position) {
  const std::string name = AmbientName();
  if (verb == kVerbProperties) {
    ClientTraceLine("BOX<%s>:  Verb:  Properties\n", name.c_str());
    OnProperties(parent != 0 ? parent : hwnd_);
    return S_OK;
  }
  if (verb == kVerbInPlaceActivate || verb == kVerbUIActivate || verb == kVerbPrimary) {
    if (verb == kVerbInPlaceActivate) ClientTraceLine("BOX<%s>:  Verb:  InPlaceActivate\n", name.c_str());
    // (The box never opens in a window of its own here, so these verbs
    // always go on as the primary one.)
    if (verb != kVerbPrimary) ClientTraceLine("BOX<%s>:  Verb:  UIActivate\n", name.c_str());
    ClientTraceLine("BOX<%s>:  Verb:  Primary\n", name.c_str());
    PrepareInPlaceMenu();
    HRESULT hr = ActivateInPlace(parent, position);
    if (FAILED(hr)) return hr;
    if (verb != kVerbInPlaceActivate && EditingEnabled()) EditAfterVerb(position);
    return S_OK;
  }
  if (verb == kVerbHide) {
    if (hwnd_ != 0) ShowWindow(hwnd_, SW_HIDE);
    return S_OK;
  }
  if (verb == kVerbOpen) {
    ClientTraceLine("BOX<%s>:  Verb:  Open\n", name.c_str());
    // A window of its own is a window on the container's form here.
    return ActivateInPlace(parent, position);
  }
  if (verb == kVerbShow) {
    PrepareInPlaceMenu();
    // The window is there whether or not editing is enabled: a box that
    // cannot be edited is still shown.
    return ActivateInPlace(parent, position);
  }
  if (verb >= 1) {
    ClientTraceLine("Executing for default verb: %ld\n", static_cast<long>(verb));
    PrepareInPlaceMenu();
    if (verb == 1) {
      OnProperties(parent != 0 ? parent : hwnd_);
      return S_OK;
    }
    if (!EditingEnabled()) return S_OK;
    HRESULT hr = ActivateInPlace(parent, position);
    if (SUCCEEDED(hr)) EditAfterVerb(position);
    return hr;
  }
  return E_NOTIMPL;  // -6 and below -7
}

void CVOKACtrl::PrepareInPlaceMenu() {
  if (state_.fieldType <= 0 && EnsureDatabase()) client_->PopDb();
  const bool wanted = EditingEnabled() && state_.fieldType > 0 && !CValueHolder::IsStructureType(state_.fieldType) &&
                      state_.swapMenus;
  if (wanted) {
    if (inPlaceMenu_ == 0) {
      HMENU bar = CreateMenu();
      HMENU edit = CreatePopupMenu();
      AppendMenuA(edit, MF_STRING, 57643, "&Undo\tCtrl+Z");
      AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(edit, MF_STRING, 57635, "Cu&t\tCtrl+X");
      AppendMenuA(edit, MF_STRING, 57634, "&Copy\tCtrl+C");
      AppendMenuA(edit, MF_STRING, 57637, "&Paste\tCtrl+V");
      AppendMenuA(edit, MF_STRING, 57632, "Cle&ar\tDel");
      AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(edit), "&Edit");
      inPlaceMenu_ = bar;
    }
  } else if (inPlaceMenu_ != 0) {
    DestroyMenu(inPlaceMenu_);
    inPlaceMenu_ = 0;
  }
}

void CVOKACtrl::OnShowToolBars() { ClientTraceLine("BOX:  OnShowToolBars\n"); }

void CVOKACtrl::OnHideToolBars() {
  ClientTraceLine("BOX:  OnHideToolBars\n");
  CommitTextEdit();
}

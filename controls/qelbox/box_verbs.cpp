// The verbs a container runs on the box, the in-place Edit menu it merges
// while the text editor may be open, and the toolbar hooks.
#include "controls/qelbox/box_control.h"

#include "controls/qelbox/box_property_pages.h"
#include "platform/clipboard.h"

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
    if (verb != kVerbInPlaceActivate) ShowInPlaceMenu(true);
    if (verb != kVerbInPlaceActivate && EditingEnabled()) EditAfterVerb(position);
    return S_OK;
  }
  if (verb == kVerbHide) {
    ShowInPlaceMenu(false);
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
    HRESULT hr = ActivateInPlace(parent, position);
    if (SUCCEEDED(hr) && EditingEnabled()) ShowInPlaceMenu(true);
    return hr;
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
    if (SUCCEEDED(hr)) {
      ShowInPlaceMenu(true);
      EditAfterVerb(position);
    }
    return hr;
  }
  return E_NOTIMPL;  // -6 and below -7
}

void CVOKACtrl::BeginModalState() {
  if (hwnd_ != 0) EnableWindow(hwnd_, FALSE);
}

void CVOKACtrl::EndModalState() {
  if (hwnd_ != 0) EnableWindow(hwnd_, TRUE);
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
    ShowInPlaceMenu(false);
    DestroyMenu(inPlaceMenu_);
    inPlaceMenu_ = 0;
  }
}

// The container's frame shows the Edit menu while the box is active in
// place; its popups and commands come to the box's window.
void CVOKACtrl::ShowInPlaceMenu(bool show) {
  const HMENU menu = show && hwnd_ != 0 ? inPlaceMenu_ : 0;
  if (menu == 0 && !menuShown_) return;
  IOleClientSite* site = nullptr;
  object_.GetClientSite(&site);
  IOleInPlaceFrame* frame = nullptr;
  if (site != nullptr && SUCCEEDED(site->QueryInterface(IID_IOleInPlaceFrame, reinterpret_cast<void**>(&frame)))) {
    if (SUCCEEDED(frame->SetMenu(menu, menu != 0 ? hwnd_ : 0))) menuShown_ = menu != 0;
    frame->Release();
  }
  if (site != nullptr) site->Release();
}

// The Edit menu's items as the open text editor allows them: Undo when it
// can undo, Cut, Copy and Clear with a selection, Paste with text on the
// clipboard; all off without an editor.
void CVOKACtrl::UpdateEditMenu(HMENU popup) {
  DWORD start = 0, end = 0;
  if (editor_ != 0) SendMessageA(editor_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool selection = editor_ != 0 && start != end;
  const struct {
    UINT id;
    bool on;
  } items[] = {{57643, editor_ != 0 && SendMessageA(editor_, EM_CANUNDO, 0, 0) != 0},
               {57635, selection},
               {57634, selection},
               {57632, selection},
               {57637, editor_ != 0 && IsClipboardFormatAvailable(CF_TEXT) != 0}};
  for (const auto& item : items) EnableMenuItem(popup, item.id, MF_BYCOMMAND | (item.on ? MF_ENABLED : MF_GRAYED));
}

void CVOKACtrl::OnShowToolBars() { ClientTraceLine("BOX:  OnShowToolBars\n"); }

void CVOKACtrl::OnHideToolBars() {
  ClientTraceLine("BOX:  OnHideToolBars\n");
  CommitTextEdit();
}

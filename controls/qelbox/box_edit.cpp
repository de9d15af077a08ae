// Editing a box's value in place: the multi-line text editor over the
// content, its commit and cancel, and the digits-only record field.
#include "controls/qelbox/box_control.h"

#include "platform/controls.h"
#include "platform/fonts.h"

#include <algorithm>
#include <cstring>

using voka_controls::ClientTraceLine;

namespace {

constexpr int kEditorId = 999;

WNDPROC g_editProc = nullptr;

// Digits and backspace only; Enter asks the parent to move (message 1025).
LRESULT CALLBACK NumberEditProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_CHAR) {
    if ((wp >= '0' && wp <= '9') || wp == VK_BACK) return CallWindowProcA(g_editProc, w, message, wp, lp);
    if (wp != VK_RETURN && wp != '\n') MessageBeep(0);
    return 0;
  }
  if (message == WM_KEYDOWN && wp == VK_RETURN) {
    PostMessageA(GetParent(w), 1025, 0, 0);
    return 0;
  }
  return CallWindowProcA(g_editProc, w, message, wp, lp);
}

}  // namespace

void MakeNumberEdit(HWND edit) {
  if (edit == 0) return;
  WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NumberEditProc)));
  if (g_editProc == nullptr) g_editProc = old;
}

void CVOKACtrl::StartEdit() {
  if (!EditingEnabled()) return;
  if (state_.fieldNumber < 0 && EnsureDatabase()) client_->PopDb();
  int32_t sketch = 0;
  if (CValueHolder::IsStructureType(state_.fieldType)) {
    if (!object_.BoundPropertyRequestEdit(51)) return;
    sketch = CurrentHolder().GetSketch();
  }
  EditData(sketch);
}

BOOL CVOKACtrl::EditData(int32_t sketch) {
  ClientTraceLine("EditData\n");
  if (state_.fieldNumber < 0 && EnsureDatabase()) client_->PopDb();
  if (state_.fieldType > 0 && CValueHolder::IsStructureType(state_.fieldType)) return EditStructure(sketch);
  if (editor_ != 0) return FALSE;
  // The text before wrapping: taking the wrapped text apart again would
  // lose the blank dropped at each soft break, and commit that loss.
  std::string text = CurrentHolder().DisplayText();
  ClientTraceLine("BOX:  Starting text editor\n");
  if (hwnd_ == 0) return FALSE;
  // The editor lies over the content and the box's own scroll bars, which
  // scroll the shown value, not the editor: only the navigation bar stays.
  RECT r{};
  GetClientRect(hwnd_, &r);
  nav_.TakeArea(&r);
  r.left -= 1;
  r.right += 1;
  editor_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                            r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd_, static_cast<HMENU>(kEditorId), 0,
                            nullptr);
  if (editor_ == 0) return FALSE;
  HDC dc = GetDC(hwnd_);
  editorFont_ = MakeTextFont(dc);
  ReleaseDC(hwnd_, dc);
  SendMessageA(editor_, WM_SETFONT, static_cast<WPARAM>(editorFont_), 0);
  std::string shown;
  for (char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  SetWindowTextA(editor_, shown.c_str());
  SetFocus(editor_);
  SendMessageA(editor_, EM_SETSEL, 0, 0);
  SendMessageA(editor_, EM_SCROLLCARET, 0, 0);
  return TRUE;
}

void CVOKACtrl::CancelEditData() {
  CancelStructureEdit();
  if (editor_ != 0) {
    HWND w = editor_;
    editor_ = 0;  // a focus change while it goes commits nothing
    if (IsWindow(w)) DestroyWindow(w);
  }
  if (editorFont_ != 0) DeleteObject(editorFont_);
  editorFont_ = 0;
}

void CVOKACtrl::CommitTextEdit() {
  if (editor_ == 0) return;
  const int length = GetWindowTextLengthA(editor_);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(editor_, text.data(), length + 1);
  text.resize(strlen(text.c_str()));
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  CancelEditData();
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(text.c_str());
  if (state_.autoPaste) SetCurrentValue(v);
  else FireEvent(kDataFromTextEdit, &v, 1);
  VariantClear(&v);
}

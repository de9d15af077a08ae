// What the control, dialog and menu files share: notifications to the
// parent, per-window state kept beside the window, and the few drawing
// helpers the controls paint with.
#pragma once

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/windows.h"

#if __has_include("platform/fonts.h")
#include "platform/fonts.h"
#else
// Text layout flags, for the time the text layer is absent.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOPREFIX 0x00000800
#endif

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace voka {

// Per-window state of one control class: made on WM_NCCREATE (or on first
// use), dropped on WM_NCDESTROY.
template <typename T>
class ControlStates {
 public:
  T* Get(HWND h) {
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second.get();
  }
  T* Make(HWND h) {
    auto& p = map_[h];
    p = std::make_unique<T>();
    return p.get();
  }
  void Drop(HWND h) { map_.erase(h); }

 private:
  std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

// WM_COMMAND (id, code) from a control to its parent.
void CtlNotify(HWND ctl, int code);
// WM_NOTIFY with hdr filled from the control.
LRESULT CtlNotifyHdr(HWND ctl, UINT code, NMHDR* hdr);
int CtlId(HWND ctl);
DWORD CtlStyle(HWND ctl);

// Drawing helpers (device pixels, exclusive rectangles).
void CtlFill(HDC hdc, const RECT& r, COLORREF c);
void CtlFrame(HDC hdc, const RECT& r, COLORREF c);
// A two-pixel three-dimensional edge: raised (buttons) or sunken (fields).
void CtlEdge(HDC hdc, const RECT& r, bool raised);
// Text in the window's font (WM_GETFONT); DrawText flags. Nothing is drawn
// while the text layer is not there.
void CtlText(HWND hwnd, HDC hdc, const std::string& text, RECT r, UINT dt_flags, COLORREF color);
// The width of text in the window's font (an estimate without the text
// layer: 6 pixels a character).
int CtlTextWidth(HWND hwnd, const std::string& text);
// The height of a line of the window's font.
int CtlLineHeight(HWND hwnd);
// The brush the parent gives for WM_CTLCOLOR... (default: the system one).
HBRUSH CtlColorBrush(HWND ctl, HDC hdc, UINT msg, int default_color);

// The dialog font: "MS Sans Serif" 8 mapped to the fixed face (0 while the
// font layer is not there).
HFONT DialogFont();
// WM_PAINT through a control's own painter.
LRESULT CtlPaintMessage(HWND h, void (*paint)(HWND, HDC));
// WM_PAINT through a painter that also takes the control's state.
template <typename State>
LRESULT CtlPaintMessage(HWND h, State* state, void (*paint)(HWND, HDC, State*)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (dc != 0) paint(h, dc, state);
  EndPaint(h, &ps);
  return 0;
}
// The messages simple controls answer alike: their font, a repaint after a
// new text or enabled state, no separate background erase, and painting
// through the control's painter. True, with *result set, when it took msg.
bool CtlCommonMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, HFONT* font,
                      void (*paint)(HWND, HDC), LRESULT* result);

// Registers a control's system class: its window procedure, class
// styles and cursor; no extra bytes and no background brush.
void CtlRegisterClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor);
// Registration of the system classes of this area (the dialog, the
// controls, the menu popup window).
void RegisterDialogClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
void RegisterTreeViewClass();
void RegisterToolTipClass();
void RegisterMenuClass();
void RegisterQelCtlClasses();

// Dialog internals the controls use.
bool DlgIsDialog(HWND hwnd);
// The controls of a window in tab order: a dialog's in template order
// (then any added later), another window's in z-order.
std::vector<HWND> DlgControlOrder(HWND dlg);
// Makes id the default push button (styles of the old and new one).
void DlgSetDefaultButton(HWND dlg, int id);

// A modal loop: runs messages until done() answers true. When nothing can
// arrive any more (the headless rule), on_idle is called; it must end the
// loop (or post something). WM_QUIT ends the loop and is posted again.
struct ModalLoop {
  HWND dlg = 0;  // IsDialogMessage target (0: none)
  std::function<bool()> done;
  std::function<void()> on_idle;
  bool quit = false;
};
void RunModalLoop(ModalLoop* loop);

// Dialog creation from a parsed template (modal: the caller runs the loop).
struct DlgSpec;
HWND DlgCreateFromSpec(HINSTANCE inst, const DlgSpec& spec, HWND owner, DLGPROC proc,
                       LPARAM param, bool modal);
// Runs a created modal dialog to its end and destroys it; the result.
// on_idle replaces the headless cancel rule when given.
INT_PTR DlgRunModal(HWND dlg, HWND owner, std::function<void()> on_idle = nullptr);
// Focus to a control the way the dialog manager moves it (an edit field
// gets its text selected).
void DlgSetFocus(HWND dlg, HWND ctl);

}  // namespace voka

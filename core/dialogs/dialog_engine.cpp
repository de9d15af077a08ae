// Modal and modeless engine dialogs and their common dialog procedure.
#include "core/dialogs/dialog_engine.h"

#include "core/controls/spin_fields.h"
#include "core/controls/toggle_buttons.h"
#include "core/dialogs/help.h"
#include "core/dialogs/pl_dialog_hooks.h"
#include "core/dialogs/tab_pages.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/startup.h"
#include "core/shell/shell_services.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_utils.h"
#include "core/locale/country.h"
#include "core/textedit/text_edit_ime.h"
#include "core/service_calls/dialogs_menus_controls.h"
#include "core/service_calls/styled_text.h"

#include <cstdio>

namespace {

// A help ID other than 0 takes precedence over the tab page's and the template's in ShowHelp. One
// value serves all dialogs; QELDialogProc resets it when a dialog starts or is destroyed.
int32_t g_help_override = 0;
// Modeless dialogs counted as open; at 0 the message loop's check returns without walking the
// table.
int32_t g_modeless_count = 0;
HWND g_modeless_active_before = 0;

// Windows are made the active one again after a dialog only while the
// program runs as automation server: otherwise the platform does it.
void ReactivateIfServer(HWND before) {
  // The window may have been destroyed while the dialog ran, hence the IsWindow test.
  if (before != 0 && IsWindow(before) && IsAutomationActive()) SetActiveWindow(before);
}

HWND OwnerOf(QELWindowRecord* parent) {
  if (parent != nullptr && parent->window != 0) return parent->window;
  return qelFramework().frame;
}

// Prepares an entry whose window is still 0 and publishes its index in dialog_setup_index. The
// next unknown window to reach BindDialog takes it, so the dialog has to be created right after
// this call.
void FillEntry(QELWindowRecord* record, QELEventProc callback, uint32_t flags,
               int32_t template_id, HINSTANCE module) {
  QELClearWindowRecord(record);
  record->index = static_cast<int32_t>(record - qelWindowTable());
  record->callback = callback;
  record->flags = flags;
  record->template_id = template_id;
  record->resource_module = module;
  qelFramework().dialog_setup_index = record->index;
}

// The entry that waits for its dialog window, bound to the first window
// the engine sees that is not yet in the table.
QELWindowRecord* BindDialog(HWND dialog) {
  QELWindowRecord* record = qelRecordOfWindow(dialog);
  if (record != nullptr) return record;
  QELFrameworkState& st = qelFramework();
  // Index 0 means that no entry waits, so table entry 0 can never be bound this way.
  if (st.dialog_setup_index <= 0) return nullptr;
  record = QELGetWindowRecord(st.dialog_setup_index);
  // Cleared before the checks, so a second window cannot claim the same entry.
  st.dialog_setup_index = 0;
  if (record == nullptr || record->window != 0) return nullptr;
  record->window = dialog;
  return record;
}

// Runs a modal dialog from a free table entry and returns what EndDialog was given. 0 also comes
// back when the table is full, so callers cannot tell that from a dialog ended with 0. The PL
// layer may first replace the callback and the module; the entry is filled only afterwards, so
// that it holds the final ones.
int32_t RunModal(QELWindowRecord* parent, int32_t template_id, QELEventProc callback,
                 HINSTANCE module, LPARAM param) {
  const bool japanese = QELIsJapanese() != 0;
  if (japanese) SetIMEOpen(OwnerOf(parent), FALSE);
  QELWindowRecord* record = qelFreeEntry();
  if (record == nullptr) return 0;
  int32_t taken = 0;
  HINSTANCE pl_module = OfferDialogToSubclassTrigger(template_id, &taken);
  bool pl_context = false;
  if (taken == 1) {
    // A callback returned here means a context was pushed, and pl_context makes sure it is popped
    // once the dialog is over.
    QELEventProc pl_callback = PushPLDialogContext(callback);
    if (pl_callback != nullptr) {
      callback = pl_callback;
      pl_context = true;
    }
    if (pl_module != 0) module = pl_module;
  }
  QELFrameworkState& st = qelFramework();
  FillEntry(record, callback, kQELModalDialog, template_id, module);
  ++st.modal_depth;
  HWND active_before = GetActiveWindow();
  INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCE(template_id), OwnerOf(parent),
                                   QELDialogProc, param);
  --st.modal_depth;
  // If the dialog was never created, its entry is still waiting; without this the next unrelated
  // window would be bound to it.
  if (st.dialog_setup_index == record->index) st.dialog_setup_index = 0;
  // WM_DESTROY normally has cleared the entry already; this also frees it when no window ever
  // came.
  QELClearWindowRecord(record);
  QELSetFocusToEditWindow();
  if (pl_context) PopPLDialogContext();
  ReactivateIfServer(active_before);
  if (japanese) SetIMEOpen(OwnerOf(parent), FALSE);
  return static_cast<int32_t>(result);
}

void WritePlacement(QELWindowRecord* record) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(record->window, &placement)) return;
  char key[32];
  char value[32];
  std::snprintf(key, sizeof key, "Dialog%d", record->template_id);
  // Stores the top before the left, the order PlaceModeless reads. Template 120 at top 40 and left
  // 60 gives "Dialog120" the value "40 60". The normal position is used, so a minimised dialog
  // does not save its minimised place.
  std::snprintf(value, sizeof value, "%d %d", static_cast<int>(placement.rcNormalPosition.top),
                static_cast<int>(placement.rcNormalPosition.left));
  QELWriteLayoutSetting(record, 1, key, value);
}

// Only the position comes from the settings; the size stays that of the window just created. A
// missing value, or one that is not two numbers, centres the dialog: a width of 300 on a 1024
// screen puts the left edge at 362.
void PlaceModeless(QELWindowRecord* record) {
  RECT rect{};
  GetWindowRect(record->window, &rect);
  int32_t width = rect.right - rect.left;
  int32_t height = rect.bottom - rect.top;
  char key[32];
  char value[64];
  std::snprintf(key, sizeof key, "Dialog%d", record->template_id);
  int top = 0;
  int left = 0;
  if (QELReadLayoutSetting(record, 1, key, value, sizeof value) > 0 &&
      std::sscanf(value, "%d %d", &top, &left) == 2) {
    rect = RECT{left, top, left + width, top + height};
  } else {
    int32_t screen_w = 0;
    int32_t screen_h = 0;
    QELQueryScreenSize(&screen_w, &screen_h);
    rect.left = (screen_w - width) / 2;
    rect.top = (screen_h - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
  }
  QELSetWindowSize(record, &rect);
  if (!IsWindowVisible(record->window)) ShowWindow(record->window, SW_SHOW);
}

bool IsPress(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}
bool IsRelease(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}
bool IsDoubleClick(UINT message) {
  return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
         message == WM_MBUTTONDBLCLK;
}

POINT PointOf(LPARAM lparam) {
  // The words are read as signed, because a captured mouse can be left of or above the dialog:
  // 0xFFFB means -5, not 65531.
  return POINT{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
}

// A press on the dialog's button list: 0 without event, or the event's
// message (the press itself while a button is tracked, QELM_MOUSEDOWN).
bool HandlePress(QELWindowRecord* record, HWND dialog, LPARAM lparam, QELEvent* event) {
  if (record->button_list == 0) {
    event->message = QELM_MOUSEDOWN;
    return true;
  }
  int32_t hit = QELButtonHit(record->button_list, PointOf(lparam));
  if (hit < 0) {
    event->message = QELM_MOUSEDOWN;
    return true;
  }
  int32_t state = QELGetButtonState(record->button_list, hit);
  int32_t kind = QELGetButtonKind(record->button_list, hit);
  // A button in state 2, or one of kind 101 already in state 1, swallows the press: the callback
  // is not called and no tracking starts.
  if (state == 2 || (kind == 101 && state == 1)) return false;
  QELButtonTracking& t = qelFramework().dialog_tracking;
  t.tracking = 1;
  t.button_list = record->button_list;
  t.hit_index = hit;
  t.hit_id = QELGetButtonID(record->button_list, hit);
  t.hit_kind = kind;
  // Tracking keeps its own copy of the rectangle and the IDs, so moves and the release are judged
  // against the button that was pressed.
  QELGetButtonRect(record->button_list, hit, &t.rect);
  t.pressed_shown = 1;
  QELDrawPushedButton(record, record->button_list, hit);
  // With the capture, moves and the release arrive even outside the dialog; otherwise tracking
  // could stay on after the button is let go elsewhere.
  SetCapture(dialog);
  return true;
}

// Ends the tracking begun by HandlePress. True means the callback is to be called with the event
// as changed here; false means the release is used up.
bool HandleRelease(QELWindowRecord* record, LPARAM lparam, QELEvent* event) {
  QELButtonTracking& t = qelFramework().dialog_tracking;
  if (!t.tracking) {
    event->message = QELM_MOUSEUP;
    return true;
  }
  // Ended before ReleaseCapture, which sends WM_CAPTURECHANGED at once, so that anything run by
  // that message finds tracking over.
  t.tracking = 0;
  ReleaseCapture();
  POINT point = PointOf(lparam);
  bool inside = PtInRect(&t.rect, point) != 0;
  int32_t state = QELGetButtonState(t.button_list, t.hit_index);
  // No click results when the mouse was let go outside, the button has come to state 2 since the
  // press, or its kind is not 101 to 103. The pushed look is removed if it is still showing.
  if (!inside || state == 2 || t.hit_kind < 101 || t.hit_kind > 103) {
    if (t.pressed_shown) QELRedrawButton(record, t.button_list, t.hit_index);
    return false;
  }
  // Kind 101 becomes the active radio button, and a refusal ends without an event; kind 102 is
  // only drawn up again; kind 103 is toggled. This comes before the callback, which therefore
  // reads the new state.
  if (t.hit_kind == 101) {
    if (!QELSetActiveRadio(record, t.button_list, t.hit_index)) return false;
  } else if (t.hit_kind == 102) {
    QELRedrawButton(record, t.button_list, t.hit_index);
  } else {
    QELToggleListButton(record, t.button_list, t.hit_index);
  }
  event->message = QELM_BUTTON;
  // The callback gets the button's ID, not its index in the list.
  event->wparam = static_cast<WPARAM>(t.hit_id);
  return true;
}

void TrackMove(QELWindowRecord* record, LPARAM lparam) {
  QELButtonTracking& t = qelFramework().dialog_tracking;
  if (!t.tracking) return;
  int inside = PtInRect(&t.rect, PointOf(lparam)) ? 1 : 0;
  // Redraws only when the mouse crosses the button's edge, not on every move.
  if (inside == t.pressed_shown) return;
  t.pressed_shown = inside;
  if (inside) {
    QELDrawPushedButton(record, t.button_list, t.hit_index);
  } else {
    QELRedrawButton(record, t.button_list, t.hit_index);
  }
}

// The first ID that is not 0 wins: the override, then the current tab page's, then the template's
// own. With no override and a page ID of 0, template 120 opens context 120.
void ShowHelp(QELWindowRecord* record) {
  int32_t context = g_help_override;
  if (context == 0 && record->tab_pages != 0) context = QELGetTabPageHelpID(record);
  if (context == 0) context = record->template_id;
  if (context != 0) QELHelp(HELP_CONTEXT, static_cast<ULONG_PTR>(context));
}

}  // namespace

void qelCentreDialogOverIconicParent(HWND dialog) {
  HWND parent = GetParent(dialog);
  if (parent == 0 || !IsIconic(parent)) return;
  RECT rect{};
  GetWindowRect(dialog, &rect);
  int32_t screen_w = GetSystemMetrics(SM_CXSCREEN);
  int32_t screen_h = GetSystemMetrics(SM_CYSCREEN);
  // Half of the screen less the dialog's width and one: a dialog from 100 to 400 on a 1024 screen
  // gives (1024 + 100 - 400 - 1) / 2 = 361.
  int x = (screen_w + rect.left - rect.right - 1) / 2;
  int y = (screen_h + rect.top - rect.bottom - 1) / 2;
  SetWindowPos(dialog, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

int32_t QELDialogBox(QELWindowRecord* parent, int32_t template_id, QELEventProc callback) {
  return RunModal(parent, template_id, callback, QELGetInstance(), 0);
}

// The callback finds param as lparam in both WM_INITDIALOG and QELM_INITDIALOG.
int32_t QELDialogBoxParam(QELWindowRecord* parent, int32_t template_id, QELEventProc callback,
                          LPARAM param) {
  return RunModal(parent, template_id, callback, QELGetInstance(), param);
}

int32_t QELDialogBoxModule(QELWindowRecord* parent, int32_t template_id, QELEventProc callback,
                           HINSTANCE module) {
  return RunModal(parent, template_id, callback, module, 0);
}

// Does the table work of RunModal around a dialog that the platform runs itself. The function must
// not return before its dialog has closed, because the entry is cleared right after it. The entry
// gets its window only if a procedure such as qelCommonDialogHook sees the dialog.
int32_t QELRunCommonDialog(QELCommonDialogFunction function, int32_t template_id, void* argument,
                           QELEventProc callback) {
  QELWindowRecord* record = qelFreeEntry();
  if (record == nullptr || function == nullptr) return 0;
  QELFrameworkState& st = qelFramework();
  FillEntry(record, callback, kQELModalDialog, template_id, QELGetInstance());
  ++st.modal_depth;
  int32_t result = function(argument);
  --st.modal_depth;
  if (st.dialog_setup_index == record->index) st.dialog_setup_index = 0;
  QELClearWindowRecord(record);
  QELSetFocusToEditWindow();
  return result;
}

QELWindowRecord* QELModelessDialogBox(void* unused, int32_t template_id, QELEventProc callback) {
  return QELModelessDialogBoxModule(unused, template_id, callback, QELGetInstance());
}

QELWindowRecord* QELModelessDialogBoxModule(void*, int32_t template_id, QELEventProc callback,
                                            HINSTANCE module) {
  // Read before the dialog exists, since creating it can change the active window.
  HWND active_before = GetActiveWindow();
  QELWindowRecord* record = qelFreeEntry();
  if (record == nullptr) return nullptr;
  g_modeless_active_before = active_before;
  ++g_modeless_count;
  QELFrameworkState& st = qelFramework();
  FillEntry(record, callback, kQELModelessDialog, template_id, module);
  // Raised only while the dialog is created; for a modal dialog it stays raised until the dialog
  // closes.
  ++st.modal_depth;
  HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCE(template_id), st.frame, QELDialogProc, 0);
  --st.modal_depth;
  if (st.dialog_setup_index == record->index) st.dialog_setup_index = 0;
  // Besides a failed creation this catches a dialog that is not bound to this entry. Such a window
  // is destroyed, and the entry and the count are given back.
  if (dialog == 0 || record->window != dialog) {
    if (dialog != 0 && IsWindow(dialog)) DestroyWindow(dialog);
    QELClearWindowRecord(record);
    --g_modeless_count;
    return nullptr;
  }
  PlaceModeless(record);
  // A modeless dialog is often a status window that long work opens and
  // then updates without running the message loop: painted now, it does
  // not wait blank for a loop that comes only when the work is done.
  if (IsWindow(dialog)) UpdateWindow(dialog);
  return record;
}

// Ignores null, an entry without a window and a modal dialog, which has to end through
// QELEndDialog.
void QELEndModelessDialog(QELWindowRecord* record) {
  if (record == nullptr || record->window == 0 || (record->flags & kQELModelessDialog) == 0) return;
  // Must come before DestroyWindow: the position is read from the window, and WM_DESTROY clears
  // the entry with its template ID.
  WritePlacement(record);
  DestroyWindow(record->window);
  if (g_modeless_count > 0) --g_modeless_count;
  record->flags = 0;
  record->window = 0;
  ReactivateIfServer(g_modeless_active_before);
}

int32_t qelModelessDialogCount() { return g_modeless_count; }

// For the message loop: 1 means a modeless dialog has already processed the message, so it must
// not be translated or dispatched again.
int QELIsModelessDialogMessage(MSG* msg) {
  if (g_modeless_count <= 0 || msg == nullptr) return 0;
  for (QELWindowRecord* r = qelNextModelessDialog(nullptr); r != nullptr;
       r = qelNextModelessDialog(r)) {
    if (IsDialogMessageA(r->window, msg)) return 1;
  }
  return 0;
}

void QELEndDialog(QELWindowRecord* record, int32_t result) {
  // Only asks the dialog to close; RunModal returns the result once the dialog's loop has ended.
  if (record != nullptr && record->window != 0) EndDialog(record->window, result);
}

void QELSetDialogHelpID(int32_t help_id) { g_help_override = help_id; }
int32_t qelDialogHelpID() { return g_help_override; }

// Procedure of all engine dialogs: it binds the window to its entry, turns raw messages into
// engine events, calls the entry's callback and then does the work that depends on the answer.
// Messages before WM_INITDIALOG already bind the entry. A window without an entry gets 0, the
// platform's default handling.
INT_PTR CALLBACK QELDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  QELWindowRecord* record = BindDialog(dialog);
  if (record == nullptr) return 0;
  QELEvent event{record, message, wparam, lparam};
  // Holds the event by reference, so changes made to it before the call reach the callback.
  auto call = [&]() -> int32_t {
    return record->callback != nullptr ? record->callback(&event) : 0;
  };
  int32_t result = 0;
  switch (message) {
    case WM_NOTIFY: {
      int32_t command = qelTranslateTreeNotify(&event);
      (void)command;
      result = call();
      break;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // Owner-drawn buttons are drawn here and the callback never sees them; other owner-drawn
      // controls are left to it.
      if (d != nullptr && d->CtlType == ODT_BUTTON) {
        QELDrawToggleButton(d->hwndItem, lparam);
        return 1;
      }
      result = call();
      break;
    }
    case WM_MOUSEMOVE:
      TrackMove(record, lparam);
      result = call();
      break;
    case WM_INITDIALOG: {
      // Reset before the callback runs, so that the callback can set this dialog's own help ID.
      g_help_override = 0;
      qelCentreDialogOverIconicParent(dialog);
      result = call();
      // The callback is called twice, first with WM_INITDIALOG and then with QELM_INITDIALOG. Only
      // the first answer is returned, and it decides whether the platform sets the focus. The
      // event is built anew because the first call may have changed it.
      event = QELEvent{record, QELM_INITDIALOG, wparam, lparam};
      call();
      break;
    }
    case WM_COMMAND: {
      int32_t id = LOWORD(wparam);
      // The command still goes on to the callback after help is shown.
      if (id == kQELHelpButton) ShowHelp(record);
      if (id == kQELTabControl && record->tab_pages != 0) {
        int32_t code = HIWORD(wparam);
        if (code == 2) {
          HWND tabs = GetDlgItem(dialog, kQELTabControl);
          int32_t page = static_cast<int32_t>(SendMessageA(tabs, 1035, 0, 0));
          // The new page is shown before the callback hears of QELM_TABSELECT, so its controls can
          // be used there.
          QELShowTabPage(record, page);
          event.message = QELM_TABSELECT;
        } else if (code == 3) {
          event.message = QELM_TABCHANGE;
        }
      }
      // Every command, a tab control's notices included, is announced first.
      QELEvent pre{record, QELM_PRECOMMAND, wparam, lparam};
      if (record->callback != nullptr) record->callback(&pre);
      // The announcement may have closed the dialog and freed its entry, perhaps for another
      // window; the command itself is then dropped.
      if (record->window == 0 || qelRecordOfWindow(dialog) != record) return 0;
      result = call();
      break;
    }
    case QELM_SPINSETTEXT:
      QELSpinSetText(record, static_cast<int32_t>(wparam), lparam);
      // A dialog procedure's return value only says that the message was handled; the sender's
      // answer has to go through DWLP_MSGRESULT.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
      return 1;
    case QELM_SPINGETTEXT:
      QELSpinGetText(record, static_cast<int32_t>(wparam), lparam);
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
      return 1;
    case QELM_SPINSTEPUP:
      qelSpinStepUp(record, static_cast<int32_t>(wparam), lparam);
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
      return 1;
    case QELM_SPINSTEPDOWN:
      qelSpinStepDown(record, static_cast<int32_t>(wparam), lparam);
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
      return 1;
    default:
      if (IsPress(message)) {
        if (!HandlePress(record, dialog, lparam, &event)) return 0;
      } else if (IsRelease(message)) {
        if (!HandleRelease(record, lparam, &event)) return 0;
      } else if (IsDoubleClick(message)) {
        // A double click on a list button is swallowed; anywhere else it becomes QELM_DBLCLK.
        if (record->button_list != 0 && QELButtonHit(record->button_list, PointOf(lparam)) >= 0) {
          return 0;
        }
        event.message = QELM_DBLCLK;
      }
      result = call();
      break;
  }
  if (message == WM_DESTROY) {
    g_help_override = 0;
    // Cleared only now, so that the callback still had a complete entry while it handled
    // WM_DESTROY.
    QELClearWindowRecord(record);
  } else if (event.message == QELM_TABSELECT) {
    HWND tabs = GetDlgItem(dialog, kQELTabControl);
    if (LOWORD(lparam) != 0 && tabs != 0) SetFocus(tabs);
  } else if (event.message == QELM_TABCHANGE) {
    // An answer of 0, which a missing callback also gives, marks the tab control; any other drops
    // the help ID set so far.
    if (result == 0) {
      qelMarkTabChange(GetDlgItem(dialog, kQELTabControl));
    } else {
      g_help_override = 0;
    }
  }
  return result;
}

// Makes F1 work as the help button in modal dialogs and in menus opened over them. It never claims
// the message, so the key also takes its normal way.
LRESULT CALLBACK QELMessageFilter(int code, WPARAM, LPARAM lparam) {
  // The hook codes of dialog and menu loops.
  constexpr int kDialogLoop = 0;
  constexpr int kMenuLoop = 2;
  MSG* msg = reinterpret_cast<MSG*>(lparam);
  if ((code == kDialogLoop || code == kMenuLoop) && msg != nullptr &&
      msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    for (int32_t i = 1; i < kQELWindowTableSize; ++i) {
      QELWindowRecord* r = QELGetWindowRecord(i);
      if (r != nullptr && r->window != 0 && (r->flags & kQELModalDialog) != 0 &&
          (r->window == msg->hwnd || IsChild(r->window, msg->hwnd))) {
        // Posted, so help opens from QELDialogProc after this filter has returned, along the same
        // path as a click on the button.
        PostMessageA(r->window, WM_COMMAND, kQELHelpButton, 0);
        break;
      }
    }
  }
  // No other hook is chained on this platform.
  return 0;
}

// The frame's window procedure: turns the frame's messages into events of
// the master callback, runs the Window menu, activation and closing.
#include "core/drawing/drawing_layer.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "core/locale/locale_settings.h"
#include "core/shell/shell_services.h"
#include "core/service_calls/dialogs_menus_controls.h"
#include "core/service_calls/styled_text.h"

namespace {

constexpr UINT kOwnerDrawMenu = 1;  // ODT_MENU

const char kAutomationBusy[] =
    "An external application is using VOKA/Base through OLE Automation.  Please\n"
    "shut down that application before closing VOKA/Base.  Click Terminate Server\n"
    "in Help About if you cannot leave VOKA/Base in any other way.";

// The frame's events go to the master callback; commands, menu set-up and
// frame activation carry the active MDI child's record when one is active.
int32_t FrameEvent(UINT message, WPARAM wparam, LPARAM lparam) {
  QELWindowRecord* master = QELMasterWindow();
  QELWindowRecord* record = master;
  if (message == WM_COMMAND || message == WM_INITMENU || message == QELM_FRAMEACTIVATE) {
    // If no child is active, or its window has no record, the event keeps the master record. The
    // function called is the master's in either case; the child shows up just in the event.
    if (QELWindowRecord* child = qelRecordOfWindow(qelFramework().active_child)) record = child;
  }
  QELEvent event{record, message, wparam, lparam};
  if (master->callback != nullptr) return master->callback(&event);
  return QELDefaultWindowProc(&event);
}

// Stops at the first open modal dialog, searching from entry 1. The output handle is left
// untouched when there is none, so look at the result first.
bool ModalDialogOpen(HWND* dialog) {
  for (int32_t i = 1; i < kQELWindowTableSize; ++i) {
    QELWindowRecord* r = QELGetWindowRecord(i);
    if (r->window != 0 && (r->flags & kQELModalDialog) != 0) {
      *dialog = r->window;
      return true;
    }
  }
  return false;
}

LRESULT FrameCommand(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  QELFrameworkState& st = qelFramework();
  // A high word of 1 marks an accelerator. No menu was opened for it, so WM_INITMENU is sent here
  // to let the callback set up the menu before the command runs.
  if (HIWORD(wparam) == 1) SendMessageA(hwnd, WM_INITMENU, GetMenu(hwnd), 0);
  UINT command = LOWORD(wparam);
  // The Window menu's commands are told apart first: Tile (0xFF00) would
  // otherwise pass for a maximized child's system command, whose low
  // nibble is 0 too, and do nothing.
  if ((command & 0xFF00u) == 0xFF00u) {
    switch (command) {
      case 0xFF00:
        SendMessageA(st.mdi_client, WM_MDITILE, 0, 0);
        break;
      case 0xFF01:
        SendMessageA(st.mdi_client, WM_MDICASCADE, 0, 0);
        break;
      case 0xFF02:
        QELCloseAllWindows();
        break;
      case 0xFF03:
        SendMessageA(st.mdi_client, WM_MDIICONARRANGE, 0, 0);
        break;
      default:
        DefFrameProcA(hwnd, st.mdi_client, WM_COMMAND, wparam, lparam);
        break;
    }
    return 0;
  }
  // System commands of a maximized child arrive through the frame's menu bar and belong to
  // DefFrameProcA. 0xF060 masks to 0xF000 and goes there; 0xF061 masks to 0xF001 and goes to the
  // callback.
  if ((command & 0xF00Fu) == 0xF000u) {
    return DefFrameProcA(hwnd, st.mdi_client, WM_COMMAND, wparam, lparam);
  }
  return FrameEvent(WM_COMMAND, wparam, lparam);
}

// Serves WM_CLOSE and WM_QUERYENDSESSION. Returning 0 early keeps the frame open or, for the
// latter, refuses the end of the session.
LRESULT FrameClose(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) QELWriteSizeSettings();
  HWND dialog = 0;
  if (ModalDialogOpen(&dialog)) {
    SetActiveWindow(dialog);
    return 0;
  }
  // The terminate request is taken just when automation objects exist, because the count is tested
  // first.
  if (GetAutomationObjectCount() > 0 && !qelTakeTerminateRequest()) {
    qelShowMessageBox(hwnd, kAutomationBusy, QELGetAppName(), 0);
    return 0;
  }
  if (!QELCloseAllWindows()) return 0;
  // Sent and not posted: it arrives in FrameMessage and goes on to the master callback as an
  // event, without ending the message loop by itself. The callback may destroy the frame, hence
  // the test that follows.
  if (message == WM_CLOSE) SendMessageA(hwnd, WM_QUIT, 0, 0);
  if (!IsWindow(hwnd)) return 0;
  return DefFrameProcA(hwnd, qelFramework().mdi_client, message, wparam, lparam);
}

void FrameActivate(UINT message, WPARAM wparam, LPARAM lparam) {
  QELFrameworkState& st = qelFramework();
  // While a modal level is open, the activation events below are held back; the caller still
  // passes the raw message to the callback.
  if (st.modal_depth != 0) return;
  SendMessageA(st.frame, QELM_FRAMEACTIVATE, wparam, lparam);
  if (message != WM_ACTIVATE || st.active_child == 0) return;
  // Copied because the callbacks run by these messages may change active_child.
  HWND child = st.active_child;
  SendMessageA(child, QELM_ACTIVATE, wparam, lparam);
  bool active = LOWORD(wparam) != 0;
  SendMessageA(child, active ? QELM_APPACTIVATE : QELM_APPDEACTIVATE, 0, 0);
  // On activation the focus goes to the edit window if that succeeds, otherwise to the topmost MDI
  // child.
  if (active && !QELSetFocusToEditWindow()) {
    HWND top = GetTopWindow(st.mdi_client);
    if (top != 0) SetFocus(top);
  }
}

LRESULT FrameMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QELFrameworkState& st = qelFramework();
  switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      const UINT* type = reinterpret_cast<const UINT*>(lparam);
      if (type == nullptr || *type != kOwnerDrawMenu) return 0;
      if (message == WM_DRAWITEM) QELDrawMenuItem(lparam);
      else QELMeasureMenuItem(lparam);
      return 1;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
      if (QELIsPrintingOn() && wparam != VK_ESCAPE) return 0;
      if (st.active_child != 0) {
        // The child gets the key first, and the master callback still gets it below.
        SendMessageA(st.active_child, message, wparam, lparam);
      } else if (IsAutomationActive()) {
        bool esc = message == WM_KEYDOWN && wparam == VK_ESCAPE && GetKeyState(VK_CONTROL) >= 0;
        st.esc_flag = esc ? 1 : 0;
        if (esc) {
          int32_t ignored = 0;
          InvokeClientCallback(999, 0, 0, &ignored);
        }
      }
      return FrameEvent(message, wparam, lparam);
    case WM_COMMAND:
      return FrameCommand(hwnd, wparam, lparam);
    case WM_SYSCOMMAND:
      // Commands 257 to 261 are repeated as WM_COMMAND, so 258 picked from the system menu first
      // acts like the ordinary command 258 and then also arrives as WM_SYSCOMMAND.
      if (wparam >= 257 && wparam <= 261) SendMessageA(hwnd, WM_COMMAND, wparam, 0);
      return FrameEvent(message, wparam, lparam);
    case WM_INITMENUPOPUP: {
      HWND target = st.active_child != 0 ? st.active_child : hwnd;
      // The popup's position is corrected by the menu bar offset before the test: with an offset
      // of 1, the popup at position 2 is the one that raises QELM_MENUINIT.
      if (static_cast<int32_t>(LOWORD(lparam)) - qelMenuBarOffset() == 1) {
        SendMessageA(target, QELM_MENUINIT, 0, 0);
      }
      return FrameEvent(message, wparam, lparam);
    }
    case WM_MENUCHAR: {
      // Owner-drawn items keep their letter in the text they draw.
      LRESULT chosen = QELOwnerDrawMenuChar(wparam, lparam);
      if (chosen != 0) return chosen;
      return DefFrameProcA(hwnd, st.mdi_client, message, wparam, lparam);
    }
    case WM_MOUSEMOVE:
      if (st.current_cursor != 0) SetCursor(st.current_cursor);
      return FrameEvent(message, wparam, lparam);
    case WM_DESTROY: {
      QELQuitHelp(hwnd);
      // Ends the message loop, except while automation is active.
      if (!IsAutomationActive()) PostQuitMessage(0);
      LRESULT result = FrameEvent(message, wparam, lparam);
      HMENU menu = GetMenu(hwnd);
      if (menu != 0) qelDestroyMenuTree(menu);
      // Must come after the callback, since FrameEvent reads the master record and active_child,
      // both given up here.
      QELClearWindowRecord(QELMasterWindow());
      st.frame = 0;
      st.mdi_client = 0;
      st.active_child = 0;
      return result;
    }
    case WM_SIZE:
      // The first WM_SIZE can come before the MDI client exists. Once it does, it is stretched
      // over the whole client area.
      if (st.mdi_client != 0) {
        MoveWindow(st.mdi_client, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      }
      return 0;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      FrameActivate(message, wparam, lparam);
      return FrameEvent(message, wparam, lparam);
    case WM_SETFOCUS:
      if (!QELSetFocusToEditWindow() && st.active_child != 0) SetFocus(st.active_child);
      return 0;
    case WM_ENABLE:
      // Modeless dialogs follow the frame, so whatever disables the frame locks them as well and
      // enabling it frees them again.
      for (int32_t i = 1; i < kQELWindowTableSize; ++i) {
        QELWindowRecord* r = QELGetWindowRecord(i);
        if (r->window != 0 && (r->flags & kQELModelessDialog) != 0) {
          EnableWindow(r->window, wparam != 0);
        }
      }
      return FrameEvent(message, wparam, lparam);
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      return FrameClose(hwnd, message, wparam, lparam);
    case WM_ENDSESSION:
      // A nonzero wparam means the session really ends; zero means the end was called off.
      if (wparam != 0) SendMessageA(hwnd, WM_QUIT, 0, 0);
      return FrameEvent(message, wparam, lparam);
    case WM_ERASEBKGND:
      // Nothing is painted here because the MDI client covers the client area.
      return 0;
    case WM_WININICHANGE:
      QELReadDateFormat();
      QELReadTimeFormat();
      QELCheckDefaultPrinter();
      // The old default objects are deleted before new ones are made, and the callback is told
      // last, when the formats, printer and objects are up to date.
      QELDeleteDefaultObjects();
      QELCreateDefaultObjects();
      return FrameEvent(message, wparam, lparam);
    default:
      return FrameEvent(message, wparam, lparam);
  }
}

}  // namespace

LRESULT CALLBACK QELWMainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QELFrameworkState& st = qelFramework();
  // While the master record does not hold this handle, as during the frame's creation, messages
  // get the platform's default and the callback sees none of them.
  if (hwnd == 0 || QELMasterWindow()->window != hwnd) {
    return DefFrameProcA(hwnd, st.mdi_client, message, wparam, lparam);
  }
  try {
    return FrameMessage(hwnd, message, wparam, lparam);
  } catch (...) {
    // A failure inside a callback must not take the process down silently.
    qelShowMessageBox(hwnd, "Fatal error", "Error", 0);
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_DESTROY, 0, 0);
    return 0;
  }
}

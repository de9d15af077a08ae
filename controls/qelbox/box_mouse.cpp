// The mouse on a box: events that carry the structure object under the
// pointer, the context menu after an unhandled right button, drags, and
// the reflection of messages to the parent for older containers.
#include "controls/qelbox/box_control.h"

#include "platform/menus.h"

using voka_controls::ClientTraceLine;

namespace {

// Turns the window's mouse messages into control events that carry the button (1 left, 2 right, 4
// middle), the key flags, the scrolled position and the structure object hit. OnMouse sorts the
// messages and passes presses, moves and double clicks to ButtonHandling, which fires the event
// or, with vb3StyleEvents set, reflects the message to the parent. Releases are fired by OnMouse
// itself unless they are to be reflected. A right press that leaves eventHandled false ends in the
// context menu.
constexpr DISPID kButtonDown = 1, kButtonUp = 2, kDoubleClick = 5, kMouseMoveEx = 9, kClickEx = 10;

VARIANT Long(int32_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

}  // namespace

// nShift carries the message's own MK_ bits, not a separate shift code: moving with Shift and the
// left button down gives 4 + 1 = 5.
void CVOKACtrl::FireMouseEvent(DISPID id, int button, WPARAM flags, POINT content, int32_t objectId,
                               int32_t objectType) {
  // Arguments in reverse: objType, objID, y, x, nShift, nButton.
  VARIANT args[6] = {Long(objectType), Long(objectId),     Long(content.y),
                     Long(content.x),  Long(static_cast<int32_t>(flags & 0xFFFF)), Long(button)};
  RaiseEvent(id, args, 6);
}

// The window point plus the holder's scroll offsets in pixels.
POINT CVOKACtrl::ContentPoint(POINT pt) {
  CValueHolder& h = CurrentHolder();
  const bool text = !CValueHolder::IsStructureType(h.fieldType());
  return POINT{pt.x + h.ScrollPosition(false),
               pt.y + (text ? h.ScrollPosition(true) * h.LineHeight() : h.ScrollPosition(true))};
}

void CVOKACtrl::OnMouse(UINT message, WPARAM flags, POINT pt) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // The press goes on to ButtonHandling whether or not a drag was started.
      if (state_.enableDrag && DragLeavesStart(pt)) StartDragDrop();
      ButtonHandling(1, message, flags, pt, false);
      break;
    case WM_RBUTTONDOWN: ButtonHandling(2, message, flags, pt, false); break;
    case WM_MBUTTONDOWN: ButtonHandling(4, message, flags, pt, false); break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      const int button = message == WM_LBUTTONDBLCLK ? 1 : message == WM_RBUTTONDBLCLK ? 2 : 4;
      ButtonHandling(button, message, flags, pt, true);
      // Reflected or not, a left double click goes on to edit the box.
      if (button == 1) OnCommand(32798);
      break;
    }
    case WM_MOUSEMOVE: {
      // One button is reported even when several are held, in the order left, middle, right: left
      // and right together give 1.
      const int held = (flags & MK_LBUTTON) ? 1 : (flags & MK_MBUTTON) ? 4 : (flags & MK_RBUTTON) ? 2 : 0;
      ButtonHandling(held, message, flags, pt, false);
      break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const int button = message == WM_LBUTTONUP ? 1 : message == WM_RBUTTONUP ? 2 : 4;
      if (state_.vb3StyleEvents) {
        ButtonHandling(button, message, flags, pt, false);
        break;
      }
      ClientTraceLine("BOX:  ButtonUp Event\n");
      const POINT content = ContentPoint(pt);
      int32_t id = 0, type = 0;
      CurrentHolder().HitTest(pt, &id, &type);
      // A miss in either value clears both, so an event never carries half a hit.
      if (id < 0 || type < 0) id = type = 0;
      FireMouseEvent(kButtonUp, button, flags, content, id, type);
      FireMouseEvent(kClickEx, button, flags, content, id, type);
      break;
    }
    default: break;
  }
}

void CVOKACtrl::ButtonHandling(int button, UINT message, WPARAM flags, POINT pt, bool twice) {
  if (state_.vb3StyleEvents) {
    HWND parent = hwnd_ != 0 ? GetParent(hwnd_) : 0;
    ClientTraceLine("BOX:  Reflecting message (%ld) to parent (%ld)\n", static_cast<long>(message),
                    static_cast<long>(parent));
    // The left double click is kept from the parent because OnMouse turns it into an edit of this
    // box; right and middle ones are passed on.
    if (parent != 0 && message != WM_LBUTTONDBLCLK)
      SendMessageA(parent, message, flags, MAKELPARAM(pt.x, pt.y));
    return;
  }
  const POINT content = ContentPoint(pt);
  int32_t id = 0, type = 0;
  CurrentHolder().HitTest(pt, &id, &type);
  if (id < 0 || type < 0) id = type = 0;
  if (twice) {
    ClientTraceLine("BOX:  DoubleClick Event\n");
    FireMouseEvent(kDoubleClick, button, flags, content, id, type);
    return;
  }
  if (message == WM_MOUSEMOVE) {
    FireMouseEvent(kMouseMoveEx, button, flags, content, id, type);
    return;
  }
  ClientTraceLine("BOX:  ButtonDown Event\n");
  if (hwnd_ != 0) SetFocus(hwnd_);
  // Cleared before the event so that only a handler of this press can suppress the menu, not one
  // left over from an earlier press.
  state_.eventHandled = false;
  FireMouseEvent(kButtonDown, button, flags, content, id, type);
  if (state_.eventHandled || message != WM_RBUTTONDOWN) return;
  HMENU menu = BuildContextMenu();
  POINT screen = pt;
  if (hwnd_ != 0) ClientToScreen(hwnd_, &screen);
  // BuildContextMenu wraps the real items in an outer menu, hence submenu 0; destroying the outer
  // menu destroys the items too. The position is the window point in screen coordinates, without
  // the scroll offsets.
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd_, nullptr);
  DestroyMenu(menu);
  // The menu took the release.
  FireMouseEvent(kButtonUp, button, flags, content, id, type);
}

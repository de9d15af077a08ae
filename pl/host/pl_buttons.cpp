// PL buttons in sketch windows.
#include "pl/host/pl_buttons.h"

#include "core/controls/button_lists.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"
#include "pl/host/group4000_resources.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/pl_default_font.h"
#include "platform/platform.h"
#include "sketch/tools/window_button_mark.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

#include <map>
#include <string>

namespace pl {
namespace {

// Bits in the high word of InitButton's flags. A set bit measures from the palette area's top or
// left edge, a clear one from its bottom or right edge, so 0x10000 alone means top and right.
constexpr uint32_t kTopOfArea = 0x10000;
constexpr uint32_t kLeftOfArea = 0x40000;
constexpr int32_t kToolPaletteId = 0;
constexpr int32_t kTooltipSize = 256;

// The definition InitButton leaves for the next AddButton. One slot serves the whole host: a
// second InitButton replaces the first, and a refused one also drops a good definition that is
// still waiting.
struct PendingButton {
  int32_t selector = 0;
  int32_t id = 0;
  int32_t kind = 0;
  int32_t state = 0;
  int32_t group = 0;
  uint32_t flags = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool pending = false;
};

// What this host keeps per window beside the framework's button list.
struct WindowButtons {
  bool hasArea = false;
  RECT area{};
};

PendingButton g_pending;
// Keyed by window record. An entry appears once AddButton has confirmed a button in that window;
// PLButtonAreaForTest looks up with find, so asking creates none.
std::map<QELWindowRecord*, WindowButtons>& Windows() {
  static std::map<QELWindowRecord*, WindowButtons> windows;
  return windows;
}

// The current sketch window, else the active window, with its window data
// locked for the scope.
class ButtonWindow {
 public:
  // The lock takes no window argument, so the window is pushed first. When the push fails, data_
  // stays null and list() gives 0, which the button functions treat as a window without a button
  // list.
  ButtonWindow() {
    window_ = GetSketchWindow();
    if (window_ == nullptr) window_ = QELGetActiveWindow();
    if (window_ == nullptr) return;
    pushed_ = PushSketchWindow(window_) != 0;
    if (pushed_) data_ = LockSketchWindowDataNoSketch();
  }
  // Undoes the constructor's steps in reverse order, and only those that succeeded.
  ~ButtonWindow() {
    if (data_ != nullptr) UnlockSketchWindowData();
    if (pushed_) PopSketchWindow();
  }
  // A copy would unlock and pop a second time.
  ButtonWindow(const ButtonWindow&) = delete;
  ButtonWindow& operator=(const ButtonWindow&) = delete;

  QELWindowRecord* window() const { return window_; }
  SketchWindowData* data() const { return data_; }
  uint32_t list() const { return data_ != nullptr ? data_->buttonList : 0; }
  bool Holds(int32_t id) const { return list() != 0 && QELFindButtonNumberFromId(list(), id) >= 0; }
  // Returns false and leaves *rect untouched when there is no list or no such button.
  bool Rect(int32_t id, RECT* rect) const {
    int32_t index = list() != 0 ? QELFindButtonNumberFromId(list(), id) : -1;
    if (index < 0) return false;
    QELGetButtonRect(list(), index, rect);
    return true;
  }

 private:
  QELWindowRecord* window_ = nullptr;
  bool pushed_ = false;
  SketchWindowData* data_ = nullptr;
};

bool ValidSelector(int32_t selector) { return selector == 0 || selector == 1; }
// Only the low byte is tested, so 0x102 passes as state 2. InitButton and SetButtonState mask the
// same byte before they use the value.
bool ValidState(int32_t state) { return (state & 0xFF) <= 2; }

// Checks the definition and settles its position now, so a palette area that changes before the
// add does not move the button. The routine name is not known here; it comes with the add call.
bool InitButton(const HostArgs& a) {
  PendingButton p;
  p.selector = a.Int(0);
  p.id = a.Int(1);
  p.kind = a.Int(2);
  p.state = a.Int(3) & 0xFF;
  p.group = a.Int(4);
  p.flags = static_cast<uint32_t>(a.Int(5));
  p.x = a.Int(6);
  p.y = a.Int(7);
  ButtonWindow w;
  bool ok = ValidSelector(p.selector) && p.kind >= kQELButtonRadio && p.kind <= kQELButtonToggle &&
            ValidState(a.Int(3)) && p.group >= 0 && p.group <= 255 && p.id >= 1 && p.id <= 32767;
  // Three cases: no flags means plain coordinates, which must not be negative; flags in the high
  // word alone are resolved here and cleared; flags with low bits set go to the framework
  // unchanged, with no check of the coordinates.
  if (p.flags == 0) {
    ok = ok && p.x >= 0 && p.y >= 0;
  } else if ((p.flags & 0xFFFF) == 0) {
    // Relative to the tool palette area: its top or bottom, left or right.
    RECT palette = w.data() != nullptr ? w.data()->paletteRect : RECT{};
    // With a palette area of left 0, top 0, right 60, bottom 200 and flags 0x10000, an offset of x
    // 5, y 3 becomes x 65, y 3. Without window data the area is all zeros and the offsets stand as
    // given.
    p.y += (p.flags & kTopOfArea) != 0 ? palette.top : palette.bottom;
    p.x += (p.flags & kLeftOfArea) != 0 ? palette.left : palette.right;
    p.flags = 0;
  }
  // The id must be new to the list. AddButton asks again, because the list or the current window
  // may have changed by then.
  ok = ok && w.list() != 0 && !w.Holds(p.id);
  if (!ok) PLArgError(kArgErrValue);
  p.pending = ok;
  g_pending = p;
  return ok;
}

// Turns the pending definition into a button, binds its routine and returns true once the button
// is found in the list. The argument places differ: the routine is argument 4 for a bitmap button
// and 3 for a text button.
bool AddButton(const HostArgs& a, bool bitmap) {
  if (!g_pending.pending) {
    PLArgError(kArgErrNoInitButton);
    return false;
  }
  // Tested before the definition is used up, so a program can repeat the call with better numbers
  // without a new InitButton.
  if (!bitmap && (a.Int(1) < 0 || a.Int(2) < 0)) {
    PLArgError(kArgErrValue);
    return false;
  }
  PendingButton p = g_pending;
  // From here on the definition is spent, even when the add fails.
  g_pending.pending = false;
  ButtonWindow w;
  // The module the bitmaps are loaded from. It is a global setting, so it is put back to 0 at the
  // end; no return may be placed between the two calls.
  if (bitmap) QELSetSecondaryButtonInstModule(GetResourceModuleHandle(a.Int(0)));
  bool added = false;
  if (w.window() == nullptr) {
    PLArgError(kArgErrNoActiveWindow);
  } else if (w.list() == 0 || w.Holds(p.id)) {
    PLArgError(kArgErrValue);
  } else {
    POINT at{p.x, p.y};
    uint32_t list = w.list();
    HFONT font = 0;
    QELPushWindow(w.window());
    if (bitmap) {
      list = QELAddResBitmapButton(list, at, p.flags, p.id, p.state, p.group, p.kind, a.Int(1),
                                   a.Int(2), a.Int(3));
    } else {
      font = CreatePLButtonFont(w.window());
      list = QELAddTextButton(list, a.Int(1), a.Int(2), at, p.flags, p.id, p.state, p.group,
                              p.kind, a.Str(0), font);
    }
    QELPopWindow();
    // CreatePLButtonFont leaves the font to its caller, so it is deleted once the add call is
    // over.
    if (font != 0) DeleteObject(font);
    if (list != 0) {
      // The add returns the list handle to use from now on. Whether the window shows the sketch's
      // list must be asked before buttonList is overwritten; a window showing some other list
      // keeps it.
      bool shown = QELGetWindowsButtonList(w.window()) == w.data()->buttonList;
      w.data()->buttonList = list;
      if (shown) QELSetWindowsButtonList(w.window(), list);
    }
    BindPLButton(p.id, bitmap ? a.Str(4) : a.Str(3));
    RECT r{};
    // Success is read back from the list: the id must be there with the requested kind.
    if (w.Rect(p.id, &r) && QELGetButtonType(w.list(), p.id) == p.kind) {
      WindowButtons& wb = Windows()[w.window()];
      // The first button sets the area. Joining it to the initial zero rectangle instead could
      // stretch the area to the window's origin.
      if (!wb.hasArea) {
        wb.area = r;
        wb.hasArea = true;
      } else {
        QELUnionRect(&wb.area, &wb.area, &r);
      }
      InvalidateRect(w.window()->window, &r, FALSE);
      // The tip's text is asked for when it shows (SetButtonTooltip).
      QELAddToolTipRect(w.window(), p.id, &r, 0);
      added = true;
    }
  }
  if (bitmap) QELSetSecondaryButtonInstModule(0);
  return added;
}

// An unknown id is ignored without an error. The rectangle has to be read before the entry is
// deleted, since it is looked up through the list.
void DeleteButton(const HostArgs& a) {
  if (!ValidSelector(a.Int(0))) return PLArgError(kArgErrValue);
  ButtonWindow w;
  RECT r{};
  if (!w.Rect(a.Int(1), &r)) return;
  // Erases the background, as nothing will draw over the old place; AddButton can leave the
  // background alone.
  if (QELGetWindowsButtonList(w.window()) == w.list()) InvalidateRect(w.window()->window, &r, TRUE);
  QELDeleteButtonFromList(w.list(), a.Int(1));
  UnbindPLButton(a.Int(1));
}

// A window without a list is passed over silently, while an id missing from an existing list is an
// error.
void SetButtonState(const HostArgs& a) {
  if (!ValidSelector(a.Int(0)) || !ValidState(a.Int(2))) return PLArgError(kArgErrValue);
  ButtonWindow w;
  if (w.list() == 0) return;
  if (!w.Holds(a.Int(1))) return PLArgError(kArgErrValue);
  QELSetButtonState(w.list(), a.Int(1), a.Int(2) & 0xFF);
}

void GetButtonInfo(const HostArgs& a) {
  // Cleared first, so that each early return leaves zeros in the program's variables.
  for (int i = 2; i <= 7; ++i) a.SetIntRef(i, 0);
  if (!ValidSelector(a.Int(0))) {
    PLArgError(kArgErrValue);
    return a.SetInt(0);
  }
  ButtonWindow w;
  RECT r{};
  int32_t id = a.Int(1);
  // Id 0 cannot clash with a button, because InitButton refuses ids below 1.
  if (id == kToolPaletteId) {
    // The tool palette area itself.
    if (w.data() != nullptr) r = w.data()->paletteRect;
    a.SetIntRef(2, kQELButtonPush);
    a.SetIntRef(4, r.left);
    a.SetIntRef(5, r.top);
    a.SetIntRef(6, QELWidthRect(&r));
    a.SetIntRef(7, QELHeightRect(&r));
    return a.SetInt(2);
  }
  // Two ways to name a button are in use: the rectangle and state calls take its index in the
  // list, the type and group calls take its id.
  int32_t index = w.list() != 0 ? QELFindButtonNumberFromId(w.list(), id) : -1;
  int32_t kind = w.list() != 0 ? QELGetButtonType(w.list(), id) : 0;
  if (index < 0 || kind == 0) return a.SetInt(0);
  QELGetButtonRect(w.list(), index, &r);
  a.SetIntRef(2, kind);
  a.SetIntRef(3, QELGetButtonGroup(w.list(), id));
  a.SetIntRef(4, r.left);
  a.SetIntRef(5, r.top);
  a.SetIntRef(6, r.right - r.left);
  a.SetIntRef(7, r.bottom - r.top);
  a.SetInt(QELGetButtonState(w.list(), index));
}

// The tool button is the window's button mark, kept in its data beside the
// palette area that grows to take the button in.
bool SetToolButton(const HostArgs& a) {
  ButtonWindow w;
  // The order matters: the mark is set as the last operand, after the selector and id have passed.
  // SetWindowButtonMark gets no window, so w must stay alive around it.
  if (!ValidSelector(a.Int(0)) || !w.Holds(a.Int(1)) || SetWindowButtonMark(a.Int(0), a.Int(1)) == 0) {
    PLArgError(kArgErrValue);
    return false;
  }
  return true;
}

void GetButtonTooltip(const HostArgs& a) {
  ButtonWindow w;
  char text[kTooltipSize] = {0};
  if (w.Holds(a.Int(1))) QELGetTooltipText(w.list(), a.Int(1), text, sizeof text);
  a.SetStr(text);
}

}  // namespace

HFONT CreatePLButtonFont(QELWindowRecord* window) {
  std::string face;
  int32_t size = 0;
  int32_t style = 0;
  PLGetDefaultFont(&face, &size, &style);
  // Finds the device height by converting a rectangle as tall as the font size while the window is
  // pushed. If the window cannot be pushed, the size is used unconverted.
  int32_t height = size;
  if (QELPushWindow(window)) {
    QELSetVirtualOn();
    RECT r{0, 0, 0, size};
    QELVirtualToLocalRect(&r);
    height = r.bottom - r.top;
    QELSetVirtualOff();
    QELPopWindow();
  }
  // A height that converts to 0 or less falls back to the plain size, and a size of 0 or less to
  // 12.
  if (height <= 0) height = size > 0 ? size : 12;
  // The negative height asks Windows for a character height rather than a cell height. Style bits
  // 1, 2 and 4 are bold, italic and underline, so style 5 gives bold underlined.
  return CreateFontA(-height, 0, 0, 0, (style & 1) != 0 ? FW_BOLD : FW_NORMAL,
                     (style & 2) != 0 ? TRUE : FALSE, (style & 4) != 0 ? TRUE : FALSE, FALSE,
                     ANSI_CHARSET, 0, 0, 0, 0, face.c_str());
}

RECT PLButtonAreaForTest(QELWindowRecord* window) {
  auto it = Windows().find(window);
  return it != Windows().end() ? it->second.area : RECT{};
}

// True means that the number belongs here, not that the operation worked; failures show in the
// result or through PLArgError.
bool DispatchButtonIntrinsic(const HostArgs& a, int number) {
  switch (number) {
    case 4071: a.SetBool(InitButton(a)); return true;
    case 4065: a.SetBool(AddButton(a, true)); return true;
    case 4066: a.SetBool(AddButton(a, false)); return true;
    case 4068: DeleteButton(a); return true;
    case 4073: SetButtonState(a); return true;
    case 4070: GetButtonInfo(a); return true;
    case 4067:
    case 4069:
    case 4072: {
      ButtonWindow w;
      if (w.window() == nullptr) {
        PLArgError(kArgErrNoActiveWindow);
        // Of these three numbers only 4069 has a result, so it alone must be given one on failure.
        if (number == 4069) a.SetInt(0);
        return true;
      }
      if (number == 4067) QELClearActiveRadioButton(w.window(), a.Int(0));
      if (number == 4069) a.SetInt(QELGetActiveRadioButton(w.window(), a.Int(0)));
      if (number == 4072) QELSetActiveRadioButton(w.window(), a.Int(0));
      return true;
    }
    case 4076: {
      ButtonWindow w;
      // ButtonWindow may have fallen back to an active window that is no sketch window; that case
      // answers -1 as well.
      a.SetInt(w.window() == nullptr || GetSketchWindow() == nullptr ? -1 : GetWindowButtonMark());
      return true;
    }
    case 4077: a.SetBool(SetToolButton(a)); return true;
    case 4103: GetButtonTooltip(a); return true;
    case 4104: {
      ButtonWindow w;
      a.SetBool(w.Holds(a.Int(1)) && QELSetTooltipText(w.list(), a.Int(1), a.Str(2)) != 0);
      return true;
    }
    default: return false;
  }
}

void PLResetButtonsForTest() {
  g_pending = PendingButton{};
  Windows().clear();
}

}  // namespace pl

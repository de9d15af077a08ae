// Cursor, title and toolbar-button built-ins of the database program. A
// form window has four button lists, one per mode; the one of the window's
// mode is the list it shows.
#include "base/plbuiltins/gui_builtins.h"

#include "base/plbuiltins/current_form_window.h"
#include "base/plbuiltins/pl_menu_items.h"
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_stack.h"
#include "core/controls/button_lists.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/host/group4000_dispatch.h"
#include "pl/host/group4000_resources.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/pl_buttons.h"
#include "platform/platform.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// Serves the numbers of PL group 4000 that concern a form window's buttons, title and wait cursor,
// and hands the rest to the host. InstallBaseGuiBuiltins puts BaseGuiDispatcher in front of the
// group, and Serve picks the handler. A button takes two calls: InitButton checks and keeps its
// definition, then AddButton uses it up. That definition and the tooltip areas sit in one state
// shared by all windows. Button handlers open a ButtonWindow on whichever window is current at
// that moment, so nothing ties the two calls to the same one.
constexpr int kFirst = 4000;
constexpr int32_t kTitleSize = 256;
constexpr int32_t kTooltipSize = 256;
// Bounds the list argument before it indexes the record's buttonLists and toolbars.
constexpr int32_t kLists = 4;
// Ids 150 to 157 map to entries 0 to 7 of a toolbar's bitmapIds.
constexpr int32_t kProgramToolFirst = 150;
constexpr int32_t kProgramToolLast = 157;
constexpr int32_t kTooltipBase = 5790;
constexpr int32_t kAnimatedWait = 3;

using pl::HostArgs;
using pl::PLArgError;

// The definition waiting for AddButton. There is only one, so a second InitButton replaces the
// first, and valid is false when none is ready.
struct PendingButton {
  int32_t list = 0;
  int32_t id = 0;
  int32_t type = 0;
  int32_t state = 0;
  int32_t group = 0;
  uint32_t flags = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool valid = false;
};

struct GuiState {
  PendingButton pending;
  // For each window, the smallest rectangle around the buttons added here. The record pointer
  // serves only as a key.
  std::map<QELWindowRecord*, RECT> tooltipAreas;
};

GuiState& G() {
  static GuiState state;
  return state;
}

bool ValidList(int32_t list) { return list >= 0 && list < kLists; }
bool ValidState(int32_t state) { return state >= 0 && state <= 2; }

// The current window's form window record, locked for one built-in, with
// its four button lists.
class ButtonWindow {
 public:
  QELWindowRecord* window() const { return current_.window(); }
  FormWindowRecord* record() const { return current_.record(); }
  // Gives 0 alike for no window, a list number out of range and a list that the window lacks, so
  // callers need only one test.
  uint32_t List(int32_t list) const {
    return record() != nullptr && ValidList(list) ? record()->buttonLists[list] : 0;
  }
  // Turns a button id into its position in the list, or -1. Some toolkit calls take the id and
  // others the position, and the two must not be mixed.
  int32_t Index(int32_t list, int32_t id) const {
    uint32_t l = List(list);
    return l != 0 ? QELFindButtonNumberFromId(l, id) : -1;
  }
  bool Rect(int32_t list, int32_t id, RECT* rect) const {
    int32_t index = Index(list, id);
    if (index < 0) return false;
    QELGetButtonRect(List(list), index, rect);
    return true;
  }
  // The list the window shows: the one of its mode.
  bool Visible(int32_t list) const { return record() != nullptr && record()->mode == list; }
  // Does not ask whether the list is the one on show; callers test Visible first. Without a window
  // or button it does nothing.
  void Invalidate(int32_t list, int32_t id, BOOL erase) const {
    RECT r{};
    if (window() != nullptr && Rect(list, id, &r)) InvalidateRect(window()->window, &r, erase);
  }

 private:
  CurrentFormWindow current_;
};

bool InitButton(const HostArgs& a) {
  PendingButton p;
  p.list = a.Int(0);
  p.id = a.Int(1);
  p.type = a.Int(2);
  p.state = a.Int(3);
  p.group = a.Int(4);
  p.flags = static_cast<uint32_t>(a.Int(5));
  p.x = a.Int(6);
  p.y = a.Int(7);
  // Positions are taken as given: a form window's toolbars have no
  // placement relative to a drawing area.
  bool ok = ValidList(p.list) && p.type >= kQELButtonRadio && p.type <= kQELButtonToggle &&
            ValidState(p.state) && p.id >= 1 && p.id <= 32767 && p.group >= 0 && p.group <= 255 &&
            (p.flags != 0 || (p.x >= 0 && p.y >= 0));
  if (ok) {
    // The window is opened only after the plain range checks pass. The list must exist there, and
    // the id must not be in use in it.
    ButtonWindow w;
    ok = w.List(p.list) != 0 && w.Index(p.list, p.id) < 0;
  }
  if (!ok) PLArgError(pl::kArgErrValue);
  // A refused definition is stored too, marked invalid. It replaces an earlier good one, so
  // AddButton cannot pick up stale values.
  p.valid = ok;
  G().pending = p;
  return ok;
}

void JoinTooltipArea(QELWindowRecord* window, const RECT& r) {
  auto it = G().tooltipAreas.find(window);
  // The first button sets the area and later ones widen it: 10,5,34,29 joined with 40,5,64,29
  // gives 10,5,64,29.
  if (it == G().tooltipAreas.end() || IsRectEmpty(&it->second)) {
    G().tooltipAreas[window] = r;
  } else {
    UnionRect(&it->second, &it->second, &r);
  }
}

bool AddButton(const HostArgs& a, bool bitmap) {
  if (!G().pending.valid) {
    PLArgError(pl::kArgErrNoInitButton);
    return false;
  }
  // A text button of a negative size is refused before the definition is
  // used, so a corrected call can still add it.
  if (!bitmap && (a.Int(1) < 0 || a.Int(2) < 0)) {
    PLArgError(pl::kArgErrValue);
    return false;
  }
  PendingButton p = G().pending;
  // From here the definition is spent, even if the add fails, and the program must call InitButton
  // again.
  G().pending.valid = false;
  ButtonWindow w;
  uint32_t list = w.List(p.list);
  // Checked again because the current window may have changed since InitButton, or the id may have
  // been added meanwhile.
  if (list == 0 || w.Index(p.list, p.id) >= 0) {
    PLArgError(pl::kArgErrValue);
    return false;
  }
  POINT at{p.x, p.y};
  if (bitmap) {
    // The bitmap is looked up in the PL program's resource module for this one call, and the
    // setting is put back to 0 straight after.
    QELSetSecondaryButtonInstModule(pl::GetResourceModuleHandle(a.Int(0)));
    list = QELAddResBitmapButton(list, at, p.flags, p.id, p.state, p.group, p.type, a.Int(1), a.Int(2), a.Int(3));
    QELSetSecondaryButtonInstModule(0);
  } else {
    HFONT font = pl::CreatePLButtonFont(w.window());
    list = QELAddTextButton(list, a.Int(1), a.Int(2), at, p.flags, p.id, p.state, p.group, p.type, a.Str(0), font);
    if (font != 0) DeleteObject(font);
  }
  if (list != 0) {
    // Adding can return a different list handle, so it is stored back in the record, and the
    // window is told if it shows this list.
    w.record()->buttonLists[p.list] = list;
    if (w.Visible(p.list)) QELSetWindowsButtonList(w.window(), list);
  }
  // The routine name follows the other arguments, which are four for a bitmap button and three for
  // a text button.
  BindPLButtonRoutine(p.id, bitmap ? a.Str(4) : a.Str(3));
  RECT r{};
  // The rectangle is read back from the list, so it is where the button really ended up. If the id
  // is not found, the add failed.
  if (!w.Rect(p.list, p.id, &r)) return false;
  if (w.Visible(p.list)) InvalidateRect(w.window()->window, &r, FALSE);
  JoinTooltipArea(w.window(), r);
  QELAddToolTipRect(w.window(), p.id, &r, 0);
  return true;
}

void DeleteButton(const HostArgs& a) {
  int32_t list = a.Int(0);
  int32_t id = a.Int(1);
  if (!ValidList(list)) return PLArgError(pl::kArgErrValue);
  ButtonWindow w;
  if (w.window() == nullptr) return PLArgError(pl::kArgErrNoActiveWindow);
  if (w.Index(list, id) < 0) return;
  // Must come before the deletion, because the rectangle is found through the id. The background
  // is erased, as the button will no longer cover it.
  if (w.Visible(list)) w.Invalidate(list, id, TRUE);
  QELDeleteButtonFromList(w.List(list), id);
  UnbindPLButtonRoutine(id);
}

void GetButtonInfo(const HostArgs& a) {
  // The outputs are cleared first, so each early return leaves zeros and not old values.
  for (int i = 2; i <= 7; ++i) a.SetIntRef(i, 0);
  a.SetInt(0);
  int32_t list = a.Int(0);
  int32_t id = a.Int(1);
  if (!ValidList(list)) return PLArgError(pl::kArgErrValue);
  ButtonWindow w;
  int32_t index = w.Index(list, id);
  if (index < 0) return;
  RECT r{};
  QELGetButtonRect(w.List(list), index, &r);
  a.SetIntRef(2, QELGetButtonType(w.List(list), id));
  a.SetIntRef(3, QELGetButtonGroup(w.List(list), id));
  a.SetIntRef(4, r.left);
  a.SetIntRef(5, r.top);
  // Passes size, not corners: a button at 10,5,34,29 is reported as 10, 5, 24, 24.
  a.SetIntRef(6, r.right - r.left);
  a.SetIntRef(7, r.bottom - r.top);
  a.SetInt(QELGetButtonState(w.List(list), index));
}

void SetButtonState(const HostArgs& a) {
  int32_t list = a.Int(0);
  int32_t id = a.Int(1);
  int32_t state = a.Int(2);
  if (!ValidList(list) || !ValidState(state)) return PLArgError(pl::kArgErrValue);
  ButtonWindow w;
  // A list the window does not have is no error.
  if (w.List(list) == 0) return;
  if (w.Index(list, id) < 0) return PLArgError(pl::kArgErrValue);
  QELSetButtonState(w.List(list), id, state);
  // No erase is asked for, since the button is redrawn in the same place.
  if (w.Visible(list)) w.Invalidate(list, id, FALSE);
}

bool SetToolbarEndButton(const HostArgs& a) {
  int32_t list = a.Int(0);
  int32_t id = a.Int(1);
  bool exists = false;
  {
    // The inner scope lets go of the window record before SetLastToolButtonId runs.
    ButtonWindow w;
    exists = ValidList(list) && w.Index(list, id) >= 0;
  }
  if (!exists) {
    PLArgError(pl::kArgErrValue);
    return false;
  }
  return SetLastToolButtonId(list, id) != 0;
}

void GetButtonTooltip(const HostArgs& a) {
  a.SetStr("");
  int32_t list = a.Int(0);
  int32_t id = a.Int(1);
  ButtonWindow w;
  if (w.record() == nullptr || w.record()->form == 0) return;
  if (!ValidList(list)) return PLArgError(pl::kArgErrValue);
  if (w.Index(list, id) < 0) return;
  char text[kTooltipSize] = {0};
  // A text set on the button itself wins over the toolbar's table.
  if (QELGetTooltipText(w.List(list), id, text, sizeof text) && text[0] != '\0') return a.SetStr(text);
  if (id < kProgramToolFirst || id > kProgramToolLast) return;
  // The program's own tools take their text from the toolbar's table.
  int32_t offset = w.record()->toolbars[list].bitmapIds[id - kProgramToolFirst];
  // This offset would give string number 0, which counts as no text. Any other is added to the
  // base: offset 12 loads string 5802.
  if (offset == -kTooltipBase) return;
  if (QELLoadString(kTooltipBase + offset, text, sizeof text) > 0) a.SetStr(text);
}

bool SetButtonTooltip(const HostArgs& a) {
  int32_t list = a.Int(0);
  int32_t id = a.Int(1);
  ButtonWindow w;
  if (w.record() == nullptr || w.record()->form == 0) return false;
  if (!ValidList(list)) {
    PLArgError(pl::kArgErrValue);
    return false;
  }
  // A missing button gives false without an error, unlike a list number out of range.
  return w.Index(list, id) >= 0 && QELSetTooltipText(w.List(list), id, a.Str(2)) != 0;
}

// The current window, else the frame window.
QELWindowRecord* TitleWindow() {
  QELWindowRecord* w = GetTargetFormWindow();
  if (w == nullptr) w = QELMasterWindow();
  return w != nullptr && w->window != 0 ? w : nullptr;
}

void RadioButtons(const HostArgs& a, int number) {
  QELWindowRecord* w = GetTargetFormWindow();
  if (w == nullptr) {
    PLArgError(pl::kArgErrNoActiveWindow);
    // Of the three numbers only 4069 has a result, so only it needs one when there is no window.
    if (number == 4069) a.SetInt(0);
    return;
  }
  int32_t value = a.Int(0);
  // Clearing and reading use the low byte alone, so 0x105 counts as 5, which fits the 0 to 255
  // that InitButton allows for groups. Setting passes the value whole.
  if (number == 4067) QELClearActiveRadioButton(w, value & 0xFF);
  if (number == 4069) a.SetInt(QELGetActiveRadioButton(w, value & 0xFF));
  if (number == 4072) QELSetActiveRadioButton(w, value);
}

// True means that the number was dealt with, even if an error was reported. False leaves the call
// to the host.
bool Serve(const HostArgs& a, int number) {
  switch (number) {
    case 4044:
      // Only the animated wait cursor is the program's own; the other
      // kinds are the host's.
      if (a.Int(0) != kAnimatedWait) return false;
      // Cursor changes are let through only around this one step.
      QELAllowCursorChanges(1);
      AnimateWaitCursor();
      QELAllowCursorChanges(0);
      return true;
    case 4057: {
      QELWindowRecord* w = TitleWindow();
      if (w == nullptr) {
        PLArgError(pl::kArgErrNoActiveWindow);
        a.SetStr("");
        return true;
      }
      char title[kTitleSize] = {0};
      // A title longer than 255 characters is cut to fit the buffer with its closing null.
      GetWindowTextA(w->window, title, sizeof title);
      a.SetStr(title);
      return true;
    }
    case 4058: {
      QELWindowRecord* w = TitleWindow();
      if (w == nullptr) PLArgError(pl::kArgErrNoActiveWindow);
      else QELSetWindowTitle(w, a.Str(0));
      return true;
    }
    case 4065: a.SetBool(AddButton(a, true)); return true;
    case 4066: a.SetBool(AddButton(a, false)); return true;
    case 4067:
    case 4069:
    case 4072: RadioButtons(a, number); return true;
    case 4068: DeleteButton(a); return true;
    case 4070: GetButtonInfo(a); return true;
    case 4071: a.SetBool(InitButton(a)); return true;
    case 4073: SetButtonState(a); return true;
    case 4077: a.SetBool(SetToolbarEndButton(a)); return true;
    case 4103: GetButtonTooltip(a); return true;
    case 4104: a.SetBool(SetButtonTooltip(a)); return true;
    default: return false;
  }
}

}  // namespace

void BaseGuiDispatcher(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  // Tried first, so the numbers served here take precedence over the host's handling of the same
  // ones.
  if (Serve(a, kFirst + localNumber)) return;
  // The group's own numbers stay with the host's group dispatcher, which
  // passes the user-interface ones on to PLGuiDispatcher.
  pl::PLDispatchGroup4000(record, localNumber);
}

void InstallBaseGuiBuiltins() {
  // The group is found by its resource type, and its position in this table is the index under
  // which the dispatcher is set.
  const std::vector<pl::IntrinsicGroup>& groups = pl::BuiltinIntrinsicGroups();
  for (size_t i = 0; i < groups.size(); ++i)
    if (std::strcmp(groups[i].resourceType, "ARGS4LIST") == 0)
      pl::PLSetGroupDispatcher(static_cast<int>(i), BaseGuiDispatcher);
  InstallPLMenuItemTable();
}

RECT GetPLTooltipAreaForTest(QELWindowRecord* window) {
  // Uses find, because indexing the map would add an empty entry for a window that has none.
  auto it = G().tooltipAreas.find(window);
  return it != G().tooltipAreas.end() ? it->second : RECT{};
}

// Forgets the waiting definition and the tooltip areas only; buttons already in a window's lists
// stay there.
void ResetBaseGuiBuiltinsForTest() { G() = GuiState(); }

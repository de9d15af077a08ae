// The controls of the current PL dialog, for PL programs.
#include "pl/host/pl_dialogs_controls.h"

#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"
#include "pl/host/group4000_resources.h"
#include "pl/host/pl_dialogs_stack.h"
#include "platform/platform.h"

#include <strings.h>

#include <string>

namespace pl {
namespace {

// Includes the terminator, so programs receive at most 255 characters of an entry.
constexpr int kListEntrySize = 256;

// The current dialog, or null after reporting "no active window".
QELWindowRecord* Dialog() {
  QELWindowRecord* d = PLGetUserDialogWindow();
  // A record whose window handle is 0 counts as no dialog.
  if (d == nullptr || d->window == 0) {
    PLArgError(kArgErrNoActiveWindow);
    return nullptr;
  }
  return d;
}

// The current dialog when it holds the control, else null after the report.
QELWindowRecord* DialogWithControl(int32_t id) {
  QELWindowRecord* d = Dialog();
  // Dialog() has already reported a missing dialog, so only the missing control is reported here,
  // with the same error code.
  if (d != nullptr && !QELIsValidControlID(d, id)) {
    PLArgError(kArgErrNoActiveWindow);
    return nullptr;
  }
  return d;
}

HWND Control(QELWindowRecord* d, int32_t id) { return GetDlgItem(d->window, id); }

// Sends a message straight to a combo box. List boxes go through the QELLBox calls instead, so
// test with IsComboBoxControl before using this.
LRESULT Combo(QELWindowRecord* d, int32_t id, UINT message, WPARAM w, LPARAM l) {
  return SendMessageA(Control(d, id), message, w, l);
}

void SetBoolRef(const HostArgs& a, int i, bool v) {
  // A program may leave the argument out; a null place is skipped.
  if (a.ByteRef(i) != nullptr) *a.ByteRef(i) = v ? 1 : 0;
}

void GetDialogItemText(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  if (d == nullptr) return a.SetStrRef(2, "");
  int32_t size = a.Int(1);
  if (size < 1) return;
  // One byte more than the size passed on, so the text stays terminated even if all of those bytes
  // are filled.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  QELGetDlgItemText2(d, a.Int(0), text.data(), size);
  a.SetStrRef(2, text.c_str());
}

// Argument 1 tells whether the text was read as a number, since a result of 0 alone could also be
// a real 0. GetDialogItemReal works the same way.
void GetDialogItemInteger(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  long value = 0;
  bool ok = d != nullptr && QELGetDlgItemLong(d, a.Int(0), &value) == 1;
  SetBoolRef(a, 1, ok);
  a.SetInt(d != nullptr ? static_cast<int32_t>(value) : 0);
}

void GetDialogItemReal(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  double value = 0.0;
  bool ok = d != nullptr && QELGetDlgItemDouble(d, a.Int(0), &value) == 1;
  SetBoolRef(a, 1, ok);
  a.SetReal(d != nullptr ? value : 0.0);
}

void IsDialogItemChecked(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  // The state as the control reports it: 2 for an indeterminate box.
  a.SetChar(d != nullptr ? static_cast<uint8_t>(QELIsCheckBoxChecked(d, a.Int(0))) : 0);
}

void ClearDialogList(QELWindowRecord* d, int32_t id) {
  if (!IsComboBoxControl(d, id)) {
    QELLBoxClearList(d, id);
    return;
  }
  // The combo box is emptied by message and then repainted at once.
  Combo(d, id, CB_RESETCONTENT, 0, 0);
  InvalidateRect(Control(d, id), nullptr, TRUE);
  UpdateWindow(Control(d, id));
}

// Entries count from 1 for PL programs and from 0 in the controls. A failed read reports an error
// and returns an empty string.
void GetDialogListEntry(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  if (d == nullptr) return a.SetStr("");
  int32_t id = a.Int(0);
  int32_t index = a.Int(1) - 1;
  char text[kListEntrySize] = {0};
  bool ok = false;
  if (IsComboBoxControl(d, id)) {
    // Entry 0 becomes index -1 here; the length it yields is not used, because the index is tested
    // on the next line.
    LRESULT length = Combo(d, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (index >= 0 && length != CB_ERR && length >= 0) {
      // Read whole, then cut: an entry longer than the buffer must not
      // overrun it.
      std::string whole(static_cast<size_t>(length) + 1, '\0');
      ok = Combo(d, id, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(whole.data())) != CB_ERR;
      if (ok) snprintf(text, sizeof text, "%s", whole.c_str());
    }
  } else {
    ok = QELLBoxGetContents(d, id, index, text, sizeof text) != 0;
  }
  if (!ok) {
    PLArgError(kArgErrFailed);
    text[0] = '\0';
  }
  a.SetStr(text);
}

// Appends an entry. In a combo box the first entry added to an empty list also becomes the
// selected one.
void AddDialogListEntry(QELWindowRecord* d, int32_t id, const char* text) {
  if (!IsComboBoxControl(d, id)) {
    QELLBoxAddString(d, id, text);
    return;
  }
  // Counted before the insertion; afterwards the list would no longer look empty.
  LRESULT count = Combo(d, id, CB_GETCOUNT, 0, 0);
  // CB_INSERTSTRING at -1 appends without sorting, even in a combo box with the sort style, where
  // CB_ADDSTRING would sort.
  LRESULT at = Combo(d, id, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(text));
  if (at != CB_ERR && at != CB_ERRSPACE && count <= 0) Combo(d, id, CB_SETCURSEL, 0, 0);
}

// Runs each list operation on either kind of control. Positions are lowered by 1 on the way in and
// raised by 1 on the way out.
void ListOperation(const HostArgs& a, int number) {
  QELWindowRecord* d = Dialog();
  if (d == nullptr) {
    // These two numbers are the ones with an integer result, so they need one even without a
    // dialog.
    if (number == 4036 || number == 4042) a.SetInt(0);
    return;
  }
  int32_t id = a.Int(0);
  bool combo = IsComboBoxControl(d, id);
  switch (number) {
    case 4033:
      return ClearDialogList(d, id);
    case 4034:
      if (combo) {
        Combo(d, id, WM_SETREDRAW, a.Bool(1) ? TRUE : FALSE, 0);
      } else {
        QELLBoxRedraw(d, id, a.Bool(1) ? 1 : 0);
      }
      return;
    case 4035:
      if (combo) {
        // Entry 0 turns into -1, which clears a combo box's selection.
        Combo(d, id, CB_SETCURSEL, static_cast<WPARAM>(a.Int(1) - 1), 0);
      } else {
        QELLBoxSetCurrent(d, id, a.Int(1) - 1);
      }
      return;
    case 4036: {
      int32_t current = combo ? static_cast<int32_t>(Combo(d, id, CB_GETCURSEL, 0, 0))
                              : QELLBoxGetCurrent(d, id);
      // Index 2 is returned as 3, and the negative answer for no selection becomes 0.
      return a.SetInt(current < 0 ? 0 : current + 1);
    }
    case 4038:
      if (combo) {
        InvalidateRect(Control(d, id), nullptr, FALSE);
        UpdateWindow(Control(d, id));
      } else {
        QELLBoxUpdate(d, id);
      }
      return;
    case 4039:
      return AddDialogListEntry(d, id, a.Str(1));
    case 4040:
      if (combo) {
        // Position 1 inserts at the front; position 0 becomes -1, which appends.
        Combo(d, id, CB_INSERTSTRING, static_cast<WPARAM>(a.Int(1) - 1),
              reinterpret_cast<LPARAM>(a.Str(2)));
      } else {
        QELLBoxInsertString(d, id, a.Int(1) - 1, a.Str(2));
      }
      return;
    case 4041:
      if (combo) {
        Combo(d, id, CB_DELETESTRING, static_cast<WPARAM>(a.Int(1) - 1), 0);
        UpdateWindow(d->window);
      } else {
        QELLBoxDeleteEntry(d, id, a.Int(1) - 1);
      }
      return;
    case 4042: {
      int32_t n = combo ? static_cast<int32_t>(Combo(d, id, CB_GETCOUNT, 0, 0))
                        : QELLBoxGetTotal(d, id);
      // A negative error answer is reported as an empty list.
      return a.SetInt(n < 0 ? 0 : n);
    }
    default:
      return;
  }
}

void GetDialogItemRect(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  RECT r{};
  bool ok = false;
  if (d != nullptr) {
    // Item 0 stands for the dialog itself, whose rectangle comes in screen coordinates.
    ok = a.Int(0) == 0 ? GetWindowRect(d->window, &r) != 0
                       : QELGetDlgItemRect(d, a.Int(0), &r) != 0;
  }
  // Wipes anything a failed call may have written, so failure gives four zeros.
  if (!ok) r = RECT{};
  a.SetIntRef(1, r.left);
  a.SetIntRef(2, r.top);
  a.SetIntRef(3, r.right);
  a.SetIntRef(4, r.bottom);
  a.SetBool(ok);
}

void InvalidateDialogRect(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  if (d == nullptr) return;
  RECT r{};
  QELMakeRect(&r, a.Int(0), a.Int(1), a.Int(2), a.Int(3));
  QELPushWindow(d);
  // Argument 4 says whether the background is erased before the repaint.
  InvalidateRect(d->window, &r, a.Bool(4) ? TRUE : FALSE);
  QELPopWindow();
}

// Tries the ids from argument 0 to argument 1, both included, and returns the first checked one,
// or 0 if none is. A reversed range is an error.
void GetCheckedRadioButton(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  if (d == nullptr) return a.SetInt(0);
  if (a.Int(1) < a.Int(0)) {
    PLArgError(kArgErrValue);
    return a.SetInt(0);
  }
  for (int32_t id = a.Int(0); id <= a.Int(1); ++id) {
    if (QELIsCheckBoxChecked(d, id) != 0) return a.SetInt(id);
  }
  a.SetInt(0);
}

void SetDialogItemRect(const HostArgs& a) {
  QELWindowRecord* d = Dialog();
  if (d == nullptr) return a.SetBool(false);
  RECT r{a.Int(1), a.Int(2), a.Int(3), a.Int(4)};
  // Item 0 resizes the dialog window itself, matching GetDialogItemRect.
  bool ok = a.Int(0) == 0 ? QELSetWindowSize2(d, &r, 1) != 0 : QELSetDlgItemRect(d, a.Int(0), &r, 1) != 0;
  a.SetBool(ok);
}

// Sets (4091), reads (4092) or deletes (4093) the text selection of a control. True means that the
// dialog and control exist; the outcome of the edit itself is not checked.
void Selection(const HostArgs& a, int number) {
  QELWindowRecord* d = DialogWithControl(a.Int(0));
  if (d == nullptr) {
    if (number == 4092) {
      a.SetIntRef(1, 0);
      a.SetIntRef(2, 0);
    }
    return a.SetBool(false);
  }
  if (number == 4091) {
    QELSetDlgItemTextSelectRange(d, a.Int(0), a.Int(1), a.Int(2));
  } else if (number == 4092) {
    int32_t start = 0;
    int32_t end = 0;
    QELGetDlgItemTextSelectRange(d, a.Int(0), &start, &end);
    a.SetIntRef(1, start);
    a.SetIntRef(2, end);
  } else {
    QELDeleteDlgItemTextSelect(d, a.Int(0));
  }
  a.SetBool(true);
}

void DrawSketchInDialogItem(const HostArgs& a) {
  QELWindowRecord* d = DialogWithControl(a.Int(0));
  if (d == nullptr) return;
  RECT r{};
  QELGetDlgItemRect(d, a.Int(0), &r);
  // Leaves a margin of 2 on each side: a rectangle of 10, 10, 110, 60 becomes 12, 12, 108, 58.
  InflateRect(&r, -2, -2);
  PLDrawSketchInDialog(d, &r, a.Int(1));
}

// The event intrinsics and the dialogs themselves.
bool DispatchDialogRun(const HostArgs& a, int number) {
  switch (number) {
    case 4020:
      a.SetInt(PLUserDialogBox(GetResourceModuleHandle(a.Int(0)), a.Int(1), a.Str(2), a.Str(3)));
      return true;
    case 4021: {
      int32_t message = 0;
      int32_t control = 0;
      PLUserDlgGetCallBackInfo(&message, &control, nullptr);
      a.SetIntRef(0, message);
      a.SetIntRef(1, control);
      return true;
    }
    case 4022: {
      // The modal dialog a procedure drives; a modeless PL dialog is closed
      // only by its own intrinsic.
      UserDialogEntry* e = CurrentUserDialogEntry();
      // Taken from the dialog stack entry rather than from Dialog(), which would not tell a modal
      // dialog from a modeless one.
      if (e == nullptr || e->window == nullptr) {
        PLArgError(kArgErrNoActiveWindow);
      } else {
        QELEndDialog(e->window, a.Int(0));
      }
      return true;
    }
    case 4043:
      a.SetInt(PLUserDlgListBoxCmd());
      return true;
    case 4074:
      a.SetInt(OpenModelessUserDialog(GetResourceModuleHandle(a.Int(0)), a.Int(1)));
      return true;
    case 4075:
      CloseModelessUserDialog(a.Int(0));
      return true;
    case 4086: {
      int32_t x = 0;
      int32_t y = 0;
      // Without a dialog the point stays 0, 0, and both variables are still written.
      if (PLGetUserDialogWindow() == nullptr) {
        PLArgError(kArgErrNoActiveWindow);
      } else {
        PLGetUserDialogMousePoint(&x, &y);
      }
      a.SetIntRef(0, x);
      a.SetIntRef(1, y);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Decides between combo messages and the list box calls. A missing dialog or control gives false,
// so callers then take the list box path.
bool IsComboBoxControl(QELWindowRecord* dialog, int32_t controlId) {
  if (dialog == nullptr || dialog->window == 0) return false;
  HWND control = GetDlgItem(dialog->window, controlId);
  if (control == 0) return false;
  char name[64] = {0};
  if (GetClassNameA(control, name, sizeof name) <= 0) return false;
  // Compares the first 8 characters without regard to case, so a class such as "ComboBoxEx32"
  // counts too.
  return strncasecmp(name, "ComboBox", 8) == 0;
}

// Tries the dialog calls, then the list operations, then the calls with their own functions, and
// last the plain setters. True means that the number was served, even if no dialog was open.
bool DispatchDialogIntrinsic(const HostArgs& a, int number) {
  if (DispatchDialogRun(a, number)) return true;
  // 4037 lies inside the range but returns a string, so GetDialogListEntry handles it below.
  if (number >= 4033 && number <= 4042 && number != 4037) {
    ListOperation(a, number);
    return true;
  }
  switch (number) {
    case 4023: GetDialogItemText(a); return true;
    case 4026: GetDialogItemInteger(a); return true;
    case 4028: GetDialogItemReal(a); return true;
    case 4030: IsDialogItemChecked(a); return true;
    case 4037: GetDialogListEntry(a); return true;
    case 4085: GetDialogItemRect(a); return true;
    case 4087: InvalidateDialogRect(a); return true;
    case 4088: GetCheckedRadioButton(a); return true;
    case 4090: SetDialogItemRect(a); return true;
    case 4091:
    case 4092:
    case 4093: Selection(a, number); return true;
    case 4102: DrawSketchInDialogItem(a); return true;
    default: break;
  }
  // The rest set something on the current dialog and answer nothing.
  switch (number) {
    case 4024: case 4025: case 4027: case 4029: case 4031: case 4032: case 4062: case 4084:
      break;
    default:
      return false;
  }
  QELWindowRecord* d = Dialog();
  // The error is already reported and the number is ours, so the answer is still true.
  if (d == nullptr) return true;
  switch (number) {
    case 4024: QELSetDlgItemText2(d, a.Int(0), a.Str(1)); break;
    case 4025:
      QELSetDlgItemTextSelect(d, a.Int(0));
      // Records that the program chose the focus itself while the dialog was being set up.
      MarkUserDialogFocusSetDuringInit(true);
      break;
    case 4027: QELSetDlgItemLong(d, a.Int(0), a.Int(1)); break;
    case 4029: QELSetDlgItemDouble(d, a.Int(0), a.Real(1), a.Int(2)); break;
    case 4031: QELCheckBox(d, a.Int(0), a.Bool(1) ? 1 : 0); break;
    case 4032: QELRadioButton(d, a.Int(0), a.Int(1), a.Int(2)); break;
    case 4062: QELToggleControl(d, a.Int(0), a.Bool(1) ? 1 : 0); break;
    case 4084: QELToggleShowControl(d, a.Int(0), a.Bool(1) ? 1 : 0); break;
    default: break;
  }
  return true;
}

}  // namespace pl

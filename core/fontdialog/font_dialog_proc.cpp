// The Font dialog's callback, for the modal dialog and for a tab page that
// a host dialog serves with it.
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_targets.h"
#include "core/fontdialog/font_dialog_internal.h"
#include "core/fonts/font_list.h"
#include "core/framework/framework_messages.h"
#include "core/strings/string_copy.h"

#include <cstdio>
#include <cstring>

namespace {

// The lparam of a choice reported by a popup-menu control.
constexpr LPARAM kPopupChoice = 1192;
constexpr int32_t kIgnoredCommand = 299;
// Superscript is 8 and subscript 16. Together with the formula bit they form one choice, so
// setting one clears the others.
constexpr uint32_t kScriptBits = 8 | 16;
constexpr uint32_t kFormulaBit = 32;

HWND Item(QELWindowRecord* record, int32_t id) { return GetDlgItem(record->window, id); }

// Takes the selected face into the working values and rebuilds the size list for it. False means
// nothing was selected and the sample needs no redraw.
bool FaceChosen(QELWindowRecord* record) {
  QELFontDlgState& s = qelFontDlg();
  HWND faces = Item(record, kQELFontFace);
  LRESULT at = SendMessageA(faces, CB_GETCURSEL, 0, 0);
  if (faces == 0 || at < 0) return false;
  char face[40] = {};
  int32_t count = 0;
  HGLOBAL list = QELGetFontList(&count);
  LRESULT entry = SendMessageA(faces, CB_GETITEMDATA, WPARAM(at), 0);
  // The item data is the font list position plus one. A value outside the current list, or the -1
  // of a failed call, falls through to the row's own text.
  if (entry >= 1 && entry <= count) {
    QELGetFontListName(list, static_cast<int32_t>(entry - 1), face, sizeof face);
  } else if (SendMessageA(faces, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof face)) {
    SendMessageA(faces, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(face));
  }
  // Cuts the name to 32 characters, so the working face keeps its terminating NUL.
  face[32] = 0;
  qelFontDlgSelectText(record->window, kQELFontFace, face);
  std::memset(s.working.face, 0, sizeof s.working.face);
  QELstrncpy(s.working.face, face, 32);
  // The refill empties the size field, so its text is saved and set again, even when the new face
  // does not list that size.
  char former[20] = {};
  GetDlgItemTextA(record->window, kQELFontSize, former, sizeof former);
  qelFontDlgFillSizes(record->window, face);
  qelFontDlgSelectText(record->window, kQELFontSize, former);
  return true;
}

// Keeps the size field steady while its list is down, and takes the size once a selection is
// confirmed. Only that last case returns true and redraws the sample.
bool SizeNotified(QELWindowRecord* record, int32_t code) {
  // Setting the field's text may itself raise an edit notification; the flag keeps that from
  // restoring the text again.
  static bool restoring = false;
  QELFontDlgState& s = qelFontDlg();
  HWND sizes = Item(record, kQELFontSize);
  if (sizes == 0) return false;
  switch (code) {
    case CBN_DROPDOWN:
      GetWindowTextA(sizes, s.saved_size, sizeof s.saved_size);
      s.size_saved = true;
      return false;
    case CBN_CLOSEUP:
    case CBN_EDITUPDATE:
      // Until a choice is confirmed, the field is put back to the text it had when the list
      // opened. Closing the list ends this, so later typing is left alone.
      if (s.size_saved && !restoring) {
        restoring = true;
        SetWindowTextA(sizes, s.saved_size);
        restoring = false;
        if (code == CBN_CLOSEUP) s.size_saved = false;
      }
      return false;
    case CBN_SELENDOK: {
      LRESULT at = SendMessageA(sizes, CB_GETCURSEL, 0, 0);
      // The choice is what the field shows from now on, whichever of the
      // close-up and selection-end reports comes first.
      s.size_saved = false;
      if (at < 0) {
        s.working.size = -1;
        return true;
      }
      // Already in tenths: a row showing 12 carries 120.
      s.working.size = static_cast<int32_t>(SendMessageA(sizes, CB_GETITEMDATA, WPARAM(at), 0));
      char text[16];
      std::snprintf(text, sizeof text, "%d", static_cast<int>(s.working.size / 10));
      restoring = true;
      SetWindowTextA(sizes, text);
      restoring = false;
      return true;
    }
    default:
      return false;
  }
}

bool ScriptChosen(QELWindowRecord* record) {
  QELFontDlgState& s = qelFontDlg();
  LRESULT at = SendMessageA(Item(record, kQELFontScript), CB_GETCURSEL, 0, 0);
  if (at < 0 || at > 2) return false;
  uint32_t& style = s.working.style;
  // Script and formula exclude each other. Style 33 (bold and formula) becomes 1 here, and 17
  // after choosing Subscript.
  style &= ~(kScriptBits | kFormulaBit);
  if (at == 1) style |= 16;
  if (at == 2) style |= 8;
  // The choice is one value over the whole text, formula included.
  s.working.mask |= kScriptBits | kFormulaBit;
  s.script_choice = static_cast<int32_t>(at);
  QELCheckBox(record, kQELFontFormula, BST_UNCHECKED);
  return true;
}

// A click moves the box from unchecked to checked, then to mixed if it is three-state, and back to
// unchecked. The new state goes into the working mask and style.
bool StepStyleBox(QELWindowRecord* record, int32_t id) {
  static const uint32_t kBits[] = {1, 2, 4, kFormulaBit};
  QELFontDlgState& s = qelFontDlg();
  // The ids 300 to 303 index the table directly, so the caller may pass only these four.
  uint32_t bit = kBits[id - kQELFontBold];
  int32_t state = QELIsCheckBoxChecked(record, id);
  bool three_state = QELCheckBoxGetStyle(record, id) == BS_3STATE;
  int32_t next = state == BST_UNCHECKED ? BST_CHECKED
                 : state == BST_CHECKED && three_state ? BST_INDETERMINATE
                                                       : BST_UNCHECKED;
  QELCheckBox(record, id, next);
  if (next == BST_INDETERMINATE) {
    // Mixed is told by the mask alone; the style bit keeps its former value and has no meaning
    // until the mask bit returns.
    s.working.mask &= ~bit;
  } else {
    s.working.mask |= bit;
    if (next == BST_CHECKED) {
      s.working.style |= bit;
    } else {
      s.working.style &= ~bit;
    }
  }
  // Checking the formula box drops a script: style 16 was 48 after the step above and is 32 now.
  // The script list then shows no entry.
  if (bit == kFormulaBit && next == BST_CHECKED) {
    s.working.style &= ~kScriptBits;
    s.working.mask |= kScriptBits | kFormulaBit;
    SendMessageA(Item(record, kQELFontScript), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    s.script_choice = -1;
  }
  return true;
}

bool AlignChosen(QELWindowRecord* record, int32_t id) {
  static const uint32_t kValues[] = {1, 2, 4, 16, 32, 64};
  QELFontDlgState& s = qelFontDlg();
  bool horizontal = id <= kQELFontRight;
  // The masks cover 1, 2, 4 and 16, 32, 64, so one direction changes without the other: align 17
  // (left, top) with Right chosen becomes 16 | 4 = 20.
  uint32_t group = horizontal ? 0x07u : 0x70u;
  s.working.align = (s.working.align & ~group) | kValues[id - kQELFontLeft];
  if (s.sample != 0) QELEditTextSetAlign(s.sample, s.working.align);
  int32_t first = horizontal ? kQELFontLeft : kQELFontTop;
  // Needs the three ids of a direction to be consecutive, as it clears the others in that range.
  CheckRadioButton(record->window, first, first + 2, id);
  return true;
}

void EndRun(QELWindowRecord* record, int32_t result) {
  qelFontDlgFreeSample();
  QELEndDialog(record, result);
}

int32_t Command(QELWindowRecord* record, WPARAM wparam, LPARAM lparam) {
  int32_t id = LOWORD(wparam);
  // Only the high byte is kept: 300 becomes 256, which matches no case below, so such a report
  // ends with 1 and changes nothing.
  if (lparam == kPopupChoice) id &= 0xFF00;
  int32_t code = HIWORD(wparam);
  bool changed = false;
  switch (id) {
    case IDOK: {
      HWND ok = Item(record, IDOK);
      // Takes the focus out of the field being edited before its text is checked and read.
      if (ok != 0) SetFocus(ok);
      if (QELFontDlgValidate(record)) return 1;
      // The fields must be read while the dialog still exists, and only after the check has
      // passed; on an error the dialog stays open.
      QELFontDlgRead(record);
      EndRun(record, 1);
      return 1;
    }
    case IDCANCEL:
      // The working values are dropped without being stored.
      EndRun(record, 0);
      return 1;
    case kQELFontFace:
      changed = code == CBN_SELENDOK && FaceChosen(record);
      break;
    case kQELFontSize:
      changed = SizeNotified(record, code);
      break;
    case kQELFontScript:
      changed = code == CBN_SELENDOK && ScriptChosen(record);
      break;
    case kQELFontBold:
    case kQELFontItalic:
    case kQELFontUnderline:
    case kQELFontFormula:
      changed = code == BN_CLICKED && StepStyleBox(record, id);
      break;
    case kQELFontLeft:
    case kQELFontHCentre:
    case kQELFontRight:
    case kQELFontTop:
    case kQELFontVCentre:
    case kQELFontBottom:
      changed = code == BN_CLICKED && AlignChosen(record, id);
      break;
    case kIgnoredCommand:
      return 1;
    default:
      break;
  }
  if (!changed) return 1;
  // The working values have changed, so the sample takes them on before it is drawn again.
  qelFontDlgRestyleSample();
  qelFontDlgDrawSampleText();
  return 0;
}

}  // namespace

int32_t QELFontDlgProc(QELEvent* event) {
  if (event == nullptr || event->record == nullptr || event->record->window == 0) return 0;
  QELWindowRecord* record = event->record;
  QELFontDlgState& s = qelFontDlg();
  switch (event->message) {
    case WM_INITDIALOG:
      s.colour = RGB(0, 0, 0);
      s.page_active = false;
      QELFontDlgInit(record);
      return 0;
    case QELM_TABSELECT:
      // A page visit starts from the stored values like the modal dialog, but keeps the colour set
      // earlier.
      QELFontDlgInit(record);
      s.page_active = true;
      return 0;
    case WM_PAINT: {
      RECT area{};
      QELBeginPaint(record, &area);
      // Has to lie between the begin and end of painting, so that the sample is drawn as part of
      // this paint.
      qelFontDlgDrawSampleText();
      QELEndPaint(record);
      return 0;
    }
    case WM_MEASUREITEM:
      qelFontDlgMeasureItem(record, reinterpret_cast<MEASUREITEMSTRUCT*>(event->lparam));
      return 1;
    case WM_DRAWITEM:
      qelFontDlgDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(event->lparam));
      return 1;
    case WM_COMMAND:
      return Command(record, event->wparam, event->lparam);
    case kQELFontDlgTakeFields:
    case kQELFontDlgTakeFields2:
      // Commits the fields without the check and, unlike the tab change, leaves the sample and the
      // page state in place.
      QELFontDlgRead(record);
      return 0;
    case QELM_TABCHANGE:
      // Returning 0 reports that the fields were refused. The check must run before page_active is
      // cleared, because that flag selects the stricter rules of a page.
      if (QELFontDlgValidate(record)) return 0;
      QELFontDlgRead(record);
      s.page_active = false;
      qelFontDlgFreeSample();
      s.sample_window = 0;
      return 1;
    case WM_DESTROY:
      // A dialog or page closed any other way leaves no sample behind.
      qelFontDlgFreeSample();
      s.sample_window = 0;
      s.page_active = false;
      return 0;
    default:
      return 0;
  }
}

// The Font dialog's fields: filling them from the working values, reading
// them back and checking them before the values are taken.
#include "core/controls/dialog_controls.h"
#include "core/dialogs/message_boxes.h"
#include "core/fontdialog/font_dialog_internal.h"
#include "core/fonts/font_list.h"
#include "core/strings/string_copy.h"
#include "core/textedit/in_place_edit.h"

#include <cstdio>
#include <cstring>

namespace {

// Capacity of the array handed to QELGetFontSizes; further sizes are not listed.
constexpr int32_t kMaxSizes = 25;
constexpr int32_t kFaceChars = 32;
constexpr int32_t kSizeChars = 19;
// Far above any valid size, low enough that ten times it fits 32 bits.
constexpr int32_t kSaturatedPoints = 100000;

// The index is the value kept in script_choice, and ScriptChosen maps 1 to style bit 16 and 2 to
// bit 8, so the order must not change.
const char* const kScriptEntries[] = {"None", "Subscript", "Superscript"};

// Ties a check box to its bit in both style and mask. The formula box is handled apart because it
// belongs to another group.
struct StyleBox {
  int32_t id;
  uint32_t bit;
};
constexpr StyleBox kStyleBoxes[] = {{kQELFontBold, 1}, {kQELFontItalic, 2}, {kQELFontUnderline, 4}};

void Enable(HWND dialog, int32_t id, bool on) {
  HWND control = GetDlgItem(dialog, id);
  if (control != 0) EnableWindow(control, on ? TRUE : FALSE);
}

// A style box shows mixed (three-state) when its bit is not in the mask.
void ShowStyleBox(QELWindowRecord* record, int32_t id, uint32_t bit, const QELFontDlgInfo& v) {
  bool mixed = (v.mask & bit) == 0;
  QELCheckBoxSetStyle(record, id, mixed ? 1 : 0);
  QELCheckBox(record, id, mixed ? BST_INDETERMINATE : (v.style & bit) ? BST_CHECKED : BST_UNCHECKED);
  Enable(record->window, id, true);
}

void PointsText(int32_t points, char* text, size_t size) {
  std::snprintf(text, size, "%d", static_cast<int>(points));
}

// The field gets the focus only after the message, so the user lands on the entry to correct. The
// size message is given the limits 1 and 1638 as text.
void ShowError(QELWindowRecord* record, int32_t field) {
  if (field == kQELFontFace) {
    QELErrorWindow(record, kQELFontFaceMessage, nullptr, nullptr);
  } else {
    char low[8], high[8];
    PointsText(kQELFontMinPoints, low, sizeof low);
    PointsText(kQELFontMaxPoints, high, sizeof high);
    QELErrorWindow(record, kQELFontSizeMessage, low, high);
  }
  HWND control = GetDlgItem(record->window, field);
  if (control != 0) SetFocus(control);
}

}  // namespace

// Reading stops at the first character that is no digit: " 10.5" gives 10, "-3" gives -3 and "abc"
// gives 0, which the range check then refuses.
int32_t qelFontDlgLeadingInt(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Clamping after each digit keeps the next step within 32 bits: at most 100000 * 10 + 9.
    if (value > kSaturatedPoints) value = kSaturatedPoints;
  }
  return negative ? -value : value;
}

void qelFontDlgSelectText(HWND dialog, int32_t id, const char* text) {
  HWND combo = GetDlgItem(dialog, id);
  if (combo == 0 || text == nullptr) return;
  // A start index of -1 searches the list from its beginning.
  LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(text));
  SendMessageA(combo, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : WPARAM(index), 0);
  // CB_SETCURSEL rewrites the edit field, so the text is set last; otherwise a name missing from
  // the list would vanish from the field.
  SetWindowTextA(combo, text);
}

void qelFontDlgFillSizes(HWND dialog, const char* face) {
  HWND combo = GetDlgItem(dialog, kQELFontSize);
  if (combo == 0) return;
  // This also empties the edit field, so callers that want to keep its text read it beforehand and
  // set it again with qelFontDlgSelectText.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int32_t sizes[kMaxSizes];
  int32_t count = QELGetFontSizes(face, sizes, kMaxSizes);
  if (count > kMaxSizes) count = kMaxSizes;
  for (int32_t i = 0; i < count; ++i) {
    char text[16];
    PointsText((sizes[i] + 5) / 10, text, sizeof text);
    LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The item data holds tenths of a point, 120 for a shown 12, which SizeNotified takes over
    // without parsing the text.
    if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), sizes[i]);
  }
}

void QELFontDlgInit(QELWindowRecord* record) {
  if (record == nullptr || record->window == 0) return;
  QELFontDlgState& s = qelFontDlg();
  HWND dialog = record->window;
  // The controls edit this copy. The stored values change only when QELFontDlgRead commits it, so
  // leaving through Cancel keeps them as they were.
  s.working = s.stored;
  s.size_saved = false;
  QELFontDlgInfo& v = s.working;

  HWND faces = GetDlgItem(dialog, kQELFontFace);
  if (faces != 0) {
    SendMessageA(faces, CB_RESETCONTENT, 0, 0);
    int32_t count = 0;
    HGLOBAL list = QELGetFontList(&count);
    for (int32_t i = 0; i < count; ++i) {
      char face[40] = {};
      QELGetFontListName(list, i, face, sizeof face);
      LRESULT at = SendMessageA(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
      // The entry's position in the font list, plus one so 0 means none.
      if (at >= 0) SendMessageA(faces, CB_SETITEMDATA, WPARAM(at), i + 1);
    }
    qelFontDlgSelectText(dialog, kQELFontFace, v.face);
  }

  qelFontDlgFillSizes(dialog, v.face);
  if (v.size == 0) v.size = 120;
  char size_text[16] = {};
  // A mixed size of -1 leaves the text empty, which clears both the selection and the field.
  if (v.size > 0) PointsText((v.size + 5) / 10, size_text, sizeof size_text);
  qelFontDlgSelectText(dialog, kQELFontSize, size_text);

  for (const StyleBox& box : kStyleBoxes) {
    if (s.groups & kQELFontGroupStyles) {
      ShowStyleBox(record, box.id, box.bit, v);
    } else {
      Enable(dialog, box.id, false);
    }
  }

  HWND script = GetDlgItem(dialog, kQELFontScript);
  s.script_choice = -1;
  if ((s.groups & kQELFontGroupScripts) && script != 0) {
    SendMessageA(script, CB_RESETCONTENT, 0, 0);
    for (const char* entry : kScriptEntries) {
      SendMessageA(script, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    // With neither script bit in the mask the text is mixed and the choice stays -1, showing no
    // entry. Otherwise style 8 selects entry 2, 16 selects entry 1, and neither selects 0.
    if (v.mask & (8 | 16)) s.script_choice = (v.style & 8) ? 2 : (v.style & 16) ? 1 : 0;
    SendMessageA(script, CB_SETCURSEL, static_cast<WPARAM>(s.script_choice), 0);
    EnableWindow(script, TRUE);
  } else if (script != 0) {
    EnableWindow(script, FALSE);
  }

  if (s.groups & kQELFontGroupFormula) {
    ShowStyleBox(record, kQELFontFormula, 32, v);
  } else {
    Enable(dialog, kQELFontFormula, false);
  }

  // Alignment is also withheld while text is edited in place and the record is marked multiple.
  bool align = (s.groups & kQELFontGroupAlign) && !(QELEditTextActive() && v.multiple);
  // Follows the order of the control ids: i = 3 is control 307, the top box, with bit 16.
  static const uint32_t kAlignBits[] = {1, 2, 4, 16, 32, 64};
  for (int32_t i = 0; i < 6; ++i) {
    int32_t id = kQELFontLeft + i;
    Enable(dialog, id, align);
    if (align) QELCheckBox(record, id, (v.align & kAlignBits[i]) ? BST_CHECKED : BST_UNCHECKED);
  }

  s.sample_window = GetDlgItem(dialog, kQELFontSample);
  // A sample left from an earlier initialisation is reused; the restyling then brings it to the
  // new working values.
  if (s.sample == 0) qelFontDlgMakeSample();
  qelFontDlgRestyleSample();
  if (s.sample_window != 0) {
    InvalidateRect(s.sample_window, nullptr, TRUE);
    // The sample is drawn when the dialog paints, so the dialog is
    // invalidated over the sample as well.
    RECT area{};
    GetWindowRect(s.sample_window, &area);
    // Passing two points converts the whole rectangle from screen to dialog coordinates.
    MapWindowPoints(0, dialog, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(dialog, &area, FALSE);
  }
}

// Commits the fields and does no checking itself; OK and the tab change call QELFontDlgValidate
// first. The styles and alignment are already in the working values, as each click updates them.
void QELFontDlgRead(QELWindowRecord* record) {
  if (record == nullptr || record->window == 0) return;
  QELFontDlgState& s = qelFontDlg();
  HWND dialog = record->window;
  char face[kFaceChars + 1] = {};
  GetDlgItemTextA(dialog, kQELFontFace, face, sizeof face);
  qelFontDlgSelectText(dialog, kQELFontFace, face);
  std::memset(s.working.face, 0, sizeof s.working.face);
  QELstrncpy(s.working.face, face, kFaceChars);

  char size[kSizeChars + 1] = {};
  QELGetDlgItemText(record, kQELFontSize, size, kSizeChars);
  int32_t points = qelFontDlgLeadingInt(size);
  // An empty field stands for a mixed size; "12" becomes 120 tenths.
  s.working.size = size[0] != 0 ? points * 10 : -1;
  // Refilling clears the size field, so its text was read above and is put back below as the plain
  // number: "12pt" returns as "12".
  qelFontDlgFillSizes(dialog, face);
  char shown[16] = {};
  if (size[0] != 0) PointsText(points, shown, sizeof shown);
  qelFontDlgSelectText(dialog, kQELFontSize, shown);
  s.stored = s.working;
}

// Reports one error at a time, the face before the size. It may write the working values into
// empty fields, so that a following QELFontDlgRead finds them there.
int32_t QELFontDlgValidate(QELWindowRecord* record) {
  if (record == nullptr || record->window == 0) return 0;
  QELFontDlgState& s = qelFontDlg();
  HWND dialog = record->window;
  // A tab page must have both fields filled unless the record is marked multiple; the modal dialog
  // falls back on the working values instead.
  bool page = s.page_active;
  bool multiple = s.working.multiple != 0;
  char face[kFaceChars + 1] = {};
  GetDlgItemTextA(dialog, kQELFontFace, face, sizeof face);
  char size[kSizeChars + 1] = {};
  QELGetDlgItemText(record, kQELFontSize, size, kSizeChars);

  // In the dialog an empty field keeps the working value; a working value
  // that is itself mixed stays mixed.
  bool keep_face = false;
  bool keep_size = false;
  int32_t error = 0;
  if (face[0] == 0) {
    if (page) {
      if (!multiple) error = kQELFontFace;
    } else {
      QELstrncpy(face, s.working.face, kFaceChars);
      qelFontDlgSelectText(dialog, kQELFontFace, face);
      // The working face is empty too, so the empty field is accepted below as still mixed.
      keep_face = face[0] == 0;
    }
  }
  if (error == 0 && size[0] == 0) {
    if (page) {
      if (!multiple) error = kQELFontSize;
    } else if (s.working.size >= 0) {
      PointsText((s.working.size + 5) / 10, size, sizeof size);
      SetDlgItemTextA(dialog, kQELFontSize, size);
    } else {
      keep_size = true;
    }
  }
  if (error == 0) {
    // A typed face must be in the font list; an empty one passes only for multiple or a kept mixed
    // face. The size is looked at only once the face has passed.
    if (face[0] != 0 ? !QELFindFont(face, nullptr) : !(multiple || keep_face)) {
      error = kQELFontFace;
    } else if (size[0] != 0) {
      // Text without a leading number gives 0 and a huge number saturates at 100000; both lie
      // outside 1 to 1638.
      int32_t points = qelFontDlgLeadingInt(size);
      if (points < kQELFontMinPoints || points > kQELFontMaxPoints) error = kQELFontSize;
    } else if (!(multiple || keep_size)) {
      error = kQELFontSize;
    }
  }
  if (error == 0) return 0;
  ShowError(record, error);
  return 1;
}

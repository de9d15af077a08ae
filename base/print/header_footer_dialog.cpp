// The Header/Footer dialog 4567 (also the Form Defaults page): six edit
// areas over a working copy of the texts, fields inserted at the caret, a
// colour per text and the typing font.
#include "base/print/header_footer.h"

#include "base/settings/pen_tables.h"
#include "base/settings/popup_lists.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/color_chooser.h"
#include "core/fontdialog/font_dialog.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "core/locale/country.h"
#include "core/menus/popup_control_calls.h"
#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_layout.h"
#include "core/textedit/in_place_edit.h"

#include <cstring>

namespace {

// The popups' ids in dialog 4567 and in the Form Defaults page.
enum : int32_t {
  // Each popup id has a zero low byte, which leaves that byte free for the number of the chosen
  // item: 28928 is 0x7100, so its second item arrives as 0x7102.
  kFieldPopup = 28928,
  kPageFieldPopup = 29184,
  kPageColorPopup = 16128,
  kApplyButton = 36,
  // The three button ids run in the order of the first three fields, since a button's distance
  // from this one is its index in kFields.
  kPageButton = 20,
  kDateButton = 21,
  kTimeButton = 22,
  kColorPopup = 21248,
  // Six frame controls, 30 to 35, one for each text in item order; the next id, 36, is already the
  // insert button.
  kFirstFrame = 30,
  kFontButton = 25,
  kTabMessage = 1168,
};
constexpr uint32_t kLayoutFlags = 0x8400;
constexpr int32_t kTypingSize = 100;

// Indexed by the popup's item number less one, so the order here must match kFieldEntries.
const char* const kFields[8] = {"&[Page]",           "&[Date]",
                                "&[Time]",           "&[Database Name]",
                                "&[Starting Context]", "&[Starting Context Path]",
                                "&[Ending Context]", "&[Ending Context Path]"};

constexpr const char kFieldEntries[] =
    "&[Page];&[Date];&[Time];&[Database Name];&[Starting Context];&[Starting Context Path];&[Ending Context];"
    "&[Ending Context Path];";

// One state serves both the modal dialog and the page. While an area is being edited, the editor
// holds its text and the work entry holds none; current names that area and keeps its value after
// the edit has finished.
struct DialogState {
  HeaderFooterEntry work[kHeaderFooterCount] = {};
  RECT areas[kHeaderFooterCount] = {};
  int32_t current = -1;
  int32_t field = 1;
  int32_t modal = 0;
  int32_t fieldPopup = kFieldPopup;
  int32_t colorPopup = kColorPopup;
  HWND window = 0;  // the dialog or page the areas lie in
};
DialogState g_state;

// Moves the editor's text back into the work entry it came from. Without a running editor it does
// nothing, so callers may call it at any time. The buffer is fetched before the edit ends, and a
// text left empty is deleted and kept as none.
void FinishHeaderFooterEdit() {
  if (g_state.current < 0 || !QELEditTextActive()) return;
  EditTextHandle text = QELEditTextBuffer();
  EndInPlaceTextEdit();
  HeaderFooterEntry& item = g_state.work[g_state.current];
  if (text != 0 && QELEditTextIsEmpty(text)) {
    QELEditTextDelete(text);
    text = 0;
  }
  item.text = text;
  // The editor's window is gone: the area shows the kept text again.
  if (g_state.window != 0) InvalidateRect(g_state.window, &g_state.areas[g_state.current], TRUE);
}

// Moves the editor to area index; an index outside 0 to 5 leaves a running edit as it is. The
// previous edit must finish before current changes, because its text is stored under current. This
// also makes a click into the area already being edited work: its text is back in the item before
// it is read again.
void StartHeaderFooterEdit(QELWindowRecord* dialog, int32_t index) {
  if (index < 0 || index >= kHeaderFooterCount) return;
  FinishHeaderFooterEdit();
  HeaderFooterEntry& item = g_state.work[index];
  QELPopupSetCurrent(dialog, g_state.colorPopup, GetPenColorID(item.color));
  if (QELGetCountry() == 81) {
    // The Japanese Gothic face, its name in Shift-JIS.
    QELEditTextStyle("\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", kTypingSize, 0);
  } else {
    QELEditTextStyle("Arial", kTypingSize, 0);
  }
  g_state.current = index;
  // The editor owns the text while it runs; finishing takes it back.
  EditTextHandle text = item.text;
  // Cleared so that the text has one owner: freeing the work texts during an edit cannot free the
  // buffer the editor is using.
  item.text = 0;
  if (text != 0) {
    QELEditTextSetAlign(text, HeaderFooterAlign(index));
    QELEditTextSetFlags(text, kLayoutFlags);
  }
  CreateInPlaceTextEdit(dialog, &g_state.areas[index], text, HeaderFooterAlign(index), kLayoutFlags);
  if (text != 0) QELEditTextSelectAll();
}

void Insert(const char* field) {
  if (!QELEditTextActive()) return;
  QELEditTextInsStr(field);
  QELSetFocusToEditWindow();
}

void PaintAreas(QELWindowRecord* dialog) {
  if (!QELPushWindow(dialog)) return;
  COLORREF black = RGB(0, 0, 0);
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    const RECT& area = g_state.areas[i];
    QELEraseRect(&area);
    QELPenAttribute(2, &black, PS_SOLID);
    QELFrameRect(&area);
    const HeaderFooterEntry& item = g_state.work[i];
    // The area being edited gets only its frame here; its text is left to the editor.
    if (item.text == 0 || (i == g_state.current && QELEditTextActive())) continue;
    RECT inner = {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    // Laid out on a copy, because the inner rectangle is a pixel smaller on each side than the
    // area the work text is formatted for.
    EditTextHandle copy = QELEditTextCopyBuffer(item.text);
    if (copy == 0) continue;
    QELEditTextReformat(copy, &inner);
    QELEditTextSetAlign(copy, HeaderFooterAlign(i));
    COLORREF colour = item.color;
    QELSetPenColor(&colour);
    QELDrawFormattedText(copy, &inner);
    QELEditTextDelete(copy);
  }
  QELPenAttribute(1, &black, PS_SOLID);
  QELPopWindow();
}

// Runs again each time the page shows, so areas and popup ids always belong to the window now in
// use. Only the initial call opens an editor; a page starts with no current area until a click,
// Tab or the font button picks one.
void InitAreas(QELWindowRecord* dialog, bool initial) {
  g_state.window = dialog->window;
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    HWND frame = GetDlgItem(dialog->window, kFirstFrame + i);
    RECT r{};
    // The rectangle is converted as two points, from screen to client coordinates, the ones mouse
    // hits and painting use.
    if (frame != 0 && GetWindowRect(frame, &r)) MapWindowPoints(HWND_DESKTOP, dialog->window, reinterpret_cast<POINT*>(&r), 2);
    // The frame controls only place the areas: the dialog paints each area
    // and its text itself, which a frame control on top would cover.
    if (frame != 0) ShowWindow(frame, SW_HIDE);
    g_state.areas[i] = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (g_state.work[i].text != 0) {
      QELEditTextSetAlign(g_state.work[i].text, HeaderFooterAlign(i));
      QELEditTextReformat(g_state.work[i].text, &g_state.areas[i]);
    }
  }
  // The dialog and the page differ in their popup ids, so a missing 28928 control marks the page.
  // The ids must be set before the edit starts, which already selects an entry in the colour
  // popup.
  bool page = GetDlgItem(dialog->window, kFieldPopup) == 0;
  g_state.fieldPopup = page ? kPageFieldPopup : kFieldPopup;
  g_state.colorPopup = page ? kPageColorPopup : kColorPopup;
  QELPopupSetCurrent(dialog, g_state.fieldPopup, 1);
  g_state.field = 1;
  g_state.current = -1;
  if (initial) StartHeaderFooterEdit(dialog, 0);
}

int32_t HitArea(LPARAM lparam) {
  // The signed casts keep coordinates left of or above the client area negative instead of turning
  // them into large positive ones.
  POINT p{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
  for (int32_t i = 0; i < kHeaderFooterCount; ++i)
    if (PtInRect(&g_state.areas[i], p)) return i;
  return -1;
}

// Colours the whole text of the current area, not a selection. An entry within the pen table gives
// its colour directly; any other opens the colour chooser, and cancelling that keeps the old
// colour. The popup is then set from the colour actually in force.
void ChooseColor(QELWindowRecord* dialog, int32_t entry) {
  if (g_state.current < 0) return;
  uint32_t& colour = g_state.work[g_state.current].color;
  if (entry >= 1 && entry <= kPenColorEntries) {
    colour = GetPenColor(entry);
  } else {
    COLORREF chosen = colour;
    if (QELChooseColor(dialog, &chosen)) colour = chosen;
  }
  QELPopupSetCurrent(dialog, g_state.colorPopup, GetPenColorID(colour));
  QELSetFocusToEditWindow();
}

void HeaderFooterFontDialog(QELWindowRecord* dialog) {
  // The dialog needs a running editor to read a style from and apply one to, so the last area, or
  // the first if there was none, is opened.
  if (!QELEditTextActive()) StartHeaderFooterEdit(dialog, g_state.current < 0 ? 0 : g_state.current);
  char face[64] = "";
  int32_t size = kTypingSize;
  uint8_t mask = 0, style = 0;
  QELEditTextGetSelStyle(face, &size, &mask, &style);
  QELFontDlgInfo info{};
  std::strncpy(info.face, face, sizeof info.face - 1);
  info.size = size;
  info.style = style;
  info.mask = mask;
  if (QELSelectFontDialog(dialog, &info, kQELFontGroupStyles) != 1) return;
  auto styleBits = static_cast<uint8_t>(info.style);
  // With a selection the chosen font restyles that text; without one it becomes the style for what
  // is typed next.
  if (QELEditTextSelection()) QELEditTextRestyleSelection(info.face, info.size, 0xFF, styleBits);
  else QELEditTextStyle(info.face, info.size, styleBits);
  QELSetFocusToEditWindow();
}

int32_t HeaderFooterDialogProc(QELEvent* event) {
  QELWindowRecord* dialog = event->record;
  switch (event->message) {
    case WM_INITDIALOG:
    case QELM_TABSELECT:
      // Pushed as dialog at its start, as page each time it shows: the page
      // pops again when it is left, the dialog when it ends.
      QELPushWindow(dialog);
      InitAreas(dialog, event->message == WM_INITDIALOG);
      // The Left Header's editor took the focus; showing the dialog would
      // give it to the first control, so the editor gets it back once the
      // dialog shows: typing goes into the Left Header.
      if (event->message == WM_INITDIALOG && QELEditTextActive())
        PostMessageA(dialog->window, WM_NEXTDLGCTL, static_cast<WPARAM>(GetFocus()), 1);
      return 1;
    case QELM_TABCHANGE:
      FinishHeaderFooterEdit();
      // The modal dialog pops its window at OK or Cancel instead, so each push is matched by one
      // pop.
      if (!g_state.modal) QELPopWindow();
      return 1;
    case WM_PAINT: {
      // Validated first, so that no later erase wipes the areas out.
      PAINTSTRUCT paint;
      BeginPaint(dialog->window, &paint);
      EndPaint(dialog->window, &paint);
      PaintAreas(dialog);
      return 1;
    }
    case QELM_MOUSEDOWN:
    case QELM_DBLCLK: {
      int32_t hit = HitArea(event->lparam);
      if (hit >= 0) StartHeaderFooterEdit(dialog, hit);
      return 1;
    }
    case kTabMessage: {
      int32_t from = g_state.current < 0 ? 0 : g_state.current;
      bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // Going back adds 5 instead of subtracting 1, which keeps the remainder from turning
      // negative: from area 0 Shift+Tab gives 5, and from area 5 Tab gives 0.
      StartHeaderFooterEdit(dialog, (from + (back ? 5 : 1)) % kHeaderFooterCount);
      return 1;
    }
    case WM_COMMAND: break;
    default: return 0;
  }
  int32_t id = LOWORD(event->wparam);
  // A popup's choice: the popup's id with the item number in the low byte.
  if ((id & 0xFF00) == g_state.fieldPopup && (id & 0xFF) != 0) {
    g_state.field = id & 0xFF;
    QELPopupSetCurrent(dialog, g_state.fieldPopup, g_state.field);
    QELSetFocusToEditWindow();
    return 1;
  }
  if ((id & 0xFF00) == g_state.colorPopup && (id & 0xFF) != 0) {
    ChooseColor(dialog, id & 0xFF);
    return 1;
  }
  switch (id) {
    case kApplyButton:
      if (g_state.field >= 1 && g_state.field <= 8) Insert(kFields[g_state.field - 1]);
      return 1;
    case kPageButton:
    case kDateButton:
    case kTimeButton: Insert(kFields[id - kPageButton]); return 1;
    case kFontButton: HeaderFooterFontDialog(dialog); return 1;
    case IDOK:
      // Brings the last edited text into the work copy, where StoreHeaderFooterWorkCopy picks it
      // up. On a page this is all OK does.
      FinishHeaderFooterEdit();
      if (g_state.modal) {
        QELPopWindow();
        QELEndDialog(dialog, 1);
      }
      return 1;
    case IDCANCEL:
      // Finished first here too, so that the text still in the editor returns to the work copy and
      // is freed with the others. A page keeps its work texts.
      FinishHeaderFooterEdit();
      if (g_state.modal) {
        QELPopWindow();
        DeleteHeaderFooterTexts(g_state.work);
        QELEndDialog(dialog, 0);
      }
      return 1;
    default: return 0;
  }
}

}  // namespace

// Has to run before the dialog opens, as the dialog edits the work copy without filling it. The
// items keep their own texts.
void LoadHeaderFooterWorkCopy(const HeaderFooterEntry* items) {
  DeleteHeaderFooterTexts(g_state.work);
  CopyHeaderFooterItems(g_state.work, items);
}

// Meant for after OK: a cancelled dialog has emptied the work copy, and storing that would leave
// all six items without text.
void StoreHeaderFooterWorkCopy(HeaderFooterEntry* items) {
  DeleteHeaderFooterTexts(items);
  CopyHeaderFooterItems(items, g_state.work);
  DeleteHeaderFooterTexts(g_state.work);
}

HeaderFooterEntry* HeaderFooterWorkCopyForTest() { return g_state.work; }

void SetHeaderFooterPopups(PopupLists* lists, int32_t fieldPopup, int32_t colorPopup) {
  lists->Set(fieldPopup, kFieldEntries);
  lists->Set(colorPopup, kColorEntries);
}

int32_t HeaderFooterDialog(QELWindowRecord* window) {
  // Set before the dialog starts, since its procedure reads it to decide who pops the window and
  // whether OK and Cancel end the dialog.
  g_state.modal = 1;
  int32_t result = 0;
  {
    // Scoped around the call so that the list object exists for as long as the dialog runs.
    PopupLists popups;
    SetHeaderFooterPopups(&popups, kFieldPopup, kColorPopup);
    result = QELDialogBox(window, kHeaderFooterDialog, HeaderFooterDialogProc);
  }
  g_state.modal = 0;
  // Forgets the closed dialog's area and window, so a later finish neither stores into an old item
  // nor invalidates a window that is gone.
  g_state.current = -1;
  g_state.window = 0;
  return result == 1 ? 1 : 0;
}

int32_t HeaderFooterPageProc(QELEvent* event) {
  // Nothing is set up yet at this point; the page gets its areas and popups on QELM_TABSELECT,
  // each time it is shown.
  if (event->message == QELM_INITDIALOG) return 1;
  return HeaderFooterDialogProc(event);
}

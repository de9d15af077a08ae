/*
 * Runs the modal periodic table in which the user picks one element or, when started with a list
 * code, toggles the members of an element list. One run record on the caller's stack carries the
 * layout, button lists, font and working atom, and a file-level pointer lets the dialog procedure
 * reach it. Initialization computes the layout, builds the buttons, places the info box from
 * button 1 and then shows the page, in that order. Clicks change just the run record; the caller's
 * atom is written after OK, and then in list mode alone.
 */
#include "sketch/chem/dialogs/periodic_table.h"

#include "core/controls/button_lists.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/framework/framework_messages.h"
#include "platform/controls.h"
#include "sketch/chem/dialogs/periodic_text.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom_access.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kListFullMessage = 1088;
constexpr int32_t kLastStandard = 103;
constexpr int32_t kFirstExtendedSlot = 104;
constexpr int32_t kLastExtendedSlot = 200;
constexpr int32_t kLastNamedEntry = 254;

// The page outlives a run, so the next dialog opens on it; a run that does not end with OK puts
// the earlier page back.
int32_t g_page = kPeriodicStandardPage;
// Set only while the dialog runs. A second start during that time returns 0, and the dialog
// procedure ignores events without it.
PeriodicTableRun* g_run = nullptr;

bool IsListCode(int32_t code) { return code == kElemList || code == kElemNotList; }

// Cells step by one pixel less than their size, so neighbours share an edge: with a width of 31,
// column 3 starts 90 pixels right of the left margin. The row is subtracted, so larger row numbers
// lie higher up.
POINT CellAt(const PeriodicLayout& l, int32_t width, const ElementRec& slot) {
  return POINT{l.left + slot.gridColumn * (width - 1), l.top - slot.gridRow * (l.cell - 1)};
}

// The length is bounded by the array, since a symbol that fills it need not end in a zero.
std::string Symbol(const ElementRec& e) { return std::string(e.symbol, strnlen(e.symbol, sizeof e.symbol)); }

// The widest symbol of the Standard page, measured in the font.
int32_t WidestStandardSymbol(const ElementRec* table, HFONT font) {
  // Measuring changes the current font, so the system font is set again before returning. The
  // widths depend on the current drawing target, which the callers push first.
  QELSetFont(font);
  int32_t widest = 0;
  for (int32_t n = 1; n <= kLastStandard; ++n) widest = std::max(widest, QELStringWidth(Symbol(table[n]).c_str()));
  QELSetFont(QELSystemFont());
  return widest;
}

// The label font: the system font, or, when its two-letter symbols are
// wider than a cell's face (inside the three-pixel raised edge, a pixel
// clear of it), the same face made small enough. 0 for the system font;
// otherwise the caller deletes it.
HFONT SmallerLabelFont(const ElementRec* table, HFONT font, int32_t cell) {
  // The edge and the clear pixel count on both sides, 2 * (3 + 1) = 8, so a cell of 31 leaves 23
  // pixels for the symbol.
  const int32_t face = cell - 8;
  if (face <= 0 || WidestStandardSymbol(table, font) <= face) return 0;
  LOGFONTA lf{};
  if (GetObjectA(font, sizeof lf, &lf) == 0) return 0;
  // The system face comes in one size: a scalable face of the same weight
  // takes its place.
  std::strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
  // A negative height in a LOGFONT measures the characters, a positive one the whole cell. The
  // search uses the magnitude as a positive height and goes down a pixel at a time.
  int32_t height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  for (height = height - 1; height >= 6; --height) {
    lf.lfHeight = height;
    lf.lfWidth = 0;
    HFONT smaller = CreateFontIndirectA(&lf);
    if (smaller == 0) return 0;
    // Height 6 is accepted even if a symbol is still too wide, which ends the search with a font
    // rather than none.
    if (WidestStandardSymbol(table, smaller) <= face || height == 6) return smaller;
    DeleteObject(smaller);
  }
  return 0;
}

void BuildButtonLists(PeriodicTableRun* run) {
  // List mode uses toggles so that several elements can stay pressed; otherwise radio buttons keep
  // a single choice.
  int32_t kind = run->listMode ? kQELButtonToggle : kQELButtonRadio;
  run->lists[0] = QELCreateButtonList(kLastStandard);
  run->lists[1] = QELCreateButtonList(kLastExtendedSlot - kFirstExtendedSlot + 1);
  ElementRec* table = GetElementTable();
  if (!table) return;
  const PeriodicLayout& l = run->layout;
  // The labels are drawn once into the buttons' pictures: a font made for
  // them is not needed afterwards.
  HFONT smaller = SmallerLabelFont(table, run->font, l.cell);
  HFONT systemFont = run->font;
  if (smaller != 0) run->font = smaller;
  // Adding a button returns the list handle to use from then on, so it replaces the old one, and a
  // zero handle ends the loop.
  for (int32_t n = 1; n <= kLastStandard && run->lists[0]; ++n)
    run->lists[0] = QELAddTextButton(run->lists[0], l.cell, l.cell, CellAt(l, l.cell, table[n]), 0, n, 0, 1, kind,
                                     Symbol(table[n]).c_str(), run->font);
  // The further named entries fill the cells of slots 104, 105, ... in
  // order.
  int32_t slot = kFirstExtendedSlot;
  // The position comes from the slot's table entry, the id and symbol from entry n. If entry 104
  // has no symbol and 105 has one, 105 takes the cell of slot 104 but keeps the id 105.
  for (int32_t n = kFirstExtendedSlot; n <= kLastNamedEntry && slot <= kLastExtendedSlot && run->lists[1]; ++n) {
    if (!table[n].symbol[0]) continue;
    run->lists[1] = QELAddTextButton(run->lists[1], l.extended, l.cell, CellAt(l, l.extended, table[slot]), 0, n, 0, 2,
                                     kind, Symbol(table[n]).c_str(), run->font);
    ++slot;
  }
  UnlockElementTable();
  if (smaller != 0) {
    run->font = systemFont;
    DeleteObject(smaller);
  }
}

// The box starts one cell step right of button 1 and spans ten steps by three, 300 by 90 pixels
// for a cell of 31. It needs the first button list; without button 1 the box keeps its previous
// values.
void PlaceInfoBox(PeriodicTableRun* run) {
  RECT h{};
  int32_t index = QELFindButtonNumberFromId(run->lists[0], 1);
  if (index < 0) return;
  QELGetButtonRect(run->lists[0], index, &h);
  int32_t c = run->layout.cell;
  run->infoBox = RECT{h.right + c - 1, h.top, h.right + 11 * (c - 1), h.top + 3 * (c - 1)};
  run->textArea = RECT{run->infoBox.left + 2, run->infoBox.top + 2, run->infoBox.right - 2, run->infoBox.bottom - 2};
  run->charWidth = QELSysXSize(1);
  run->lineHeight = QELSysYSize(1);
  // Zero columns make DrawElementInfo return without drawing.
  run->columns = run->charWidth > 0 ? (run->textArea.right - run->textArea.left) / run->charWidth : 0;
}

// The list is detached from the window before it is freed, so the window does not keep a freed
// handle. Clearing the handles lets RunPeriodicTableDialog call this again after the dialog has
// already ended.
void FreeButtonLists(QELWindowRecord* d, PeriodicTableRun* run) {
  if (d) QELSetWindowsButtonList(d, 0);
  for (uint32_t& list : run->lists) {
    if (list) QELFreeButtonList(list);
    list = 0;
  }
}

void ShowPage(QELWindowRecord* d, PeriodicTableRun* run, int32_t page) {
  g_page = page;
  if (d && d->window) {
    CheckRadioButton(d->window, kPeriodicStandardPage, kPeriodicExtendedPage, page);
    // The page id less the Standard page's id is the list index, so the two page ids must stay
    // consecutive.
    QELSetWindowsButtonList(d, run->lists[page - kPeriodicStandardPage]);
    InvalidateRect(d->window, nullptr, TRUE);
  }
}

void RedrawInfo(QELWindowRecord* d, PeriodicTableRun* run) {
  if (!d || !QELPushWindow(d)) return;
  DrawElementInfo(run);
  QELPopWindow();
}

// In list mode a click removes an element already in the list and adds one that is not. When
// adding fails, the button is released again so that the pressed buttons still match the list.
// Outside list mode the id simply becomes the current code.
void ClickElement(QELWindowRecord* d, PeriodicTableRun* run, int32_t id) {
  if (run->listMode) {
    int32_t at = SkFindAtomRecListElement(&run->work, id);
    if (at) {
      SkRemoveAtomRecListElement(&run->work, at);
    } else if (!SkAddAtomRecListElement(&run->work, id)) {
      QELErrorWindow(d, kListFullMessage, nullptr, nullptr);
      uint32_t list = run->lists[id <= kLastStandard ? 0 : 1];
      QELSetButtonState(list, id, 0);
      QELDrawButton(d, id);
    }
  } else {
    run->code = id;
  }
  RedrawInfo(d, run);
}

// The system's fonts changed while the dialog is open: the labels are drawn
// again in the system font as it is now and the info box measures its
// text anew; the pressed buttons stay pressed and the choice stays.
void FollowSystemFont(QELWindowRecord* d, PeriodicTableRun* run) {
  // The pressed state lives in the button lists, so it is saved before they are freed. It is read
  // by index but kept as ids, which is what setting it in the new lists takes.
  std::vector<int32_t> pressed[2];
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t i = 0; run->lists[k] && i < qelButtonCount(run->lists[k]); ++i)
      if (QELGetButtonState(run->lists[k], i)) pressed[k].push_back(QELGetButtonID(run->lists[k], i));
  FreeButtonLists(d, run);
  run->font = QELSystemFont();
  bool pushed = QELPushWindow(d) != 0;
  BuildButtonLists(run);
  if (pushed) QELPopWindow();
  PlaceInfoBox(run);
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t id : pressed[k]) QELSetButtonState(run->lists[k], id, 1);
  ShowPage(d, run, g_page);
}

void EndRun(QELWindowRecord* d, PeriodicTableRun* run, int32_t result) {
  FreeButtonLists(d, run);
  QELEndDialog(d, result);
}

}  // namespace

// For a width of 600, ninety is 540 and the cell 540 / 20 + 1 = 28. An extended cell is (540 - 54)
// / 12 = 40.5, cut to 40, plus 1 = 41. The left margin is (510 - 18 * 27) / 2 = 12 and the top 11
// * 27 + 1 = 298.
PeriodicLayout LayoutPeriodicTable(int32_t w) {
  PeriodicLayout l{};
  int32_t ninety = static_cast<int32_t>(0.9 * w);
  l.cell = ninety / 20 + 1;
  l.extended = static_cast<int32_t>((0.9 * w - (2 * l.cell - 2)) / 12) + 1;
  l.left = static_cast<int32_t>(0.85 * w - 18 * (l.cell - 1)) / 2;
  l.top = 11 * (l.cell - 1) + 1;
  return l;
}

void DrawElementInfo(PeriodicTableRun* run) {
  if (!run || run->columns <= 0) return;
  ElementRec* table = GetElementTable();
  if (!table) return;
  QELEraseRect(&run->textArea);
  QELFrameRect(&run->infoBox);
  for (const ElementInfoText& t : ElementInfoTexts(run->code, &run->work, table, run->columns))
    QELDrawText(run->textArea.left + (t.column - 1) * run->charWidth,
                run->textArea.top + (t.line - 1) * run->lineHeight, t.text.c_str(), 1);
  UnlockElementTable();
}

void PressSelectedElementButtons(QELWindowRecord*, PeriodicTableRun* run) {
  if (run->listMode) {
    for (int32_t k = 1; k <= SkGetAtomRecListCount(&run->work); ++k) {
      int32_t m = SkGetAtomRecListElement(&run->work, k);
      QELSetButtonState(run->lists[m <= kLastStandard ? 0 : 1], m, 1);
    }
    // A working atom that does not yet hold a list code takes the one the dialog was started with,
    // which clicks in list mode leave unchanged.
    if (!IsListCode(run->work.element)) run->work.element = run->code;
    return;
  }
  int32_t e = run->work.element;
  int32_t page = 0;
  if (e >= 1 && e <= kLastStandard) page = kPeriodicStandardPage;
  if (e > kLastStandard && e <= kLastExtendedSlot) page = kPeriodicExtendedPage;
  if (page) QELSetButtonState(run->lists[page - kPeriodicStandardPage], e, 1);
  // The code follows the visible page. Element 6 is pressed on the Standard page in either case,
  // but with the Extended page showing the code is 0 until the user switches or clicks.
  run->code = page && page == g_page ? e : 0;
}

int32_t PeriodicTableDialogProc(QELEvent* ev) {
  PeriodicTableRun* run = g_run;
  if (!ev || !ev->record || !run) return 0;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case WM_INITDIALOG: {
      RECT client{};
      GetClientRect(d->window, &client);
      run->layout = LayoutPeriodicTable(client.right - client.left);
      // The labels are measured and drawn with the dialog as the target:
      // without one a symbol measures nothing and starts mid-cell.
      bool pushed = QELPushWindow(d) != 0;
      BuildButtonLists(run);
      if (pushed) QELPopWindow();
      PlaceInfoBox(run);
      ShowPage(d, run, g_page);
      PressSelectedElementButtons(d, run);
      return 1;
    }
    case WM_FONTCHANGE:
      FollowSystemFont(d, run);
      return 1;
    case QELM_BUTTON:
      ClickElement(d, run, static_cast<int32_t>(ev->wparam));
      return 1;
    case WM_PAINT: {
      RECT r{};
      QELBeginPaint(d, &r);
      QELPaintButtons(d, &r);
      DrawElementInfo(run);
      QELEndPaint(d);
      return 1;
    }
    case WM_COMMAND: {
      int32_t id = LOWORD(ev->wparam);
      if (id == kPeriodicStandardPage || id == kPeriodicExtendedPage) {
        ShowPage(d, run, id);
        // A single choice belongs to its page: switching takes up the button pressed on the new
        // page, or 0 if there is none. In list mode the code is the list kind and must survive the
        // switch.
        if (!run->listMode) {
          int32_t pressed = QELGetActiveRadioButton(d, id - kPeriodicStandardPage + 1);
          run->code = pressed > 0 ? pressed : 0;
        }
        RedrawInfo(d, run);
        return 1;
      }
      if (id == IDOK || id == IDCANCEL) {
        EndRun(d, run, id == IDOK ? 1 : 0);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

int32_t RunPeriodicTableDialog(QELWindowRecord* parent, SkAtom* atom, int32_t initialCode) {
  if (!atom || g_run) return 0;
  PeriodicTableRun run{};
  // The dialog edits this copy of the atom and its list, so cancelling leaves the caller's atom as
  // it was.
  run.work.element = atom->element;
  SkCopyAtomList(atom, &run.work);
  int32_t pageBefore = g_page;
  run.font = QELSystemFont();
  HFONT fontBefore = run.font;
  run.code = initialCode;
  run.listMode = IsListCode(initialCode);
  // An atom that is not yet a list starts with a new empty one in place of the copied data.
  if (run.listMode && !IsListCode(atom->element)) {
    SkFreeAtomList(&run.work);
    SkNewAtomRecList(&run.work);
    run.work.element = initialCode;
  }
  g_run = &run;
  int32_t ok = QELDialogBox(parent, kPeriodicTableTemplate, PeriodicTableDialogProc);
  g_run = nullptr;
  FreeButtonLists(nullptr, &run);
  int32_t result = 0;
  if (ok == 1) {
    // OK with an empty list returns 0 and leaves the atom unchanged, like a cancel, though the
    // page is still remembered.
    if (!(run.listMode && SkGetAtomRecListCount(&run.work) == 0)) {
      // Outside list mode the atom is not written; the caller gets the element as the result, 0
      // when nothing is chosen.
      result = run.code;
      if (run.listMode) {
        atom->element = run.work.element;
        SkFreeAtomList(atom);
        SkCopyAtomList(&run.work, atom);
      }
    }
  } else {
    g_page = pageBefore;
  }
  SkFreeAtomList(&run.work);
  // The labels followed a new system font: it becomes the current font and
  // the one the run started with goes.
  if (run.font != fontBefore) {
    // The new font is set before the old one is deleted, because GDI does not delete a font that
    // is still selected into a device context.
    QELSetFont(run.font);
    DeleteObject(fontBefore);
  }
  return result;
}

PeriodicTableRun* GetPeriodicTableRunForTest() { return g_run; }
int32_t GetPeriodicTablePageForTest() { return g_page; }
void SetPeriodicTablePageForTest(int32_t page) {
  if (page == kPeriodicStandardPage || page == kPeriodicExtendedPage) g_page = page;
}

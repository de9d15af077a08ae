// The per-window palette table, its buttons and the tool choice through
// them.
#include "sketch/tools/palette.h"

#include "core/controls/palettes.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/tools/template_windows.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/pl_window_table.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <strings.h>

namespace {

// Keeps a table of palette buttons for each sketch window, in a memory block held by the window's
// record, and creates, places and destroys the button windows that show it. BuildPaletteTable has
// to come first; CreatePaletteButtons then makes the left column and LayoutTopButtonBar the row
// along the top. Choices arrive through SelectTool or HandlePaletteChoice, which record the
// pressed button, the previous one and the tool in the window's record before ChooseTool passes
// the tool on. Lookups work on the current window, so code serving a given window pushes it first
// and pops it on the way out.
constexpr int32_t kButtonSize = 25;
// Positions below this belong to the top bar; from here on they form the left column.
constexpr int32_t kFirstColumnButton = 15;
constexpr int32_t kTopBarPlacement = 65;
constexpr int32_t kTransferPlacement = 68;
constexpr int32_t kTransferMenuWidth = 125;
// The menu resource and control id of the transfer-mode menu.
constexpr int32_t kTransferModeMenuId = 27648;
// The procedure-language ids of the open sketch windows.
constexpr int32_t kSketchWindowIds = 6;

// One row of starting values. The alternatives count up from firstTool and firstHelp, so {1, 303,
// 3, 1014, 506} gives tools 1014 to 1016 with help pictures 506 to 508. A latching of 0 marks a
// button that does not stay pressed as the window's tool.
struct InitialButton {
  int32_t latching;
  int32_t strip;
  int32_t count;
  int32_t firstTool;
  int32_t firstHelp;
};

// Buttons whose alternatives run in one id sequence, each with its help
// picture; the bond-order, stereo, line and shape buttons and the arrows
// are filled below.
const InitialButton kInitial[kPaletteButtonCount] = {
    {0, 313, 1, 1022, 531}, {0, 329, 1, 1023, 537}, {0, 316, 1, 1103, 534}, {0, 317, 1, 1025, 538},
    {1, 318, 1, 1026, 539},  {1, 319, 1, 1027, 530}, {1, 320, 1, 1028, 530}, {1, 321, 1, 1029, 530},
    {1, 322, 1, 1030, 530},  {1, 323, 1, 1031, 530}, {1, 180, 1, 1032, 530}, {1, 324, 1, 1033, 530},
    {1, 325, 1, 1034, 530},  {1, 328, 1, 1035, 530}, {1, 327, 1, 1036, 530}, {1, 300, 3, 1128, 501},
    {1, 301, 2, 1001, 502},  {1, 311, 1, 1002, 504}, {1, 302, 1, 1013, 505}, {1, 303, 3, 1014, 506},
    {1, 304, 5, 1017, 509},  {1, 305, 2, 1106, 514}, {1, 312, 1, 1105, 516}, {1, 306, 30, 1300, 535},
    {1, 307, 2, 1108, 518},  {1, 314, 2, 1110, 532}, {1, 334, 1, 1115, 541}, {1, 310, 1, 1010, 520},
    {1, 308, 4, 1005, 521},  {1, 309, 4, 1003, 525},
};

// Resets the whole entry, the button window handle included, so it belongs before the buttons are
// created. The run of ids is filled in first and the switch then overwrites the positions that do
// not follow it.
void FillEntry(PaletteButton* b, int32_t position) {
  const InitialButton& in = kInitial[position];
  *b = PaletteButton{};
  b->latching = in.latching;
  b->position = position;
  b->imageStrip = in.strip;
  b->altCount = in.count;
  for (int32_t k = 0; k < in.count; ++k) {
    b->altTools[k] = in.firstTool + k;
    b->altHelpBitmaps[k] = in.firstHelp + k;
  }
  switch (position) {
    case 15: {
      const int32_t tools[3] = {1128, 1000, 1114}, help[3] = {501, 500, 536};
      for (int k = 0; k < 3; ++k) b->altTools[k] = tools[k], b->altHelpBitmaps[k] = help[k];
      break;
    }
    case 21: b->altTools[1] = 1107; break;
    case 23:
      // The 30 alternatives share two help pictures: 0 to 7 and 24 to 29 show 535, and 8 to 23
      // show 517.
      for (int32_t k = 0; k < 30; ++k) b->altHelpBitmaps[k] = k < 8 || k >= 24 ? 535 : 517;
      break;
    case 25: b->altTools[1] = 1113; b->altHelpBitmaps[1] = 533; break;
    case 28: {
      const int32_t tools[4] = {1005, 1009, 1130, 1131};
      for (int k = 0; k < 4; ++k) b->altTools[k] = tools[k];
      break;
    }
    case 29: {
      // The run would have been 1003 to 1006, but 1005 belongs to position 28, so this list steps
      // over it. The help pictures keep their run from 525.
      const int32_t tools[4] = {1003, 1004, 1006, 1007};
      for (int k = 0; k < 4; ++k) b->altTools[k] = tools[k];
      break;
    }
    // The run would give 1002 here, which is the tool of position 17.
    case 16: b->altTools[1] = 1129; break;
    default: break;
  }
  // Set after the switch, so that a replaced first alternative would be the one shown.
  b->buttonTool = b->altTools[0];
}

// The current window's record and table, locked together; null members
// when there is none.
struct TableLock {
  // Taken before the constructor body, which reads the table handle from it. It can be held while
  // table stays null, so users test table.
  SketchWindowData* data = LockSketchWindowDataNoSketch();
  PaletteTable* table = nullptr;
  TableLock() {
    if (data && data->paletteButtons) table = static_cast<PaletteTable*>(QELGlobalLock(data->paletteButtons));
  }
  // The table goes first, because its handle is read from the window record that the second call
  // releases.
  ~TableLock() {
    if (table) QELGlobalUnlock(data->paletteButtons);
    if (data) UnlockSketchWindowData();
  }
};

// Up to 5 alternatives stand in one row, and 30 form 6 columns by 5 rows. The starting table uses
// only such counts; any other count is laid out in two rows.
void PopupShape(int32_t n, int32_t* columns, int32_t* rows) {
  if (n <= 5) {
    *columns = n;
    *rows = 1;
  } else if (n == 30) {
    *columns = 6;
    *rows = 5;
  } else {
    *rows = 2;
    *columns = n / 2;
  }
}

HWND MakeButton(QELWindowRecord* w, PaletteButton* b, const RECT& r, int32_t placement, int32_t mode) {
  int32_t columns = 1, rows = 1;
  PopupShape(b->altCount, &columns, &rows);
  // Top bar buttons, which have a placement other than 0, get a single cell; only the column
  // buttons take the shape worked out from their alternatives.
  if (placement) columns = 1, rows = 1;
  return QELCreatePaletteButton(w, &r, mode, b->altCount, static_cast<uint32_t>(placement), b->imageStrip, columns,
                                rows, b->buttonTool, b->altTools, b->altHelpBitmaps, nullptr);
}

// Moves the place to the right of the button at position, where width is that of the next one.
// Positions 0 to 3 are followed by a gap of 6: from 2..27 at position 0, a width of 25 gives
// 33..58.
void AdvancePlace(RECT* place, int32_t position, int32_t width) {
  int32_t gap = position >= 0 && position <= 3 ? 6 : 0;
  place->left = place->right + gap;
  place->right = place->left + width;
}

// "Draw Previous Template" has nothing to draw until a template was picked
// in a template window; from then on its button stays enabled.
void DisableUnpickedTemplateButton(PaletteButton* b, int32_t position) {
  if (position == kPreviousTemplateButton && b->buttonWindow && !IsPickedTemplateUsed() && !GetPickedTemplate())
    QELSetPaletteButtonState(b->buttonWindow, kQELPaletteDisable);
}

// The transfer-mode menu of a transfer window (Query, Browse, Update and
// Transfer Options), in the place after the transfer button; it reports
// its choices to the window.
void CreateTransferModeMenu(QELWindowRecord* w, SketchWindowData* d, const RECT& place) {
  // The handle may outlive its window, so it is tested before reuse; a dead one is replaced by a
  // new control.
  if (d->transferMenu && IsWindow(d->transferMenu)) {
    MoveWindow(d->transferMenu, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    ShowWindow(d->transferMenu, SW_SHOW);
  } else {
    d->transferMenu = QELCreatePopupControl(w, kTransferModeMenuId, kQELPopupControlStyle, POINT{place.left, place.top},
                                            place.right - place.left, place.bottom - place.top);
  }
  // The items are numbered from the menu id, so mode 2 selects 27650. A mode outside 1 to 3
  // selects nothing.
  if (d->transferMenu && d->transferMode >= 1 && d->transferMode <= 3)
    QELPopupSetCurrent(d->transferMenu, kTransferModeMenuId + d->transferMode);
}

// The menu definition is removed even if the window has already gone. Clearing the handle makes a
// second call do nothing and lets the next layout create the control anew.
void DestroyTransferModeMenu(SketchWindowData* d) {
  if (!d->transferMenu) return;
  if (IsWindow(d->transferMenu)) DestroyWindow(d->transferMenu);
  QELPopupRemoveMenuDef(kTransferModeMenuId);
  d->transferMenu = 0;
}

bool IsForeignVesko(const SketchWindowData* d) { return strcasecmp(d->partnerService, "Vesko") == 0; }

// "Draw Previous Template" with no template waiting and none taken before
// in the current window leaves the tool as it is, and so the button that
// shows it.
bool NothingToDrawAgain(int32_t tool) {
  return tool == tid::kPreviousTemplate && !GetPickedTemplate() &&
         GetToolTemplateNumber() != tid::kPickedTemplateNumber && GetCurrentTool() != tool;
}


}  // namespace

// An existing block is kept and refilled. If the allocation or the lock fails, no entries are
// written and the code that creates buttons returns early.
void BuildPaletteTable() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  if (!d->paletteButtons) d->paletteButtons = qelGlobalAlloc(static_cast<int32_t>(sizeof(PaletteTable)));
  if (auto* t = d->paletteButtons ? static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons)) : nullptr) {
    for (int32_t i = 0; i < kPaletteButtonCount; ++i) FillEntry(&t->buttons[i], i);
    QELGlobalUnlock(d->paletteButtons);
  }
  UnlockSketchWindowData();
}

// Takes over everything except the button window handles, since each belongs to the window that
// owns the table. Buttons already on screen are not redrawn here.
void CopyPaletteCustomization(const PaletteTable* src, PaletteTable* dst) {
  if (!src || !dst) return;
  for (int32_t i = 0; i < kPaletteButtonCount; ++i) {
    HWND keep = dst->buttons[i].buttonWindow;
    dst->buttons[i] = src->buttons[i];
    dst->buttons[i].buttonWindow = keep;
  }
}

void CreatePaletteButtons(QELWindowRecord* w, SketchWindowData* d) {
  if (!w || !d || !d->paletteButtons) return;
  auto* t = static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons));
  if (!t) return;
  RECT r{2, 33, 27, 58};
  for (int32_t i = kFirstColumnButton; i < kPaletteButtonCount; ++i) {
    PaletteButton* b = &t->buttons[i];
    // A button that already exists is kept, so a repeated call makes no second one, yet its place
    // is still counted.
    if (!b->buttonWindow) b->buttonWindow = MakeButton(w, b, r, 0, b->latching);
    r.top += kButtonSize;
    r.bottom += kButtonSize;
  }
  // Copied out so that the table can be unlocked before SelectTool, which locks it again for its
  // own lookups.
  int32_t firstTool = t->buttons[kFirstColumnButton].buttonTool;
  // The buttons touch, so after the loop r.top equals the bottom of the last one.
  d->paletteRect = RECT{0, 0, 30, r.top};
  QELGlobalUnlock(d->paletteButtons);
  SelectTool(w, firstTool, kFirstColumnButton);
}

// Has two arrangements. The plain bar hides entry 0 and leaves out entry 1; the bar for a transfer
// or a residue edit puts the transfer button in entry 0 or a Close button in entry 1. Buttons that
// exist are moved and missing ones are made, so it can be called again whenever the window's state
// changes.
void LayoutTopButtonBar(QELWindowRecord* w, SketchWindowData* d, int transfer) {
  if (!w || !d || !d->paletteButtons) return;
  auto* t = static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons));
  if (!t) return;
  PaletteButton* tb = &t->buttons[0];
  // Settled before any button is made, because MakeButton passes the strip and help picture on
  // from the entry.
  if (!d->notBasePartner) {
    tb->imageStrip = 226;
    tb->altHelpBitmaps[0] = 531;
  } else {
    tb->imageStrip = IsForeignVesko(d) ? 331 : 332;
    tb->altHelpBitmaps[0] = 540;
  }
  RECT place{2, 2, 27, 27};
  bool residue = d->residueEditOwner != nullptr;
  // The mode menu lasts only while all three conditions hold; a layout for any other state removes
  // it.
  if (!(transfer && d->transferWindow && !d->notBasePartner)) DestroyTransferModeMenu(d);
  if (!transfer && !residue) {
    for (int32_t i = 0; i < 15; ++i) {
      if (i == 1) continue;
      PaletteButton* b = &t->buttons[i];
      if (!b->buttonWindow) b->buttonWindow = MakeButton(w, b, place, kTopBarPlacement, b->latching);
      else QELSetPaletteButtonRect(b->buttonWindow, &place, 1);
      // A hidden button still uses up its place, so the rest do not shift: entry 0 covers 2 to 27
      // and entry 2 starts at 33.
      if (b->buttonWindow && (i == 0 || b->imageStrip == kEmptyTemplateStrip))
        QELSetPaletteButtonState(b->buttonWindow, kQELPaletteHide);
      DisableUnpickedTemplateButton(b, i);
      AdvancePlace(&place, i, kButtonSize);
    }
  } else {
    if (transfer) {
      // An existing transfer button is only shown again in this one case. Otherwise it is
      // destroyed and made anew, so that it takes the picture chosen above or the one set just
      // below.
      if (tb->buttonWindow && d->transferWindow && !d->notBasePartner) {
        QELSetPaletteButtonState(tb->buttonWindow, kQELPaletteShow);
      } else {
        if (tb->buttonWindow) QELDestroyPaletteButton(tb->buttonWindow);
        if (!d->transferWindow) {
          tb->imageStrip = 333;
          tb->altHelpBitmaps[0] = 540;
        }
        tb->buttonWindow = MakeButton(w, tb, place, kTransferPlacement, tb->latching);
      }
      if (d->transferWindow && !d->notBasePartner) {
        // From 2..27 the menu gets 33..158, the gap of 6 and then its own width of 125.
        AdvancePlace(&place, 0, kTransferMenuWidth);
        CreateTransferModeMenu(w, d, place);
      }
    }
    for (int32_t i = 1; i < 15; ++i) {
      PaletteButton* b = &t->buttons[i];
      if (i == 1 && residue) {
        if (tb->buttonWindow) QELSetPaletteButtonState(tb->buttonWindow, kQELPaletteHide);
        // The Close button carries text instead of a picture, so its place is widened to 125
        // before it is made.
        AdvancePlace(&place, i, kTransferMenuWidth);
        if (!b->buttonWindow)
          b->buttonWindow = QELCreateTextPaletteButton(w, &place, 0, 537, "       Close        ", QELSystemFont());
      } else if (b->buttonWindow) {
        QELSetPaletteButtonRect(b->buttonWindow, &place, 1);
      } else {
        b->buttonWindow = MakeButton(w, b, place, kTransferPlacement, b->latching);
      }
      if (b->buttonWindow && (b->imageStrip == kEmptyTemplateStrip || (i == 1 && transfer)))
        QELSetPaletteButtonState(b->buttonWindow, kQELPaletteHide);
      DisableUnpickedTemplateButton(b, i);
      AdvancePlace(&place, i, kButtonSize);
    }
  }
  // The loops advance the place once more after the last button, so the bar ends one button width
  // beyond it.
  d->topBarRect = RECT{0, 0, place.right, 30};
  QELGlobalUnlock(d->paletteButtons);
  if (w->window) InvalidateRect(w->window, nullptr, TRUE);
}

// The button windows go first, while the table holding their handles is still locked; then the
// block is freed and its handle cleared, so that BuildPaletteTable allocates a new one. The
// pressed button is cleared too, as its window no longer exists.
void DestroyPaletteButtons() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  if (auto* t = d->paletteButtons ? static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons)) : nullptr) {
    for (PaletteButton& b : t->buttons)
      if (b.buttonWindow) QELDestroyPaletteButton(b.buttonWindow), b.buttonWindow = 0;
    QELGlobalUnlock(d->paletteButtons);
  }
  if (d->paletteButtons) qelGlobalFree(d->paletteButtons);
  d->paletteButtons = 0;
  DestroyTransferModeMenu(d);
  d->pressedButton = 0;
  UnlockSketchWindowData();
}

void ChooseTool(QELWindowRecord* w, int32_t tool) {
  if (!w || !PushSketchWindow(w)) return;
  if (SketchWindowData* d = LockSketchWindowData()) {
    // A window without a palette (a template or test window) still takes
    // its tool.
    NormaliseToolChoice(d, &tool);
    UnlockSketchWindowData();
    // NormaliseToolChoice gets the tool by address, so the test looks at the value it left. The
    // record is unlocked before the tool is selected.
    if (tool != tid::kInspector) SelectToolById(tool);
  }
  PopSketchWindow();
}

// Chooses a tool from code rather than by a click, so it sets the pushed look itself. When index
// has no button, the tool is still chosen and recorded, but pressedButton keeps its old handle.
void SelectTool(QELWindowRecord* w, int32_t tool, int32_t index) {
  if (!w || !PushSketchWindow(w)) return;
  if (NothingToDrawAgain(tool)) {
    PopSketchWindow();
    return;
  }
  // With its sketch: closing the bracket dialog commits its pending edit
  // into the sketch.
  SketchWindowData* d = LockSketchWindowData();
  if (!d) {
    PopSketchWindow();
    return;
  }
  HWND button = GetPaletteButtonWindow(index);
  if (d->pressedButton && d->pressedButton != button)
    QELSetPaletteButtonState(d->pressedButton, kQELPaletteNormalLook);
  if (button) {
    QELSetPaletteChoice(button, tool);
    QELSetPaletteButtonState(button, kQELPalettePushedLook);
  }
  // Looked up before pressedButton is overwritten; afterwards the old button could no longer be
  // found.
  int32_t previous = d->pressedButton ? FindPaletteButtonIndex(d->pressedButton) : -1;
  d->previousButton = previous;
  if (button) d->pressedButton = button;
  d->paletteTool = tool;
  // Only the window the Create Brackets dialog serves commits its pending
  // brackets by leaving the tool; a new window choosing its first tool
  // leaves another window's brackets pending.
  const BracketDialogState* brackets = GetBracketDialogState();
  if (tool != tid::kBracket && (!brackets || brackets->servedWindow == w)) CloseBracketDialog(0);
  if (tool != tid::kText) CloseAttachDataDialog(0, 1);
  ChooseTool(w, tool);
  UnlockSketchWindowData();
  PopSketchWindow();
}

// Answers a click on a palette button. Unlike SelectTool it never sets the pushed look, and where
// a latching button's choice is refused it returns that button to its normal look unless it was
// already the pressed one.
void HandlePaletteChoice(QELWindowRecord* w, int32_t tool, HWND button) {
  if (!w || !PushSketchWindow(w)) return;
  int32_t index = FindPaletteButtonIndex(button);
  bool latching = false;
  {
    // The inner braces end this lock before any PopSketchWindow, so that it is released while w is
    // still the current window.
    TableLock lock;
    if (lock.table && index >= 0) latching = lock.table->buttons[index].latching != 0;
  }
  // Such a button, or one not found in the table, leaves the pressed button and the recorded tool
  // alone. Only three tools are passed on from here; others are ignored.
  if (!latching) {
    PopSketchWindow();
    if (tool == 1023 || tool == tid::kOpenTemplatePage || tool == tid::kInspector) ChooseTool(w, tool);
    return;
  }
  if (NothingToDrawAgain(tool)) {
    if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
      if (button && button != d->pressedButton) QELSetPaletteButtonState(button, kQELPaletteNormalLook);
      UnlockSketchWindowData();
    }
    PopSketchWindow();
    return;
  }
  // The dialogs' pending edits are committed into the locked sketch.
  bool closed = true;
  if (LockSketchWindowData()) {
    // A dialog is spared when its own tool is the one chosen. A zero from either close call counts
    // as a refusal, and if the bracket dialog refuses, the attach data dialog is not asked.
    closed = (tool == tid::kBracket || CloseBracketDialog(0)) && (tool == tid::kText || CloseAttachDataDialog(0, 1));
    UnlockSketchWindowData();
  }
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) {
    PopSketchWindow();
    return;
  }
  if (!closed) {
    // A dialog that the change would end stays open: the old button and
    // tool stay.
    if (button && button != d->pressedButton) QELSetPaletteButtonState(button, kQELPaletteNormalLook);
  } else {
    if (d->pressedButton && d->pressedButton != button)
      QELSetPaletteButtonState(d->pressedButton, kQELPaletteNormalLook);
    d->previousButton = d->pressedButton ? FindPaletteButtonIndex(d->pressedButton) : -1;
    d->pressedButton = button;
    d->paletteTool = tool;
  }
  UnlockSketchWindowData();
  // Runs after the record is unlocked and only if no dialog refused; otherwise the window keeps
  // its old tool.
  if (closed) ChooseTool(w, tool);
  PopSketchWindow();
}

// Gives 0 for an index out of range, a missing table or a button not yet created, so callers need
// only one test.
HWND GetPaletteButtonWindow(int32_t index) {
  TableLock lock;
  if (!lock.table || index < 0 || index >= kPaletteButtonCount) return 0;
  return lock.table->buttons[index].buttonWindow;
}

// A live button answers for itself, as the user may have picked another of its alternatives; the
// table's buttonTool serves only when there is no window. That field is not updated here, so it
// can differ from what the button shows.
int32_t GetPaletteButtonTool(int32_t index) {
  TableLock lock;
  if (!lock.table || index < 0 || index >= kPaletteButtonCount) return 0;
  HWND w = lock.table->buttons[index].buttonWindow;
  if (!w) return lock.table->buttons[index].buttonTool;
  int32_t tool = QELGetPaletteChoice(w);
  if (tool != lock.table->buttons[index].buttonTool) QELSetPaletteChoice(w, tool);
  return tool;
}

// Asks the button windows for their look instead of reading pressedButton, and returns the first
// pushed one in table order, or -1.
int32_t GetPressedPaletteButton() {
  TableLock lock;
  if (!lock.table) return -1;
  for (const PaletteButton& b : lock.table->buttons) {
    int32_t pushed = 0;
    if (b.buttonWindow && QELGetPaletteButtonState(b.buttonWindow, kQELPalettePushedLook, &pushed) && pushed)
      return b.position;
  }
  return -1;
}

int32_t GetPressedPaletteTool() {
  int32_t index = GetPressedPaletteButton();
  return index < 0 ? -1 : GetPaletteButtonTool(index);
}

int32_t FindPaletteButtonIndex(HWND button) {
  TableLock lock;
  // A null handle is refused up front, because entries without a window hold 0 and would match it.
  if (!lock.table || !button) return -1;
  for (const PaletteButton& b : lock.table->buttons)
    if (b.buttonWindow == button) return b.position;
  return -1;
}

// Compares only buttonTool, not the other alternatives: in the table as first filled, 1005 finds
// position 28 but 1009 gives -1.
int32_t FindPaletteButtonByTool(int32_t tool) {
  TableLock lock;
  if (!lock.table) return -1;
  for (const PaletteButton& b : lock.table->buttons)
    if (b.buttonTool == tool) return b.position;
  return -1;
}

// Changes how the palette looks and what it records, without calling ChooseTool or closing a
// dialog. A position without a button window changes nothing.
void ShowPaletteButtonPushed(int32_t index) {
  HWND w = GetPaletteButtonWindow(index);
  if (!w) return;
  QELSetPaletteButtonState(w, kQELPaletteEnable);
  QELSetPaletteButtonState(w, kQELPalettePushedLook);
  // One button shows the window's tool: the one pressed before lets go,
  // and the space bar's way back leads to it.
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  if (d->pressedButton != w) {
    if (d->pressedButton) QELSetPaletteButtonState(d->pressedButton, kQELPaletteNormalLook);
    d->previousButton = d->pressedButton ? FindPaletteButtonIndex(d->pressedButton) : -1;
    d->pressedButton = w;
  }
  d->paletteTool = GetPaletteButtonTool(index);
  UnlockSketchWindowData();
}

// One less than the stored edge, because the separator is drawn on that edge: 30 gives 29. A
// rectangle with no width yet gives 0.
int32_t GetPaletteWidth() {
  int32_t v = 0;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    v = d->paletteRect.right > 0 ? d->paletteRect.right - 1 : 0;
    UnlockSketchWindowData();
  }
  return v;
}

int32_t GetTopBarHeight() {
  int32_t v = 0;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    v = d->topBarRect.bottom > 0 ? d->topBarRect.bottom - 1 : 0;
    UnlockSketchWindowData();
  }
  return v;
}

void DrawPaletteSeparators(SketchWindowData* d) {
  if (!d) return;
  // The virtual state is switched off for the drawing and restored only if it was on before.
  int on = QELIsVirtualOn();
  if (on) QELSetVirtualOff();
  QELPenSize(1);
  QELMoveTo(d->paletteRect.right, 0);
  QELLineTo(d->paletteRect.right, 9999);
  QELMoveTo(0, d->topBarRect.bottom);
  QELLineTo(9999, d->topBarRect.bottom);
  if (on) QELSetVirtualOn();
}

// The caller's block needs kCustomizePaletteSlots entries and is indexed by button position. All
// are first set to empty, so a missing table or a position outside the template range reads as an
// empty slot.
void GetTemplateButtonCustomization(CustomizeSlot* block) {
  for (int32_t i = 0; i < kCustomizePaletteSlots; ++i) block[i] = {kEmptyTemplateStrip, kEmptyTemplateStrip, kTemplateSlotHelp};
  TableLock lock;
  if (!lock.table) return;
  for (int32_t i = kFirstTemplateSlot; i < kFirstTemplateSlot + kTemplatePositions; ++i) {
    const PaletteButton& b = lock.table->buttons[i];
    block[i] = {b.buttonTool, b.imageStrip, b.altHelpBitmaps[0]};
  }
}

namespace {

// One window's template positions take the block's choices; a button that
// shows another template is made anew with its picture, an emptied one is
// hidden, and the first drawing tool is chosen when the pressed button
// changed.
void ApplySlotsToWindow(QELWindowRecord* w, const CustomizeSlot* block) {
  if (!w || !PushSketchWindow(w)) return;
  bool chooseFirst = false;
  {
    TableLock lock;
    for (int32_t i = kFirstTemplateSlot; lock.table && i < kFirstTemplateSlot + kTemplatePositions; ++i) {
      PaletteButton& b = lock.table->buttons[i];
      // The tool alone decides: a slot with the same tool is skipped even if its picture or help
      // differs.
      if (b.buttonTool == block[i].tool) continue;
      b.buttonTool = block[i].tool;
      b.altTools[0] = block[i].tool;
      b.imageStrip = block[i].imageStrip;
      b.altHelpBitmaps[0] = block[i].helpBitmap;
      // Without a window the entry is enough, since a button made later takes its picture from
      // there.
      if (!b.buttonWindow) continue;
      bool pressed = lock.data->pressedButton == b.buttonWindow;
      if (b.imageStrip == kEmptyTemplateStrip) {
        // The emptied button keeps its window, so pressedButton may still point to it until the
        // SelectTool call at the end moves on.
        QELSetPaletteChoice(b.buttonWindow, b.buttonTool);
        QELSetPaletteButtonState(b.buttonWindow, kQELPaletteHide);
        chooseFirst = chooseFirst || pressed;
        continue;
      }
      RECT screen{};
      // GetWindowRect answers in screen coordinates, while the button is placed within its parent,
      // so both corners are converted before the old window is destroyed.
      GetWindowRect(b.buttonWindow, &screen);
      POINT topLeft{screen.left, screen.top}, bottomRight{screen.right, screen.bottom};
      if (w->window) {
        ScreenToClient(w->window, &topLeft);
        ScreenToClient(w->window, &bottomRight);
      }
      QELDestroyPaletteButton(b.buttonWindow);
      // Cleared so that SelectTool does not set the look of a window that has been destroyed.
      if (pressed) lock.data->pressedButton = 0;
      b.buttonWindow = MakeButton(w, &b, RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, kTopBarPlacement,
                                  b.latching);
      // Set for every button made anew, whether or not it was the pressed one.
      chooseFirst = true;
    }
  }
  // Stands outside the inner braces, so the table lock has ended before SelectTool takes its own.
  if (chooseFirst) SelectTool(w, GetPaletteButtonTool(kFirstColumnButton), kFirstColumnButton);
  PopSketchWindow();
}

}  // namespace

// Undoes the disabling done at layout, in every open sketch window and not just the current one.
// Each window is pushed because the button lookup works on the current window.
void EnablePreviousTemplateButtons() {
  for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + kSketchWindowIds; ++id) {
    QELWindowRecord* w = PLIDToWindow(id);
    if (!w || !PushSketchWindow(w)) continue;
    if (HWND button = GetPaletteButtonWindow(kPreviousTemplateButton))
      QELSetPaletteButtonState(button, kQELPaletteEnable);
    PopSketchWindow();
  }
}

void ApplyTemplateButtonCustomization(const CustomizeSlot* block) {
  if (!block) return;
  bool any = false;
  for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + kSketchWindowIds; ++id)
    if (QELWindowRecord* w = PLIDToWindow(id)) {
      ApplySlotsToWindow(w, block);
      any = true;
    }
  // When none of the ids has a window, the choices go to the current sketch window instead;
  // ApplySlotsToWindow returns at once if that is null.
  if (!any) ApplySlotsToWindow(GetSketchWindow(), block);
}

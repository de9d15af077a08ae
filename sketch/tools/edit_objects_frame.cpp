// The Edit Objects dialog's frame: opening, page set-up, the shared
// Thickness/unit/Color fields, event dispatch, OK and Cancel.
#include "sketch/tools/edit_objects_frame.h"

#include "core/controls/spin_fields.h"
#include "core/dialogs/color_chooser.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/tab_pages.h"
#include "core/files/resource_strings.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_control_calls.h"
#include "sketch/model/sketch.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/undo.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/draw_colors.h"
#include "sketch/tools/length_fields.h"
#include "sketch/tools/selection_summary.h"
#include "sketch/view/display_units.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

constexpr int32_t kIgnoredId = 1003;
constexpr int32_t kThinLimit = 1;  // widths below one virtual unit show as "Thin"

// The state of one opening of the dialog, replaced as a whole at QELM_INITDIALOG. The frame's
// fields are edited in pen, and Ok copies them into attrs, which is then applied to the selection.
// The pages reach the same data through GetStylePagePen and GetEditObjectsAttributes.
struct Run {
  ObjectAttributes attrs{};
  StylePagePen pen{0.0, kUnitPoints, 0, RGB(0, 0, 0), 0};
  uint32_t shown = 0;
  int32_t variant = kEditObjectsGeneral;
  int32_t lastResult = 0;
  // Set while the program itself writes the thickness field, so that FrameCommand ignores the
  // change notice.
  bool settingThin = false;
};

Run g_run;
// Kept outside Run so that it outlives the dialog: the next opening offers it to
// ChooseEditObjectsPages. -1 means no page yet.
int32_t g_lastPage = -1;

constexpr uint32_t Bit(int32_t page) { return 1u << page; }
// The range test comes first, since a shift by a negative or too large page number is undefined.
bool Shown(int32_t page) { return page >= 0 && page < kEditObjectsPageCount && (g_run.shown & Bit(page)); }

// The order pages are set up, committed and cancelled in: every page but
// Font and Style in index order, then Font, then Style.
int32_t OrderedPages(int32_t* out) {
  // The caller's array needs room for kEditObjectsPageCount entries, as all pages may be shown.
  int32_t n = 0;
  for (int32_t p = 0; p < kEditObjectsPageCount; ++p)
    if (p != kPageFont && p != kPageStyle && Shown(p)) out[n++] = p;
  if (Shown(kPageFont)) out[n++] = kPageFont;
  if (Shown(kPageStyle)) out[n++] = kPageStyle;
  return n;
}

int32_t SendToPage(int32_t page, QELEvent* event) {
  EditObjectsPageProc proc = GetEditObjectsPageProc(page);
  // A page without a procedure answers 0, which for QELM_TABCHANGE counts as a refusal to leave
  // it.
  return proc ? proc(event, g_run.variant) : 0;
}

void SendToPages(QELWindowRecord* d, uint32_t message, WPARAM wparam, LPARAM lparam) {
  int32_t order[kEditObjectsPageCount];
  int32_t n = OrderedPages(order);
  for (int32_t k = 0; k < n; ++k) {
    // A fresh event for each page, so nothing a page writes into it reaches the next one.
    QELEvent e{d, message, wparam, lparam};
    SendToPage(order[k], &e);
  }
}

int MarkMaterial(Sketch* s, int32_t i) {
  // The mark tells the old selection from objects that the creating page adds and selects later.
  s->items[i].flags |= kItemScratch800;
  return 1;
}

int ReleaseMaterial(Sketch* s, int32_t i) {
  // Drops the mark together with the selection, so that no scratch flag stays behind on these
  // items.
  s->items[i].flags &= ~(kItemSelected | kItemScratch800);
  return 1;
}

// OK to every page. A creation command restyles only what it makes: the
// objects selected when it was chosen are its material (Create Rgroup) or
// none of its business, so those still selected once the creating page
// has done its work leave the selection before the Font and Style pages
// and the frame's attributes go to it. The creating page has already
// erased their marks.
void CommitPages(QELWindowRecord* d, Sketch* sketch) {
  // Without a sketch there is nothing to mark or release, but the pages still get their OK.
  bool creating = g_run.variant != kEditObjectsGeneral && sketch;
  if (creating) ForEachObjDeep(sketch, MarkMaterial, kItemSelected, 1);
  bool released = !creating;
  int32_t order[kEditObjectsPageCount];
  int32_t n = OrderedPages(order);
  for (int32_t k = 0; k < n; ++k) {
    // OrderedPages puts Font and Style last, so at the first of them the other pages are done. The
    // walk looks for the mark and not for the selection, which leaves newly made objects selected.
    if (!released && (order[k] == kPageFont || order[k] == kPageStyle)) {
      ForEachObjDeep(sketch, ReleaseMaterial, kItemScratch800, 1);
      released = true;
    }
    QELEvent e{d, WM_COMMAND, IDOK, 0};
    SendToPage(order[k], &e);
  }
  // With neither Font nor Style shown the loop never released the material. It must still go
  // before Ok applies the frame's attributes to the selection.
  if (!released) ForEachObjDeep(sketch, ReleaseMaterial, kItemScratch800, 1);
}

int32_t CurrentPage(QELWindowRecord* d) { return QELGetCurrentTabPage(d); }

// The pages draw their previews when the dialog paints.
void RedrawCurrentPreview(QELWindowRecord* d) { InvalidateRect(d->window, nullptr, FALSE); }

void ShowThickness(QELWindowRecord* d, double thickness, int32_t unit) {
  char text[40];
  if (thickness < kThinLimit)
    std::snprintf(text, sizeof text, "Thin");
  else
    std::snprintf(text, sizeof text, "%.10g", VirtualToUnits(thickness, unit));
  // Setting the text of an edit field raises EN_CHANGE at once. Unguarded, it would make
  // ReadThickness parse the rounded text back into the pen.
  g_run.settingThin = true;
  SetDlgItemTextA(d->window, kThicknessField, text);
  g_run.settingThin = false;
}

// The thickness field in virtual units: "Thin" in any case, and a longer
// text whose value is below one virtual unit, read as 0.
void ReadThickness(QELWindowRecord* d) {
  std::string text = ReadDlgFieldText(d->window, kThicknessField);
  int32_t unit = g_run.pen.unit;
  double v = 0;
  if (strcasecmp(text.c_str(), "thin") != 0) {
    v = UnitsToVirtual(ReadSpinNumber(d->window, kThicknessField), unit);
    // A short text may be the start of a number, so it is left alone: in points "0." stays, while
    // "0.0" turns into "Thin". The other units allow one character more, so there "0.0" stays and
    // "0.00" turns.
    if (v < kThinLimit && text.size() > (unit == kUnitPoints ? 2u : 3u)) {
      v = 0;
      ShowThickness(d, 0, unit);
    }
  }
  g_run.pen.thickness = v;
  // Any reading makes the thickness count as set, so OK will put it into the attributes.
  g_run.pen.thicknessSet = 1;
}

// Loads the pen from the attributes and sets the fields to match. A bit in mask lets a value be
// shown; without it the field is blank, and the bits of present and the shown pages decide whether
// it can still be used.
void FillFrameFields(QELWindowRecord* d) {
  ObjectAttributes& a = g_run.attrs;
  StylePagePen& pen = g_run.pen;
  pen.colour = a.penColor;
  // A unit outside the known range falls back to points.
  pen.unit = a.penWidthUnit >= kUnitPoints && a.penWidthUnit <= kUnitInches ? a.penWidthUnit : kUnitPoints;
  pen.thickness = a.penWidth;
  pen.thicknessSet = 1;
  bool general = g_run.variant == kEditObjectsGeneral;
  if (general) {
    // These pages keep the thickness and unit fields usable even when the present bits alone would
    // disable them.
    bool lengthPages = Shown(kPageBond) || Shown(kPageArrow) || Shown(kPage3D) || Shown(kPageBracket);
    if (a.mask & kAttrMaskPenWidth) {
      ShowThickness(d, pen.thickness, pen.unit);
    } else {
      SetDlgItemTextA(d->window, kThicknessField, "");
      // Cleared after the field is blanked, because a change notice from the blanking ends in
      // ReadThickness, which sets it to 1. A blank field then changes no widths unless the user
      // enters one.
      if (lengthPages || (a.present & 0x1))
        pen.thicknessSet = 0;
      else
        EnableWindow(GetDlgItem(d->window, kThicknessField), FALSE);
    }
    if (a.mask & kAttrMaskWidthUnit) {
      QELPopupSetCurrent(d, kThicknessUnitPopup, UnitPopupItem(pen.unit));
    } else {
      QELPopupSetCurrent(d, kThicknessUnitPopup, 0);
      if (!lengthPages && !(a.present & 0x2)) EnableWindow(GetDlgItem(d->window, kThicknessUnitPopup), FALSE);
    }
    SetLengthSpinLimits(d, kThicknessField, pen.unit);
  } else {
    EnableWindow(GetDlgItem(d->window, kThicknessField), FALSE);
    EnableWindow(GetDlgItem(d->window, kThicknessUnitPopup), FALSE);
    // With this at 0, ThicknessInRange passes and Ok takes the width out of the mask.
    pen.thicknessSet = 0;
  }
  // The create variants skip this test, so their colour popup stays enabled whatever the present
  // bits say.
  if (general && !(a.present & 0x8)) {
    EnableWindow(GetDlgItem(d->window, kThicknessColorPopup), FALSE);
    pen.colourChosen = 0;
  } else if (a.mask & kAttrMaskPenColor) {
    pen.colourChosen = 1;
    QELPopupSetCurrent(d, kThicknessColorPopup, ColorPopupItem(pen.colour));
  } else {
    pen.colourChosen = 0;
    QELPopupSetCurrent(d, kThicknessColorPopup, 0);
  }
}

int32_t TitleString(const SelectionSummary* summary) {
  switch (g_run.variant) {
    case kCreateRGroup: return 1525;
    case kCreateRLogic: return 1526;
    case kCreateNoStructure: return 1527;
    default: {
      int32_t id = EditObjectsMenuText(summary);
      return id > 0 ? id : 1270;
    }
  }
}

// Chooses and sets up the pages; 0 when there is nothing to edit.
int SetUpPages(QELWindowRecord* d, Sketch* sketch) {
  // Loaded before FillFrameFields, which looks up the pen's colour to choose the popup item.
  LoadDrawColorTable();
  if (!sketch) return 0;
  SelectionSummary summary;
  GetSelectionSummary(sketch, &summary);
  int32_t first = -1;
  g_run.shown = ChooseEditObjectsPages(summary, g_run.attrs.present, g_run.variant, g_lastPage, &first);
  // The caller closes the dialog on 0.
  if (!g_run.shown || first < 0) return 0;
  g_lastPage = first;
  for (int32_t p = 0; p < kEditObjectsPageCount; ++p) QELEnableTab(d, p, Shown(p) ? 1 : 0);
  char title[64] = "";
  QELLoadString(TitleString(&summary), title, 31);
  QELSetWindowTitle(d, title);
  // The pen must be filled before the pages get QELM_INITDIALOG, since they can fetch it with
  // GetStylePagePen while setting themselves up.
  FillFrameFields(d);
  SendToPages(d, QELM_INITDIALOG, 0, 0);
  int32_t templates[kEditObjectsPageCount];
  for (int32_t p = 0; p < kEditObjectsPageCount; ++p) templates[p] = EditObjectsPageTemplate(p);
  if (!QELInitTabs(d, 1, templates, first)) return 0;
  // The first page is brought up as a tab choice would.
  QELEvent select{d, QELM_TABSELECT, 0, 0};
  SendToPage(first, &select);
  return 1;
}

// Leaves g_run untouched, which lets Ok go on using its attributes after the dialog has ended.
void EndRun(QELWindowRecord* d) {
  FreeDlgUnitsTable();
  QELCleanUpTabs(d);
  QELEndDialog(d, 0);
}

// The thickness tested against its limits in the current unit.
int ThicknessInRange(QELWindowRecord* d) {
  // A thickness that is absent or unset will not be applied by OK, so there is nothing to test.
  if (!(g_run.attrs.present & 0x1) || !g_run.pen.thicknessSet) return 1;
  DlgUnitsRow row{};
  if (!GetDlgUnitsRow(1, &row)) return 1;
  int32_t unit = g_run.pen.unit;
  double mn = unit == kUnitInches ? row.inchesMin : unit == kUnitCentimetres ? row.cmMin : row.pointsMin;
  double mx = unit == kUnitInches ? row.inchesMax : unit == kUnitCentimetres ? row.cmMax : row.pointsMax;
  // The pen holds virtual units but the limits are in the chosen unit, so the value is converted
  // first.
  double v = VirtualToUnits(g_run.pen.thickness, unit);
  // Compared at the precision the field shows.
  if (v >= mn - 1e-9 && v <= mx + 1e-9) return 1;
  const char* format = unit == kUnitInches ? "%.2f inches" : unit == kUnitCentimetres ? "%.3f cm" : "%.1f pt";
  char a[40], b[40];
  std::snprintf(a, sizeof a, format, mn);
  std::snprintf(b, sizeof b, format, mx);
  QELMessageDialog(d, kThicknessMessage, a, b, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// The range test and the current page can both refuse, and they come before the undo snapshot so
// that a refused OK leaves no undo step and the dialog open. The snapshot in turn precedes
// CommitPages, where the pages do their work on the sketch.
void Ok(QELWindowRecord* d, Sketch* sketch) {
  if (!ThicknessInRange(d)) return;
  QELEvent change{d, QELM_TABCHANGE, 0, 0};
  if (!SendToPage(CurrentPage(d), &change)) return;
  SaveUndoSnapshot();
  ObjectAttributes& a = g_run.attrs;
  const StylePagePen& pen = g_run.pen;
  a.penColor = pen.colour;
  // The bit is cleared as well as set, so that the mask follows the popup and not what was
  // gathered at the start.
  a.mask = pen.colourChosen ? (a.mask | kAttrMaskPenColor) : (a.mask & ~kAttrMaskPenColor);
  // The cast drops the fraction: 20.8 virtual units become 20, and anything below 1 becomes 0.
  a.penWidth = static_cast<int32_t>(pen.thickness);
  a.penWidthUnit = pen.unit;
  a.mask = pen.thicknessSet ? (a.mask | kAttrMaskPenWidth) : (a.mask & ~kAttrMaskPenWidth);
  // The pages share these attributes, so the frame's values are stored before the pages run and do
  // not overwrite what they write.
  CommitPages(d, sketch);
  EndRun(d);
  if (sketch) ApplyAttributesToSelection(sketch, &g_run.attrs);
}

// Cases that break have changed the pen and repaint the preview; those that return 1 are handled
// without a repaint. Unknown ids go to the current page, whose answer is passed on.
int32_t FrameCommand(QELWindowRecord* d, int32_t id, int32_t item, Sketch* sketch, QELEvent* event) {
  switch (id) {
    case IDOK:
      Ok(d, sketch);
      return 1;
    case IDCANCEL:
      // The pages hear of the cancel while the dialog and its units table still exist.
      SendToPages(d, WM_COMMAND, IDCANCEL, 0);
      EndRun(d);
      return 1;
    case kIgnoredId:
      return 1;
    case kThicknessField:
      if (HIWORD(event->wparam) != EN_CHANGE || g_run.settingThin) return 1;
      ReadThickness(d);
      break;
    case kThicknessUnitPopup:
      g_run.pen.unit = UnitFromPopupItem(item);
      // The typed number stays and takes on the new unit: "2" in points becomes 2 cm, not 0.07 cm.
      // The limits change with it.
      SetLengthSpinLimits(d, kThicknessField, g_run.pen.unit);
      // An empty field is skipped, because ReadThickness would mark the thickness as set.
      if (!IsSpinFieldEmpty(d->window, kThicknessField)) ReadThickness(d);
      break;
    case kThicknessColorPopup:
      if (!ChooseColourItem(d, kThicknessColorPopup, item, &g_run.pen.colour)) return 1;
      g_run.pen.colourChosen = 1;
      break;
    default:
      return SendToPage(CurrentPage(d), event);
  }
  RedrawCurrentPreview(d);
  return 1;
}

}  // namespace

int ChooseColourItem(QELWindowRecord* d, int32_t popup, int32_t item, COLORREF* colour) {
  if (item >= 1 && item <= kDrawColorCount) {
    *colour = GetPaletteColor(item);
  } else if (item == kOtherColorItem) {
    // The chooser works on a copy, so a cancelled choice leaves the caller's colour alone.
    COLORREF c = *colour;
    if (QELChooseColor(d, &c)) *colour = c;
  } else {
    return 0;
  }
  // The item is derived from the colour, not from the click: a chooser colour that equals a table
  // entry selects that entry, and after a cancel the old colour's item comes back.
  QELPopupSetCurrent(d, popup, ColorPopupItem(*colour));
  return 1;
}

void UpdateEditObjectsCommand(const SelectionSummary* summary, int32_t tool) {
  constexpr int32_t kEditCommand = 1281;
  constexpr int32_t kResidueEditCommand = 3597;
  constexpr int32_t kEllipsis = 1297;
  int32_t id = EditObjectsMenuText(summary);
  char text[96] = "", dots[8] = "";
  if (id > 0) QELLoadString(id, text, 31);
  QELLoadString(kEllipsis, dots, sizeof dots);
  std::string item = std::string(text) + dots;
  // Set before the double-click hint is added, so this command never shows it.
  QELSetMenuItemStrWithCharPtr(kResidueEditCommand, item.c_str());
  bool selectTool = tool == 1000 || tool == 1114 || tool == 1128;
  if (selectTool && (!summary || !summary->hasResidue)) item += "\tDouble-click";
  QELSetMenuItemStrWithCharPtr(kEditCommand, item.c_str());
  // With an id of 0 or less the label is just the ellipsis, and both commands are disabled here.
  bool usable = summary && summary->visitedCount > 0 && summary->metaIndex == -1 && summary->oleIndex == -1 && id > 0;
  for (int32_t command : {kEditCommand, kResidueEditCommand}) {
    if (usable)
      QELEnableMenuItem(command);
    else
      QELDisableMenuItem(command);
  }
}

int32_t UnitPopupItem(int32_t unit) { return unit == kUnitInches ? 1 : unit == kUnitCentimetres ? 2 : 3; }
// The inverse of UnitPopupItem; any item other than 1 and 2 gives points.
int32_t UnitFromPopupItem(int32_t item) { return item == 1 ? kUnitInches : item == 2 ? kUnitCentimetres : kUnitPoints; }

// Hands out a copy, so a page cannot alter the frame's pen this way, while
// GetEditObjectsAttributes returns the live record.
void GetStylePagePen(StylePagePen* out) {
  if (out) *out = g_run.pen;
}
int32_t GetThicknessUnit() { return g_run.pen.unit; }
ObjectAttributes* GetEditObjectsAttributes() { return &g_run.attrs; }
uint32_t GetEditObjectsShownPagesForTest() { return g_run.shown; }
int32_t GetEditObjectsLastPageForTest() { return g_lastPage; }
void SetEditObjectsLastPageForTest(int32_t page) { g_lastPage = page; }

int32_t EditObjectsEvent(QELEvent* event, int32_t variant) {
  if (!event || !event->record) return 0;
  QELWindowRecord* d = event->record;
  // The lock is held while the event is handled. Each case ends in break and not in return, so
  // that the unlock at the end is reached.
  SketchWindowData* data = LockSketchWindowData();
  Sketch* sketch = data ? data->sketch : nullptr;
  int32_t result = 0;
  switch (event->message) {
    case WM_COMMAND: {
      int32_t id = LOWORD(event->wparam), item = 0;
      if (event->lparam == QELM_POPUPNOTIFY) {
        // A popup notice packs its id in the high byte and the item in the low one: 0x1203 is item
        // 3 of popup 0x1200. Popup ids therefore need a low byte of 0.
        id = static_cast<int32_t>(event->wparam & 0xFF00);
        item = static_cast<int32_t>(event->wparam & 0xFF);
      }
      result = FrameCommand(d, id, item, sketch, event);
      break;
    }
    case QELM_INITDIALOG:
      g_run = Run{};
      g_run.variant = variant;
      // General editing starts from what the selected objects have; the create variants, and a
      // missing sketch, start from the current drawing attributes.
      if (variant == kEditObjectsGeneral && sketch)
        GatherSelectionAttributes(sketch, &g_run.attrs);
      else
        GetCurrentAttributes(&g_run.attrs);
      // Freed by EndRun, or just below when the set-up fails.
      BuildDlgUnitsTable();
      if (!SetUpPages(d, sketch)) {
        FreeDlgUnitsTable();
        QELCleanUpTabs(d);
        QELEndDialog(d, 0);
      }
      result = 1;
      break;
    case WM_PAINT:
    case QELM_TABSELECT: {
      int32_t page = CurrentPage(d);
      // Remembered at each tab choice, so cancelling the dialog keeps it too.
      if (event->message == QELM_TABSELECT) g_lastPage = page;
      result = SendToPage(page, event);
      break;
    }
    case QELM_TABCHANGE:
      // A page answers 1 when it may be left; the tab control goes ahead
      // when the dialog answers 0.
      result = SendToPage(CurrentPage(d), event) ? 0 : 1;
      break;
    default:
      // Messages not handled above go to the Font page alone, and only while it is in front.
      result = CurrentPage(d) == kPageFont ? SendToPage(kPageFont, event) : 0;
      break;
  }
  g_run.lastResult = result;
  if (data) UnlockSketchWindowData();
  return result;
}

// QELDialogBox takes a procedure with no room for a variant, so each variant has its own small
// procedure.
int32_t EditObjectsDlgProc(QELEvent* event) { return EditObjectsEvent(event, kEditObjectsGeneral); }
int32_t CreateObjectDlgEvent(QELEvent* event, int32_t variant) { return EditObjectsEvent(event, variant); }
int32_t CreateNoStructDlgProc(QELEvent* event) { return CreateObjectDlgEvent(event, kCreateNoStructure); }

namespace {
int32_t CreateRGroupDlgProc(QELEvent* event) { return CreateObjectDlgEvent(event, kCreateRGroup); }
int32_t CreateRLogicDlgProc(QELEvent* event) { return CreateObjectDlgEvent(event, kCreateRLogic); }
}  // namespace

void OpenEditObjectsDialog() {
  QELWindowRecord* window = GetSketchWindow();
  if (SketchWindowData* data = LockSketchWindowData()) {
    // Brings the S-groups up to date with edited brackets before the dialog gathers the
    // selection's attributes.
    if (data->bracketUpdate && data->sketch) RebuildSgroupsFromBrackets(data->sketch, 1);
    // Released before the dialog opens, as EditObjectsEvent takes the lock itself for each event.
    UnlockSketchWindowData();
  }
  QELDialogBox(window, kEditObjectsDialog, EditObjectsDlgProc);
}

void OpenCreateObjectDialog(int32_t variant) {
  // Any variant other than the first two opens as the no-structure one.
  QELEventProc proc = variant == kCreateRGroup   ? CreateRGroupDlgProc
                      : variant == kCreateRLogic ? CreateRLogicDlgProc
                                                 : CreateNoStructDlgProc;
  QELDialogBox(GetSketchWindow(), kEditObjectsDialog, proc);
}

// The Sequence pages of the Settings and Edit Objects dialogs.
#include "sketch/residues/sequence_pages.h"

#include "core/controls/combo_boxes.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control.h"
#include "platform/platform.h"
#include "sketch/tools/preview_frame.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_preview.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/sequence_settings_seam.h"
#include "sketch/tools/length_fields.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <iterator>

namespace {

// The controls of one page and where its limits come from.
struct PageControls {
  // kSettings and kObjects fill these fields by position, so a field added, removed or moved here
  // needs the same change in both.
  int32_t wrap, blockSize;
  int32_t residueSpacing, residuePopup, blockSpacing, blockPopup, lineSpacing, linePopup;
  int32_t residuePlus, blockPlus, linePlus;
  int32_t preview;
  int32_t firstRow;  // wrap, block size, then the three spacings
  int32_t table;     // 1 the Settings table, 2 the Edit Objects table
};
// The popup ids have a zero low byte, because ChangeUnit finds the popup by the high byte of the
// command and the chosen item by the low one. The limit rows run from firstRow to firstRow + 4,
// here 14 to 18.
constexpr PageControls kSettings{1701, 1702, 1704, 15872, 1707, 16128, 1710, 14336, 1706, 1709, 1712, 1713, 14, 1};
constexpr PageControls kObjects{1801, 1802, 1804, 30208, 1807, 30464, 1810, 30720, 1806, 1809, 1812, 1813, 11, 2};

constexpr int32_t kShowSequenceBonds = 1714;
constexpr int32_t kShowResidueBrackets = 1715;
constexpr int32_t kShowCrosslinkBonds = 1716;
constexpr int32_t kShowLeavingGroups = 1717;
constexpr int32_t kDelimiterCombo = 15616;
constexpr int32_t kFirstDelimiterString = 2036;
constexpr int32_t kLastDelimiterString = 2043;
constexpr int32_t kPopupCommand = QELM_POPUPNOTIFY;

constexpr int32_t kMsgWrap = 1173, kMsgBlockSize = 1174, kMsgResidueSpacing = 1175, kMsgLineSpacing = 1176,
                  kMsgBlockSpacing = 1177;

// The order must match the strings 2036 to 2043 that fill the combos, since a choice is turned
// into a character by position alone: choice 5 is the blank and belongs to string 2041.
constexpr int32_t kDelimiters[] = {'-', ':', ';', '.', ',', ' ', '\t', '\n'};

// The record under edit: the Settings dialog's, or the Edit Objects
// page's own copy.
SequenceFormat* g_edited = nullptr;

// State of the Edit Objects page while its dialog is open. Once loaded is set, the copy holds the
// page's values and survives switching to other tabs; active is set only while the page's controls
// are showing and may be read back.
struct ObjectsPage {
  bool loaded = false;
  bool active = false;
  SequenceFormat copy{};
};
ObjectsPage g_objects;

UnitLength ToUnit(const SequenceLength& l) { return UnitLength{l.value, l.unit}; }

bool Checked(QELWindowRecord* d, int32_t id) { return IsDlgButtonChecked(d->window, id) == BST_CHECKED; }
void Check(QELWindowRecord* d, int32_t id, int32_t on) { CheckDlgButton(d->window, id, on ? BST_CHECKED : BST_UNCHECKED); }

void ShowLength(QELWindowRecord* d, int32_t field, int32_t popup, const SequenceLength& l, int32_t row, int32_t table) {
  UnitLength u = ToUnit(l);
  ShowUnitLengthRaw(d, field, popup, &u);
  // Limits depend on the unit, so they are set again whenever a length is shown, including after a
  // unit change.
  SetDlgItemLimits(l.unit, d, field, row, table);
}

void FillSpacing(QELWindowRecord* d, const PageControls& c, const SequenceFormat& f) {
  SetDlgItemIntOrBlank(d, c.wrap, f.wrap);
  // Wrap and block size are plain counts, so -1 is passed where the lengths pass their unit.
  SetDlgItemLimits(-1, d, c.wrap, c.firstRow, c.table);
  SetDlgItemIntOrBlank(d, c.blockSize, f.blockSize);
  SetDlgItemLimits(-1, d, c.blockSize, c.firstRow + 1, c.table);
  ShowLength(d, c.residueSpacing, c.residuePopup, f.residueSpacing, c.firstRow + 2, c.table);
  ShowLength(d, c.blockSpacing, c.blockPopup, f.blockSpacing, c.firstRow + 3, c.table);
  ShowLength(d, c.lineSpacing, c.linePopup, f.lineSpacing, c.firstRow + 4, c.table);
  Check(d, c.residuePlus, f.residuePlusLabel);
  Check(d, c.blockPlus, f.blockPlusChar);
  Check(d, c.linePlus, f.linePlusTwoLines);
}

// The number in the length's own unit: the record keeps the unit last
// chosen, whatever the popup shows meanwhile.
void ReadLength(QELWindowRecord* d, int32_t field, SequenceLength* l) {
  // Starting from the stored value means that a read which sets nothing leaves the length as it
  // was.
  double v = l->value;
  ReadDlgItemDimension(d, field, &v);
  l->value = v;
}

// Leaves the show switches and the delimiter alone. The Edit Objects page reads its controls only
// through here, so its copy keeps those fields as they were in the drawing settings.
void ReadSpacing(QELWindowRecord* d, const PageControls& c, SequenceFormat* f) {
  ReadDlgItemInt(d, c.wrap, &f->wrap);
  ReadDlgItemInt(d, c.blockSize, &f->blockSize);
  ReadLength(d, c.residueSpacing, &f->residueSpacing);
  ReadLength(d, c.blockSpacing, &f->blockSpacing);
  ReadLength(d, c.lineSpacing, &f->lineSpacing);
  f->residuePlusLabel = Checked(d, c.residuePlus);
  f->blockPlusChar = Checked(d, c.blockPlus);
  f->linePlusTwoLines = Checked(d, c.linePlus);
}

// A unit chosen in one of the page's popups: the number stays and is read
// in the new unit, and the spin takes that unit's limits. 1 when handled.
int ChangeUnit(QELWindowRecord* d, const PageControls& c, SequenceFormat* f, WPARAM wparam) {
  // For example 16130 splits into popup 16128, the block spacing of the Settings page, and item 2,
  // which is passed on as index 1.
  int32_t popup = static_cast<int32_t>(wparam & 0xFF00), item = static_cast<int32_t>(wparam & 0xFF);
  struct {
    int32_t popup, field, row;
    SequenceLength* length;
  } rows[] = {{c.residuePopup, c.residueSpacing, c.firstRow + 2, &f->residueSpacing},
              {c.blockPopup, c.blockSpacing, c.firstRow + 3, &f->blockSpacing},
              {c.linePopup, c.lineSpacing, c.firstRow + 4, &f->lineSpacing}};
  for (auto& r : rows) {
    if (r.popup != popup) continue;
    // The field is read before the unit changes, because ShowLength then writes the stored number
    // back and would otherwise overwrite one just typed.
    ReadLength(d, r.field, r.length);
    r.length->unit = UnitCodeFromPopupIndex(item - 1);
    ShowLength(d, r.field, r.popup, *r.length, r.row, c.table);
    return 1;
  }
  return 0;
}

// The page's values against the Edit Objects limits; the first that
// fails shows its message.
bool CheckObjectsPage(const SequenceFormat& f) {
  QELGlobalHandle table = GetDlgUnitsTable();
  const int32_t row = kObjects.firstRow;
  // A check returns nonzero when its value fails, and the chain stops there, so at most one
  // message appears.
  return !CheckValueAgainstLimits(table, &f.wrap, -1, kMsgWrap, row) &&
         !CheckValueAgainstLimits(table, &f.blockSize, -1, kMsgBlockSize, row + 1) &&
         !CheckValueAgainstLimits(table, &f.residueSpacing.value, f.residueSpacing.unit, kMsgResidueSpacing, row + 2) &&
         !CheckValueAgainstLimits(table, &f.blockSpacing.value, f.blockSpacing.unit, kMsgBlockSpacing, row + 3) &&
         !CheckValueAgainstLimits(table, &f.lineSpacing.value, f.lineSpacing.unit, kMsgLineSpacing, row + 4);
}

bool SameLayout(const SequenceFormat& a, const SequenceFormat& b) {
  // Lengths are compared in sketch units, so the same distance given in two different units counts
  // as equal. The show switches and the delimiter are not compared.
  return a.wrap == b.wrap && a.blockSize == b.blockSize &&
         SequenceLengthToSketch(a.residueSpacing) == SequenceLengthToSketch(b.residueSpacing) &&
         SequenceLengthToSketch(a.blockSpacing) == SequenceLengthToSketch(b.blockSpacing) &&
         SequenceLengthToSketch(a.lineSpacing) == SequenceLengthToSketch(b.lineSpacing) &&
         a.residuePlusLabel == b.residuePlusLabel && a.linePlusTwoLines == b.linePlusTwoLines &&
         a.blockPlusChar == b.blockPlusChar;
}

Sketch* WindowSketch() { return GetWindowSketch(GetSketchWindow()); }

void PaintSettingsPreview(QELWindowRecord* d) {
  // The frame may still paint after the edit has ended; the null record then leaves nothing to
  // draw.
  if (g_edited) DrawSequencePreview(d, kSettings.preview, g_edited);
}

void PaintObjectsPreview(QELWindowRecord* d) {
  if (g_objects.active) DrawSequencePreview(d, kObjects.preview, &g_objects.copy);
}

}  // namespace

int32_t SequenceDelimiterOfChoice(int32_t choice) {
  return choice >= 0 && choice < static_cast<int32_t>(std::size(kDelimiters)) ? kDelimiters[choice] : 0;
}

int32_t SequenceDelimiterChoice(int32_t delimiter) {
  for (int32_t k = 0; k < static_cast<int32_t>(std::size(kDelimiters)); ++k)
    if (kDelimiters[k] == delimiter) return k;
  return -1;
}

void ShowSequenceSettingsPage(QELWindowRecord* d, SequenceFormat* record) {
  if (!d || !record) return;
  // Only the pointer is kept, so the record must stay alive until EndSequenceFormatEdit is called
  // or another page takes over.
  g_edited = record;
  FillSpacing(d, kSettings, *record);
  Check(d, kShowSequenceBonds, record->showSequenceBonds);
  Check(d, kShowCrosslinkBonds, record->showCrosslinkBonds);
  Check(d, kShowResidueBrackets, record->showResidueBrackets);
  Check(d, kShowLeavingGroups, record->showLeavingGroups);
  FillComboFromStrings(d, kDelimiterCombo, kFirstDelimiterString, kLastDelimiterString);
  QELComboBoxSetCurrent(d, kDelimiterCombo, SequenceDelimiterChoice(record->delimiter) + 1);
  DrawPreviewWhenFramePaints(GetDlgItem(d->window, kSettings.preview), PaintSettingsPreview);
  DrawSequencePreview(d, kSettings.preview, record);
}

void ReadSequenceSettingsPage(QELWindowRecord* d, SequenceFormat* out) {
  if (!d || !out) return;
  ReadSpacing(d, kSettings, out);
  out->showSequenceBonds = Checked(d, kShowSequenceBonds);
  out->showCrosslinkBonds = Checked(d, kShowCrosslinkBonds);
  out->showResidueBrackets = Checked(d, kShowResidueBrackets);
  out->showLeavingGroups = Checked(d, kShowLeavingGroups);
  int32_t choice = QELComboBoxGetCurrent(d, kDelimiterCombo);
  if (choice > 0) out->delimiter = SequenceDelimiterOfChoice(choice - 1);
}

int32_t SequenceSettingsPageProc(QELEvent* event) {
  if (!event || !event->record || !g_edited) return 0;
  QELWindowRecord* d = event->record;
  switch (event->message) {
    case WM_PAINT:
      DrawSequencePreview(d, kSettings.preview, g_edited);
      return 0;
    case WM_COMMAND: {
      if (event->lparam == kPopupCommand) {
        // A unit change writes into the record itself and goes on to redraw the preview; the
        // comparison below serves only the other controls.
        if (!ChangeUnit(d, kSettings, g_edited, event->wparam)) return 0;
      } else {
        // Taken before the controls are read into the record, so that the old and new values can
        // be compared.
        SequenceFormat before = *g_edited;
        ReadSequenceSettingsPage(d, g_edited);
        // The delimiter and the crosslink and bracket boxes do not show in
        // the preview.
        SequenceFormat shown = *g_edited;
        shown.delimiter = before.delimiter;
        shown.showCrosslinkBonds = before.showCrosslinkBonds;
        shown.showResidueBrackets = before.showResidueBrackets;
        // The comparison covers the whole record, so any field added to it triggers a redraw
        // unless it is put back here like the three above. The values themselves are already
        // stored in the record by now.
        if (std::memcmp(&shown, &before, sizeof before) == 0) return 1;
      }
      DrawSequencePreview(d, kSettings.preview, g_edited);
      return 1;
    }
    default:
      return 0;
  }
}

void ReloadSequenceOptionsAfterSettings(int32_t result) {
  // This must run before EndSequenceFormatEdit, which clears the pointer tested here and would
  // turn the reload into nothing.
  if (result == IDOK && g_edited) LoadSequenceShowFields();
}

void EndSequenceFormatEdit() { g_edited = nullptr; }

int IsSequenceFormatEdited() {
  if (!g_edited) return 0;
  Sketch* s = WindowSketch();
  // Without a window sketch, or with no classed residue in it, there is no sequence to lay out
  // differently, so the answer is 0 whatever the record holds.
  if (!s || !HasClassedResidue(s)) return 0;
  return SameLayout(*g_edited, *GetDrawSequenceFormat()) ? 0 : 1;
}

int32_t SequenceObjectPageProc(QELEvent* event, int32_t) {
  if (!event || !event->record) return 0;
  QELWindowRecord* d = event->record;
  switch (event->message) {
    case QELM_INITDIALOG:
      // Drops the values of an earlier dialog, so the first selection of the page copies the
      // drawing settings afresh.
      g_objects = ObjectsPage{};
      return 0;
    case QELM_TABSELECT:
      // The copy is made only on the first selection; coming back from another tab shows the
      // values edited before.
      if (!g_objects.loaded) {
        g_objects.copy = *GetDrawSequenceFormat();
        g_objects.loaded = true;
      }
      g_edited = &g_objects.copy;
      FillSpacing(d, kObjects, g_objects.copy);
      // Set after the controls are filled: notifications sent during the filling then stop at the
      // active test under WM_COMMAND instead of reading half-filled controls into the copy.
      g_objects.active = true;
      DrawPreviewWhenFramePaints(GetDlgItem(d->window, kObjects.preview), PaintObjectsPreview);
      DrawSequencePreview(d, kObjects.preview, &g_objects.copy);
      return 1;
    case QELM_TABCHANGE:
      if (!g_objects.active) return 1;
      ReadSpacing(d, kObjects, &g_objects.copy);
      // On a failed limit the page stays active and goes on taking changes. The values read are
      // already in the copy at this point.
      if (!CheckObjectsPage(g_objects.copy)) return 0;
      g_objects.active = false;
      return 1;
    case WM_PAINT:
      if (g_objects.active) DrawSequencePreview(d, kObjects.preview, &g_objects.copy);
      return 0;
    case WM_COMMAND: {
      int32_t id = LOWORD(event->wparam);
      // The wparam of a popup command holds a popup and an item, not a control id, so such
      // commands are kept away from the button tests.
      if (event->lparam != kPopupCommand && id == IDOK) {
        // If the page was never selected there is no copy to apply, and the sequences stay as they
        // are.
        if (g_objects.loaded) {
          // When the page is showing, its controls are read once more so that the latest entries
          // are applied. When another tab is in front, the copy already holds what was read on
          // leaving.
          if (g_objects.active) ReadSpacing(d, kObjects, &g_objects.copy);
          if (Sketch* s = WindowSketch()) ApplySequenceFormat(s, 1, g_objects.copy);
        }
        // The reset clears loaded and active, and the call after it drops the pointer into the
        // copy, so neither the paint callbacks nor IsSequenceFormatEdited use the finished edit.
        g_objects = ObjectsPage{};
        EndSequenceFormatEdit();
        return 0;
      }
      if (event->lparam != kPopupCommand && id == IDCANCEL) {
        g_objects = ObjectsPage{};
        EndSequenceFormatEdit();
        return 0;
      }
      // Commands arriving while another tab is showing, or before the page was ever selected, must
      // not be read into the copy.
      if (!g_objects.active) return 0;
      if (event->lparam == kPopupCommand) ChangeUnit(d, kObjects, &g_objects.copy, event->wparam);
      else ReadSpacing(d, kObjects, &g_objects.copy);
      DrawSequencePreview(d, kObjects.preview, &g_objects.copy);
      return 1;
    }
    default:
      return 0;
  }
}

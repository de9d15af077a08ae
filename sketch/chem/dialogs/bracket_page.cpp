/*
 * Runs the Bracket page for the selected S-groups on one shared record, g_page. Initialization
 * merges their attributes into it and clears a set flag where they differ; selecting the tab fills
 * the controls from it, and commands write edits back and raise the matching flags. Leaving the
 * tab checks the record and passes it to SetDefaultBracketAttributes, and OK writes to the
 * S-groups the values whose flags are 1. An attribute that stays mixed is therefore left as each
 * S-group has it.
 */
#include "sketch/chem/dialogs/bracket_page.h"

#include "core/controls/combo_boxes.h"
#include "core/controls/spin_fields.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control_calls.h"
#include "sketch/chem/dialogs/bracket_fields.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/tools/preview_frame.h"
#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/undo.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/window_stack.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum : int32_t {
  kTypeCombo = 16384,
  kLabelCaption = 1811,
  // Must equal kBracketPageLabel in bracket_fields.cpp, by which ShowBracketLabelField knows this
  // page and blanks mixed values.
  kLabelField = 1810,
  kPatternCaption = 1812,
  kPatternCombo = 8704,
  kStyleCombo = 8448,
  kHeightField = 1813,
  // This is 0x2D00. The low byte is free for the item number, so command id 0x2D03 means item 3 of
  // this popup.
  kUnitsPopup = 11520,
  kWidthField = 1814,
  kPreviewFrame = 1815,
};
// Codes from the high word of wparam. Typing in a combo box is undone by showing the record's
// value again; only a choice changes the record.
constexpr uint32_t kTyped = 5;
constexpr uint32_t kChosen = 9;
constexpr LPARAM kPopupCommand = 1192;
constexpr int32_t kHeightRow = 16;
constexpr int32_t kWidthRow = 17;

// Lives across messages, so edits survive until OK even when the page's controls are gone.
SgroupAttributes g_page{};

Sketch* ActiveSketch() { return GetWindowSketch(GetSketchWindow()); }

// The pattern can be edited only when the S-groups share one type and that type is listed for
// patterns; a mixed pattern shows as blank.
void ShowPattern(QELWindowRecord* d, BracketAttributes& r) {
  bool listed = SgroupTypeListedFor(r.sgroupType, 1) && GetBracketSetFlag(&r, kBracketFlagType) == 1;
  EnableDlgControl(d, kPatternCombo, listed);
  EnableDlgControl(d, kPatternCaption, listed);
  if (listed && GetBracketSetFlag(&r, kBracketFlagConnectivity) == 1)
    SelectRepeatPattern(d, kPatternCombo, &r);
  else
    QELComboBoxSetText(d, kPatternCombo, "");
}

void OnCommand(QELWindowRecord* d, WPARAM wparam, LPARAM lparam) {
  BracketAttributes& r = g_page.bracket;
  uint32_t id = LOWORD(wparam), code = HIWORD(wparam);
  if (lparam == kPopupCommand && (id & 0xFF00u) == kUnitsPopup) {
    int32_t item = static_cast<int32_t>(id & 0xFFu);
    // The field is read while the old unit still applies. Then the unit changes, the length is
    // shown again under the new limits, and the field is read back so that the record matches what
    // is displayed. Only the units flag is raised, so a mixed height stays mixed.
    DlgLength shown{r.bracketHeight, r.heightUnits};
    ReadDlgLength(&shown, d, kHeightField);
    // Popup items count from 1 and unit indexes from 0: item 3 asks for index 2.
    r.heightUnits = UnitCodeFromPopupIndex(item - 1);
    shown.unit = r.heightUnits;
    ShowDlgLength(&shown, d, kUnitsPopup, kHeightField);
    SetDlgItemLimits(r.heightUnits, d, kHeightField, kHeightRow, 2);
    ReadDlgLength(&shown, d, kHeightField);
    r.bracketHeight = shown.value;
    SetBracketSetFlag(&r, kBracketFlagUnits, 1);
    return;
  }
  // The height, width and label cases below do not look at the code, so a notification that gets
  // past this point makes them read their field.
  if (code == 1541 || code == 1542) return;
  int32_t choice = (id == kTypeCombo || id == kStyleCombo || id == kPatternCombo)
                       ? QELComboBoxGetCurrent(d, static_cast<int32_t>(id))
                       : 0;
  switch (id) {
    case kTypeCombo:
      if (code == kTyped) {
        if (GetBracketSetFlag(&r, kBracketFlagType) == 1)
          QELComboBoxSetCurrent(d, kTypeCombo, BracketTypeListPos(r.sgroupType) + 1);
        else
          QELComboBoxSetText(d, kTypeCombo, "");
      } else if (code == kChosen && BracketTypeFromListPos(choice - 1) > 0) {
        r.sgroupType = BracketTypeFromListPos(choice - 1);
        // Must be raised before the label field is shown again, since ShowBracketLabelField
        // disables a mixed field while this flag is not 1.
        SetBracketSetFlag(&r, kBracketFlagType, 1);
        ShowBracketLabelField(d, &r, kLabelField, kLabelCaption);
        if (SgroupTypeListedFor(r.sgroupType, 1)) {
          // A disabled combo means the previous type had no pattern to apply, so the flag is
          // raised along with enabling it. An enabled combo keeps its flag, and a mixed pattern
          // stays unapplied until one is chosen.
          if (!IsWindowEnabled(GetDlgItem(d->window, kPatternCombo))) {
            EnableDlgControl(d, kPatternCombo, true);
            EnableDlgControl(d, kPatternCaption, true);
            SetBracketSetFlag(&r, kBracketFlagConnectivity, 1);
          }
          SelectRepeatPattern(d, kPatternCombo, &r);
        } else {
          EnableDlgControl(d, kPatternCombo, false);
          EnableDlgControl(d, kPatternCaption, false);
          // With the flag down, applying the page leaves the stored connectivity and
          // correspondence alone.
          SetBracketSetFlag(&r, kBracketFlagConnectivity, 0);
        }
      }
      break;
    case kStyleCombo:
      if (code == kTyped) {
        if (GetBracketSetFlag(&r, kBracketFlagStyle) == 1)
          QELComboBoxSetCurrent(d, kStyleCombo, r.bracketStyle + 1);
        else
          QELComboBoxSetText(d, kStyleCombo, "");
      } else if (code == kChosen && choice > 0) {
        r.bracketStyle = choice - 1;
        SetBracketSetFlag(&r, kBracketFlagStyle, 1);
      }
      break;
    case kPatternCombo:
      if (code == kTyped) {
        if (GetBracketSetFlag(&r, kBracketFlagConnectivity) == 1)
          SelectRepeatPattern(d, kPatternCombo, &r);
        else
          QELComboBoxSetText(d, kPatternCombo, "");
      } else if (code == kChosen && choice > 0) {
        // A ladder's choice sets two values at once, for example 2 gives connectivity 0 and
        // correspondence 2. The standard list sets connectivity only, choice 2 giving 1.
        if (r.ladder == 1)
          PatternFromFlipChoice(&r, choice);
        else
          r.connectivity = choice - 1;
        SetBracketSetFlag(&r, kBracketFlagConnectivity, 1);
      }
      break;
    case kHeightField: {
      DlgLength h{r.bracketHeight, r.heightUnits};
      if (ReadDlgLength(&h, d, kHeightField)) {
        r.bracketHeight = h.value;
        SetBracketSetFlag(&r, kBracketFlagHeight, 1);
      }
      break;
    }
    case kWidthField: {
      double w = 0;
      // The flag goes up only for a usable number, so a half-typed entry leaves the last good
      // width in the record.
      if (ReadDlgItemDimension(d, kWidthField, &w) && w != kInvalidReal) {
        r.bracketWidth = w;
        SetBracketSetFlag(&r, kBracketFlagWidth, 1);
      }
      break;
    }
    case kLabelField: {
      char t[10] = {};
      GetDlgItemTextA(d->window, kLabelField, t, sizeof t);
      // An emptied field, whether cleared by the user or blanked for mixed values, keeps the
      // record's value and flag.
      if (!t[0]) break;
      if (r.sgroupType == 3) {
        std::snprintf(r.sruLabel, sizeof r.sruLabel, "%s", t);
        SetBracketSetFlag(&r, kBracketFlagLabel, 1);
      } else if (r.sgroupType == 13) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::strcmp(t, "none") != 0) {
          r.componentOrder = std::atoi(t);
          SetBracketSetFlag(&r, kBracketFlagOrder, 1);
        }
      } else if (r.sgroupType == 16) {
        // Stored without a range check: 40000 stays in the record until ValidateBracketAttributes
        // looks at the field when the tab changes.
        r.repeatCount = std::atoi(t);
        SetBracketSetFlag(&r, kBracketFlagCount, 1);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

SgroupAttributes* GetBracketPageAttributes() { return &g_page; }

// The first S-group that is not excluded supplies all values; later ones can only clear flags.
// With nothing selected the record stays as the caller prepared it.
void CollectSelectedBracketAttributes(SgroupAttributes* rec) {
  if (!rec) return;
  BracketAttributes& r = rec->bracket;
  SgroupAttributes w{};
  SetAllBracketFlags(&w.bracket);
  bool first = true;
  ForSelectedOfType(ActiveSketch(), kObjSgroup, [&](Sketch* s, int32_t g) {
    if (IsObjExcluded(s, g)) return;
    BracketAttributes& b = w.bracket;
    GetSgroupAttributes(s, g, &w, kAttrBracket);
    b.ladder = IsLadderSgroup(s, g);
    // The unit comes from the page's record, not from the S-group. Copying it here keeps it alive
    // through the assignment below and makes the unit comparison come out equal.
    b.heightUnits = r.heightUnits;
    if (first) {
      r = b;
      first = false;
    }
    // Clears and never raises, so widths 2, 3, 2 end up mixed although the last equals the first.
    auto clear = [&](int32_t flag, bool differs) {
      if (differs) SetBracketSetFlag(&r, flag, 0);
    };
    clear(kBracketFlagType, b.sgroupType != r.sgroupType);
    clear(kBracketFlagWidth, b.bracketWidth != r.bracketWidth);
    clear(kBracketFlagLabel, std::strcmp(b.sruLabel, r.sruLabel) != 0);
    clear(kBracketFlagConnectivity, b.connectivity != r.connectivity);
    clear(kBracketFlagStyle, b.bracketStyle != r.bracketStyle);
    // Shares the connectivity flag because a ladder's pattern is the pair: {0, 1} and {0, 2} have
    // equal connectivity but are different choices.
    clear(kBracketFlagConnectivity, (b.ladder || r.ladder) && b.correspondence != r.correspondence);
    // Height and units also count as mixed when the S-group's own reading comes without the flag,
    // even if the values agree.
    clear(kBracketFlagHeight,
          GetBracketSetFlag(&b, kBracketFlagHeight) != 1 || b.bracketHeight != r.bracketHeight);
    clear(kBracketFlagUnits, GetBracketSetFlag(&b, kBracketFlagUnits) != 1 || b.heightUnits != r.heightUnits);
    clear(kBracketFlagOrder, b.componentOrder != r.componentOrder);
    clear(kBracketFlagCount, b.repeatCount != r.repeatCount);
  });
}

void FillBracketPage(QELWindowRecord* d, SgroupAttributes* rec) {
  if (!d || !rec) return;
  BracketAttributes& r = rec->bracket;
  FillBracketTypeList(d, kTypeCombo);
  QELComboBoxClearList(d, kStyleCombo);
  QELComboBoxLoadList(d, kStyleCombo, kStyleCombo);
  FillRepeatPatternList(d, kPatternCombo, &r);
  if (GetBracketSetFlag(&r, kBracketFlagType) == 1)
    QELComboBoxSetCurrent(d, kTypeCombo, BracketTypeListPos(r.sgroupType) + 1);
  else
    QELComboBoxSetText(d, kTypeCombo, "");
  ShowBracketLabelField(d, &r, kLabelField, kLabelCaption);
  if (GetBracketSetFlag(&r, kBracketFlagStyle) == 1)
    QELComboBoxSetCurrent(d, kStyleCombo, r.bracketStyle + 1);
  else
    QELComboBoxSetText(d, kStyleCombo, "");
  // Has to follow FillRepeatPatternList, which selects the record's pattern without asking the
  // flags; this call blanks it again when it is mixed or the type has none.
  ShowPattern(d, r);
  if (GetBracketSetFlag(&r, kBracketFlagHeight) == 1) {
    DlgLength h{r.bracketHeight, r.heightUnits};
    ShowDlgLength(&h, d, kUnitsPopup, kHeightField);
  } else {
    SetDlgItemTextA(d->window, kHeightField, "");
  }
  if (GetBracketSetFlag(&r, kBracketFlagUnits) == 1)
    SetDlgItemLimits(r.heightUnits, d, kHeightField, kHeightRow, 2);
  else
    QELPopupSetVisibleString(d, kUnitsPopup, 0, "");
  if (GetBracketSetFlag(&r, kBracketFlagWidth) == 1) {
    SetDlgItemReal(d, kWidthField, r.bracketWidth);
    SetDlgItemLimits(-1, d, kWidthField, kWidthRow, 2);
  } else {
    SetDlgItemTextA(d->window, kWidthField, "");
  }
}

void ApplyBracketPage(SgroupAttributes* rec, QELWindowRecord*) {
  if (!rec) return;
  const BracketAttributes& r = rec->bracket;
  // Taken once, before the first write, so that the snapshot holds the whole selection unchanged.
  SaveUndoSnapshot();
  auto set = [&](int32_t flag) { return GetBracketSetFlag(&r, flag) == 1; };
  ForSelectedOfType(ActiveSketch(), kObjSgroup, [&](Sketch* s, int32_t g) {
    SkSgroup* rec2 = SkSgroupItem(s, g);
    if (!rec2) return;
    if (set(kBracketFlagType)) SkSgroupSetType(rec2, r.sgroupType & 0xFF);
    // One character is all the S-group stores, which is why BracketLabelProblem refuses longer
    // labels.
    if (set(kBracketFlagLabel)) rec2->sruLabel = static_cast<int8_t>(r.sruLabel[0]);
    if (set(kBracketFlagConnectivity)) {
      // Bits 0-1 hold the connectivity and bits 2-3 the style, so each write masks out its own
      // pair. Setting connectivity 2 in 0xD gives 0xC | 2 = 0xE, with style 3 kept.
      rec2->stateWord = (rec2->stateWord & ~3u) | (static_cast<uint32_t>(r.connectivity) & 3);
      StoreSgroupCorrespondence(s, g, &r);
    }
    if (set(kBracketFlagStyle))
      rec2->stateWord = (rec2->stateWord & ~0xCu) | ((static_cast<uint32_t>(r.bracketStyle) & 3) << 2);
    // The cast drops a fraction: 12.9 is stored as 12.
    if (set(kBracketFlagWidth)) rec2->bracketWidth = static_cast<int32_t>(r.bracketWidth);
    if (set(kBracketFlagCount)) rec2->repeatCount = r.repeatCount;
    if (set(kBracketFlagOrder)) rec2->componentOrder = r.componentOrder;
    // Height is not a field to assign here; the S-group's brackets are scaled to it instead.
    if (set(kBracketFlagHeight)) ScaleSgroupBrackets(s, g, r.bracketHeight);
    MarkObjChanged(s, g);
  });
  RefreshSketch(ActiveSketch());
}

int32_t BracketPageProc(QELEvent* ev) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case QELM_INITDIALOG:
      // Without the reset, a dialog opened with no S-group selected would still show the previous
      // dialog's values, because collecting would change nothing.
      ResetBracketAttributes(nullptr, &g_page);
      CollectSelectedBracketAttributes(&g_page);
      return 0;
    case QELM_TABSELECT:
      FillBracketPage(d, &g_page);
      // The callback can outlive the previews, which are freed when the tab is left, so it asks
      // for them on each paint.
      DrawPreviewWhenFramePaints(d, kPreviewFrame, [](QELWindowRecord* dialog) {
        if (HasBracketPreviews()) DrawBracketPreview(kPreviewFrame, dialog);
      });
      DrawBracketPreview(kPreviewFrame, d);
      return 1;
    case QELM_TABCHANGE:
      // Without the label field this page's controls are not up, so there is nothing to check and
      // the change may go ahead.
      if (!GetDlgItem(d->window, kLabelField)) return 1;
      // Returning 0 here refuses the change; the defaults and previews are then left untouched.
      if (!ValidateBracketAttributes(d, &g_page.bracket, kLabelField)) return 0;
      SetDefaultBracketAttributes(&g_page);
      FreeBracketPreviews();
      return 1;
    case WM_PAINT:
      if (!HasBracketPreviews() || !GetDlgItem(d->window, kPreviewFrame)) return 0;
      QELBeginPaint(d, nullptr);
      DrawBracketPreview(kPreviewFrame, d);
      QELEndPaint(d);
      return 1;
    case WM_COMMAND:
      // Applying works from g_page alone, so it comes before the test for the page's controls and
      // also serves when another tab is showing.
      if (LOWORD(ev->wparam) == IDOK && ev->lparam == 0) {
        ApplyBracketPage(&g_page, d);
        return 0;
      }
      if (GetDlgItem(d->window, kLabelField)) {
        OnCommand(d, ev->wparam, ev->lparam);
        // Drawn after OnCommand so that the preview follows the record just edited.
        DrawBracketPreview(kPreviewFrame, d);
      }
      return 0;
    default:
      return 0;
  }
}

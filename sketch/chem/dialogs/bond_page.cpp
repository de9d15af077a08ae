/*
 * Gathers the attributes and lengths of the selected bonds into one shared state, lets the
 * controls edit that state, and writes it back to the selection on OK. InitBondPage fills the
 * state, FillBondPage shows it each time the tab is selected, and BuildBondPreview makes sample
 * bonds from the styles found. Control events change the template and its mask, then redraw the
 * samples through SkApplyBondPageAttrs, the same rule that ApplyBondPage uses on the real bonds.
 * The reacting-centre display mode is changed while the tab shows, so each way out must restore
 * it.
 */
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/chem/dialogs/bond_page.h"

#include "core/controls/spin_fields.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control_calls.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/tools/preview_frame.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/chem/perception/bond_lengths.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/tools/length_fields.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum : int32_t {
  kTypePopup = 12544,
  kAltStereoBox = 12291,
  kCrossedBox = 12292,
  kLengthField = 12295,
  kUnitsPopup = 12800,
  kStandardToggle = 12299,
  kStandardText = 12300,
  kRxnCenterPopup = 13568,
  kStereoSearchBox = 67,
  kTopologyPopup = 16896,
  kPreviewFrame = 12309,
};
constexpr LPARAM kPopupCommand = 1192;
constexpr uint32_t kSpinChanged = 768;
// Style codes in the order of the type popup, so index k is list item k + 1. A code is the bond
// type plus 16 times the stereo value: 97 is type 1 with stereo 6, since 6 * 16 + 1 = 97.
constexpr int32_t kDescriptors[kBondTypeItems] = {1, 2, 3, 17, 97, 65, 50, 8, 4, 5, 7, 6};
constexpr int32_t kRxnCenters[6] = {0, 1, 4, 8, 12, 15};
constexpr const char* kUnitTexts[3] = {"pt", "cm", "in"};  // by unit code

// The three check boxes: control, mask bit, field bit and word.
struct BoxField {
  int32_t id;
  uint32_t mask;
  uint32_t bit;
  bool displayWord;
};
// The order is shared with g.threeState and with the index BondPageProc passes to ClickBox.
constexpr BoxField kBoxes[3] = {{kAltStereoBox, kBondAttrAltStereo, kBondAltStereo, false},
                                {kCrossedBox, kBondAttrCrossed, kBondCrossed, true},
                                {kStereoSearchBox, kBondAttrStereoCare, kBondStereoCare, false}};

BondPageState g{};
// Set while the page writes its own fields (their change notices are not
// the user's).
bool g_filling = false;
// What the page last wrote into the length field, until its change notice
// (which may come after the write) has been seen.
bool g_lengthWritten = false;
char g_writtenLength[32] = {};

uint32_t Mask() { return SkBondAttrMask(&g.tpl); }
// The mask of attributes that hold a value is kept in the low 16 bits of the template's
// ringClosure; the upper bits are left as they are.
void SetMask(uint32_t m) {
  g.tpl.ringClosure = static_cast<int32_t>((static_cast<uint32_t>(g.tpl.ringClosure) & ~0xFFFFu) | (m & 0xFFFFu));
}
// The value is cut to the field's width before it is shifted, so an oversized value cannot spill
// into neighbouring fields.
void Put(uint32_t* word, int shift, uint32_t bits, uint32_t value) {
  *word = (*word & ~(bits << shift)) | ((value & bits) << shift);
}

// Calls f(sketch, bond) for the selected bonds of the tree; a selected
// molecule group counts with all of its bonds.
template <class F>
void ForPageBonds(Sketch* s, bool all, F f) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    // Skipping a deleted or excluded item skips its child sketch as well.
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted) || IsObjExcluded(s, i)) continue;
    bool pass = all || (s->items[i].flags & kItemSelected);
    if (pass && s->items[i].type == kObjBond) f(s, i);
    // Children of an unselected item are still searched, for bonds selected on their own. The all
    // flag turns on below a selected molecule group and then holds for everything deeper.
    if (Sketch* c = GetObjChildSketch(s, i)) ForPageBonds(c, all || (pass && s->items[i].type == kObjMolGroup), f);
  }
}

Sketch* ActiveSketch() { return GetWindowSketch(GetSketchWindow()); }

// Derives the three applies flags from the styles present and the template. It must run again
// after either changes, because the alternate stereo box and ApplyBondPage rely on the result.
// Styles 17 and 97 count towards spacing only while the template's alternate stereo bit is clear.
void Summarize() {
  g.spacingApplies = g.hashApplies = g.altApplies = false;
  for (int32_t k = 0; k < kBondTypeItems; ++k) {
    if (!g.present[k]) continue;
    int32_t c = kDescriptors[k];
    if (c == 2 || c == 3 || c == 4 || c == 5 || c == 6 || c == 7 || c == 50 || c == 65 ||
        ((c == 17 || c == 97) && !(g.tpl.typeWord & kBondAltStereo)))
      g.spacingApplies = true;
    if (c == 17 || c == 97) g.altApplies = true;
    if (c == 97) g.hashApplies = true;
  }
  if (g.altUp || g.altDown) g.altApplies = true;
}

void ShowStandardLength(QELWindowRecord* d) {
  int32_t u = g.defaultUnit >= 0 && g.defaultUnit <= 2 ? g.defaultUnit : kUnitCentimetres;
  char t[64];
  // ConvertLength takes the target unit before the source unit, so this turns sketch units into
  // display units; ReadLength passes them the other way round.
  std::snprintf(t, sizeof t, "%s%2.2f %s", "standard = ", ConvertLength(GetStdBondLength(), u, kUnitVirtual), kUnitTexts[u]);
  SetDlgItemTextA(d->window, kStandardText, t);
}

void ShowBondLength(QELWindowRecord* d) {
  g_filling = true;
  g_writtenLength[0] = 0;
  if (g.length != 0 && g.unit >= 0) {
    std::snprintf(g_writtenLength, sizeof g_writtenLength, "%2.2f", ConvertLength(g.length, g.unit, kUnitVirtual));
    // The popup lists units in the reverse order of their codes: inches, code 2, is item 1 and
    // points, code 0, is item 3.
    QELPopupSetCurrent(d, kUnitsPopup, 3 - g.unit);
  } else if (g.unit < 0 && g.defaultUnit >= 0 && g.defaultUnit <= 2) {
    // Mixed lengths: a length typed now is read in the default unit, so
    // the popup shows that one.
    QELPopupSetCurrent(d, kUnitsPopup, 3 - g.defaultUnit);
  }
  // Marked before the text is set, so that the notice is recognised whether it arrives during the
  // call or later.
  g_lengthWritten = true;
  SetDlgItemTextA(d->window, kLengthField, g_writtenLength);
  g_filling = false;
}

// A change notice of the length field that only reports the page's own
// write.
bool OwnLengthWrite(QELWindowRecord* d) {
  if (!g_lengthWritten) return false;
  // The mark serves for one notice only, even if the text turns out to differ. A later edit that
  // happens to restore the same text is then taken as the user's.
  g_lengthWritten = false;
  char t[32] = {};
  GetDlgItemTextA(d->window, kLengthField, t, sizeof t);
  return std::strcmp(t, g_writtenLength) == 0;
}

void ShowBox(QELWindowRecord* d, int32_t k) {
  const BoxField& b = kBoxes[k];
  UINT state;
  if (!(Mask() & b.mask))
    state = BST_INDETERMINATE;
  else
    state = ((b.displayWord ? g.tpl.displayWord : g.tpl.typeWord) & b.bit) ? BST_CHECKED : BST_UNCHECKED;
  CheckDlgButton(d->window, b.id, state);
}

// Reads the field in the field's unit (the default one when unknown).
void ReadLength(QELWindowRecord* d) {
  if (g.unit < 0) {
    g.unit = g.defaultUnit;
    QELPopupSetCurrent(d, kUnitsPopup, 3 - g.unit);
  }
  char t[32] = {};
  GetDlgItemTextA(d->window, kLengthField, t, sizeof t);
  // An empty field gives length 0 yet still counts as valid, because the state is set to 1 either
  // way.
  g.length = t[0] ? ConvertLength(std::atof(t), kUnitVirtual, g.unit) : 0;
  g.lengthState = 1;
}

void SetStandardLength(QELWindowRecord* d) {
  g.length = GetStdBondLength();
  g.unit = g.defaultUnit;
  g.lengthState = 1;
  ShowBondLength(d);
}

// SetSelectedBondLengths works on selected items, so the whole preview is selected for the call
// and cleared afterwards. Mixed lengths leave the samples alone, and an empty length falls back to
// the standard one.
void ApplyLengthToPreview() {
  if (!g.preview || g.lengthState != 1) return;
  SketchFlagsOp(g.preview, kOpOrFlags, 0, kItemSelected);
  SetSelectedBondLengths(g.preview, static_cast<int32_t>(g.length > 0 ? g.length : GetStdBondLength()));
  SketchFlagsOp(g.preview, kOpAndFlags, 0, ~kItemSelected);
}

void FreePreview() {
  if (g.preview) DisposeSketch(g.preview);
  g.preview = nullptr;
}

void RestoreRxnMode() { SetRxnCenterDisplayMode(g.savedRxnMode); }

// A click on a check box: three-state boxes cycle unchecked, checked,
// indeterminate; the others toggle.
void ClickBox(QELWindowRecord* d, int32_t k) {
  const BoxField& b = kBoxes[k];
  UINT now = IsDlgButtonChecked(d->window, b.id);
  UINT next;
  if (g.threeState[k])
    next = now == BST_INDETERMINATE ? BST_UNCHECKED : now == BST_UNCHECKED ? BST_CHECKED : BST_INDETERMINATE;
  else
    next = now == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  CheckDlgButton(d->window, b.id, next);
  uint32_t* word = b.displayWord ? &g.tpl.displayWord : &g.tpl.typeWord;
  if (next == BST_INDETERMINATE) {
    // Indeterminate takes the attribute out of the mask, so applying leaves each bond's own value.
    // The bit in the word keeps its old value but no longer matters.
    SetMask(Mask() & ~b.mask);
  } else {
    SetMask(Mask() | b.mask);
    *word = next == BST_CHECKED ? (*word | b.bit) : (*word & ~b.bit);
  }
}

}  // namespace

BondPageState* GetBondPageStateForTest() { return &g; }

// Turns a style code into its 1-based list position, for example 97 at index 4 into item 5.
// Because unlisted codes give 1, InitBondPage marks the first style as present for them.
int32_t StyleListItem(int32_t style) {
  for (int32_t k = 0; k < kBondTypeItems; ++k)
    if (kDescriptors[k] == style) return k + 1;
  return 1;
}

int32_t RxnCenterListItem(int32_t value) {
  for (int32_t k = 0; k < 6; ++k)
    if (kRxnCenters[k] == value) return k + 1;
  return 1;
}

int32_t StyleOfListItem(int32_t item) { return item >= 1 && item <= kBondTypeItems ? kDescriptors[item - 1] : 0; }

void ResetBondPageState() {
  // The preview has to go first: the next line overwrites the only pointer to it.
  FreePreview();
  g = BondPageState{};
  GetCurrentBondAttrs(&g.tpl);
  // The standard bond length's unit, which the window's grid carries.
  g.defaultUnit = GetGridUnits();
  g.unit = g.defaultUnit;
  g.lengthState = 1;
  g.tpl.lengthUnits = static_cast<uint32_t>(g.defaultUnit);
}

// The first selected bond loads the template and the reference length; each further bond is merged
// into the template. Bonds of style 17 or 97 with the alternate stereo bit are recorded in altUp
// and altDown instead of the list of present styles. With no bonds selected, the current bond
// attributes from ResetBondPageState remain.
void InitBondPage() {
  ResetBondPageState();
  bool first = true, plainUp = false, plainDown = false;
  ForPageBonds(ActiveSketch(), false, [&](Sketch* s, int32_t b) {
    const SkBond* rec = SkRec<SkBond>(s, b);
    int32_t style = BondStyleCode(rec);
    bool alt = (rec->typeWord & kBondAltStereo) != 0;
    if (style == 17 && alt)
      g.altUp = true;
    else if (style == 97 && alt)
      g.altDown = true;
    else {
      plainUp |= style == 17;
      plainDown |= style == 97;
      g.present[StyleListItem(style) - 1] = true;
    }
    double length = BondLength(s, b);
    if (first) {
      GetBondAttrs(s, b, &g.tpl);
      g.length = length;
      first = false;
      return;
    }
    MergeBondAttrs(s, b, &g.tpl);
    // Lengths are compared with the first bond only, not with each other. With a first length of
    // 100, 109 and 91 both pass although they are 18 apart, while 110 makes the lengths mixed.
    // State 3 then ends the comparison for the remaining bonds.
    if (g.lengthState == 1 && std::fabs(length - g.length) >= 10) {
      g.length = 0;
      g.unit = -1;
      g.lengthState = 3;
    }
  });
  if (!plainUp) g.present[StyleListItem(17) - 1] = false;
  if (!plainDown) g.present[StyleListItem(97) - 1] = false;
  // The page has no controls for these three attributes and SkApplyBondPageAttrs does not write
  // them, so they are dropped from the mask.
  SetMask(Mask() & ~(kBondAttrDblSide | kBondAttrFlip | kBondAttrFixSide));
  // Must be read before the tab is selected, which switches the mode to kRxnCenterHash;
  // RestoreRxnMode goes back to this value.
  g.savedRxnMode = GetRxnCenterDisplayMode();
}

// An attribute missing from the mask is shown as a blank popup or an indeterminate box, meaning
// that the bonds differ or no value is set.
void FillBondPage(QELWindowRecord* d) {
  uint32_t m = Mask();
  if (m & kBondAttrTypeStereo)
    QELPopupSetCurrent(d, kTypePopup, StyleListItem(BondStyleCode(&g.tpl)));
  else
    QELPopupSetVisibleString(d, kTypePopup, 0, "");
  if (m & kBondAttrRxnCenter)
    QELPopupSetCurrent(d, kRxnCenterPopup, RxnCenterListItem(SkBondRxnCenter(&g.tpl)));
  else
    QELPopupSetVisibleString(d, kRxnCenterPopup, 0, "");
  if (m & kBondAttrQueryTopology)
    QELPopupSetCurrent(d, kTopologyPopup, static_cast<int32_t>((g.tpl.typeWord >> kBondShiftQueryTopology) & 7) + 1);
  else
    QELPopupSetVisibleString(d, kTopologyPopup, 0, "");
  for (int32_t k = 0; k < 3; ++k) {
    // Decided anew on each fill: a box that starts indeterminate can be cycled back to that state,
    // while one with a value only toggles.
    g.threeState[k] = !(m & kBoxes[k].mask);
    ShowBox(d, k);
  }
  Summarize();
  EnableDlgControl(d, kAltStereoBox, g.altApplies);
  ShowBondLength(d);
  ShowStandardLength(d);
}

int ValidateBondLength(QELWindowRecord* d) {
  // A mixed length has no single number to check, so it passes.
  if (g.lengthState != 1) return 1;
  return CheckRealSpin(d, kLengthField, kMsgBondLength);
}

// Copies onto a bond the template attributes whose mask bits are set. Spacings and length units
// are outside the mask and use their own markers for no value: -1 for spacings and 0 for units.
void SkApplyBondPageAttrs(SkBond* b, const SkBond* t) {
  if (!b || !t) return;
  uint32_t m = SkBondAttrMask(t);
  // Read before the type is overwritten, since the wedge test below needs the style from before
  // and after.
  int32_t oldStyle = BondStyleCode(b);
  if (m & kBondAttrTypeStereo) {
    Put(&b->typeWord, kBondShiftType, 0xFF, static_cast<uint32_t>(SkBondType(t)));
    Put(&b->typeWord, kBondShiftStereo, 7, static_cast<uint32_t>(SkBondStereo(t)));
  }
  if (t->hashSpacing != -1) b->hashSpacing = t->hashSpacing;
  if (t->lengthUnits) b->lengthUnits = t->lengthUnits;
  if (t->spacing != -1) b->spacing = t->spacing;
  int32_t newStyle = BondStyleCode(b);
  // Comes after the template's spacing was copied, so a bond that becomes or stops being a wedge
  // gets the spacing from the draw settings instead. A change between two wedge styles, or between
  // two plain ones, keeps the copied value.
  if ((m & kBondAttrTypeStereo) && newStyle != oldStyle) {
    const SkDrawSettings* st = GetDrawSettings();
    if (IsWedgeStyle(oldStyle) && !IsWedgeStyle(newStyle) && st) b->spacing = st->bondSpacing;
    if (!IsWedgeStyle(oldStyle) && IsWedgeStyle(newStyle) && st) b->spacing = st->wedgeSpacing;
  }
  if (m & kBondAttrAltStereo) b->typeWord = (b->typeWord & ~kBondAltStereo) | (t->typeWord & kBondAltStereo);
  if (m & kBondAttrRxnCenter) Put(&b->typeWord, kBondShiftRxnCenter, 0xF, static_cast<uint32_t>(SkBondRxnCenter(t)));
  if (m & kBondAttrCrossed) b->displayWord = (b->displayWord & ~kBondCrossed) | (t->displayWord & kBondCrossed);
  if (m & kBondAttrQueryTopology)
    Put(&b->typeWord, kBondShiftQueryTopology, 7, (t->typeWord >> kBondShiftQueryTopology) & 7);
  if (m & kBondAttrStereoCare) b->typeWord = (b->typeWord & ~kBondStereoCare) | (t->typeWord & kBondStereoCare);
}

void ApplyBondPage(int32_t) {
  SetMask(g.altApplies ? (Mask() | kBondAttrAltStereo) : (Mask() & ~kBondAttrAltStereo));
  // A spacing that fits none of the styles is set to -1, which SkApplyBondPageAttrs skips, so the
  // bonds keep their own.
  if (!g.hashApplies) g.tpl.hashSpacing = -1;
  if (!g.spacingApplies) g.tpl.spacing = -1;
  Sketch* s = ActiveSketch();
  if (s && g.chemistryChanged) {
    ForPageBonds(s, false, [&](Sketch* level, int32_t b) {
      SkBond* rec = SkRec<SkBond>(level, b);
      // Kept from before the write, because the order sums are adjusted by both the old and the
      // new type.
      int32_t oldType = SkBondType(rec);
      SkApplyBondPageAttrs(rec, &g.tpl);
      AdjustBondOrderSums(level, b, oldType, SkBondType(rec));
      CheckBondAtomsValence(level, b);
      MarkObjChanged(level, b);
    });
  }
  // Lengths are written only after an edit in the field. Otherwise bonds that merely passed the
  // tolerance in InitBondPage would all be forced to the first one's length.
  if (s && g.lengthState == 1 && g.lengthChanged) SetSelectedBondLengths(s, static_cast<int32_t>(g.length));
  RestoreRxnMode();
  if (s) RefreshSketch(s);
}

Sketch* BuildBondPreview(QELWindowRecord*) {
  FreePreview();
  Sketch* p = NewSketch(3);
  if (!p) return nullptr;
  double step = 2 * GetStdBondLength();
  SkPoint at{0, 0};
  auto sprout = [&](int32_t descriptor) {
    // Samples start two standard bond lengths apart, which leaves a gap between neighbours at that
    // length.
    at.x += static_cast<int32_t>(step);
    SproutBond(p, at, descriptor, 0);
  };
  for (int32_t k = 0; k < kBondTypeItems; ++k)
    if (g.present[k]) sprout(kDescriptors[k]);
  // The alternate forms are the plain codes plus 256: 17 + 256 = 273 and 97 + 256 = 353.
  if (g.altUp) sprout(273);
  if (g.altDown) sprout(353);
  CalcSketchBounds(p);
  // Stored before the next call, which works on g.preview.
  g.preview = p;
  ApplyLengthToPreview();
  return p;
}

// Reapplies the template to each sample on every draw, so an edit to the template shows without a
// rebuild. A rebuild is needed when the number of samples changes.
void DrawBondPreview(QELWindowRecord* d) {
  Sketch* p = g.preview;
  if (!p || !d) return;
  StylePagePen pen{};
  GetStylePagePen(&pen);
  ForPageBonds(p, true, [&](Sketch* level, int32_t i) {
    SkBond* b = SkBondItem(level, i);
    SkApplyBondPageAttrs(b, &g.tpl);
    if (pen.thicknessSet || pen.colourChosen) {
      b->hdr.penColor = pen.colour;
      b->hdr.penWidth = static_cast<int32_t>(pen.thickness);
      b->hdr.penStyle = 0;
    }
    // With no common reacting centre the samples show none; the real bonds keep theirs, since the
    // mask bit is clear.
    if (!(Mask() & kBondAttrRxnCenter)) Put(&b->typeWord, kBondShiftRxnCenter, 0xF, 0);
  });
  DrawPreviewSketch(d, kPreviewFrame, p);
}

int32_t BondPageProc(QELEvent* ev) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case QELM_INITDIALOG:
      InitBondPage();
      return 0;
    case QELM_TABSELECT:
      if (!GetDlgItem(d->window, kLengthField)) return 1;
      FillBondPage(d);
      BuildBondPreview(d);
      SetRxnCenterDisplayMode(kRxnCenterHash);
      DrawPreviewWhenFramePaints(d, kPreviewFrame, DrawBondPreview);
      return 1;
    case QELM_TABCHANGE:
      if (!GetDlgItem(d->window, kLengthField)) return 1;
      // A length out of range returns 0 before the display mode and the preview are given up, so
      // the page can go on working.
      if (!ValidateBondLength(d)) return 0;
      RestoreRxnMode();
      FreePreview();
      return 1;
    case WM_COMMAND: {
      uint32_t id = LOWORD(ev->wparam), code = HIWORD(ev->wparam);
      // OK and Cancel are handled before the check for the page's own controls, so they work while
      // another tab is showing. ApplyBondPage restores the display mode itself.
      if (id == IDOK && ev->lparam == 0) {
        ApplyBondPage(0);
        FreePreview();
        return 0;
      }
      if (id == IDCANCEL && ev->lparam == 0) {
        RestoreRxnMode();
        FreePreview();
        return 0;
      }
      if (!GetDlgItem(d->window, kLengthField)) return 0;
      bool rebuild = false;
      if (ev->lparam == kPopupCommand) {
        // The command id holds the popup in its high byte and the item in its low byte: 12549 is
        // popup 12544 with item 5, which is style 97.
        int32_t item = static_cast<int32_t>(id & 0xFFu);
        switch (id & 0xFF00u) {
          case kTypePopup: {
            int32_t descriptor = StyleOfListItem(item);
            if (!descriptor) return 0;
            int32_t count = 0;
            // Counted before the flags are cleared. Several listed styles collapse into one, which
            // needs a new preview; otherwise the existing samples take the new type when they are
            // redrawn.
            for (bool p : g.present) count += p;
            g.chemistryChanged = true;
            Put(&g.tpl.typeWord, kBondShiftType, 0xFF, static_cast<uint32_t>(descriptor % 16));
            Put(&g.tpl.typeWord, kBondShiftStereo, 7, static_cast<uint32_t>(descriptor / 16) & 7);
            SetMask(Mask() | kBondAttrTypeStereo);
            for (bool& p : g.present) p = false;
            g.present[item - 1] = true;
            g.altUp = g.altDown = false;
            Summarize();
            EnableDlgControl(d, kAltStereoBox, g.altApplies);
            rebuild = count > 1;
            break;
          }
          case kRxnCenterPopup:
            if (item < 1 || item > 6) return 0;
            g.chemistryChanged = true;
            Put(&g.tpl.typeWord, kBondShiftRxnCenter, 0xF, static_cast<uint32_t>(kRxnCenters[item - 1]));
            SetMask(Mask() | kBondAttrRxnCenter);
            break;
          case kTopologyPopup:
            if (item < 1 || item > 3) return 0;
            g.chemistryChanged = true;
            Put(&g.tpl.typeWord, kBondShiftQueryTopology, 7, static_cast<uint32_t>(item - 1));
            SetMask(Mask() | kBondAttrQueryTopology);
            break;
          case kUnitsPopup: {
            if (item < 1 || item > 3) return 0;
            // The unit is set before the field is read, so the typed number is kept and
            // reinterpreted: 1.50 in centimetres becomes 1.50 inches, not its converted equal.
            g.unit = 3 - item;
            QELPopupSetCurrent(d, kUnitsPopup, item);
            ReadLength(d);
            g.lengthChanged = true;
            g.defaultUnit = g.unit;
            ShowStandardLength(d);
            break;
          }
          default:
            return 0;
        }
      } else if (id == kAltStereoBox || id == kCrossedBox || id == kStereoSearchBox) {
        if (code != BN_CLICKED) return 0;
        g.chemistryChanged = true;
        ClickBox(d, id == kAltStereoBox ? 0 : id == kCrossedBox ? 1 : 2);
      } else if (id == kLengthField) {
        // g_filling is tested first, so a notice during the write does not use up the mark that
        // OwnLengthWrite keeps for a late one.
        if (code != kSpinChanged || g_filling || OwnLengthWrite(d)) return 0;
        g.lengthChanged = true;
        ReadLength(d);
        ApplyLengthToPreview();
      } else if (id == kStandardToggle) {
        g.lengthChanged = true;
        SetStandardLength(d);
        ApplyLengthToPreview();
      } else {
        return 0;
      }
      if (rebuild) BuildBondPreview(d);
      DrawBondPreview(d);
      return 0;
    }
    default:
      return 0;
  }
}

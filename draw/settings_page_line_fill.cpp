// The Line/Fill/Arrow page: thickness ("Thin" for 0), line style and
// colour, fill pattern and colour, opacity and arrow length, drawn on the
// preview sketch after every change; its check, change test and applier.
#include "core/dialogs/color_chooser.h"
#include "core/framework/window_table.h"
#include "core/framework/window_utils.h"
#include "core/menus/popup_control_calls.h"
#include "draw/settings_dialog.h"
#include "draw/settings_pages.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "platform/platform.h"
#include "sketch/tools/draw_colors.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/draw_colors.h"
#include "sketch/view/arrow_objects.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>

namespace {

// As the popup ids have a zero low byte, the chosen entry is added to them: 14082 is entry 2 of
// the line style popup.
enum : int32_t {
  kThickness = 1112,
  kArrowField = 1113,
  kOpaque = 1116,
  kTransparent = 1117,
  kPreviewFrame = 1119,
  kThicknessUnits = 10240,
  kArrowUnits = 10496,
  kFillColour = 10752,
  kLineColour = 11008,
  kFillPattern = 13824,
  kLineStyle = 14080,
};
// The entry after the eight palette colours, standing for a colour outside them.
constexpr int32_t kPaletteOther = 9;

// Drops the fraction, so a thickness of 0.9 counts as 0. Values that are not finite or too large
// for 32 bits also give 0.
int32_t Whole(double v) { return std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int32_t>(v) : 0; }

// Shows a colour popup on the palette entry equal to the colour, else on
// "Other".
void ShowColour(QELWindowRecord* d, int32_t popup, uint32_t colour) {
  // Only results from 1 to 8 have an entry of their own; whatever else the search returns falls
  // back to "Other".
  int32_t entry = FindPaletteColor(colour);
  QELPopupSetCurrent(d, popup, entry >= 1 && entry <= 8 ? entry : kPaletteOther);
}

// A choice of a colour popup: a palette entry, or the colour chooser.
void ChooseColour(QELWindowRecord* d, int32_t popup, int32_t entry, uint32_t* colour) {
  // Entries outside 1 to 8 open the chooser.
  if (entry >= 1 && entry <= 8) {
    *colour = GetPaletteColor(entry);
  } else {
    // The chooser starts from the present colour, and that colour stays if the chooser returns 0.
    COLORREF c = *colour;
    if (QELChooseColor(d, &c)) *colour = c;
  }
  // Set again from the final colour: after a chooser that changed nothing the popup returns to the
  // old entry, and a chosen colour equal to a palette entry shows that entry.
  ShowColour(d, popup, *colour);
}

// Draws from the working copy, so a change must be stored there before this is called.
void Redraw(QELWindowRecord* d) { UpdatePreviewSketch(&GetSettingsWorkingCopy()->line, kPreviewFrame, d); }

// The preview's frame draws the preview when it paints: it paints after
// the tab control and the "Preview" group box beneath it, so a repaint of
// the whole dialog ends with the preview on top.
WNDPROC g_frameProc = nullptr;

// The frame's own procedure runs first. Drawing the preview before it would let the frame paint
// over the result.
LRESULT CALLBACK PreviewFrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = CallWindowProcA(g_frameProc, frame, message, wparam, lparam);
  if (message == WM_PAINT && GetPreviewSketch() != nullptr) {
    // The dialog record is looked up from the parent on each paint, so the procedure keeps no
    // pointer to a dialog that may be gone. Without a record nothing is drawn.
    if (QELWindowRecord* d = qelRecordOfWindow(GetParent(frame))) Redraw(d);
  }
  return result;
}

// Puts PreviewFrameProc in front of the frame's own window procedure. It can be called whenever
// the page is shown.
void PaintPreviewInFrame(QELWindowRecord* d) {
  HWND frame = GetDlgItem(d->window, kPreviewFrame);
  if (frame == 0) return;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
  // Without this test a second call would save PreviewFrameProc as its own predecessor, and each
  // message would then call itself without end.
  if (current == PreviewFrameProc) return;
  // Saved before the switch, because messages sent to the frame from then on are passed to this
  // pointer.
  g_frameProc = current;
  SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviewFrameProc));
}

}  // namespace

// Shows the working copy and then hooks the preview frame, whose next paint draws the sample.
void InitLineFillPage(QELWindowRecord* d) {
  DrawLineSection& l = GetSettingsWorkingCopy()->line;
  // The field learns its unit before the value is shown; a later change of unit in
  // LineFillPageProc keeps the same order.
  SetThicknessFieldUnit(kThickness, l.thickness.unit);
  ShowUnitLength(&l.thickness, d, kThicknessUnits, kThickness);
  SetDlgItemLimits(l.thickness.unit, d, kThickness, 7, 1);
  // Popup entries count from 1 and the stored style from 0, so style 0 is entry 1. The fill
  // pattern is shifted likewise.
  QELPopupSetCurrent(d, kLineStyle, l.lineStyle + 1);
  ShowColour(d, kLineColour, l.lineColour);
  QELPopupSetCurrent(d, kFillPattern, l.fillPattern + 1);
  ShowColour(d, kFillColour, l.fillColour);
  CheckDlgButton(d->window, kOpaque, l.opaque ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(d->window, kTransparent, l.opaque ? BST_UNCHECKED : BST_CHECKED);
  ShowUnitLength(&l.arrowLength, d, kArrowUnits, kArrowField);
  SetDlgItemLimits(l.arrowLength.unit, d, kArrowField, 8, 1);
  PaintPreviewInFrame(d);
}

// Reads only the two lengths and the opacity. Styles, patterns, colours and units were stored by
// LineFillPageProc when they were chosen.
void StoreLineFillPage(QELWindowRecord* d) {
  DrawLineSection& l = GetSettingsWorkingCopy()->line;
  ReadUnitLength(&l.thickness, d, kThickness);
  ReadUnitLength(&l.arrowLength, d, kArrowField);
  // If neither button is checked the result is opaque.
  l.opaque = IsDlgButtonChecked(d->window, kTransparent) == BST_CHECKED ? 0 : 1;
}

// Checks the thickness first and stops with 1 if it is refused; otherwise the arrow length decides
// the result. Both are read into a copy, so a refused value is not written to the working copy
// from here.
int ValidateLineFillPage(QELWindowRecord* d) {
  DrawLineSection& l = GetSettingsWorkingCopy()->line;
  UnitLength probe = l.thickness;
  double shown = 0;
  ReadDlgItemDimension(d, kThickness, &shown);
  // Marked invalid before the read, so that an unreadable field reaches the check as invalid and
  // not as the last good length.
  probe.value = kInvalidReal;
  if (shown != kInvalidReal) ReadUnitLength(&probe, d, kThickness);
  if (CheckValueAgainstLimits(GetSettingsLimitsTable(), &probe.value, probe.unit, 1223, 7)) return 1;
  probe = l.arrowLength;
  ReadDlgItemDimension(d, kArrowField, &shown);
  probe.value = kInvalidReal;
  if (shown != kInvalidReal) ReadUnitLength(&probe, d, kArrowField);
  return CheckValueAgainstLimits(GetSettingsLimitsTable(), &probe.value, probe.unit, 1222, 8);
}

// Each message handled ends in a redraw of the preview and 1. Messages for other controls return 0
// before the redraw.
int LineFillPageProc(QELWindowRecord* d, WPARAM wparam, LPARAM lparam) {
  DrawLineSection& l = GetSettingsWorkingCopy()->line;
  int32_t id = LOWORD(wparam);
  if (lparam == kPopupChoice) {
    // Splits the command id into popup and entry: 13827 gives the popup 13824 and entry 3, which
    // is fill pattern 2.
    int32_t popup = id & 0xFF00, entry = id & 0xFF;
    switch (popup) {
      case kThicknessUnits:
        l.thickness.unit = UnitCodeFromPopupIndex(entry - 1);
        SetThicknessFieldUnit(kThickness, l.thickness.unit);
        ChangeLengthUnit(&l.thickness, d, kThickness, 7);
        break;
      case kArrowUnits:
        l.arrowLength.unit = UnitCodeFromPopupIndex(entry - 1);
        ChangeLengthUnit(&l.arrowLength, d, kArrowField, 8);
        break;
      case kLineStyle:
        // An entry outside the range leaves the style as it was.
        if (entry >= 1 && entry <= 4) l.lineStyle = static_cast<int16_t>(entry - 1);
        break;
      case kFillPattern:
        if (entry >= 1 && entry <= 8) l.fillPattern = static_cast<int16_t>(entry - 1);
        break;
      case kLineColour:
        ChooseColour(d, kLineColour, entry, &l.lineColour);
        break;
      case kFillColour:
        ChooseColour(d, kFillColour, entry, &l.fillColour);
        // A fill colour is meant to be seen: no pattern becomes solid.
        if (l.fillPattern == 0) {
          l.fillPattern = 1;
          // Entry 2 is pattern 1, and the popup must be moved by hand because the user chose in a
          // different one.
          QELPopupSetCurrent(d, kFillPattern, 2);
        }
        break;
      default:
        return 0;
    }
    Redraw(d);
    return 1;
  }
  switch (id) {
    case kThickness:
    case kArrowField:
      // Edit fields also report events such as gaining focus; only a change of text needs a read
      // and a redraw.
      if (HIWORD(wparam) != EN_CHANGE) return 0;
      ReadUnitLength(id == kThickness ? &l.thickness : &l.arrowLength, d, id);
      break;
    case kOpaque:
    case kTransparent:
      l.opaque = id == kOpaque ? 1 : 0;
      break;
    default:
      return 0;
  }
  Redraw(d);
  return 1;
}

// Lengths count in whole virtual units, so a thickness going from 2.1 to 2.9 is no change.
int LineFillChanged() {
  const DrawLineSection& a = GetSettingsWorkingCopy()->line;
  const DrawLineSection& b = GetDrawProgramSettings()->line;
  // The comparison takes addresses, so it works on local copies of the two colours.
  COLORREF fa = a.fillColour, fb = b.fillColour;
  bool differs = a.fillPattern != b.fillPattern || !QELColorsEqual(&fa, &fb) || a.opaque != b.opaque ||
                 Whole(a.thickness.value) != Whole(b.thickness.value) || a.lineColour != b.lineColour ||
                 a.lineStyle != b.lineStyle || Whole(a.arrowLength.value) != Whole(b.arrowLength.value);
  int32_t kinds = GetSketchContentKinds();
  // Content kinds 0, 2 and 3 answer 0 even when the settings differ.
  return differs && (kinds == 1 || kinds >= 4) ? 1 : 0;
}

namespace {

// The changed pen and fill on every object of the tree, and a new arrow
// length (-1: none) on every object with arrowheads: each arrow is made
// that long about its centre, its heads keep their size.
void RestyleLineFill(Sketch* s, const ObjectAttributes& changed, int32_t arrowLength) {
  // A null child sketch ends the recursion, and a deleted object is passed over with its whole
  // subtree.
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted) != 0) continue;
    // Both -1 and a length of 0 leave the arrows alone.
    if (arrowLength > 0) ScaleArrowObjToLength(s, i, arrowLength, 0);
    // The mask is empty when only the arrow length has changed, and then the objects keep their
    // pen and fill.
    if (changed.mask != 0) ApplyAttributesToObj(s, i, &changed);
    s->items[i].flags |= kItemChanged;
    RestyleLineFill(GetObjChildSketch(s, i), changed, arrowLength);
  }
}

}  // namespace

// Collects the differences between the working copy and the program's settings, so those settings
// must not be replaced before this runs. Returns 1 only if the drawing was restyled.
int ApplyLineFillPage(int answer) {
  const DrawLineSection& w = GetSettingsWorkingCopy()->line;
  const DrawLineSection& r = GetDrawProgramSettings()->line;
  ObjectAttributes changed;
  InitObjectAttributes(&changed);
  // Starting from an empty mask means that only attributes found different below are carried over;
  // an object's other attributes survive.
  changed.mask = 0;
  if (w.fillPattern != r.fillPattern) {
    changed.fillStyle = w.fillPattern;
    changed.mask |= kAttrMaskFillStyle;
  }
  if (w.fillColour != r.fillColour) {
    changed.fillColor = w.fillColour;
    changed.mask |= kAttrMaskFillColor;
  }
  if (w.opaque != r.opaque) {
    // Clears bits 12 to 15, then sets bit 12 for opaque, and keeps the rest of the word: 0x2345
    // becomes 0x1345 when opaque and 0x0345 when transparent.
    changed.arrowWord = (changed.arrowWord & ~0xF000u) | (w.opaque ? 0x1000u : 0u);
    changed.mask |= kAttrMaskOpaque;
  }
  // The width is stored whole, so a change in the fraction alone sets no mask bit. The unit
  // travels with the width.
  if (Whole(w.thickness.value) != Whole(r.thickness.value)) {
    changed.penWidth = Whole(w.thickness.value);
    changed.penWidthUnit = w.thickness.unit;
    changed.mask |= kAttrMaskPenWidth;
  }
  if (w.lineColour != r.lineColour) {
    changed.penColor = w.lineColour;
    changed.mask |= kAttrMaskPenColor;
  }
  if (w.lineStyle != r.lineStyle) {
    changed.penStyle = w.lineStyle;
    changed.mask |= kAttrMaskPenStyle;
  }
  // The arrow length has no mask bit, so it is tracked apart and can call for a restyle while the
  // mask is empty.
  bool arrows = Whole(w.arrowLength.value) != Whole(r.arrowLength.value);
  SketchWindowData* d = LockSketchWindowData();
  Sketch* s = d != nullptr ? d->sketch : nullptr;
  int result = 0;
  // Done whatever the answer, so the current attributes take the changes even when the drawing is
  // left as it is.
  if (changed.mask != 0) MergeCurrentAttributes(&changed);
  if (answer == 1 && s != nullptr && (arrows || changed.mask != 0)) {
    // Every level of the drawing: the molecules lie inside their groups.
    RestyleLineFill(s, changed, arrows ? Whole(w.arrowLength.value) : -1);
    result = 1;
  }
  if (d != nullptr) UnlockSketchWindowData();
  return result;
}

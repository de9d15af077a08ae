// Fitting a sketch to the window or into a box, bringing molecules to the
// standard bond length, and tidying a sketch that arrives with a form-box
// setting.
#include "core/styledtext/edit_text.h"
#include "sketch/view/grid.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/change_tracking.h"
#include "sketch/geometry/display_reset.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/geometry/scaling.h"
#include "sketch/tools/settings_services.h"
#include "sketch/tools/settings_services.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/sketch.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/tree_utils.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/reactions/reaction_scheme.h"

#include <cmath>
#include <cstdlib>

namespace {

// Serves both as the margin on each side of a target and as the difference in width at which
// FitPasses is content.
constexpr int32_t kFitInset = 45;
constexpr int kFitPasses = 3;
// The bond length at which table sizes apply as they stand; at half of it, 99.2124, the ratio r in
// NormalizeAttrSizes is 0.5.
constexpr double kStdLengthBase = 198.4248;
constexpr uint32_t kPlusSignFlags = 0xC000;

bool HasRec(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }
int32_t W(const SkRect& r) { return r.right - r.left; }
int32_t H(const SkRect& r) { return r.bottom - r.top; }

int32_t Trunc(double v) {
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  return static_cast<int32_t>(v);
}

// False means there are no bounds to use, and the rect is then not to be relied on. Callers run
// RecalcChangedBounds first, so that changes just made are counted.
bool LevelBounds(Sketch* s, uint32_t filter, SkRect* out) {
  *out = {0, 0, 0, 0};
  return SketchObjOp(s, kOpUnionBounds, filter, reinterpret_cast<intptr_t>(out), 1, 0) > 0;
}

// A rect narrower than twice d comes out inverted: a width of 80 with the margin of 45 gives -10.
// FitSketchToRect tests for this.
SkRect Inset(SkRect r, int32_t d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }

SkRect FitTarget(const SkRect& area, const SkRect& bounds) {
  SkRect r = area;
  RectFixAspect(&r, bounds);
  r = Inset(r, kFitInset);
  // An equal margin on all sides changes the proportions, so the aspect has to be fixed again:
  // 1000 by 500 becomes 910 by 410, which is no longer two to one.
  RectFixAspect(&r, bounds);
  return r;
}

// Scales every item from the bounds onto the target, at most three
// passes, until the widths agree within the inset; the product of the
// factors used.
double FitPasses(Sketch* s, SkRect p, const SkRect& q) {
  double total = 1.0;
  for (int pass = 0; pass < kFitPasses; ++pass) {
    if (H(p) < 0 || W(p) < 0) break;
    double factor = ScaleFactorOf(q, p);
    // The spec points at p, q and factor instead of holding them, so p may take the new bounds
    // only after the rescale is done.
    SkScaleSpec spec{&p, &q, 1, 1, &factor, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    // The depth boxes come from the atoms' present z values and must be made before the rescale
    // moves them.
    if (CountAtomsInTree(s, 0, 0)) spec.has3D = Make3DScaleBoxes(s, factor, &spec.zSource, &spec.zDestination);
    SketchObjOp(s, kOpRescale, 0, reinterpret_cast<intptr_t>(&spec), 1, 0);
    RecalcChangedBounds(s);
    SkRect np;
    if (!LevelBounds(s, 0, &np)) break;
    p = np;
    total *= factor;
    // Each pass measures the real result instead of assuming the target was met. With a target
    // width of 900, a result of 930 ends the loop and 960 calls for another pass.
    if (std::abs(W(p) - W(q)) <= kFitInset) break;
  }
  return total;
}

bool IsArrowLike(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  if (t == kObjRxnArrow) return true;
  return (t == 4 || t == 7 || t == 8 || t == 24 || t == 25) && ((SkHeader(s, i)->arrowWord >> 8) & 0xFF);
}

// A straight line or arrow brought to the length about its midpoint.
void SetLineLength(Sketch* s, int32_t i, double length) {
  // The rect is read as two end points, and the signed differences keep the line's direction. From
  // (0, 0) to (300, 400) with length 250 the midpoint is (150, 200) and the half vector (75, 100),
  // so the ends become (75, 100) and (225, 300).
  SkRect r;
  GetObjBounds(s, i, &r);
  double dx = r.right - r.left, dy = r.bottom - r.top;
  double d = std::sqrt(dx * dx + dy * dy);
  // A line of no length has no direction to stretch along, and the division below would fail.
  if (!(d > 0)) return;
  double mx = (r.left + r.right) / 2.0, my = (r.top + r.bottom) / 2.0;
  double ux = dx / d * length / 2, uy = dy / d * length / 2;
  SetObjBounds(s, i, {Trunc(std::lround(mx - ux)), Trunc(std::lround(my - uy)), Trunc(std::lround(mx + ux)),
                      Trunc(std::lround(my + uy))});
}

// The result of NormalizeItem is dropped, so ForEachObjDeep gets the same answer for every item.
int NormalizeProc(Sketch* s, int32_t i) {
  NormalizeItem(s, i);
  return 0;
}

}  // namespace

// Returns the height plus one when the bounds are usable, for example 301 for 100 to 400, and
// leaves the sketch in place. A 0 means a null sketch or that the fit to the window was tried.
int32_t FitSketchIfUnbounded(Sketch* s) {
  if (!s) return 0;
  RecalcChangedBounds(s);
  SkRect r;
  if (LevelBounds(s, 0, &r) && W(r) + 1 >= 0 && H(r) + 1 >= 0) return H(r) + 1;
  FitSketchToWindow(s);
  return 0;
}

void FitSketchToWindow(Sketch* s) {
  // Without a window (a procedure-language reader) the sketch stays where
  // it was read.
  if (!s || !GetSketchWindow()) return;
  RecalcChangedBounds(s);
  SkRect p;
  if (!LevelBounds(s, 0, &p) || H(p) <= 0 || W(p) <= 0) return;
  SkRect area;
  GetVisibleSketchRect(&area);
  double total = FitPasses(s, p, FitTarget(area, p));
  // The total is the product over the passes: 0.5 followed by 1.1 is offered as 0.55.
  OfferSettingsScale(s, total);
}

int FitSketchToRect(Sketch* s, const SkRect& rect) {
  if (!s) return 0;
  RecalcChangedBounds(s);
  SkRect p;
  if (!LevelBounds(s, 0, &p) || H(p) <= 0 || W(p) <= 0) return 0;
  // The margin comes off the box before the aspect is fixed: a long flat
  // structure (a chain) would otherwise lose nearly all of its height to
  // the margin and end up a fraction of the box's width.
  SkRect q = Inset(rect, kFitInset);
  // A box no more than 90 units wide or high has nothing left inside the margin, so it is used
  // whole.
  if (W(q) <= 0 || H(q) <= 0) q = rect;
  RectFixAspect(&q, p);
  if (W(q) <= 0 || H(q) <= 0) return 0;
  FitPasses(s, p, q);
  return 1;
}

// Only ever shrinks: a sketch whose target would not be smaller in both directions stays as it is
// and the result is 0. The margin counts, so where the width decides, a sketch 950 wide is shrunk
// for a box of 1000, whose target is 910.
int FitSketchIntoRect(Sketch* s, const SkRect& rect) {
  if (!s) return 0;
  RecalcChangedBounds(s);
  SkRect p;
  if (!LevelBounds(s, 0, &p) || H(p) <= 0 || W(p) <= 0) return 0;
  SkRect q = FitTarget(rect, p);
  if (W(q) >= W(p) || H(q) >= H(p)) return 0;
  FitPasses(s, p, q);
  return 1;
}

// Handles arrows and plus signs only. A 0 tells NormalizeItem that the object was not handled here
// and that its other cases may apply.
int NormalizeAttrSizes(Sketch* s, int32_t i, double factor) {
  if (!HasRec(s, i)) return 0;
  const double L = GetStdBondLength();
  const double r = L / kStdLengthBase;
  int32_t t = s->items[i].type;
  if (IsArrowLike(s, i)) {
    int32_t setting = GetSettingsArrowLength();
    // A length from the settings is taken as it is; without one the length is 397 at the base bond
    // length and follows the standard bond length.
    double length = (setting > 0 ? setting : L * 397 / kStdLengthBase) * factor;
    if (t == kObjLine || t == kObjRxnArrow) SetLineLength(s, i, length);
    // Curved arrows take the table's shaft spacing, every other arrow its
    // default head.
    if (IsCurvedArrow(s, i)) {
      int32_t spacing = 0, unit = 0;
      GetArrowSizeRow(15, 1.0, nullptr, nullptr, &spacing, nullptr, nullptr);
      GetArrowShaftSpacing(s, i, &unit);
      // The spacing is the table's, but the unit is the one just read from the arrow, handed back
      // unchanged.
      SetArrowShaftSpacing(s, i, std::round(spacing * r * factor), unit);
    } else {
      int32_t hl = 0, hw = 0;
      GetArrowSizeRowSize(1, &hl, &hw);
      // The head is set without the factor, because ScaleArrowheads below applies it; using it
      // here too would count it twice.
      SetObjArrowSize(s, i, Trunc(std::lround(hl * r)), Trunc(std::lround(hw * r)));
    }
    ScaleArrowheads(s, i, factor, 1);
  } else if (t == kObjText && IsTextPlusSign(s, i)) {
    QELGlobalHandle text = GetTextObjText(s, i);
    // Computing the bounds may supply a text that was not there at first, so the text is asked for
    // a second time before giving up.
    if (!text) {
      CalcObjectBounds(s, i);
      text = GetTextObjText(s, i);
    }
    if (!text) return 0;
    QELEditTextRestyleFromHdl(text, "", Trunc(GetPlusSignSize() * factor), 0, 0);
    QELEditTextSetFlags(text, kPlusSignFlags);
  } else {
    return 0;
  }
  MarkObjChanged(s, i);
  CalcObjectBounds(s, i);
  return 1;
}

int NormalizeItem(Sketch* s, int32_t i) {
  if (!HasRec(s, i)) return 0;
  int32_t t = s->items[i].type;
  const double L = GetStdBondLength();
  if (t == kObjMolGroup) {
    Sketch* c = GetObjChildSketch(s, i);
    // A group without a child sketch falls through to the cases below.
    if (c) {
      double a = GetAverageBondLength(c, 0);
      if (a > 0) {
        SkRect b = SkHeader(s, i)->bounds;
        // The scaling is about the centre of the group's own bounds, so each molecule grows or
        // shrinks in place. Both lengths are cut to whole numbers.
        ScaleSketchAround(c, (b.left + b.right) / 2, (b.top + b.bottom) / 2, Trunc(L), Trunc(a), 0);
        MarkObjChanged(s, i);
      }
      // This runs even when the group has no bonds to measure. The mode is the one
      // NormalizeBondLength set before its walk.
      ResetDisplayAttrs(c, GetDisplayResetMode());
      return 1;
    }
  }
  // This has to come before the font reset: an object handled here returns at once and does not
  // get the default font.
  if (NormalizeAttrSizes(s, i, 1.0)) return 1;
  if (t == 17 || t == 19 || t == 20 || t == 26 || t == kObjSgroup || t == kObjDataSgroup ||
      (t >= kObjFirst3D && t <= kObjLast3D)) {
    SetObjFontIndex(s, i, AddDefaultFont());
    MarkObjChanged(s, i);
    return 1;
  }
  return 0;
}

void NormalizeBondLength(Sketch* s, uint32_t filter, int32_t mode) {
  if (!s) return;
  RecalcChangedBounds(s);
  SkRect before;
  bool had = LevelBounds(s, filter, &before);
  // The callback has no parameter for the mode, so it is passed through this shared setting, which
  // goes to 1 after the walk whatever it was before.
  SetDisplayResetMode(mode);
  ForEachObjDeep(s, NormalizeProc, filter, 1);
  SetDisplayResetMode(1);
  RecalcChangedBounds(s);
  SkRect after;
  if (had && LevelBounds(s, filter, &after)) {
    // Each molecule was scaled in its own place, which can shift the centre of the whole. A centre
    // of 500 before and 300 after gives a move of 200.
    int32_t dx = (before.left + before.right) / 2 - (after.left + after.right) / 2;
    int32_t dy = (before.top + before.bottom) / 2 - (after.top + after.bottom) / 2;
    if (dx || dy) {
      MoveSketchObjs(s, dx, dy);
      RecalcChangedBounds(s);
    }
  }
}

// Returns 1 only for a setting of 2, which is then cleared so that a second call does not
// normalize and lay out again. Any other setting is left alone, with just the tidying and the
// chiral flags done.
int ApplyFormBoxSetting(Sketch* s) {
  if (!s) return 0;
  TidySketchTree(s);
  if (s->formBoxSetting != 2) {
    PlaceChiralFlags(s, 0);
    return 0;
  }
  NormalizeBondLength(s, 0, 1);
  // Any of the low four bits set means no layout is attempted; only the chiral flags are placed.
  if (AnalyzeReaction(s, 0, 1) & 0xF) {
    PlaceChiralFlags(s, 0);
  } else {
    SkRect area;
    GetVisibleSketchRect(&area);
    LayoutReaction(s, area, 0);
  }
  s->formBoxSetting = 0;
  return 1;
}

void ClearFormBoxSetting(Sketch* s) {
  if (!s) return;
  s->formBoxSetting = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec) ClearFormBoxSetting(GetObjChildSketch(s, i));
}

int ScaleToStdBondLength(Sketch* s, uint32_t filter) {
  if (!s) return 0;
  RecalcChangedBounds(s);
  const double mean = GetAverageBondLength(s, filter);
  const double standard = GetStdBondLength();
  SkRect b;
  // A mean within one unit of the standard is left alone, so a repeated call does not keep nudging
  // the drawing. Without bonds to measure there is no factor to compute.
  if (!(mean > 0) || std::fabs(mean - standard) < 1.0 || !LevelBounds(s, filter, &b)) return 0;
  // One factor for the whole drawing keeps its molecules' sizes relative
  // to each other (depths too). Only places change: the label and bond
  // display sizes become those of a freshly drawn bond, texts keep theirs.
  // The squares are a hundred times the lengths, for the precision of the
  // mapping.
  const int32_t cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  const int32_t from = Trunc(mean * 100), to = Trunc(standard * 100);
  SkRect src = {cx - from, cy - from, cx + from, cy + from};
  SkRect dst = {cx - to, cy - to, cx + to, cy + to};
  double factor = standard / mean;
  SkScaleSpec spec{&src, &dst, 0, 0, &factor, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
  if (CountAtomsInTree(s, 0, 0)) spec.has3D = Make3DScaleBoxes(s, factor, &spec.zSource, &spec.zDestination);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkPassesFilter(s->items[i].flags, filter)) ScaleObj(s, i, spec);
  // Comes after the scaling, so the display sizes set here are final and are not multiplied by the
  // factor.
  ResetDisplayAttrs(s, 0);
  RecalcChangedBounds(s);
  return 1;
}

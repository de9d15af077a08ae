// One bond: its end points, the reacting-centre pen, the lines by kind,
// and the texts and marks at its midpoint.
#include "sketch/view/bond_rendering.h"

#include "sketch/view/bond_items.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/view/object_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
int32_t g_rxnMode = kRxnCenterHash;
// A negative value means no override; any other value wins over g_rxnMode.
int32_t g_rxnOverride = -1;
// While set, DrawBond takes bond ends from the atoms' draw points and not from the stored drawn
// ends.
int g_rotateRedraw = 0;

int32_t FontIndex(const SkBond* b) { return static_cast<int32_t>(b->typeWord & 0xFF); }
// Bits 24 to 26 of the word whose low byte is the font index: 0x02000005 gives topology 2 and font
// 5.
int32_t Topology(const SkBond* b) { return static_cast<int32_t>((b->typeWord >> 24) & 7); }

// The stored drawn ends are used only while the item's bounds are clean; otherwise the middle is
// taken between the atoms' draw points.
POINT MarkCentre(Sketch* sketch, int32_t bond, const SkBond* b) {
  if (SkFlags(sketch, bond) & kItemBoundsDirty) {
    POINT p = AtomDrawPoint(sketch, b->atom1), q = AtomDrawPoint(sketch, b->atom2);
    return POINT{(p.x + q.x) / 2, (p.y + q.y) / 2};
  }
  return POINT{(b->drawnEnd1.x + b->drawnEnd2.x) / 2, (b->drawnEnd1.y + b->drawnEnd2.y) / 2};
}

void CentredText(POINT at, const char* text, int transparent) {
  int32_t w = QELStringWidth(text);
  int32_t h = QELAscent() + QELDescent();
  QELTextAlign(TA_TOP | TA_LEFT);
  QELDrawText(at.x - w / 2, at.y - h / 2, text, transparent);
}

void DrawTopologyText(Sketch* sketch, int32_t bond, SkBond* b, int32_t kind) {
  char debug[81] = {0};
  const char* text = Topology(b) == 1 ? "Rn" : "Ch";
  // The debug label replaces the topology text. DrawBond also calls this for bonds without
  // topology in that mode, so the "Ch" chosen above is not shown for them.
  if (GetDebugNumberingMode()) {
    FormatItemDebugLabel(sketch, bond, debug, sizeof debug);
    text = debug;
  }
  FontSpec f{};
  int32_t points = 0;
  // The text is set smaller than the bond's font through this scale, cut to a whole number: a
  // fontSize of 200 gives 13.
  if (GetTableFont(FontIndex(b), &f)) points = static_cast<int32_t>(0.066 * f.fontSize);
  SelectTableFontAtSize(FontIndex(b), points);
  POINT m = MarkCentre(sketch, bond, b);
  // The bond's lines are already on the page, so for kind 17 a box around the text is cleared
  // first to keep them from running through the letters.
  if (kind == 17) {
    int32_t w = QELStringWidth(text), a = QELAscent();
    RECT r{m.x - w / 2 - 1, m.y - a / 3 - 1, m.x + w / 2 + 1, m.y + a / 2 + 1};
    QELEraseRect(&r);
  }
  CentredText(m, text, 0);
  QELSetFont(QELSystemFont());
}

// Codes 1 and 15 draw a character and 2 draws nothing. Otherwise bit 8 adds a line across the
// middle and bit 4 a pair around it, so 12 gives three lines.
void DrawRxnCenterHashMarks(Sketch* sketch, int32_t bond, SkBond* b, int32_t kind) {
  int32_t code = SkBondRxnCenter(b);
  SelectTableFont(FontIndex(b));
  POINT m = MarkCentre(sketch, bond, b);
  if (code == 1 || code == 15) {
    CentredText(m, code == 1 ? "#" : "X", kind == 17 ? 0 : 1);
  } else if (code != 2) {
    int32_t h = (QELAscent() + 1) / 2;
    POINT e1{b->drawnEnd1.x, b->drawnEnd1.y}, e2{b->drawnEnd2.x, b->drawnEnd2.y};
    QELPenStyle(PS_SOLID);
    auto mark = [&](POINT p) {
      // A short line through P at right angles to the bond.
      POINT far;
      // The point 1000 units on towards e2 only gives the bond's direction for the two
      // perpendicular offsets.
      PointAlongLine(p, 1000, e2, &far);
      POINT a, c;
      PointPerpendicularToLine(p, h, far, &a);
      PointPerpendicularToLine(p, -h, far, &c);
      QELMoveTo(a.x, a.y);
      QELLineTo(c.x, c.y);
    };
    if (code & 8) mark(m);
    if (code & 4) {
      POINT p;
      PointAlongLine(m, h / 2, e1, &p);
      mark(p);
      // The negative distance steps away from e1, which puts the second line as far from the
      // middle as the first, on the other side.
      PointAlongLine(m, -(h / 2), e1, &p);
      mark(p);
    }
  }
  QELSetFont(QELSystemFont());
}
}  // namespace

// A bond is hidden either because it joins two residues, one of them a leaving group, or because
// it carries a crosslink number of 1 or more, each only while its display setting is off.
int IsBondHiddenBySequenceDisplay(Sketch* sketch, int32_t bond) {
  SkBond* b = BondItemOf(sketch, bond);
  if (!b) return 0;
  SkAtom* a1 = AtomItemOf(sketch, b->atom1);
  SkAtom* a2 = AtomItemOf(sketch, b->atom2);
  if (!GetSequenceShowField(kShowLeavingGroups) && a1 && a2 && a1->element == kElemResidue &&
      a2->element == kElemResidue && (IsLeavingGroup(sketch, b->atom1) || IsLeavingGroup(sketch, b->atom2)))
    return 1;
  return !GetSequenceShowField(kShowCrosslinkBonds) && b->crosslinkNumber >= 1;
}

void Set3DRotateRedraw(int on) { g_rotateRedraw = on ? 1 : 0; }
int Is3DRotateRedraw() { return g_rotateRedraw; }

int32_t GetRxnCenterDisplayMode() { return g_rxnOverride >= 0 ? g_rxnOverride : g_rxnMode; }
void SetRxnCenterDisplayMode(int32_t mode) { g_rxnMode = mode; }
int IsRxnCenterHashMode() { return GetRxnCenterDisplayMode() == kRxnCenterHash ? 1 : 0; }
void SetRxnCenterDisplayOverride(int32_t mode) { g_rxnOverride = mode; }

// Tells whether a text stands at the bond's middle: the topology text, or the "#" or "X" of hash
// mode. The short cross lines of other reaction codes do not count.
int IsBondCenterMarked(Sketch* sketch, int32_t bond) {
  SkBond* b = BondItemOf(sketch, bond);
  if (!b) return 0;
  int32_t code = SkBondRxnCenter(b);
  return Topology(b) != 0 || ((code == 1 || code == 15) && GetRxnCenterDisplayMode() == kRxnCenterHash);
}

int32_t GetBondLineSpacing(Sketch* sketch, int32_t bond) {
  SkBond* b = BondItemOf(sketch, bond);
  if (!b) return 0;
  int32_t kind = BondStyleCode(b);
  int32_t s;
  // These kinds hold their spacing in drawing units; for the others it is a percentage of the
  // bond's length, so 18 on a bond of 1000 gives 180.
  if (kind == 17 || kind == 65 || kind == 97) {
    s = b->spacing;
  } else {
    POINT p = AtomDrawPoint(sketch, b->atom1), q = AtomDrawPoint(sketch, b->atom2);
    double len = std::sqrt(double(q.x - p.x) * (q.x - p.x) + double(q.y - p.y) * (q.y - p.y));
    s = static_cast<int32_t>(b->spacing * len / 100.0);
  }
  // The spacing does not fall below two thirds of the pen width: a pen of 30 gives at least 20.
  return std::max(s, 2 * b->hdr.penWidth / 3);
}

int32_t GetWedgeWideWidth(Sketch* sketch, int32_t bond) {
  SkBond* b = BondItemOf(sketch, bond);
  return b ? b->spacing + b->hdr.penWidth : 0;
}
int32_t GetBoldBondWidth(Sketch* sketch, int32_t bond) { return GetWedgeWideWidth(sketch, bond); }

// Leaves the system font selected, so a caller that draws text afterwards has to select its font
// again.
void GetBondMarkRect(Sketch* sketch, int32_t bond, SkPoint c, SkRect* out) {
  SkBond* b = BondItemOf(sketch, bond);
  if (!b || !out) return;
  SelectTableFont(FontIndex(b));
  int32_t side = static_cast<int32_t>(0.8 * QELAscent());
  *out = {c.x - side / 2, c.y - side / 2, c.x - side / 2 + side, c.y - side / 2 + side};
  QELSetFont(QELSystemFont());
}

void MarkNeighbourBondsChanged(Sketch* sketch, int32_t bond) {
  SkBond* b = BondItemOf(sketch, bond);
  if (!b) return;
  int32_t type = SkBondType(b);
  // Type 3 and the double-line types leave their neighbours unmarked.
  if (type == 3 || IsDoubleLineBondType(type)) return;
  for (int32_t atom : {b->atom1, b->atom2}) {
    SkAtom* a = AtomItemOf(sketch, atom);
    // An atom with a single bond has only this one, so there is no neighbour to mark.
    if (!a || a->bondCount <= 1) continue;
    for (int32_t k = 0; k < a->bondCount; ++k) {
      int32_t other = SkAtomBondList(a)[k];
      if (other != bond) MarkObjChanged(sketch, other);
      // MarkObjChanged is handed the sketch, so the atom is fetched anew before the loop reads its
      // bond count and list again.
      a = AtomItemOf(sketch, atom);
    }
  }
}

void DrawBond(Sketch* sketch, int32_t bond, int32_t mode) {
  SkBond* b = BondItemOf(sketch, bond);
  if (!b || IsBondHiddenBySequenceDisplay(sketch, bond)) return;
  // When blinking, the pen style is left as the caller set it.
  if (mode != kDrawBlink) QELPenStyle((b->displayWord & kBondDotted) ? PS_DOT : PS_SOLID);
  // An outline is a plain line from atom to atom, without bond kinds, texts or marks. It comes
  // before the sequence bond test, so those bonds still get an outline when their display is off.
  if (mode & kDrawOutline) {
    POINT p = AtomDrawPoint(sketch, b->atom1), q = AtomDrawPoint(sketch, b->atom2);
    SkAtom* a1 = AtomItemOf(sketch, b->atom1);
    SkAtom* a2 = AtomItemOf(sketch, b->atom2);
    if (g_rotateRedraw && GetRotationColorByAtoms() && a1 && a2) {
      // Each half in its atom's colour, meeting at the middle.
      POINT m{static_cast<int32_t>((int64_t(p.x) + q.x) / 2), static_cast<int32_t>((int64_t(p.y) + q.y) / 2)};
      COLORREF c1 = a1->hdr.penColor, c2 = a2->hdr.penColor;
      QELSetPenColor(&c1);
      QELMoveTo(p.x, p.y);
      QELLineTo(m.x, m.y);
      QELSetPenColor(&c2);
      QELMoveTo(q.x, q.y);
      QELLineTo(m.x, m.y);
      return;
    }
    QELMoveTo(p.x, p.y);
    QELLineTo(q.x, q.y);
    return;
  }
  if (!GetSequenceShowField(kShowSequenceBonds) && IsSequenceBond(sketch, bond)) return;
  int32_t kind = BondStyleCode(b);
  bool alt = (b->typeWord & kBondAltStereo) != 0;
  POINT start{b->drawnEnd1.x, b->drawnEnd1.y}, end{b->drawnEnd2.x, b->drawnEnd2.y};
  // The stored ends do not follow the atoms during rotation, so the current atom positions replace
  // them.
  if (g_rotateRedraw) {
    start = AtomDrawPoint(sketch, b->atom1);
    end = AtomDrawPoint(sketch, b->atom2);
  }
  if ((kind == 17 || kind == 97) && !alt) {
    // The narrow end of a wedge is always at the first atom.
    POINT a1 = AtomDrawPoint(sketch, b->atom1), a2 = AtomDrawPoint(sketch, b->atom2);
    // A negative product means the drawn ends run against the direction from atom1 to atom2. With
    // start (100, 0), end (0, 0) and atoms at (0, 0) and (100, 0) it is -10000, and the ends are
    // swapped.
    int64_t dot = int64_t(start.x - end.x) * (a1.x - a2.x) + int64_t(start.y - end.y) * (a1.y - a2.y);
    if (dot < 0) std::swap(start, end);
  }
  int32_t code = SkBondRxnCenter(b);
  // Codes 0 and 2 keep the ordinary pen.
  if (code != 0 && code != 2) {
    int32_t rxn = GetRxnCenterDisplayMode();
    // A pen in the background colour is kept, or a bond drawn in that colour would turn up red.
    if (rxn == kRxnCenterColor && !PenIsBackground()) {
      COLORREF red = RGB(200, 0, 0);
      QELSetPenColor(&red);
    } else if (rxn == kRxnCenterThicken) {
      // Thin pens gain a fixed 14 and thick ones double: 10 becomes 24, 30 becomes 60.
      QELPenSize(std::max(2 * b->hdr.penWidth, b->hdr.penWidth + 14));
    }
  }
  DrawBondLines(sketch, bond, kind, start, end);
  // A dotted bond must not pass its style on to the frame and marks that follow.
  QELPenStyle(PS_SOLID);
  // Fetched again after DrawBondLines; the texts and marks come after the lines so that they lie
  // on top.
  b = BondItemOf(sketch, bond);
  if (Topology(b) > 0 || GetDebugNumberingMode()) DrawTopologyText(sketch, bond, b, kind);
  if (b->typeWord & kBondStereoCare) {
    POINT m = MarkCentre(sketch, bond, b);
    SkRect r;
    GetBondMarkRect(sketch, bond, SkPoint{m.x, m.y}, &r);
    RECT rr{r.left, r.top, r.right, r.bottom};
    QELFrameRect(&rr);
  }
  // Code 2 passes this test too, but DrawRxnCenterHashMarks draws nothing for it.
  if (code != 0 && GetRxnCenterDisplayMode() == kRxnCenterHash) DrawRxnCenterHashMarks(sketch, bond, b, kind);
}

// Bond ends at atoms. A labelled atom's bonds stop at its label: every
// recorded label piece pushes the end out along the bond until it leaves
// the piece. The pieces are taken as measured: shrinking them by the
// atom's label margin (30 units by default, a third of a letter's width at
// 12 points) would end bonds inside the letters.
#include "sketch/chem/perception/bond_ends.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/model/sketch.h"
#include "sketch/view/bond_rendering.h"

#include <cstdlib>

namespace {
// All four edges count as inside, so a point accepted as outside lies at least one unit beyond the
// rectangle.
bool Inside(const SkRect& r, SkPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

SkBond* BondOf(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].type == kObjBond ? SkRec<SkBond>(s, i) : nullptr;
}
}  // namespace

void ClipSegmentAtRect(SkPoint* start, SkPoint end, const SkRect& rect) {
  // Start moves only if it is inside and end is outside. UpdateBondEndsAtAtom relies on this: a
  // piece that does not hold the current end leaves it alone.
  if (!start || !Inside(rect, *start) || Inside(rect, end)) return;
  SkPoint in = *start, out = end;
  // Throughout, in stays inside and out stays outside. With the right edge at 100, start x 0 and
  // end x 400, out goes 400, 200, 150, 125, 112, 106, 103 while in reaches 100; the gap of 3 ends
  // the loop and start becomes 103, just outside.
  for (int k = 0; k < 64 && (std::abs(in.x - out.x) > 5 || std::abs(in.y - out.y) > 5); ++k) {
    SkPoint m{in.x + (out.x - in.x) / 2, in.y + (out.y - in.y) / 2};
    if (Inside(rect, m))
      in = m;
    else
      out = m;
  }
  *start = out;
}

int AlignLabelAnchor(Sketch* sketch, int32_t atom, int32_t bond, SkPoint* p) {
  SkBond* b = BondOf(sketch, bond);
  if (!b || !p) return 0;
  int32_t stereo = SkBondStereo(b);
  bool alt = (b->typeWord & kBondAltStereo) != 0;
  // A stereo bond without the kBondAltStereo bit keeps its point unsnapped.
  if (stereo != 0 && !alt) return 0;
  SkAtom* other = SkAtomItem(sketch, b->atom1 == atom ? b->atom2 : b->atom1);
  if (!other) return 0;
  int result = 0;
  // x is tried first, so a point within 10 on both axes reports 1 and keeps its y.
  if (std::abs(p->x - other->xInt) <= 10) {
    p->x = other->xInt;
    result = 1;
  } else if (std::abs(p->y - other->yInt) <= 10) {
    p->y = other->yInt;
    result = 2;
  }
  if (result) {
    // An end already stored within 10 on both axes wins over the snapped point. The result still
    // names the matched axis, though the point may then differ slightly from the other atom's
    // coordinate.
    SkPoint end = b->atom1 == atom ? b->drawnEnd1 : b->drawnEnd2;
    if (std::abs(p->x - end.x) <= 10 && std::abs(p->y - end.y) <= 10) *p = end;
  }
  return result;
}

void UpdateBondEndsAtAtom(Sketch* sketch, int32_t atom) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a) return;
  bool shown = IsAtomLabelShown(sketch, atom) != 0;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    a = SkAtomItem(sketch, atom);
    int32_t bond = SkAtomBondList(a)[k];
    SkBond* b = BondOf(sketch, bond);
    if (!b) continue;
    SkAtom* other = SkAtomItem(sketch, b->atom1 == atom ? b->atom2 : b->atom1);
    if (!other) continue;
    // The end starts from the atom's position, so clipping at a label does not build on the
    // previously drawn end.
    SkPoint end{a->xInt, a->yInt};
    SkPoint far{other->xInt, other->yInt};
    if (!shown) {
      AlignLabelAnchor(sketch, atom, bond, &end);
    } else {
      // The piece list is not tied to an atom by any argument, so it must still hold this atom's
      // label. Each clip starts from the point the one before it left.
      for (int32_t n = 0, count = GetLabelPieceCount(); n < count; ++n) {
        SkRect piece;
        if (!GetLabelPiece(&piece, n)) continue;
        ClipSegmentAtRect(&end, far, piece);
      }
    }
    b = BondOf(sketch, bond);
    uint8_t junction = 0;
    // Only a bond of a type other than 1, at an unlabelled atom with further bonds, gets a
    // junction. The spacing is held to 1..255 to fit the byte and to stay distinct from 0, which
    // means none: 0 becomes 1 and 300 becomes 255.
    if (!shown && a->bondCount > 1 && SkBondType(b) != 1) {
      int32_t spacing = GetBondLineSpacing(sketch, bond);
      junction = static_cast<uint8_t>(spacing < 1 ? 1 : (spacing > 255 ? 255 : spacing));
    }
    if (b->atom1 == atom) {
      b->drawnEnd1 = end;
      b->endTrim1 = junction;
    } else {
      b->drawnEnd2 = end;
      b->endTrim2 = junction;
    }
  }
}

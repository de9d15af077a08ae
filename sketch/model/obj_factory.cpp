// The item factory.
#include "sketch/view/default_text_font.h"
#include "sketch/view/arc_editing.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/default_atom.h"
#include "sketch/model/obj_factory.h"

#include "sketch/chem/records/chain_link_place.h"

#include "sketch/chem/records/sgroup_access.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/geometry/point_array.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/tree_utils.h"

#include <cstdio>
#include <cstring>

namespace {
// Adds items to a sketch and fills each new record with its starting state. Drawn shapes, texts
// and reaction symbols go through AddObjWithAttributes, which grows the sketch, inserts the
// record, sets the new-item flags, empties the chain links and applies the current attributes; the
// metafile, atom, bond and container adders run the lower steps themselves. The adder for the type
// then writes geometry, handles and links. Adding a bond also enters it in both atoms' lists and
// joins their molecule indices through JoinMolLinks.
void InitChain(Sketch* s, int32_t i) {
  if (IsChainObjType(s->items[i].type) && s->items[i].rec) {
    auto* g = SkRec<SkGraphicRec>(s, i);
    for (int k = 0; k < 4; ++k) g->chain[k] = -1;
  }
}

// The font index sits in a different place per type: the low byte of a bond's type word, the
// second byte of an Sgroup's, a full field in graphic records. The masks keep the other bits of
// the shared words. Other chemical types are left as they are.
void SetDefaultFont(Sketch* s, int32_t i) {
  int32_t f = AddDefaultFont();
  int32_t t = s->items[i].type;
  if (t == kObjBond) {
    auto* b = SkRec<SkBond>(s, i);
    b->typeWord = (b->typeWord & ~0xFFu) | (static_cast<uint32_t>(f) & 0xFF);
  } else if (t == kObjAtom) {
    SkAtomSetFontIndex(SkRec<SkAtom>(s, i), f);
  } else if (t == kObjSgroup) {
    auto* g = SkRec<SkSgroup>(s, i);
    g->typeWord = (g->typeWord & ~0xFF00u) | ((static_cast<uint32_t>(f) & 0xFF) << 8);
  } else if (!IsChemType(t)) {
    SkRec<SkGraphicRec>(s, i)->fontIndex = f;
  }
}

// Each link is written from both sides, so a walk works in either direction. With left 3, item 7
// and right 5, item 3 gets next 7, item 7 gets previous 3 and next 5, and item 5 gets previous 7.
// An invalid neighbour is skipped and that end keeps the -1 from InitChain.
void LinkBetween(Sketch* s, int32_t item, int32_t left, int32_t right) {
  if (SkValidItem(s, left)) {
    SetObjLink(s, item, 1, left);
    SetObjLink2(s, item, 1, left);
    SetObjLink(s, left, 2, item);
    SetObjLink2(s, left, 2, item);
  }
  if (SkValidItem(s, right)) {
    SetObjLink(s, item, 2, right);
    SetObjLink2(s, item, 2, right);
    SetObjLink(s, right, 1, item);
    SetObjLink2(s, right, 1, item);
  }
}

// A bond that could not enter both atoms' lists: it joins nothing and goes
// with the next compaction.
void RemoveUnmadeBond(Sketch* s, int32_t i) {
  auto* b = SkRec<SkBond>(s, i);
  // With both ends at -1 the record names no atom while it waits in the item list.
  b->atom1 = b->atom2 = -1;
  s->items[i].flags |= kItemDeleted;
}
}  // namespace

int32_t AddObjOfTypeFlagged(Sketch* s, int32_t type, uint32_t flags) {
  int32_t i = InsertObjOfType(s, type);
  if (i < 0) return -1;
  // The flags are added to those the insertion set, not put in their place.
  s->items[i].flags |= flags;
  InitChain(s, i);
  return i;
}

int32_t AddObjWithAttributes(Sketch* s, int32_t type) {
  // Room is made before the insertion, so a sketch that cannot grow is left with no half-made
  // item.
  if (!GrowSketchItems(s, 1)) return -1;
  int32_t i = AddObjOfTypeFlagged(s, type, kItemNewFlags);
  if (i >= 0) ApplyCurrentAttributes(s, i);
  return i;
}

int32_t AddGeomObj(Sketch* s, int32_t type, const SkRect& r) {
  int32_t i = AddObjWithAttributes(s, type);
  if (i >= 0) SetObjBounds(s, i, r);
  return i;
}

int32_t AddLineObj(Sketch* s, const SkRect& r) { return AddGeomObj(s, kObjLine, r); }
int32_t AddRectObj(Sketch* s, const SkRect& r) { return AddGeomObj(s, kObjRect, r); }
int32_t AddEllipseObj(Sketch* s, const SkRect& r) { return AddGeomObj(s, kObjEllipse, r); }

int32_t AddRoundRectObj(Sketch* s, const SkRect& r) {
  int32_t i = AddGeomObj(s, kObjRoundRect, r);
  // The corner is a quarter of each side, counting both edge units: a rectangle from 0 to 99 gives
  // (99 + 1) / 4 = 25.
  if (i >= 0)
    SkRec<SkGraphicRec>(s, i)->corner = {(r.right - r.left + 1) / 4, (r.bottom - r.top + 1) / 4};
  return i;
}

int32_t AddBracketRectObj(Sketch* s, const SkRect& r) {
  int32_t i = AddGeomObj(s, kObjBracketRect, r);
  if (i >= 0) SkRec<SkGraphicRec>(s, i)->corner = {90, 0};
  return i;
}

int32_t AddArcObj(Sketch* s, const SkRect& r, SkPoint p, SkPoint q, int32_t kind) {
  int32_t i = AddGeomObj(s, kObjArc, r);
  if (i < 0) return -1;
  auto* g = SkRec<SkGraphicRec>(s, i);
  // Kinds 1 and 3 store the two end points in reverse order; other kinds keep them as passed.
  bool swap = kind == 1 || kind == 3;
  g->arcEnds[0] = swap ? q : p;
  g->arcEnds[1] = swap ? p : q;
  g->arcKind = kind;
  return i;
}

int32_t AddArcThroughObj(Sketch* s, const SkRect& r, SkPoint p, SkPoint q) {
  int32_t i = AddGeomObj(s, kObjArc, r);
  if (i < 0) return -1;
  auto* g = SkRec<SkGraphicRec>(s, i);
  g->arcEnds[0] = p;
  g->arcEnds[1] = q;
  g->arcKind = 0;
  return i;
}

int32_t AddCircArcObj(Sketch* s, const SkPoint points[3], const SkRect& rect) {
  int32_t i = AddGeomObj(s, kObjCircArc, rect);
  if (i < 0) return -1;
  auto* g = SkRec<SkGraphicRec>(s, i);
  for (int k = 0; k < 3; ++k) g->circArc[k] = points[k];
  return i;
}

int32_t AddCircArcObj(Sketch* s, const SkGraphicRec& record) {
  int32_t i = AddGeomObj(s, kObjCircArc, record.geom);
  if (i < 0) return -1;
  auto* g = SkRec<SkGraphicRec>(s, i);
  CopyCircArcGeometry(&record, g);
  // Just the low half of the arrow word comes from the given record; the high half stays as the
  // current attributes set it.
  g->hdr.arrowWord = (g->hdr.arrowWord & ~0xFFFFu) | (record.hdr.arrowWord & 0xFFFFu);
  g->hdr.arrowLength = record.hdr.arrowLength;
  g->hdr.arrowWidth = record.hdr.arrowWidth;
  return i;
}

int32_t AddRLogicObj(Sketch* s, int32_t x, int32_t y, int32_t count, QELGlobalHandle table) {
  // The label starts as an empty rectangle at the point. Its bounds are computed last, when the
  // table and the font are in the record.
  int32_t i = AddGeomObj(s, kObjRLogic, {x, y, x, y});
  if (i < 0) return -1;
  SetRLogicTable(s, i, count, table);
  SetDefaultFont(s, i);
  CalcObjectBounds(s, i);
  return i;
}

int32_t AddPolylineObj(Sketch* s, int closed, QELGlobalHandle points) {
  int32_t i = AddObjWithAttributes(s, closed ? kObjPolygon : kObjSpline);
  // The record holds the point handle itself, not a copy, so from here on the caller must not free
  // it. When -1 is returned the handle was not stored and is still the caller's.
  if (i >= 0) SkHeader(s, i)->typeWords[0] = static_cast<int32_t>(points);
  return i;
}

int32_t AddSmoothSplineObj(Sketch* s, QELGlobalHandle points) {
  int32_t i = AddObjWithAttributes(s, kObjSmoothSpline);
  if (i >= 0) SkHeader(s, i)->typeWords[0] = static_cast<int32_t>(points);
  return i;
}

int32_t AddTextObj(Sketch* s, const SkRect& r, QELGlobalHandle text) {
  int32_t i = AddObjWithAttributes(s, kObjText);
  if (i < 0) return -1;
  s->flags |= kSketchModified;
  SkHeader(s, i)->bounds = r;
  SetTextObjText(s, i, text);
  return i;
}

int32_t AddMetaObj(Sketch* s, const SkRect& r, QELGlobalHandle picture) {
  // A picture takes no current attributes, hence the direct call to AddObjOfTypeFlagged.
  if (!GrowSketchItems(s, 1)) return -1;
  int32_t i = AddObjOfTypeFlagged(s, kObjMeta, kItemNewFlags);
  if (i < 0) return -1;
  SkHeader(s, i)->bounds = SkNormalRect(r);
  SetObjExtHandle(s, i, picture);
  return i;
}

int32_t AddAtomObj(Sketch* s, SkPoint p) {
  if (!GrowSketchItems(s, 1)) return -1;
  int32_t i = AddObjOfTypeFlagged(s, kObjAtom, kItemNewFlags);
  if (i < 0) return -1;
  auto* a = SkRec<SkAtom>(s, i);
  a->xInt = p.x;
  a->yInt = p.y;
  a->element = kElemCarbon;
  a->molIndex = -1;
  InitNewAtom(s, i);
  // The record is looked up again, since a pointer taken before a call that works on the sketch
  // may no longer hold.
  a = SkRec<SkAtom>(s, i);
  a->sgroupIndex = -1;
  SkInitAtomDisplay(s, i);
  return i;
}

int32_t AddAtomObjXY(Sketch* s, SkRealPoint p) {
  // The atom is first made at the truncated position, then both coordinates are split into whole
  // and fractional fields, so the fraction is not lost.
  int32_t i = AddAtomObj(s, {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
  if (i < 0) return -1;
  auto* a = SkRec<SkAtom>(s, i);
  SplitFixed(p.x, &a->xInt, &a->xFrac);
  SplitFixed(p.y, &a->yInt, &a->yFrac);
  return i;
}

int32_t AddBondObj(Sketch* s, int32_t d, int32_t a1, int32_t a2) {
  if (!GrowSketchItems(s, 1)) return -1;
  int32_t i = AddObjOfTypeFlagged(s, kObjBond, kItemNewFlags);
  if (i < 0) return -1;
  ApplyCurrentAttributes(s, i);
  auto* b = SkRec<SkBond>(s, i);
  // Index 0 is a real item, so an unattached end must be -1. A bond made with a negative a1 stays
  // this way, whatever a2 is.
  b->atom1 = b->atom2 = -1;
  if (d >= 0) {
    // The descriptor's bits 0-3 go to bits 8-11 of the type word, bits 4-6 to 17-19 and bit 8 to
    // bit 16. For 0x112 that is 0x200 + 0x20000 + 0x10000 = 0x30200. A negative descriptor keeps
    // what the current attributes chose.
    uint32_t w = b->typeWord & ~((0xFFu << 8) | (7u << 17) | (1u << 16));
    w |= (static_cast<uint32_t>(d) & 0xF) << 8;
    w |= ((static_cast<uint32_t>(d) >> 4) & 7) << 17;
    w |= ((static_cast<uint32_t>(d) >> 8) & 1) << 16;
    b->typeWord = w;
  }
  if (a1 >= 0) {
    b->atom1 = a1;
    b->atom2 = a2;
    // The order is read after the descriptor was stored, because it follows from the bond type in
    // that word.
    int32_t order = BondTypeOrder(SkBondType(b));
    int refused = 0;
    // Entering the bond can resize the atom's record, so the pointer b is not used after this
    // call. The second atom is tried just when the first accepted; undoing the first entry works
    // because the bond is still the last in that atom's list.
    SkAddAtomBond(s, a1, i, order, &refused);
    if (!refused) {
      SkAddAtomBond(s, a2, i, order, &refused);
      // The first atom keeps no half of a bond that is not made.
      if (refused) SkRemoveLastAtomBond(s, a1, i, order);
    }
    if (refused) {
      RemoveUnmadeBond(s, i);
      return -1;
    }
    // Both atoms list the bond by now, so the connectivity walk in JoinMolLinks sees the finished
    // structure.
    JoinMolLinks(s, a1, a2);
  }
  InitBondStyle(s, i);
  return i;
}

int32_t AddSgroupObj(Sketch* s) {
  int32_t i = AddObjWithAttributes(s, kObjSgroup);
  if (i < 0) return -1;
  s->flags |= kSketchHasSgroups;
  SetDefaultFont(s, i);
  auto* g = SkRec<SkSgroup>(s, i);
  // No parent is -1, as 0 would name the first item.
  g->parentSgroup = -1;
  SkRec<SkSgroup>(s, i)->sgroupNumber = NewSgroupNumber(s, i);
  return i;
}

int32_t AddChiralObj(Sketch* s, int32_t x, int32_t y) {
  int32_t i = AddGeomObj(s, kObjChiral, {x, y, x, y});
  if (i < 0) return -1;
  SkRec<SkGraphicRec>(s, i)->molIndex = -1;
  SetDefaultFont(s, i);
  return i;
}

int32_t AddRGroupLabelObj(Sketch* s, int32_t number, int32_t mol) {
  int32_t i = AddObjWithAttributes(s, kObjRGroupLabel);
  if (i < 0) return -1;
  // Without a valid molecule the label is placed at this fixed point.
  SkRect start = {720, 720, 720, 720};
  if (SkValidItem(s, mol)) start = SkHeader(s, mol)->bounds;
  // Sixteen bytes hold the longest case: R, a sign, ten digits, the equals sign and the terminator
  // make 14.
  char label[16];
  std::snprintf(label, sizeof label, "R%d=", number);
  int32_t w = 0, h = 0;
  GetDefaultLabelExtent(label, &w, &h);
  // The label stands left of the molecule, touching its left edge and centred on its height. With
  // left 1000, top 400, bottom 800 and a 300 by 100 label, mid is 600 and the box runs from (700,
  // 550) to (1000, 650).
  int32_t mid = (start.top + start.bottom) / 2;
  SkRect box = {start.left - w, mid - h / 2, start.left, mid + h / 2};
  SetObjBounds(s, i, box);
  SetObjLink(s, i, 1, -1);
  SetObjLink(s, i, 2, mol);
  if (SkValidItem(s, mol)) SetObjLink(s, mol, 1, i);
  SetRGroupNo(s, i, number);
  SetDefaultFont(s, i);
  return i;
}

int32_t AddRxnPlusObj(Sketch* s, int32_t left, int32_t right, const SkRect* rect) {
  int32_t i = AddObjWithAttributes(s, kObjText);
  if (i < 0) return -1;
  SetTextPlusFlag(s, i, 1);
  // The links are made before placement, so PlaceNewChainLinkObj finds the neighbours already
  // joined to the item.
  LinkBetween(s, i, left, right);
  if (rect) {
    SkRect r = *rect;
    // A rectangle under 40 in both directions, such as a mere click, becomes 100 by 100 from its
    // top left corner. One that is 200 by 10 is kept, since one side is large enough.
    if (r.right - r.left < 40 && r.bottom - r.top < 40) {
      r.right = r.left + 100;
      r.bottom = r.top + 100;
    }
    SkHeader(s, i)->bounds = r;
  } else {
    PlaceNewChainLinkObj(s, i);
  }
  CalcObjectBounds(s, i);
  return i;
}

int32_t AddRxnArrowObj(Sketch* s, int32_t left, int32_t right, const SkRect* rect) {
  int32_t i = AddObjWithAttributes(s, kObjRxnArrow);
  if (i < 0) return -1;
  // The default head, at the second end point: the arrow points from the
  // reactants to the products. Its size is that of the default head too;
  // without one the head shrinks to the smallest a head may be drawn.
  SetDefaultArrowheads(s, i);
  LinkBetween(s, i, left, right);
  if (rect) {
    SkRect r = *rect;
    // The same minimum as for the plus sign: small in both directions grows to 100 by 100, while a
    // long flat arrow keeps its shape.
    if (r.right - r.left < 40 && r.bottom - r.top < 40) {
      r.right = r.left + 100;
      r.bottom = r.top + 100;
    }
    SetObjBounds(s, i, r);
  } else {
    PlaceNewChainLinkObj(s, i);
  }
  CalcObjectBounds(s, i);
  return i;
}

int32_t AddContainerObj(Sketch* s, Sketch* child, int32_t type) {
  if (!GrowSketchItems(s, 1)) return -1;
  // Containers get the dirty-bounds flag instead of the new-item flags and take no current
  // attributes.
  int32_t i = AddObjOfTypeFlagged(s, type, kItemBoundsDirty);
  if (i < 0) return -1;
  SetObjChildSketch(s, i, child);
  return i;
}

int32_t AddSubsketchObj(Sketch* s, Sketch* child) { return AddContainerObj(s, child, kObjSubsketch); }
int32_t AddRGroupContainerObj(Sketch* s, Sketch* child) { return AddContainerObj(s, child, kObjRGroupGroup); }

int32_t AddChildSketchObj(Sketch* s, Sketch* child) {
  // A child that holds nothing but one no-structure item is not wrapped in a group: the item is
  // copied straight into this sketch.
  if (child && child->itemCount == 1 && child->items[0].type == kObjNoStruct) {
    int32_t i = -1;
    if (GrowSketchItems(s, 1)) {
      i = InsertObjOfType(s, kObjNoStruct);
      if (i >= 0) {
        if (CopyObjInto(s, i, child, 0))
          SkHeader(s, i)->oldIndex = i;
        else
          i = -1;
      }
    }
    // In this branch the child is disposed of whether or not the copy succeeded, so the caller
    // must not use it afterwards. In the group branch it becomes the item's child sketch.
    DisposeSketch(child);
    return i;
  }
  int32_t i = AddContainerObj(s, child, kObjMolGroup);
  if (i >= 0) {
    auto* g = SkRec<SkGraphicRec>(s, i);
    for (int k = 0; k < 4; ++k) g->chain[k] = -1;
    g->sgroupLink = -1;
  }
  return i;
}

int32_t AddChainMolGroupObj(Sketch* s, Sketch* child) {
  int32_t i = AddChildSketchObj(s, child);
  if (i >= 0) SetMolType(s, i, kMolTypeChain);
  return i;
}

Sketch* NewSketchOfAtomsAndBonds(int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a > 0x1000000 || b > 0x1000000) return nullptr;
  // The pool size is computed in 64 bits, because the counts allowed above could overflow 32 bits
  // once multiplied by the record sizes.
  int64_t pool = static_cast<int64_t>(a) * GetObjRecordSize(kObjAtom) + static_cast<int64_t>(b) * GetObjRecordSize(kObjBond);
  if (pool > 0x7FFF0000) return nullptr;
  Sketch* s = NewSketchWithPool(a + b, static_cast<int32_t>(pool));
  if (!s) return nullptr;
  // Atoms are added first, so they take indices 0 to a - 1 and the bonds follow from a. The loop
  // relies on this when it addresses atom i as item i.
  for (int32_t i = 0; i < a; ++i) {
    if (AddAtomObj(s, {0, 0}) < 0) {
      DisposeSketch(s);
      return nullptr;
    }
    // With three atoms, items 1 and 2 get the numbers 2 and 3; item 0 keeps the number its
    // initialisation gave it.
    if (i > 0) SkRec<SkAtom>(s, i)->number = i + 1;
  }
  for (int32_t i = 0; i < b; ++i) {
    // The bonds start with no atoms; the caller has to attach them. A failure at any point
    // disposes of the whole sketch.
    if (AddBondObj(s, 1, -1, -1) < 0) {
      DisposeSketch(s);
      return nullptr;
    }
  }
  return s;
}

void JoinMolLinks(Sketch* s, int32_t a1, int32_t a2) {
  if (a1 < 0 || a2 < 0 || !SkValidItem(s, a1) || !SkValidItem(s, a2)) return;
  int32_t ma = GetObjMolIndex(s, a1), mb = GetObjMolIndex(s, a2);
  int32_t ta = ma >= 0 ? GetMolType(s, ma) : 0, tb = mb >= 0 ? GetMolType(s, mb) : 0;
  // Nothing is to be joined within one molecule, or when neither side has a molecule with a
  // nonzero type.
  if (ma == mb || (ta == 0 && tb == 0)) return;
  if (ma < 0 || mb < 0) {
    int32_t lone = ma < 0 ? a1 : a2;
    int32_t link = ma < 0 ? mb : ma;
    // One atom has no molecule: it and everything connected to it take the other atom's index. The
    // scratch flag marks that set and is cleared afterwards.
    ClearAndMarkConnected(s, lone, kItemScratch800);
    for (int32_t k = 0; k < s->itemCount; ++k)
      if (s->items[k].flags & kItemScratch800) SetObjMolIndex(s, k, link);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch800);
    return;
  }
  // The molecule with a nonzero type absorbs the other; if both have one, that of a1 wins. With ma
  // 4 of type 0 and mb 9 of type 2, every item pointing to 4 is changed to 9.
  int32_t from = ta != 0 ? mb : ma, to = ta != 0 ? ma : mb;
  for (int32_t k = 0; k < s->itemCount; ++k)
    if (GetObjMolIndex(s, k) == from) SetObjMolIndex(s, k, to);
}

int ConvertToPolygon(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec || IsChemType(s->items[i].type)) return 0;
  SkRect r;
  GetObjBounds(s, i, &r);
  // The new points are allocated before anything is released, so running out of memory leaves the
  // item as it was.
  QELGlobalHandle pts = NewPointArray(4);
  if (!pts) return 0;
  int32_t t = s->items[i].type;
  SkPoint p[4];
  if (t == kObjRect) {
    p[0] = {r.left, r.top}; p[1] = {r.right, r.top}; p[2] = {r.right, r.bottom}; p[3] = {r.left, r.bottom};
  } else {
    // Shapes other than a rectangle become a diamond through the middles of the four sides. Bounds
    // (0, 0, 100, 50) give mx 50 and my 25, so the points are (50, 0), (100, 25), (50, 50) and (0,
    // 25).
    int32_t mx = r.left + (r.right - r.left + 1) / 2, my = r.top + (r.bottom - r.top + 1) / 2;
    p[0] = {mx, r.top}; p[1] = {r.right, my}; p[2] = {mx, r.bottom}; p[3] = {r.left, my};
  }
  SkPoint* dst = LockObjPoints(pts, nullptr);
  for (int k = 0; k < 4; ++k) dst[k] = p[k];
  QELGlobalUnlock(pts);
  // The item stays the same object in a new shape: it keeps its ID (a PL
  // program that made it still names it) and its selection, and only the
  // blocks of its former type are released.
  SkObjHeader* h = SkHeader(s, i);
  const int32_t id = h->objectID;
  // The ID is hidden from the release and put back after it. Type and point handle change after
  // that too, so the release still works on the former type and cannot take the new points.
  h->objectID = 0;
  FreeObjResources(s, i);
  h = SkHeader(s, i);
  h->objectID = id;
  s->items[i].type = kObjPolygon;
  h->typeWords[0] = static_cast<int32_t>(pts);
  s->items[i].flags |= kItemChanged;
  if (t == kObjEllipse) s->items[i].flags |= kItemSmoothed;
  return 1;
}

// Packing a sketch level into the compact stream. Everything the stream
// cannot express (index widths above 13 bits, counts wider than their
// fields, coordinate ranges of 16 bits or more, values wider than their
// fields) is found before a bit is written: such a structure gets no
// stream rather than a corrupt one.
#include "sketch/chem/perception/compact_molecule.h"

#include "sketch/chem/perception/bit_stream.h"
#include "sketch/chem/perception/compact_molecule_format.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/pl_seam.h"

#include <algorithm>
#include <vector>

namespace compact {
// Turns the live atoms and bonds of one sketch level into a bit stream. The level is first
// flattened into dense indices, the values that shape the layout are gathered and tested, and a
// breadth-first walk splits the bonds into tree bonds and ring closures. The sections then go out
// in a fixed order behind a gap left for the header, which is filled in last because the element
// groups are counted on the way. The outcome lands in g_status, which the unpacker sets as well,
// so it belongs to the latest call of either.
CompactCodingStatus g_status = kCompactOk;
}

namespace {

using compact::Field;

// The stream's numbering of one level. A position in atoms or bonds is the index the stream uses,
// the value there is the item index in the sketch, and atomIndex is the way back for atoms. b1 and
// b2 run parallel to bonds once CollectLevel has succeeded; after a refusal they may be shorter.
struct Level {
  std::vector<int32_t> atoms, bonds, chiral;  // item indices
  std::vector<int32_t> atomIndex;             // item -> atom index, -1
  std::vector<int32_t> b1, b2;                // bond ends as atom indices
};

bool Live(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// Numbers atoms, bonds and chiral items in item order and resolves the bond ends in a second pass,
// since a bond may stand before its atoms in the item list. Items atom, bond, atom give the atoms
// indices 0 and 1, and atomIndex then reads 0, -1, 1.
CompactCodingStatus CollectLevel(Sketch* s, Level* L) {
  L->atomIndex.assign(static_cast<size_t>(s->itemCount), -1);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjAtom) {
      L->atomIndex[static_cast<size_t>(i)] = static_cast<int32_t>(L->atoms.size());
      L->atoms.push_back(i);
    } else if (s->items[i].type == kObjBond) {
      L->bonds.push_back(i);
    } else if (s->items[i].type == kObjChiral) {
      L->chiral.push_back(i);
    }
  }
  for (int32_t b : L->bonds) {
    const SkBond* r = SkRec<SkBond>(s, b);
    int32_t a1 = SkValidItem(s, r->atom1) ? L->atomIndex[static_cast<size_t>(r->atom1)] : -1;
    int32_t a2 = SkValidItem(s, r->atom2) ? L->atomIndex[static_cast<size_t>(r->atom2)] : -1;
    // An end outside the item list, an end that is no live atom and a bond from an atom to itself
    // all stop here: the tree coding needs two different atom indices for each bond.
    if (a1 < 0 || a2 < 0 || a1 == a2) return kCompactBadStructure;
    L->b1.push_back(a1);
    L->b2.push_back(a2);
  }
  return kCompactOk;
}

// Folds the bond type and two 2-bit fields of typeWord into 4 bits. Types 1, 2, 3 give 4, 8, 12
// when bits 22-23 hold 1, else 5, 6, 7 when bits 20-21 hold 1, else 1, 2, 3. When both fields hold
// 1 the multiple of four wins, so the order of the tests matters. Any other type gives 0.
int32_t BondCode(const SkBond* r) {
  int32_t type = SkBondType(r);
  if (type < 1 || type > 3) return 0;
  if (((r->typeWord >> 22) & 3) == 1) return type * 4;
  if (((r->typeWord >> 20) & 3) == 1) return type + 4;
  return type;
}

// One record of the atom extras section. For the list kinds 3 and 4 the value is the element
// count, and the elements themselves wait in lists under the same atom index.
struct AtomExtra {
  int32_t atom, kind, value;
};
// One record of the bond extras section. The bond is an index into Level::bonds, which the writer
// replaces by the bond's two atom indices.
struct BondExtra {
  int32_t bond, kind, value;
};

// The property flags of an atom and whether its values fit their fields.
int32_t PropertyFlags(Sketch* s, int32_t item, const SkAtom* a, bool* fits) {
  // The bounds below follow from five bits per value: valence goes as it is (0 to 31), charge with
  // 16 added (-16 to 15) and msdif with 19 added (-19 to 12).
  int32_t f = 0;
  if (a->valence != 0) {
    f |= 1;
    if (a->valence > 31) *fits = false;
  }
  if (a->chg != 0) {
    f |= 2;
    if (a->chg < -16 || a->chg > 15) *fits = false;
  }
  // Every non-zero isotope is coded, 7 included.
  if (a->msdif != 0) {
    f |= 4;
    if (a->msdif < -19 || a->msdif > 12) *fits = false;
  }
  // This bit brings no value with it: an atom marked by nothing else gets a record of just its
  // index and the flag byte.
  if (SkAtomHasAlias(s, item)) f |= 0x20;
  return f;
}

}  // namespace

// After the header come the tree, closures, element groups, properties, roles, stereo records,
// extras and coordinates. No markers separate them and the unpacker reads them in this same order,
// so a change to one section needs its match there.
uint8_t* PackCompactMolecule(Sketch* s, int32_t* length) {
  using compact::g_status;
  if (length) *length = 0;
  // Preset so that a null sketch and a level without atoms share this reason. The atom count is
  // tested before st, so an atomless level reports it even when its bonds are bad.
  g_status = kCompactNoAtoms;
  if (!s) return nullptr;
  Level L;
  CompactCodingStatus st = CollectLevel(s, &L);
  int32_t atoms = static_cast<int32_t>(L.atoms.size()), bonds = static_cast<int32_t>(L.bonds.size());
  if (atoms == 0) return nullptr;
  if (st != kCompactOk) {
    g_status = st;
    return nullptr;
  }

  const bool reaction = s->reactantCount + s->productCount > 0;
  const bool chiralFlag = (s->flags & kSketchChiral) != 0;
  // Chiral items get records of their own only in a reaction whose sketch has the chiral flag.
  // They share the count field of the stereo section with the bonds, so they must enter the index
  // width below.
  const int32_t c = reaction && chiralFlag ? static_cast<int32_t>(L.chiral.size()) : 0;
  const int32_t n = std::max(atoms, bonds + c) + 1;
  // Any number up to n fits into b bits, which covers atom indices, the index + 1 of the parent
  // fields, and the counts of atoms and bonds. Six atoms and six bonds give n = 7 and b = 3, as 8
  // > 7; seven atoms give n = 8 and need b = 4.
  const int32_t b = compact::IndexWidth(n);
  if (b == 0) {
    g_status = kCompactTooManyIndices;
    return nullptr;
  }
  const uint32_t indexMax = (1u << b) - 1u;

  // Everything that decides the layout, and the checks, before writing.
  bool fits = true;
  std::vector<int32_t> flags(static_cast<size_t>(atoms));
  std::vector<AtomExtra> atomExtras;
  std::vector<std::vector<int32_t>> lists(static_cast<size_t>(atoms));
  int32_t properties = 0;
  for (int32_t i = 0; i < atoms; ++i) {
    int32_t item = L.atoms[static_cast<size_t>(i)];
    const SkAtom* a = SkRec<SkAtom>(s, item);
    if (a->element < 0 || a->element > compact::kLastSpecialKind) fits = false;
    flags[static_cast<size_t>(i)] = PropertyFlags(s, item, a, &fits);
    if (flags[static_cast<size_t>(i)]) ++properties;
    if (a->flags & kAtomH0) atomExtras.push_back({i, 1, 1});
    // A list record also restores the element code on unpacking, so a list atom needs no kind 2
    // record. Other codes above 255 do not fit the 8-bit element of the groups and travel as kind
    // 2.
    if (a->element == kElemList || a->element == kElemNotList) {
      int32_t count = SkGetAtomRecListCount(a);
      if (count > 255) fits = false;
      for (int32_t k = 1; k <= count; ++k) {
        int32_t e = SkGetAtomRecListElement(a, k);
        if (e < 0 || e > 255) fits = false;
        lists[static_cast<size_t>(i)].push_back(e);
      }
      atomExtras.push_back({i, a->element == kElemList ? 3 : 4, count});
    } else if (a->element > 255) {
      atomExtras.push_back({i, 2, a->element});
    }
    if (a->flags & kAtomStereoCare) atomExtras.push_back({i, 6, 1});
    if (a->rad != 0) {
      if (a->rad > 3) fits = false;
      atomExtras.push_back({i, 7, a->rad});
    }
  }
  std::vector<BondExtra> bondExtras;
  std::vector<int32_t> stereoBonds;
  bool doubleBond = false;
  for (int32_t k = 0; k < bonds; ++k) {
    const SkBond* r = SkRec<SkBond>(s, L.bonds[static_cast<size_t>(k)]);
    int32_t type = SkBondType(r);
    if (type > 8) fits = false;
    if (type == 2) doubleBond = true;
    if (SkBondStereo(r) != 0) stereoBonds.push_back(k);
    int32_t topology = static_cast<int32_t>((r->typeWord >> 24) & 7);
    if (topology != 0) bondExtras.push_back({k, 1, topology});
    // BondCode gives 0 for these types, so the extra record is the one place where the type is
    // kept.
    if (type >= 4) bondExtras.push_back({k, 2, type});
    if (SkBondRxnCenter(r) != 0) bondExtras.push_back({k, 3, SkBondRxnCenter(r)});
  }
  // The cast turns a negative order into a huge number, so the one comparison refuses values at
  // both ends of the range.
  for (int32_t item : L.chiral)
    if (c > 0 && static_cast<uint32_t>(GetObjSelectOrder(s, item)) > indexMax) fits = false;
  if (!fits) {
    g_status = kCompactValueRange;
    return nullptr;
  }
  // One atom can add several extras and one bond up to three, so these counts can outgrow their
  // fields even when atoms and bonds fit. With b = 3 the limits are 7 atom extras and 15 bond
  // extras.
  if (static_cast<uint32_t>(atomExtras.size()) > indexMax ||
      static_cast<uint32_t>(bondExtras.size()) > ((1u << (b + 1)) - 1u)) {
    g_status = kCompactTooManyExtras;
    return nullptr;
  }
  const bool coordinates = !stereoBonds.empty() || doubleBond || CompactCoordsOptional() == 0;
  // Starting both bounds at 0 keeps lo at or below 0 and hi at or above it. The offset -lo is
  // therefore never negative and never larger than the whole range, so it can be written in the
  // same width as the coordinates.
  int32_t lo = 0, hi = 0;
  bool threeD = false;
  if (coordinates) {
    for (int32_t item : L.atoms) {
      const SkAtom* a = SkRec<SkAtom>(s, item);
      for (int32_t v : {a->xInt, a->yInt, a->zInt}) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (a->zInt != 0) threeD = true;
    }
    if (static_cast<int64_t>(hi) - lo >= 65536) {
      g_status = kCompactCoordinateRange;
      return nullptr;
    }
  }

  // Spanning tree, breadth first from atom 0 in bond-list order.
  std::vector<int32_t> parent(static_cast<size_t>(atoms), -1), parentBond(static_cast<size_t>(atoms), -1);
  std::vector<int32_t> bondIndex(static_cast<size_t>(s->itemCount), -1);
  for (int32_t k = 0; k < bonds; ++k) bondIndex[static_cast<size_t>(L.bonds[static_cast<size_t>(k)])] = k;
  std::vector<char> visited(static_cast<size_t>(atoms), 0);
  std::vector<int32_t> closures, queue;
  queue.reserve(static_cast<size_t>(atoms));
  size_t head = 0;
  int32_t nextStart = 0;
  for (;;) {
    // An empty queue means the current component is used up. The lowest unvisited atom then starts
    // the next one and keeps parent -1. Atom 0 is always the first root, which is why the parent
    // fields can begin with atom 1.
    if (head == queue.size()) {
      while (nextStart < atoms && visited[static_cast<size_t>(nextStart)]) ++nextStart;
      if (nextStart == atoms) break;
      visited[static_cast<size_t>(nextStart)] = 1;
      queue.push_back(nextStart);
    }
    int32_t u = queue[head++];
    SkAtom* a = SkRec<SkAtom>(s, L.atoms[static_cast<size_t>(u)]);
    const int32_t* list = SkAtomBondList(a);
    int32_t degree = std::min<int32_t>(a->bondCount, SkAtomBondCapacity(a));
    for (int32_t j = 0; j < degree; ++j) {
      int32_t item = list[j];
      if (!SkValidItem(s, item)) continue;
      int32_t k = bondIndex[static_cast<size_t>(item)];
      if (k < 0) continue;
      int32_t v = L.b1[static_cast<size_t>(k)] == u ? L.b2[static_cast<size_t>(k)] : L.b1[static_cast<size_t>(k)];
      if (!visited[static_cast<size_t>(v)]) {
        visited[static_cast<size_t>(v)] = 1;
        parent[static_cast<size_t>(v)] = u;
        parentBond[static_cast<size_t>(v)] = k;
        queue.push_back(v);
      } else if (k != parentBond[static_cast<size_t>(u)] && v < u) {
        // A closing bond is met from both of its ends, and the test v < u takes it once, from the
        // end with the higher index. The parent bond is kept out because the tree already codes
        // it.
        closures.push_back(k);
      }
    }
  }
  int32_t treeBonds = 0;
  for (int32_t i = 0; i < atoms; ++i)
    if (parent[static_cast<size_t>(i)] >= 0) ++treeBonds;
  // A bond missing from its atoms' lists would leave the counts unable to
  // describe the structure.
  if (treeBonds + static_cast<int32_t>(closures.size()) != bonds) {
    g_status = kCompactBadStructure;
    return nullptr;
  }
  // A spanning tree has atoms minus components bonds, which gives this sum. A six-membered ring
  // has 5 tree bonds and 1 closure: 1 + 6 - 6 = 1. The stream holds no closure count; the unpacker
  // turns this sum round to get it.
  const int32_t components = static_cast<int32_t>(closures.size()) + atoms - bonds;

  if (!BitWriterStart(50)) {
    g_status = kCompactNoMemory;
    return nullptr;
  }
  // The header takes 4 + 5 * b + 4 + 4 bits and is passed over here. With b = 3 the first parent
  // field starts at bit 27.
  int32_t p = 5 * b + 12;
  for (int32_t i = 1; i < atoms; ++i) {
    int32_t par = parent[static_cast<size_t>(i)];
    // Zero stands for no parent, and then no bond code follows. A child of atom 0 writes 1.
    p = WriteBits(static_cast<uint32_t>(par + 1), p, b);
    if (par >= 0) p = WriteBits(static_cast<uint32_t>(BondCode(SkRec<SkBond>(s, L.bonds[static_cast<size_t>(parentBond[static_cast<size_t>(i)])]))), p, 4);
  }
  for (int32_t k : closures) {
    p = WriteBits(static_cast<uint32_t>(L.b1[static_cast<size_t>(k)]), p, b);
    p = WriteBits(static_cast<uint32_t>(L.b2[static_cast<size_t>(k)]), p, b);
    p = WriteBits(static_cast<uint32_t>(BondCode(SkRec<SkBond>(s, L.bonds[static_cast<size_t>(k)]))), p, 4);
  }
  // Element groups: every atom that is neither carbon nor a special kind.
  int32_t groups = 0;
  std::vector<char> grouped(static_cast<size_t>(atoms), 0);
  for (int32_t i = 0; i < atoms; ++i) {
    int32_t e = SkRec<SkAtom>(s, L.atoms[static_cast<size_t>(i)])->element;
    if (e > 255 || e == kElemCarbon || grouped[static_cast<size_t>(i)]) continue;
    ++groups;
    p = WriteBits(static_cast<uint32_t>(e), p, 8);
    // The size of a group is known only after its members are written, so its b bits are passed
    // over here and filled in below. Atoms N, C, N, O give a group N with members 0 and 2 and a
    // group O with member 3; the carbon is not written.
    int32_t countAt = p;
    p += b;
    int32_t count = 0;
    for (int32_t j = i; j < atoms; ++j) {
      if (SkRec<SkAtom>(s, L.atoms[static_cast<size_t>(j)])->element != e) continue;
      grouped[static_cast<size_t>(j)] = 1;
      p = WriteBits(static_cast<uint32_t>(j), p, b);
      ++count;
    }
    WriteBits(static_cast<uint32_t>(count), countAt, b);
  }
  for (int32_t i = 0; i < atoms; ++i) {
    int32_t f = flags[static_cast<size_t>(i)];
    if (!f) continue;
    const SkAtom* a = SkRec<SkAtom>(s, L.atoms[static_cast<size_t>(i)]);
    p = WriteBits(static_cast<uint32_t>(i), p, b);
    p = WriteBits(static_cast<uint32_t>(f), p, 8);
    uint32_t values = 0;
    int32_t width = 0;
    // The values present are packed side by side from the low end, in the order of their flags.
    // Valence 4 and charge +1 give 4 | (17 << 5) = 548 in ten bits; a charge alone takes the
    // lowest five.
    if (f & 1) values |= static_cast<uint32_t>(a->valence) << (width++ * 5);
    if (f & 2) values |= static_cast<uint32_t>(a->chg + 16) << (width++ * 5);
    if (f & 4) values |= static_cast<uint32_t>(a->msdif + 19) << (width++ * 5);
    if (width) p = WriteBits(values, p, 5 * width);
  }
  if (reaction) {
    for (int32_t item : L.atoms) {
      uint32_t info = SkRec<SkAtom>(s, item)->displayInfo;
      p = WriteBits((info >> 20) & 0xFF, p, 6);
      p = WriteBits((info >> 12) & 0xFF, p, 8);
    }
  }
  // Zero leaves the stereo section out altogether. Bit 8 joins below when the extras section is
  // written.
  int32_t sectionFlags = (stereoBonds.empty() ? 0 : 1) + (chiralFlag ? 1 : 0);
  if (sectionFlags) {
    p = WriteBits(static_cast<uint32_t>(stereoBonds.size()) + static_cast<uint32_t>(c), p, b);
    for (int32_t k : stereoBonds) {
      p = WriteBits(static_cast<uint32_t>(L.b1[static_cast<size_t>(k)]), p, b);
      p = WriteBits(static_cast<uint32_t>(L.b2[static_cast<size_t>(k)]), p, b);
      p = WriteBits(static_cast<uint32_t>(SkBondStereo(SkRec<SkBond>(s, L.bonds[static_cast<size_t>(k)]))), p, 4);
    }
    // A stereo code of 0 tells these records from bonds, as only bonds with a non-zero code
    // entered stereoBonds. The second index field carries the item's select order instead of an
    // atom.
    for (int32_t k = 0; k < c; ++k) {
      p = WriteBits(0, p, b);
      p = WriteBits(static_cast<uint32_t>(GetObjSelectOrder(s, L.chiral[static_cast<size_t>(k)])), p, b);
      p = WriteBits(0, p, 4);
    }
  }
  if (!atomExtras.empty() || !bondExtras.empty()) {
    sectionFlags |= 8;
    // Both halves of the section are written as soon as either has records, so an empty half still
    // needs its zero count.
    p = WriteBits(static_cast<uint32_t>(atomExtras.size()), p, b);
    for (const AtomExtra& x : atomExtras) {
      p = WriteBits(static_cast<uint32_t>(x.atom), p, b);
      p = WriteBits(static_cast<uint32_t>(x.kind), p, 4);
      if (x.kind == 3 || x.kind == 4) {
        p = WriteBits(static_cast<uint32_t>(x.value), p, 8);
        for (int32_t e : lists[static_cast<size_t>(x.atom)]) p = WriteBits(static_cast<uint32_t>(e), p, 8);
      } else {
        p = WriteBits(static_cast<uint32_t>(x.value), p, Field::AtomExtraWidth(x.kind));
      }
    }
    p = WriteBits(static_cast<uint32_t>(bondExtras.size()), p, b + 1);
    for (const BondExtra& x : bondExtras) {
      // Bonds are named by their atoms because the unpacker lays them out in tree order, where a
      // bond index from this level would hit a different bond.
      p = WriteBits(static_cast<uint32_t>(L.b1[static_cast<size_t>(x.bond)]), p, b);
      p = WriteBits(static_cast<uint32_t>(L.b2[static_cast<size_t>(x.bond)]), p, b);
      p = WriteBits(static_cast<uint32_t>(x.kind), p, 4);
      p = WriteBits(static_cast<uint32_t>(x.value), p, Field::BondExtraWidth(x.kind));
    }
  }
  if (coordinates) {
    int32_t o = -lo, range = o + hi;
    int32_t w = 16;
    // Finds the smallest width whose values reach past the range, or stays at 16. Coordinates from
    // -300 to 500 give o = 300, range = 800 and w = 10, as 1024 > 800; -300 is then stored as 0
    // and 500 as 800.
    for (int32_t k = 1; k <= 15; ++k)
      if ((1 << k) > range) {
        w = k;
        break;
      }
    p = WriteBits(static_cast<uint32_t>(w), p, 8);
    p = WriteBits(threeD ? 1 : 0, p, 4);
    p = WriteBits(static_cast<uint32_t>(o), p, w);
    for (int32_t item : L.atoms) {
      const SkAtom* a = SkRec<SkAtom>(s, item);
      p = WriteBits(static_cast<uint32_t>(a->xInt + o), p, w);
      p = WriteBits(static_cast<uint32_t>(a->yInt + o), p, w);
      if (threeD) p = WriteBits(static_cast<uint32_t>(a->zInt + o), p, w);
    }
  }
  // Goes back to bit 0 now that the group count is known. The fields must fill exactly the 5 * b +
  // 12 bits left free, or they would run into the first parent field.
  int32_t h = WriteBits(static_cast<uint32_t>(b), 0, 4);
  for (int32_t v : {atoms, bonds, components, groups, properties}) h = WriteBits(static_cast<uint32_t>(v), h, b);
  h = WriteBits(reaction ? 1 : 0, h, 4);
  WriteBits(static_cast<uint32_t>(sectionFlags), h, 4);
  uint8_t* out = BitWriterResult(length);
  g_status = out ? kCompactOk : kCompactNoMemory;
  return out;
}

CompactCodingStatus CompactCodingLastStatusForTest() { return compact::g_status; }

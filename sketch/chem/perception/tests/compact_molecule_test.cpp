// The compact molecule coding: stream layout of small molecules, round
// trips of every coded property, the structures the stream cannot express
// (refused with no stream) and streams from outside that do not hold
// together.
#include "sketch/chem/perception/bit_stream.h"
#include "sketch/chem/perception/compact_molecule.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/tests/molecule_builder.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/pl_seam.h"

#include "core/memory/small_alloc.h"
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Stream {
  uint8_t* data = nullptr;
  int32_t length = 0;
  explicit Stream(Sketch* s) { data = PackCompactMolecule(s, &length); }
  ~Stream() { qelfree(data); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  // The field of the width at the bit position.
  uint32_t Bits(int32_t position, int32_t width) const {
    BitReaderStart(data, length);
    SetBitPosition(position);
    return ReadBits(width);
  }
};

std::vector<int32_t> AtomItems(Sketch* s) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom && !(s->items[i].flags & kItemDeleted)) out.push_back(i);
  return out;
}

std::vector<int32_t> BondItems(Sketch* s) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjBond && !(s->items[i].flags & kItemDeleted)) out.push_back(i);
  return out;
}

uint32_t BondField(Sketch* s, int32_t b, int shift, uint32_t mask) { return (BondRec(s, b)->typeWord >> shift) & mask; }

// The connection table as atom-index pairs with type and, when asked, ring
// and aromatic state, sorted, so that two sketches can be compared
// whatever their bond order. Unperceived bonds come back as chain bonds,
// so the states are compared only on perceived sketches.
std::vector<std::array<int32_t, 5>> Table(Sketch* s, bool states = false) {
  std::vector<int32_t> atoms = AtomItems(s);
  std::vector<int32_t> index(static_cast<size_t>(s->itemCount), -1);
  for (size_t k = 0; k < atoms.size(); ++k) index[static_cast<size_t>(atoms[k])] = static_cast<int32_t>(k);
  std::vector<std::array<int32_t, 5>> out;
  for (int32_t b : BondItems(s)) {
    int32_t a1 = index[static_cast<size_t>(BondRec(s, b)->atom1)], a2 = index[static_cast<size_t>(BondRec(s, b)->atom2)];
    out.push_back({std::min(a1, a2), std::max(a1, a2), SkBondType(BondRec(s, b)),
                   states ? static_cast<int32_t>(BondField(s, b, 20, 3)) : 0,
                   states ? static_cast<int32_t>(BondField(s, b, 22, 3)) : 0});
  }
  std::sort(out.begin(), out.end());
  return out;
}

Sketch* RoundTrip(Sketch* s, int rebuild = 1) {
  Stream st(s);
  EXPECT_NE(st.data, nullptr) << "status " << CompactCodingLastStatusForTest();
  if (!st.data) return nullptr;
  return UnpackCompactMolecule(st.data, st.length, rebuild);
}

TEST(CompactCoding, EthaneIsFourBytes) {
  SketchHolder s(NewSketch(8));
  BuildMolecule(s, {6, 6}, {{0, 1, 1}});
  Stream st(s);
  ASSERT_NE(st.data, nullptr);
  EXPECT_EQ(st.length, 4);
  // b = 2: header of 22 bits, then parent 0 + 1 and bond code 1.
  EXPECT_EQ(st.Bits(0, 4), 2u);
  EXPECT_EQ(st.Bits(4, 2), 2u);   // atoms
  EXPECT_EQ(st.Bits(6, 2), 1u);   // bonds
  EXPECT_EQ(st.Bits(8, 2), 1u);   // components
  EXPECT_EQ(st.Bits(22, 2), 1u);  // parent of atom 1, plus one
  EXPECT_EQ(st.Bits(24, 4), 1u);  // single chain bond
  EXPECT_EQ(st.Bits(28, 4), 0u);
  SketchHolder back(UnpackCompactMolecule(st.data, st.length, 0));
  ASSERT_NE(back.s, nullptr);
  EXPECT_EQ(AtomItems(back).size(), 2u);
  EXPECT_EQ(Table(back), Table(s));
}

// A host that wants coordinates always gets them, also for ethane.
TEST(CompactCoding, CoordinatesOnRequestOfTheHost) {
  SketchHolder s(NewSketch(8));
  std::vector<int32_t> a = BuildMolecule(s, {6, 6}, {{0, 1, 1}});
  AtomRec(s, a[1])->yInt = -300;
  SetCompactCoordsOptional(0);
  Stream st(s);
  SetCompactCoordsOptional(1);
  ASSERT_NE(st.data, nullptr);
  EXPECT_GT(st.length, 4);
  SketchHolder back(UnpackCompactMolecule(st.data, st.length, 1));
  ASSERT_NE(back.s, nullptr);
  std::vector<int32_t> b = AtomItems(back);
  EXPECT_EQ(AtomRec(back, b[1])->xInt, AtomRec(s, a[1])->xInt);
  EXPECT_EQ(AtomRec(back, b[1])->yInt, -300);
}

TEST(CompactCoding, BenzeneKeepsAromaticCodesAndCoordinates) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> atoms = BuildSixRing(s);
  PerceiveRings(s, kPerceiveFull);
  Stream st(s);
  ASSERT_NE(st.data, nullptr);
  // b = 3; six atoms, six bonds, one fragment, no element groups.
  EXPECT_EQ(st.Bits(0, 4), 3u);
  EXPECT_EQ(st.Bits(4 + 3 * 2, 3), 1u);
  EXPECT_EQ(st.Bits(4 + 3 * 3, 3), 0u);
  // The first tree code: atom 1 hangs on atom 0 by the single aromatic bond.
  EXPECT_EQ(st.Bits(27, 3), 1u);
  EXPECT_EQ(st.Bits(30, 4), 4u);
  SketchHolder back(UnpackCompactMolecule(st.data, st.length, 1));
  ASSERT_NE(back.s, nullptr);
  EXPECT_EQ(Table(back, true), Table(s, true));
  std::vector<int32_t> out = AtomItems(back);
  for (size_t k = 0; k < atoms.size(); ++k) {
    EXPECT_EQ(AtomRec(back, out[k])->xInt, AtomRec(s, atoms[k])->xInt);
    EXPECT_EQ(AtomRec(back, out[k])->yInt, AtomRec(s, atoms[k])->yInt);
  }
}

TEST(CompactCoding, PyridineHasOneElementGroup) {
  SketchHolder s(NewSketch(16));
  BuildSixRing(s, 7);
  Stream st(s);
  ASSERT_NE(st.data, nullptr);
  EXPECT_EQ(st.Bits(4 + 3 * 3, 3), 1u);
  SketchHolder back(UnpackCompactMolecule(st.data, st.length, 0));
  ASSERT_NE(back.s, nullptr);
  std::vector<int32_t> out = AtomItems(back);
  EXPECT_EQ(AtomRec(back, out[0])->element, 7);
  for (size_t k = 1; k < out.size(); ++k) EXPECT_EQ(AtomRec(back, out[k])->element, 6);
}

// A ring closure is stored from its bond's first atom to its second and
// read back the other way round: the bond comes back reversed.
TEST(CompactCoding, ARingClosureComesBackFromItsSecondAtom) {
  SketchHolder s(NewSketch(16));
  BuildMolecule(s, {6, 6, 6, 6, 6, 6}, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 0, 1}});
  SketchHolder back(RoundTrip(s, 0));
  ASSERT_NE(back.s, nullptr);
  std::vector<int32_t> atoms = AtomItems(back), bonds = BondItems(back);
  ASSERT_EQ(bonds.size(), 6u);
  // Breadth first from atom 0, the bond from atom 3 to atom 4 closes the
  // ring; it is the last bond made.
  EXPECT_EQ(BondRec(back, bonds[5])->atom1, atoms[4]);
  EXPECT_EQ(BondRec(back, bonds[5])->atom2, atoms[3]);
}

// The property record's place and values in the stream: the atom index, the
// flags, then one field of five bits a value, valence lowest, charge + 16,
// then isotope + 19 (a charge of -3 is stored as 13).
TEST(CompactCoding, PropertyRecordValuesSitAtTheirOffsets) {
  struct Case {
    const char* name;
    int32_t valence, chg, msdif;
    uint32_t flags, width, values;
  };
  const Case cases[] = {
      {"charge -3", 0, -3, 0, 2, 5, 13},
      {"isotope -19", 0, 0, -19, 4, 5, 0},
      {"valence, charge and isotope", 3, -3, 2, 7, 15, 3u | (13u << 5) | (21u << 10)},
      {"charge and isotope", 0, 1, 2, 6, 10, 17u | (21u << 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(8));
    std::vector<int32_t> a = BuildMolecule(s, {6, 7}, {{0, 1, 1}});
    AtomRec(s, a[1])->valence = c.valence;
    AtomRec(s, a[1])->chg = c.chg;
    AtomRec(s, a[1])->msdif = c.msdif;
    Stream st(s);
    ASSERT_NE(st.data, nullptr);
    EXPECT_EQ(st.Bits(4 + 2 * 3, 2), 1u);  // one element group
    EXPECT_EQ(st.Bits(4 + 2 * 4, 2), 1u);  // one property record
    // b = 2: header 22 bits, tree 6, element group 8 + 2 + 2.
    EXPECT_EQ(st.Bits(28, 8), 7u);
    EXPECT_EQ(st.Bits(40, 2), 1u);  // the nitrogen
    EXPECT_EQ(st.Bits(42, 8), c.flags);
    EXPECT_EQ(st.Bits(50, static_cast<int32_t>(c.width)), c.values);
    SketchHolder back(UnpackCompactMolecule(st.data, st.length, 0));
    ASSERT_NE(back.s, nullptr);
    SkAtom* n = AtomRec(back, AtomItems(back)[1]);
    EXPECT_EQ(n->valence, c.valence);
    EXPECT_EQ(n->chg, c.chg);
    EXPECT_EQ(n->msdif, c.msdif);
  }
}

// Every atom and bond property the stream carries comes back.
TEST(CompactCoding, AtomAndBondPropertiesRoundTrip) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> a = BuildMolecule(s, {6, 7, 8, 6, 257, kElemList, kElemNotList, 6, 17},
                                         {{0, 1, 1}, {1, 2, 1}, {2, 3, 8}, {3, 4, 1}, {4, 5, 1},
                                          {5, 6, 4}, {6, 7, 1}, {7, 8, 1}});
  AtomRec(s, a[0])->msdif = 7;  // 19C: the value the old coder dropped
  AtomRec(s, a[1])->chg = -3;
  AtomRec(s, a[2])->msdif = -19;
  AtomRec(s, a[3])->valence = 3;
  AtomRec(s, a[3])->rad = 2;
  AtomRec(s, a[7])->flags |= kAtomH0;
  AtomRec(s, a[8])->chg = 1;
  AtomRec(s, a[8])->msdif = 2;
  SkNewAtomList(s, a[5]);
  SkAddAtomListElement(s, a[5], 7);
  SkAddAtomListElement(s, a[5], 8);
  SkNewAtomList(s, a[6]);
  SkAddAtomListElement(s, a[6], 16);
  std::vector<int32_t> bonds = BondItems(s);
  BondRec(s, bonds[0])->typeWord |= 1u << 24;  // ring topology
  BondRec(s, bonds[1])->typeWord |= 4u << 27;  // made or broken
  SketchHolder back(RoundTrip(s));
  ASSERT_NE(back.s, nullptr);
  std::vector<int32_t> b = AtomItems(back);
  ASSERT_EQ(b.size(), a.size());
  for (size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(k);
    SkAtom* x = AtomRec(s, a[k]);
    SkAtom* y = AtomRec(back, b[k]);
    EXPECT_EQ(y->element, x->element);
    EXPECT_EQ(y->chg, x->chg);
    EXPECT_EQ(y->msdif, x->msdif);
    EXPECT_EQ(y->valence, x->valence);
    EXPECT_EQ(y->rad, x->rad);
    EXPECT_EQ(y->flags & kAtomH0, x->flags & kAtomH0);
  }
  ASSERT_EQ(SkGetAtomListCount(back, b[5]), 2);
  EXPECT_EQ(SkGetAtomListElement(back, b[5], 1), 7);
  EXPECT_EQ(SkGetAtomListElement(back, b[5], 2), 8);
  ASSERT_EQ(SkGetAtomListCount(back, b[6]), 1);
  EXPECT_EQ(SkGetAtomListElement(back, b[6], 1), 16);
  EXPECT_EQ(Table(back), Table(s));
  int32_t any = SkGetBondBetweenAtoms(back, b[2], b[3]);
  ASSERT_GE(any, 0);
  EXPECT_EQ(SkBondType(BondRec(back, any)), 8);
  EXPECT_EQ(BondField(back, SkGetBondBetweenAtoms(back, b[0], b[1]), 24, 7), 1u);
  EXPECT_EQ(SkBondRxnCenter(BondRec(back, SkGetBondBetweenAtoms(back, b[1], b[2]))), 4);
}

TEST(CompactCoding, WedgeStartsAtItsFirstAtomAgain) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> a = BuildMolecule(s, {6, 6, 8, 7}, {{1, 2, 1}, {1, 3, 1}});
  // Drawn from atom 0 to atom 1; the tree stores this bond from 1 to 0.
  int32_t wedge = AddBondObj(s, 1 | (1 << 4), a[0], a[1]);
  ASSERT_EQ(SkBondStereo(BondRec(s, wedge)), 1);
  SketchHolder back(RoundTrip(s, 0));
  ASSERT_NE(back.s, nullptr);
  std::vector<int32_t> b = AtomItems(back);
  int32_t bond = SkGetBondBetweenAtoms(back, b[0], b[1]);
  ASSERT_GE(bond, 0);
  EXPECT_EQ(BondRec(back, bond)->atom1, b[0]);
  EXPECT_EQ(SkBondStereo(BondRec(back, bond)), 1);
  // A stereo record brings the coordinates along.
  EXPECT_EQ(AtomRec(back, b[3])->xInt, AtomRec(s, a[3])->xInt);
}

TEST(CompactCoding, ChainOf8190PacksAnd8191IsRefused) {
  {
    SketchHolder s(NewSketchWithPool(16400, 16400 * 400));
    AddChain(s, 8190);
    Stream st(s);
    ASSERT_NE(st.data, nullptr);
    EXPECT_EQ(st.Bits(0, 4), 13u);
    SketchHolder back(UnpackCompactMolecule(st.data, st.length, 0));
    ASSERT_NE(back.s, nullptr);
    EXPECT_EQ(AtomItems(back).size(), 8190u);
    EXPECT_EQ(Table(back), Table(s));
  }
  SketchHolder s(NewSketchWithPool(16400, 16400 * 400));
  AddChain(s, 8191);
  Stream st(s);
  EXPECT_EQ(st.data, nullptr);
  EXPECT_EQ(st.length, 0);
  EXPECT_EQ(CompactCodingLastStatusForTest(), kCompactTooManyIndices);
}

// Structures beyond the stream's fields get no stream, with the reason.
TEST(CompactCoding, RefusesWhatTheFieldsCannotHold) {
  struct Case {
    const char* name;
    void (*build)(Sketch*);
    CompactCodingStatus expected;
  };
  const Case cases[] = {
      {"coordinate range 65536", [](Sketch* s) {
         std::vector<int32_t> a = BuildMolecule(s, {6, 6}, {{0, 1, 2}});
         AtomRec(s, a[0])->xInt = -1;
         AtomRec(s, a[1])->xInt = 65535;
       }, kCompactCoordinateRange},
      {"coordinate range 65535 fits", [](Sketch* s) {
         std::vector<int32_t> a = BuildMolecule(s, {6, 6}, {{0, 1, 2}});
         AtomRec(s, a[0])->xInt = -1;
         AtomRec(s, a[1])->xInt = 65534;
       }, kCompactOk},
      {"nine atom extras in a 3-bit count", [](Sketch* s) {
         for (int32_t a : BuildMolecule(s, {6, 6, 6}, {{0, 1, 1}, {1, 2, 1}})) {
           AtomRec(s, a)->flags |= kAtomH0 | kAtomStereoCare;
           AtomRec(s, a)->rad = 2;
         }
       }, kCompactTooManyExtras},
      {"six atom extras fit", [](Sketch* s) {
         std::vector<int32_t> a = BuildMolecule(s, {6, 6, 6}, {{0, 1, 1}, {1, 2, 1}});
         for (int k = 0; k < 2; ++k) {
           AtomRec(s, a[k])->flags |= kAtomH0 | kAtomStereoCare;
           AtomRec(s, a[k])->rad = 2;
         }
       }, kCompactOk},
      {"eighteen bond extras in a 4-bit count", [](Sketch* s) {
         BuildMolecule(s, {6, 6, 6, 6, 6, 6}, {{0, 1, 8}, {1, 2, 8}, {2, 3, 8}, {3, 4, 8}, {4, 5, 8}, {5, 0, 8}});
         for (int32_t b : BondItems(s)) BondRec(s, b)->typeWord |= (1u << 24) | (4u << 27);
       }, kCompactTooManyExtras},
      {"charge beyond five bits", [](Sketch* s) {
         AtomRec(s, BuildMolecule(s, {6}, {})[0])->chg = 17;
       }, kCompactValueRange},
      // The lone pair is the last special kind the stream carries.
      {"a lone pair fits", [](Sketch* s) {
         BuildMolecule(s, {8, kElemLonePair}, {{0, 1, 1}});
       }, kCompactOk},
      {"a kind past the lone pair", [](Sketch* s) {
         BuildMolecule(s, {8, kElemLonePair + 1}, {{0, 1, 1}});
       }, kCompactValueRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(16));
    c.build(s);
    Stream st(s);
    EXPECT_EQ(CompactCodingLastStatusForTest(), c.expected);
    EXPECT_EQ(st.data != nullptr, c.expected == kCompactOk);
    if (c.expected != kCompactOk) {
      EXPECT_EQ(st.length, 0);
      continue;
    }
    SketchHolder back(UnpackCompactMolecule(st.data, st.length, 1));
    ASSERT_NE(back.s, nullptr);
    EXPECT_EQ(Table(back), Table(s));
  }
}

TEST(CompactCoding, NothingToCodeGivesNoStream) {
  int32_t length = 7;
  EXPECT_EQ(PackCompactMolecule(nullptr, &length), nullptr);
  EXPECT_EQ(length, 0);
  SketchHolder s(NewSketch(4));
  EXPECT_EQ(PackCompactMolecule(s, &length), nullptr);
  EXPECT_EQ(CompactCodingLastStatusForTest(), kCompactNoAtoms);
  SketchHolder empty(UnpackCompactMolecule(nullptr, 0, 0));
  ASSERT_NE(empty.s, nullptr);
  EXPECT_TRUE(AtomItems(empty).empty());
}

TEST(BitWriter, StopsAtAFailedGrowthInsteadOfWritingPast) {
  ASSERT_EQ(BitWriterStart(1), 1);
  WriteBits(0xFFFF, 0, 16);
  VokaFailNextAllocation(1000);
  int32_t p = WriteBits(0xFFFF, 16, 16);
  for (int k = 0; k < 100; ++k) p = WriteBits(0xFFFF, p, 16);
  VokaFailNextAllocation(0);
  EXPECT_EQ(p, 32 + 100 * 16);
  EXPECT_EQ(BitWriterOk(), 0);
  int32_t length = 9;
  EXPECT_EQ(BitWriterResult(&length), nullptr);
  EXPECT_EQ(length, 0);
}

// Streams from outside: damaged streams give no sketch or a sketch, never
// a read or write out of bounds; a few named faults are refused.
TEST(CompactCoding, UnpackRefusesInconsistentStreams) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> a = BuildSixRing(s, 7);
  AtomRec(s, a[2])->chg = 1;
  AtomRec(s, a[3])->flags |= kAtomH0;
  PerceiveRings(s, kPerceiveFull);
  Stream st(s);
  ASSERT_NE(st.data, nullptr);
  std::vector<uint8_t> good(st.data, st.data + st.length);
  auto write = [](std::vector<uint8_t>& v, int32_t pos, int32_t width, uint32_t value) {
    for (int32_t k = 0; k < width; ++k) {
      int32_t bit = pos + k;
      v[static_cast<size_t>(bit / 8)] = static_cast<uint8_t>((v[static_cast<size_t>(bit / 8)] & ~(1u << (bit % 8))) |
                                                             (((value >> k) & 1u) << (bit % 8)));
    }
  };
  struct Damage {
    const char* name;
    int32_t pos, width;
    uint32_t value;
  };
  // b = 3: atoms at 4, bonds at 7, components at 10, groups at 13.
  const Damage damages[] = {
      {"index width 0", 0, 4, 0},
      {"index width 14", 0, 4, 14},
      {"more components than atoms", 10, 3, 7},
      {"bonds that the tree and closures do not make", 7, 3, 7},
      {"atom 1 its own parent", 27, 3, 2},
      {"parent beyond the atoms", 27, 3, 7},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> bad = good;
    write(bad, d.pos, d.width, d.value);
    Sketch* out = UnpackCompactMolecule(bad.data(), static_cast<int32_t>(bad.size()), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CompactCodingLastStatusForTest(), kCompactBadStream);
    if (out) DisposeSketch(out);
  }
  // Cut short anywhere, or with random bits flipped: no crash, and what
  // comes back is a sketch the model can dispose of.
  std::mt19937 rng(20);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> v = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) v[rng() % v.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    int32_t length = static_cast<int32_t>(rng() % (v.size() + 1));
    if (Sketch* out = UnpackCompactMolecule(v.data(), length, static_cast<int>(rng() % 2))) DisposeSketch(out);
  }
}

// Every NCI structure packs and unpacks to the same connection table,
// elements and charges.
TEST(CompactCoding, NciStructuresRoundTrip) {
  auto records = nci::ReadRecords();
  ASSERT_EQ(records.size(), 200u);
  for (size_t r = 0; r < records.size(); ++r) {
    SCOPED_TRACE(r + 1);
    SketchHolder s(nci::ReadRecord(records[r]));
    ASSERT_NE(s.s, nullptr);
    PerceiveRings(s, kPerceiveFull);
    SketchHolder back(RoundTrip(s));
    ASSERT_NE(back.s, nullptr);
    EXPECT_EQ(Table(back, true), Table(s, true));
    std::vector<int32_t> a = AtomItems(s), b = AtomItems(back);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(AtomRec(back, b[k])->element, AtomRec(s, a[k])->element);
      EXPECT_EQ(AtomRec(back, b[k])->chg, AtomRec(s, a[k])->chg);
    }
  }
}

}  // namespace

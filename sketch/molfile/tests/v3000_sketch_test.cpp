// V3000 bodies read into sketches and sketches written as V3000: value
// mappings, large and sparse tables, and round trips.
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_list_text.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/sgroup_access.h"
#include "core/memory/global_handle.h"
#include "core/memory/mem_convert.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/tests/v3000_sketch_compare.h"
#include "sketch/molfile/v3000_ops.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/residues/residue_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The body after the counts line, read from a temporary file.
Sketch* ReadBody(const std::string& body, int32_t* error, uint32_t* missing = nullptr) {
  FILE* f = std::tmpfile();
  std::fputs(body.c_str(), f);
  std::rewind(f);
  // Callers that do not ask for the missing-feature bits still need somewhere for the reader to
  // put them.
  uint32_t spare = 0;
  Sketch* s = ReadSketchV3000(f, missing ? missing : &spare, error);
  std::fclose(f);
  return s;
}

// The five counts are atoms, bonds, S-groups, 3D objects and the chiral flag, in that order. The
// blocks must end in a newline, because the END CTAB line is appended directly.
std::string Table(const std::string& counts, const std::string& blocks) {
  return "M  V30 BEGIN CTAB\nM  V30 COUNTS " + counts + "\n" + blocks + "M  V30 END CTAB\nM  END\n";
}

std::string Atoms(const std::string& lines) { return "M  V30 BEGIN ATOM\n" + lines + "M  V30 END ATOM\n"; }

SkAtom* AtomAt(Sketch* s, int32_t i) { return SkAtomItem(s, i); }

// Deleted placeholders keep their place among the items, so they have to be left out of the count.
int32_t CountAtoms(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += SkType(s, i) == kObjAtom && !(SkFlags(s, i) & kItemDeleted);
  return n;
}

// The atoms become items 0 to 8 in file order, so the line numbered n is checked at index n - 1.
// That holds even past the sixth atom, because an unreadable type leaves a deleted item instead of
// a gap.
TEST(V3000Sketch, AtomValuesMapOntoTheRecord) {
  int32_t error = -1;
  uint32_t missing = 0;
  Sketch* s = ReadBody(Table("9 0 0 0 0", Atoms("M  V30 1 C 0 0 0 0 MASS=13 VAL=-1 HCOUNT=-1\n"
                                                "M  V30 2 C 1 0 0 0 MASS=12 VAL=20 CHG=-2 RAD=2\n"
                                                "M  V30 3 NOT[C,N] 2 0 0 0\n"
                                                "M  V30 4 [O,S] 3 0 0 0\n"
                                                "M  V30 5 * 4 0 0 0\n"
                                                "M  V30 6 Xx 5 0 0 0\n"
                                                "M  V30 7 R# 6 0 0 0 RGROUPS=(2 1 3)\n"
                                                "M  V30 8 N 7 0 0 0 CHG=40 SUBST=7 RBCNT=-2 STBOX=1\n"
                                                "M  V30 9 *Foo 8 0 0 0\n")),
                       &error, &missing);
  ASSERT_NE(s, nullptr) << error;
  // Carbon's mass of 13 is held as a difference from 12, hence 1; the file's VAL=-1 is held as 15.
  EXPECT_EQ(AtomAt(s, 0)->msdif, 1);
  EXPECT_EQ(AtomAt(s, 0)->valence, 15);
  EXPECT_TRUE(AtomAt(s, 0)->flags & kAtomH0);
  EXPECT_EQ(AtomAt(s, 1)->msdif, -19);  // the nominal mass
  // VAL=20 is not taken over, and the field stays 0.
  EXPECT_EQ(AtomAt(s, 1)->valence, 0);
  EXPECT_EQ(AtomAt(s, 1)->chg, -2);
  EXPECT_EQ(AtomAt(s, 1)->rad, 2);
  EXPECT_EQ(AtomAt(s, 2)->element, kElemNotList);
  EXPECT_EQ(SkGetAtomListCount(s, 2), 2);
  EXPECT_EQ(AtomAt(s, 3)->element, kElemList);
  EXPECT_EQ(AtomAt(s, 4)->element, kElemStar);
  // The unknown symbol Xx becomes a carbon record marked deleted, which keeps the later indices in
  // step with the file.
  EXPECT_EQ(AtomAt(s, 5)->element, kElemCarbon);
  EXPECT_TRUE(SkFlags(s, 5) & kItemDeleted);
  EXPECT_EQ(AtomAt(s, 6)->element, kElemRGroup);
  EXPECT_EQ(SkGetAtomListCount(s, 6), 2);
  EXPECT_EQ(AtomAt(s, 7)->chg, 0);  // out of range: ignored
  // SUBST=7 is dropped like the charge of 40 before it, while RBCNT=-2 on the same line is kept as
  // given.
  EXPECT_EQ(AtomAt(s, 7)->substcount, 0);
  EXPECT_EQ(AtomAt(s, 7)->rbcount, -2);
  EXPECT_TRUE(SkFlags(s, 8) & kItemDeleted);
  // Xx and *Foo report through separate bits, so both must be set, and no others.
  EXPECT_EQ(missing, static_cast<uint32_t>(kV30MissingAtomType | kV30MissingStarType));
  DisposeSketch(s);
}

TEST(V3000Sketch, HydrogenCountAddsHydrogensAfterTheBonds) {
  int32_t error = -1;
  Sketch* s = ReadBody(Table("2 1 0 0 0", Atoms("M  V30 1 C 0 0 0 0 HCOUNT=2\nM  V30 2 O 1 0 0 0\n") +
                                              "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\n"),
                       &error);
  ASSERT_NE(s, nullptr) << error;
  // The two atoms are items 0 and 1 and the bond is item 2. Hydrogens added before the bonds would
  // take index 2 and shift the bond.
  EXPECT_EQ(SkType(s, 2), kObjBond);
  // Two atoms from the file and two hydrogens from HCOUNT=2.
  EXPECT_EQ(CountAtoms(s), 4);
  EXPECT_EQ(SkRec<SkAtom>(s, 3)->element, kElemHydrogen);
  DisposeSketch(s);
}

TEST(V3000Sketch, BondConfigurationDependsOnTheType) {
  int32_t error = -1;
  Sketch* s = ReadBody(Table("3 2 0 0 0", Atoms("M  V30 1 C 0 0 0 0\nM  V30 2 C 1 0 0 0\nM  V30 3 C 2 0 0 0\n") +
                                              "M  V30 BEGIN BOND\nM  V30 1 2 1 2 CFG=2\nM  V30 2 1 2 3 CFG=2 "
                                              "TOPO=1 RXCTR=-1\nM  V30 END BOND\n"),
                       &error);
  ASSERT_NE(s, nullptr) << error;
  // The same CFG=2 is held as stereo 3 on the double bond and as stereo 4 on the single bond. The
  // bonds are items 3 and 4, after the three atoms.
  EXPECT_EQ(SkBondStereo(SkRec<SkBond>(s, 3)), 3);
  EXPECT_EQ(SkBondStereo(SkRec<SkBond>(s, 4)), 4);
  // The file's RXCTR=-1 is held as 15.
  EXPECT_EQ(SkBondRxnCenter(SkRec<SkBond>(s, 4)), 15);
  DisposeSketch(s);
}

// A lookup table sized by the highest atom number would need two billion entries here, so the
// reader has to map numbers to items some other way.
TEST(V3000Sketch, SparseAtomNumbersReadWithoutLargeTables) {
  int32_t error = -1;
  Sketch* s = ReadBody(Table("2 1 0 0 1", Atoms("M  V30 2000000000 C 0 0 0 0\nM  V30 3 O 1 0 0 0\n") +
                                              "M  V30 BEGIN BOND\nM  V30 1 2 3 2000000000\nM  V30 END BOND\n"),
                       &error);
  ASSERT_NE(s, nullptr) << error;
  auto* b = SkRec<SkBond>(s, 2);
  // Ends are item indices, not file numbers: atom 3 is the second atom line and so item 1, while
  // atom 2000000000 is item 0.
  EXPECT_EQ(b->atom1, 1);
  EXPECT_EQ(b->atom2, 0);
  // A chiral table gets the flag and one molecule group for its atoms.
  bool chiral = false, group = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    chiral |= SkType(s, i) == kObjChiral;
    group |= SkType(s, i) == kObjMolGroup;
  }
  EXPECT_TRUE(chiral);
  EXPECT_TRUE(group);
  DisposeSketch(s);
}

TEST(V3000Sketch, CountsPromisingMoreThanTheBodyCostNothing) {
  int32_t error = -1;
  Sketch* s = ReadBody(Table("2000000000 0 0 0 0", Atoms("M  V30 1 C 0 0 0 0\n")), &error);
  // The counts line promises two billion atoms and the block holds one. The mismatch must give a
  // format error and no sketch, so there is nothing to dispose of.
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(error, V30_ERR_FORMAT);
}

TEST(V3000Sketch, FarCoordinatesAreRescaledIntoTheModelRange) {
  int32_t error = -1;
  Sketch* s = ReadBody(Table("2 0 0 0 0", Atoms("M  V30 1 C 0 0 0 0\nM  V30 2 C 116 0 0 0\n")), &error);
  ASSERT_NE(s, nullptr) << error;
  double far[3];
  // The coordinates from the file are kept apart from the drawing position, which is why the two
  // can disagree after scaling.
  SkGetAtomFileXYZ(s, 1, far);
  EXPECT_DOUBLE_EQ(far[0], 116);  // the file's values are kept
  SkRealPoint a = SkGetAtomXY(s, 0), b = SkGetAtomXY(s, 1);
  EXPECT_NEAR((b.x - a.x) / 240, 58, 1e-6);  // 116 * 58 / 116
  DisposeSketch(s);
}

// Three small tables share the same two atoms and differ in one 3D object: a distance that is
// accepted, a normal with a wrong basis that is refused, and a set of fixed atoms that ends up as
// atom flags.
TEST(V3000Sketch, ThreeDBlockReadsFeaturesFixedAtomsAndRefusesWrongBases) {
  int32_t error = -1;
  std::string atoms = Atoms("M  V30 1 C 0 0 0 0\nM  V30 2 C 1 0 0 0\n");
  Sketch* s = ReadBody(
      Table("2 0 0 1 0", atoms + "M  V30 BEGIN OBJ3D\nM  V30 1 -9 0 d 1 2 BASIS=(2 1 2)\nM  V30 END OBJ3D\n"),
      &error);
  ASSERT_NE(s, nullptr) << error;
  int32_t distances = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // A distance, written as type -9 in the file, is held as an item of type 56.
    if (s->items[i].type != 56) continue;
    ++distances;
    auto* f = SkRec<Sk3DObject>(s, i);
    EXPECT_EQ(f->basisCount, 2);
  }
  EXPECT_EQ(distances, 1);
  DisposeSketch(s);
  // A normal needs a plane as its first basis object, not an atom.
  s = ReadBody(
      Table("2 0 0 1 0", atoms + "M  V30 BEGIN OBJ3D\nM  V30 1 -8 0 n 0 0 BASIS=(2 1 2)\nM  V30 END OBJ3D\n"),
      &error);
  // This expectation does not end the test, so a sketch that was returned by mistake is still
  // disposed of before s is reused.
  EXPECT_EQ(s, nullptr);
  if (s) DisposeSketch(s);
  s = ReadBody(Table("2 0 0 1 0", atoms + "M  V30 BEGIN OBJ3D\nM  V30 1 -17 0 \"\" 0 0 BASIS=(1 2)\nM  V30 END OBJ3D\n"),
               &error);
  ASSERT_NE(s, nullptr) << error;
  // BASIS=(1 2) is a count of one followed by atom 2, so the flag belongs on item 1 and must be
  // absent from item 0.
  EXPECT_FALSE(AtomAt(s, 0)->flags & kAtomFixedAtom);
  EXPECT_TRUE(AtomAt(s, 1)->flags & kAtomFixedAtom);
  // Written again, the set is one feature with a small number, and reads
  // back.
  std::string text = WriteToText(s);
  EXPECT_NE(text.find("M  V30 4 -17 0 \"\" 0 0 BASIS=(1 2)"), std::string::npos) << text;
  // ReadBody expects the text after the counts line, and WriteToText begins with that line, so
  // everything up to the first newline is cut off.
  Sketch* back = ReadBody(text.substr(text.find('\n') + 1), &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_TRUE(AtomAt(back, 1)->flags & kAtomFixedAtom);
  DisposeSketch(back);
  DisposeSketch(s);
}

TEST(V3000Sketch, WrittenValues) {
  Sketch* s = NewSketch(8);
  // Atoms stand 240 units apart, which is one molfile unit: 1440, 1680 and 1920 are written as x
  // values 0, 1 and 2.
  for (int k = 0; k < 3; ++k) AddAtomObjXY(s, {1440.0 + 240 * k, 960});
  // The bond word carries the type in its low four bits and the stereo value above them, so 2 | (3
  // << 4) is 50.
  AddBondObj(s, 2 | (3 << 4), 0, 1);  // double, either
  AddBondObj(s, 1 | (6 << 4), 1, 2);  // single, down
  SkParseAtomListText(s, 0, "NOT[C,N]", nullptr);
  // These are the reverse of the reading cases: -19 on a carbon must be written as MASS=12, and a
  // valence of 15 as VAL=-1.
  AtomAt(s, 1)->msdif = -19;
  AtomAt(s, 2)->element = 7;
  AtomAt(s, 2)->valence = 15;
  std::string text = WriteToText(s);
  EXPECT_EQ(text.substr(0, text.find('\n')), kV3000CountsLine);
  EXPECT_NE(text.find("M  V30 1 NOT[C,N] 0 0 0 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("M  V30 2 C 1 0 0 0 MASS=12\n"), std::string::npos) << text;
  EXPECT_NE(text.find("M  V30 3 N 2 0 0 0 VAL=-1\n"), std::string::npos) << text;
  // Stereo 3 on the double bond goes out as CFG=2, and stereo 6 on the single bond as CFG=3.
  EXPECT_NE(text.find("M  V30 1 2 1 2 CFG=2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("M  V30 2 1 2 3 CFG=3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("M  V30 COUNTS 3 2 0 0 0\n"), std::string::npos) << text;
  DisposeSketch(s);
}

// A chain of 1,000 atoms with charges, isotopes, radicals, double bonds
// and wedges.
Sketch* ThousandAtoms() {
  // 1,000 atoms and the 999 bonds between them make 1,999 items.
  Sketch* s = NewSketch(2100);
  for (int32_t k = 0; k < 1000; ++k) {
    // The chain is laid out in 25 rows of 40 atoms. Atom 41 is the second of the second row, at x
    // 137.5 and y 161.25.
    int32_t a = AddAtomObjXY(s, {100.0 + 37.5 * (k % 40), 100.0 + 61.25 * (k / 40)});
    SkAtom* atom = AtomAt(s, a);
    // The divisors differ from field to field, so the values meet in many combinations. Where two
    // rules for the element apply the first wins: atom 77 is a nitrogen, not an oxygen.
    atom->element = k % 7 == 0 ? 7 : k % 11 == 0 ? 8 : 6;
    atom->chg = static_cast<int8_t>(k % 13 == 0 ? -1 : 0);
    atom->msdif = static_cast<int8_t>(k % 17 == 0 ? 2 : 0);
    atom->rad = static_cast<uint8_t>(k % 19 == 0 ? 2 : 0);
  }
  for (int32_t k = 1; k < 1000; ++k) {
    int32_t type = k % 5 == 0 ? 2 : 1;
    // Bond 63 fits both rules and takes stereo 1. Double bonds drop the value in the next line, so
    // bond 45 stays plain although it is a multiple of 9.
    int32_t stereo = k % 9 == 0 ? 1 : k % 10 == 3 ? 6 : 0;
    AddBondObj(s, type | (type == 1 ? stereo << 4 : 0), k - 1, k);
  }
  return s;
}

TEST(V3000Sketch, ThousandAtomsRoundTrip) {
  Sketch* s = ThousandAtoms();
  std::string text = WriteToText(s);
  int32_t error = -1;
  Sketch* back = ReadBody(text.substr(text.find('\n') + 1), &error);
  ASSERT_NE(back, nullptr) << error;
  // Neighbours in a row are 37.5 / 240, about 0.16 molfile units, apart, so a tolerance of 0.01
  // still notices two atoms that changed places.
  std::string diff = CompareAtomsAndBonds(s, back, 0.01);
  EXPECT_EQ(diff, "");
  DisposeSketch(back);
  DisposeSketch(s);
}

// The molfile writer chooses the V3000 form for 1,000 atoms and the
// molfile reader hands the body to the V3000 reader.
TEST(V3000Sketch, ThousandAtomsThroughTheMolfileReaderAndWriter) {
  Sketch* s = ThousandAtoms();
  // The comparison uses a copy taken before writing, so a change that the writer makes to its own
  // sketch cannot hide a difference.
  Sketch* original = DuplicateSketch(s);
  FILE* f = std::tmpfile();
  ASSERT_EQ(WriteMolfileStream(s, f, 0), 1);
  std::rewind(f);
  char line[100] = {};
  // Three header lines come first, so the fourth line read is the counts line and is the one left
  // in the buffer.
  for (int k = 0; k < 4; ++k) ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_EQ(std::string(line), std::string(kV3000CountsLine) + "\n");
  // The molfile reader needs the header too, so the stream goes back to its start.
  std::rewind(f);
  Sketch* back = ReadMolfileStream(f, 0);
  std::fclose(f);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CompareAtomsAndBonds(original, back, 0.01), "");
  DisposeSketch(back);
  DisposeSketch(original);
  DisposeSketch(s);
}

}  // namespace

namespace {

// Members share the same x of 5, so two of them overlap until the reader lays them out.
std::string Member(const char* symbol) {
  return std::string("M  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 ") + symbol +
         " 5 0 0 0 ATTCHPT=1\nM  V30 END ATOM\nM  V30 END CTAB\n";
}

// Follows an R-group query through reading, layout and writing. The root has two separate
// fragments, C bonded to R# and a lone Cl, and the R-group has three members, of which the middle
// one has no atoms.
TEST(V3000Sketch, RgroupQueryReadsIntoATopSketchAndWritesBack) {
  std::string root = "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 1 0 0 0\nM  V30 BEGIN ATOM\n"
                     "M  V30 1 C 0 0 0 0\nM  V30 2 R# 1 0 0 0 RGROUPS=(1 1)\nM  V30 3 Cl 3 0 0 0\nM  V30 END ATOM\n"
                     "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\nM  V30 END CTAB\n";
  std::string empty = "M  V30 BEGIN CTAB\nM  V30 COUNTS 0 0 0 0 0\nM  V30 END CTAB\n";
  std::string body = root + "M  V30 BEGIN RGROUP 1\nM  V30 RLOGIC 0 1 \"> 1\"\n" + Member("O") + empty + Member("N") +
                     "M  V30 END RGROUP\nM  END\n";
  int32_t error = -1;
  Sketch* s = ReadBody(body, &error);
  ASSERT_NE(s, nullptr) << error;
  int groups = 0, logic = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    groups += SkType(s, i) == kObjMolGroup;
    logic += SkType(s, i) == kObjRLogic;
  }
  EXPECT_GE(groups, 2);  // the root molecule and the R-group's chain
  EXPECT_EQ(logic, 1);
  // Both members were read at the same place; the R-group's members are
  // laid out in a row, top-aligned, below the root and after the label.
  int32_t chain = -1, rootGroup = -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (SkType(s, i) != kObjMolGroup) continue;
    // The R-group's molecule group is told from the root's by its chain type. If several others
    // exist, the last one found stands for the root.
    if (GetMolType(s, i) == kMolTypeChain) chain = i;
    else rootGroup = i;
  }
  ASSERT_GE(chain, 0);
  ASSERT_GE(rootGroup, 0);
  // The members are not items of the top sketch; they live in the child sketch that hangs on the
  // chain group.
  Sketch* c = GetObjChildSketch(s, chain);
  ASSERT_NE(c, nullptr);
  std::vector<SkRect> members;
  SkRect label{};
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (SkType(c, i) == kObjMolGroup) members.push_back(SkHeader(c, i)->bounds);
    if (SkType(c, i) == kObjRGroupLabel) label = SkHeader(c, i)->bounds;
  }
  ASSERT_EQ(members.size(), 2u);
  EXPECT_LE(label.right, std::min(members[0].left, members[1].left));
  // Either member may stand on the left, as long as their bounds do not overlap sideways.
  EXPECT_TRUE(members[0].right <= members[1].left || members[1].right <= members[0].left);
  EXPECT_EQ(members[0].top, members[1].top);
  // Vertical positions grow downwards, so lying below the root means a top no smaller than the
  // root's bottom.
  EXPECT_GE(std::min(members[0].top, label.top), SkHeader(s, rootGroup)->bounds.bottom);
  std::string text = WriteToText(s);
  ASSERT_FALSE(text.empty());
  // The empty member is dropped; the two others come back in order.
  size_t begin = text.find("M  V30 BEGIN RGROUP 1\n");
  ASSERT_NE(begin, std::string::npos) << text;
  EXPECT_NE(text.find("M  V30 RLOGIC 0 1 \"> 1\"\n", begin), std::string::npos) << text;
  // Member tables number their atoms from 1 again, so both are looked for as atom 1, starting at
  // the R-group block to keep the root out of the search.
  size_t o = text.find("M  V30 1 O ", begin), n = text.find("M  V30 1 N ", begin);
  EXPECT_NE(o, std::string::npos) << text;
  EXPECT_NE(n, std::string::npos) << text;
  EXPECT_LT(o, n);
  EXPECT_NE(text.find("ATTCHPT=1", begin), std::string::npos) << text;
  EXPECT_NE(text.find("RGROUPS=(1 1)"), std::string::npos) << text;
  // Both fragments of the root are written in its one table.
  EXPECT_NE(text.find("M  V30 COUNTS 3 1 0 0 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" Cl "), std::string::npos) << text;
  if (std::getenv("VOKA_SHOW_V3000")) std::fputs(text.c_str(), stderr);
  Sketch* back = ReadBody(text.substr(text.find('\n') + 1), &error);
  EXPECT_NE(back, nullptr) << error;
  DisposeSketch(back);
  DisposeSketch(s);
}

}  // namespace

namespace {

// Reading may accept or refuse these bodies. What is checked is that a refusal carries an error,
// and that an accepted sketch can be written and stays small.
TEST(V3000Sketch, OddValuesReadWithoutHarm) {
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"coordinates that are no finite number",
       Table("3 0 0 0 0", Atoms("M  V30 1 C nan 0 0 0\nM  V30 2 C inf -inf 0 0\nM  V30 3 C 1e308 0 0 0\n"))},
      {"a bond from an atom to itself and a bond given twice",
       Table("2 3 0 0 0", Atoms("M  V30 1 C 0 0 0 0\nM  V30 2 C 1 0 0 0\n") +
                              "M  V30 BEGIN BOND\nM  V30 1 1 1 1\nM  V30 2 1 1 2\nM  V30 3 2 2 1\nM  V30 END BOND\n")},
      {"a bond type beyond eight bits and a huge hydrogen count",
       Table("2 1 0 0 0", Atoms("M  V30 1 C 0 0 0 0 HCOUNT=2000000000\nM  V30 2 C 1 0 0 0\n") +
                              "M  V30 BEGIN BOND\nM  V30 1 300 1 2\nM  V30 END BOND\n")},
  };
  for (const Case& c : cases) {
    int32_t error = -1;
    Sketch* s = ReadBody(c.body, &error);
    EXPECT_TRUE(s != nullptr || error != 0) << c.name;
    if (s) {
      EXPECT_FALSE(WriteToText(s).empty()) << c.name;
      // The tables hold at most three atoms and three bonds, so this limit fails if
      // HCOUNT=2000000000 is turned into that many hydrogens.
      EXPECT_LT(s->itemCount, 40) << c.name;
      DisposeSketch(s);
    }
  }
}

}  // namespace

namespace {

TEST(V3000Sketch, SgroupsAreStagedAndBuilt) {
  // The chain is C, O, C, N. The superatom covers atoms 3 and 4 and is crossed by bond 2, the data
  // group sits on atom 1, and the third group has a type the reader does not know.
  std::string body = Table("4 3 3 0 0",
                           Atoms("M  V30 1 C 0 0 0 0\nM  V30 2 O 1 0 0 0\nM  V30 3 C 2 0 0 0\nM  V30 4 N 3 0 0 0\n") +
                               "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 1 2 3\nM  V30 3 1 3 4\nM  V30 END BOND\n"
                               "M  V30 BEGIN SGROUP\n"
                               "M  V30 1 SUP 0 ATOMS=(2 3 4) XBONDS=(1 2) LABEL=CN ESTATE=E\n"
                               "M  V30 2 DAT 0 ATOMS=(1 1) FIELDNAME=pKa FIELDINFO=\"N units\" FIELDDATA=4.5\n"
                               "M  V30 3 XYZ 0 ATOMS=(1 2)\n"
                               "M  V30 END SGROUP\n");
  int32_t error = -1;
  uint32_t missing = 0;
  Sketch* s = ReadBody(body, &error, &missing);
  ASSERT_NE(s, nullptr) << error;
  // The unknown type is dropped and reported.
  EXPECT_EQ(missing, static_cast<uint32_t>(kV30MissingSgroupType));
  int sup = 0, dat = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (SkFlags(s, i) & kItemDeleted) continue;
    // S-group type 2 is the superatom, written SUP; data groups have an item type of their own and
    // are checked separately below.
    if (SkType(s, i) == kObjSgroup && SkGetSgroupType(s, i) == 2) {
      ++sup;
      char label[81] = {};
      SkGetSgroupLabel(s, i, label, 80);
      EXPECT_STREQ(label, "CN");
      // ESTATE=E in the file is what makes the group expanded.
      EXPECT_TRUE(SkIsSgroupExpanded(s, i));
    }
    if (SkType(s, i) == kObjDataSgroup) {
      ++dat;
      char name[40] = {}, units[40] = {};
      SkGetDataSgroupFieldName(s, i, name, sizeof name);
      SkGetDataSgroupUnits(s, i, units, sizeof units);
      EXPECT_STREQ(name, "pKa");
      // FIELDINFO holds a leading letter and then the units, so "N units" gives the units without
      // the N.
      EXPECT_STREQ(units, "units");
    }
  }
  EXPECT_EQ(sup, 1);
  EXPECT_EQ(dat, 1);
  // Written again, both come back with their members and values.
  std::string text = WriteToText(s);
  if (std::getenv("VOKA_SHOW_V3000")) std::fputs(text.c_str(), stderr);
  // Three S-groups were read and one was dropped, so the written count is 2.
  EXPECT_NE(text.find("M  V30 COUNTS 4 3 2 0 0"), std::string::npos) << text;
  // The superatom's crossing bond state: bond 2 seen from its inner atom 3.
  EXPECT_NE(text.find("SUP 0 ATOMS=(2 3 4) XBONDS=(1 2) CSTATE=(4 2 -1 0 0) LABEL=CN ESTATE=E"), std::string::npos)
      << text;
  EXPECT_NE(text.find("DAT 0 ATOMS=(1 1) FIELDNAME=pKa FIELDINFO=\"N units\""), std::string::npos) << text;
  EXPECT_NE(text.find("FIELDDISP=\""), std::string::npos) << text;
  EXPECT_NE(text.find("FIELDDATA=4.5"), std::string::npos) << text;
  // Cleared so that the bit left by the first read cannot be mistaken for one from the second.
  missing = 0;
  Sketch* back = ReadBody(text.substr(text.find('\n') + 1), &error, &missing);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(missing, 0u);
  // Writing what was read back must give the same text, which covers fields that are not checked
  // one by one.
  EXPECT_EQ(WriteToText(back), text);
  // The record keeps units of 21 characters; FIELDINFO holds the first 20.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjDataSgroup && !(SkFlags(s, i) & kItemDeleted))
      SkSetDataSgroupUnits(s, i, "abcdefghijklmnopqrstu");
  EXPECT_NE(WriteToText(s).find("FIELDINFO=\"N abcdefghijklmnopqrst\""), std::string::npos);
  DisposeSketch(back);
  DisposeSketch(s);
}

}  // namespace

namespace {

TEST(V3000Sketch, BracketsBeyondTheStagingRoomAreRefused) {
  // Seven brackets, one continued line each.
  std::string brackets;
  // A trailing hyphen continues the record on the next line. The nine numbers are three points;
  // bracket k runs from (k, 0, 0) to (k, 1, 0), and the third point is zero.
  for (int k = 0; k < 7; ++k)
    brackets += " -\nM  V30 BRKXYZ=(9 " + std::to_string(k) + " 0 0 " + std::to_string(k) + " 1 0 0 0 0)";
  std::string body = Table("2 1 1 0 0", Atoms("M  V30 1 C 0 0 0 0\nM  V30 2 C 1 0 0 0\n") +
                                            "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\n"
                                            "M  V30 BEGIN SGROUP\nM  V30 1 SRU 0 ATOMS=(2 1 2)" +
                                            brackets + "\nM  V30 END SGROUP\n");
  int32_t error = -1;
  Sketch* s = ReadBody(body, &error);
  ASSERT_NE(s, nullptr) << error;
  int found = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (SkType(s, i) != kObjSgroup || (SkFlags(s, i) & kItemDeleted)) continue;
    ++found;
    // Five of the seven brackets are kept. The surplus is dropped without failing the read or
    // losing the group.
    EXPECT_EQ(SkGetSgroupBracketCount(s, i), 5);
  }
  EXPECT_EQ(found, 1);
  DisposeSketch(s);
}

// A data text longer than the engine's inline buffer travels whole.
TEST(V3000Sketch, LongThreeDDataIsWrittenWhole) {
  Sketch* s = NewSketch(8);
  AddAtomObjXY(s, {1440, 960});
  int32_t f = AddObjOfTypeFlagged(s, kObj3DAtomData, 0);
  ASSERT_GE(f, 0);
  auto* rec = SkRec<Sk3DObject>(s, f);
  // The basis is a list of 32-bit item indices; one entry of four bytes names atom item 0, and
  // basisCount must agree with it.
  rec->basisList = qelGlobalAlloc(4);
  *static_cast<int32_t*>(QELGlobalLock(rec->basisList)) = 0;
  QELGlobalUnlock(rec->basisList);
  rec->basisCount = 1;
  std::string data(200, 'q');
  rec->queryText = qelStrToGlobalHandle(data.c_str());
  std::string text = WriteToText(s);
  // The value is split over several lines in the output, so just its first 60 characters are
  // looked for in one piece.
  EXPECT_NE(text.find(data.substr(0, 60)), std::string::npos) << text;
  // Joined again, the DATA value is the whole text.
  std::string joined;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    // Lines without the seven-character prefix, such as the counts line, are not part of the
    // joined records.
    if (l.rfind("M  V30 ", 0) != 0) continue;
    std::string content = l.substr(7);
    joined += content.back() == '-' ? content.substr(0, content.size() - 1) : content + "\n";
  }
  // The newline in the search text shows that the value ends after its 200 characters, with
  // nothing added.
  EXPECT_NE(joined.find("DATA=" + data + "\n"), std::string::npos) << joined;
  DisposeSketch(s);
}

}  // namespace

namespace {

// A superatom's open attachment point (SAP with leaving atom 0 on a member
// atom no crossing bond names) is read as the member entry that carries it.
TEST(V3000Sketch, AnOpenAttachmentPointBecomesAMemberEntry) {
  // Keeps the superatom as an S-group, so that its entries can be examined after the read.
  SetSuppressRecontraction(1);
  std::string body = Table("4 3 1 0 0",
                           Atoms("M  V30 1 C 0 0 0 0\nM  V30 2 C 1 0 0 0\nM  V30 3 C 2 0 0 0\nM  V30 4 C 3 0 0 0\n") +
                               "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 1 2 3\nM  V30 3 1 3 4\nM  V30 END BOND\n"
                               "M  V30 BEGIN SGROUP\nM  V30 1 SUP 1 ATOMS=(2 3 4) XBONDS=(1 2) LABEL=Res -\n"
                               "M  V30 SAP=(3 3 2 Al) SAP=(3 4 0 Br)\nM  V30 END SGROUP\n");
  int32_t error = -1;
  Sketch* s = ReadBody(body, &error);
  // The switch outlasts this sketch, so it is reset before the first assertion; a failure there
  // would leave the test early and keep it on for later tests.
  SetSuppressRecontraction(0);
  ASSERT_NE(s, nullptr) << error;
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  // One entry comes from crossing bond 2 and one from SAP=(3 4 0 Br), so there are two entries but
  // a single crossing bond.
  ASSERT_EQ(SkGetSgroupEntryCount(s, g), 2);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 1);
  // Entry 1 follows the crossing bond's entry and holds item index 3, which is atom 4 in the file.
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 1), 3);
  EXPECT_EQ(SkIsSgroupMemberEntry(s, g, 1), 1);
  DisposeSketch(s);
}

}  // namespace

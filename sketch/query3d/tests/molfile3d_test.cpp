// The "M  $3D" block through the molfile reader and writer: a block with
// one feature of most kinds reads and writes back unchanged; colour codes,
// index lines, the fixed-atom lines and bad blocks.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/query3d/molfile3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using molfile_test::JoinLines;
using molfile_test::ReadText;
using molfile_test::SplitLines;
using molfile_test::WriteText;
using query3d_test::Feature;
using query3d_test::ItemsOfType;

// Owns the sketch a test reads and disposes of it when the test ends, also when an ASSERT returns
// early. Null is allowed, so the result of a failed read can be put here before it is checked. A
// copy would dispose of the same sketch twice.
struct Guard {
  Sketch* s;
  ~Guard() {
    if (s) DisposeSketch(s);
  }
};

// Everything before the block: a counts line announcing 6 atoms and 5 bonds, then a plain chain.
// The blocks number atoms from 1 in this order, and their features carry on from 7, so adding or
// removing an atom here shifts the feature numbers in all the blocks below.
const std::vector<std::string> kHead = {
    "3d query",
    "  -VOKA-  0101261200",
    "",
    "  6  5  0  0  0  0  0  0  0  0999 V2000",
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    1.4000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    2.1000    1.2000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    3.5000    1.2000    0.5000 N   0  0  0  0  0  0  0  0  0  0  0  0",
    "    4.2000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    5.6000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0",
    "  1  2  1  0  0  0  0",
    "  2  3  1  0  0  0  0",
    "  3  4  1  0  0  0  0",
    "  4  5  1  0  0  0  0",
    "  5  6  1  0  0  0  0",
};

// Features 7 to 14 after the six atoms: a centroid of three atoms, a
// distance range 1.5 - 2.5 (unnamed: its header ends with the blank), an
// exclusion sphere on atom 3 listing atoms 5 and 6, a line with a
// tolerance, a point at 50 %, an angle range, atom data and atom-pair
// data; then one fixed atom.
const std::vector<std::string> kBlock = {
    "M  $3D  9",
    "M  $3D -7  0 ring",
    "M  $3D  3",
    "M  $3D  1  2  3",
    "M  $3D -9  3 ",
    "M  $3D  7  4    1.5000    2.5000",
    "M  $3D-16  9 excl",
    "M  $3D  3  0  3    2.0000",
    "M  $3D  3  5  6",
    "M  $3D -4 15 axis",
    "M  $3D  3    0.2500",
    "M  $3D  4  5  6",
    "M  $3D -2  1 mid",
    "M  $3D  1  4    0.5000",
    "M  $3D-12  5 ang",
    "M  $3D  1  2  3  100.0000  120.0000",
    "M  $3D101  2 charge",
    "M  $3D  5  0>0",
    "M  $3D101  4 pair",
    "M  $3D  1  6<5.0",
    "M  $3D-17",
    "M  $3D  1",
    "M  $3D  1",
};

// The block goes in after the bonds and before "M  END". It is not checked here, which lets the
// failing cases pass malformed blocks through the same path.
std::string Molfile(const std::vector<std::string>& block) {
  std::vector<std::string> lines = kHead;
  lines.insert(lines.end(), block.begin(), block.end());
  lines.push_back("M  END");
  return JoinLines(lines);
}

// The written block: the lines that begin with "M  $3D".
std::vector<std::string> BlockOf(const std::string& text) {
  std::vector<std::string> out;
  // Order and trailing blanks are kept, so a comparison with the input block also notices a
  // reordered line or a lost blank after an empty name.
  for (const std::string& l : SplitLines(text))
    if (l.rfind("M  $3D", 0) == 0) out.push_back(l);
  return out;
}

// The 9 that opens kBlock counts its eight features and the fixed-atom entry at the end, so the
// fixed atoms take part in the count though they make no feature.
TEST(Molfile3D, BlockReadsAndWritesBackUnchanged) {
  Guard g{ReadText(Molfile(kBlock))};
  ASSERT_NE(g.s, nullptr);
  EXPECT_EQ(ItemsOfType(g.s, kObj3DCentroid).size(), 1u);
  EXPECT_EQ(ItemsOfType(g.s, 63).size(), 1u);
  int ok = 0;
  // ok starts at 0, so the assertion holds only if the writer itself reports success.
  std::string text = WriteText(g.s, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(BlockOf(text), kBlock) << text;
}

// Lines, planes, normals and the angles and distances between them, laid
// out and written back.
const std::vector<std::string> kPlanes = {
    "M  $3D 11",
    "M  $3D -5  0 p",
    "M  $3D  4    0.1000",
    "M  $3D  1  2  3  4",
    "M  $3D -8  0 n",
    "M  $3D  5  7",
    "M  $3D -3  0 q",
    "M  $3D  4  8   +1.5000",
    "M  $3D -4  0 l",
    "M  $3D  2    0.0000",
    "M  $3D  5  6",
    "M  $3D -6  0 pl",
    "M  $3D  1 10",
    "M  $3D-13  0 al",
    "M  $3D  8 10   10.0000   80.0000",
    "M  $3D-14  0 ap",
    "M  $3D  7 11    0.0000    0.0000",
    "M  $3D-10  0 dl",
    "M  $3D  3 10    1.0000    2.0000",
    "M  $3D-11  0 dp",
    "M  $3D  6  7    0.5000    3.0000",
    "M  $3D-15  0 tors",
    "M  $3D  1  2  3  4  -60.0000  +60.0000",
    "M  $3D -1  0 pd",
    "M  $3D  2  5    1.2000",
};

// The eleven features of kPlanes are numbered 7 to 17, and each rests only on atoms and on
// features before it. For example, plane 7 and atom 5 carry normal 8, and atom 4 and normal 8
// carry point 9. This covers layout of features whose positions come from other features.
TEST(Molfile3D, EveryKindLaysOutAndWritesBack) {
  Guard g{ReadText(Molfile(kPlanes), 1)};
  ASSERT_NE(g.s, nullptr);
  ScopedVirtualDrawing drawing;
  // The checks below rely on this call having computed the boxes and cleared the dirty flags.
  CalcSketchBounds(g.s);
  // Every feature was laid out: its box is set.
  int32_t features = 0;
  // The lambda is handed itself as self because it cannot name itself. Read with the second
  // argument 1, the molecule may sit in a child sketch, so the walk goes into each item's child;
  // the null test on s ends it where there is none.
  auto visit = [&](auto&& self, Sketch* s) -> void {
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if (Is3DFeature(s, i)) {
        ++features;
        EXPECT_FALSE(s->items[i].flags & kItemBoundsDirty) << SkType(s, i);
        SkRect b = SkHeader(s, i)->bounds;
        EXPECT_LT(b.left, b.right) << SkType(s, i);
      }
      self(self, GetObjChildSketch(s, i));
    }
  };
  visit(visit, g.s);
  // Without fixed atoms the announced count and the number of features agree. The check also keeps
  // the loop from passing because it met no feature at all.
  EXPECT_EQ(features, 11);
  int ok = 0;
  std::string text = WriteText(g.s, &ok);
  ASSERT_EQ(ok, 1);
  std::vector<std::string> want = kPlanes;
  // Index 22 is the body of the -15 entry. Its upper limit keeps the plus sign in the written
  // block, just as it was read.
  want[22] = "M  $3D  1  2  3  4  -60.0000  +60.0000";
  EXPECT_EQ(BlockOf(text), want) << text;
}

TEST(Molfile3D, SphereListAndPointFieldsAsRead) {
  Guard g{ReadText(Molfile(kBlock))};
  ASSERT_NE(g.s, nullptr);
  auto atoms = ItemsOfType(g.s, kObjAtom);
  auto sphere = ItemsOfType(g.s, 63);
  ASSERT_EQ(sphere.size(), 1u);
  // The centre comes first in the basis list, followed by the listed atoms. Numbers in the file
  // start at 1 and indices at 0, so atoms 3, 5 and 6 become atoms[2], atoms[4] and atoms[5].
  EXPECT_EQ(Get3DBasisList(g.s, sphere[0]), (std::vector<int32_t>{atoms[2], atoms[4], atoms[5]}));
  auto* r = SkRec<Sk3DObject>(g.s, sphere[0]);
  // The file holds one radius, and the reader puts it in both slots: the radius and the one used
  // for drawing.
  EXPECT_DOUBLE_EQ(r->exclusionRadius[0], 2.0);
  EXPECT_DOUBLE_EQ(r->exclusionRadius[1], 2.0);
  auto point = ItemsOfType(g.s, kObj3DPointPercent);
  ASSERT_EQ(point.size(), 1u);
  // The position is kept as a fraction, not as a percentage: 0.5 stands for halfway.
  EXPECT_DOUBLE_EQ(SkRec<Sk3DObject>(g.s, point[0])->distance, 0.5);
  // A fixed atom is a flag on the atom's own record. The second atom, which the -17 entry doesn't
  // name, shows that the flag is not set on every atom.
  EXPECT_TRUE(SkRec<SkAtom>(g.s, atoms[0])->flags & kAtomFixedAtom);
  EXPECT_FALSE(SkRec<SkAtom>(g.s, atoms[1])->flags & kAtomFixedAtom);
}

// The second number of a header is the colour code. The codes 0 to 5, 9 and 15 in kBlock come back
// as they were read, whereas 7 changes, so a file with this code does not survive a round trip
// letter for letter.
TEST(Molfile3D, ColourCodeSevenIsWrittenAsFive) {
  std::vector<std::string> block = {"M  $3D  1", "M  $3D -7  7 c", "M  $3D  2", "M  $3D  1  2"};
  Guard g{ReadText(Molfile(block))};
  ASSERT_NE(g.s, nullptr);
  std::vector<std::string> want = block;
  want[1] = "M  $3D -7  5 c";
  EXPECT_EQ(BlockOf(WriteText(g.s)), want);
}

TEST(Molfile3D, DeletingACentroidAtomLeavesACentroidOfTwo) {
  Guard g{ReadText(Molfile(kBlock))};
  ASSERT_NE(g.s, nullptr);
  // The second atom is one of the three the centroid rests on. Two remaining atoms still make a
  // centroid, so the feature must shrink and not go with the atom.
  DeleteObj(g.s, ItemsOfType(g.s, kObjAtom)[1]);
  CompactSketch(g.s, 1);
  // Looked up only after compaction, because indices taken before it may no longer name the same
  // items.
  auto centroid = ItemsOfType(g.s, kObj3DCentroid);
  ASSERT_EQ(centroid.size(), 1u);
  EXPECT_EQ(Get3DBasisList(g.s, centroid[0]).size(), 2u);
}

// The six lines are the count, the header, the body's number of points with the tolerance, and
// then the 45 points as 20, 20 and 5. A full line has the six characters of "M  $3D" and 20
// numbers of three columns, 66 characters in all.
TEST(Molfile3D, LongListsWriteTwentyNumbersALine) {
  SketchHolder s(NewSketch(64));
  auto atoms = AddChain(s, 45);
  int32_t line = Feature(s, kObj3DLine, atoms);
  ASSERT_GE(line, 0);
  FILE* f = std::tmpfile();
  ASSERT_EQ(Write3DMolfileLines(s, f), 1);
  auto lines = SplitLines(molfile_test::Slurp(f));
  std::fclose(f);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "M  $3D  1");
  EXPECT_EQ(lines[2], "M  $3D 45    0.0000");
  EXPECT_EQ(lines[3].size(), 6u + 60u);
  EXPECT_EQ(lines[4].size(), 6u + 60u);
  EXPECT_EQ(lines[5], "M  $3D 41 42 43 44 45");
}

// Having no features is a success, not an error: the writer returns 1 and leaves the file empty,
// without even a line announcing 0 entries.
TEST(Molfile3D, NothingToWriteWritesNoBlock) {
  SketchHolder s(NewSketch(8));
  AddChain(s, 3);
  FILE* f = std::tmpfile();
  EXPECT_EQ(Write3DMolfileLines(s, f), 1);
  EXPECT_EQ(molfile_test::Slurp(f), "");
  std::fclose(f);
}

TEST(Molfile3D, SignedPointOnNormalDistance) {
  // The distance of a point on a normal is signed when it is turned, and
  // plain, in the same columns, when it is not.
  struct Case {
    const char* distanceLine;
    int32_t direction;
  } cases[] = {{"M  $3D  4  8   +1.5000", 1}, {"M  $3D  4  8    1.5000", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distanceLine);
    // Entry 7 is a plane of three atoms, 8 its normal through atom 4, and 9 the point on that
    // normal. Only the last line differs between the cases, so the sign alone decides the
    // direction.
    std::vector<std::string> block = {"M  $3D  3",  "M  $3D -5  0 p",  "M  $3D  3    0.0000", "M  $3D  1  2  3",
                                      "M  $3D -8  0 n", "M  $3D  4  7", "M  $3D -3  0 q",
                                      c.distanceLine};
    Guard g{ReadText(Molfile(block))};
    ASSERT_NE(g.s, nullptr);
    auto p = ItemsOfType(g.s, kObj3DPointNormal);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(SkRec<Sk3DObject>(g.s, p[0])->direction, c.direction);
    // The direction has to reach the writer too: the plus sign must come back in the first case
    // and stay away in the second.
    EXPECT_EQ(BlockOf(WriteText(g.s)), block);
  }
}

// A line is read up to its 110th character: a "+" there turns the point
// on the normal, one in column 111 lies past the line and does not.
TEST(Molfile3D, LinesAreReadToTheirHundredAndTenthCharacter) {
  struct Case {
    size_t column;
    int32_t direction;
  } cases[] = {{110, 1}, {111, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    std::string body = "M  $3D  4  8    1.5000";
    // Pads the 22 characters of the body with blanks to one short of the wanted column, so the "+"
    // lands exactly on it. For column 110 that means 109 characters and then the sign.
    body.resize(c.column - 1, ' ');
    body += '+';
    std::vector<std::string> block = {"M  $3D  3",      "M  $3D -5  0 p", "M  $3D  3    0.0000",
                                      "M  $3D  1  2  3", "M  $3D -8  0 n", "M  $3D  4  7",
                                      "M  $3D -3  0 q", body};
    Guard g{ReadText(Molfile(block))};
    ASSERT_NE(g.s, nullptr);
    auto p = ItemsOfType(g.s, kObj3DPointNormal);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(SkRec<Sk3DObject>(g.s, p[0])->direction, c.direction);
  }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct BadBlock {
  const char* name;
  std::vector<std::string> block;
};

class Molfile3DBad : public ::testing::TestWithParam<BadBlock> {};

TEST_P(Molfile3DBad, FailsToRead) {
  // One bad entry fails the whole molfile: the reader returns null and no sketch with the block
  // left out. Should a block be read after all, the sketch is disposed of so that the failing test
  // doesn't leak.
  Sketch* s = ReadText(Molfile(GetParam().block));
  EXPECT_EQ(s, nullptr);
  if (s) DisposeSketch(s);
}

// Each block breaks one rule. Two atoms give a normal no plane, and a line needs more than one
// point. An entry may name only earlier ones: feature 7 naming 8 fails. Announcing 2 entries and
// giving 1 fails, as does a further "M  $3D" count line once the announced entries are read. Codes
// 0 and -18 lie outside the known ones, and only atoms can be fixed, so naming centroid 7 after
// -17 is refused.
INSTANTIATE_TEST_SUITE_P(
    Molfile3D, Molfile3DBad,
    ::testing::Values(
        BadBlock{"NormalOnAnAtom", {"M  $3D  1", "M  $3D -8  0 n", "M  $3D  3  1"}},
        BadBlock{"LineOfOnePoint", {"M  $3D  1", "M  $3D -4  0 l", "M  $3D  1    0.0000", "M  $3D  2"}},
        BadBlock{"MoreEntriesAnnounced", {"M  $3D  2", "M  $3D -9  0 ", "M  $3D  1  2    1.0000    2.0000"}},
        BadBlock{"LaterFeatureNamed", {"M  $3D  1", "M  $3D -9  0 ", "M  $3D  8  2    1.0000    2.0000"}},
        BadBlock{"AtomAfterTheLast", {"M  $3D  1", "M  $3D -7  0 c", "M  $3D  2", "M  $3D  1 99"}},
        BadBlock{"CodeZero", {"M  $3D  1", "M  $3D  0  0 x"}},
        BadBlock{"CodeBelowFixedAtoms", {"M  $3D  1", "M  $3D-18  0 x"}},
        BadBlock{"ShortBody", {"M  $3D  1", "M  $3D -9  0 ", "M  $3D  1  2"}},
        BadBlock{"EmptySphere", {"M  $3D  1", "M  $3D-16  0 ", "M  $3D  3  0  0    1.0000"}},
        BadBlock{"PlaneFromACentroid",
                 {"M  $3D  2", "M  $3D -7  0 c", "M  $3D  2", "M  $3D  1  2", "M  $3D -5  0 p", "M  $3D  3",
                  "M  $3D  3  4  7"}},
        BadBlock{"FixedFeature",
                 {"M  $3D  2", "M  $3D -7  0 c", "M  $3D  2", "M  $3D  1  2", "M  $3D-17", "M  $3D  1",
                  "M  $3D  7"}},
        BadBlock{"SecondBlock", {"M  $3D  1", "M  $3D -9  0 ", "M  $3D  1  2    1.0000    2.0000", "M  $3D  0"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

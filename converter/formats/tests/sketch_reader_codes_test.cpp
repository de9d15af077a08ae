// Sketch reader values one per row: the hydrogen placement byte (tag 38),
// the R and X element codes 106 and 107, and the font size limits.
#include <string>

#include "converter/formats/sketch_file.h"
#include "converter/store/element_table.h"
#include "sketch_bytes.h"
#include "test_env.h"

namespace {

class SketchReaderCodesTest : public FormatsTest {
 protected:
  int ReadBytes(const std::string& bytes) {
    QvxMemFree(1);
    MemBuffer b(bytes);
    return QvxReadSketch(b.get(), 1);
  }
};

TEST_F(SketchReaderCodesTest, PlacementByteGivesTheHydrogenSide) {
  const uint16_t kSides = 0x1000 | 0x2000 | 0x400 | 0x800 | 0x40 | 0x80;
  const uint16_t want[] = {0, 0x1000, 0x2000, 0x400, 0x800, 0x40, 0x80};
  for (int v = 1; v <= 6; ++v) {
    SketchBytes sk;
    sk.Header().Atom(0, 0).Rec(23, sk.W(7)).Rec(38, SketchBytes::B(v));
    sk.Atom(180, 0).Bond(0, 1).End();
    ASSERT_EQ(ReadBytes(sk.str()), 1) << v;
    const AtomRec* n = QvxAtom(1, 1);
    EXPECT_EQ(n->atom_code, kCodeN) << v;
    EXPECT_EQ(n->atom_flags & kSides, want[v]) << v;
    EXPECT_TRUE(n->atom_flags & 0x02) << v;
    // The side bit and the shown-label bit, and no other.
    EXPECT_EQ(n->atom_flags, want[v] | 0x02) << v;
  }
}

// Display byte of version 2.0 (tag 98) on a nitrogen and on a carbon.
TEST_F(SketchReaderCodesTest, DisplayByteFlags) {
  struct {
    int code;  // element code, 0 for carbon
    int v;
    uint16_t flags;  // of 0x22 | 0x04
  } cases[] = {{7, 1, 0x22}, {7, 2, 0x26}, {7, 3, 0x22}, {0, 1, 0}, {0, 2, 0x04}, {0, 3, 0x22}};
  for (const auto& c : cases) {
    SketchBytes sk;
    sk.Header().Atom(0, 0);
    if (c.code) sk.Rec(23, sk.W(c.code));
    sk.Rec(98, SketchBytes::B(c.v)).Atom(180, 0).Bond(0, 1).End();
    ASSERT_EQ(ReadBytes(sk.str()), 1) << c.code << " " << c.v;
    EXPECT_EQ(QvxAtom(1, 1)->atom_flags & 0x26, c.flags) << c.code << " " << c.v;
  }
}

// Display word of version 1.x (tag 37): bit 0x20 shows the hydrogens; bit 0
// does so only in files below version 4.
TEST_F(SketchReaderCodesTest, DisplayWordFlags) {
  struct {
    int version, word;
    bool shown;
  } cases[] = {{1, 0x20, true}, {4, 0x20, true}, {1, 0x01, true}, {4, 0x01, false}, {1, 0x02, false}};
  for (const auto& c : cases) {
    SketchBytes sk;
    sk.Header(c.version).Atom(0, 0).Rec(23, sk.W(7)).Rec(37, sk.W(c.word));
    sk.Atom(180, 0).Bond(0, 1).End();
    ASSERT_EQ(ReadBytes(sk.str()), 1) << c.version << " " << c.word;
    EXPECT_EQ((QvxAtom(1, 1)->atom_flags & 0x02) != 0, c.shown) << c.version << " " << c.word;
  }
}

// A tag-5 record after a bond's start is that bond's line width.
TEST_F(SketchReaderCodesTest, BondLineWidth) {
  SketchBytes sk;
  sk.Header().Atom(0, 0).Atom(180, 0).Bond(0, 1).Rec(5, SketchBytes::B(7)).End();
  ASSERT_EQ(ReadBytes(sk.str()), 1);
  ASSERT_EQ(QvxBondCount(1), 1);
  EXPECT_EQ(QvxBond(1, 1)->line_width, 7);
}

TEST_F(SketchReaderCodesTest, CodesForRAndX) {
  struct {
    int code;
    uint16_t atom_code;
  } cases[] = {{106, 0x80C9}, {107, 0x80CB}, {105, 0x8069}, {108, 0x806C}};
  for (const auto& c : cases) {
    SketchBytes sk;
    sk.Header().Atom(0, 0).Rec(23, sk.W(c.code)).Atom(180, 0).Bond(0, 1).End();
    ASSERT_EQ(ReadBytes(sk.str()), 1) << c.code;
    EXPECT_EQ(QvxAtom(1, 1)->atom_code, c.atom_code) << c.code;
  }
}

TEST_F(SketchReaderCodesTest, FontSizeIsKeptWithin8To16Points) {
  struct {
    int tenths;
    int points;
  } cases[] = {{50, 8}, {79, 8}, {80, 8}, {120, 12}, {160, 16}, {161, 16}, {300, 16}};
  for (const auto& c : cases) {
    SketchBytes sk;
    sk.Header().Rec(11, SketchBytes::B(5) + "Arial" + sk.W(c.tenths) + SketchBytes::B(0));
    sk.Atom(0, 0).Atom(180, 0).Bond(0, 1).End();
    ASSERT_EQ(ReadBytes(sk.str()), 1) << c.tenths;
    EXPECT_EQ(QvxHeader(1)->font_size, c.points) << c.tenths;
  }
}

}  // namespace

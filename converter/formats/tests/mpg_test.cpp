/*
 * Assembles MPG files byte by byte in memory, reads them into molecule slot 1 and checks the
 * atoms, bonds, labels and graphics that come out. MpgBytes starts with a 92-byte header and
 * appends records in call order, and ReadBytes passes the finished string through the header probe
 * to the reader. End has to come last, because the reader refuses a file without its end record.
 * The circle test goes the other way first: it fills slot 1 by hand, writes a file and reads that
 * back.
 */
#include "converter/formats/mpg.h"

#include <algorithm>
#include <cstdlib>

#include "converter/perception/alias_expansion.h"
#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "platform/byte_order.h"
#include "test_env.h"

namespace {

// Each record opens with a 16-bit little-endian word that tells its kind: 1 for a bond, 2 for a
// shape, 16 for a text, 0 for the end. Bytes that a method does not set stay zero.
class MpgBytes {
 public:
  MpgBytes() : s_(92, '\0') { s_.replace(0, 6, "MPG5.0"); }
  MpgBytes& Bond(int x1, int y1, int x2, int y2, int type = 1) {
    std::string r(30, '\0');
    Put(r, 0, 1);
    Put(r, 12, x1);
    Put(r, 14, y1);
    Put(r, 16, x2);
    Put(r, 18, y2);
    r[20] = static_cast<char>(type);
    s_ += r;
    return *this;
  }
  // A text record has no fixed length: 20 bytes with the position, then the characters and a
  // closing zero byte, so the next record starts right after that zero.
  MpgBytes& Text(int x, int y, const std::string& text) {
    std::string r(20, '\0');
    Put(r, 0, 16);
    Put(r, 6, x);
    Put(r, 8, y);
    s_ += r + text + std::string(1, '\0');
    return *this;
  }
  MpgBytes& Circle(int cx, int cy, int px, int py) {
    std::string r(30, '\0');
    Put(r, 0, 2);
    Put(r, 12, px);
    Put(r, 14, py);
    Put(r, 16, px);
    Put(r, 18, py);
    Put(r, 20, 0x0200);
    Put(r, 24, cx);
    Put(r, 26, cy);
    s_ += r;
    return *this;
  }
  MpgBytes& Brackets(int x1, int y1, int x2, int y2) {
    std::string r(30, '\0');
    Put(r, 0, 2);
    Put(r, 12, x1);
    Put(r, 14, y1);
    Put(r, 16, x2);
    Put(r, 18, y2);
    Put(r, 20, 0x4010);
    s_ += r;
    return *this;
  }
  MpgBytes& End() {
    s_ += std::string(30, '\0');
    return *this;
  }
  const std::string& str() const { return s_; }

 private:
  // Writes two bytes at offset at, counted from the start of the record, which must already be
  // long enough. A negative value wraps to its 16-bit two's complement form: -20 is stored as
  // 0xFFEC.
  static void Put(std::string& r, int at, int v) {
    voka::PutLE16(&r[at], static_cast<uint16_t>(v));
  }
  std::string s_;
};

class MpgTest : public FormatsTest {
 protected:
  int ReadBytes(const std::string& bytes) {
    MemBuffer b(bytes);
    // -1 means that the probe did not know the header, which keeps that case apart from the 0 that
    // the reader returns for a damaged body.
    if (!QvxBufferIsMPG(b.get())) return -1;
    return QvxReadMPG(b.get(), 1);
  }
};

TEST_F(MpgTest, VersionFromTheHeader) {
  struct Case {
    std::string head;
    int version;
  } cases[] = {{"MPG4.1", 41}, {"MPG4.2", 42}, {"MPG5.0", 50}, {"XPG5.0", 0}, {"MP", 0}};
  for (const Case& c : cases) {
    MemBuffer b(c.head + std::string(10, '\0'));
    EXPECT_EQ(QvxBufferIsMPG(b.get()), c.version) << c.head;
  }
}

TEST_F(MpgTest, BondEndsMeetInAtomsAndTextsLabelThem) {
  QvxSetExpandAliases(0);
  MpgBytes m;
  // The ends (100, 0) and (110, 10) are 10 units apart on each axis and become atom 2, so two
  // bonds give three atoms. The text at (105, 5) lies close enough to name that atom, while COOH
  // is no element and stays as a label on atom 3.
  m.Bond(0, 0, 100, 0).Bond(110, 10, 150, 60, 2).Text(105, 5, "N").Text(150, 60, "COOH");
  // Far from both bonds, this text belongs to no atom and has to come back as a graphic.
  m.Text(400, 400, std::string("free\x01text", 9)).End();
  ASSERT_EQ(ReadBytes(m.str()), 1);
  ASSERT_EQ(QvxAtomCount(1), 3);
  ASSERT_EQ(QvxBondCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeN);
  EXPECT_STREQ(QvxAtom(1, 3)->label, "COOH");
  EXPECT_TRUE(QvxAtom(1, 3)->atom_flags & kAtomAlias);
  ASSERT_EQ(QvxGraphicCount(1), 1);
  const uint8_t* t = QvxGraphic(1, 1);
  EXPECT_EQ(t[0], kGraphicText);
  EXPECT_EQ(GobjGet32(t, gobj::kPointSize), 10);
  EXPECT_EQ(t[gobj::kTextData + 8], 't');  // the control character was dropped
}

// The writer raises a mass and a charge with the byte 2 ("\x02" 1 "\x02" 3
// before C; "\x02" 1 or "\x02" "-" "\x02" 1 after N): read back, the atom
// keeps its element, mass and charge instead of becoming a labelled carbon.
TEST_F(MpgTest, RaisedMassAndChargeLabelsGiveTheirAtom) {
  QvxSetExpandAliases(0);
  // The literals are split after \x02 because a hex escape swallows all hex digits that follow:
  // "\x021" would be the single character 0x21. In the last case the unraised x spoils the charge
  // reading, so the atom stays a carbon labelled N1x.
  struct Case {
    std::string text;
    uint16_t code;
    int mass, charge;
    const char* label;
  } cases[] = {{"N\x02" "1", kCodeN, 0, 1, ""},
               {"O\x02-\x02" "1", kCodeO, 0, -1, ""},
               {"\x02" "1\x02" "3C", kCodeC, 13, 0, ""},
               {"N\x02" "1x", kCodeC, 0, 0, "N1x"}};
  for (const Case& c : cases) {
    MpgBytes m;
    m.Bond(0, 0, 100, 0).Text(100, 0, c.text).End();
    ASSERT_EQ(ReadBytes(m.str()), 1);
    const AtomRec* a = QvxAtom(1, 2);
    EXPECT_EQ(a->atom_code, c.code) << c.label;
    EXPECT_EQ(a->mass, c.mass) << c.label;
    EXPECT_EQ(QvxGetCharge(a), c.charge) << c.label;
    EXPECT_STREQ(a->label, c.label);
  }
}

TEST_F(MpgTest, FileCutBeforeItsEndRecordIsNotRead) {
  MpgBytes m;
  m.Bond(0, 0, 100, 0);
  std::string whole = m.str();
  // Without the end record, or cut inside a record, the file is not whole.
  EXPECT_EQ(ReadBytes(whole + std::string("\x01\x00\x00", 3)), 0);
  EXPECT_EQ(ReadBytes(whole), 0);
  m.End();
  EXPECT_EQ(ReadBytes(m.str()), 1);
  EXPECT_EQ(QvxBondCount(1), 1);
  // The header and one bond make 92 + 30 = 122 bytes, so n runs from 0 to 130 and the cuts at 125
  // and 130 fall inside the end record. The check is "not 1" because a cut within the signature
  // can give -1 instead of 0.
  for (size_t n = 0; n < whole.size() + 12; n += 5) EXPECT_NE(ReadBytes(m.str().substr(0, n)), 1) << n;
  MpgBytes texts;
  texts.Text(10, 10, "hello").End();
  EXPECT_EQ(ReadBytes(texts.str()), 1);
  EXPECT_EQ(QvxAtomCount(1), 0);
  EXPECT_EQ(QvxGraphicCount(1), 1);
}

TEST_F(MpgTest, OldListLayout) {
  // The 4.1 layout differs from 5.0: a 140-byte header, then a list of 32-byte bonds closed by 32
  // zero bytes, then a list of texts closed by 18 zero bytes. Bond kind and type are single bytes
  // here.
  std::string s = "MPG4.1" + std::string(134, '\0');
  std::string bond(32, '\0');
  bond[0] = 1;
  bond[2] = 9;  // aromatic double
  voka::PutLE16(&bond[12], 100);
  s += bond + std::string(32, '\0');
  std::string text(18, '\0');
  text[1] = 1;
  voka::PutLE16(&text[14], 100);
  s += text + std::string("\x81", 1) + std::string(1, '\0') + std::string(18, '\0');
  ASSERT_EQ(ReadBytes(s), 1);
  ASSERT_EQ(QvxBondCount(1), 1);
  EXPECT_STREQ(QvxAtom(1, 2)->label, "\xe1");  // old code 1: 'a' with bit 7
}

// Bond ends less than 20 file units apart in x and in y (1000 store units)
// are one atom.
TEST_F(MpgTest, BondEndsMeetWithinTwentyUnits) {
  struct Case {
    // The limit holds for each axis by itself: (19, 19) still joins, though the points are almost
    // 27 units apart in a straight line, while 20 on one axis alone gives a fourth atom.
    int dx, dy, atoms;
  } cases[] = {{0, 0, 3}, {19, 0, 3}, {0, 19, 3}, {19, 19, 3}, {-19, 0, 3},
               {20, 0, 4}, {0, 20, 4}, {-20, 0, 4}, {0, -20, 4}};
  for (const Case& c : cases) {
    MpgBytes m;
    m.Bond(0, 0, 100, 0).Bond(100 + c.dx, c.dy, 150, 80).End();
    ASSERT_EQ(ReadBytes(m.str()), 1) << c.dx << "," << c.dy;
    EXPECT_EQ(QvxAtomCount(1), c.atoms) << c.dx << "," << c.dy;
  }
}

TEST_F(MpgTest, BracketPairsAreScaledLikeTheBondsTheyEnclose) {
  MpgBytes m;
  m.Bond(100, 100, 300, 100).Brackets(50, 50, 350, 150).End();
  ASSERT_EQ(ReadBytes(m.str()), 1);
  ASSERT_EQ(QvxBondCount(1), 1);
  ASSERT_EQ(QvxGraphicCount(1), 1);
  const uint8_t* o = QvxGraphic(1, 1);
  ASSERT_EQ(o[0], kGraphicShape);
  EXPECT_EQ(o[1], kShapeBrackets);
  // The corners may come back in either order, so the checks below use differences without sign
  // and the smaller and larger value of each pair.
  int32_t x1 = GobjGet32(o, gobj::kX1), x2 = GobjGet32(o, gobj::kX2);
  int32_t y1 = GobjGet32(o, gobj::kY1), y2 = GobjGet32(o, gobj::kY2);
  // 300 by 100 file units, 50 store units each, around the bond's atoms.
  EXPECT_EQ(std::abs(x2 - x1), 15000);
  EXPECT_EQ(std::abs(y2 - y1), 5000);
  for (int i = 1; i <= 2; ++i) {
    const AtomRec* a = QvxAtom(1, i);
    EXPECT_GT(a->x, std::min(x1, x2)) << i;
    EXPECT_LT(a->x, std::max(x1, x2)) << i;
    EXPECT_GT(a->y, std::min(y1, y2)) << i;
    EXPECT_LT(a->y, std::max(y1, y2)) << i;
  }
}

TEST_F(MpgTest, GroupTooLongWrittenOutIsNotExpanded) {
  QvxSetExpandAliases(1);
  MpgBytes m;
  m.Bond(0, 0, 100, 0).Text(100, 0, "(CH2)99CH3").End();
  int read = ReadBytes(m.str());
  // Switched off before the first assertion, since a failing ASSERT leaves the test at once and
  // would leave expansion on for the tests that follow.
  QvxSetExpandAliases(0);
  ASSERT_EQ(read, 1);
  // Not a wrong chain: the labelled atom stays the one atom it was.
  EXPECT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxBondCount(1), 1);
}

TEST_F(MpgTest, WrittenCircleKeepsItsRadius) {
  ASSERT_TRUE(QvxMem(1, 1, 2, 1));
  MolHeader* h = QvxHeader(1);
  for (int i = 0; i < 2; ++i) {
    AtomRec* a = QvxAtom(1, i + 1);
    std::memset(a, 0, sizeof *a);
    a->atom_code = kCodeC;
    a->x = i * 10000;
  }
  QvxSetCharge(QvxAtom(1, 2), -1);
  // The records are filled in directly, so the counts in the header have to be set by hand.
  h->atom_count = 2;
  BondRec* b = QvxBond(1, 1);
  std::memset(b, 0, sizeof *b);
  b->atom1 = 1;
  b->atom2 = 2;
  b->bond_type = 1;
  h->bond_count = 1;
  QvxGraphicBegin(1, 17);
  QvxGraphicPoints(0, 20000, 10000, 30000);
  QvxGraphicEnd();
  // The writer returns 0 for success, whereas the reader returns 1.
  ASSERT_EQ(QvxWriteMPG(1, File("c.mpg").c_str()), 0);
  std::string bytes = Read(File("c.mpg"));
  EXPECT_EQ(bytes.substr(0, 6), "MPG5.0");
  // The charged carbon is written with its charge.
  EXPECT_NE(bytes.find(std::string("C\x02-\x02" "1", 5)), std::string::npos);
  // Slot 1 is emptied so that the checks below see what the file holds and not the molecule built
  // above.
  QvxMemFree(1);
  ASSERT_EQ(ReadBytes(bytes), 1);
  ASSERT_EQ(QvxGraphicCount(1), 1);
  const uint8_t* o = QvxGraphic(1, 1);
  // The circle was drawn from x 0 to x 10000. The margin of 100 leaves room for rounding to whole
  // file units.
  EXPECT_NEAR(GobjGet32(o, gobj::kX2) - GobjGet32(o, gobj::kX1), 10000, 100);
}

}  // namespace

/*
 * Checks the sketch reader, the writer, the Mac-to-PC converter and the search for a sketch
 * embedded in other data. Streams are mostly built with SketchBytes and passed through a memory
 * buffer; what the reader makes of them is then looked up in slot 1, which the tests share with
 * the writer and reuse from one read to the next. Writer output is either compared byte by byte or
 * read back. Expected bytes are spelled out where a matching change to reader and writer would
 * otherwise go unnoticed.
 */
#include "converter/formats/sketch_file.h"

#include "converter/formats/format_table.h"
#include "converter/formats/smiles.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "sketch_bytes.h"
#include "test_env.h"

namespace {

class SketchTest : public FormatsTest {
 protected:
  // Returns the reader's own result: 1 when the stream was taken into slot 1, 0 when it was
  // refused.
  int ReadBytes(const std::string& bytes) {
    MemBuffer b(bytes);
    return QvxReadSketch(b.get(), 1);
  }
  // Converts through a fixed 64 KB output buffer. The write position is taken before the buffer is
  // unregistered, as it alone tells how much of the buffer is the result. The check is an EXPECT
  // because a fatal ASSERT cannot be used in a function that returns a value.
  std::string MacToPC(const std::string& mac) {
    MemBuffer in(mac);
    std::vector<uint8_t> out(65536);
    FileBuffer* w = HbRegisterMemBuffer(out.data(), static_cast<uint32_t>(out.size()));
    EXPECT_EQ(QvxSketchMacToPC(in.get(), w), 1);
    uint32_t n = HbTell(w);
    HbUnregister(w);
    return std::string(out.begin(), out.begin() + n);
  }
};

// The order is told from the first record: length 3 stored as 03 00 gives 1 (PC), as 00 03 gives 2
// (Mac). Tag 122 is accepted as a first record besides tag 1, while tag 2, a version byte of 0x20
// and a stream of two bytes give 0. The strings carry explicit sizes because they contain zero
// bytes.
TEST_F(SketchTest, ByteOrderTest) {
  struct Case {
    std::string bytes;
    int order;
  } cases[] = {{std::string("\x01\x03\x00\x04", 4), 1},
               {std::string("\x01\x00\x03\x04", 4), 2},
               {std::string("\x01\x03\x00\x20", 4), 0},
               {std::string("\x7a\x03\x00\x04", 4), 1},
               {std::string("\x02\x03\x00\x04", 4), 0},
               {std::string("\x01\x03", 2), 0}};
  for (const Case& c : cases) {
    MemBuffer b(c.bytes);
    EXPECT_EQ(QvxSketchByteOrder(b.get()), c.order);
  }
  const uint8_t v[4] = {1, 3, 0, 4};
  // The version is the data byte of the header record, here the fourth byte.
  EXPECT_EQ(QvxSketchDataVersion(v, 4), 4);
}

// Compares the converted stream as a whole, so tags, lengths and data must all agree. Words and
// floats are reversed, and font names are replaced by their PC ones. A new name changes both its
// count byte and the record length: for Times the count goes from 5 to 13 and the length from 11
// to 19.
TEST_F(SketchTest, MacRecordsBecomePcRecords) {
  SketchBytes mac(true);
  mac.Rec(122, SketchBytes::B(5));  // before the header: dropped
  mac.Header().Rec(13, mac.W(1) + mac.W(2) + mac.W(-3 & 0xFFFF) + mac.W(4));
  mac.Rec(11, SketchBytes::B(5) + "Times" + mac.W(120) + SketchBytes::B(0));
  mac.Rec(11, SketchBytes::B(6) + "Geneva" + mac.W(100) + SketchBytes::B(0));
  // The tag 58 record has no counterpart in the expected stream: the converter leaves it out. The
  // float 1.5 goes in as 3F C0 00 00 and must come out as 00 00 C0 3F.
  mac.Rec(58, "xyz").Rec(22, mac.F(1.5f) + mac.F(-2.0f)).End();
  std::string pc = MacToPC(mac.str());
  SketchBytes want;
  want.Header().Rec(13, want.W(1) + want.W(2) + want.W(-3 & 0xFFFF) + want.W(4));
  want.Rec(11, SketchBytes::B(13) + "NewTimesRoman" + want.W(120) + SketchBytes::B(0));
  want.Rec(11, SketchBytes::B(5) + "Arial" + want.W(100) + SketchBytes::B(0));
  want.Rec(22, want.F(1.5f) + want.F(-2.0f)).End();
  EXPECT_EQ(pc, want.str());
  // The tag-13 length bytes 00 0A became 0A 00.
  EXPECT_EQ(pc.substr(4, 3), std::string("\x0d\x0a\x00", 3));
}

// Feeds one Mac style run covering CH3 and expects two PC styles, since the condensed style marks
// a formula whose digit is lowered. PC text data is a 28-byte head, 35 bytes for each style and
// then two bytes per character: the character and its style's index.
TEST_F(SketchTest, MacTextGetsPcLayoutWithFormulaDigits) {
  SketchBytes mac(true);
  std::string d(18, '\0');
  d += std::string("\x00\x03", 2) + "CH3";
  int runs = 1;
  int s = 24 + 4 * runs;
  d += std::string(1, 0) + std::string(1, static_cast<char>(s));
  d += std::string(20, '\0');
  d += std::string("\x00\x00\x00\x00", 4);  // run: first char 0, style 0
  d += std::string(6, '\0');
  std::string style(18, '\0');
  style[5] = 12;  // point size
  style[7] = 21;  // font: Arial class
  style[8] = 32;  // condensed: chemical formula
  d += style;
  mac.Header().Rec(21, d).End();
  std::string pc = MacToPC(mac.str());
  // Header 4 bytes, then tag 21 and its length.
  ASSERT_GT(pc.size(), 7u + 28 + 35 + 6);
  // Four header bytes, one tag byte and two length bytes come before the text data.
  size_t data = 7;
  EXPECT_EQ(static_cast<uint8_t>(pc[4]), 21);
  const char* runs_at = pc.data() + data + 18;
  EXPECT_EQ(runs_at[0], 2);  // two runs: letters, then the lowered digit
  // With two styles the characters start at 7 + 28 + 70 = 105.
  size_t chars = data + 28 + 35 * 2;
  // The literal is split before the 3 because a hex escape takes in every hex digit that follows,
  // so \x00 and 3 would merge into one character.
  EXPECT_EQ(pc.substr(chars, 6), std::string("C\x00H\x00" "3\x01", 6));
  // The second style entry starts at 7 + 28 + 35 = 70, and its flag byte follows a 32-byte font
  // name.
  EXPECT_EQ(static_cast<uint8_t>(pc[data + 28 + 35 + 32]), 0x10);  // subscript flag
}

TEST_F(SketchTest, EmbeddedDataEndsAfterItsClosingTag) {
  SketchBytes sk;
  // The tag 19 record opens a group, so the first closing record ends only that group. The search
  // has to count nesting to reach the second one, which ends the sketch.
  sk.Header().Rec(19, "").Atom(1, 2).End().End();
  std::string data = std::string("metafile") + std::string("QELSK\0\0", 7) + sk.str() + "trailing";
  uint32_t start = 0, length = 0;
  ASSERT_EQ(QvxSketchFindEmbedded(reinterpret_cast<const uint8_t*>(data.data()),
                                  static_cast<uint32_t>(data.size()), &start, &length),
            1);
  // Eight bytes of "metafile" and the seven-byte marker come before the sketch. The length
  // excludes the text after the closing record.
  EXPECT_EQ(start, 15u);
  EXPECT_EQ(length, sk.str().size());
  EXPECT_EQ(QvxSketchFindEmbedded(reinterpret_cast<const uint8_t*>("no marker"), 9, &start, &length), 0);
}

TEST_F(SketchTest, AtomsChargesAndBonds) {
  SketchBytes sk;
  sk.Header().Atom(0, 0);                                   // carbon: no tag 23
  sk.Atom(180, 0).Rec(23, sk.W(8)).Rec(27, SketchBytes::B(15));  // O-
  sk.Atom(360, 0).Rec(23, sk.W(200));                      // code above 131: dropped
  // This pair of records reads as bond_stereo 1; WriterRecords looks for the same eight bytes in
  // the writer's output.
  sk.Bond(0, 1).Rec(82, SketchBytes::B(1)).Rec(41, SketchBytes::B(6));
  sk.Bond(0, 7);  // refers to nothing: dropped
  sk.End();
  ASSERT_EQ(ReadBytes(sk.str()), 1);
  ASSERT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeC);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeO);
  // The charge byte is the charge plus 16, so 15 is -1 and the 17 expected in WriterRecords is +1.
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), -1);
  ASSERT_EQ(QvxBondCount(1), 1);
  EXPECT_EQ(QvxBond(1, 1)->atom1, 1);
  EXPECT_EQ(QvxBond(1, 1)->atom2, 2);
  EXPECT_EQ(QvxBond(1, 1)->bond_stereo, 1);
  // 180 file units are 10000 store units.
  EXPECT_EQ(QvxAtom(1, 2)->x - QvxAtom(1, 1)->x, 10000);
}

TEST_F(SketchTest, LabelsMarkTheirAttachment) {
  SketchBytes sk;
  // The byte before the text is its length, caret included. The caret marks the attachment point:
  // it is taken out of the label and its position is kept in label[19], so "^OH" gives 0 and
  // "NH^2" gives 2.
  sk.Header().Atom(0, 0).Rec(25, SketchBytes::B(3) + "^OH");
  sk.Atom(180, 0).Rec(25, SketchBytes::B(4) + "NH^2");
  // An alias atom (type 272) whose group has no atom after it stays as a
  // label-only atom (code 0) with its text in a group record.
  // Its text, 18 characters at most, is written back as the atom's label.
  sk.Atom(360, 0).Rec(23, sk.W(272)).Rec(25, SketchBytes::B(20) + "CH2CH2CH2CH2CH2CH3Me").End();
  ASSERT_EQ(ReadBytes(sk.str()), 1);
  ASSERT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, 0);
  ASSERT_EQ(QvxGroupCount(1), 1);
  EXPECT_STREQ(QvxGroup(1, 1)->label, "CH2CH2CH2CH2CH2CH3");
  const AtomRec* a = QvxAtom(1, 1);
  EXPECT_STREQ(a->label, "OH");
  EXPECT_TRUE(a->atom_flags & kAtomHRight);
  EXPECT_TRUE(a->atom_flags & kAtomAlias);
  EXPECT_EQ(a->label[19], 0);
  EXPECT_STREQ(QvxAtom(1, 2)->label, "NH2");
  EXPECT_EQ(QvxAtom(1, 2)->label[19], 2);
  std::string path = File("labels.skc");
  ASSERT_EQ(QvxWriteSketch(1, path.c_str(), 4), 0);
  ASSERT_EQ(ReadBytes(Read(path)), 1);
  ASSERT_EQ(QvxAtomCount(1), 3);
  // The label is looked for on all three atoms, so the check does not depend on where the writer
  // placed the alias atom.
  int found = 0;
  for (int i = 1; i <= 3; ++i) found += std::string(QvxAtom(1, i)->label) == "CH2CH2CH2CH2CH2CH3";
  EXPECT_EQ(found, 1);
}

// A record is read from its first 1024 data bytes: a text of 500
// characters keeps those its 28-byte head and 35-byte style entries leave
// room for, (1024 - 28 - 35 n) / 2.
TEST_F(SketchTest, ALongTextKeepsWhatItsFirst1024BytesHold) {
  // One style leaves (1024 - 63) / 2 = 480 characters and two leave (1024 - 98) / 2 = 463, the odd
  // byte being lost in the first case.
  struct Case {
    int styles, kept;
  } cases[] = {{1, 480}, {2, 463}};
  const int c = 500;
  for (const Case& k : cases) {
    SketchBytes sk;
    // The leading word is the size of the data after itself, hence the -2. The character count
    // sits at offset 14 and the style count at offset 18 of the 28-byte head.
    std::string d = sk.W(28 + 35 * k.styles + 2 * c - 2) + std::string(12, '\0') + sk.W(c) + std::string(2, '\0') +
                    sk.W(k.styles) + std::string(8, '\0');
    for (int i = 0; i < k.styles; ++i) d += "Arial" + std::string(27, '\0') + SketchBytes::B(0) + sk.W(120);
    for (int i = 0; i < c; ++i) d += "A" + SketchBytes::B(0);
    // The record still states its full length, 1063 data bytes with one style. The reader must
    // step over the part it does not keep, or it would miss the closing record.
    sk.Header().Atom(0, 0).Rec(3, SketchBytes::B(9)).Rec(13, sk.W(0) + sk.W(0) + sk.W(90) + sk.W(20)).Rec(21, d).End();
    ASSERT_EQ(ReadBytes(sk.str()), 1) << k.styles;
    ASSERT_EQ(QvxGraphicCount(1), 1) << k.styles;
    const uint8_t* o = QvxGraphic(1, 1);
    int n = 0;
    // Stored text is also pairs of character and style, hence the step of 2. The object's length
    // bounds the scan.
    for (int at = gobj::kTextData; at < QvxGraphicLength(1, 1) && o[at] == 'A'; at += 2) ++n;
    EXPECT_EQ(n, k.kept) << k.styles;
  }
}

TEST_F(SketchTest, ClosedPolylineGivesOneLinePerSide) {
  SketchBytes sk;
  // The second word is the number of points. Four points have only three segments between them, so
  // the fourth line is the closing side from (0,100) back to (0,0).
  std::string pts = sk.W(0) + sk.W(4);
  int xy[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (auto& p : xy) pts += sk.W(p[0]) + sk.W(p[1]);
  sk.Header().Rec(3, SketchBytes::B(5)).Rec(17, pts).End();
  ASSERT_EQ(ReadBytes(sk.str()), 1);
  EXPECT_EQ(QvxGraphicCount(1), 4);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(QvxGraphic(1, n)[0], kGraphicLine);
}

TEST_F(SketchTest, CutOffAndDeeplyNestedStreamsEnd) {
  SketchBytes sk;
  sk.Header().Atom(0, 0).Atom(180, 0).Bond(0, 1);
  // Without its closing tag (and no count to meet) the stream is cut off.
  EXPECT_EQ(ReadBytes(sk.str()), 0);
  // Each proper prefix, the empty one included, must be refused, wherever in a record it stops.
  for (size_t n = 0; n < sk.str().size(); ++n) EXPECT_EQ(ReadBytes(sk.str().substr(0, n)), 0);
  sk.End();
  ASSERT_EQ(ReadBytes(sk.str()), 1);
  EXPECT_EQ(QvxBondCount(1), 1);
  // 40 nested groups are the most the reader accepts. Both streams close every group and then the
  // sketch (42 closing records for 41 groups), so depth is the only reason for the refusal.
  SketchBytes deep;
  deep.Header();
  for (int i = 0; i < 41; ++i) deep.Rec(19, "");
  deep.Atom(0, 0);
  for (int i = 0; i < 42; ++i) deep.End();
  EXPECT_EQ(ReadBytes(deep.str()), 0);
  SketchBytes ok;
  ok.Header();
  for (int i = 0; i < 40; ++i) ok.Rec(19, "");
  ok.Atom(0, 0);
  for (int i = 0; i < 41; ++i) ok.End();
  EXPECT_EQ(ReadBytes(ok.str()), 1);
}

// A molecule with most of what a sketch holds.
void BuildMolecule() {
  // The last two arguments match the ten atoms and ten bonds of the tables below; a row added
  // there needs them raised as well.
  ASSERT_TRUE(QvxMem(1, 1, 10, 10));
  MolHeader* h = QvxHeader(1);
  // The first six atoms form a regular hexagon with sides of 10000, the sixth carrying mass 13.
  // The others bring one feature each: a positive and a negative charge, an alias label, and an
  // element code with its high bit set.
  struct A {
    uint16_t code;
    int x, y, charge, mass;
    const char* label;
  } atoms[] = {{kCodeC, 0, 0, 0, 0, nullptr},          {kCodeC, 10000, 0, 0, 0, nullptr},
               {kCodeC, 15000, 8660, 0, 0, nullptr},   {kCodeC, 10000, 17320, 0, 0, nullptr},
               {kCodeC, 0, 17320, 0, 0, nullptr},      {kCodeC, -5000, 8660, 0, 13, nullptr},
               {kCodeN, -15000, 8660, 1, 0, nullptr},  {kCodeO, 20000, 0, -1, 0, nullptr},
               {kCodeC, 25000, 8660, 0, 0, "OMe"},     {0x8011, -5000, -8660, 0, 0, nullptr}};
  for (const A& a : atoms) {
    // Atoms are numbered from 1, so the raised count is also the new atom's index.
    h->atom_count = static_cast<uint16_t>(h->atom_count + 1);
    AtomRec* r = QvxAtom(1, h->atom_count);
    // The record is cleared first because only some of its fields are set below.
    std::memset(r, 0, sizeof *r);
    r->atom_code = a.code;
    r->x = a.x;
    r->y = a.y;
    QvxSetCharge(r, a.charge);
    r->mass = static_cast<uint8_t>(a.mass);
    if (a.label) {
      std::snprintf(r->label, sizeof r->label, "%s", a.label);
      r->atom_flags = kAtomAlias;
    }
  }
  // Alternating single and double bonds close the ring. The bonds to atoms 7, 8 and 10 carry the
  // stereo codes 3, 4 and 7.
  struct B {
    int a1, a2, type, stereo;
  } bonds[] = {{1, 2, 1, 0}, {2, 3, 2, 0}, {3, 4, 1, 0}, {4, 5, 2, 0}, {5, 6, 1, 0},
               {6, 1, 2, 0}, {6, 7, 1, 3}, {2, 8, 1, 4}, {3, 9, 1, 0}, {1, 10, 1, 7}};
  for (const B& b : bonds) {
    h->bond_count = static_cast<uint16_t>(h->bond_count + 1);
    BondRec* r = QvxBond(1, h->bond_count);
    std::memset(r, 0, sizeof *r);
    r->atom1 = static_cast<uint16_t>(b.a1);
    r->atom2 = static_cast<uint16_t>(b.a2);
    r->bond_type = static_cast<uint16_t>(b.type);
    r->bond_stereo = static_cast<uint16_t>(b.stereo);
  }
  QvxBuildConnections(1);
  Findring(1);
  QvxPerceiveAromatic(1);
  // Four graphic objects follow: a line with property 4 set, two shapes and a text. Properties and
  // text belong to the object opened by the latest QvxGraphicBegin, so they come before its
  // QvxGraphicEnd.
  QvxGraphicBegin(1, 1);
  QvxGraphicPoints(0, -20000, 20000, -20000);
  QvxGraphicProperty(4, 1);
  QvxGraphicEnd();
  QvxGraphicBegin(1, 17);
  QvxGraphicPoints(-30000, -30000, -20000, -20000);
  QvxGraphicEnd();
  QvxGraphicBegin(1, 19);
  QvxGraphicPoints(-20000, -10000, 30000, 25000);
  QvxGraphicEnd();
  // Pairs of a character and its style byte, ended by a zero pair; only the digit has a style of
  // its own.
  const uint8_t text[] = {'H', 0x00, '2', 0x80, 'O', 0x00, 0, 0};
  QvxGraphicBegin(1, 64);
  QvxGraphicPoints(30000, 30000, 30000, 30000);
  QvxGraphicProperty(17, 4000);
  QvxGraphicProperty(18, 10);
  QvxGraphicText(sizeof text);
  QvxGraphicTextData(text, sizeof text);
  QvxGraphicEnd();
}

TEST_F(SketchTest, VersionFourRoundTrip) {
  BuildMolecule();
  ASSERT_EQ(QvxWriteSketch(1, File("r.skc").c_str(), 4), 0);
  std::string bytes = Read(File("r.skc"));
  // The stream must end with the closing record: tag 20, length 2, no data.
  EXPECT_EQ(bytes.substr(bytes.size() - 3), std::string("\x14\x02\x00", 3));
  // The writer moved and flipped slot 1; keep it as the reference.
  std::vector<AtomRec> atoms;
  std::vector<BondRec> bonds;
  for (int i = 1; i <= QvxAtomCount(1); ++i) atoms.push_back(*QvxAtom(1, i));
  for (int i = 1; i <= QvxBondCount(1); ++i) bonds.push_back(*QvxBond(1, i));
  std::vector<int> kinds;
  // Packs an object's first two bytes, its kind and subkind, into one number.
  for (int n = 1; n <= QvxGraphicCount(1); ++n) kinds.push_back(QvxGraphic(1, n)[0] * 256 + QvxGraphic(1, n)[1]);
  // The slot is emptied so that the checks below can only see what the reader put there.
  QvxMemFree(1);
  ASSERT_EQ(ReadBytes(bytes), 1);
  ASSERT_EQ(QvxAtomCount(1), static_cast<int>(atoms.size()));
  ASSERT_EQ(QvxBondCount(1), static_cast<int>(bonds.size()));
  // One file unit in store units, rounded up: 55 + 1 = 56.
  const int32_t tol = 10000 / 180 + 1;
  for (size_t i = 0; i < atoms.size(); ++i) {
    const AtomRec* a = QvxAtom(1, static_cast<int>(i + 1));
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(a->atom_code, atoms[i].atom_code);
    EXPECT_EQ(QvxGetCharge(a), QvxGetCharge(&atoms[i]));
    EXPECT_EQ(a->mass, atoms[i].mass);
    EXPECT_STREQ(a->label, atoms[i].label);
    // Relative positions, y mirrored back by the reader.
    // The file holds x + 10000 of the slot after the writer's move to the
    // origin; the reader keeps that offset.
    EXPECT_NEAR(a->x, atoms[i].x + 10000, tol);
    // Heights are compared relative to the first atom. Two converted coordinates enter the
    // difference, so the tolerance doubles.
    EXPECT_NEAR(a->y - QvxAtom(1, 1)->y, -(atoms[i].y - atoms[0].y), 2 * tol);
  }
  for (size_t i = 0; i < bonds.size(); ++i) {
    const BondRec* b = QvxBond(1, static_cast<int>(i + 1));
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(b->atom1, bonds[i].atom1);
    EXPECT_EQ(b->atom2, bonds[i].atom2);
    // Only the low five bits are compared, leaving out flags set above them.
    EXPECT_EQ(b->bond_type & 0x1F, bonds[i].bond_type & 0x1F);
    EXPECT_EQ(b->bond_stereo, bonds[i].bond_stereo);
  }
  ASSERT_EQ(QvxGraphicCount(1), static_cast<int>(kinds.size()));
  for (size_t n = 0; n < kinds.size(); ++n) {
    const uint8_t* o = QvxGraphic(1, static_cast<int>(n + 1));
    // For shapes both bytes must match. For other objects the second byte is borrowed from the
    // reference, which leaves only the first to be compared.
    int kind = o[0] == kGraphicShape ? o[0] * 256 + o[1] : o[0] * 256 + (kinds[n] & 0xFF);
    EXPECT_EQ(kind, kinds[n]);
  }
}

// The pseudo atoms R and X travel as 106 and 107 and come back as
// themselves.
TEST_F(SketchTest, PseudoAtomsRAndXRoundTrip) {
  ASSERT_EQ(QvxReadSmiles("CCCC", 1), 1);
  QvxAtom(1, 2)->atom_code = kCodeR;
  QvxAtom(1, 4)->atom_code = kCodeX;
  ASSERT_EQ(QvxWriteSketch(1, File("rx.skc").c_str(), 4), 0);
  QvxMemFree(1);
  ASSERT_EQ(ReadBytes(Read(File("rx.skc"))), 1);
  ASSERT_EQ(QvxAtomCount(1), 4);
  // Counts instead of indexes, so the test asks for one of each and not for a given atom order.
  int r = 0, x = 0;
  for (int i = 1; i <= 4; ++i) {
    r += QvxAtom(1, i)->atom_code == kCodeR;
    x += QvxAtom(1, i)->atom_code == kCodeX;
  }
  EXPECT_EQ(r, 1);
  EXPECT_EQ(x, 1);
}

// Looks for single records in the written bytes, each spelled as tag, length and data. The atoms
// are a charged carbon, a chlorine, a hydrogen of mass 2 and an atom with only a label.
TEST_F(SketchTest, WriterRecords) {
  ASSERT_TRUE(QvxMem(1, 1, 4, 3));
  MolHeader* h = QvxHeader(1);
  uint16_t codes[4] = {kCodeC, 0x8011, kCodeH, 0};
  for (int i = 0; i < 4; ++i) {
    AtomRec* a = QvxAtom(1, i + 1);
    std::memset(a, 0, sizeof *a);
    a->atom_code = codes[i];
    a->x = i * 10000;
  }
  QvxAtom(1, 3)->mass = 2;
  QvxSetCharge(QvxAtom(1, 1), 1);
  QvxAtom(1, 1)->atom_flags = 0x20;
  std::snprintf(QvxAtom(1, 4)->label, 20, "R1");
  h->atom_count = 4;
  for (int i = 0; i < 3; ++i) {
    BondRec* b = QvxBond(1, i + 1);
    std::memset(b, 0, sizeof *b);
    b->atom1 = static_cast<uint16_t>(i + 1);
    b->atom2 = static_cast<uint16_t>(i + 2);
    b->bond_type = 1;
  }
  QvxBond(1, 1)->bond_stereo = 1;
  QvxBond(1, 2)->bond_stereo = 4;
  h->bond_count = 3;
  ASSERT_EQ(QvxWriteSketch(1, File("w.skc").c_str(), 4), 0);
  std::string v4 = Read(File("w.skc"));
  SketchBytes r;
  EXPECT_EQ(v4.substr(0, 4), std::string("\x01\x03\x00\x04", 4));
  // The high bit of the stored code 0x8011 is not written: 0x11 is 17.
  EXPECT_NE(v4.find(std::string("\x17\x04\x00\x11\x00", 5)), std::string::npos);  // Cl: 17
  EXPECT_NE(v4.find(std::string("\x17\x04\x00\x68\x00", 5)), std::string::npos);  // D: 104
  // Mass 2 is already expressed by the element code 104, so a tag 29 record would state it twice.
  EXPECT_EQ(v4.find(std::string("\x1d\x03\x00", 3)), std::string::npos);          // no mass record
  EXPECT_NE(v4.find(std::string("\x1b\x03\x00\x11", 4)), std::string::npos);      // charge +1
  EXPECT_NE(v4.find(std::string("\x62\x03\x00\x03", 4)), std::string::npos);      // display code 3
  EXPECT_NE(v4.find(std::string("\x52\x03\x00\x01\x29\x03\x00\x06", 8)), std::string::npos);
  // Length 5 is two length bytes, the count byte 2 and the two characters.
  EXPECT_NE(v4.find(std::string("\x19\x05\x00\x02R1", 6)), std::string::npos);    // label kept
  // The first atom lies at the origin after the move: 180.0 in file units.
  SketchBytes f;
  // The writer adds 10000 store units to the moved position, which is 180 file units.
  EXPECT_NE(v4.find(std::string("\x16\x0a\x00", 3) + f.F(180.0f)), std::string::npos);
  QvxMemFree(1);
  ASSERT_TRUE(QvxMem(1, 1, 1, 0));
  AtomRec* a = QvxAtom(1, 1);
  std::memset(a, 0, sizeof *a);
  a->atom_code = kCodeN;
  a->atom_flags = 0x20;
  QvxHeader(1)->atom_count = 1;
  ASSERT_EQ(QvxWriteSketch(1, File("v1.skc").c_str(), 1), 0);
  // The same atom flag 0x20 that version 4 writes as tag 98 with 3 is written in version 1 as tag
  // 37 with the word 0x21.
  EXPECT_NE(Read(File("v1.skc")).find(std::string("\x25\x04\x00\x21\x00", 5)), std::string::npos);
}

// Runs one Mac sketch through three output settings: a separate PC sketch, a replacement in place
// and a molfile. The input format is left to detection, so the byte order has to be recognised
// from the file itself.
TEST_F(SketchTest, MacSketchConvertsToPcOrder) {
  SketchBytes mac(true);
  mac.Header().Atom(0, 0).Rec(23, mac.W(7)).Atom(180, 0).Bond(0, 1).End();
  SketchBytes pc;
  pc.Header().Atom(0, 0).Rec(23, pc.W(7)).Atom(180, 0).Bond(0, 1).End();
  std::string in = Write("mac.skc", mac.str());
  FyConfigSetInt("INPUT", FY_AUTO);
  FyConfigSetInt("OUTPUT", FY_SKC);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(in.c_str(), &out), 1);
  EXPECT_EQ(FyState().status, "Sketch converted from MAC to PC");
  EXPECT_EQ(Read(out), pc.str());
  // With a separate output file the input keeps its Mac bytes.
  EXPECT_EQ(Read(in), mac.str());
  // In place: the input is replaced by its PC form.
  FyConfigSetInt("OUTPUT", FY_SKP);
  ASSERT_EQ(FyConvertOneFile(in.c_str(), &out), 1);
  EXPECT_EQ(FyState().status, "Converted Mac -> PC format in-place");
  EXPECT_EQ(out, in);
  EXPECT_EQ(Read(in), pc.str());
  // A Mac sketch converted to a molfile goes through a private swap file.
  Write("mac2.skc", mac.str());
  // This step uses a second Mac file, since the first one now holds PC data. The swap file must be
  // gone when the conversion ends.
  FyConfigSetInt("OUTPUT", FY_MOL);
  ASSERT_EQ(FyConvertOneFile(File("mac2.skc").c_str(), &out), 1);
  EXPECT_EQ(FyState().status, "A:   2 B:   1");
  EXPECT_FALSE(Exists(File("swaptemp.$$$")));
}

}  // namespace

namespace {
TEST_F(SketchTest, ShortPolylineRecordIsHarmless) {
  SketchBytes sk;
  // The first polyline record has one byte, too short even for its point count. The second claims
  // 0x7FFF = 32767 points and holds none. Both must be passed over without failing the read.
  sk.Header().Rec(3, SketchBytes::B(5)).Rec(17, std::string("\x05", 1));
  sk.Rec(3, SketchBytes::B(4)).Rec(17, std::string("\x00\x00\xff\x7f", 4)).End();
  EXPECT_EQ(ReadBytes(sk.str()), 1);
  EXPECT_EQ(QvxGraphicCount(1), 1);  // the line object begun by the type-4 start
}
}  // namespace

namespace {
// A sketch as the drawing program saves it: the object count first, the
// page set-up record (tag 258: its byte count, then four bytes) just
// before the closing record.
SketchBytes SavedSketch(bool page_setup) {
  SketchBytes sk;
  // The count of 3 covers the two atoms and the bond. The page set-up record is not an object and
  // is not counted.
  sk.Header().Rec(2, sk.W(3)).Atom(0, 0).Atom(180, 0).Bond(0, 1);
  if (page_setup) sk.Rec(258, sk.W(4) + std::string("\x01\x00\x02\x00", 4));
  sk.End();
  return sk;
}

TEST_F(SketchTest, PageSetupRecordIsSteppedOver) {
  const std::string whole = SavedSketch(true).str();
  // Without the page record only the three-byte closing record follows the bond, so its start is
  // also where the page record begins in the longer stream.
  const size_t page = SavedSketch(false).str().size() - 3;  // where tag 258 begins
  ASSERT_EQ(static_cast<uint8_t>(whole[page]), 0xFF);
  ASSERT_EQ(whole[page + 1], 4);
  struct Case {
    size_t keep;  // bytes of the file kept
    int read;
  } cases[] = {{whole.size(), 1}, {page + 1, 0}, {page + 2, 0}, {page + 4, 0},
               {page + 7, 0},     {page + 10, 0}, {whole.size() - 1, 0}};
  // The page record is ten bytes: two for the tag, two for the length and six of data. The cuts
  // fall inside the tag, after it, after the length, within the data, just before the closing
  // record and one byte short of its end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    ASSERT_EQ(ReadBytes(whole.substr(0, c.keep)), c.read);
    if (c.read) {
      EXPECT_EQ(QvxAtomCount(1), 2);
      EXPECT_EQ(QvxBondCount(1), 1);
    }
  }
}

TEST_F(SketchTest, EmbeddedDataWithPageSetupEndsAfterItsClosingTag) {
  // The page record's tag takes two bytes, FF 04. The search must read them as one tag to find the
  // next record, or the length it reports would be wrong.
  const std::string sk = SavedSketch(true).str();
  std::string data = std::string("QELSK\0\0", 7) + sk + "trailing";
  uint32_t start = 0, length = 0;
  ASSERT_EQ(QvxSketchFindEmbedded(reinterpret_cast<const uint8_t*>(data.data()),
                                  static_cast<uint32_t>(data.size()), &start, &length),
            1);
  EXPECT_EQ(start, 7u);
  EXPECT_EQ(length, sk.size());
}

TEST_F(SketchTest, MacPageSetupRecordKeepsItsTwoByteTag) {
  // Zero data bytes: only the tag and the length bytes change.
  SketchBytes mac(true);
  mac.Header().Atom(0, 0).Rec(258, std::string(6, '\0')).End();
  SketchBytes pc;
  pc.Header().Atom(0, 0).Rec(258, std::string(6, '\0')).End();
  EXPECT_EQ(MacToPC(mac.str()), pc.str());
}

TEST_F(SketchTest, StreamCutAfterItsLastObjectIsRefused) {
  // The count record is met, yet the closing record never came.
  const std::string whole = SavedSketch(false).str();
  // Built only for its size: it matches the start of the whole stream up to the record that opens
  // the bond. All three objects have then begun, but the bond does not yet name its atoms.
  SketchBytes bond_only;
  bond_only.Header().Rec(2, bond_only.W(3)).Atom(0, 0).Atom(180, 0).Rec(3, SketchBytes::B(32));
  const size_t cuts[] = {whole.size() - 3, bond_only.str().size()};
  for (size_t keep : cuts) {
    SCOPED_TRACE(keep);
    EXPECT_EQ(ReadBytes(whole.substr(0, keep)), 0);
  }
  // The uncut stream reads, so the refusals above come from the cuts alone.
  ASSERT_EQ(ReadBytes(whole), 1);
  EXPECT_EQ(QvxBondCount(1), 1);
}
}  // namespace

/*
 * Checks the reading and writing of two ChemDraw binary forms, the clipboard image (CDP) and the
 * document (CDR), largely against images built word by word. Bytes go through a memory buffer into
 * store slot 1, and the tests then look at the atoms, bonds and graphics of that slot. Writer
 * tests go the other way: they fill the slot, write a file, free the slot and read the file's
 * bytes back. Reader, writer and checks share the one slot, so its content has to be freed or
 * replaced before a result can be put down to the latest read.
 */
#include "converter/formats/chemdraw_binary.h"

#include <string>
#include <vector>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/molfile.h"
#include "converter/formats/scf.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/text_object.h"
#include "slot_snapshot.h"
#include "test_env.h"

namespace {

// Big-endian image bytes built by hand.
struct Image {
  std::string bytes;
  // Appends the low 16 bits, high byte first: 880 (0x0370) becomes 03 70, and -1 becomes FF FF,
  // the same bytes as kEnd. The image itself is returned, so a record can be written as one chain.
  Image& W(int v) {
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Image& B(int v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Image& S(const std::string& s) {
    bytes += s;
    return *this;
  }
  // The length byte counts the text alone. A text of odd length gets one blank after it, which
  // keeps the next record on an even offset: "Fe+3" takes 2 + 1 + 1 + 4 = 8 bytes, and "H2N" takes
  // 8 as well, blank included.
  Image& Label(int atom, const std::string& text) {
    W(atom).B(15).B(static_cast<int>(text.size())).S(text);
    if (text.size() & 1) B(' ');
    return *this;
  }
};

// Closes the lists of a clipboard image. The captions of a version-3 image are the exception and
// end with a word 0.
constexpr int kEnd = 0xFFFF;

// A version-3 clipboard image: two atoms at (440, 880) and (880, 880), one
// kept bond and one passed over (display 255), labels and one caption.
Image ClipboardImage(const std::vector<std::string>& labels) {
  Image m;
  m.S(std::string("DMHC\0\0GRTS", 10)).W(7).W(kEnd);
  // A line with its head at the first point, and a rectangle.
  m.W(1).W(0).W(880).W(440).W(880).W(1320).W(0).W(0);
  // The last word of each record is a running object number: 0 for the line, 1 for this rectangle,
  // 2 and 3 for the atoms, 4 and 5 for the bonds. Points are stored y first, then x.
  m.W(42).W(0).W(0).W(0).W(440).W(440).W(0).W(1);
  m.W(kEnd).W(3).W(kEnd).W(kEnd);
  m.W(880).W(440).W(0).W(2).W(880).W(880).W(0).W(3);
  m.W(kEnd).W(3).W(kEnd);
  // Bond ends are atom indexes counted from 0, followed by the order byte, the display byte and
  // the object number. The reader's atoms count from 1, so this is the bond between atoms 1 and 2.
  m.W(0).W(1).B(1).B(2).W(4);
  m.W(1).W(0).B(1).B(255).W(5);
  m.W(kEnd).W(3).W(kEnd).W(kEnd);
  for (size_t i = 0; i < labels.size(); ++i) {
    // An empty label writes no record, but the index still advances, so {"", "OH"} would label the
    // second atom only.
    if (!labels[i].empty()) m.Label(static_cast<int>(i), labels[i]);
  }
  m.W(kEnd);
  // Caption "CH3", one run: font 0 (face code 2), size 10, face 0x6000.
  m.W(3).W(12).W(1).W(0).W(0).W(10).W(0x6000).W(3).W(1000).W(500).W(0);
  for (int i = 0; i < 9; ++i) m.W(0);
  // The byte after "CH3" pads the three characters to an even length; the word 0 that follows
  // stands where the next caption would begin and ends the list.
  m.W(0).S("CH3").B(0);
  m.W(0);
  return m;
}

class ChemDrawBinaryTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    // With expansion off, a label such as "OH" stays on its one atom, so atom counts and label
    // texts can be compared directly with what the image holds.
    QvxSetExpandAliases(0);
  }
  int ReadCDP(const std::string& bytes) {
    MemBuffer b(bytes);
    return QvxReadCDPBuffer(b.get(), 1);
  }
  // Runs the document test before the reader, as RDCD2 is given the buffer only if the test
  // accepts it. A result of -1 is a refusal by the test, 0 or less in general means nothing usable
  // was read.
  int ReadCDR(const std::string& bytes) {
    MemBuffer b(bytes);
    if (!QvxBufferIsCDR(b.get())) return -1;
    return RDCD2(b.get(), 1);
  }
  int ReadMolfile(const std::string& text) {
    MemBuffer b(text);
    if (!QvxBufferIsMolfile(b.get())) return -1;
    return QvxReadMolfile(b.get(), 1);
  }
  // The caption's characters and style bytes.
  static std::vector<std::pair<char, int>> Caption(int n) {
    const uint8_t* o = QvxGraphic(1, n);
    std::vector<std::pair<char, int>> out;
    const uint8_t* data = o + gobj::kTextData;
    int chars = QvxTextObjectLength(o, QvxGraphicLength(1, n));
    // The text data holds two bytes for each character, the character and then its style, so
    // character i starts at 2 * i.
    for (int i = 0; i < chars; ++i) out.emplace_back(static_cast<char>(data[2 * i]), data[2 * i + 1]);
    return out;
  }
};

// QvxBufferIsCDP answers with the signature's position counted from 1, which leaves 0 free for
// "not found": in "xyzDMHC" the signature starts at offset 3 and the answer is 4. In "CCHMD" the
// second C fails as the second letter of the pattern and is not tried again as a first letter, so
// the signature is missed.
TEST_F(ChemDrawBinaryTest, SignatureSearchMatchesBothPatternsWithoutRetrying) {
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
  };
  const Case cases[] = {
      {"DMHC first", std::string("DMHC\0\0", 6), 1},
      {"DMHC later", std::string("xyzDMHC\0\0GRTS", 13), 4},
      {"CHMD with ST", std::string("abCHMD\0\0ST", 10), 3},
      {"CHMD without ST", std::string("CHMD\0\0SX", 8), 0},
      {"second C breaks the match", std::string("CCHMD\0\0ST", 9), 0},
      {"cut in the signature", std::string("DMHC\0", 5), 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    MemBuffer b(c.bytes);
    EXPECT_EQ(QvxBufferIsCDP(b.get()), c.expected) << c.name;
    // Starts at a value that is no expected offset, so a search that reports success without
    // setting the position fails the check below.
    uint32_t at = 99, length = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(QvxFindCDPInMetafile(data, static_cast<uint32_t>(c.bytes.size()), &at, &length) != 0,
              c.expected > 0)
        << c.name;
    if (c.expected > 0) {
      // The metafile search gives an offset from 0, one less than the position QvxBufferIsCDP
      // returns.
      EXPECT_EQ(at, static_cast<uint32_t>(c.expected - 1)) << c.name;
    }
  }
}

TEST_F(ChemDrawBinaryTest, ClipboardImageReadsAtomsBondsLabelsGraphicsAndCaption) {
  ASSERT_EQ(ReadCDP(ClipboardImage({"N+", ""}).bytes), 1);
  ASSERT_EQ(QvxAtomCount(1), 2);
  ASSERT_EQ(QvxBondCount(1), 1) << "the bond with display 255 is passed over";
  const BondRec* b = QvxBond(1, 1);
  EXPECT_EQ(b->bond_type, 1);
  EXPECT_EQ(b->bond_stereo, 1) << "display 2 is a wedge";
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeN);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), 1);
  EXPECT_STREQ(QvxAtom(1, 1)->label, "N+");
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeC);
  // 440 image units are 10000 store units.
  EXPECT_EQ(QvxAtom(1, 2)->x - QvxAtom(1, 1)->x, 10000);
  // The line, the rectangle and the caption arrive in the order of the image, which is what the
  // graphic numbers 1 to 3 below rely on.
  ASSERT_EQ(QvxGraphicCount(1), 3);
  const uint8_t* line = QvxGraphic(1, 1);
  EXPECT_EQ(line[0], kGraphicLine);
  EXPECT_EQ(line[gobj::kArrowFlags], 1);
  EXPECT_EQ(line[gobj::kHeadStyle], 4);
  EXPECT_EQ(QvxGraphic(1, 2)[1], kShapeRectangle);
  const uint8_t* text = QvxGraphic(1, 3);
  EXPECT_EQ(text[0], kGraphicText);
  EXPECT_EQ(GobjGet32(text, gobj::kPointSize), 10);
  EXPECT_EQ(GobjGet32(text, gobj::kLogHeight), 6000);
  // Face 0x60 is a formula run: letters lose the script bits, digits are
  // lowered.
  auto caption = Caption(3);
  ASSERT_EQ(caption.size(), 3u);
  EXPECT_EQ(caption[0], std::make_pair('C', 0x02));
  EXPECT_EQ(caption[1], std::make_pair('H', 0x02));
  EXPECT_EQ(caption[2], std::make_pair('3', 0x82));
}

// A digit counts as a charge only after the sign: "Fe+3" is +3, while in "S2-" the 2 stands before
// the sign and the charge is -1. Hydrogens may stand on either side of the element, so "OH" and
// "HO" are both oxygen. A label that is just an element symbol, like "Cl", leaves no alias text.
TEST_F(ChemDrawBinaryTest, LabelsGiveElementChargeAndAlias) {
  struct Case {
    const char* label;
    uint16_t code;
    int charge;
    const char* alias;
  };
  const Case clipboard[] = {
      {"N+", kCodeN, 1, "N+"},   {"O-", kCodeO, -1, "O-"},     {"S2-", kCodeS, -1, "S2-"},
      {"Fe+3", QvxElementCode("Fe"), 3, "Fe+3"}, {"OH", kCodeO, 0, "OH"}, {"HO", kCodeO, 0, "HO"}, {"H2N", kCodeN, 0, "H2N"},
      {"Cl", QvxElementCode("Cl"), 0, ""},
  };
  for (const Case& c : clipboard) {
    ASSERT_EQ(ReadCDP(ClipboardImage({c.label, ""}).bytes), 1) << c.label;
    const AtomRec* a = QvxAtom(1, 1);
    EXPECT_EQ(a->atom_code, c.code) << c.label;
    EXPECT_EQ(QvxGetCharge(a), c.charge) << c.label;
    EXPECT_STREQ(a->label, c.alias) << c.label;
    QvxMemFree(1);
  }
}

TEST_F(ChemDrawBinaryTest, ClipboardImageCutShortIsRefused) {
  std::string whole = ClipboardImage({"Fe+3", "OH"}).bytes;
  // The caption has 21 words (42 bytes) before its characters, so this is the offset of the
  // caption's first word, right after the word that closes the labels. Here "CH3" is found at 158
  // and the captions start at 116; the lengths tried are 0 to 115, and each lacks at least the
  // last byte of the label list.
  size_t captions = whole.find("CH3") - 42;
  for (size_t n = 0; n < captions; ++n) {
    EXPECT_EQ(ReadCDP(whole.substr(0, n)), 0) << n;
    QvxMemFree(1);
  }
}

TEST_F(ChemDrawBinaryTest, VersionTwoImageReads) {
  Image m;
  m.S(std::string("CHMD\0\0STxx", 10)).W(kEnd);
  // Version 2 records are shorter: the graphic has no two closing words, an atom is just y and x,
  // and a bond carries no object number.
  m.W(42).W(0).W(0).W(0).W(440).W(440).W(kEnd);
  m.W(0).W(0).W(0).W(440).W(kEnd);
  m.W(0).W(1).B(3).B(0).W(kEnd).W(kEnd);
  m.W(kEnd);
  m.W(0);  // a caption of no characters in version 2
  m.W(22).W(1).W(0).W(0).W(0).W(0).W(22).W(0).W(12).W(0).W(0).W(0).W(0).W(0).W(0);
  m.W(0).S("");
  // The caption list ends with -1 here. A word 0 could not end it, as 0 is a valid character count
  // in this version, and the empty caption above is counted as the second graphic.
  m.W(-1);
  ASSERT_EQ(ReadCDP(m.bytes), 1);
  EXPECT_EQ(QvxAtomCount(1), 2);
  ASSERT_EQ(QvxBondCount(1), 1);
  EXPECT_EQ(QvxBond(1, 1)->bond_type, kBondTriple);
  EXPECT_EQ(QvxGraphicCount(1), 2);
}

// Writing changes the slot: the drawing is shifted so that this lone atom lies at 0, 0. Code that
// needs the old coordinates after a write has to keep them beforehand.
TEST_F(ChemDrawBinaryTest, WrittenSingleCarbonReadsBackAndWritingMovesTheSlot) {
  ASSERT_EQ(ReadMolfile(Molfile("c", {AtomLine(3, 4, "C")}, {})), 1);
  std::string path = File("one.cdp");
  ASSERT_EQ(QvxWriteCDPFile(1, path.c_str()), 0);
  // The slot itself was moved to the origin.
  EXPECT_EQ(QvxAtom(1, 1)->x, 0);
  EXPECT_EQ(QvxAtom(1, 1)->y, 0);
  std::string bytes = Read(path);
  EXPECT_EQ(bytes.substr(0, 6), std::string("DMHC\0\0", 6));
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_CDP);
  // The atom at the origin is written one bond length (440 image units)
  // in from each edge: y 440, x 440, a word 0 and its object number 0.
  EXPECT_NE(bytes.find(std::string("\x01\xB8\x01\xB8\0\0\0\0", 8), 48), std::string::npos);
  QvxMemFree(1);
  ASSERT_EQ(ReadCDP(bytes), 1);
  EXPECT_EQ(QvxAtomCount(1), 1);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeC);
  EXPECT_EQ(QvxBondCount(1), 0);
}

// Versions Y and J/Q of the document: the head and the first bytes.
Image Document(char version, const std::vector<int>& flags) {
  // Order of the parts: 'V' and the version, one extra word in Y, the record count, y and x of
  // each record, one flag byte each, and, except in J, one word each. The caller goes on with the
  // labels. In a Q document each record thus takes 4 + 1 + 2 = 7 bytes, apart from its label.
  Image d;
  d.B('V').B(version);
  if (version == 'Y') d.W(0);
  d.W(static_cast<int>(flags.size()));
  for (size_t i = 0; i < flags.size(); ++i) d.W(880).W(440 * static_cast<int>(i + 1));
  for (int f : flags) d.B(f);
  if (version != 'J') {
    for (size_t i = 0; i < flags.size(); ++i) d.W(0);
  }
  return d;
}

TEST_F(ChemDrawBinaryTest, DocumentTestAcceptsCountsUpTo600) {
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
  };
  auto head = [](const std::string& sig, int count) {
    // Builds only the signature and one word. For Y that word is the extra one before the count,
    // so a bare "VY" head with 7 is too short, and the row that adds 00 05 supplies a count of 5.
    Image i;
    i.S(sig).W(count);
    return i.bytes;
  };
  const Case cases[] = {
      {"Q 600", head("VQ", 600), 1},  {"Q 601", head("VQ", 601), 0}, {"J 0", head("VJ", 0), 1},
      {"Y word then count", head("VY", 7) + std::string("\x00\x05", 2), 1},
      {"Y without count", head("VY", 7), 0}, {"Q negative", head("VQ", -1), 0},
      {"other version", head("VX", 3), 0}, {"cut", "VQ", 0},
  };
  for (const Case& c : cases) {
    MemBuffer b(c.bytes);
    EXPECT_EQ(QvxBufferIsCDR(b.get()), c.expected) << c.name;
  }
}

TEST_F(ChemDrawBinaryTest, DocumentSkipsEmptyRecordsAndReadsLabels) {
  for (char version : {'J', 'Q', 'Y'}) {
    // Record 1 has flag 0 and gives no atom, yet it keeps its place in the file: it still has a
    // label length, and bond ends count it. Records 0, 2, 3 and 4 become atoms 1, 2, 3 and 4, so
    // the bond from record 0 to record 2 joins atoms 1 and 2.
    Image d = Document(version, {7, 0, 7, 7, 7});
    for (const char* label : {"OH", "", "N+", "HO", "Cl"}) d.B(static_cast<int>(std::strlen(label))).S(label);
    d.W(3);
    d.W(0).W(2).B(1).B(5);    // a wedge given from its narrow end's far atom
    d.W(2).W(3).B(2).B(255);  // no bond
    d.W(3).W(4).B(3).B(0);
    // These four words must be present even when all are 0, since the reader takes the lists one
    // after another.
    d.W(0).W(0).W(0).W(0);  // no extra pairs, symbols, lists; no caption
    SCOPED_TRACE(version);
    ASSERT_EQ(ReadCDR(d.bytes), 1);
    ASSERT_EQ(QvxAtomCount(1), 4) << "the record with flag 0 is no atom";
    EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeO);
    EXPECT_STREQ(QvxAtom(1, 1)->label, "OH");
    EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeN);
    EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), 1);
    EXPECT_EQ(QvxAtom(1, 3)->atom_code, kCodeO) << "HO is oxygen";
    EXPECT_EQ(QvxAtom(1, 4)->atom_code, QvxElementCode("Cl"));
    EXPECT_EQ(QvxAtom(1, 4)->atom_flags, kAtomTerminalLabel);
    ASSERT_EQ(QvxBondCount(1), 2);
    EXPECT_EQ(QvxBond(1, 1)->bond_stereo, 4);
    EXPECT_EQ(QvxBond(1, 1)->atom1, 2) << "display 5 exchanges the atoms";
    EXPECT_EQ(QvxBond(1, 2)->bond_type, kBondTriple);
    QvxMemFree(1);
  }
}

// Each display byte of a single bond: the picture it gives and whether it
// is drawn from the bond's second atom.
TEST_F(ChemDrawBinaryTest, DocumentDisplayBytesGivePicturesAndDirection) {
  struct Case {
    int display;
    uint16_t stereo;
    int atom1;
  } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {3, 10, 1}, {4, 4, 1},  {5, 4, 2},
               {6, 7, 1}, {7, 3, 1}, {8, 3, 2}, {9, 6, 1}, {10, 0, 1}, {11, 0, 1}};
  for (const Case& c : cases) {
    Image d = Document('Y', {7, 7});
    // Two labels of length 0, which leave both records as plain carbons.
    d.B(0).B(0);
    d.W(1);
    d.W(0).W(1).B(1).B(c.display);
    d.W(0).W(0).W(0).W(0);
    ASSERT_EQ(ReadCDR(d.bytes), 1) << c.display;
    ASSERT_EQ(QvxBondCount(1), 1) << c.display;
    // Displays 5 and 8 give the same pictures as 4 and 7, but with the atoms exchanged, so atom1
    // is 2 in those two rows only.
    EXPECT_EQ(QvxBond(1, 1)->bond_stereo, c.stereo) << c.display;
    EXPECT_EQ(QvxBond(1, 1)->atom1, c.atom1) << c.display;
    QvxMemFree(1);
  }
}

TEST_F(ChemDrawBinaryTest, DocumentCaptionsSkipLabelBoxesAndMarkFormulaDigits) {
  auto make = [](int boxes) {
    Image d = Document('Y', {7});
    d.B(0).W(0).W(0).W(0).W(0);
    for (int i = 0; i < boxes; ++i) {
      // A label box starts with a negative word where a caption has its character count, and takes
      // 2 + 21 + 6 + 10 = 39 bytes. No two neighbouring bytes of it are both 0, so a reader that
      // lost its place inside a box would not meet the word 0 that ends the list.
      d.W(-1 - i).S(std::string(21, '\x01')).W(1).W(9).W(1).S(std::string(10, '\x02'));
    }
    d.W(3).W(0).W(0).W(0).W(0).W(0).W(0).B(0).W(1000).W(500).W(0).W(0).W(1).W(0x4142).B(0).B(1);
    d.W(0).W(22).W(0x2000).W(12).W(0).S("CH3");
    d.W(0);
    return d.bytes;
  };
  ASSERT_EQ(ReadCDR(make(0)), 1);
  ASSERT_EQ(QvxGraphicCount(1), 1);
  auto plain = Caption(1);
  int32_t y = GobjGet32(QvxGraphic(1, 1), gobj::kTextY);
  QvxMemFree(1);
  ASSERT_EQ(ReadCDR(make(2)), 1);
  ASSERT_EQ(QvxGraphicCount(1), 1);
  // With two boxes in front, the caption must come out as it did without them, in text and in
  // position.
  EXPECT_EQ(Caption(1), plain);
  EXPECT_EQ(GobjGet32(QvxGraphic(1, 1), gobj::kTextY), y);
  EXPECT_EQ(GobjGet32(QvxGraphic(1, 1), gobj::kLogHeight), 555 * 12);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0], std::make_pair('C', 0x02));
  EXPECT_EQ(plain[1], std::make_pair('H', 0x02));
  EXPECT_EQ(plain[2], std::make_pair('3', 0x82));
}

TEST_F(ChemDrawBinaryTest, DocumentCutShortBeforeCaptionsIsRefused) {
  Image d = Document('Q', {7, 7});
  d.B(0).B(1).S("N");
  d.W(1).W(0).W(1).B(2).B(1);
  d.W(0).W(1).B(42).W(0).W(0).W(440).W(440).W(0).W(0);
  d.W(0);
  ASSERT_EQ(ReadCDR(d.bytes), 1);
  QvxMemFree(1);
  // The document is 48 bytes long and its last word is the caption count. Lengths 2 to 45 are
  // tried; at 46 everything before the captions is complete, so that length is left out. Either
  // refusal will do, -1 from the document test or 0 from the reader.
  for (size_t n = 2; n + 2 < d.bytes.size(); ++n) {
    EXPECT_LE(ReadCDR(d.bytes.substr(0, n)), 0) << n;
    QvxMemFree(1);
  }
}

TEST_F(ChemDrawBinaryTest, PlainLineIsWrittenAsCode58AndPassedOver) {
  ASSERT_EQ(ReadMolfile(Ethanol()), 1);
  // Graphics are built one at a time: QvxGraphicBegin names the slot and the kind, the calls after
  // it act on the object just begun, and QvxGraphicEnd closes it.
  QvxGraphicBegin(1, kGraphicLine);
  QvxGraphicPoints(0, 0, 50000, 0);
  QvxGraphicEnd();
  std::string path = File("line.cdr");
  ASSERT_EQ(QvxWriteCDR(1, path.c_str()), 0);
  std::string bytes = Read(path);
  // Walk to the symbols: after the atoms, labels, bonds and extra pairs
  // comes one symbol of code 58.
  auto word = [&bytes](size_t at) {
    return (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]);
  };
  // The word at 2 is the atom count, and the atoms take 7 bytes each after the 4 bytes of the
  // head; for the three atoms here the labels start at 25. Each label is a length byte and its
  // text. The bond list is a count and 6 bytes for each bond, and the last 2 bytes skipped are the
  // count of extra pairs.
  size_t n = static_cast<size_t>(word(2)), at = 4 + 7 * n;
  for (size_t i = 0; i < n; ++i) at += 1 + static_cast<uint8_t>(bytes[at]);
  at += 2 + 6 * static_cast<size_t>(word(at)) + 2;
  EXPECT_EQ(bytes.substr(at, 3), std::string("\x00\x01\x3A", 3));
  QvxMemFree(1);
  ASSERT_EQ(ReadCDR(bytes), 1);
  // Code 58 gives no graphic on reading, so a plain line does not survive the round trip, while
  // the atoms do.
  EXPECT_EQ(QvxGraphicCount(1), 0);
  EXPECT_EQ(QvxAtomCount(1), 3);
}

TEST_F(ChemDrawBinaryTest, DocumentOfMoreThan600AtomsIsNotWritten) {
  std::vector<std::string> atoms, bonds;
  for (int i = 0; i < 601; ++i) atoms.push_back(AtomLine(i * 1.5, 0, "C"));
  for (int i = 1; i < 601; ++i) bonds.push_back(BondLine(i, i + 1, 1));
  ASSERT_EQ(ReadMolfile(Molfile("chain", atoms, bonds)), 1);
  std::string path = File("long.cdr");
  EXPECT_EQ(QvxWriteCDR(1, path.c_str()), -1);
  EXPECT_FALSE(Exists(path));
  // A drawing wider than the 16-bit coordinates hold is refused too, in
  // both formats, rather than written with wrapped positions.
  QvxMemFree(1);
  ASSERT_EQ(ReadMolfile(Molfile("wide", {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "C"), AtomLine(1600, 0, "C")},
                                {BondLine(1, 2, 1)})),
            1);
  // Shows that the drawing really is too wide: at 440 image units to 10000 store units, 2000000
  // store units are 88000 image units, more than 16 bits hold even without a sign.
  ASSERT_GT(QvxAtom(1, 3)->x - QvxAtom(1, 1)->x, 2000000);
  EXPECT_EQ(QvxWriteCDR(1, path.c_str()), -1);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(QvxWriteCDPFile(1, File("wide.cdp").c_str()), -1);
  EXPECT_FALSE(Exists(File("wide.cdp")));
}

TEST_F(ChemDrawBinaryTest, RoundTripsKeepAtomsBondsAndGraphics) {
  ASSERT_EQ(ReadMolfile(Molfile("x", {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "N", 3), AtomLine(2.25, 1.3, "O"),
                                      AtomLine(3.75, 1.3, "Cl"), AtomLine(0, 1.5, "S", 5)},
                                {BondLine(1, 2, 1, 1), BondLine(2, 3, 2), BondLine(3, 4, 1, 6),
                                 BondLine(1, 5, 3)})),
            1);
  QvxGraphicBegin(1, kGraphicLine);
  QvxGraphicPoints(0, 0, 50000, 0);
  // The line needs this property to come back: without it, as in the plain-line test, it is passed
  // over on reading.
  QvxGraphicProperty(4, 3);
  QvxGraphicEnd();
  QvxGraphicBegin(1, kShapeRectangle);
  QvxGraphicPoints(0, 0, 30000, 20000);
  QvxGraphicEnd();
  QvxGraphicBegin(1, kShapeBrackets);
  QvxGraphicPoints(-10000, -10000, 90000, 40000);
  QvxGraphicEnd();
  QvxGraphicBegin(1, kShapeEllipse);
  QvxGraphicPoints(0, 0, 40000, 40000);
  QvxGraphicEnd();
  Snapshot before = Take();
  // The second pass writes the clipboard image from the slot as read back from the document, so
  // its result has been through both formats and is still compared with the first snapshot.
  for (const char* ext : {"cdr", "cdp"}) {
    SCOPED_TRACE(ext);
    std::string path = File(std::string("x.") + ext);
    bool cdr = ext[2] == 'r';
    ASSERT_EQ(cdr ? QvxWriteCDR(1, path.c_str()) : QvxWriteCDPFile(1, path.c_str()), 0);
    EXPECT_EQ(FyGuessFileFormat(path.c_str()), cdr ? FY_CDR : FY_CDP);
    std::string bytes = Read(path);
    QvxMemFree(1);
    ASSERT_EQ(cdr ? ReadCDR(bytes) : ReadCDP(bytes), 1);
    Snapshot after = Take();
    EXPECT_EQ(after.atoms, before.atoms);
    EXPECT_EQ(after.bonds, before.bonds);
    EXPECT_EQ(after.graphics, before.graphics);
  }
}

TEST_F(ChemDrawBinaryTest, SoftShellDrawingConvertsThroughBothFormats) {
  std::string scf = Read(std::string(FORMATS_TEST_DATA) + "/ring.scf");
  MemBuffer in(scf);
  ASSERT_EQ(QvxReadSCF(in.get(), 1), 1);
  Snapshot before = Take();
  for (const char* ext : {"cdr", "cdp"}) {
    SCOPED_TRACE(ext);
    std::string path = File(std::string("ring.") + ext);
    bool cdr = ext[2] == 'r';
    ASSERT_EQ(cdr ? QvxWriteCDR(1, path.c_str()) : QvxWriteCDPFile(1, path.c_str()), 0);
    std::string bytes = Read(path);
    QvxMemFree(1);
    // Another read and free of slot 1 come between writing and reading back, so nothing the writer
    // left in the slot can pass for the result.
    MemBuffer again(scf);
    ASSERT_EQ(QvxReadSCF(again.get(), 1), 1);
    QvxMemFree(1);
    ASSERT_EQ(cdr ? ReadCDR(bytes) : ReadCDP(bytes), 1);
    Snapshot after = Take();
    EXPECT_EQ(after.atoms, before.atoms);
    EXPECT_EQ(after.bonds, before.bonds);
    // Texts become captions; ovals are full ellipses; the arrow stays.
    EXPECT_EQ(after.graphics.size(), before.graphics.size());
    QvxMemFree(1);
    MemBuffer next(scf);
    // Loads the original again for the next pass, which would otherwise write what was just read
    // back.
    ASSERT_EQ(QvxReadSCF(next.get(), 1), 1);
  }
}

TEST_F(ChemDrawBinaryTest, NciStructuresRoundTripThroughTheDocumentAndClipboardImage) {
  std::string sd = Read(std::string(FORMATS_TEST_DATA) + "/nci-200.sdf");
  size_t at = 0;
  int records = 0;
  while (at < sd.size()) {
    size_t end = sd.find("$$$$", at);
    if (end == std::string::npos) break;
    std::string record = sd.substr(at, end - at);
    at = sd.find('\n', end) + 1;
    // A record that cannot be read is not counted, so the total of 200 at the end also proves that
    // none was passed over here.
    if (ReadMolfile(record) != 1) continue;
    ++records;
    Snapshot before = Take();
    // Only the document is written from the molfile's atoms; the clipboard image is written from
    // the slot the document was read into.
    for (bool cdr : {true, false}) {
      std::string path = File(cdr ? "r.cdr" : "r.cdp");
      ASSERT_EQ(cdr ? QvxWriteCDR(1, path.c_str()) : QvxWriteCDPFile(1, path.c_str()), 0) << records;
      std::string bytes = Read(path);
      QvxMemFree(1);
      ASSERT_EQ(cdr ? ReadCDR(bytes) : ReadCDP(bytes), 1) << records;
      Snapshot after = Take();
      EXPECT_EQ(after.atoms, before.atoms) << records << (cdr ? " cdr" : " cdp");
      EXPECT_EQ(after.bonds, before.bonds) << records << (cdr ? " cdr" : " cdp");
    }
    QvxMemFree(1);
  }
  EXPECT_EQ(records, 200);
}

}  // namespace

// The ChemDraw document's bond display bytes and caption font numbers, each
// value on its own row and read from or written at its place in the file: a
// reader and writer changed alike would still agree with each other, but no
// longer with the files ChemDraw reads and writes.
#include <cstdint>
#include <string>

#include "converter/formats/chemdraw_binary.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"
#include "test_env.h"

namespace {

struct Doc {
  std::string bytes;
  Doc& W(int v) {
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Doc& B(int v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
};

// A version-Q document: two carbons 440 apart, one bond of the given order
// and display, and an optional one-character caption "A" in one run.
std::string TwoCarbons(int order, int display, int font = -1, int face = 0) {
  Doc d;
  d.B('V').B('Q').W(2).W(880).W(440).W(880).W(880).B(7).B(7).W(0).W(0).B(0).B(0);
  d.W(1).W(0).W(1).B(order).B(display);
  d.W(0).W(0).W(0);  // no extra pairs, no symbols, no lists
  if (font >= 0) {
    d.W(1).W(0).W(0).W(1000).W(500).B(0).B(0).B(1);
    for (int v : {0, 0, 0, 0, font, face, 12, 0, 0, 0}) d.W(v);
    d.B('A');
  }
  d.W(0);
  return d.bytes;
}

// Written by QvxWriteCDR for two unlabelled atoms and one bond: the bond
// record starts at 22; the caption's first run at 47.
constexpr size_t kDisplayAt = 27;
constexpr size_t kFontAt = 55;
constexpr size_t kFaceAt = 57;

class CdrCodesTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    QvxSetExpandAliases(0);
  }
  int ReadCDR(const std::string& bytes) {
    QvxMemFree(1);
    MemBuffer b(bytes);
    if (!QvxBufferIsCDR(b.get())) return -1;
    return RDCD2(b.get(), 1);
  }
  std::string Written() {
    std::string path = File("out.cdr");
    if (QvxWriteCDR(1, path.c_str()) != 0) return "";
    return Read(path);
  }
  static int WordAt(const std::string& s, size_t at) {
    return (static_cast<uint8_t>(s[at]) << 8) | static_cast<uint8_t>(s[at + 1]);
  }
};

TEST_F(CdrCodesTest, DisplayBytesReadAndWrittenBack) {
  struct {
    int order, display;
    int stereo, first_atom;
    int written;
  } cases[] = {
      {1, 0, 0, 1, 1},  {1, 1, 0, 1, 1},  {1, 2, 1, 1, 2},   {1, 3, 10, 1, 3},
      {1, 4, 4, 1, 4},  {1, 5, 4, 2, 4},  {1, 6, 7, 1, 6},   {1, 7, 3, 1, 7},
      {1, 8, 3, 2, 7},  {1, 9, 6, 1, 9},  {1, 10, 0, 1, 1},
      // The display goes with single bonds only.
      {2, 4, 0, 1, 1},  {3, 2, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << c.order << " display " << c.display);
    ASSERT_EQ(ReadCDR(TwoCarbons(c.order, c.display)), 1);
    ASSERT_EQ(QvxBondCount(1), 1);
    EXPECT_EQ(QvxBond(1, 1)->bond_stereo, c.stereo);
    EXPECT_EQ(QvxBond(1, 1)->atom1, c.first_atom);
    std::string out = Written();
    ASSERT_GT(out.size(), kDisplayAt);
    EXPECT_EQ(out[kDisplayAt - 1], c.order);
    EXPECT_EQ(static_cast<uint8_t>(out[kDisplayAt]), c.written);
  }
}

// An arc symbol: its first point lies straight right of its centre (whole
// degrees 0), and each code of a family turns the other end of the arc by
// its own amount.
TEST_F(CdrCodesTest, ArcSymbolCodesTurnTheirOtherEnd) {
  struct {
    int code, start, end, heads;
  } cases[] = {
      {6, 270, 0, 1},  {7, 180, 0, 1},  {8, 120, 0, 1},  {9, 90, 0, 1},
      {12, 0, 90, 2},  {13, 0, 180, 2}, {14, 0, 240, 2}, {15, 0, 270, 2},
      {35, 270, 0, 0}, {36, 180, 0, 0}, {37, 120, 0, 0}, {38, 90, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    Doc d;
    d.B('V').B('Q').W(2).W(880).W(440).W(880).W(880).B(7).B(7).W(0).W(0).B(0).B(0);
    d.W(1).W(0).W(1).B(1).B(0);
    d.W(0).W(1);  // no extra pairs; one symbol: code, y1, x1, y2, x2, a word
    d.B(c.code).W(880).W(1320).W(880).W(880).W(0);
    d.W(0).W(0);  // no lists, no captions
    ASSERT_EQ(ReadCDR(d.bytes), 1);
    ASSERT_EQ(QvxGraphicCount(1), 1);
    const uint8_t* arc = QvxGraphic(1, 1);
    EXPECT_EQ(GobjGet16(arc, gobj::kStartAngle), c.start);
    EXPECT_EQ(GobjGet16(arc, gobj::kEndAngle), c.end);
    EXPECT_EQ(arc[gobj::kArcArrows], c.heads);
  }
}

TEST_F(CdrCodesTest, CaptionFontNumbersAndFaceBits) {
  struct {
    int font, face;
    int style;  // of the character read
    int written_font, written_face;
  } cases[] = {
      {0, 0, 0x02, 22, 0},        {22, 0, 0x02, 22, 0},       {2, 0, 0x03, 20, 0},
      {9, 0, 0x03, 20, 0},        {20, 0, 0x03, 20, 0},       {23, 0, 0x04, 23, 0},
      {21, 0, 0x01, 21, 0},       {5, 0, 0x01, 21, 0},        {21, 0x0100, 0x11, 21, 0x0100},
      {21, 0x0200, 0x21, 21, 0x0200}, {21, 0x0400, 0x41, 21, 0x0400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " face " << c.face);
    ASSERT_EQ(ReadCDR(TwoCarbons(1, 1, c.font, c.face)), 1);
    ASSERT_EQ(QvxGraphicCount(1), 1);
    const uint8_t* o = QvxGraphic(1, 1);
    ASSERT_EQ(QvxTextObjectLength(o, QvxGraphicLength(1, 1)), 1);
    EXPECT_EQ(o[gobj::kTextData], 'A');
    EXPECT_EQ(o[gobj::kTextData + 1], c.style);
    std::string out = Written();
    ASSERT_GT(out.size(), kFaceAt + 1);
    EXPECT_EQ(WordAt(out, kFontAt), c.written_font);
    EXPECT_EQ(WordAt(out, kFaceAt), c.written_face);
  }
}

// A version-Y caption's anchor lies 150 units above the y the file gives:
// a Y caption at 1000 lands where a Q caption at 1150 does.
TEST_F(CdrCodesTest, VersionYCaptionAnchorIsMoved150) {
  auto caption_y = [this](char version, int y) {
    Doc d;
    d.B('V').B(version);
    if (version == 'Y') d.W(0);
    d.W(1).W(880).W(440).B(7).W(0).B(0).W(0).W(0).W(0).W(0);
    if (version == 'Y') {
      d.W(1).W(0).W(0).W(0).W(0).W(0).W(0).B(0).W(y).W(500).W(0).W(0).W(1).W(0x4142).B(0).B(1);
      d.W(0).W(21).W(0).W(12).W(0);
    } else {
      d.W(1).W(0).W(0).W(y).W(500).B(0).B(0).B(1);
      for (int v : {0, 0, 0, 0, 21, 0, 12, 0, 0, 0}) d.W(v);
    }
    d.B('A').W(0);
    EXPECT_EQ(ReadCDR(d.bytes), 1) << version;
    EXPECT_EQ(QvxGraphicCount(1), 1) << version;
    return QvxGraphicCount(1) == 1 ? GobjGet32(QvxGraphic(1, 1), gobj::kTextY) : -1;
  };
  int32_t y_from_y = caption_y('Y', 1000);
  int32_t y_from_q = caption_y('Q', 1150);
  EXPECT_EQ(y_from_y, y_from_q);
  EXPECT_NE(caption_y('Q', 1000), y_from_q);
}

// Superscript and subscript characters of a caption: face words 0x4000 and
// 0x2000, one run each.
TEST_F(CdrCodesTest, SuperscriptAndSubscriptFaceWords) {
  ASSERT_EQ(ReadCDR(TwoCarbons(1, 1)), 1);
  QvxGraphicBegin(1, kGraphicText);
  QvxGraphicPoints(0, 0, 0, 0);
  QvxGraphicProperty(18, 12);
  QvxGraphicProperty(17, 555 * 12);
  const char pairs[] = {'A', 0x09, '2', static_cast<char>(0x81), 0, static_cast<char>(0x81)};
  if (QvxGraphicText(4)) QvxGraphicTextData(pairs, 6);
  QvxGraphicEnd();
  std::string out = Written();
  ASSERT_GT(out.size(), kFaceAt + 21);
  EXPECT_EQ(static_cast<uint8_t>(out[kFontAt - 9]), 2) << "two runs";
  EXPECT_EQ(WordAt(out, kFaceAt), 0x4000);
  EXPECT_EQ(WordAt(out, kFaceAt + 20), 0x2000);
  EXPECT_EQ(WordAt(out, kFontAt), 21);
}

}  // namespace

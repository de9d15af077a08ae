// The five drivers' bytes, through a context over a temporary file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/depiction/device_layer.h"
#include "converter/depiction/eps_driver.h"
#include "converter/depiction/graphics_drivers.h"
#include "converter/depiction/wmf_driver.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "driver_capture.h"

namespace {

using DriverFile = DriverCapture;

// Takes the bytes as numbers because the expected records hold zeros, at which a plain string
// literal would be cut off, and values above 127.
std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

// Splits at CR LF. Empty lines are kept, and text after the last CR LF is dropped.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t p; (p = s.find("\r\n", start)) != std::string::npos; start = p + 2)
    out.push_back(s.substr(start, p - start));
  return out;
}

// Device units are tenths of a point here, so 900 x 360 units give a bounding box of 90 x 36
// points.
TEST(EpsDriver, HeaderDeclaresThePictureInPoints) {
  DriverFile f(HD_EPS, 900, 360);
  std::vector<std::string> lines = Lines(f.Finish());
  std::vector<std::string> want = {"%!PS-Adobe-2.0 EPSF-1.2", "%%BoundingBox: 0 0 90 36",
                                   "%%Creator: EPS",          "%%Title:",
                                   "%%EndComments",           "/EPx 90 def",
                                   "/EPy 36 def",             "newpath"};
  ASSERT_GE(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]);
}

// The 21st line is the first past the limit, so the restart stands right before the last lineto.
// currentpoint leaves the position on the PostScript stack, and moveto takes it back after newpath
// has cleared the path; without that pair the next lineto would have no point to start from.
TEST(EpsDriver, PathRestartsAfterTwentySegments) {
  DriverFile f(HD_EPS, 900, 360);
  HdMoveTo(0, 0);
  for (int i = 1; i <= 21; ++i) HdLineTo(i * 10, (i % 2) * 50);
  std::vector<std::string> lines = Lines(f.Finish());
  size_t last = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("lineto") != std::string::npos) last = i;
  ASSERT_GE(last, 4u);
  EXPECT_EQ(lines[last - 4], "currentpoint");
  EXPECT_EQ(lines[last - 3], "stroke");
  EXPECT_EQ(lines[last - 2], "newpath");
  EXPECT_EQ(lines[last - 1], "moveto");
}

// Both ends are (10.0, 10.0) in points, so the driver moves the end to x = 10.1. That gives the
// stroke some length to paint.
TEST(EpsDriver, ZeroLengthLineIsATenthOfAPoint) {
  DriverFile f(HD_EPS, 900, 360);
  HdMoveTo(100, 100);
  HdLineTo(100, 100);
  std::string s = f.Finish();
  EXPECT_NE(s.find("10.0 10.0 moveto\r\n10.1 10.0 lineto\r\n"), std::string::npos);
}

// A line within a tenth of a point of vertical (or horizontal) and longer
// than 12 points is drawn exactly vertical (horizontal) through the mean.
TEST(EpsDriver, NearlyAxisParallelLongLinesAreStraightened) {
  // The mean is cut to whole device units: 100 and 105 give 102, written 10.2, and 100 and 95 give
  // 97, written 9.7. The limits are strict: 9 across is straightened and 10 is not, 121 long is
  // straightened and 120 is not. A straightened line writes its own moveto, because its start
  // leaves the point set by HdMoveTo.
  struct Case {
    int x, y;
    const char* want;
  } cases[] = {
      {105, 300, "10.2 10.0 moveto\r\n10.2 30.0 lineto\r\n"},
      {109, 221, "10.4 10.0 moveto\r\n10.4 22.1 lineto\r\n"},
      {95, 300, "9.7 10.0 moveto\r\n9.7 30.0 lineto\r\n"},
      {110, 300, "11.0 30.0 lineto\r\n"},  // 10 across: left as drawn
      {105, 220, "10.5 22.0 lineto\r\n"},  // 120 long: left as drawn
      {300, 105, "10.0 10.2 moveto\r\n30.0 10.2 lineto\r\n"},
      {300, 110, "30.0 11.0 lineto\r\n"},
  };
  // Finish() ends the drawing and frees its context, so each case needs a new DriverFile.
  for (const Case& c : cases) {
    DriverFile f(HD_EPS, 900, 360);
    HdMoveTo(100, 100);
    HdLineTo(c.x, c.y);
    std::string s = f.Finish();
    EXPECT_NE(s.find(std::string("10.0 10.0 moveto\r\n") + c.want), std::string::npos) << c.x << "," << c.y << "\n"
                                                                                       << s;
  }
}

// Parentheses delimit a PostScript string, so those in the text are written as the octal codes 050
// and 051.
TEST(EpsDriver, MinusAndPunctuationAreOctalEscapes) {
  DriverFile f(HD_EPS, 900, 360);
  HdChar(100, 100, '-');
  HdText(200, 100, "a(b)");
  std::string s = f.Finish();
  EXPECT_NE(s.find("(\\261) "), std::string::npos);
  EXPECT_NE(s.find("(a\\050b\\051) show"), std::string::npos);
  // The en dash is the text font's: in the symbol font the byte is a
  // plus-minus sign.
  EXPECT_EQ(s.find("EPSym"), std::string::npos);
}

// An escaped full stop takes four characters, so the text grows from 210 to 150 + 4 x 60 = 390
// characters. The line limit therefore has to be applied to the escaped length, not to the length
// of the input.
TEST(EpsDriver, LongTextIsShownInPartsWithinTheLineLimit) {
  DriverFile f(HD_EPS, 900, 360);
  std::string text(150, 'x');
  text += std::string(60, '.');
  HdText(100, 100, text.c_str());
  std::vector<std::string> lines = Lines(f.Finish());
  std::string shown;
  int shows = 0;
  for (const std::string& l : lines) {
    // The 2 added is the CR LF that Lines() removed.
    EXPECT_LE(l.size() + 2, 132u) << l;
    if (l.size() > 6 && l.compare(l.size() - 5, 5, " show") == 0 && l[0] == '(') {
      // Cuts the opening parenthesis and the six characters of ") show", seven in all, so the
      // parts join up to the escaped text.
      shown += l.substr(1, l.size() - 7);
      ++shows;
    }
  }
  EXPECT_GE(shows, 3);
  std::string want(150, 'x');
  for (int i = 0; i < 60; ++i) want += "\\056";
  EXPECT_EQ(shown, want);
}

// At 2540 units per inch, 635 is a quarter inch and 1270 a half. The words are stored low byte
// first: 0x027B is 635, 0x04F6 is 1270 and 0x09EC is 2540. The last word, 0x5870, is the exclusive
// or of the ten words before it, so changing any field of the header changes it too.
TEST(WmfDriver, PlaceableHeaderOfAQuarterByHalfInch) {
  DriverFile f(HD_WMF, 635, 1270);
  f.Finish();
  std::string h(reinterpret_cast<const char*>(HwmfPlaceableHeader()), kPlaceableHeaderSize);
  EXPECT_EQ(h, Bytes({0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x7B, 0x02, 0xF6, 0x04, 0xEC, 0x09, 0,
                      0, 0, 0, 0x70, 0x58}));
  ASSERT_TRUE(HwmfHasPicture());
  // The metafile handle passes to the caller, which has to delete it.
  HMETAFILE mf = HwmfFreePicture();
  EXPECT_NE(mf, 0u);
  DeleteMetaFile(mf);
}

// Takes the finished picture and returns the raw bytes of its metafile, or an empty string when
// there is no picture. The METAFILEPICT block and the metafile it names are separate objects: the
// handle is copied out before the block is freed, and the metafile is deleted only after its bits
// are read. The first GetMetaFileBitsEx call, with no buffer, returns the size to allocate.
std::string MetafileBits() {
  HGLOBAL pict = HwmfTakePicture();
  if (!pict) return std::string();
  auto* mp = static_cast<METAFILEPICT*>(GlobalLock(pict));
  HMETAFILE mf = mp->hMF;
  GlobalUnlock(pict);
  GlobalFree(pict);
  std::string bits(GetMetaFileBitsEx(mf, 0, nullptr), '\0');
  GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
  DeleteMetaFile(mf);
  return bits;
}

TEST(WmfDriver, TimesTextUsesTheOldFaceNameAndTheCommentComesFirst) {
  DriverFile f(HD_WMF, 635, 1270);
  HdTextSelect(100, 100, 3);
  HdText(100, 100, "N");
  f.Finish();
  char path[] = "/tmp/wmfembedXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "CCO", 3), 3);
  close(fd);
  // Embedding works on the finished picture, so it comes after Finish(), and before MetafileBits()
  // takes the picture away.
  EXPECT_EQ(HWMF_EmbedNuvFile(path), 1);
  unlink(path);
  std::string bits = MetafileBits();
  EXPECT_NE(bits.find("TmsRmn"), std::string::npos);
  // The first record after the 18-byte header is the comment escape.
  ASSERT_GT(bits.size(), 40u);
  // A record starts with a four-byte size, so the function word of the first one is at 18 + 4 =
  // 22. 0x0626 is the escape record. Two more words, the escape number and the byte count, put the
  // data at 28.
  EXPECT_EQ(static_cast<uint8_t>(bits[22]), 0x26);
  EXPECT_EQ(static_cast<uint8_t>(bits[23]), 0x06);
  // The literal is split after "\0" because a digit following directly would be read as part of
  // the octal escape. The length 16 is given since the text contains zeros.
  EXPECT_EQ(bits.find(std::string("NUVDATA\0\0" "1\0" "3\0CCO", 16)), 28u);
}

TEST(WmfDriver, InputTooLongForOneCommentIsLeftOutAndThePictureKept) {
  DriverFile f(HD_WMF, 635, 1270);
  HdMoveTo(0, 0);
  HdLineTo(600, 600);
  f.Finish();
  char path[] = "/tmp/wmfbigXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // 65516 is still below 65535, the largest value of the escape's 16-bit byte count, yet the call
  // has to refuse it with 0 and leave the picture as it was.
  std::string big(65516, 'x');
  ASSERT_EQ(write(fd, big.data(), big.size()), static_cast<ssize_t>(big.size()));
  close(fd);
  EXPECT_EQ(HWMF_EmbedNuvFile(path), 0);
  unlink(path);
  EXPECT_TRUE(HwmfHasPicture());
  std::string bits = MetafileBits();
  EXPECT_EQ(bits.find("NUVDATA"), std::string::npos);
  // More than the 18-byte header means the drawing's records are still there.
  EXPECT_GT(bits.size(), 18u);
}

// The scale is a percentage of 2540 units per inch: 50 gives 1270. 201 is not applied as a
// percentage but gives the full 2540.
TEST(WmfDriver, ScaleSetsTheUnitsPerInch) {
  EXPECT_EQ(HwmfSetScale(50), 1270);
  EXPECT_EQ(HdDefaultResolution(HD_WMF), 1270);
  EXPECT_EQ(HwmfSetScale(201), 2540);
  // Back to 50 first, so that the 2540 read below comes from mapping mode 7 and not from the scale
  // of 201.
  HwmfSetScale(50);
  EXPECT_EQ(HwmfSetMappingMode(7), 7);
  EXPECT_EQ(HwmfUnitsPerInch(), 2540);
  HwmfSetMappingMode(8);
}

// The size stands in the start record as 16-bit words, low byte first: 0x012C is 300 and 0x0258 is
// 600. The fixed part is 24 + 17 = 41 bytes, and the tests below use 41 as the offset of the first
// record a drawing adds. The end is the single byte 0x10.
TEST(WpgDriver, StartRecordCarriesTheSize) {
  DriverFile f(HD_WPG, 300, 600);
  std::string s = f.Finish();
  EXPECT_EQ(s.substr(0, 24), Bytes({0xFF, 0x57, 0x50, 0x43, 0x10, 0, 0, 0, 0x01, 0x16, 0x01, 0, 0, 0, 0,
                                    0, 0x0F, 0x06, 0x01, 0, 0x2C, 0x01, 0x58, 0x02}));
  // Then the fill and line attributes and the second header record.
  EXPECT_EQ(s.substr(24, 17), Bytes({0x01, 0x02, 0x01, 0x01, 0x02, 0x04, 0x01, 0x01, 0x08, 0x00, 0x19, 0x05, 0x00,
                                     0x02, 0x00, 0x0F, 0x00}));
  EXPECT_EQ(s.size(), 34u + 7u + 1u);
  EXPECT_EQ(s.back(), 0x10);
}

// A style is switched on by its code between two 0xC3 bytes and off by the same code between two
// 0xC4 bytes. Controls 1, 2 and 3 cover just the next character, while 4 and 5 last until they are
// repeated; the underline left open in the last case is closed at the end of the text.
TEST(WpgDriver, TextEncodings) {
  struct Case {
    int style;
    std::string text;
    std::string encoded_tail;
  } cases[] = {
      {4, "a", Bytes({0xC0, 0x01, 0x08, 0xC0})},
      {1, std::string("N\003H"), Bytes({'N', 0xC3, 0x0C, 0xC3, 'H', 0xC4, 0x0C, 0xC4})},
      {1, std::string("H\0012O"), Bytes({'H', 0xC3, 0x06, 0xC3, '2', 0xC4, 0x06, 0xC4, 'O'})},
      {1, std::string("X\0024"), Bytes({'X', 0xC3, 0x05, 0xC3, '4', 0xC4, 0x05, 0xC4})},
      {1, std::string("a\004b\004c"), Bytes({'a', 0xC3, 0x08, 0xC3, 'b', 0xC4, 0x08, 0xC4, 'c'})},
      {1, std::string("a\005b"), Bytes({'a', 0xC3, 0x0E, 0xC3, 'b', 0xC4, 0x0E, 0xC4})},
  };
  for (const Case& c : cases) {
    DriverFile f(HD_WPG, 300, 600);
    HdTextSelect(20, 30, c.style);
    HdText(50, 50, c.text.c_str());
    std::string s = f.Finish();
    // Leaves out the closing 0x10 byte so that the encoded text is at the very end.
    std::string before_end = s.substr(0, s.size() - 1);
    ASSERT_GE(before_end.size(), c.encoded_tail.size());
    EXPECT_EQ(before_end.substr(before_end.size() - c.encoded_tail.size()), c.encoded_tail)
        << c.text;
    // The search starts behind the 24 bytes of text attributes, where a 0x18 could be mere data.
    // The record length is 20 bytes of position and box, 50 of font-change code and the encoded
    // text, so a tail of 4 bytes gives 74.
    size_t rec = s.find('\x18', 41 + 24);
    ASSERT_NE(rec, std::string::npos);
    EXPECT_EQ(static_cast<uint8_t>(s[rec + 1]), c.encoded_tail.size() + 70);
  }
}

// The typeface picks the font byte of the text attributes and the 50-byte
// font-change code a word processor switches faces by; the code carries
// three times the character height at its offset 33.
TEST(WpgDriver, TypefaceGivesTheFontByteAndTheFontChangeCode) {
  const std::string courier =
      Bytes({0x00, 0xD1, 0x01, 0x23, 0x00, 0x00, 0x6A, 0x0B, 0xCE, 0x03, 0xFE, 0x15, 0x36, 0x10, 0x58, 0x07, 0x00,
             0x00, 0x00, 0x04, 0x11, 0x40, 0xC9, 0x02, 0xD9, 0xED, 0x00, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x0C, 0x00,
             0x00, 0x40, 0x23, 0x00, 0x01, 0xD1, 0xD1, 0x02, 0x06, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0xD1});
  const std::string times =
      Bytes({0x00, 0xD1, 0x01, 0x23, 0x00, 0x00, 0x10, 0x0E, 0x94, 0x04, 0xF4, 0x1A, 0x5C, 0x12, 0x1A, 0x09, 0x00,
             0x00, 0x00, 0x10, 0x20, 0x50, 0x8E, 0x02, 0xC0, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x0C, 0x00,
             0x00, 0x50, 0x23, 0x00, 0x01, 0xD1, 0xD1, 0x02, 0x06, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0xD1});
  const std::string other =
      Bytes({0x00, 0xD1, 0x01, 0x23, 0x00, 0x00, 0x10, 0x0E, 0x94, 0x04, 0xE4, 0x1B, 0x32, 0x14, 0xBC, 0x07, 0x00,
             0x00, 0x00, 0x00, 0x10, 0x50, 0xB1, 0x02, 0xBA, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x0C, 0x00,
             0x00, 0x50, 0x23, 0x00, 0x01, 0xD1, 0xD1, 0x02, 0x06, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0xD1});
  // Font byte and code are chosen separately: styles 2 and 4 share a code but not a byte, and so
  // do 1 and 5. Styles 5 and 7 show the fallback, byte 0 with the code in other.
  struct Case {
    int style;
    uint8_t font_byte;
    const std::string* code;
  } cases[] = {{0, 0x11, &other},   {1, 0x11, &other}, {2, 0x0D, &courier}, {3, 0x19, &times},
               {4, 0x09, &courier}, {5, 0x00, &other}, {7, 0x00, &other}};
  for (const Case& c : cases) {
    DriverFile f(HD_WPG, 300, 600);
    HdTextSelect(20, 30, c.style);
    HdText(50, 50, "1");
    std::string s = f.Finish();
    // Text attributes: cell 20 by 30, ten zero bytes, the font word, the
    // alignment and colour bytes.
    EXPECT_EQ(s.substr(41, 24), Bytes({0x0D, 0x16, 20, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x50, c.font_byte, 0,
                                       0, 1, 1, 0, 0}))
        << "style " << c.style;
    // Text "1" at (50, 50): the box from (-30, 20) to (150, 230), then the
    // code with 3 x 30 at its offset 33, then the one byte of text.
    std::string code = *c.code;
    // The tables hold 0 at this offset; the height of 30 makes it 90.
    code[33] = 90;
    // 0xE2, 0xFF is -30 as a signed word, since the box begins left of the picture. The length 71
    // is 20 + 50 + 1.
    std::string want = Bytes({0x18, 71, 0, 0, 0, 0, 0, 0, 50, 0, 0xE2, 0xFF, 20, 0, 150, 0, 230, 0, 90, 0, 90, 0}) +
                       code + "1";
    EXPECT_EQ(s.substr(65, want.size()), want) << "style " << c.style;
    EXPECT_EQ(s.size(), 65 + want.size() + 1) << "style " << c.style;
  }
}

// 185 characters are the shortest plain text to need the long form: 185 + 70 = 255, and 0xFF in
// the length byte announces a 16-bit length. The polygon's data is a two-byte count and 64 points
// of 4 bytes, 258 or 0x0102.
TEST(WpgDriver, LineWidthAndLongRecords) {
  DriverFile f(HD_WPG, 300, 600);
  HdSetLineWidth(2);
  std::string text(185, 'C');
  HdText(10, 10, text.c_str());
  int32_t pts[64][2];
  for (int i = 0; i < 64; ++i) pts[i][0] = pts[i][1] = i;
  HdPolygon(64, pts, 1);
  std::string s = f.Finish();
  EXPECT_EQ(s.substr(41, 10), Bytes({0x01, 0x02, 0x01, 0x00, 0x02, 0x04, 0x01, 0x00, 0x03, 0x00}));
  // Text of 185 bytes: 0xFF and the 16-bit length 255, then the data.
  EXPECT_EQ(s.substr(51, 4), Bytes({0x18, 0xFF, 0xFF, 0x00}));
  size_t poly = 51 + 4 + 255;
  EXPECT_EQ(s.substr(poly, 6), Bytes({0x08, 0xFF, 0x02, 0x01, 0x40, 0x00}));
  EXPECT_EQ(s.size(), poly + 4 + 258 + 1);
}

// The width is the record's 16-bit word: a bold bond of a wide pen (its
// width times 5, then times 1.5) stays wide instead of wrapping past 255.
TEST(WpgDriver, LineWidthIsASixteenBitWord) {
  struct Case {
    int width;
    uint8_t low, high;
  };
  // Widths are multiplied by 1.5 and cut to whole numbers, with 1 as the result for -4. 170 gives
  // 255, the last value with a zero high byte; 171 gives 256 and 200 gives 300, or 0x012C.
  for (const Case& c : {Case{-4, 1, 0}, Case{2, 3, 0}, Case{170, 255, 0}, Case{171, 0, 1},
                        Case{200, 0x2C, 0x01}}) {
    DriverFile f(HD_WPG, 300, 600);
    HdSetLineWidth(c.width);
    std::string s = f.Finish();
    EXPECT_EQ(s.substr(41, 10), Bytes({0x01, 0x02, 0x01, 0x00, 0x02, 0x04, 0x01, 0x00, c.low, c.high}))
        << "width " << c.width;
  }
}

// SI takes centimetres. 100 x 200 plotter units of 0.025 mm are 0.25 x 0.5 cm, and three fifths of
// that is written. A PU goes out before each line, even where the pen already stands at that
// point.
TEST(HpglDriver, FileFrameSizeAndMoves) {
  DriverFile f(HD_HPGL, 1000, 1000);
  f.gc()->log_x2 = 1000;
  HdTextSelect(100, 200, 1);
  HdMoveTo(0, 0);
  HdLineTo(100, 0);
  HdMoveTo(100, 0);
  HdLineTo(100, 100);
  std::string s = f.Finish();
  EXPECT_EQ(s.rfind("IN;", 0), 0u);
  EXPECT_EQ(s.substr(s.size() - 11), "SP0;PG1;IN;");
  EXPECT_NE(s.find("SI0.150,0.300;SL0.0;DI1,0;"), std::string::npos);
  EXPECT_NE(s.find("PU0,0;PD100,0;PU100,0;PD100,100;"), std::string::npos);
}

// The low five bits of a CGM element header hold the data length, and 31 there means that a 16-bit
// length follows. 37 points of 4 bytes are 148 bytes, 0x94, so the polygon needs the long form.
TEST(CgmDriver, ExtentPolygonAndTextForms) {
  DriverFile f(HD_CGM, 900, 360);
  int32_t pts[37][2] = {};
  HdPolygon(37, pts, 0);
  size_t polygon_at = 90 + 4 + 4;
  HdText(0, 0, "ABCD");
  std::string long_text(30, 'Z');
  HdText(0, 0, long_text.c_str());
  std::string s = f.Finish();
  // 0x0578 is 1400 and 0x035C is 860, each 500 more than the drawing's 900 x 360.
  EXPECT_EQ(s.substr(76, 4), Bytes({0x05, 0x78, 0x03, 0x5C}));
  EXPECT_EQ(s.substr(90, 4), Bytes({0x50, 0x62, 0x00, 0x01}));
  EXPECT_EQ(s.substr(polygon_at - 4, 4), Bytes({0x52, 0xC2, 0x00, 0x00}));  // hollow
  EXPECT_EQ(s.substr(polygon_at, 4), Bytes({0x40, 0xFF, 0x00, 0x94}));
  size_t text_at = polygon_at + 4 + 148;
  // Length 12: point 4, flag word 2, count byte 1, four letters and a zero that keeps the next
  // element on an even offset.
  EXPECT_EQ(s.substr(text_at, 2), Bytes({0x40, 0x8C}));
  EXPECT_EQ(s.substr(text_at + 8, 6), Bytes({4, 'A', 'B', 'C', 'D', 0}));
  size_t long_at = text_at + 14;
  // Length 37: point 4, flag word 2, count byte 1 and 30 letters. The zero after the letters again
  // makes the offset even before the end elements.
  EXPECT_EQ(s.substr(long_at, 4), Bytes({0x40, 0x9F, 0x00, 37}));
  EXPECT_EQ(static_cast<uint8_t>(s[long_at + 10]), 30);
  EXPECT_EQ(s.substr(long_at + 11 + 30, 5), Bytes({0, 0x00, 0xA0, 0x00, 0x40}));
}

// The 90-byte header, the elements of a text selection (the alignment with
// the first only), a filled polygon and the end, byte for byte.
TEST(CgmDriver, HeaderTextSelectionAndEndElements) {
  DriverFile f(HD_CGM, 900, 360);
  HdTextSelect(20, 40, 1);
  // The same selection again repeats the height, vectors and font but not the alignment.
  HdTextSelect(20, 40, 1);
  int32_t pts[3][2] = {{1, 2}, {3, 4}, {5, 6}};
  HdPolygon(3, pts, 1);
  std::string s = f.Finish();
  const std::string header = Bytes({
      0x00, 0x24, 0x03, 0x44, 0x56, 0x4D, 0x10, 0x22, 0x00, 0x01, 0x10, 0x44, 0x03, 0x31, 0x2E, 0x30,
      0x10, 0x62, 0x00, 0x00, 0x10, 0x82, 0x00, 0x10, 0x10, 0xA6, 0x00, 0x01, 0x00, 0x10, 0x00, 0x10,
      0x10, 0xC2, 0x00, 0x10, 0x10, 0xE2, 0x00, 0x10, 0x11, 0x02, 0x00, 0x10, 0x00, 0x64, 0x03, 0x44,
      0x56, 0x4D, 0x20, 0x26, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x62, 0x00, 0x00, 0x20, 0x82,
      0x00, 0x00, 0x20, 0xA2, 0x00, 0x00, 0x20, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x05, 0x78, 0x03, 0x5C,
      0x00, 0x80, 0x30, 0x22, 0x00, 0x10, 0x51, 0x42, 0x00, 0x02});
  ASSERT_EQ(header.size(), 90u);
  EXPECT_EQ(s.substr(0, 90), header);
  EXPECT_EQ(s.substr(90, 4), Bytes({0x50, 0x62, 0x00, 0x01}));
  // Height 30 (3/4 of 40), up vector (0, 30), base vector (60, 0), font 1.
  const std::string select = Bytes({0x51, 0xE2, 0x00, 0x1E, 0x52, 0x08, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x3C,
                                    0x00, 0x00, 0x51, 0x42, 0x00, 0x01});
  const std::string alignment =
      Bytes({0x52, 0x4C, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  const std::string polygon = Bytes({0x52, 0xC2, 0x00, 0x01, 0x40, 0xEC, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6});
  // Compares everything up to the end of the file, so one extra or missing element fails the test.
  EXPECT_EQ(s.substr(94), select + alignment + select + polygon + Bytes({0x00, 0xA0, 0x00, 0x40}));
}

}  // namespace

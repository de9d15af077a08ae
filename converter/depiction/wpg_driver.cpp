// The WordPerfect Graphics (version 1) driver: little-endian records of a
// type byte, a length and the data, in 1/1200 inch with y up. Texts carry
// WordPerfect 5 font-change and attribute codes so that the word processor
// renders bold, italic, underline, sub- and superscripts and Greek. A
// record of 255 bytes or more takes the format's long length form (0xFF
// and a 16-bit length).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "converter/depiction/device_output.h"
#include "converter/depiction/graphics_drivers.h"

namespace {
// Appends one drawing to the graphics context as a run of records; callers reach the functions
// through the table that HdWpgDriver returns. Init has to run first because it writes the file
// head and the start record, and End last because it closes the record stream. In between, shapes,
// pen widths and texts come out in call order. Apart from constant tables nothing is kept here:
// text face and character size are read from the context at each call, and a text passes through
// one of two encoders before TextOut adds its box and font codes.
const uint8_t kFileHead[16] = {0xFF, 0x57, 0x50, 0x43, 0x10, 0x00, 0x00, 0x00,
                               0x01, 0x16, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
// Two complete records in one table: type 0x01 with 2 data bytes and type 0x02 with 4, the same
// pair that SetLineWidth sends with a computed width.
const uint8_t kAttributes[10] = {0x01, 0x02, 0x01, 0x01, 0x02, 0x04, 0x01, 0x01, 0x08, 0x00};
const uint8_t kSecondHead[7] = {0x19, 0x05, 0x00, 0x02, 0x00, 0x0F, 0x00};

// Font-change codes: Courier and Symbol, Times, and every other face.
const uint8_t kFontCourier[50] = {
    0x00, 0xD1, 0x01, 0x23, 0x00, 0x00, 0x6A, 0x0B, 0xCE, 0x03, 0xFE, 0x15, 0x36, 0x10, 0x58, 0x07, 0x00,
    0x00, 0x00, 0x04, 0x11, 0x40, 0xC9, 0x02, 0xD9, 0xED, 0x00, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x0C, 0x00,
    0x00, 0x40, 0x23, 0x00, 0x01, 0xD1, 0xD1, 0x02, 0x06, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0xD1};
const uint8_t kFontTimes[50] = {
    0x00, 0xD1, 0x01, 0x23, 0x00, 0x00, 0x10, 0x0E, 0x94, 0x04, 0xF4, 0x1A, 0x5C, 0x12, 0x1A, 0x09, 0x00,
    0x00, 0x00, 0x10, 0x20, 0x50, 0x8E, 0x02, 0xC0, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x0C, 0x00,
    0x00, 0x50, 0x23, 0x00, 0x01, 0xD1, 0xD1, 0x02, 0x06, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0xD1};
const uint8_t kFontOther[50] = {
    0x00, 0xD1, 0x01, 0x23, 0x00, 0x00, 0x10, 0x0E, 0x94, 0x04, 0xE4, 0x1B, 0x32, 0x14, 0xBC, 0x07, 0x00,
    0x00, 0x00, 0x00, 0x10, 0x50, 0xB1, 0x02, 0xBA, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x0C, 0x00,
    0x00, 0x50, 0x23, 0x00, 0x01, 0xD1, 0xD1, 0x02, 0x06, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0xD1};

// The Greek letter of the Symbol face for A..Z.
const char kGreek[] = "ABXEFWDHJJKLMNPQIRSUVZZOYG";

enum : uint8_t { kBold = 0x0C, kItalic = 0x08, kUnderline = 0x0E, kSub = 0x06, kSuper = 0x05 };

// The length must equal the data bytes the caller writes next, since a reader finds the following
// record by it. A polygon of 63 points has 254 bytes and a one-byte length; 64 points make 258,
// sent as FF 02 01.
void RecordHead(HdGC* gc, int type, int length) {
  HdPutByte(gc, type);
  if (length < 0xFF) {
    HdPutByte(gc, length);
  } else {
    HdPutByte(gc, 0xFF);
    HdPutLE16(gc, length);
  }
}

void Init(HdGC* gc) {
  HdPutBytes(gc, kFileHead, sizeof kFileHead);
  const uint8_t start[4] = {0x0F, 0x06, 0x01, 0x00};
  HdPutBytes(gc, start, 4);
  // The corners may come in either order, as on an axis that runs the other way, so the extents
  // are taken as absolute differences.
  HdPutLE16(gc, std::abs(gc->dev_x2 - gc->dev_x1));
  HdPutLE16(gc, std::abs(gc->dev_y2 - gc->dev_y1));
  HdPutBytes(gc, kAttributes, sizeof kAttributes);
  HdPutBytes(gc, kSecondHead, sizeof kSecondHead);
  gc->device_flags = 19;
}

void LineTo(HdGC* gc, HdDevPoint from, HdDevPoint to) {
  RecordHead(gc, 0x05, 8);
  for (int v : {from.x, from.y, to.x, to.y}) HdPutLE16(gc, v);
}

void Polygon(HdGC* gc, int n, const HdDevPoint* pts, int fill) {
  RecordHead(gc, fill ? 0x08 : 0x06, 4 * n + 2);
  HdPutLE16(gc, n);
  for (int i = 0; i < n; ++i) {
    HdPutLE16(gc, pts[i].x);
    HdPutLE16(gc, pts[i].y);
  }
}

void Circle(HdGC* gc, HdDevPoint c, int16_t r) {
  RecordHead(gc, 0x09, 16);
  // Eight words fill the 16 bytes announced, with the radius given once for each axis. The casts
  // give the braced list a single element type, which the loop needs to compile.
  for (int v : {int(c.x), int(c.y), int(r), int(r), 0, 0, 359, 0}) HdPutLE16(gc, v);
}

// The width is the line attribute record's 16-bit word: a wide pen (a bold
// bond is drawn five times the header's width) must not wrap past 255.
void SetLineWidth(HdGC* gc, int w) {
  // A width of 3 becomes 4 (4.5 cut off), and zero or less becomes 1. The cap keeps the word
  // within the positive signed 16-bit range.
  int ww = w <= 0 ? 1 : std::min(static_cast<int>(w * 1.5), 0x7FFF);
  const uint8_t rec[8] = {0x01, 0x02, 0x01, 0x00, 0x02, 0x04, 0x01, 0x00};
  HdPutBytes(gc, rec, sizeof rec);
  HdPutLE16(gc, ww);
}

uint8_t FontByte(int face) {
  switch (face) {
    case 0:
    case 1: return 0x11;
    case 2: return 0x0D;
    case 3: return 0x19;
    case 4: return 0x09;
    default: return 0x00;
  }
}

void TextSelect(HdGC* gc, HdDevPoint size, int) {
  // The 0x16 (22) data bytes are 2 + 2 for the size, 10 zeros, 1 + 1 for the two single bytes and
  // 6 for the tail.
  RecordHead(gc, 0x0D, 0x16);
  HdPutLE16(gc, size.x);
  HdPutLE16(gc, size.y);
  const uint8_t zeros[10] = {};
  HdPutBytes(gc, zeros, sizeof zeros);
  HdPutByte(gc, 0x50);
  HdPutByte(gc, FontByte(gc->text_style & 7));
  const uint8_t tail[6] = {0x00, 0x00, 0x01, 0x01, 0x00, 0x00};
  HdPutBytes(gc, tail, sizeof tail);
}

void Code(std::string& out, uint8_t mark, uint8_t attribute) {
  out.push_back(static_cast<char>(mark));
  out.push_back(static_cast<char>(attribute));
  out.push_back(static_cast<char>(mark));
}

// Letters become four-byte codes and other bytes pass unchanged, so the style marks 1 to 5 that
// EncodeStyled interprets have no effect here.
std::string EncodeGreek(const unsigned char* t) {
  std::string out;
  for (; *t; ++t) {
    int c = *t;
    bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    if (!upper && !lower) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    int v = kGreek[upper ? c - 'A' : c - 'a'];
    // Capitals get even numbers and small letters the odd number after them. 'C' maps to 'X' (88),
    // giving 2 * 23 = 46, and 'c' gives 47.
    int number = upper ? 2 * (v - 65) : 2 * (v + 32 - 97) + 1;
    out.push_back(static_cast<char>(0xC0));
    out.push_back(static_cast<char>(number));
    out.push_back(8);
    out.push_back(static_cast<char>(0xC0));
  }
  return out;
}

// Bytes 1 and 2 lower or raise just the next character, while 3, 4 and 5 switch a style until they
// occur again. Sub and super stay open across neighbouring marked characters and close at the next
// plain one: 'H', 1, '2', 'O' gives H, C3 06 C3, 2, C4 06 C4, O.
std::string EncodeStyled(const unsigned char* t) {
  std::string out;
  bool sub = false, sup = false, bold = false, italic = false, under = false;
  auto off = [&](bool& on, uint8_t a) {
    if (!on) return;
    Code(out, 0xC4, a);
    on = false;
  };
  auto on = [&](bool& state, uint8_t a) {
    if (state) return;
    Code(out, 0xC3, a);
    state = true;
  };
  auto toggle = [&](bool& state, uint8_t a) {
    Code(out, state ? 0xC4 : 0xC3, a);
    state = !state;
  };
  for (; *t; ++t) {
    switch (*t) {
      case 1:
        off(sup, kSuper);
        on(sub, kSub);
        // The marked character is consumed here, so it is copied literally even if its value is a
        // style mark. The test keeps a mark at the end of the text from stepping over the
        // terminator.
        if (t[1]) out.push_back(static_cast<char>(*++t));
        break;
      case 2:
        off(sub, kSub);
        on(sup, kSuper);
        if (t[1]) out.push_back(static_cast<char>(*++t));
        break;
      case 3: toggle(bold, kBold); break;
      case 4: toggle(italic, kItalic); break;
      case 5: toggle(under, kUnderline); break;
      default:
        off(sub, kSub);
        off(sup, kSuper);
        out.push_back(static_cast<char>(*t));
    }
  }
  // Styles still open are closed so that each text ends with its attributes switched off.
  off(bold, kBold);
  off(italic, kItalic);
  off(under, kUnderline);
  off(sub, kSub);
  off(sup, kSuper);
  return out;
}

void TextOut(HdGC* gc, HdDevPoint p, const char* text) {
  const auto* t = reinterpret_cast<const unsigned char*>(text ? text : "");
  int face = gc->text_style & 7;
  std::string enc = face == 4 ? EncodeGreek(t) : EncodeStyled(t);
  int n = static_cast<int>(enc.size());
  int h = gc->dev_char_h;
  int x1 = p.x - 80, y1 = p.y - h;
  // The box leaves 80 units on either side. Its width counts the bytes of the unencoded text,
  // style marks included.
  int x2 = x1 + static_cast<int>(std::strlen(text ? text : "")) * gc->dev_char_w + 160;
  int y2 = p.y + 180;
  // The 70 bytes besides the text are 6 zeros, 7 words (14) and the 50 font bytes; change one of
  // these and this sum must follow.
  RecordHead(gc, 0x18, n + 70);
  const uint8_t zeros[6] = {};
  HdPutBytes(gc, zeros, sizeof zeros);
  for (int v : {n + 49, x1, y1, x2, y2, 3 * h, 3 * h}) HdPutLE16(gc, v);
  uint8_t font[50];
  std::memcpy(font, face == 2 || face == 4 ? kFontCourier : face == 3 ? kFontTimes : kFontOther, 50);
  // Bytes 33 and 34 are zero in the font tables and take the same 3 * h as the head, low byte
  // first: a height of 100 gives 300, stored as 2C 01.
  font[33] = static_cast<uint8_t>(3 * h);
  font[34] = static_cast<uint8_t>((3 * h) >> 8);
  HdPutBytes(gc, font, sizeof font);
  HdPutBytes(gc, enc.data(), n);
}

void CharOut(HdGC* gc, HdDevPoint p, int c) {
  char s[2] = {static_cast<char>(c), 0};
  TextOut(gc, p, s);
}

void End(HdGC* gc) { HdPutByte(gc, 0x10); }

// The entries are positional and must keep the member order of HdDriver; this driver supplies no
// function for the two null slots.
const HdDriver kWpg = {Init,    End,     SetLineWidth, nullptr, LineTo, CharOut,
                       TextOut, nullptr, TextSelect,   Polygon, Circle};
}  // namespace

const HdDriver* HdWpgDriver() { return &kWpg; }

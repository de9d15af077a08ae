// Code page 1252 differs from Latin-1 only in 0x80-0x9F; the table below
// holds that range.
#include "devtools/rescomp/text_encoding.h"

namespace rescomp {
namespace {

// Converts text between UTF-8, code page 1252 and UTF-16, one code point at a time. One table
// serves both directions: decoding indexes it with the byte minus 0x80, encoding searches it for
// the code point and uses the position found. The conversions out of code page 1252 cannot fail,
// while the one into it stops at the first sequence or character it cannot convert.
const uint16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes that equal their code point are settled first. The table gives the rest: U+20AC is entry 0
// and becomes 0x80, U+0178 is entry 31 and becomes 0x9F.
bool UnicodeToCp1252(uint32_t cp, unsigned char* byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    *byte = static_cast<unsigned char>(cp);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == cp) {
      *byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

}  // namespace

// On failure *out keeps the characters converted so far. *bad is the lead byte of a malformed
// sequence, but the decoded code point of a character outside the code page.
bool Utf8ToCp1252(const std::string& utf8, std::string* out, uint32_t* bad) {
  out->clear();
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      *bad = c;
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size()) {
        *bad = c;
        return false;
      }
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) {
        *bad = c;
        return false;
      }
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    unsigned char byte = 0;
    if (!UnicodeToCp1252(cp, &byte)) {
      *bad = cp;
      return false;
    }
    out->push_back(static_cast<char>(byte));
    i += 1 + extra;
  }
  return true;
}

uint16_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

std::vector<uint16_t> Cp1252ToUtf16(const std::string& cp1252) {
  std::vector<uint16_t> out;
  out.reserve(cp1252.size());
  for (char c : cp1252) out.push_back(Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace rescomp

namespace rescomp {

std::string Cp1252ToUtf8(const std::string& cp1252) {
  std::string out;
  for (char c : cp1252) {
    uint16_t u = Cp1252ToUnicode(static_cast<unsigned char>(c));
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      // Three bytes are enough, as the largest value in the table is 0x2122.
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

}  // namespace rescomp

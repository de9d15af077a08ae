// Conversion between the ANSI code pages and Unicode (UTF-8 and UTF-16).
// Code page 1252 is a table; Shift-JIS goes through the C library's iconv.
#include "platform/charset.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

// Unicode of the bytes 0x80-0x9F of code page 1252; the five undefined
// bytes keep their own number.
const char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// What stands for a character the target code page cannot hold.
struct Fallback {
  char byte = '?';
  bool used = false;
};

// CP_ACP and CP_OEMCP both mean the page GetACP reports; there is no separate OEM page.
UINT Resolve(UINT code_page) {
  return (code_page == CP_ACP || code_page == CP_OEMCP) ? GetACP() : code_page;
}

void Decode1252(std::string_view in, std::u32string& out) {
  // Outside 0x80-0x9F a byte equals its Unicode number; inside, the table decides, so 0x80 becomes
  // U+20AC.
  for (unsigned char b : in)
    out += (b >= 0x80 && b <= 0x9F) ? static_cast<char32_t>(k1252High[b - 0x80]) : char32_t{b};
}

void Encode1252(const std::u32string& in, std::string& out, Fallback& fallback) {
  for (char32_t c : in) {
    // U+0080 to U+009F must not take this path, since bytes 0x80-0x9F mostly mean other
    // characters.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    int found = -1;
    // The position found gives the byte: U+2122 is entry 25, so 0x80 + 25 = 0x99.
    for (int i = 0; i < 32 && found < 0; ++i)
      if (k1252High[i] == c) found = i;
    if (found < 0) {
      out += fallback.byte;
      fallback.used = true;
    } else {
      out += static_cast<char>(0x80 + found);
    }
  }
}

void DecodeUtf8(std::string_view in, std::u32string& out) {
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) {
      out += b;
      ++i;
      continue;
    }
    // 0 marks a byte that cannot start a sequence: a continuation byte, or 0xC0 and 0xC1, which
    // could only begin overlong forms. The 0xE0 test also catches 0xF5 and above, so the next line
    // sets those back to 0.
    size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    if (b >= 0xF5) len = 0;
    char32_t c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // The length test comes before the loop, so a sequence cut off at the end is not read past the
    // input.
    bool ok = len != 0 && i + len <= in.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char t = static_cast<unsigned char>(in[i + k]);
      if ((t & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if (ok && ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
               (c >= 0xD800 && c <= 0xDFFF)))
      ok = false;
    // Skip just one byte, so a valid character after a broken sequence is not lost. A truncated E2
    // 82 yields two replacements.
    if (!ok) {
      out += kReplacement;
      ++i;
      continue;
    }
    out += c;
    i += len;
  }
}

// Does not test for surrogates or numbers above U+10FFFF; DecodeUtf8 and VokaFromUtf16 keep them
// out beforehand. U+20AC gives E2 82 AC.
void EncodeUtf8(const std::u32string& in, std::string& out) {
  for (char32_t c : in) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// Shift-JIS through iconv, one character at a time so that one bad
// character costs only itself.
void Decode932(std::string_view in, std::u32string& out) {
  // Naming the byte order keeps iconv from writing a byte order mark, so one character is exactly
  // four bytes.
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter only the single-byte part can be read.
    for (unsigned char b : in) out += b < 0x80 ? char32_t{b} : kReplacement;
    return;
  }
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) {
      out += b;
      ++i;
      continue;
    }
    // Lead bytes of two-byte characters; anything else is passed as one byte, such as the
    // half-width katakana at 0xA1-0xDF.
    size_t len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
    if (i + len > in.size()) {
      out += kReplacement;
      break;
    }
    char src[2] = {in[i], len == 2 ? in[i + 1] : '\0'};
    char* src_p = src;
    size_t src_left = len;
    unsigned char dst[8];
    char* dst_p = reinterpret_cast<char*>(dst);
    size_t dst_left = sizeof dst;
    // Put the converter back in its initial state, so a failed character cannot affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // iconv must succeed and produce exactly one UTF-32 character; no output or several counts as
    // failure.
    if (iconv(cd, &src_p, &src_left, &dst_p, &dst_left) == static_cast<size_t>(-1) ||
        dst_left != sizeof dst - 4) {
      out += kReplacement;
      ++i;  // resynchronise on the next byte
      continue;
    }
    out += static_cast<char32_t>(dst[0] | (dst[1] << 8) | (dst[2] << 16) |
                                 (static_cast<uint32_t>(dst[3]) << 24));
    i += len;
  }
  iconv_close(cd);
}

void Encode932(const std::u32string& in, std::string& out, Fallback& fallback) {
  iconv_t cd = iconv_open("CP932", "UTF-32LE");
  for (char32_t c : in) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Without the converter ASCII still passes, and every other character becomes the fallback
    // byte.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      out += fallback.byte;
      fallback.used = true;
      continue;
    }
    // Split by hand in little-endian order to match UTF-32LE on a host of any byte order.
    unsigned char src[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                            static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
    char* src_p = reinterpret_cast<char*>(src);
    size_t src_left = 4;
    char dst[8];
    char* dst_p = dst;
    size_t dst_left = sizeof dst;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src_p, &src_left, &dst_p, &dst_left) == static_cast<size_t>(-1)) {
      out += fallback.byte;
      fallback.used = true;
      continue;
    }
    out.append(dst, sizeof dst - dst_left);
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

// UTF-32 is the common form between all conversions. A page other than UTF-8 and 932 is read as
// 1252. Reserving one character per byte is enough, as no decoder here produces more.
std::u32string Decode(std::string_view text, UINT code_page) {
  std::u32string out;
  out.reserve(text.size());
  switch (Resolve(code_page)) {
    case CP_UTF8: DecodeUtf8(text, out); break;
    case 932: Decode932(text, out); break;
    default: Decode1252(text, out); break;
  }
  return out;
}

std::string Encode(const std::u32string& text, UINT code_page, Fallback& fallback) {
  std::string out;
  out.reserve(text.size());
  switch (Resolve(code_page)) {
    // UTF-8 can hold every character, so it never uses the fallback.
    case CP_UTF8: EncodeUtf8(text, out); break;
    case 932: Encode932(text, out, fallback); break;
    default: Encode1252(text, out, fallback); break;
  }
  return out;
}

std::string Encode(const std::u32string& text, UINT code_page) {
  Fallback fallback;
  return Encode(text, code_page, fallback);
}

}  // namespace

// Text already in UTF-8 is also decoded and rebuilt, which turns malformed bytes into U+FFFD.
std::string VokaToUtf8(std::string_view text, UINT code_page) {
  return Encode(Decode(text, code_page), CP_UTF8);
}

std::string VokaFromUtf8(std::string_view utf8, UINT code_page) {
  return Encode(Decode(utf8, CP_UTF8), code_page);
}

std::u16string VokaToUtf16(std::string_view text, UINT code_page) {
  std::u16string out;
  for (char32_t c : Decode(text, code_page)) {
    // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, giving D83D DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string VokaFromUtf16(std::u16string_view text, UINT code_page) {
  return VokaFromUtf16(text, code_page, '?', nullptr);
}

std::string VokaFromUtf16(std::u16string_view text, UINT code_page, char default_char,
                          bool* used_default) {
  std::u32string chars;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Join a high surrogate with the low one after it and skip that unit; a lone one becomes
    // U+FFFD, which in page 1252 ends up as default_char.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    chars += c;
  }
  Fallback fallback;
  fallback.byte = default_char;
  std::string out = Encode(chars, code_page, fallback);
  if (used_default != nullptr) *used_default = fallback.used;
  return out;
}

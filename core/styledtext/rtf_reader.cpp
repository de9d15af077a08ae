// Reads the RTF subset that the writer produces into a new styled text. The
// input comes from files and other programs: every font-table entry the
// writer can write is kept, lines are read whole however long, and a
// control word cut off by the end of a line or of the input reads as far
// as it goes.
#include "core/locale/country.h"
#include "core/strings/char_class.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_rtf.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Above this a line is taken in pieces, so input cannot ask for unbounded
// memory; far longer than any text the writer produces.
constexpr size_t kMaxLine = size_t(8) << 20;

struct FontName {
  int32_t number;
  char face[32];
};

struct ReadStyle {
  char face[32] = {};
  int32_t size = 0;
  uint8_t style = 0;
};

// Carries over to the next read until a "plain" resets it.
ReadStyle g_style;

struct Reader {
  EditTextLock* text;
  EditTextAppender at;
  int32_t depth = 0;
  bool font_table = false;
  bool done = false;
  bool mac = false;
  std::vector<FontName> fonts;
};

// One line without its end (CR, LF, CR LF or LF CR); false at the end of
// the input with nothing read.
bool ReadLine(FILE* in, std::string& line) {
  line.clear();
  int c = std::fgetc(in);
  if (c == EOF) return false;
  while (c != EOF && c != '\n' && c != '\r') {
    line.push_back(static_cast<char>(c));
    if (line.size() >= kMaxLine) return true;
    c = std::fgetc(in);
  }
  if (c != EOF) {
    int next = std::fgetc(in);
    if (next != EOF && !((c == '\n' && next == '\r') || (c == '\r' && next == '\n')))
      std::ungetc(next, in);
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t Number(const char* p, const char* end) {
  bool negative = p < end && *p == '-';
  if (negative) ++p;
  int64_t v = 0;
  for (; p < end && IsDigit(*p); ++p)
    if (v < INT32_MAX) v = v * 10 + (*p - '0');
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(negative ? -v : v);
}

void FontTableLine(Reader& r, const std::string& line) {
  if (!line.empty() && line[0] == '}') {
    r.font_table = false;
    r.depth -= 1;
    return;
  }
  size_t f = line.find('f');
  if (f == std::string::npos) return;
  const char* begin = line.data();
  const char* end = begin + line.size();
  FontName name{};
  name.number = Number(begin + f + 1, end);
  size_t blank = line.find(' ', f);
  std::string face;
  if (blank != std::string::npos) {
    size_t semicolon = line.find(';', blank + 1);
    face = line.substr(blank + 1, semicolon == std::string::npos ? std::string::npos
                                                                 : semicolon - blank - 1);
  }
  char raw[32];
  std::strncpy(raw, face.c_str(), 31);
  raw[31] = 0;
  QELTranslateFontName(name.face, raw);
  // A text holds at most 64 font entries, so more names cannot be used.
  if (r.fonts.size() < size_t(kEditTextMaxFonts)) r.fonts.push_back(name);
}

void Append(Reader& r, uint8_t code) {
  QELEditTextStyle(g_style.face, g_style.size, g_style.style);
  if (r.mac && code >= 128) code = static_cast<uint8_t>(QELMacToAnsi(code, 2));
  EditTextAppendChar(*r.text, r.at, code);
}

void Plain() {
  g_style = ReadStyle{};
  std::strcpy(g_style.face, "Helv");
  g_style.size = 120;
}

void ControlWord(Reader& r, const char* w, const char* end) {
  auto starts = [&](const char* prefix) {
    size_t n = std::strlen(prefix);
    return size_t(end - w) >= n && std::memcmp(w, prefix, n) == 0;
  };
  if (w >= end) return;
  switch (*w) {
    case 'b':
      g_style.style |= kEditTextBold;
      break;
    case 'd':
      if (starts("dn")) g_style.style |= kEditTextSubscript;
      break;
    case 'f':
      if (starts("fs")) {
        g_style.size = Number(w + 2, end) * 5;
      } else if (starts("fo")) {
        r.font_table = true;
      } else {
        int32_t number = Number(w + 1, end);
        std::strcpy(g_style.face, "Helv");
        for (const FontName& f : r.fonts)
          if (f.number == number) {
            std::memcpy(g_style.face, f.face, 32);
            break;
          }
      }
      break;
    case 'i':
      g_style.style |= kEditTextItalic;
      break;
    case 'm':
      if (starts("ma"))
        r.mac = true;
      else
        g_style.style |= kEditTextFormula;
      break;
    case 'p':
      if (starts("pa"))
        Append(r, 10);
      else if (starts("pc"))
        r.mac = false;
      else
        Plain();
      break;
    case 'u':
      if (starts("ul"))
        g_style.style |= kEditTextUnderline;
      else if (starts("up"))
        g_style.style |= kEditTextSuperscript;
      break;
    default:
      break;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void BodyLine(Reader& r, const std::string& line) {
  const char* p = line.data();
  const char* end = p + line.size();
  bool japanese = QELGetCountry() == 81;
  while (p < end) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (japanese && QELIsLeadByte(c)) {
      Append(r, c);
      ++p;
      if (p < end) Append(r, static_cast<uint8_t>(*p++));
      continue;
    }
    if (c == '\\') {
      ++p;
      if (p >= end) break;  // a lone backslash at the end of the line
      char next = *p;
      if (next == '\'') {
        ++p;
        int value = 0, digits = 0;
        while (digits < 2 && p < end && HexValue(*p) >= 0) {
          value = value * 16 + HexValue(*p++);
          ++digits;
        }
        if (digits > 0) Append(r, static_cast<uint8_t>(value));
      } else if (next == '\\' || next == '{' || next == '}') {
        Append(r, static_cast<uint8_t>(next));
        ++p;
      } else {
        const char* w = p;
        while (p < end && *p != ' ' && *p != '\\' && *p != '\n') ++p;
        ControlWord(r, w, p);
        if (p < end && *p == ' ') ++p;
      }
      continue;
    }
    ++p;
    if (c == '{') {
      r.depth += 1;
    } else if (c == '}') {
      r.depth -= 1;
      if (r.depth == 0) r.done = true;
    } else {
      Append(r, c);
    }
  }
}

}  // namespace

EditTextHandle QELEditTextReadRtf(FILE* in, const RECT*) {
  EditTextHandle text = qelEditTextNew(0, 0);
  if (text == 0 || in == nullptr) return text;
  {
    EditTextLock lock(text);
    if (!lock.ok()) return text;
    Reader r{&lock, {}, 0, false, false, false, {}};
    std::string line;
    while (!r.done && ReadLine(in, line)) {
      if (r.font_table)
        FontTableLine(r, line);
      else
        BodyLine(r, line);
    }
  }
  return text;
}

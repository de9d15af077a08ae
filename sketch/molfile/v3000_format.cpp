// Token syntax and line cutting of the V3000 body.
#include "sketch/molfile/v3000_format.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void SkipSpace(V30TokenReader& r) {
  while (r.pos < r.length && IsSpace(r.line[r.pos])) ++r.pos;
}

}  // namespace

bool V30NeedsQuotes(const char* text) {
  if (!text || !*text) return true;
  for (const char* p = text; *p; ++p) {
    if (*p == '"' || *p == '=' || *p == '(' || *p == ')' || IsSpace(*p)) return true;
  }
  return text[std::strlen(text) - 1] == '-';
}

void AppendV30Value(std::string& line, const char* text) {
  if (!V30NeedsQuotes(text)) {
    line += text;
    return;
  }
  line += '"';
  // A null text is written like an empty one, as a pair of quotes.
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"') line += '"';
    line += *p;
  }
  line += '"';
}

size_t FindV30Break(const char* s, size_t n) {
  // Scanning from the end keeps the quote state right for the blanks near
  // the cut: a blank inside a quoted value must stay inside its piece.
  bool quoted = false;
  // Stopping at 7 keeps an early blank, such as the one after the leading number, from giving a
  // tiny first piece.
  for (long i = static_cast<long>(n) - 1; i >= static_cast<long>(kV30PrefixLength); --i) {
    char c = s[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote is one character of the value: this step and the loop's own pass both
        // halves and stay inside the quotes.
        if (i >= 1 && s[i - 1] == '"') {
          --i;
          continue;
        }
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      continue;
    }
    // The blank stays at the end of its piece. At 71 the piece is 72 characters, and prefix and
    // '-' bring the line to exactly 80.
    if (c == ' ' && i <= 71) return static_cast<size_t>(i) + 1;
  }
  return 72;
}

bool ParseV30Int(const std::string& text, int32_t* value) {
  size_t i = 0, n = text.size();
  while (i < n && IsSpace(text[i])) ++i;
  *value = 0;
  if (i == n) return true;
  bool negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
    if (i == n || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  int64_t v = 0;
  for (; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    v = v * 10 + (text[i] - '0');
    // Checked after each digit, so v cannot overflow however long the text is. The limit is one
    // above INT32_MAX to let -2147483648 through; the same number without the sign is refused
    // below.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

double ParseV30Real(const std::string& text) {
  char buffer[101];
  size_t n = text.size() < 100 ? text.size() : 100;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return std::strtod(buffer, nullptr);
}

bool V30SameWord(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// A call takes one token and leaves pos behind it. ATOMS=(2 5 6) arrives in three calls: keyword
// ATOMS with value 2 and list set, then 5, then 6 with closesList set.
V30TokenResult NextV30Token(V30TokenReader& r) {
  r.keyword.clear();
  r.value.clear();
  r.list = false;
  r.quoted = false;
  r.closesList = false;
  SkipSpace(r);
  // A quoted value ends at its closing quote, so a ')' after it is still there and is passed over
  // here.
  while (r.pos < r.length && r.line[r.pos] == ')') {
    ++r.pos;
    SkipSpace(r);
  }
  if (r.pos >= r.length) return kV30TokenNone;
  bool present = false;
  bool inQuotes = false;
  auto fail = [&r]() {
    r.keyword.clear();
    r.value.clear();
    return kV30TokenFail;
  };
  if (r.line[r.pos] == '"') {
    inQuotes = r.quoted = present = true;
    ++r.pos;
  }
  while (r.pos < r.length) {
    char c = r.line[r.pos];
    if (inQuotes) {
      ++r.pos;
      if (c == '"') {
        if (r.pos < r.length && r.line[r.pos] == '"') {
          r.value += '"';
          ++r.pos;
          continue;
        }
        return kV30TokenPresent;
      }
      r.value += c;
      continue;
    }
    if (IsSpace(c)) {
      ++r.pos;
      return present ? kV30TokenPresent : kV30TokenNone;
    }
    if (c == ')') {
      ++r.pos;
      r.closesList = true;
      return present ? kV30TokenPresent : kV30TokenNone;
    }
    if (c == '=') {
      // The text before the '=' is the keyword; a second '=' makes the
      // text between the two the keyword.
      if (r.value.empty() || r.value.size() > kV30MaxKeyword) return fail();
      r.keyword = r.value;
      r.value.clear();
      r.list = false;
      // KEY= at the end of the line is thus a token with an empty value.
      present = true;
      ++r.pos;
      SkipSpace(r);
      if (r.pos < r.length && r.line[r.pos] == '(') {
        r.list = true;
        ++r.pos;
        SkipSpace(r);
        // An opened list must have content, so both () and a '(' that ends the line fail.
        if (r.pos >= r.length || r.line[r.pos] == ')') return fail();
      }
      if (r.pos < r.length && r.line[r.pos] == '"') {
        inQuotes = r.quoted = true;
        ++r.pos;
      }
      continue;
    }
    // A double quote met here, in the middle of an unquoted token, is taken as an ordinary
    // character.
    r.value += c;
    present = true;
    ++r.pos;
  }
  if (inQuotes) return fail();
  return present ? kV30TokenPresent : kV30TokenNone;
}

// The syntax of the V3000 body shared by the reading and writing engines:
// the physical-line prefix, cutting a long logical line into continued
// physical lines, quoting of written values, the token reader and the
// integer and real rules of the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every body line but "M  END" starts with this prefix; its content starts
// at index 7.
constexpr const char* kV30Prefix = "M  V30 ";
constexpr size_t kV30PrefixLength = 7;
// The longest physical line.
constexpr size_t kV30MaxLine = 80;
// The longest content written on one line (7 + 73 = 80).
constexpr size_t kV30MaxContent = kV30MaxLine - kV30PrefixLength;
// The longest keyword.
constexpr size_t kV30MaxKeyword = 32;

// True when a written value must be quoted: empty, holding a double quote,
// an '=', white space or a parenthesis, or ending in '-' (which would read
// as a continuation mark).
bool V30NeedsQuotes(const char* text);
// Appends the value, quoted with inner double quotes doubled when needed.
void AppendV30Value(std::string& line, const char* text);
// The length of the first physical piece of a content longer than 73
// characters: just after the last blank outside double quotes at a
// position from 7 to 71, else 72 characters.
size_t FindV30Break(const char* content, size_t length);

// The integer rule: optional leading white space, an optional '-' directly
// followed by a digit, then digits only; empty reads as 0. False for any
// other text or a value beyond 32 bits.
bool ParseV30Int(const std::string& text, int32_t* value);
// The real rule: the C conversion of the first 100 characters, 0 when the
// text is no number.
double ParseV30Real(const std::string& text);
// Compares without regard to case.
bool V30SameWord(const std::string& a, const char* b);

enum V30TokenResult { kV30TokenFail = -1, kV30TokenNone = 0, kV30TokenPresent = 1 };

// Splits one logical line into tokens: positional values and KEY=VALUE
// pairs, quoted values with doubled quotes, and counted lists "(n e1 ...)"
// whose opening parenthesis sets the list flag of the keyword's token.
struct V30TokenReader {
  const char* line = nullptr;
  size_t length = 0;
  size_t pos = 0;
  std::string keyword;
  std::string value;
  bool list = false;      // the value began with '('
  bool quoted = false;    // the value was quoted
  bool closesList = false;  // the token ended with a ')'

  void Reset(const char* text, size_t n) {
    line = text;
    length = n;
    pos = 0;
  }
  bool HasKeyword() const { return !keyword.empty(); }
};

V30TokenResult NextV30Token(V30TokenReader& reader);

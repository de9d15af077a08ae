// The tokens of examine and deposit expressions.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

enum DebugToken {
  kTokOpen = 1,      // [
  kTokClose = 2,     // ]
  kTokCaret = 3,     // ^
  kTokEnd = 4,       // end of text
  kTokAssign = 5,    // :=
  kTokRange = 6,     // ..
  kTokDot = 7,       // .
  kTokComma = 8,     // ,
  kTokInteger = 9,
  kTokReal = 10,
  kTokIdent = 11,
  kTokString = 12,
  kTokBoolean = 13,
  kTokError = 99,
};

struct DebugLexer {
  std::string text;  // at most 255 characters
  size_t pos = 0;
  int token = kTokEnd;
  std::string tokenText;
  int32_t integer = 0;
  double real = 0;
  std::string string;  // a string literal's characters
};

// Reads the next token into the lexer; the token code.
int NextDebugToken(DebugLexer* lex);

}  // namespace pl

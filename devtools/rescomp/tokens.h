// Tokens of a resource script after preprocessing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devtools/rescomp/diagnostics.h"

namespace rescomp {

enum class TokenKind { Ident, Number, Float, String, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;      // identifier, punctuation or the number as written
  int64_t value = 0;     // Number
  bool is_long = false;  // Number with an L suffix
  double real = 0;       // Float (and Number, as a double)
  std::string bytes;     // String: code page 1252 bytes after escapes
  bool wide = false;     // String written L"..."
  SourcePos pos;

  bool Is(TokenKind k, const char* t) const { return kind == k && text == t; }
  bool IsPunct(const char* t) const { return Is(TokenKind::Punct, t); }
  // Identifier compared without regard to case (keywords of the script).
  bool IsWord(const char* word) const;
};

}  // namespace rescomp

// Integer expressions of resource scripts: numbers, names, parentheses,
// unary - ~ !, binary * / % + - << >> < <= > >= == != & ^ | && || with the
// C precedence, evaluated in 64 bits so that callers can check the range of
// the field they fill.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "devtools/rescomp/tokens.h"

namespace rescomp {

class TokenCursor {
 public:
  explicit TokenCursor(const std::vector<Token>& tokens) : tokens_(tokens) {}
  const Token& Peek(size_t ahead = 0) const;
  const Token& Next();
  bool AtEnd() const { return Peek().kind == TokenKind::End; }
  // Consumes the punctuation when it is next.
  bool Accept(const char* punct);
  // Consumes the keyword (any case) when it is next.
  bool AcceptWord(const char* word);
  void Expect(const char* punct, const char* what);
  size_t position() const { return pos_; }
  void set_position(size_t pos) { pos_ = pos; }

 private:
  const std::vector<Token>& tokens_;
  size_t pos_ = 0;
};

// Resolves a name that is not a macro; throws when it is unknown.
using NameResolver = std::function<int64_t(const Token&)>;

struct ExprValue {
  int64_t value = 0;
  bool is_long = false;  // some number in it had an L suffix
};

// Whether the next token can start an expression.
bool StartsExpression(const Token& t);

// Parses one expression; stops before a token that cannot continue it.
// With stop_at_or, a '|' ends the expression (style lists handle it).
ExprValue ParseExpression(TokenCursor* cur, const NameResolver& resolve, bool stop_at_or = false);

}  // namespace rescomp

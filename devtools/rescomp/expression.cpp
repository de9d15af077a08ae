/*
 * Reads integer expressions by recursive descent, computing the value while parsing rather than
 * building a tree. ParseExpression starts a Parser at its loosest level, LogicalOr; each level
 * gets its operands from the next tighter one, down to Primary, which takes numbers, calls the
 * name resolver or starts again inside parentheses. The levels share one TokenCursor, and the
 * binary ones look at the next token before consuming it, so the token that ends an expression is
 * still unread for the caller. Errors found here leave as CompileError with the position of the
 * token concerned.
 */
#include "devtools/rescomp/expression.h"

#include <strings.h>

namespace rescomp {

bool Token::IsWord(const char* word) const {
  return kind == TokenKind::Ident && strcasecmp(text.c_str(), word) == 0;
}

const Token& TokenCursor::Peek(size_t ahead) const {
  size_t i = pos_ + ahead;
  // Looking past the end gives the last token again, so lookahead needs no bounds test, but the
  // list must hold at least one token.
  if (i >= tokens_.size()) return tokens_.back();
  return tokens_[i];
}

const Token& TokenCursor::Next() {
  const Token& t = Peek();
  // The cursor stays on the last token, so repeated calls at the end return that token again
  // instead of running off the list.
  if (pos_ < tokens_.size() - 1) ++pos_;
  return t;
}

bool TokenCursor::Accept(const char* punct) {
  if (!Peek().IsPunct(punct)) return false;
  Next();
  return true;
}

bool TokenCursor::AcceptWord(const char* word) {
  if (!Peek().IsWord(word)) return false;
  Next();
  return true;
}

void TokenCursor::Expect(const char* punct, const char* what) {
  const Token& t = Peek();
  if (!t.IsPunct(punct)) {
    std::string got = t.kind == TokenKind::End ? "end of file" : "'" + t.text + "'";
    throw CompileError(t.pos, std::string("expected ") + what + ", found " + got);
  }
  Next();
}

bool StartsExpression(const Token& t) {
  if (t.kind == TokenKind::Number || t.kind == TokenKind::Ident) return true;
  return t.IsPunct("(") || t.IsPunct("-") || t.IsPunct("~") || t.IsPunct("!") || t.IsPunct("+");
}

namespace {

constexpr int64_t kLimit = int64_t(1) << 40;

struct Parser {
  TokenCursor* cur;
  const NameResolver& resolve;
  bool stop_at_or;
  bool is_long = false;
  int depth = 0;

  void Check(int64_t v, const SourcePos& pos) {
    if (v > kLimit || v < -kLimit) throw CompileError(pos, "number out of range");
  }

  int64_t Primary() {
    const Token& t = cur->Next();
    // The destructor lowers depth on return and on a throw alike. Signs recurse through Primary
    // too, so a run of 201 minus signs hits the limit just as 201 open parentheses do.
    struct Nest {
      int& d;
      explicit Nest(int& depth) : d(depth) { ++d; }
      ~Nest() { --d; }
    } nest(depth);
    if (depth > 200) throw CompileError(t.pos, "expression nested too deeply");
    if (t.kind == TokenKind::Number) {
      if (t.is_long) is_long = true;
      return t.value;
    }
    if (t.kind == TokenKind::Ident) return resolve(t);
    if (t.IsPunct("(")) {
      // Inside parentheses '|' is bitwise OR again even with stop_at_or, because false is passed
      // down as top.
      int64_t v = LogicalOr(false);
      cur->Expect(")", "')'");
      return v;
    }
    if (t.IsPunct("-")) return -Unary();
    if (t.IsPunct("+")) return Unary();
    // Kept to 32 bits: ~0 gives 4294967295, not -1.
    if (t.IsPunct("~")) return ~Unary() & 0xFFFFFFFFll;
    if (t.IsPunct("!")) return Unary() == 0 ? 1 : 0;
    std::string got = t.kind == TokenKind::End      ? "end of file"
                      : t.kind == TokenKind::String ? "a string"
                                                    : "'" + t.text + "'";
    throw CompileError(t.pos, "expected a number, found " + got);
  }
  int64_t Unary() { return Primary(); }
  int64_t Mul() {
    int64_t v = Unary();
    for (;;) {
      const Token& t = cur->Peek();
      if (t.IsPunct("*")) {
        cur->Next();
        v *= Unary();
      } else if (t.IsPunct("/") || t.IsPunct("%")) {
        cur->Next();
        int64_t d = Unary();
        if (d == 0) throw CompileError(t.pos, "division by zero");
        // t refers into the token list, not to the cursor's place, so it is still the operator
        // after the right side has been read.
        v = t.text == "/" ? v / d : v % d;
      } else {
        return v;
      }
      Check(v, t.pos);
    }
  }
  int64_t Add() {
    int64_t v = Mul();
    for (;;) {
      const Token& t = cur->Peek();
      if (t.IsPunct("+")) {
        cur->Next();
        v += Mul();
      } else if (t.IsPunct("-")) {
        cur->Next();
        v -= Mul();
      } else {
        return v;
      }
      Check(v, t.pos);
    }
  }
  int64_t Shift() {
    int64_t v = Add();
    for (;;) {
      const Token& t = cur->Peek();
      if (!t.IsPunct("<<") && !t.IsPunct(">>")) return v;
      cur->Next();
      int64_t s = Add();
      if (s < 0 || s > 31) throw CompileError(t.pos, "shift count out of range");
      // A left shift drops the bits above the low 32, so 0x80000000 << 1 gives 0; a right shift is
      // not masked.
      v = t.text == "<<" ? (v << s) & 0xFFFFFFFFll : v >> s;
    }
  }
  int64_t Relational() {
    int64_t v = Shift();
    for (;;) {
      const Token& t = cur->Peek();
      if (t.IsPunct("<") || t.IsPunct(">") || t.IsPunct("<=") || t.IsPunct(">=")) {
        cur->Next();
        int64_t w = Shift();
        v = t.text == "<" ? v < w : t.text == ">" ? v > w : t.text == "<=" ? v <= w : v >= w;
      } else {
        return v;
      }
    }
  }
  int64_t Equality() {
    int64_t v = Relational();
    for (;;) {
      const Token& t = cur->Peek();
      if (!t.IsPunct("==") && !t.IsPunct("!=")) return v;
      cur->Next();
      int64_t w = Relational();
      v = t.text == "==" ? v == w : v != w;
    }
  }
  int64_t And() {
    int64_t v = Equality();
    while (cur->Peek().IsPunct("&")) {
      cur->Next();
      v &= Equality();
    }
    return v;
  }
  int64_t Xor() {
    int64_t v = And();
    while (cur->Peek().IsPunct("^")) {
      cur->Next();
      v ^= And();
    }
    return v;
  }
  int64_t Or(bool top) {
    int64_t v = Xor();
    while (cur->Peek().IsPunct("|") && !(top && stop_at_or)) {
      cur->Next();
      v |= Xor();
    }
    return v;
  }
  int64_t LogicalAnd(bool top) {
    int64_t v = Or(top);
    while (cur->Peek().IsPunct("&&")) {
      cur->Next();
      int64_t w = Or(top);
      // The right side was parsed before this test, since its tokens must be consumed; hence 0 &&
      // 1 / 0 still reports a division by zero.
      v = v && w;
    }
    return v;
  }
  int64_t LogicalOr(bool top) {
    int64_t v = LogicalAnd(top);
    while (cur->Peek().IsPunct("||")) {
      cur->Next();
      int64_t w = LogicalAnd(top);
      v = v || w;
    }
    return v;
  }
};

}  // namespace

ExprValue ParseExpression(TokenCursor* cur, const NameResolver& resolve, bool stop_at_or) {
  Parser p{cur, resolve, stop_at_or};
  ExprValue r;
  r.value = p.LogicalOr(true);
  r.is_long = p.is_long;
  return r;
}

}  // namespace rescomp

// The tokenizer of examine and deposit: punctuation, TRUE and FALSE,
// numbers, identifiers and quoted strings with escapes.
#include "pl/debug/debug_tokens.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace pl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int ReadString(DebugLexer* lex) {
  const std::string& t = lex->text;
  char quote = t[lex->pos++];
  std::string out;
  while (lex->pos < t.size() && t[lex->pos] != quote) {
    char c = t[lex->pos++];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (lex->pos >= t.size()) return kTokError;
    char e = t[lex->pos++];
    if (e >= '0' && e <= '3') {
      if (lex->pos + 1 >= t.size() || !IsDigit(t[lex->pos]) || !IsDigit(t[lex->pos + 1]))
        return kTokError;
      int v = (e - '0') * 64 + (t[lex->pos] - '0') * 8 + (t[lex->pos + 1] - '0');
      out += static_cast<char>(v & 0xFF);
      lex->pos += 2;
    } else if (e == 'x' || e == 'X') {
      if (lex->pos + 1 >= t.size()) return kTokError;
      int h = HexValue(t[lex->pos]), l = HexValue(t[lex->pos + 1]);
      if (h < 0 || l < 0) return kTokError;
      out += static_cast<char>(h * 16 + l);
      lex->pos += 2;
    } else {
      switch (e) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        default: out += e; break;
      }
    }
  }
  if (lex->pos >= t.size()) return kTokError;
  ++lex->pos;
  lex->string = out;
  lex->tokenText = out;
  return kTokString;
}

int ReadNumber(DebugLexer* lex) {
  const std::string& t = lex->text;
  size_t start = lex->pos;
  std::string number(1, t[lex->pos++]);
  bool real = false;
  for (;;) {
    while (lex->pos < t.size() && IsDigit(t[lex->pos])) number += t[lex->pos++];
    if (lex->pos >= t.size() || t[lex->pos] != '.') break;
    if (lex->pos + 1 < t.size() && t[lex->pos + 1] == '.') break;  // a range follows
    if (!real && lex->pos + 1 < t.size() && IsDigit(t[lex->pos + 1])) {
      real = true;
      number += t[lex->pos++];
      while (lex->pos < t.size() && IsDigit(t[lex->pos])) number += t[lex->pos++];
      if (lex->pos + 1 < t.size() && (t[lex->pos] == 'E' || t[lex->pos] == 'e')) {
        number += t[lex->pos++];
        number += t[lex->pos++];
      }
      continue;
    }
    // A dot that ends the number makes it a real.
    ++lex->pos;
    number += ".0";
    real = true;
    break;
  }
  lex->tokenText = t.substr(start, lex->pos - start);
  if (real) {
    if (sscanf(number.c_str(), "%lf", &lex->real) != 1) return kTokError;
    return kTokReal;
  }
  long v = 0;
  if (sscanf(number.c_str(), "%ld", &v) != 1) return kTokError;
  lex->integer = static_cast<int32_t>(v);
  return kTokInteger;
}

}  // namespace

int NextDebugToken(DebugLexer* lex) {
  const std::string& t = lex->text;
  lex->tokenText.clear();
  int token = kTokError;
  if (lex->pos >= t.size()) {
    lex->token = kTokEnd;
    return kTokEnd;
  }
  char c = t[lex->pos];
  size_t start = lex->pos;
  switch (c) {
    case '[': token = kTokOpen; ++lex->pos; break;
    case ']': token = kTokClose; ++lex->pos; break;
    case '^': token = kTokCaret; ++lex->pos; break;
    case ',': token = kTokComma; ++lex->pos; break;
    case ':':
      if (lex->pos + 1 < t.size() && t[lex->pos + 1] == '=') {
        token = kTokAssign;
        lex->pos += 2;
      }
      break;
    case '.':
      if (lex->pos + 1 < t.size() && t[lex->pos + 1] == '.') {
        token = kTokRange;
        lex->pos += 2;
      } else {
        token = kTokDot;
        ++lex->pos;
      }
      break;
    case '\'':
    case '"': token = ReadString(lex); break;
    default:
      if (strncasecmp(t.c_str() + lex->pos, "false", 5) == 0 || strncasecmp(t.c_str() + lex->pos, "true", 4) == 0) {
        bool truth = tolower(static_cast<unsigned char>(c)) == 't';
        lex->pos += truth ? 4 : 5;
        lex->integer = truth ? 1 : 0;
        lex->tokenText = truth ? "TRUE" : "FALSE";
        lex->token = kTokBoolean;
        return kTokBoolean;
      }
      if (IsDigit(c) || c == '-' || c == '+') {
        token = ReadNumber(lex);
      } else if (isalpha(static_cast<unsigned char>(c)) || c == '_') {
        while (lex->pos < t.size() &&
               (isalnum(static_cast<unsigned char>(t[lex->pos])) || t[lex->pos] == '_'))
          ++lex->pos;
        token = kTokIdent;
      }
      break;
  }
  if (token != kTokString && token != kTokInteger && token != kTokReal)
    lex->tokenText = t.substr(start, lex->pos - start);
  if (token == kTokError && lex->tokenText.empty()) lex->tokenText = t.substr(start, 1);
  lex->token = token;
  return token;
}

}  // namespace pl

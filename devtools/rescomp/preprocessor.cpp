/*
 * Turns a script and the files it includes into one flat list of macro-expanded tokens, closed by
 * an end token. Run hands the script to ReadFile, which strips comments, joins continued lines and
 * sends each line either to Directive or through Tokenize and Expand. Directive calls ReadFile
 * again for an include, so the macro table, the stack of open conditions and the token list are
 * shared by the whole include tree and change in reading order. Command-line definitions must
 * therefore be made before Run.
 */
#include "devtools/rescomp/preprocessor.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "devtools/rescomp/expression.h"
#include "devtools/rescomp/text_encoding.h"

namespace rescomp {
namespace {

constexpr int kMaxIncludeDepth = 32;
// Bounds macros that multiply, which the active set in Expand does not stop. In a chain of 14
// macros where each names the next twice, one use costs 1 + 2 + 4 + ... + 8192 = 16383 expansions
// and is refused.
constexpr size_t kMaxExpansionsPerLine = 10000;

bool IsHeaderName(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".hxx";
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Removes comments, keeping every newline so that line numbers stay true.
std::string StripComments(const std::string& text, const std::string& file) {
  // Literals have to be recognised here, before any tokenizing, because the slashes in "a//b" are
  // text and not a comment.
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      // Copy the literal as it stands; a doubled quote stays inside it.
      char q = c;
      out.push_back(c);
      ++i;
      // An unclosed literal stops at the newline, which the outer loop then copies and counts. No
      // error is raised here, as the line may lie in a skipped branch.
      while (i < text.size() && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          out.push_back(text[i]);
          out.push_back(text[i + 1]);
          i += 2;
          continue;
        }
        out.push_back(text[i]);
        if (text[i] == q) {
          ++i;
          if (i < text.size() && text[i] == q) {  // a doubled quote stays inside
            out.push_back(q);
            ++i;
            continue;
          }
          break;
        }
        ++i;
      }
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      int start = line;
      i += 2;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
          i += 2;
          closed = true;
          break;
        }
        if (text[i] == '\n') {
          out.push_back('\n');
          ++line;
        }
        ++i;
      }
      if (!closed) throw CompileError(SourcePos{file, start}, "unterminated comment");
      out.push_back(' ');
      continue;
    }
    if (c == '\n') ++line;
    out.push_back(c);
    ++i;
  }
  return out;
}

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void ParseNumber(const std::string& s, Token* t) {
  std::string body = s;
  bool hex = body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
  // Hexadecimal is ruled out first because e and f are digits there: 0x1E is 30, while 1E2 is the
  // float 100.
  bool is_float = !hex && (body.find('.') != std::string::npos ||
                           body.find_first_of("eE") != std::string::npos);
  if (is_float) {
    size_t end = body.size();
    if (end > 0 && (body[end - 1] == 'f' || body[end - 1] == 'F')) --end;
    std::string num = body.substr(0, end);
    char* stop = nullptr;
    double v = std::strtod(num.c_str(), &stop);
    if (num.empty() || *stop != 0) throw CompileError(t->pos, "malformed number '" + s + "'");
    t->kind = TokenKind::Float;
    t->real = v;
    return;
  }
  while (!body.empty() &&
         (body.back() == 'L' || body.back() == 'l' || body.back() == 'U' || body.back() == 'u')) {
    if (body.back() == 'L' || body.back() == 'l') t->is_long = true;
    body.pop_back();
  }
  int base = 10;
  size_t start = 0;
  if (hex) {
    base = 16;
    start = 2;
  } else if (body.size() > 1 && body[0] == '0') {
    // A leading zero means octal once more digits follow: 010 is 8 and 09 is malformed, but a lone
    // 0 takes the decimal path.
    base = 8;
    start = 1;
  }
  if (start >= body.size()) throw CompileError(t->pos, "malformed number '" + s + "'");
  uint64_t v = 0;
  for (size_t i = start; i < body.size(); ++i) {
    int d;
    char c = body[i];
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      d = 99;
    }
    if (d >= base) throw CompileError(t->pos, "malformed number '" + s + "'");
    v = v * base + d;
    // Checked after each digit, so v fits in 32 bits before the next multiplication and the 64-bit
    // product cannot overflow.
    if (v > 0xFFFFFFFFull) throw CompileError(t->pos, "number too large '" + s + "'");
  }
  t->kind = TokenKind::Number;
  t->value = static_cast<int64_t>(v);
  t->real = static_cast<double>(v);
}

// Reads a string literal starting at text[*i] == '"'; appends its code page
// 1252 bytes to *bytes.
void ParseString(const std::string& text, size_t* i, const SourcePos& pos, std::string* bytes) {
  // Plain text collects here and is converted in one go, since a character may span several UTF-8
  // bytes. An escape names a stored byte directly and bypasses the conversion, so text before it
  // is flushed first to keep the order: C3 A9 in the script followed by \x80 gives the bytes E9
  // 80.
  std::string run;  // UTF-8 text not yet converted
  auto flush = [&]() {
    if (run.empty()) return;
    std::string cp;
    uint32_t bad = 0;
    if (!Utf8ToCp1252(run, &cp, &bad)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "U+%04X", bad);
      throw CompileError(pos, std::string("character ") + buf +
                                  " is not valid UTF-8 or has no code page 1252 form");
    }
    bytes->append(cp);
    run.clear();
  };
  size_t p = *i + 1;
  for (;;) {
    if (p >= text.size() || text[p] == '\n') throw CompileError(pos, "unterminated string");
    char c = text[p];
    if (c == '"') {
      if (p + 1 < text.size() && text[p + 1] == '"') {
        run.push_back('"');
        p += 2;
        continue;
      }
      ++p;
      break;
    }
    if (c != '\\') {
      run.push_back(c);
      ++p;
      continue;
    }
    flush();
    ++p;
    if (p >= text.size()) throw CompileError(pos, "unterminated string");
    char e = text[p++];
    int value = -1;
    switch (e) {
      case 'n':
        value = '\n';
        break;
      case 'r':
        value = '\r';
        break;
      case 't':
        value = '\t';
        break;
      case 'a':
        value = '\a';
        break;
      case 'b':
        value = '\b';
        break;
      case 'f':
        value = '\f';
        break;
      case 'v':
        value = '\v';
        break;
      case '\\':
        value = '\\';
        break;
      case '"':
        value = '"';
        break;
      case '\'':
        value = '\'';
        break;
      case '?':
        value = '?';
        break;
      case 'x':
      case 'X': {
        int n = 0;
        value = 0;
        while (n < 2 && p < text.size() && std::isxdigit(static_cast<unsigned char>(text[p]))) {
          char h = text[p++];
          value = value * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                    ? h - '0'
                                    : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
          ++n;
        }
        if (n == 0) throw CompileError(pos, "\\x needs hexadecimal digits");
        // A third digit is refused rather than taken as text: \x41B is an error, while \x41G gives
        // the two characters AG.
        if (p < text.size() && std::isxdigit(static_cast<unsigned char>(text[p])))
          throw CompileError(pos, "\\x takes at most two hexadecimal digits (one byte)");
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          value = e - '0';
          int n = 1;
          while (n < 3 && p < text.size() && text[p] >= '0' && text[p] <= '7') {
            value = value * 8 + (text[p++] - '0');
            ++n;
          }
          if (value > 255) throw CompileError(pos, "octal escape above \\377");
        } else {
          throw CompileError(pos, std::string("unknown escape \\") + e);
        }
    }
    bytes->push_back(static_cast<char>(value));
  }
  flush();
  *i = p;
}

}  // namespace

// Splits at the first '=' and tokenizes the rest as the macro's body. DEBUG gets the body 1,
// SIZE=2+3 gets three tokens, and SIZE= gets an empty body that expands to nothing. A repeated
// name replaces the earlier definition.
void Preprocessor::DefineFromCommandLine(const std::string& definition) {
  size_t eq = definition.find('=');
  std::string name = definition.substr(0, eq);
  std::string body = eq == std::string::npos ? "1" : definition.substr(eq + 1);
  SourcePos pos{"<command line>", 0};
  macros_[name] = Macro{Tokenize(body, pos), false};
}

// Gives each token the position pos and adds no end token; Run and EvaluateCondition do that. The
// L prefix is tried before names, and two-character operators before single ones, or they would be
// split.
std::vector<Token> Preprocessor::Tokenize(const std::string& text, const SourcePos& pos) const {
  std::vector<Token> out;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    Token t;
    t.pos = pos;
    if ((c == 'L' || c == 'l') && i + 1 < text.size() && text[i + 1] == '"') {
      t.kind = TokenKind::String;
      t.wide = true;
      ++i;
      ParseString(text, &i, pos, &t.bytes);
      t.text = "\"";
      out.push_back(t);
      continue;
    }
    if (c == '"') {
      t.kind = TokenKind::String;
      ParseString(text, &i, pos, &t.bytes);
      t.text = "\"";
      out.push_back(t);
      continue;
    }
    if (IsIdentStart(c)) {
      size_t s = i;
      while (i < text.size() && IsIdentChar(text[i])) ++i;
      t.kind = TokenKind::Ident;
      t.text = text.substr(s, i - s);
      out.push_back(t);
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < text.size() &&
         std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      size_t s = i;
      bool hex = c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
      while (i < text.size()) {
        char d = text[i];
        if (IsIdentChar(d) || d == '.') {
          ++i;
        } else if (!hex && (d == '+' || d == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E')) {
          // The sign belongs to an exponent, as in 1e-5. Hexadecimal is left out because 0xE-1 is
          // a subtraction of three tokens.
          ++i;
        } else {
          break;
        }
      }
      t.text = text.substr(s, i - s);
      ParseNumber(t.text, &t);
      out.push_back(t);
      continue;
    }
    static const char* kTwo[] = {"<<", ">>", "&&", "||", "==", "!=", "<=", ">="};
    bool two = false;
    for (const char* p : kTwo) {
      if (text.compare(i, 2, p) == 0) {
        t.kind = TokenKind::Punct;
        t.text = p;
        i += 2;
        two = true;
        break;
      }
    }
    if (two) {
      out.push_back(t);
      continue;
    }
    if (std::string(",|()+-*/%~!&^{}<>=").find(c) != std::string::npos) {
      t.kind = TokenKind::Punct;
      t.text = std::string(1, c);
      ++i;
      out.push_back(t);
      continue;
    }
    char buf[48];
    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
      std::snprintf(buf, sizeof buf, "unexpected character '%c'", c);
    else
      std::snprintf(buf, sizeof buf, "unexpected byte 0x%02X", static_cast<unsigned char>(c));
    throw CompileError(pos, buf);
  }
  return out;
}

// Appends the input to *out with object-like macros replaced, recursively. active holds the names
// being expanded on the current path: with A defined as B + 1 and B as A, the token A ends as A +
// 1 instead of looping. Each name is removed afterwards, so a second use on the same line expands
// too. Function-like macros pass through as plain names.
void Preprocessor::Expand(const std::vector<Token>& in, std::vector<Token>* out,
                          std::set<std::string>* active) const {
  for (const Token& t : in) {
    if (t.kind == TokenKind::Ident && !active->count(t.text)) {
      auto it = macros_.find(t.text);
      if (it != macros_.end() && !it->second.function_like) {
        if (++expansions_ > kMaxExpansionsPerLine)
          throw CompileError(t.pos, "macro expansion of '" + t.text + "' is too large");
        std::vector<Token> body = it->second.body;
        // The copied tokens take the position of the use, so an error in an expanded value points
        // at that line and not at the #define.
        for (Token& b : body) b.pos = t.pos;
        active->insert(t.text);
        Expand(body, out, active);
        active->erase(t.text);
        continue;
      }
    }
    out->push_back(t);
  }
}

// Returns the first match, or an empty string for none. A quoted name is tried beside the
// including file first; then the include directories are searched in the order given.
std::string Preprocessor::FindInclude(const std::string& name, bool quoted,
                                      const std::string& dir) const {
  if (!name.empty() && name[0] == '/') return FileExists(name) ? name : std::string();
  if (quoted && FileExists(dir + "/" + name)) return dir + "/" + name;
  for (const std::string& d : include_dirs_) {
    if (FileExists(d + "/" + name)) return d + "/" + name;
  }
  return std::string();
}

bool Preprocessor::EvaluateCondition(const std::string& text, const SourcePos& pos) const {
  std::vector<Token> raw = Tokenize(text, pos);
  std::vector<Token> resolved;
  for (size_t i = 0; i < raw.size(); ++i) {
    // Must be settled before Expand: with WIDTH defined as 100, defined(WIDTH) would otherwise
    // turn into defined(100) and fail. The brackets are optional, and function-like macros count
    // as defined too.
    if (raw[i].Is(TokenKind::Ident, "defined")) {
      size_t j = i + 1;
      bool paren = j < raw.size() && raw[j].IsPunct("(");
      if (paren) ++j;
      if (j >= raw.size() || raw[j].kind != TokenKind::Ident)
        throw CompileError(pos, "'defined' needs a name");
      Token n = raw[j];
      n.kind = TokenKind::Number;
      n.value = macros_.count(raw[j].text) ? 1 : 0;
      n.text = n.value ? "1" : "0";
      if (paren) {
        ++j;
        if (j >= raw.size() || !raw[j].IsPunct(")")) throw CompileError(pos, "expected ')'");
      }
      resolved.push_back(n);
      i = j;
      continue;
    }
    resolved.push_back(raw[i]);
  }
  std::vector<Token> expanded;
  std::set<std::string> active;
  expansions_ = 0;
  Expand(resolved, &expanded, &active);
  if (expanded.empty()) throw CompileError(pos, "#if needs an expression");
  Token end;
  end.pos = pos;
  expanded.push_back(end);
  TokenCursor cur(expanded);
  // A name still left after expansion counts as 0, as in C.
  ExprValue v = ParseExpression(&cur, [](const Token&) -> int64_t { return 0; });
  if (!cur.AtEnd())
    throw CompileError(pos, "unsupported operator '" + cur.Peek().text + "' in #if");
  return v.value != 0;
}

// Handles one line whose first visible character is '#'. Conditionals come first and are tracked
// even in skipped text, since their nesting must stay balanced there; the other directives act
// only in an active branch, so a skipped #error does nothing.
void Preprocessor::Directive(const std::string& line, const SourcePos& pos, const std::string& dir,
                             bool directives_only, int depth) {
  size_t i = line.find('#') + 1;
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  size_t s = i;
  while (i < line.size() && IsIdentChar(line[i])) ++i;
  std::string name = line.substr(s, i - s);
  std::string rest = line.substr(i);
  auto word = [&](size_t* p) {
    while (*p < rest.size() && std::isspace(static_cast<unsigned char>(rest[*p]))) ++*p;
    size_t b = *p;
    while (*p < rest.size() && IsIdentChar(rest[*p])) ++*p;
    return rest.substr(b, *p - b);
  };

  if (name == "ifdef" || name == "ifndef") {
    size_t p = 0;
    std::string m = word(&p);
    if (m.empty()) throw CompileError(pos, "#" + name + " needs a name");
    bool on = (macros_.count(m) != 0) == (name == "ifdef");
    bool parent = Active();
    conditions_.push_back(Condition{parent && on, on, parent, false, pos});
    return;
  }
  if (name == "if") {
    bool parent = Active();
    // In skipped text the expression is not evaluated, so one that would fail does no harm there.
    bool on = parent ? EvaluateCondition(rest, pos) : false;
    conditions_.push_back(Condition{parent && on, on, parent, false, pos});
    return;
  }
  if (name == "elif") {
    if (conditions_.empty() || conditions_.back().seen_else)
      throw CompileError(pos, "#elif without #if");
    Condition& c = conditions_.back();
    // Evaluated only while no earlier branch was taken. After #if 0, a first #elif 1 sets taken,
    // and a second #elif 1 is passed over without a look at its expression.
    bool on = !c.taken && c.parent_active && EvaluateCondition(rest, pos);
    c.active = c.parent_active && on;
    c.taken = c.taken || on;
    return;
  }
  if (name == "else") {
    if (conditions_.empty() || conditions_.back().seen_else)
      throw CompileError(pos, "#else without #if");
    Condition& c = conditions_.back();
    c.active = c.parent_active && !c.taken;
    c.taken = true;
    c.seen_else = true;
    return;
  }
  if (name == "endif") {
    if (conditions_.empty()) throw CompileError(pos, "#endif without #if");
    conditions_.pop_back();
    return;
  }
  if (!Active()) return;

  if (name == "define") {
    size_t p = 0;
    std::string m = word(&p);
    if (m.empty()) throw CompileError(pos, "#define needs a name");
    Macro macro;
    // Only a '(' directly after the name makes a function-like macro: F(x) is one, while F (x) has
    // the body (x). The text of a function-like macro is not tokenized, so it may hold characters
    // Tokenize refuses, such as '#'.
    if (p < rest.size() && rest[p] == '(') {
      macro.function_like = true;
    } else {
      macro.body = Tokenize(rest.substr(p), pos);
    }
    macros_[m] = macro;
    return;
  }
  if (name == "undef") {
    size_t p = 0;
    macros_.erase(word(&p));
    return;
  }
  if (name == "include") {
    size_t p = 0;
    while (p < rest.size() && std::isspace(static_cast<unsigned char>(rest[p]))) ++p;
    if (p >= rest.size() || (rest[p] != '"' && rest[p] != '<'))
      throw CompileError(pos, "#include needs \"file\" or <file>");
    bool quoted = rest[p] == '"';
    char close = quoted ? '"' : '>';
    size_t e = rest.find(close, p + 1);
    if (e == std::string::npos) throw CompileError(pos, "#include name is not closed");
    std::string file = rest.substr(p + 1, e - p - 1);
    std::string found = FindInclude(file, quoted, dir);
    if (found.empty()) {
      // System headers of the original tool chain (windows.h and kin) are
      // not needed: their constants are built in.
      if (!quoted) return;
      throw CompileError(pos, "cannot find include file \"" + file + "\"");
    }
    if (depth + 1 > kMaxIncludeDepth) throw CompileError(pos, "includes nested too deeply");
    // directives_only carries down, so what a header includes adds no tokens either, whatever its
    // extension. A file is read anew for each #include, so repeated headers rely on their own
    // guards.
    ReadFile(found, directives_only || IsHeaderName(found), pos, depth + 1);
    return;
  }
  if (name == "error") throw CompileError(pos, "#error" + rest);
  if (name == "pragma" || name == "line" || name.empty()) return;
  throw CompileError(pos, "unknown directive #" + name);
}

// Appends one file's tokens to tokens_. from is the #include that asked for the file; its file
// name is empty for the script itself, whose open error then carries no position.
void Preprocessor::ReadFile(const std::string& path, bool directives_only, const SourcePos& from,
                            int depth) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (from.file.empty()) throw CompileError(path + ": cannot open file");
    throw CompileError(from, "cannot open \"" + path + "\"");
  }
  files_read_.push_back(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // Drops a UTF-8 byte order mark, which would otherwise hide a '#' that starts the first line.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.erase(0, 3);
  text = StripComments(text, path);
  std::string dir = DirOf(path);
  // An include may stand inside open groups of the including file, so the check at the end
  // compares with this depth and not with zero.
  size_t conditions_before = conditions_.size();

  size_t i = 0;
  int line = 1;
  // The <= lets a last line without a newline, or an empty one, through; i then becomes size + 1,
  // which ends the loop.
  while (i <= text.size()) {
    // One logical line: physical lines joined at a trailing backslash.
    int start_line = line;
    std::string logical;
    for (;;) {
      size_t nl = text.find('\n', i);
      std::string phys = text.substr(i, nl == std::string::npos ? std::string::npos : nl - i);
      if (!phys.empty() && phys.back() == '\r') phys.pop_back();
      i = nl == std::string::npos ? text.size() + 1 : nl + 1;
      if (nl != std::string::npos) ++line;
      if (!phys.empty() && phys.back() == '\\' && i <= text.size()) {
        phys.pop_back();
        logical += phys;
        logical += ' ';
        continue;
      }
      logical += phys;
      break;
    }
    SourcePos pos{path, start_line};
    size_t first = logical.find_first_not_of(" \t\f\v");
    if (first == std::string::npos) continue;
    if (logical[first] == '#') {
      Directive(logical, pos, dir, directives_only, depth);
      continue;
    }
    // Lines passed over here are not tokenized, so stray characters in a skipped branch raise no
    // error.
    if (directives_only || !Active()) continue;
    std::vector<Token> raw = Tokenize(logical, pos);
    std::set<std::string> active;
    expansions_ = 0;
    Expand(raw, &tokens_, &active);
  }
  if (conditions_.size() > conditions_before)
    throw CompileError(conditions_.back().pos, "#if without #endif");
}

std::vector<Token> Preprocessor::Run(const std::string& path) {
  tokens_.clear();
  ReadFile(path, false, SourcePos{}, 0);
  Token end;
  end.pos = SourcePos{path, 0};
  if (!tokens_.empty()) end.pos = tokens_.back().pos;
  tokens_.push_back(end);
  return tokens_;
}

}  // namespace rescomp

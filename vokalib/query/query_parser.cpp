// Parsing query texts (mode 0) and expressions (mode 1) into trees. The
// scanner works on characters so that ">" can both join the names of a path
// (no blanks around it) and compare (blanks around it). Nesting is bounded
// so that no text can exhaust the stack.
#include "vokalib/query/query_tree.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The count grows with each parenthesis, scope, function argument, "not" and sign on the way down,
// not with the length of an and/or chain; level 200 is still accepted and 201 fails with
// kQErrTooDeep.
constexpr int kMaxDepth = 200;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Digits and "." may continue a name, and bytes from 0x80 up let UTF-8 names through whole. The
// cast matters because std::isalnum is undefined for negative char values.
bool IsNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '.' || u >= 0x80;
}

// A digit cannot start a name, which is what lets ReadPath tell "P1>5" (a comparison) from "CTX>B"
// (a path).
bool IsNameStart(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || u >= 0x80 || c == '*' || c == '#';
}

// A recursive descent parser over one cursor, at_. Search or Expression is called once per object;
// each method starts at the cursor and leaves it after what it consumed. A null node means
// failure, with the error already recorded by Fail.
class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  std::unique_ptr<QNode> Search() {
    auto node = OrExpr(0);
    if (!node) return nullptr;
    SkipBlanks();
    // OrExpr stops at the first text it cannot use, so the whole text must be consumed here. "a =
    // 1)" leaves ")" and reports a parenthesis error, while "a = 1 b = 2" leaves "b" and reports a
    // syntax error.
    if (!AtEnd()) return Fail(Peek() == ')' ? kQErrParenthesis : kQErrSyntax, "Unexpected text");
    return node;
  }

  std::unique_ptr<QNode> Expression() {
    auto node = Sum(0);
    if (!node) return nullptr;
    SkipBlanks();
    if (!AtEnd()) return Fail(Peek() == ')' ? kQErrParenthesis : kQErrSyntax, "Unexpected text");
    return node;
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  // Past the end this answers '\0', so callers can compare characters without testing for the end
  // first.
  char Peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[at_])) ++at_;
  }

  // Only the first error is kept, since it is the most specific. An unclosed quote is reported by
  // ReadValue, and the "value is missing" failure its caller adds afterwards changes nothing.
  // Positions count bytes from 1.
  std::unique_ptr<QNode> Fail(int32_t code, const std::string& what) {
    if (!failed_) SetQError(code, what + " at character " + std::to_string(at_ + 1) + ".");
    failed_ = true;
    return nullptr;
  }

  // A keyword in any case, followed by something that is not part of a name.
  bool AtKeyword(const char* word) const {
    size_t n = std::strlen(word);
    if (at_ + n > text_.size()) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(text_[at_ + i])) != word[i]) return false;
    // The word must end here, so "order" is not taken as "or", while "or(" is. The keyword passed
    // in has to be lower case, because only the text is lowered.
    return at_ + n == text_.size() || !IsNameChar(text_[at_ + n]);
  }
  bool TakeKeyword(const char* word) {
    if (!AtKeyword(word)) return false;
    at_ += std::strlen(word);
    return true;
  }

  // --- searches ---

  std::unique_ptr<QNode> OrExpr(int depth) {
    if (depth > kMaxDepth) return Fail(kQErrTooDeep, "The query is nested too deeply");
    auto left = AndExpr(depth);
    if (!left) return nullptr;
    for (;;) {
      SkipBlanks();
      if (!TakeKeyword("or")) return left;
      auto right = AndExpr(depth);
      if (!right) return nullptr;
      left = Join(QNode::kOr, std::move(left), std::move(right));
    }
  }

  std::unique_ptr<QNode> AndExpr(int depth) {
    auto left = NotExpr(depth);
    if (!left) return nullptr;
    for (;;) {
      SkipBlanks();
      if (!TakeKeyword("and")) return left;
      auto right = NotExpr(depth);
      if (!right) return nullptr;
      left = Join(QNode::kAnd, std::move(left), std::move(right));
    }
  }

  static std::unique_ptr<QNode> Join(QNode::Kind kind, std::unique_ptr<QNode> a, std::unique_ptr<QNode> b) {
    auto node = std::make_unique<QNode>();
    node->kind = kind;
    node->children.push_back(std::move(a));
    node->children.push_back(std::move(b));
    return node;
  }

  // "not" binds tighter than "and", so "not a = 1 and b = 2" negates the first condition only. It
  // recurses into itself without passing through OrExpr, hence its own depth check.
  std::unique_ptr<QNode> NotExpr(int depth) {
    if (depth > kMaxDepth) return Fail(kQErrTooDeep, "The query is nested too deeply");
    SkipBlanks();
    if (TakeKeyword("not")) {
      auto inner = NotExpr(depth + 1);
      if (!inner) return nullptr;
      auto node = std::make_unique<QNode>();
      node->kind = QNode::kNot;
      node->children.push_back(std::move(inner));
      return node;
    }
    return Primary(depth);
  }

  // The cursor must be on "(" when this is called. No node is made for the parentheses; the
  // grouping survives in the shape of the tree.
  std::unique_ptr<QNode> Group(int depth) {
    ++at_;  // '('
    auto inner = OrExpr(depth + 1);
    if (!inner) return nullptr;
    SkipBlanks();
    if (Peek() != ')') return Fail(kQErrParenthesis, "A closing parenthesis is missing");
    ++at_;
    return inner;
  }

  std::unique_ptr<QNode> Primary(int depth) {
    SkipBlanks();
    if (AtEnd()) return Fail(kQErrSyntax, "A condition is missing");
    if (Peek() == '(') return Group(depth);
    if (AtKeyword("all")) {
      size_t save = at_;
      at_ += 3;
      SkipBlanks();
      // "all" is the match-everything term only when nothing that could continue a condition
      // follows. In "all = 5" the cursor goes back to the saved place and "all" is read as a field
      // name.
      if (AtEnd() || Peek() == ')' || AtKeyword("and") || AtKeyword("or")) {
        auto node = std::make_unique<QNode>();
        node->kind = QNode::kAll;
        return node;
      }
      at_ = save;
    }
    std::string path;
    if (!ReadPath(&path)) return Fail(kQErrSyntax, "A field name is expected");
    SkipBlanks();
    // A path followed by a parenthesis, with or without blanks between, is a scope: "PAR ( PAR>A =
    // "x" )" keeps PAR as the path and the inner condition as its child.
    if (Peek() == '(') {
      auto inner = Group(depth);
      if (!inner) return nullptr;
      auto node = std::make_unique<QNode>();
      node->kind = QNode::kScope;
      node->path = path;
      node->children.push_back(std::move(inner));
      return node;
    }
    auto node = std::make_unique<QNode>();
    node->kind = QNode::kCondition;
    node->path = path;
    node->op = ReadOperator();
    if (node->op == kOpNone) return Fail(kQErrOperator, "An operator is expected after " + path);
    if (node->op == kOpExists) return node;
    QValueText value;
    if (!ReadValue(&value)) return Fail(kQErrMissingValue, "A value is missing after " + path);
    node->values.push_back(value);
    if (node->op == kOpBetween) {
      SkipBlanks();
      // A quoted first value may hold both limits, as in "100 200", so a second is read only if
      // something other than the end, ")", "and" or "or" follows. After an unquoted first value
      // the second is required, and "a between 1" fails.
      if (!value.quoted || (!AtEnd() && Peek() != ')' && !AtKeyword("and") && !AtKeyword("or"))) {
        QValueText second;
        if (!ReadValue(&second)) return Fail(kQErrMissingValue, "The second value of between is missing");
        node->values.push_back(second);
      }
    } else if (node->op == kOpSss || node->op == kOpRss || node->op == kOpEqual) {
      SkipBlanks();
      // The optional second value must be quoted; an unquoted word here is left for the callers,
      // which look for "and" or "or".
      if (Peek() == '"') {
        QValueText second;
        // No Fail is needed: with the cursor on a quote, ReadValue can only fail on a missing
        // closing quote and has reported that itself.
        if (!ReadValue(&second)) return nullptr;
        node->values.push_back(second);
      }
    }
    return node;
  }

  // Names joined by ">" with nothing between them and the next name.
  bool ReadPath(std::string* path) {
    if (!IsNameStart(Peek())) return false;
    size_t start = at_;
    for (;;) {
      // "*" or "#" can only lead the first name, since the test for a joining ">" below refuses
      // them after it. A lone "*" with no name behind it is no path.
      if (Peek() == '*' || Peek() == '#') ++at_;
      if (!IsNameChar(Peek())) return false;
      while (IsNameChar(Peek())) ++at_;
      // The ">" joins only when a name starts right after it. In "P1>5" or "P1>=5" the path ends
      // at P1 and ReadOperator sees the sign.
      if (Peek() == '>' && IsNameStart(Peek(1)) && Peek(1) != '*' && Peek(1) != '#') {
        ++at_;
        continue;
      }
      break;
    }
    *path = text_.substr(start, at_ - start);
    return true;
  }

  int32_t ReadOperator() {
    SkipBlanks();
    // The loop stops at rss, so "and", "or" and "not" are never taken as the operator of a
    // condition. The table order matters: "<=" is tried before "<", or "<=4" would leave "=4" as
    // the value.
    for (int32_t n = 1; n <= kOpRss; ++n) {
      const char* op = QQueryOpStr(n);
      // Word operators need a word boundary, so "likes" does not match "like"; signs need none,
      // and "<=4" works without a blank.
      if (std::isalpha(static_cast<unsigned char>(op[0]))) {
        if (TakeKeyword(op)) return n;
      } else if (text_.compare(at_, std::strlen(op), op) == 0) {
        at_ += std::strlen(op);
        return n;
      }
    }
    return kOpNone;
  }

  // A quoted text ("" is a quote) or a run of anything but blanks,
  // parentheses and quotes.
  bool ReadValue(QValueText* value) {
    SkipBlanks();
    if (Peek() == '"') {
      ++at_;
      std::string text;
      for (;;) {
        if (AtEnd()) {
          Fail(kQErrQuote, "A closing quote is missing");
          return false;
        }
        char c = text_[at_++];
        if (c == '"') {
          // A doubled quote stands for one quote and the text goes on; a single one ends it. The
          // value """x""" therefore reads as "x" with its quotes, and "" alone is a valid empty
          // value.
          if (Peek() == '"') {
            text += '"';
            ++at_;
            continue;
          }
          break;
        }
        text += c;
      }
      value->text = text;
      value->quoted = true;
      return true;
    }
    size_t start = at_;
    while (!AtEnd() && !IsBlank(Peek()) && Peek() != '(' && Peek() != ')' && Peek() != '"') ++at_;
    // An empty run means there is no value, unlike an empty quoted text. No error is set here, so
    // the caller names what is missing.
    if (at_ == start) return false;
    value->text = text_.substr(start, at_ - start);
    value->quoted = false;
    return true;
  }

  // --- expressions ---

  std::unique_ptr<QNode> Binary(char op, std::unique_ptr<QNode> a, std::unique_ptr<QNode> b) {
    auto node = Join(QNode::kBinary, std::move(a), std::move(b));
    node->op = op;
    return node;
  }

  std::unique_ptr<QNode> Sum(int depth) {
    if (depth > kMaxDepth) return Fail(kQErrTooDeep, "The expression is nested too deeply");
    auto left = Product(depth);
    // The loop is entered only with a good left side; a failed Product falls through to the null
    // below. Growing the left side makes "7 - 2 - 1" group as (7 - 2) - 1.
    while (left) {
      SkipBlanks();
      char c = Peek();
      if (c != '+' && c != '-') return left;
      ++at_;
      auto right = Product(depth);
      if (!right) return nullptr;
      left = Binary(c, std::move(left), std::move(right));
    }
    return nullptr;
  }

  std::unique_ptr<QNode> Product(int depth) {
    auto left = Unary(depth);
    while (left) {
      SkipBlanks();
      char c = Peek();
      if (c != '*' && c != '/') return left;
      ++at_;
      auto right = Unary(depth);
      if (!right) return nullptr;
      left = Binary(c, std::move(left), std::move(right));
    }
    return nullptr;
  }

  std::unique_ptr<QNode> Unary(int depth) {
    if (depth > kMaxDepth) return Fail(kQErrTooDeep, "The expression is nested too deeply");
    SkipBlanks();
    if (Peek() == '-' || Peek() == '+') {
      bool negate = Peek() == '-';
      ++at_;
      auto inner = Unary(depth + 1);
      // A plus sign leaves no node behind. Signs bind tighter than the binary operators: "-3 - -4"
      // is the difference of two negated numbers, 1.
      if (!inner || !negate) return inner;
      auto node = std::make_unique<QNode>();
      node->kind = QNode::kNegate;
      node->children.push_back(std::move(inner));
      return node;
    }
    return Operand(depth);
  }

  std::unique_ptr<QNode> Operand(int depth) {
    SkipBlanks();
    char c = Peek();
    if (AtEnd()) return Fail(kQErrSyntax, "A value is missing");
    if (c == '(') {
      ++at_;
      auto inner = Sum(depth + 1);
      if (!inner) return nullptr;
      SkipBlanks();
      if (Peek() != ')') return Fail(kQErrParenthesis, "A closing parenthesis is missing");
      ++at_;
      return inner;
    }
    if (c == '"') {
      QValueText value;
      if (!ReadValue(&value)) return nullptr;
      auto node = std::make_unique<QNode>();
      node->kind = QNode::kString;
      node->text = value.text;
      return node;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))))
      return Number();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = at_;
      while (IsNameChar(Peek()) && Peek() != '.') ++at_;
      auto node = std::make_unique<QNode>();
      node->kind = QNode::kCall;
      node->path = text_.substr(start, at_ - start);
      SkipBlanks();
      // A name without an argument list is refused here. Whether a function of that name exists is
      // not checked by the parser, so "Unknown(1)" still gives a tree.
      if (Peek() != '(') return Fail(kQErrFunction, "Unknown name " + node->path);
      ++at_;
      SkipBlanks();
      if (Peek() != ')') {
        for (;;) {
          auto argument = Sum(depth + 1);
          if (!argument) return nullptr;
          node->children.push_back(std::move(argument));
          SkipBlanks();
          // After a comma another argument is required, so "f(1,)" fails in Operand, while "f()"
          // is accepted with no children.
          if (Peek() == ',') {
            ++at_;
            continue;
          }
          break;
        }
      }
      if (Peek() != ')') return Fail(kQErrParenthesis, "A closing parenthesis is missing");
      ++at_;
      return node;
    }
    return Fail(kQErrSyntax, "Unexpected character");
  }

  std::unique_ptr<QNode> Number() {
    const char* begin = text_.c_str() + at_;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    double value = std::strtod(begin, &end);
    size_t length = static_cast<size_t>(end - begin);
    if (length == 0 || errno == ERANGE) return Fail(kQErrBadValue, "A number is out of range");
    auto node = std::make_unique<QNode>();
    node->kind = QNode::kNumber;
    node->real = value;
    std::string digits = text_.substr(at_, length);
    // Only plain digits up to 2147483647 count as an integer. "2147483648", "1.0" and "1e3" stay
    // real, and real is filled in either case.
    node->isInteger = digits.find_first_not_of("0123456789") == std::string::npos && value <= 2147483647.0;
    if (node->isInteger) node->integer = static_cast<int64_t>(value);
    at_ += length;
    return node;
  }

  // A reference, so the text must outlive the parser; QParse passes the source stored in the
  // QParsed it is building.
  const std::string& text_;
  size_t at_ = 0;
  bool failed_ = false;
};

bool IsAllText(const std::string& text) {
  size_t a = text.find_first_not_of(" \t\r\n");
  size_t b = text.find_last_not_of(" \t\r\n");
  // A text of blanks alone is not "all"; it goes on to Search, which reports a missing condition.
  if (a == std::string::npos) return false;
  std::string word = text.substr(a, b - a + 1);
  if (word.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(word[i])) != "all"[i]) return false;
  return true;
}

}  // namespace

QParsed* QParse(const char* text, int32_t mode) {
  // Clearing first makes a later QGetError speak of this text and not of an earlier one.
  ClearQError();
  if (!text) {
    SetQError(kQErrSyntax, "There is no text.");
    return nullptr;
  }
  auto parsed = std::make_unique<QParsed>();
  parsed->mode = mode;
  parsed->source = text;
  Parser parser(parsed->source);
  if (mode == 0 && IsAllText(parsed->source)) {
    parsed->root = std::make_unique<QNode>();
    parsed->root->kind = QNode::kAll;
  } else {
    parsed->root = mode == 1 ? parser.Expression() : parser.Search();
  }
  // On failure the unique_ptr drops the half-built QParsed. On success ownership passes to the
  // caller, who must hand it to QFree.
  if (!parsed->root) return nullptr;
  return parsed.release();
}

void QFree(QParsed* parsed) {
  if (!parsed) return;
  // The result slot is a union without a destructor, so a text in it has to be released by its
  // type before the delete.
  QFreeData(&parsed->result, parsed->resultType);
  delete parsed;
}

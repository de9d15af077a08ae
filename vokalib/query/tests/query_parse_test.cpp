/*
 * Checks the search side of the parser by turning each tree into a short string and comparing it
 * with the expected one. Parse wraps QParse in an owning pointer, Shape prints a tree recursively,
 * and ShapeOf joins the two and prints the error when there is no tree. The other tests run a
 * corpus of queries from a file, compare error numbers for bad texts and check the order and types
 * of the operator table. Errors are read from the shared last error, so QGetError has to follow
 * the parse it belongs to.
 */
#include "vokalib/query/query_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A parsed text must go through QFree, which also releases a result slot; a plain delete would
// not.
struct Freed {
  void operator()(QParsed* p) const { QFree(p); }
};
using ParsedPtr = std::unique_ptr<QParsed, Freed>;

ParsedPtr Parse(const std::string& text, int32_t mode = 0) { return ParsedPtr(QParse(text.c_str(), mode)); }

// A compact picture of a search tree: (and a b), (or a b), (not a),
// path(...) for a scope, [path op values] for a condition.
std::string Shape(const QNode& node) {
  switch (node.kind) {
    case QNode::kAll: return "all";
    case QNode::kAnd: return "(and " + Shape(*node.children[0]) + " " + Shape(*node.children[1]) + ")";
    case QNode::kOr: return "(or " + Shape(*node.children[0]) + " " + Shape(*node.children[1]) + ")";
    case QNode::kNot: return "(not " + Shape(*node.children[0]) + ")";
    case QNode::kScope: return node.path + "{" + Shape(*node.children[0]) + "}";
    case QNode::kCondition: {
      // The operator is printed from the table, so LIKE in the text shows as "like". Quoted values
      // appear in single quotes, which makes the quoted flag part of the comparison.
      std::string s = "[" + node.path + " " + QQueryOpStr(node.op);
      for (const QValueText& v : node.values) s += v.quoted ? " '" + v.text + "'" : " " + v.text;
      return s + "]";
    }
    // Expression nodes have no picture, as Parse is used here in search mode only.
    default: return "?";
  }
}

std::string ShapeOf(const std::string& text) {
  ParsedPtr p = Parse(text);
  if (!p) {
    char message[200];
    // The buffer is read by the last "+", after QGetError on its left side has filled it.
    return "error " + std::to_string(QGetError(message, sizeof message)) + ": " + message;
  }
  return Shape(*p->root);
}

TEST(QueryParse, CommittedCorpusAlwaysParses) {
  std::ifstream in(VOKA_SOURCE_ROOT "/vokalib/query/tests/query_corpus.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    // Empty lines and lines starting with "//" are not queries and are not counted.
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    EXPECT_NE(Parse(line), nullptr) << line << " -> " << ShapeOf(line);
    ++count;
  }
  // Keeps the test from passing on a corpus file that is empty or cut short.
  EXPECT_GE(count, 20);
}

// The cases fix the precedence (not, and, or), the two roles of ">", optional second values,
// doubled quotes and "all". For instance "P1>5" is a comparison because 5 cannot start a name,
// while "CTX>B>C<=4" is one path compared with 4.
TEST(QueryParse, TreesOfTheLanguage) {
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {
      {"P1 > 5 AND P2 = \"word\" ", "(and [P1 > 5] [P2 = 'word'])"},
      {"a = 1 or b = 2 and c = 3", "(or [a = 1] (and [b = 2] [c = 3]))"},
      {"not a = 1 and b = 2", "(and (not [a = 1]) [b = 2])"},
      {"(a = 1 or b = 2) and c = 3", "(and (or [a = 1] [b = 2]) [c = 3])"},
      {"A = 1 AND CTX( ( CTX>B = 2 ) OR ( CTX>B = 3 ) ) ",
       "(and [A = 1] CTX{(or [CTX>B = 2] [CTX>B = 3])})"},
      {"PAR ( PAR>A = \"x\" )", "PAR{[PAR>A = 'x']}"},
      {"CTX>B>C<=4", "[CTX>B>C <= 4]"},
      {"P1>5", "[P1 > 5]"},
      {"P1 >= 5", "[P1 >= 5]"},
      {"NAME LIKE \"benz*\"", "[NAME like 'benz*']"},
      {"MP between 100 200", "[MP between 100 200]"},
      {"MP BETWEEN \"100 200\" and x exists", "(and [MP between '100 200'] [x exists])"},
      {"Structure sss mol1", "[Structure sss mol1]"},
      {"(MOL SSS 12 )", "[MOL sss 12]"},
      {"MOL rss \"a b\" \"second\"", "[MOL rss 'a b' 'second']"},
      {"*fmla_Substituent = \"X1H1\"", "[*fmla_Substituent = 'X1H1']"},
      {"#ext <> abc", "[#ext <> abc]"},
      {"NAME = \"\"\"x\"\"\"", "[NAME = '\"x\"']"},
      {"NAME = \"x\"\" OR 1=1 --\"", "[NAME = 'x\" OR 1=1 --']"},
      {"  aLL ", "all"},
      {"all or a = 1", "(or all [a = 1])"},
      {"Date >= 12/31/2020", "[Date >= 12/31/2020]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapeOf(c.text), c.shape) << c.text;
}

// Each text must give no tree and exactly the number of its first error: the open quote reports
// kQErrQuote, not the missing value that follows from it.
TEST(QueryParse, BadTextsGiveTheirErrors) {
  struct Case {
    const char* text;
    int32_t error;
  } cases[] = {
      {"(a = 1", kQErrParenthesis},
      {"a = 1)", kQErrParenthesis},
      {"PREP( PREP>NAME = 1", kQErrParenthesis},
      {"a = \"open", kQErrQuote},
      {"a 5", kQErrOperator},
      {"a =", kQErrMissingValue},
      {"a = 1 and", kQErrSyntax},
      {"", kQErrSyntax},
      {"= 5", kQErrSyntax},
      {"a between 1", kQErrMissingValue},
      {"a = 1 b = 2", kQErrSyntax},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.text), nullptr) << c.text;
    EXPECT_EQ(QGetError(nullptr, 0), c.error) << c.text;
  }
  // Far more parentheses than kMaxDepth, so the parser must stop at the bound instead of recursing
  // 100000 levels.
  std::string deep(100000, '(');
  EXPECT_EQ(Parse(deep + "a = 1"), nullptr);
  EXPECT_EQ(QGetError(nullptr, 0), kQErrTooDeep);
  // A chain of "not" recurses by another route than parentheses, so its bound is tested
  // separately.
  std::string nots;
  for (int i = 0; i < 5000; ++i) nots += "not ";
  EXPECT_EQ(Parse(nots + "a = 1"), nullptr);
}

TEST(QueryParse, OperatorTableListsLongerOperatorsFirst) {
  std::vector<std::string> seen;
  for (int32_t n = 1; QQueryOpStr(n); ++n) {
    std::string op = QQueryOpStr(n);
    // rfind with position 0 matches only at the start, so this fails if an earlier operator is a
    // prefix of a later one, such as "<" listed before "<=".
    for (const std::string& earlier : seen) EXPECT_FALSE(op.rfind(earlier, 0) == 0) << op << " after " << earlier;
    seen.push_back(op);
  }
  EXPECT_EQ(QQueryOpStr(0), nullptr);
  auto typeOf = [](const char* text) {
    for (int32_t n = 1; QQueryOpStr(n); ++n)
      if (std::string(QQueryOpStr(n)) == text) return QOpType(n);
    // No type in the table is negative, so a missing operator fails the checks below.
    return -1;
  };
  EXPECT_EQ(typeOf("<="), 1);
  EXPECT_EQ(typeOf("like"), 1);
  EXPECT_EQ(typeOf("between"), 1);
  EXPECT_EQ(typeOf("exists"), 6);
  // These must be in the table but keep types apart from the value operators (1) and exists (6);
  // the test for more than 0 catches a missing one.
  for (const char* other : {"sss", "rss", "and", "or", "not"}) {
    EXPECT_NE(typeOf(other), 1) << other;
    EXPECT_NE(typeOf(other), 6) << other;
    EXPECT_GT(typeOf(other), 0) << other;
  }
}

}  // namespace

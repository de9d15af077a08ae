// The query text a form's query data gives, with both builders.
#include "base/query/query_text.h"
#include "base/query/tests/query_fixture.h"

#include "vokalib/query/q_language.h"

#include <cstring>

namespace {

// Each test starts with a database open, and expected texts are put together with Path instead of
// spelling out field names.
class QueryTextTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    OpenDatabase(false);
  }
  // The comparison one box of the field gives for the typed text.
  std::string BoxText(int32_t field, const std::string& typed) {
    QELGlobalHandle form = NewForm();
    TypeIntoBox(form, AddBox(form, field), typed);
    BuildFormQueryText(form);
    return QueryText(form);
  }
};

TEST_F(QueryTextTest, PathsAreTheQueryLanguagesFieldNames) {
  EXPECT_FALSE(Path(kFieldAmw).empty());
  // A lone -1 is the result these tests take as a text that did not run; BuiltTextsParse relies on
  // it too.
  EXPECT_NE(Run(Path(kFieldAmw) + " > 5"), std::vector<int32_t>{-1});
}

TEST_F(QueryTextTest, NumericAndTextBoxesJoinWithAnd) {
  QELGlobalHandle form = NewForm();
  TypeIntoBox(form, AddBox(form, kFieldAmw), "> 5");
  TypeIntoBox(form, AddBox(form, kFieldSmiles), "word");
  BuildFormQueryText(form);
  // Each condition brings its own trailing blank, so this builder's join shows a single blank
  // before AND; the level builder's join shows two.
  EXPECT_EQ(QueryText(form), Path(kFieldAmw) + " > 5 AND " + Path(kFieldSmiles) + " = \"word\" ");
}

struct Typed {
  int32_t field;
  const char* typed;
  const char* after;  // what follows the path
};

TEST_F(QueryTextTest, ComparisonCases) {
  // Which operators exist is the evaluator's; the cases use those it lists.
  bool hasLike = false, hasExists = false;
  // Operators are numbered from 1 and the list ends at the first null name, which stops the loop.
  for (int32_t n = 1; const char* op = QQueryOpStr(n); ++n) {
    if (std::strcmp(op, "like") == 0 && (QOpType(n) == 1 || QOpType(n) == 6)) hasLike = true;
    if (std::strcmp(op, "exists") == 0 && (QOpType(n) == 1 || QOpType(n) == 6)) hasExists = true;
  }
  ASSERT_TRUE(hasLike);
  ASSERT_TRUE(hasExists);
  // Blank-only text gives no condition, and an operator word counts only when it stands alone:
  // "like x" splits, "likely" is quoted as a value. One pair of typed quotes is not doubled, and a
  // lone quote gives an empty value. The octal escape takes three digits at most, so the b after
  // \001 stays a letter; the control character is dropped.
  const Typed cases[] = {
      {kFieldSmiles, "word", " = \"word\" "},
      {kFieldAmw, "5", " = 5 "},
      {kFieldSmiles, "   ", ""},
      {kFieldSmiles, "exists", " exists  "},
      {kFieldSmiles, "likely", " = \"likely\" "},
      {kFieldSmiles, "like x", " like \"x\" "},
      {kFieldSmiles, "like", " like \"\" "},
      {kFieldSmiles, "\"done\"", " = \"done\" "},
      {kFieldSmiles, "\"\"in\"\"", " = \"\"\"in\"\"\" "},
      {kFieldSmiles, "\"", " = \"\" "},
      {kFieldSmiles, "\"\"", " = \"\" "},
      {kFieldSmiles, "\"done\"   ", " = \"done\" "},
      {kFieldSmiles, "a\001b", " = \"ab\" "},
  };
  for (const Typed& c : cases) {
    // An empty ending means the whole text is empty, without even the path.
    std::string expected = std::strlen(c.after) ? Path(c.field) + c.after : "";
    EXPECT_EQ(BoxText(c.field, c.typed), expected) << "typed [" << c.typed << "]";
  }
}

// The box exists but nothing is typed, so it adds no condition; the build must still store its
// empty result over the earlier text.
TEST_F(QueryTextTest, EmptyFormReplacesTheOldText) {
  QELGlobalHandle form = NewForm();
  AddBox(form, kFieldSmiles);
  QELGlobalHandle old = qelGlobalAlloc(3);
  std::memcpy(QELGlobalLock(old), "old", 4);
  QELGlobalUnlock(old);
  SetFormQueryText(form, old);
  BuildFormQueryText(form);
  EXPECT_EQ(QueryText(form), "");
}

TEST_F(QueryTextTest, BoxesFollowSequenceOrder) {
  QELGlobalHandle form = NewForm();
  // The box with sequence 1 is added first on purpose: a builder going by creation order would put
  // the "< 300" condition in front and fail.
  int32_t second = AddBox(form, kFieldAmw, 1);
  int32_t first = AddBox(form, kFieldSmiles, 0);
  TypeIntoBox(form, second, "< 300");
  TypeIntoBox(form, first, "C");
  BuildFormQueryText(form);
  EXPECT_EQ(QueryText(form), Path(kFieldSmiles) + " = \"C\" AND " + Path(kFieldAmw) + " < 300 ");
}

TEST_F(QueryTextTest, TableRowsAreAlternativesUnderTheContext) {
  QELGlobalHandle form = NewForm();
  int32_t table = AddTable(form, {kFieldName, kFieldMp});
  // Each row fills a different column, so the expected text also shows that blank cells add
  // nothing: row 0 gives only the name condition, row 1 only the "> 100" one.
  TypeIntoCell(form, table, 0, 0, "benzene");
  TypeIntoCell(form, table, 1, 1, "> 100");
  BuildFormQueryText(form);
  std::string r1 = Path(kFieldName) + " = \"benzene\" ";
  std::string r2 = Path(kFieldMp) + " > 100 ";
  EXPECT_EQ(QueryText(form), Path(kFieldData) + "( ( " + r1 + ") OR ( " + r2 + ") ) ");
}

TEST_F(QueryTextTest, TableAfterABoxStartsWithAnd) {
  QELGlobalHandle form = NewForm();
  TypeIntoBox(form, AddBox(form, kFieldAmw), "> 5");
  int32_t table = AddTable(form, {kFieldName, kFieldMp});
  TypeIntoCell(form, table, 0, 0, "x");
  BuildFormQueryText(form);
  // rfind with position 0 matches only at the very start, so this checks the prefix and leaves the
  // rest of the table's text open.
  EXPECT_EQ(QueryText(form).rfind(Path(kFieldAmw) + " > 5 AND " + Path(kFieldData) + "( ( ", 0), 0u);
}

TEST_F(QueryTextTest, LevelBuilderScopesConditionsUnderTheirParent) {
  QELGlobalHandle form = NewForm();
  TypeIntoBox(form, AddBox(form, kFieldName), "x");
  TypeIntoBox(form, AddBox(form, kFieldMp), "> 10");
  BuildLevelQueryText(form);
  // Both fields lie under kFieldData, whose path is written once around the pair instead of once
  // per condition.
  EXPECT_EQ(QueryText(form),
            Path(kFieldData) + "( " + Path(kFieldName) + " = \"x\"  AND " + Path(kFieldMp) + " > 10  )");
}

TEST_F(QueryTextTest, LevelBuilderKeepsLeadingBlanks) {
  QELGlobalHandle form = NewForm();
  // The blank before > keeps it from being read as an operator, so the typed text, blank included,
  // becomes a quoted value.
  TypeIntoBox(form, AddBox(form, kFieldSmiles), " > 5");
  BuildLevelQueryText(form);
  EXPECT_EQ(QueryText(form), Path(kFieldSmiles) + " = \" > 5\" ");
}

TEST_F(QueryTextTest, LongPiecesAreKeptWhole) {
  std::string value(1700, 'a');
  EXPECT_EQ(BoxText(kFieldSmiles, value), Path(kFieldSmiles) + " = \"" + value + "\" ");
}

TEST_F(QueryTextTest, BuiltTextsParse) {
  QELGlobalHandle form = NewForm();
  TypeIntoBox(form, AddBox(form, kFieldAmw), "> 5");
  TypeIntoBox(form, AddBox(form, kFieldSmiles), "like C*");
  int32_t table = AddTable(form, {kFieldName, kFieldMp});
  TypeIntoCell(form, table, 0, 0, "x");
  TypeIntoCell(form, table, 1, 1, "< 3");
  BuildFormQueryText(form);
  EXPECT_NE(Run(QueryText(form)), std::vector<int32_t>{-1}) << QueryText(form);
  // Rebuilds the same form, replacing the first builder's text, which is why that text is run
  // beforehand.
  BuildLevelQueryText(form);
  EXPECT_NE(Run(QueryText(form)), std::vector<int32_t>{-1}) << QueryText(form);
}

}  // namespace

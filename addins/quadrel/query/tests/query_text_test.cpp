// The substructure clause of a query text and the reasons of a modified
// query.
#include "addins/quadrel/query/modification_reasons.h"
#include "addins/quadrel/query/query_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The rows cover both a missing blank and a missing neighbour on each side of the keyword, and
// show that the structure reference may itself contain blanks. The expected strings of failing
// rows are not compared.
TEST(QueryText, TheClauseBetweenBlanksGivesFieldAndStructure) {
  struct Case {
    const char* text;
    int result;
    const char* field;
    const char* structure;
  } cases[] = {
      {"(MOL SSS 12 )", 1, "MOL", "12"},
      {"(mol sss 12 )", 1, "MOL", "12"},  // upper-cased
      {"NAME = \"A\" AND (STRUC   SSS   MOLID7 )", 1, "STRUC", "MOLID7"},
      {"MOL SSS 12", 1, "MOL", "12"},  // no " )": to the end
      {"MOL SSS 1 2 ) AND X", 1, "MOL", "1 2"},
      {"MOLSSS 12 )", 0, "", ""},  // inside a word
      {"MOL SSSX 12 )", 0, "", ""},
      {"SSS 12", 0, "", ""},  // nothing before it
      {"MOL SSS", 0, "", ""},  // nothing after it
      {"MOL = 5", 0, "", ""},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SubstructureClause clause;
    ASSERT_EQ(FindSubstructureClause(c.text, &clause), c.result);
    if (c.result == 1) {
      EXPECT_EQ(clause.field, c.field);
      EXPECT_EQ(clause.structure, c.structure);
    }
  }
}

TEST(QueryText, BuffersAreCutToTheirSizes) {
  char field[4], structure[3];
  // Filling the buffers with a letter first means the string comparisons succeed only if a
  // terminating zero is written. Four bytes hold "STR" and the zero, three hold "12" and the zero.
  std::memset(field, 'x', sizeof field);
  std::memset(structure, 'x', sizeof structure);
  ASSERT_EQ(FindSubstructureClause("(STRUCTURE SSS 12345 )", field, sizeof field, structure, sizeof structure), 1);
  EXPECT_STREQ(field, "STR");
  EXPECT_STREQ(structure, "12");
  // The clause is still found when the caller wants neither part.
  EXPECT_EQ(FindSubstructureClause("(MOL SSS 12 )", nullptr, 0, nullptr, 0), 1);
}

TEST(QueryModificationReasons, FollowFromTheTransforms) {
  using R = QueryModificationResults;
  // The flags are given by position: multivalent, substitution only at R-groups, local, blocking
  // changed, undefined replaced. In the fourth row local is false, so blocking gives 7012 instead
  // of 7014.
  struct Case {
    R results;
    std::vector<unsigned> ids;
  } cases[] = {
      {R{}, {}},
      {R{true, false, true, false, false}, {7010, 7011}},
      {R{true, true, true, true, false}, {7015, 7014}},
      {R{false, true, false, true, true}, {7012, 7013}},
      {R{false, false, true, false, true}, {7013}},
  };
  for (const Case& c : cases) EXPECT_EQ(QueryModificationReasons(c.results), c.ids);
}

}  // namespace

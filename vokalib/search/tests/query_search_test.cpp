/*
 * Runs query texts through the parser and the search against the fixture's small database. Search
 * gives the ids found, or a negative value when the text is refused, and a refused text must leave
 * the previous hit list in place. The tests also follow state that outlasts one search: the entry
 * filter, the saved search state and the domain. Statuses collects the reported status codes, so
 * tests clear it before checking what one step reports.
 */
#include "search_fixture.h"

#include "core/locale/date_time.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"

namespace {

TEST_F(QuerySearch, ConditionsByTypeAndLogic) {
  for (const SearchCase& c : ConditionCases()) EXPECT_EQ(Search(c.text), c.ids) << c.text;
  EXPECT_TRUE(Statuses().empty());
}

TEST_F(QuerySearch, AThousandConditionsRunAndDeeperNestingIsRefused) {
  for (const SearchCase& c : LongCases()) EXPECT_EQ(Search(c.text), c.ids) << c.text.substr(0, 80);
  std::string tooDeep = "ID = 4";
  // Each pass wraps the text once more and switches operator: k = 0 gives ID = 4 or (ID = 4), and
  // k = 1 puts ID = 1 and ( ) around that.
  for (int k = 0; k < 30; ++k) tooDeep = (k % 2 ? "ID = 1 and (" : "ID = 4 or (") + tooDeep + ")";
  // Sets a known hit list, so that the check after the refused search can show it was kept.
  ASSERT_EQ(Search("ID = 2"), (Ids{2}));
  EXPECT_EQ(QValid(tooDeep.c_str(), 0), 0);
  // A null buffer asks for the code alone. The error stays readable, so the second call can still
  // fetch its message.
  EXPECT_EQ(QGetError(nullptr, 0), kQErrTooDeep);
  char message[300];
  QGetError(message, sizeof message);
  EXPECT_NE(std::string(message).find("levels deep"), std::string::npos) << message;
  EXPECT_EQ(Search(tooDeep), (Ids{-2}));
  EXPECT_EQ(HitIds(), (Ids{2}));
  // At the edge: a condition under 23 alternating levels nests 24 deep and
  // runs; one level more is refused.
  auto nested = [](int levels) {
    std::string text = "ID = 4";
    for (int k = 0; k < levels; ++k) text = (k % 2 ? "ID = 1 and (" : "ID = 4 or (") + text + ")";
    return text;
  };
  EXPECT_EQ(QValid(nested(23).c_str(), 0), 1);
  EXPECT_EQ(QValid(nested(24).c_str(), 0), 0);
}

TEST_F(QuerySearch, FilterShowsOnlyEntriesThatMetTheConditions) {
  ASSERT_EQ(Search("PREP>YIELD > 80"), (Ids{1, 2}));
  // Entry b has the yield above 80; entry a is hidden although it belongs to the same record.
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"b"}));
  // Switching the filter off takes effect on the current hits at once, before any new search.
  DSSetFilterState(0, 0);
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(Search("PREP>YIELD > 80"), (Ids{1, 2}));  // off: every entry
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"a", "b"}));
  DSSetFilterState(1, 0);
  // Entry b matches by name and entry a by its yield below 60, so the OR leaves both visible.
  ASSERT_EQ(Search("PREP( NAME = \"b\" OR YIELD < 60 ) and ID = 1"), (Ids{1}));
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"a", "b"}));
  // The negation covers the whole record: b's yield above 80 rules out record 1, even though a
  // lies below 60.
  ASSERT_EQ(Search("ID = 1 and not YIELD > 60"), (Ids{}));  // not: no entry above 60
  // The filter is on again, but finding all records sets no conditions, so both entries show.
  ASSERT_EQ(DSFindAll(), 1);
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(QuerySearch, ASavedSearchStateBringsBackTheFilter) {
  ASSERT_EQ(Search("PREP>YIELD > 80"), (Ids{1, 2}));
  QELGlobalHandle state = DSSaveDBSearchState();
  ASSERT_NE(state, 0);
  // This search replaces both the hits and the filter, so what is seen after the restore must come
  // from the saved state.
  ASSERT_EQ(Search("ID = 4"), (Ids{4}));
  DSRestoreDBSearchState(state);
  EXPECT_EQ(HitIds(), (Ids{1, 2}));
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"b"}));
}

TEST_F(QuerySearch, BadQueriesAreRefusedAndKeepTheHitList) {
  ASSERT_EQ(Search("ID = 1 or ID = 2"), (Ids{1, 2}));
  struct Case {
    const char* text;
    int32_t error;
  } cases[] = {
      {"(ID = 1", kQErrParenthesis},
      {"FOO = 1", kQErrUnknownField},
      {"ID = abc", kQErrBadValue},
      {"MADE = yesterday", kQErrBadValue},
      {"MP like \"1*\"", kQErrOperator},
      {"PREP = 3", kQErrOperator},
      {"ID( ID = 1 )", kQErrOperator},
  };
  for (const Case& c : cases) {
    // Cleared for each case, because one failed validation must report status 14 exactly once.
    Statuses().clear();
    EXPECT_EQ(QValid(c.text, 0), 0) << c.text;
    EXPECT_EQ(QGetError(nullptr, 0), c.error) << c.text;
    EXPECT_EQ(Statuses(), (std::vector<int32_t>{14})) << c.text;
    EXPECT_LT(Search(c.text)[0], 0) << c.text;
    EXPECT_EQ(HitIds(), (Ids{1, 2})) << c.text;
  }
  EXPECT_EQ(QValid("NAME = \"a\"", 0), 1);
  // The program runs what QParse gave; after a failed parse the parse error stays.
  Statuses().clear();
  QParsed* parsed = QParse("ID = (", 0);
  EXPECT_EQ(QSearch(parsed), 0);
  EXPECT_EQ(QGetError(nullptr, 0), kQErrMissingValue);
  // Parsing and searching both failed, yet there is a single status: QSearch does not report the
  // parse failure a second time.
  EXPECT_EQ(Statuses(), (std::vector<int32_t>{14}));
  EXPECT_EQ(HitIds(), (Ids{1, 2}));
}

TEST_F(QuerySearch, StructureAndFormulaTermsResolveTheirNames) {
  // Two structure objects: one named like a word, one that must be quoted.
  Sketch* ring = NewSketch(8);
  ASSERT_NE(ring, nullptr);
  AddChain(ring, 3);
  ASSERT_GE(DSPutObj(-1, "query", 1, &ring, -1, nullptr), 0);
  ASSERT_GE(DSPutObj(-1, "1abc", 1, &ring, -1, nullptr), 0);
  // The names are resolved after this disposal, so the stored objects must not depend on the
  // sketch.
  DisposeSketch(ring);
  for (const char* text : {"MOL sss query", "MOL rss \"1abc\" \"second\"", "MOL = query", "*fmla_MOL = \"C6H6\"",
                           "*fmla_MOL >= C6"})
    EXPECT_EQ(QValid(text, 0), 1) << text;
  struct Case {
    const char* text;
    int32_t error;
  } refused[] = {{"TITLE sss query", kQErrOperator}, {"*fmla_TITLE = C6", kQErrOperator},
                 {"*fmla_MOL like C6", kQErrOperator}, {"MOL = \"\"", kQErrStructure},
                 {"MOL sss nosuch", kQErrStructure},   {"MOL sss 99999", kQErrStructure},
                 {"*fmla_MOL = \"c6\"", kQErrBadValue}};
  for (const Case& c : refused) {
    EXPECT_EQ(QValid(c.text, 0), 0) << c.text;
    EXPECT_EQ(QGetError(nullptr, 0), c.error) << c.text;
  }
  ASSERT_EQ(Search("ID <= 2"), (Ids{1, 2}));
  Statuses().clear();
  // One unresolved name refuses the whole text, although ID = 3 on its own would find a record.
  EXPECT_EQ(Search("MOL sss nosuch or ID = 3"), (Ids{-2}));
  EXPECT_EQ(Statuses(), (std::vector<int32_t>{14}));
  EXPECT_EQ(HitIds(), (Ids{1, 2}));
  // No record holds a structure here.
  EXPECT_EQ(Search("MOL sss query or ID = 3"), (Ids{3}));
  // A record without a structure does not equal the query, so the negation accepts all four.
  EXPECT_EQ(Search("not MOL = query"), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(Search("MOL exists"), (Ids{}));
  EXPECT_EQ(Search("not MOL exists"), (Ids{1, 2, 3, 4}));
}

TEST_F(QuerySearch, SearchesStayInsideTheDomain) {
  ASSERT_EQ(Search("ID <= 2"), (Ids{1, 2}));
  // The domain is taken from the current hits, 1 and 2. ID >= 2 then finds just 2, and finds 2, 3
  // and 4 again once the domain is cleared.
  ASSERT_EQ(DSSetDomain(), 1);
  EXPECT_EQ(Search("ALL"), (Ids{1, 2}));
  EXPECT_EQ(Search("ID >= 2"), (Ids{2}));
  DSClearDomain();
  EXPECT_EQ(Search("ID >= 2"), (Ids{2, 3, 4}));
}

}  // namespace

/*
 * Builds small reaction drawings and checks what is derived from their chain of components, plus
 * signs and arrow: the label text, the component numbers and counts, the atoms' roles, the written
 * rxnfile and the marks and selections that spread along the chain. Most tests draw the objects
 * and let AnalyzeReaction link them first, since the later calls follow those links. Two tests set
 * the links by hand instead, to get a chain without an arrow and one of 703 components.
 */
#include "sketch/reactions/reaction_components.h"

#include "core/memory/global_handle.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/perception/compact_molecule.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/reactions/tests/reaction_fixtures.h"

#include <platform/test_agent.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace rxntest;

namespace {

class ReactionComponents : public ::testing::Test {
 protected:
  // As a fixture member it is in place before the test body runs and outlives the sketches the
  // body holds.
  ScopedVirtualDrawing drawing;
};

std::string Text(QELGlobalHandle h) {
  if (!h) return "<none>";
  std::string t = static_cast<const char*>(QELGlobalLock(h));
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return t;
}

// Rewinds first, because the writer leaves the position at the end of what it wrote. A line of
// more than 511 characters would come back in pieces.
std::vector<std::string> Lines(FILE* f) {
  std::rewind(f);
  std::vector<std::string> out;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The codes count like spreadsheet columns, without a zero digit: 26 of one letter and 676 of two
// cover the indices 0 to 701, so 701 is ZZ and 702 is the first with three letters.
TEST(ComponentCodes, LettersRunOnPastZZ) {
  const std::pair<int32_t, const char*> cases[] = {{0, "A"},    {25, "Z"},   {26, "AA"},  {27, "AB"},
                                                   {701, "ZZ"}, {702, "AAA"}, {703, "AAB"}};
  for (auto& c : cases) {
    char code[8];
    FormatComponentCode(c.first, code, sizeof code);
    EXPECT_STREQ(code, c.second) << c.first;
  }
}

TEST_F(ReactionComponents, AplusBtoCIsLabelledAndWrittenAsAnRxnfile) {
  SketchHolder s(NewSketch(8));
  SimpleScheme r = AddSimpleScheme(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 0), 0);
  // The label is asked for from the plus sign in the middle, yet has to run from the first
  // reactant to the last product.
  EXPECT_EQ(Text(BuildReactionLabelText(s, r.plus)), "A + B -> C ");
  // Components are numbered from 1 along the chain, so 0 finds nothing.
  EXPECT_EQ(FindItemAfterComponent(s, 0), -1);
  EXPECT_EQ(FindItemAfterComponent(s, 1), r.plus);
  EXPECT_EQ(FindItemAfterComponent(s, 2), r.arrow);
  EXPECT_EQ(FindItemAfterComponent(s, 3), -1);  // the last product
  FILE* f = std::tmpfile();
  ASSERT_EQ(WriteReactionFile(f, s, 0), 1);
  std::vector<std::string> lines = Lines(f);
  std::fclose(f);
  ASSERT_GT(lines.size(), 5u);
  EXPECT_EQ(lines[0], "$RXN");
  // The counts line holds two columns of three characters: two reactants, one product.
  EXPECT_EQ(lines[4], "  2  1");
  int32_t mols = 0;
  for (auto& l : lines) mols += l == "$MOL";
  EXPECT_EQ(mols, 3);
}

// A reaction as drawn: a carbon chain, an arrow, another chain.
Sketch* DrawnReaction(int32_t leftCarbons, int32_t rightCarbons) {
  // The caller owns the sketch and has to dispose of it.
  Sketch* s = NewSketch(8);
  AddMolecule(s, 0, 0, leftCarbons);
  AddArrow(s, 1000, 0, 1500, 0);
  AddMolecule(s, 1700, 0, rightCarbons);
  RecalcChangedBounds(s);
  DeselectTree(s);
  return s;
}

// Counts the atoms of the tree by the role they carry themselves.
void CountRoles(Sketch* s, int32_t counts[3]) {
  // Adds to the counts without clearing them, so callers pass a zeroed array. The recursion ends
  // at items whose child sketch is null.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].type == kObjAtom && s->items[i].rec && !(s->items[i].flags & kItemDeleted)) {
      int32_t role = AtomComponentRole(SkRec<SkAtom>(s, i));
      if (role >= 0 && role <= 2) ++counts[role];
    }
    CountRoles(GetObjChildSketch(s, i), counts);
  }
}

// The atoms of a drawn reaction carry their roles, so that the compact
// coding (which knows components only by their atoms) keeps reactants and
// products, and a reaction query tells them apart in the stored drawing.
TEST_F(ReactionComponents, ADrawnReactionKeepsItsRolesPackedAndAReactionQueryFindsIt) {
  SketchHolder s(NewSketch(8));
  SimpleScheme r = AddSimpleScheme(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 0), 0);
  int32_t drawn[3] = {};
  CountRoles(s, drawn);
  EXPECT_EQ(drawn[1], 4) << "both reactants' atoms";
  EXPECT_EQ(drawn[2], 2) << "the product's atoms";
  EXPECT_EQ(GetObjRxnRole(GetObjChildSketch(s, r.c), 0), 2);

  // Ethane -> propane, packed and unpacked as the database stores it.
  Sketch* target = DrawnReaction(2, 3);
  // The analysis has to come before packing, as it gives the atoms the roles that the packed form
  // keeps.
  ASSERT_EQ(AnalyzeReaction(target, 0, 0), 0);
  NormalizeSketchStructure(target);
  int32_t length = 0;
  uint8_t* code = PackCompactMolecule(target, &length);
  DisposeSketch(target);
  ASSERT_NE(code, nullptr);
  Sketch* back = UnpackCompactMolecule(code, length, 1);
  qelfree(code);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->reactantCount, 1);
  EXPECT_EQ(back->productCount, 1);
  int32_t unpacked[3] = {};
  CountRoles(back, unpacked);
  EXPECT_EQ(unpacked[1], 2);
  EXPECT_EQ(unpacked[2], 3);

  // Propane as the product is found; propane as the reactant is not.
  for (bool asProduct : {true, false}) {
    // The second query is the same reaction reversed: its three-carbon reactant must not be found
    // in the two-carbon reactant of the stored one.
    Sketch* query = asProduct ? DrawnReaction(2, 3) : DrawnReaction(3, 2);
    ASSERT_EQ(AnalyzeReaction(query, 0, 0), 0);
    // Each pass matches its own copy, which is disposed of together with its match data, so the
    // unpacked sketch stays usable for the next pass.
    Sketch* copy = CopySketchForMatch(back);
    EXPECT_EQ(DSQueryFit(0, copy, query) != nullptr, asProduct) << (asProduct ? "product" : "reactant");
    DisposeSketchAndMatchData(copy);
    DisposeSketchAndMatchData(query);
  }
  DisposeSketch(back);
}

TEST_F(ReactionComponents, OnlyValidOrNotedReactionsGiveTheirLabelText) {
  SketchHolder s(NewSketch(8));
  AddSimpleScheme(s);
  EXPECT_EQ(GetValidReactionLabelText(s), 0u);
  // With apply set the result is marked on the objects; only after that does the label of a valid
  // reaction become available.
  ASSERT_EQ(AnalyzeReaction(s, 0, 1), 0);
  EXPECT_EQ(Text(GetValidReactionLabelText(s)), "A + B -> C ");
  EXPECT_EQ(GetNotedReactionLabelText(s), 0u);
}

TEST_F(ReactionComponents, WithoutAnArrowNothingIsWrittenOrNumbered) {
  SketchHolder s(NewSketch(8));
  int32_t a = AddMolecule(s, 0, 0);
  int32_t plus = AddPlus(s, 400, 0);
  int32_t b = AddMolecule(s, 600, 0);
  // The links are set by hand in both directions, slot 1 to the previous item and slot 2 to the
  // next, giving A + B with no arrow.
  SetObjLink(s, a, 2, plus);
  SetObjLink(s, plus, 1, a);
  SetObjLink(s, plus, 2, b);
  SetObjLink(s, b, 1, plus);
  // An arbitrary count, there to show that a refused numbering leaves the old value alone.
  s->reactantCount = 7;
  EXPECT_EQ(NumberReactionComponents(s, a), 0);
  EXPECT_EQ(s->reactantCount, 7);
  VokaTestAgentEnable(false);
  int boxes = VokaMessageBoxHeadlessCount();
  FILE* f = std::tmpfile();
  EXPECT_EQ(WriteReactionFile(f, s, 0), 0);
  EXPECT_TRUE(Lines(f).empty());
  std::fclose(f);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), boxes + 1);  // "No reaction defined."
}

TEST_F(ReactionComponents, AChainOf703ComponentsEndsWithZZAndAAA) {
  constexpr int32_t n = 703;
  SketchHolder s(NewSketch(2 * n + 1));
  int32_t prev = -1;
  for (int32_t k = 0; k < n; ++k) {
    if (k > 0) {
      int32_t link = k == n - 1 ? AddArrow(s, 0, 0, 100, 0) : AddPlus(s, 0, 0);
      // No analysis runs here, so the arrow gets its reaction type by hand. Being the last joint,
      // it leaves 702 reactants, A to ZZ, and the single product AAA.
      if (k == n - 1) s->items[link].type = kObjRxnArrow;
      SetObjLink(s, prev, 2, link);
      SetObjLink(s, link, 1, prev);
      prev = link;
    }
    int32_t g = AddChildSketchObj(s, NewSketch(1));
    ASSERT_GE(g, 0);
    SetObjLink(s, g, 1, prev);
    SetObjLink(s, g, 2, -1);
    if (prev >= 0) SetObjLink(s, prev, 2, g);
    prev = g;
  }
  std::string text = Text(BuildReactionLabelText(s, prev));
  // Guards the subtraction below, which would wrap around on a shorter text.
  ASSERT_GE(text.size(), 12u);
  EXPECT_EQ(text.substr(text.size() - 12), "+ ZZ -> AAA ");
  EXPECT_EQ(text.substr(0, 10), "A + B + C ");
  EXPECT_EQ(NumberReactionComponents(s, prev), 1);
  EXPECT_EQ(s->reactantCount, n - 1);
  EXPECT_EQ(s->productCount, 1);
}

TEST_F(ReactionComponents, MarksAndSelectionsFollowTheChain) {
  SketchHolder s(NewSketch(8));
  SimpleScheme r = AddSimpleScheme(s);
  int32_t stray = AddMolecule(s, 0, 5000);
  // Masked to the error bits, so that notes in the status do not matter here.
  ASSERT_EQ(AnalyzeReaction(s, 0, 0) & kRxnErrorMask, kRxnUninterpreted);
  // The stray molecule breaks the interpretation; without it the chain
  // is whole again.
  s->items[stray].flags |= kItemDeleted;
  ASSERT_EQ(AnalyzeReaction(s, 0, 0), 0);
  // Starting from B, the mark reaches the components on both sides but passes over the plus sign
  // and the arrow.
  MarkReactionChainGroups(s, r.b, kItemScratch20);
  for (int32_t i : {r.a, r.b, r.c}) EXPECT_TRUE(s->items[i].flags & kItemScratch20) << i;
  for (int32_t i : {r.plus, r.arrow}) EXPECT_FALSE(s->items[i].flags & kItemScratch20) << i;
  // Deleting B carries the deletion to the plus sign and the arrow.
  DeselectTree(s);
  s->items[r.b].flags |= kItemSelected;
  EXPECT_EQ(ExtendSelectionToReactionChains(s, kItemSelected, kItemSelected), 1);
  for (int32_t i : {r.plus, r.arrow}) EXPECT_TRUE(s->items[i].flags & kItemSelected) << i;
  // The selection spreads to the joints on either side of B, not on to the neighbouring component.
  EXPECT_FALSE(s->items[r.a].flags & kItemSelected);
}

}  // namespace

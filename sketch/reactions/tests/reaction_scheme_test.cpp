/*
 * Draws reactions and checks what recognition makes of them: the status, the chain order, roles,
 * component numbers and the counts kept on the sketch. Bounds are refreshed before a drawing is
 * analysed, because recognition goes by position. The tests on stored attachments then call
 * StoreReactionAttachments, change something and read again, to see whether the stored or the
 * drawn state wins. In attachments, side 1 faces the start of the chain and side 2 its end.
 */
#include "sketch/reactions/reaction_scheme.h"

#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/tests/reaction_fixtures.h"
#include "sketch/geometry/transforms.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rxntest;

namespace {

class ReactionScheme : public ::testing::Test {
 protected:
  ScopedVirtualDrawing drawing;
};

TEST_F(ReactionScheme, AplusBtoCIsOneChainInDrawingOrder) {
  SketchHolder s(NewSketch(8));
  SimpleScheme r = AddSimpleScheme(s);
  EXPECT_EQ(AnalyzeReaction(s, 0, 1), 0);
  EXPECT_EQ(ChainInOrder(s, r.arrow), (std::vector<int32_t>{r.a, r.plus, r.b, r.arrow, r.c}));
  EXPECT_EQ(s->items[r.arrow].type, kObjRxnArrow);
  // Components are numbered through the whole chain, across the arrow; the plus sign and the arrow
  // take no number, so C is 3 and not 5.
  EXPECT_EQ(GetObjSelectOrder(s, r.a), 1);
  EXPECT_EQ(GetObjSelectOrder(s, r.b), 2);
  EXPECT_EQ(GetObjSelectOrder(s, r.c), 3);
  // Role 1 is a reactant and role 2 a product.
  EXPECT_EQ(GetObjRxnRole(s, r.b), 1);
  EXPECT_EQ(GetObjRxnRole(s, r.c), 2);
  EXPECT_EQ(GetObjRxnRole(GetObjChildSketch(s, r.c), 0), 2);  // an atom answers its group's role
  EXPECT_EQ(s->reactantCount, 2);
  EXPECT_EQ(s->productCount, 1);
  // Applied: every reaction object is valid and noted as found.
  for (int32_t i : {r.a, r.plus, r.b, r.arrow, r.c}) {
    EXPECT_TRUE(SkHeader(s, i)->markWords[3] & kRxnMarkValid) << i;
    EXPECT_TRUE(SkHeader(s, i)->markWords[2] & kRxnNoteFound) << i;
  }
  EXPECT_EQ(CountRxnFoundNotes(s, 0), 1);
  EXPECT_EQ(CountRxnNoArrowMarks(s, 0), 0xFFFF);
}
}  // namespace

namespace {

TEST_F(ReactionScheme, AnArrowPointingLeftMakesTheRightSideTheReactant) {
  SketchHolder s(NewSketch(8));
  // Direction 2 puts the head at the arrow's first point, x = 1000, next to B. The chain therefore
  // starts at C, and the counts become one reactant and two products.
  SimpleScheme r = AddSimpleScheme(s, 2);
  EXPECT_EQ(AnalyzeReaction(s, 0, 0), 0);
  EXPECT_EQ(ChainInOrder(s, r.arrow), (std::vector<int32_t>{r.c, r.arrow, r.b, r.plus, r.a}));
  EXPECT_EQ(GetObjRxnRole(s, r.c), 1);
  EXPECT_EQ(GetObjRxnRole(s, r.a), 2);
  EXPECT_EQ(s->reactantCount, 1);
  EXPECT_EQ(s->productCount, 2);
}

// Drawings whose status the recognition answers, each built on its own.
struct StatusCase {
  const char* name;
  // A plain function pointer is enough because the lambdas capture nothing; each gets an empty
  // sketch and leaves the bounds to the caller.
  void (*build)(Sketch*);
  // Compared as a whole, so a remark bit that is missing or extra fails the case just as a wrong
  // error does.
  int32_t status;
};

const StatusCase kStatusCases[] = {
    {"lone double-headed arrow", [](Sketch* s) { AddArrow(s, 0, 0, 500, 0, 3); }, kRxnNoArrow},
    {"half-headed arrow between molecules",
     [](Sketch* s) {
       // Molecules stand on both sides, so only the head, style 12, can keep this from being read
       // as a reaction.
       AddMolecule(s, -600, 0);
       AddArrow(s, 0, 0, 500, 0, 1, 12);
       AddMolecule(s, 700, 0);
     },
     kRxnNoArrow},
    {"molecules only", [](Sketch* s) { AddMolecule(s, 0, 0); }, kRxnNoArrow},
    {"nothing beyond the tail",
     [](Sketch* s) {
       // The head is at x = 500, so the molecule at 700 is a product and the tail side stays
       // empty.
       AddArrow(s, 0, 0, 500, 0);
       AddMolecule(s, 700, 0);
     },
     kRxnNoReactants},
    {"nothing beyond the head",
     [](Sketch* s) {
       AddMolecule(s, -600, 0);
       AddArrow(s, 0, 0, 500, 0);
     },
     kRxnNoProducts},
    {"two-step scheme",
     [](Sketch* s) { AddTwoStepScheme(s); },
     kRxnMultistep},
    {"two separate reactions",
     [](Sketch* s) {
       // Both rows are complete reactions, 3000 units apart; they answer the same status as a
       // chain with two arrows.
       AddMolecule(s, 0, 0);
       AddArrow(s, 400, 0, 900, 0);
       AddMolecule(s, 1100, 0);
       AddMolecule(s, 0, 3000);
       AddArrow(s, 400, 3000, 900, 3000);
       AddMolecule(s, 1100, 3000);
     },
     kRxnMultistep},
    {"a stray arrow used as a label",
     [](Sketch* s) {
       AddSimpleScheme(s);
       AddArrow(s, 0, 4000, 500, 4000);
     },
     kRxnUninterpreted},
    {"a salt of two charged fragments as the reactant",
     [](Sketch* s) {
       // The fragments span 0 to 200 and 500 to 700 with no plus sign between them; their charges
       // of +1 and -1 join them.
       AddMolecule(s, 0, 0, 2, 1);
       AddMolecule(s, 500, 0, 2, -1);
       AddArrow(s, 1000, 0, 1500, 0);
       AddMolecule(s, 1700, 0);
     },
     kRxnAdjusted | kRxnAdjacentGroups},
    {"a plus sign drawn on a reactant",
     [](Sketch* s) {
       // Three carbons reach from x = 0 to 400, so the plus sign, 150 to 250 wide, lies right over
       // the middle atom.
       AddMolecule(s, 0, 0, 3);
       AddPlus(s, 200, 0);
       AddMolecule(s, 700, 0);
       AddArrow(s, 1100, 0, 1600, 0);
       AddMolecule(s, 1800, 0);
     },
     kRxnAdjusted | kRxnPlusInside},
};

TEST_F(ReactionScheme, DrawingsAnswerTheirStatus) {
  for (const StatusCase& c : kStatusCases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(8));
    c.build(s);
    RecalcChangedBounds(s);
    int32_t status = AnalyzeReaction(s, 0, 1);
    EXPECT_EQ(status, c.status);
    // With an error no reaction arrow is left.
    bool arrow = false;
    for (int32_t i = 0; i < s->itemCount; ++i) arrow = arrow || s->items[i].type == kObjRxnArrow;
    // Checked both ways: a status with error bits must leave no reaction arrow, and one with
    // remarks only must still leave one.
    EXPECT_EQ(arrow, (status & kRxnErrorMask) == 0);
  }
}

TEST_F(ReactionScheme, TheSaltIsOneComponentAndBothGroupsAreNoted) {
  SketchHolder s(NewSketch(8));
  int32_t cation = AddMolecule(s, 0, 0, 2, 1);
  int32_t anion = AddMolecule(s, 500, 0, 2, -1);
  int32_t arrow = AddArrow(s, 1000, 0, 1500, 0);
  int32_t product = AddMolecule(s, 1700, 0);
  RecalcChangedBounds(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 1), kRxnAdjusted | kRxnAdjacentGroups);
  // Both fragments share number 1 and the product follows with 2, so the salt counts as a single
  // reactant.
  EXPECT_EQ(GetObjSelectOrder(s, cation), 1);
  EXPECT_EQ(GetObjSelectOrder(s, anion), 1);
  EXPECT_EQ(GetObjSelectOrder(s, product), 2);
  EXPECT_EQ(s->reactantCount, 1);
  EXPECT_TRUE(SkHeader(s, cation)->markWords[2] & kRxnNoteAdjacent);
  EXPECT_TRUE(SkHeader(s, anion)->markWords[2] & kRxnNoteAdjacent);
  EXPECT_EQ(CountRxnAdjacentGroupNotes(s, 0, 1), 2);
  // The label names the fragments.
  QELGlobalHandle text = BuildReactionLabelText(s, arrow);
  ASSERT_NE(text, 0u);
  // The letter stands for the component and the digit for the fragment within it; a component with
  // one fragment has no digit. The text ends with a space.
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(text)), "A1 A2 -> B ");
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  // Stored, the salt becomes one nesting group holding both fragments, and
  // the reaction analyses without remarks.
  StoreReactionAttachments(s, 0);
  // Only the top level is counted: the nesting group and the product make two, where three groups
  // were drawn.
  int32_t groups = 0, nesting = -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup) continue;
    ++groups;
    if (GetMolType(s, i) == kMolTypeNesting) nesting = i;
  }
  EXPECT_EQ(groups, 2);
  ASSERT_GE(nesting, 0);
  EXPECT_EQ(GetObjChildSketch(s, nesting)->itemCount, 2);
  RecalcChangedBounds(s);
  EXPECT_EQ(AnalyzeReaction(s, 0, 0), 0);
  EXPECT_EQ(s->reactantCount, 1);
  EXPECT_EQ(s->productCount, 1);
}

TEST_F(ReactionScheme, AReactionWrappedAfterAPlusSignContinuesOnTheLineBelow) {
  SketchHolder s(NewSketch(8));
  int32_t a = AddMolecule(s, 0, 0);
  int32_t plus = AddPlus(s, 400, 0);
  // B starts again at x = 0, 500 units below A, which leaves the plus sign as the last item of the
  // upper line with nothing to its right.
  int32_t b = AddMolecule(s, 0, 500);
  int32_t arrow = AddArrow(s, 400, 500, 900, 500);
  int32_t c = AddMolecule(s, 1100, 500);
  RecalcChangedBounds(s);
  // The wrap is a remark and not an error, so the chain is still built across both lines.
  EXPECT_EQ(AnalyzeReaction(s, 0, 0), kRxnAdjusted);
  EXPECT_EQ(ChainInOrder(s, arrow), (std::vector<int32_t>{a, plus, b, arrow, c}));
  EXPECT_EQ(GetChainWrapMark(s, plus), 1);
}

TEST_F(ReactionScheme, StoredAttachmentsSeedTheChainAndDamagedOnesEnd) {
  SketchHolder s(NewSketch(8));
  SimpleScheme r = AddSimpleScheme(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 0), 0);
  StoreReactionAttachments(s, 0);
  EXPECT_EQ(GetObjRxnAttach(s, r.b, 2), r.arrow);
  // Moving the product far away keeps it in the reaction.
  MoveObj(s, r.c, 0, 20000);
  RecalcChangedBounds(s);
  EXPECT_EQ(AnalyzeReaction(s, 0, 0), 0);
  EXPECT_EQ(GetObjRxnRole(s, r.c), 2);
  // A file whose attachments run in a circle still analyses and ends.
  SetObjRxnAttach(s, r.c, 2, r.a);
  SetObjRxnAttach(s, r.a, 1, r.c);
  int32_t status = AnalyzeReaction(s, 0, 0);
  EXPECT_NE(status & kRxnErrorMask, 0);
  // Marking follows the same ring, so it must stop after one lap and still reach all five items.
  AddReactionChainMark(s, r.a, kItemScratch20);
  for (int32_t i : {r.a, r.plus, r.b, r.arrow, r.c}) EXPECT_TRUE(s->items[i].flags & kItemScratch20) << i;
}

TEST_F(ReactionScheme, DetachingClearsBothEndsOfAnAttachment) {
  SketchHolder s(NewSketch(8));
  SimpleScheme r = AddSimpleScheme(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 0), 0);
  StoreReactionAttachments(s, 0);
  DetachRxnAttachments(s, r.arrow);
  EXPECT_EQ(GetObjRxnAttach(s, r.arrow, 1), -1);
  EXPECT_EQ(GetObjRxnAttach(s, r.b, 2), -1);
  EXPECT_EQ(GetObjRxnAttach(s, r.c, 1), -1);
  // Only the arrow's own attachments go; the one between the plus sign and B does not touch it and
  // stays.
  EXPECT_EQ(GetObjRxnAttach(s, r.b, 1), r.plus);
  // A selection of A and the plus sign: only the link to B leaves.
  DeselectTree(s);
  s->items[r.a].flags |= kItemSelected;
  s->items[r.plus].flags |= kItemSelected;
  DetachRxnAttachmentsOfSet(s, kItemSelected);
  // A and the plus sign are both in the set, so the attachment between them does not cross its
  // edge.
  EXPECT_EQ(GetObjRxnAttach(s, r.a, 2), r.plus);
  EXPECT_EQ(GetObjRxnAttach(s, r.b, 1), -1);
}

// A turned arrow is read again from where it now points, whatever the
// file stored; a line with a head that no reading took into a reaction is
// left as the user drew it.
TEST_F(ReactionScheme, ReadingAgainFollowsATurnedArrowAndLeavesPlainLinesAlone) {
  SketchHolder s(NewSketch(8));
  SimpleScheme r = AddSimpleScheme(s);
  ASSERT_EQ(AnalyzeReaction(s, 0, 0), 0);
  StoreReactionAttachments(s, 0);
  // The head goes to the left end: the stored attachments alone would
  // still read A + B -> C.
  SetObjArrowDir(s, r.arrow, 2);
  // Only the arrow's two sides are read anew, so C becomes the reactant while the attachments
  // among A, plus and B survive.
  UpdateReactionArrowComponents(s, r.arrow);
  EXPECT_EQ(s->items[r.arrow].type, kObjRxnArrow);
  EXPECT_EQ(GetObjRxnRole(s, r.c), 1);
  EXPECT_EQ(GetObjRxnRole(s, r.a), 2);
  EXPECT_EQ(GetObjRxnAttach(s, r.b, 1), r.plus) << "the rest keeps what was stored";

  SketchHolder plain(NewSketch(8));
  int32_t ring = AddMolecule(plain, 0, 0);
  int32_t line = AddArrow(plain, 400, 0, 900, 0);
  RecalcChangedBounds(plain);
  // Selected, so that the call for the set reaches this line as well.
  plain->items[line].flags |= kItemSelected;
  UpdateReactionComponents(plain);
  // Neither call may promote the line: it has a molecule at its tail and nothing at its head, and
  // no analysis has made it a reaction arrow.
  UpdateReactionArrowsOfSet(plain, kItemSelected);
  EXPECT_EQ(plain->items[line].type, kObjLine);
  EXPECT_EQ(GetObjLink(plain, line, 1), -1);
  EXPECT_EQ(GetObjRxnRole(plain, ring), 0);
}

}  // namespace

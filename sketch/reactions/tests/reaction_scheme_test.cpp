#include "sketch/reactions/reaction_scheme.h"

#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/tests/reaction_fixtures.h"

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
  EXPECT_EQ(GetObjSelectOrder(s, r.a), 1);
  EXPECT_EQ(GetObjSelectOrder(s, r.b), 2);
  EXPECT_EQ(GetObjSelectOrder(s, r.c), 3);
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

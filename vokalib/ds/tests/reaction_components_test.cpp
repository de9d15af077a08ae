// Reaction components as the data source sees them: which repeating group
// a field's data is kept in per component, and the components of a drawn
// reaction with their roles.
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/tests/ds_fixture.h"

#include <string>

namespace {

std::string Molecule(const char* a, const char* b) {
  std::string text = "\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n";
  text += "    0.0000    0.0000    0.0000 " + std::string(a) + "   0  0  0  0  0  0  0  0  0  0  0  0\n";
  text += "    1.5000    0.0000    0.0000 " + std::string(b) + "   0  0  0  0  0  0  0  0  0  0  0  0\n";
  text += "  1  2  1  0  0  0  0\nM  END\n";
  return text;
}

// Two reactants and one product.
Sketch* TwoToOne() {
  std::string text = "$RXN\n\n  test\n\n  2  1\n";
  text += "$MOL\n" + Molecule("C", "O") + "$MOL\n" + Molecule("N", "N") + "$MOL\n" + Molecule("C", "S");
  return ReadConnectionTableText(text);
}

}  // namespace

class ReactionComponentsTest : public DsTest {};

// Root: ID 1, NOTE 2, STEPS 3 (parent) holding STEP_RXN 4, REAGENTS 5
// (parent: REAG_NAME 6, SUB 7 (parent: SUB_NOTE 8)) and STEP_NOTE 9;
// LOTS 10 (parent: LOT 11).
TEST_F(ReactionComponentsTest, AFieldBelongsToTheGroupBesideAReactionField) {
  std::string path = Path("steps.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "NOTE", 2, 0, 0, -1), 2);
  ASSERT_EQ(WSCreateAddField(h, "STEPS", 8, 0, 0, -1), 3);
  ASSERT_EQ(WSCreateAddField(h, "STEP_RXN", 10, 0, 3, -1), 4);
  ASSERT_EQ(WSCreateAddField(h, "REAGENTS", 8, 0, 3, -1), 5);
  ASSERT_EQ(WSCreateAddField(h, "REAG_NAME", 1, 20, 5, -1), 6);
  ASSERT_EQ(WSCreateAddField(h, "SUB", 8, 0, 5, -1), 7);
  ASSERT_EQ(WSCreateAddField(h, "SUB_NOTE", 2, 0, 7, -1), 8);
  ASSERT_EQ(WSCreateAddField(h, "STEP_NOTE", 2, 0, 3, -1), 9);
  ASSERT_EQ(WSCreateAddField(h, "LOTS", 8, 0, 0, -1), 10);
  ASSERT_EQ(WSCreateAddField(h, "LOT", 1, 10, 10, -1), 11);
  ASSERT_EQ(WSCreateClose(h), 1);
  int32_t db = DSOpen(path.c_str());
  ASSERT_GT(db, 0);
  const struct {
    int32_t field;
    int32_t context;
  } cases[] = {
      {1, -1},   // beside no reaction
      {2, -1},
      {4, -1},   // the reaction field itself
      {9, -1},   // beside the reaction, in no component group
      {6, 5},    // in the group beside the reaction
      {8, 5},    // deeper in it: still that group's component
      {5, 5},    // the group itself
      {11, -1},  // a group beside no reaction
      {0, -1},
      {99, -1},
      {-1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DSGetComponentContext(c.field), c.context) << "field " << c.field;
  DSClose(db);
  EXPECT_EQ(DSGetComponentContext(6), -1) << "no database";
}

TEST_F(ReactionComponentsTest, ComponentsOfADrawnReactionComeInOrderWithTheirRoles) {
  Sketch* reaction = TwoToOne();
  ASSERT_NE(reaction, nullptr);
  ASSERT_EQ(DSGetRxnCompTot(reaction), 3);
  EXPECT_EQ(DSGetRxnCompType(reaction, 0), 1);
  EXPECT_EQ(DSGetRxnCompType(reaction, 1), 1);
  EXPECT_EQ(DSGetRxnCompType(reaction, 2), 2);
  EXPECT_EQ(DSGetRxnCompType(reaction, 3), 0);
  EXPECT_EQ(DSGetRxnCompType(reaction, -1), 0);
  EXPECT_EQ(DSSetFloatText(reaction, 3, 0, "x"), 0) << "no such component";
  EXPECT_EQ(DSSetFloatText(reaction, 0, 0, ""), 0) << "nothing to show";
  DisposeSketch(reaction);

  Sketch* molecule = ReadConnectionTableText(Molecule("C", "O"));
  ASSERT_NE(molecule, nullptr);
  EXPECT_EQ(DSGetRxnCompTot(molecule), 0);
  EXPECT_EQ(DSGetRxnCompType(molecule, 0), 0);
  EXPECT_EQ(DSSetFloatText(molecule, -1, 0, "over the arrow"), 0) << "no arrow";
  DisposeSketch(molecule);
  EXPECT_EQ(DSGetRxnCompTot(nullptr), 0);
}

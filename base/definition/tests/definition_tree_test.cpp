// The working tree: loading, labels and parents, the edits and applying
// them to the database as one batch.
#include "base/definition/tests/definition_fixture.h"

#include <string>
#include <vector>

namespace {

class DefinitionTreeTest : public DefinitionDatabase {
 protected:
  void Open() {
    ASSERT_EQ(OpenDefinitionTree(), 10);
    BuildTreeLabels();
  }
  // Adds a node under the parent entry named parent; its tree item.
  int32_t Add(const char* parent, const char* name, int32_t type, int32_t length = 0) {
    DefinitionNode node = NewNode(name, type, length);
    int32_t item = AddNode(ParentNamed(parent), &node, -1, type == 8);
    ClearNodeCopy(&node);
    return item;
  }
  std::string Label(const std::string& name) { return TreeLabels()[static_cast<size_t>(ItemNamed(name))].label; }
};

TEST_F(DefinitionTreeTest, LoadingGivesLabelsInDepthFirstOrderAndTheParents) {
  Open();
  std::vector<std::string> labels;
  for (const TreeLabel& label : TreeLabels()) labels.push_back(label.label);
  EXPECT_EQ(labels, (std::vector<std::string>{" <Root>", "     ID", "     NAME", "     MW", "     <PREP>",
                                              "         YIELD", "         SOLVENT", "         <STEP>",
                                              "             T", "     CODE"}));
  ASSERT_EQ(ParentEntries().size(), 3u);
  EXPECT_EQ(ParentEntries()[0].label, "  0:Root");
  EXPECT_EQ(ParentEntries()[1].label, "  1:PREP");
  EXPECT_EQ(ParentEntries()[2].label, "  2:STEP");
  DefinitionNode* name = NodeOfItem(ItemNamed("NAME"));
  EXPECT_STREQ(name->current.externalName, "CompoundName");
  DefinitionNode* mw = NodeOfItem(ItemNamed("MW"));
  EXPECT_EQ(mw->loaded.vocabulary.present, 1);
  EXPECT_EQ(mw->loaded.vocabulary.realMax, 1000);
  EXPECT_EQ(NodeOfItem(ItemNamed("ID"))->loaded.vocabulary.present, 0);
  EXPECT_EQ(ParentPositionOfItem(ItemNamed("T")), 3);
  EXPECT_EQ(ParentPositionOfItem(ItemNamed("ID")), 1);
}

TEST_F(DefinitionTreeTest, ANewChildsLabelFollowsItsParentsSubtree) {
  Open();
  int32_t item = Add("PREP", "TEMP", 4);
  EXPECT_EQ(item, ItemNamed("T") + 1);
  EXPECT_EQ(Label("TEMP"), "+        TEMP");
  int32_t batch = Add("Root", "BATCH", 8);
  EXPECT_EQ(batch, static_cast<int32_t>(TreeLabels().size()) - 1);
  EXPECT_EQ(ParentEntries().back().label, "+ 1:BATCH");
  // The array grew past its first room: every earlier node is still reached.
  for (int k = 0; k < 12; ++k) ASSERT_GE(Add("PREP", ("X" + std::to_string(k)).c_str(), 3), 0);
  EXPECT_EQ(NodeOfItem(ItemNamed("YIELD"))->parentContainer, NodeOfItem(ItemNamed("X11"))->parentContainer);
  EXPECT_EQ(ParentPositionOfItem(ItemNamed("X11")), 2);
}

// Each row: the edits, then what the database holds after the batch.
TEST_F(DefinitionTreeTest, EditsAppliedAsOneBatch) {
  Open();
  // A new parent and its child in one batch: the child lands under the
  // parent's new id.
  ASSERT_GE(Add("Root", "BATCH", 8), 0);
  ASSERT_GE(Add("BATCH", "LOT", 1, 8), 0);
  // A rename of a field without a vocabulary must not give it one.
  DefinitionNode id;
  ASSERT_EQ(CopyNodeOfItem(ItemNamed("ID"), &id), 1);
  std::snprintf(id.current.name, sizeof id.current.name, "REGNO");
  ASSERT_EQ(ApplyNodeEdit(&id, 0, ItemNamed("ID")), 1);
  EXPECT_EQ(NodeOfItem(ItemNamed("REGNO"))->status, kNodeChanged);
  EXPECT_EQ(Label("REGNO"), "|    REGNO");
  ClearNodeCopy(&id);
  // A deleted field.
  DefinitionNode code;
  ASSERT_EQ(CopyNodeOfItem(ItemNamed("CODE"), &code), 1);
  EXPECT_EQ(DeleteExistingNode(&code, 0, ItemNamed("CODE")), 1);
  ClearNodeCopy(&code);

  ASSERT_EQ(ApplyDefinitionChanges(), 1) << DefinitionErrorText();
  int32_t batch = DSGetFieldNumber("BATCH");
  ASSERT_GT(batch, 0);
  EXPECT_EQ(DSGetFieldType(batch), 8);
  int32_t lot = -1;
  for (int32_t c = DSGetFirstChild(batch); c > 0; c = DSGetSibling(c)) lot = c;
  char name[32] = "";
  int32_t type = 0, length = 0, parent = 0;
  ASSERT_EQ(DSGetFieldInfo(lot, name, &type, &length, &parent), 1);
  EXPECT_STREQ(name, "LOT");
  EXPECT_EQ(type, 1);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(parent, batch);
  EXPECT_EQ(DSGetFieldNumber("REGNO"), 1);
  EXPECT_EQ(DSFieldHasVocab(1), 0);
  double low = -1, high = -1;
  int32_t allow = 0;
  EXPECT_EQ(DSGetRealVocab(3, &low, &high, &allow), 1);
  EXPECT_EQ(high, 1000);
  EXPECT_LT(DSGetFieldNumber("CODE"), 0);
}

TEST_F(DefinitionTreeTest, DeletingAParentRemovesNewChildrenAndMarksTheOthers) {
  Open();
  ASSERT_GE(Add("PREP", "TEMP", 4), 0);
  DefinitionNode prep;
  ASSERT_EQ(CopyNodeOfItem(ItemNamed("PREP"), &prep), 1);
  // PREP, YIELD, SOLVENT, STEP and T marked; TEMP removed.
  EXPECT_EQ(DeleteExistingNode(&prep, 0, ItemNamed("PREP")), 5 - 1);
  ClearNodeCopy(&prep);
  EXPECT_EQ(ItemNamed("TEMP"), -1);
  EXPECT_EQ(Label("PREP"), "-    <PREP>");
  EXPECT_EQ(Label("T"), "-            T");
  EXPECT_EQ(ParentEntryIsDeleted(ParentNamed("PREP")), 1);

  // Undo of a child brings its deleted parent back too.
  DefinitionNode yield;
  ASSERT_EQ(CopyNodeOfItem(ItemNamed("YIELD"), &yield), 1);
  EXPECT_EQ(UndoNode(&yield, ItemNamed("YIELD"), ParentNamed("PREP")), 2);
  EXPECT_EQ(yield.status, kNodeUnchanged);
  ClearNodeCopy(&yield);
  EXPECT_EQ(Label("PREP"), "     <PREP>");
  EXPECT_EQ(Label("YIELD"), "         YIELD");
  EXPECT_EQ(Label("SOLVENT"), "-        SOLVENT");
}

TEST_F(DefinitionTreeTest, UndoOfARenameRestoresTheNameAndTheChildrensParentName) {
  Open();
  DefinitionNode prep;
  ASSERT_EQ(CopyNodeOfItem(ItemNamed("PREP"), &prep), 1);
  std::snprintf(prep.current.name, sizeof prep.current.name, "SYNTH");
  ASSERT_EQ(ApplyNodeEdit(&prep, 0, ItemNamed("PREP")), 1);
  EXPECT_STREQ(NodeOfItem(ItemNamed("YIELD"))->parentName, "SYNTH");
  EXPECT_EQ(ParentEntries()[1].label, "  1:SYNTH");
  EXPECT_EQ(UndoNode(&prep, ItemNamed("SYNTH"), 0), 1);
  ClearNodeCopy(&prep);
  EXPECT_STREQ(NodeOfItem(ItemNamed("YIELD"))->parentName, "PREP");
  EXPECT_EQ(ParentEntries()[1].label, "  1:PREP");
  EXPECT_EQ(NodeOfItem(ItemNamed("PREP"))->status, kNodeUnchanged);
}

TEST_F(DefinitionTreeTest, RemovingANewNodeTakesItsSubtreeAndItsParentEntry) {
  Open();
  ASSERT_GE(Add("Root", "BATCH", 8), 0);
  ASSERT_GE(Add("BATCH", "LOT", 3), 0);
  ASSERT_GE(Add("BATCH", "SUB", 8), 0);
  ASSERT_GE(Add("SUB", "LEAF", 3), 0);
  size_t labels = TreeLabels().size();
  EXPECT_EQ(RemoveNewNode(nullptr, ItemNamed("BATCH"), 0), 4);
  EXPECT_EQ(TreeLabels().size(), labels - 4);
  EXPECT_EQ(ParentNamed("BATCH"), -1);
  EXPECT_EQ(ParentNamed("SUB"), -1);
}

TEST_F(DefinitionTreeTest, AFailingFieldStopsTheBatchWithTheLayersText) {
  Open();
  // A second YIELD under PREP: the dialog refuses it, the layer too.
  ASSERT_GE(Add("PREP", "yield", 4), 0);
  EXPECT_EQ(ApplyDefinitionChanges(), 0);
  EXPECT_STRNE(DefinitionErrorText(), "");
  DSEditEndBatch(0);
  EXPECT_EQ(DSGetFieldTot(), 10);
}

}  // namespace

// The calculated-field table: the CALC object's byte layout, proposed
// names, the table's growth and the rules between calculations and their
// sources (over a local tree: the rules need no server).
#include "base/definition/calc_table.h"
#include "base/definition/tests/definition_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds the value from little-endian bytes. The top byte is widened to unsigned first, since
// shifting 0x80 or more by 24 would overflow int.
int32_t Le32(const unsigned char* at) {
  return static_cast<int32_t>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24);
}

TEST(CalcBytes, TheAddedRecordHasItsFieldsAtTheirOffsets) {
  unsigned char record[kCalcAddedBytes];
  // The 0xAA fill proves that the zeros checked later were written: byte 43, the last before the
  // source id, and byte 303 would otherwise still read 0xAA.
  std::memset(record, 0xAA, sizeof record);
  PackCalcAddedRecord(record, 5, 12, "CNT_YIELD", 5, "PREP>YIELD");
  EXPECT_EQ(record[0] | record[1] << 8, 5);
  EXPECT_EQ(Le32(record + 4), 0);
  EXPECT_EQ(Le32(record + 8), 12);
  EXPECT_STREQ(reinterpret_cast<const char*>(record + 12), "CNT_YIELD");
  EXPECT_EQ(record[43], 0);
  EXPECT_EQ(Le32(record + 44), 5);
  EXPECT_STREQ(reinterpret_cast<const char*>(record + 48), "PREP>YIELD");
  EXPECT_EQ(record[303], 0);
}

TEST(CalcBytes, RecordsAreReadFromTheHeadAndItsCount) {
  std::vector<unsigned char> bytes(kCalcHeadBytes + 2 * kCalcRecordBytes, 0);
  // The head keeps the record count at byte 56, low byte first.
  bytes[56] = 2;
  for (int k = 0; k < 2; ++k) {
    unsigned char added[kCalcAddedBytes];
    PackCalcAddedRecord(added, static_cast<int16_t>(k + 1), 20 + k, k ? "MAX_T" : "MIN_T", 9, "PREP>STEP>T");
    // Records lie kCalcRecordBytes apart after the head, while the part packed into each is
    // kCalcAddedBytes long.
    std::memcpy(bytes.data() + kCalcHeadBytes + k * kCalcRecordBytes, added, sizeof added);
  }
  std::vector<CalcObjectRecord> records;
  ASSERT_TRUE(ReadCalcObjectRecords(bytes.data(), bytes.size(), &records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].calcType, 2);
  EXPECT_EQ(records[1].fieldId, 21);
  EXPECT_EQ(records[1].name, "MAX_T");
  EXPECT_EQ(records[1].sourceId, 9);
  EXPECT_EQ(records[1].sourcePath, "PREP>STEP>T");
  // A count the bytes cannot hold, or a negative one, reads nothing.
  bytes[56] = 3;
  EXPECT_FALSE(ReadCalcObjectRecords(bytes.data(), bytes.size(), &records));
  // Four 0xFF bytes read as a count of -1.
  bytes[56] = 0xFF, bytes[57] = 0xFF, bytes[58] = 0xFF, bytes[59] = 0xFF;
  EXPECT_FALSE(ReadCalcObjectRecords(bytes.data(), bytes.size(), &records));
  // Ten bytes end before the count at byte 56, so there is no count to read.
  EXPECT_FALSE(ReadCalcObjectRecords(bytes.data(), 10, &records));
}

TEST(CalcNames, ProposedNamesTakeThePrefixAndTheFirst26Characters) {
  EXPECT_EQ(ProposeCalcName(5, "YIELD"), "CNT_YIELD");
  EXPECT_EQ(ProposeCalcName(3, "YIELD"), "AVE_YIELD");
  EXPECT_EQ(ProposeCalcName(6, "T"), "MED_T");
  std::string name(30, 'N');
  // Four characters of prefix and 26 of the name make 30, which with a final NUL fits the 32 bytes
  // from offset 12 to 43 of the packed record.
  EXPECT_EQ(ProposeCalcName(1, name.c_str()), "MIN_" + std::string(26, 'N'));
}

// Runs the table over the fixture's tree. Open comes first in each test, because AddCalc finds its
// group among the open tree's parents.
class CalcTableTest : public DefinitionDatabase {
 protected:
  void Open() {
    OpenDefinitionTree();
    BuildTreeLabels();
  }
  // A calculation of type calcType on source in the group named group,
  // placed under the group's parent; its tree item.
  int32_t AddCalc(const char* name, int32_t calcType, const char* group, const char* source) {
    DefinitionNode node = NewNode(name, 17);
    node.current.calcType = static_cast<int16_t>(calcType);
    node.current.calcIndex = 0;
    node.current.sourceGroupIndex = ParentNamed(group);
    std::snprintf(node.current.calcSourceName, sizeof node.current.calcSourceName, "%s", source);
    DefinitionNode* groupNode = ParentEntries()[static_cast<size_t>(ParentNamed(group))].node;
    // A calculation sums up a group, so it stands beside that group: one on T in STEP goes under
    // PREP, where a further calculation can take it as its source.
    int32_t above = ParentIndexOfNode(groupNode->parentContainer->owner);
    int32_t item = AddNode(above, &node, -1, 0);
    ClearNodeCopy(&node);
    return item;
  }
};

TEST_F(CalcTableTest, TheFirstCalculatedFieldGrowsTheTableByThree) {
  Open();
  EXPECT_EQ(CalcEntries().size(), 0u);
  EXPECT_EQ(CalcTableCapacityForTest(), 0);
  int32_t item = AddCalc("AVE_YIELD", 3, "PREP", "YIELD");
  ASSERT_GE(item, 0);
  EXPECT_EQ(CalcTableCapacityForTest(), 3);
  ASSERT_EQ(CalcEntries().size(), 1u);
  EXPECT_EQ(CalcEntries()[0].sourceId, 5);
  EXPECT_EQ(CalcEntries()[0].groupIndex, ParentNamed("PREP"));
  DefinitionNode* node = NodeOfItem(item);
  // A newly added field has no id yet, hence -1; calcIndex is its entry in the table.
  EXPECT_EQ(node->current.fieldId, -1);
  EXPECT_EQ(node->current.calcIndex, 0);
  // These three make four entries, one more than the first three places hold, so the capacity goes
  // to 6.
  for (int k = 0; k < 3; ++k) AddCalc(("CNT_" + std::to_string(k)).c_str(), 5, "PREP", "YIELD");
  EXPECT_EQ(CalcTableCapacityForTest(), 6);
}

TEST_F(CalcTableTest, CompatibilityFollowsTheSourceThroughCalculations) {
  Open();
  int32_t max = AddCalc("MAX_T", 2, "STEP", "T");
  ASSERT_GE(max, 0);
  DefinitionNode onCalc = NewNode("AVE_MAX_T", 17);
  onCalc.current.calcType = 3;
  onCalc.current.sourceGroupIndex = ParentNamed("PREP");
  std::snprintf(onCalc.current.calcSourceName, sizeof onCalc.current.calcSourceName, "MAX_T");
  // MAX_T is itself a calculation, so the type comes from what it rests on: T, with type code 4.
  // An average of it is therefore allowed, while a sum of the text field SOLVENT is not.
  EXPECT_EQ(SourceDataType(&onCalc, ParentNamed("PREP")), 4);
  EXPECT_EQ(IsCalcCompatible(&onCalc, ParentNamed("PREP")), 1);
  DefinitionNode onText = NewNode("SUM_SOLVENT", 17);
  onText.current.calcType = 4;
  std::snprintf(onText.current.calcSourceName, sizeof onText.current.calcSourceName, "SOLVENT");
  EXPECT_EQ(IsCalcCompatible(&onText, ParentNamed("PREP")), 0);
  std::snprintf(onText.current.calcSourceName, sizeof onText.current.calcSourceName, "NOWHERE");
  // A source name that is not found in the group has type 0.
  EXPECT_EQ(SourceDataType(&onText, ParentNamed("PREP")), 0);
  ClearNodeCopy(&onCalc);
  ClearNodeCopy(&onText);
}

TEST_F(CalcTableTest, DeletingACalculationOthersDependOnDeletesThemToo) {
  Open();
  ASSERT_GE(AddCalc("MAX_T", 2, "STEP", "T"), 0);
  ASSERT_GE(AddCalc("AVE_MAX_T", 3, "PREP", "MAX_T"), 0);
  ASSERT_GE(AddCalc("CNT_YIELD", 5, "PREP", "YIELD"), 0);
  DefinitionNode* max = NodeOfItem(ItemNamed("MAX_T"));
  // With 0 as the fourth argument nothing is deleted; the result only tells of calculations that
  // depend on the field: 1 for MAX_T, on which AVE_MAX_T rests, and 0 for CNT_YIELD.
  EXPECT_EQ(DeleteCalcField(max, ParentNamed("PREP"), ItemNamed("MAX_T"), 0), 1);
  DefinitionNode* count = NodeOfItem(ItemNamed("CNT_YIELD"));
  EXPECT_EQ(DeleteCalcField(count, 0, ItemNamed("CNT_YIELD"), 0), 0);
  int32_t removed = 0;
  EXPECT_EQ(DeleteCalcField(max, ParentNamed("PREP"), ItemNamed("MAX_T"), 1, &removed), 2);
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(ItemNamed("MAX_T"), -1);
  EXPECT_EQ(ItemNamed("AVE_MAX_T"), -1);
  EXPECT_GE(ItemNamed("CNT_YIELD"), 0);
  // Deleted calculations leave their entries in place with type 0, so CNT_YIELD keeps index 2 and
  // indexes held by other nodes still fit.
  EXPECT_EQ(CalcEntryTypeForTest(0), 0);
  EXPECT_EQ(CalcEntryTypeForTest(1), 0);
  EXPECT_EQ(CalcEntryTypeForTest(2), 5);
}

TEST_F(CalcTableTest, RenamingASourceRenamesTheCalculationsOnIt) {
  Open();
  ASSERT_GE(AddCalc("AVE_YIELD", 3, "PREP", "YIELD"), 0);
  DefinitionNode yield;
  // The edit is made on a copy and then applied. The source's name is kept both in the
  // calculation's node and in its table entry, and both must follow the rename.
  ASSERT_EQ(CopyNodeOfItem(ItemNamed("YIELD"), &yield), 1);
  std::snprintf(yield.current.name, sizeof yield.current.name, "PCT");
  ASSERT_EQ(ApplyNodeEdit(&yield, ParentNamed("PREP"), ItemNamed("YIELD")), 1);
  ClearNodeCopy(&yield);
  EXPECT_STREQ(NodeOfItem(ItemNamed("AVE_YIELD"))->current.calcSourceName, "PCT");
  EXPECT_STREQ(CalcEntries()[0].sourceName, "PCT");
}

}  // namespace

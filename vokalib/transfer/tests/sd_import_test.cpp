// Loading SDfiles: the NCI sample with its data items and registry
// numbers, the duplicate codes of a second load, prompting, stopping, type
// mismatches, dates and the load log.
#include "transfer_fixture.h"

#include "vokalib/ds/status_codes.h"

namespace {

using SdImport = TransferTest;

TEST_F(SdImport, NciSampleLoadsEveryRecordWithItsData) {
  CreateNci();
  std::string file = Data("molecules/nci-200.sdf");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 200);
  // The registry number "(1)" fills the key field; items go by name.
  EXPECT_EQ(Value(1, 1), "1");
  EXPECT_EQ(Value(1, 2), "<structure>");
  EXPECT_EQ(Value(1, 3), "122.123");
  EXPECT_EQ(Value(1, 4), "CC1=CC(=O)C=CC1=O");
  EXPECT_EQ(Value(1, 5), "1");
  EXPECT_EQ(Value(200, 1), "200");
  for (int32_t i = 1; i <= 200; ++i) ASSERT_EQ(Value(i, 2), "<structure>") << i;
  // CP values longer than ten characters are refused and logged.
  std::string log = FileBytes(file + ".log");
  EXPECT_NE(log.find("Record 1 (line 30): Value too long for its field, not loaded: CP\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Record 200 (line 18419): Value too long"), std::string::npos);
  EXPECT_NE(log.find("Record 1 (line 27): No field takes this data item, not loaded: CLOGP"), std::string::npos);
  EXPECT_EQ(log.find("CLOGP", log.find("CLOGP") + 1), std::string::npos);  // once, not per record
  EXPECT_NE(log.find("Records read: 200, added: 200, updated: 0"), std::string::npos);
}

TEST_F(SdImport, ExternalNamesOnlyLeavesPlainNamesOut) {
  Create("ext.db", {{"ID", 3, 0, 0, nullptr}, {"WEIGHT", 4, 0, 0, "AMW"}, {"SMILES", 2, 0, 0, nullptr}});
  std::string file = WriteFile("two.sdf", ChainMolfile(2) + ">  <AMW>  (5)\n30.07\n\n>  <SMILES>\nCC\n\n$$$$\n");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 0), 1);
  ASSERT_EQ(RecordCount(), 1);
  EXPECT_EQ(Value(1, 1), "5");
  EXPECT_EQ(Value(1, 2), "30.07");
  EXPECT_EQ(Value(1, 3), "");  // SMILES has no external name
}

TEST_F(SdImport, RegistryNumberGoesToTheRegnoFieldAndAnItemWinsOverIt) {
  Create("regno.db", {{"ID", 1, 20, 0, nullptr}, {"REG", 3, 0, 0, "*regno"}});
  std::string file = WriteFile("r.sdf", ChainMolfile(2) + ">  <X>  (7)\nx\n\n>  <ID>\nA-1\n\n$$$$\n" +
                                            ChainMolfile(3) + ">  <X>  (8)\ny\n\n$$$$\n");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 2);
  EXPECT_EQ(Value(1, 1), "A-1");
  EXPECT_EQ(Value(1, 2), "7");
  EXPECT_EQ(Value(2, 1), "");
  EXPECT_EQ(Value(2, 2), "8");
}

// A second load of the NCI file after record 1 was changed: AMW set to 999,
// SMILES cleared and a NOTE added.
struct SecondLoad {
  int32_t code;
  int32_t records;
  const char* amw;
  const char* smiles;
  const char* note;
};

class SecondSdLoad : public SdImport, public ::testing::WithParamInterface<SecondLoad> {};

TEST_P(SecondSdLoad, DuplicateIdCodeDecides) {
  const SecondLoad& c = GetParam();
  CreateNci();
  std::string file = Data("molecules/nci-200.sdf");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 200);
  DSSetCursorContext(0);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  double amw = 999;
  ASSERT_EQ(DSPutField(3, &amw, sizeof amw), 1);
  ASSERT_EQ(DSPutField(4, nullptr, 0), 1);
  ASSERT_EQ(DSPutField(7, "checked", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 4, c.code, 1), 1);
  EXPECT_EQ(RecordCount(), c.records);
  EXPECT_EQ(Value(1, 1), "1");
  EXPECT_EQ(Value(1, 3), c.amw);
  EXPECT_EQ(Value(1, 4), c.smiles);
  EXPECT_EQ(Value(1, 7), c.note);
  EXPECT_EQ(Value(1, 2), "<structure>");
  if (c.records == 400) {
    EXPECT_EQ(Value(201, 1), "1");
    EXPECT_EQ(Value(201, 3), "122.123");
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, SecondSdLoad,
                         ::testing::Values(SecondLoad{1, 200, "999", "", "checked"},
                                           SecondLoad{2, 200, "122.123", "CC1=CC(=O)C=CC1=O", "checked"},
                                           SecondLoad{4, 400, "999", "", "checked"},
                                           SecondLoad{6, 200, "999", "CC1=CC(=O)C=CC1=O", "checked"},
                                           SecondLoad{7, 200, "122.123", "CC1=CC(=O)C=CC1=O", ""}));

}  // namespace

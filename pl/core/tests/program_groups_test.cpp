// Each host program loads its own descriptor lists: the drawing program its
// sketch-window group 1000, the database program its form-window group
// 7000 instead; the other groups are the same bytes in both.
#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_resources.h"
#include "pl/core/pl_types.h"
#include "pl/core/tests/pl_test_support.h"
#include "platform/byte_order.h"

namespace pl {
namespace {

class ProgramGroupsTest : public PLTest {
 protected:
  void TearDown() override {
    PLSetHostProgram(kPLDrawProgram);
    PLTest::TearDown();
  }
  // Loads the lists again as the given program would.
  void LoadAs(PLHostProgram program) {
    PLSetHostProgram(program);
    ASSERT_TRUE(InitXILTable(0));
    ASSERT_TRUE(InitXILTable(1));
  }
};

TEST_F(ProgramGroupsTest, TheFormWindowListHoldsFiftyTwoDescriptorsFrom7000) {
  std::vector<uint8_t> list = BuildIntrinsicArgList("ARGS7LIST", 6116);
  ASSERT_EQ(list.size(), 476u);
  EXPECT_EQ(voka::GetLE32(list.data()), 468u);
  EXPECT_EQ(voka::GetLE32(list.data() + 4), 7000u);
  // It is the database program's resource, not the drawing program's.
  EXPECT_TRUE(LoadPLCustomResource("ARGS7LIST", 6116).empty());
  // Rows by their place: SetBondLength (7038) and GetHeaderFooter (7048).
  const uint8_t bond[9] = {kArgInt, kArgInt, kArgInt, kArgReal, 0, 0, 0, 0, kArgBool};
  EXPECT_EQ(0, memcmp(list.data() + 8 + 38 * 9, bond, 9));
  const uint8_t header[9] = {kArgInt, kArgInt, kArgInt, kArgStrRef, kArgIntRef, kArgIntRef, kArgIntRef, kArgIntRef,
                             kArgBool};
  EXPECT_EQ(0, memcmp(list.data() + 8 + 48 * 9, header, 9));
  // The last row, GetTriggerPoint (7051).
  const uint8_t point[9] = {kArgRealRef, kArgRealRef, 0, 0, 0, 0, 0, 0, kArgBool};
  EXPECT_EQ(0, memcmp(list.data() + 8 + 51 * 9, point, 9));
  ASSERT_NE(FindIntrinsicByName("GetTriggerPoint"), nullptr);
  EXPECT_EQ(FindIntrinsicByName("GetTriggerPoint")->number, 7051);
  EXPECT_EQ(LoadPLCustomResource("ARGS8LIST", 6117).size(), 1952u);
}

TEST_F(ProgramGroupsTest, TheDrawingProgramLoadsGroup1000AndNot7000) {
  LoadAs(kPLDrawProgram);
  EXPECT_TRUE(IsXILRangeRegistered(1000, 1014));
  EXPECT_FALSE(IsXILRangeRegistered(7000, 7051));
  EXPECT_EQ(IsIntrinsicDefined(7038), 0);
  for (auto range : {std::pair{0, 78}, {2000, 2079}, {3000, 3028}, {4000, 4112}, {5000, 5238}, {6000, 6016},
                     {8000, 8215}})
    EXPECT_TRUE(IsXILRangeRegistered(range.first, range.second)) << range.first;
}

TEST_F(ProgramGroupsTest, WhatEachProgramLoads) {
  PLSetHostProgram(kPLBaseProgram);
  EXPECT_FALSE(PLHostCarriesGroup("ARGS6LIST"));
  EXPECT_TRUE(PLHostCarriesGroup("ARGS7LIST"));
  EXPECT_TRUE(PLHostCarriesGroup("ARGS8LIST"));
  PLSetHostProgram(kPLDrawProgram);
  EXPECT_TRUE(PLHostCarriesGroup("ARGS6LIST"));
  EXPECT_FALSE(PLHostCarriesGroup("ARGS7LIST"));
  EXPECT_TRUE(PLHostCarriesGroup("ARGS0LIST"));
}

}  // namespace
}  // namespace pl

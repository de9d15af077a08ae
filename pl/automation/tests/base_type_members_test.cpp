// BaseType names the database program's form-window built-ins by their
// numbers, from the same descriptor table the interpreter loads.
#include "pl/automation/base_type_library.h"

#include <gtest/gtest.h>

namespace {

const VokaTypeLibFunc* Member(const VokaTypeLibDesc& desc, DISPID id) {
  for (const VokaTypeLibFunc& f : desc.funcs)
    if (f.id == id) return &f;
  return nullptr;
}

TEST(BaseTypeMembersTest, TheFormWindowBuiltInsAreMethodsByNumber) {
  VokaTypeLibDesc desc = automation::BuildBaseTypeLibDesc();
  // The start-up program's name and lock are no members of the library.
  for (DISPID id = 7000; id <= 7051; ++id) {
    if (id == 7023 || id == 7025) continue;
    EXPECT_NE(Member(desc, id), nullptr) << id;
  }
  const VokaTypeLibFunc* bond = Member(desc, 7038);
  ASSERT_NE(bond, nullptr);
  EXPECT_EQ(bond->name, "SetBondLength");
  EXPECT_EQ(bond->returnVt, VT_BOOL);
  ASSERT_EQ(bond->params.size(), 4u);
  EXPECT_EQ(bond->params[3].vt, VT_R8);
  // The capacity of a by-reference string is the server's, not the client's.
  const VokaTypeLibFunc* header = Member(desc, 7048);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->name, "GetHeaderFooter");
  ASSERT_EQ(header->params.size(), 7u);
  EXPECT_EQ(header->params[2].vt, VT_BSTR);
  EXPECT_EQ(header->params[2].flags, PARAMFLAG_FOUT);
}

}  // namespace

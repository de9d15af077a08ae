// The descriptor lists of the host groups: every row lies in its group's
// range, names are unique, and the lists carry the rows' bytes.
#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_types.h"
#include "platform/byte_order.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <cstring>
#include <set>
#include <string>

namespace pl {
namespace {

TEST(DescriptorRows, RowsLieInTheirGroupsAndNamesAreUnique) {
  std::set<std::string> names;
  for (const IntrinsicDescriptor& d : BuiltinIntrinsicDescriptors()) {
    std::string lower = d.name;
    for (char& c : lower) c = static_cast<char>(tolower(c));
    EXPECT_TRUE(names.insert(lower).second) << d.name;
    bool inGroup = false;
    for (const IntrinsicGroup& g : BuiltinIntrinsicGroups())
      inGroup = inGroup || (d.number >= g.first && d.number < g.first + g.count);
    EXPECT_TRUE(inGroup) << d.name;
    // A by-reference string follows its capacity.
    for (int i = 0; i < 8; ++i) {
      if (d.codes[i] == kArgStrRef) {
        EXPECT_TRUE(i > 0 && d.codes[i - 1] == kArgInt) << d.name;
      }
    }
  }
}

TEST(DescriptorRows, ListsCarryTheRows) {
  struct {
    const char* list;
    int id;
    int number;
    uint8_t codes[9];
  } cases[] = {
      {"ARGS6LIST", 6115, 1013, {kArgInt, kArgBool, 0, 0, 0, 0, 0, 0, kArgNone}},
      {"ARGS2LIST", 6111, 2025, {kArgInt, kArgReal, kArgReal, kArgReal, kArgReal, kArgBool, kArgInt, kArgStr, kArgInt}},
      {"ARGS3LIST", 6112, 3023, {kArgInt, kArgInt, kArgStrRef, kArgIntRef, kArgIntRef, 0, 0, 0, kArgNone}},
      {"ARGS5LIST", 6114, 5001, {kArgIntRef, kArgInt, 0, 0, 0, 0, 0, 0, kArgBool}},
      {"ARGS8LIST", 6117, 8106, {kArgInt, 0, 0, 0, 0, 0, 0, 0, kArgReal}},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> bytes = BuildIntrinsicArgList(c.list, c.id);
    ASSERT_GE(bytes.size(), 8u) << c.list;
    int32_t first = voka::GetLE32s(bytes.data() + 4);
    size_t at = 8 + static_cast<size_t>(c.number - first) * kDescriptorSize;
    ASSERT_LE(at + kDescriptorSize, bytes.size()) << c.list;
    EXPECT_EQ(memcmp(bytes.data() + at, c.codes, kDescriptorSize), 0) << c.number;
  }
  EXPECT_EQ(BuildIntrinsicArgList("ARGS8LIST", 6117).size(), 8u + 216u * kDescriptorSize);
}

}  // namespace
}  // namespace pl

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
  // Names are lowercased before they go into the set, so two rows that differ only in letter case
  // count as duplicates; insert reports false for the second one.
  std::set<std::string> names;
  for (const IntrinsicDescriptor& d : BuiltinIntrinsicDescriptors()) {
    std::string lower = d.name;
    for (char& c : lower) c = static_cast<char>(tolower(c));
    EXPECT_TRUE(names.insert(lower).second) << d.name;
    bool inGroup = false;
    // A group covers the half-open range from first to first + count - 1, and lying in one group
    // is enough.
    for (const IntrinsicGroup& g : BuiltinIntrinsicGroups())
      inGroup = inGroup || (d.number >= g.first && d.number < g.first + g.count);
    EXPECT_TRUE(inGroup) << d.name;
    // A by-reference string follows its capacity.
    for (int i = 0; i < 8; ++i) {
      // The i > 0 test comes first so that codes[-1] is not read; a string reference in the first
      // position therefore fails.
      if (d.codes[i] == kArgStrRef) {
        EXPECT_TRUE(i > 0 && d.codes[i - 1] == kArgInt) << d.name;
      }
    }
  }
}

TEST(DescriptorRows, ListsCarryTheRows) {
  // Each expected row has eight argument codes, padded with 0, and then the result code in the
  // ninth byte, kArgNone where nothing is returned.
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
      {"ARGS8LIST", 6117, 8028, {kArgInt, kArgInt, kArgInt, kArgStrRef, kArgIntRef, kArgIntRef, 0, 0, kArgNone}},
      {"ARGS8LIST", 6117, 8182, {kArgStr, kArgInt, kArgStr, kArgStr, kArgStr, kArgStr, kArgStr, kArgStr, kArgInt}},
      {"ARGS5LIST", 6114, 5172, {kArgInt, kArgInt, kArgInt, kArgInt, kArgInt, kArgInt, kArgInt, 0, kArgInt}},
      {"ARGS5LIST", 6114, 5053,
       {kArgInt, kArgBoolRef, kArgBoolRef, kArgBoolRef, kArgBoolRef, kArgBoolRef, 0, 0, kArgNone}},
      {"ARGS5LIST", 6114, 5159, {kArgInt, kArgChar, kArgInt, kArgInt, kArgChar, kArgInt, 0, 0, kArgBool}},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> bytes = BuildIntrinsicArgList(c.list, c.id);
    ASSERT_GE(bytes.size(), 8u) << c.list;
    // The list opens with eight bytes, and the number of its first row is read from bytes 4 to 7,
    // little-endian.
    int32_t first = voka::GetLE32s(bytes.data() + 4);
    // Rows are found by position: if first is 5000, number 5053 is row 53 and starts at 8 + 53 *
    // kDescriptorSize.
    size_t at = 8 + static_cast<size_t>(c.number - first) * kDescriptorSize;
    ASSERT_LE(at + kDescriptorSize, bytes.size()) << c.list;
    EXPECT_EQ(memcmp(bytes.data() + at, c.codes, kDescriptorSize), 0) << c.number;
  }
  // An exact size also shows that nothing trails the last row.
  EXPECT_EQ(BuildIntrinsicArgList("ARGS8LIST", 6117).size(), 8u + 216u * kDescriptorSize);
  EXPECT_EQ(BuildIntrinsicArgList("ARGS5LIST", 6114).size(), 8u + 239u * kDescriptorSize);
}

// Every number of group 5000 has its row.
TEST(DescriptorRows, Group5000IsComplete) {
  // A set ignores repeats, so 239 entries between 5000 and 5238 inclusive (5238 - 5000 + 1) leave
  // no gap.
  std::set<int> numbers;
  for (const IntrinsicDescriptor& d : BuiltinIntrinsicDescriptors())
    if (d.number >= 5000 && d.number <= 5238) numbers.insert(d.number);
  EXPECT_EQ(numbers.size(), 239u);
}

}  // namespace
}  // namespace pl

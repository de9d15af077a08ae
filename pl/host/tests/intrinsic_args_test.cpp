// By-reference strings of the host intrinsics: the text is cut to the
// capacity the argument before it gives, and nothing is written where the
// capacity leaves no room.
#include "pl/host/intrinsic_args.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pl {
namespace {

struct StrRefCase {
  int32_t capacity;
  const char* expected;  // the eight bytes of the buffer afterwards
};

class SetStrRefTest : public ::testing::TestWithParam<StrRefCase> {};

TEST_P(SetStrRefTest, CutsToTheCapacityAndWritesNothingWithoutRoom) {
  const StrRefCase& c = GetParam();
  char buffer[8];
  memset(buffer, 'x', sizeof buffer);
  int32_t capacity = c.capacity;
  XILArgs r{};
  r.args[0] = &capacity;
  r.args[1] = buffer;
  HostArgs{{&r}}.SetStrRef(1, "abcdef");
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(c.expected, sizeof buffer)) << "capacity " << c.capacity;
}

INSTANTIATE_TEST_SUITE_P(Capacities, SetStrRefTest,
                         ::testing::Values(StrRefCase{8, "abcdef\0x"}, StrRefCase{4, "abc\0xxxx"},
                                           StrRefCase{1, "\0xxxxxxx"},
                                           StrRefCase{0, "xxxxxxxx"},
                                           StrRefCase{-5, "xxxxxxxx"}));

}  // namespace
}  // namespace pl

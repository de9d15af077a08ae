// By-reference strings of the host intrinsics: the text is cut to the
// capacity the argument before it gives, and nothing is written where the
// capacity leaves no room. And the text a debugged program is shown for
// each argument error the host groups report.
#include "pl/host/intrinsic_args.h"

#include "pl/core/pl_errors.h"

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

// The host reports an error by its index in the interpreter's table of
// texts; a debugged program's user reads the text, so each index must
// name its own.
struct ArgErrorCase {
  int index;
  const char* text;
};

class ArgErrorTextTest : public ::testing::TestWithParam<ArgErrorCase> {};

TEST_P(ArgErrorTextTest, EachReportedErrorShowsItsOwnText) {
  EXPECT_STREQ(PLIntrinsicErrorText(GetParam().index), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ArgErrorTextTest,
    ::testing::Values(ArgErrorCase{kArgErrFailed, "failed"}, ArgErrorCase{kArgErrBufferId, "invalid buffer id"},
                      ArgErrorCase{kArgErrSketchId, "invalid sketch id"},
                      ArgErrorCase{kArgErrObjectId, "invalid sketch object id"},
                      ArgErrorCase{kArgErrObjectType, "invalid sketch object type"},
                      ArgErrorCase{kArgErrNoActiveWindow, "no active window"},
                      ArgErrorCase{kArgErrIndex, "invalid index/item number"},
                      ArgErrorCase{kArgErrCollection, "invalid collection number"},
                      ArgErrorCase{kArgErrValue, "invalid parameter value"},
                      ArgErrorCase{kArgErrWindowId, "invalid window id"},
                      ArgErrorCase{kArgErrSketchMode, "invalid sketch mode"},
                      ArgErrorCase{kArgErrAtomId, "invalid atom id"},
                      ArgErrorCase{kArgErrNoInitButton, "no previous InitButton"},
                      ArgErrorCase{kArgErrBondId, "invalid bond id"},
                      ArgErrorCase{kArgErrRGroupId, "invalid rgroup id"},
                      ArgErrorCase{kArgErrAtomType, "invalid atom type"},
                      ArgErrorCase{kArgErrSgroupId, "invalid sgroup id"},
                      ArgErrorCase{kArgErrSgroupState, "invalid sgroup state"},
                      ArgErrorCase{kArgErrString, "improper string"}));

}  // namespace
}  // namespace pl

// The command line of objreg32: switches, values, quotes, and when a run
// is silent.
#include "tools/objreg32/switch_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace objreg {
namespace {

// Checks the switch parser and the silent-run test through tables of command lines and expected
// results. Parse flattens a whole line into "name|value" strings, so a switch without a value ends
// in a bare bar.
std::vector<std::string> Parse(const std::string& line) {
  std::vector<std::string> out;
  std::string rest = line;
  // Each call must take what it returns off rest, since only an empty name ends the loop.
  for (CommandLineSwitch sw = TakeNextSwitch(rest); !sw.name.empty(); sw = TakeNextSwitch(rest))
    out.push_back(sw.name + "|" + sw.value);
  return out;
}

// Case is kept, blanks around = are dropped, and an unclosed quote runs to the end of the line.
TEST(SwitchParser, SplitsSwitchesAndValues) {
  struct Case {
    const char* line;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"/qelbox", {"/qelbox|"}},
      {"/qelbox=curdir /qeldb", {"/qelbox|curdir", "/qeldb|"}},
      {"  /QELBOX = CurDir   /s", {"/QELBOX|CurDir", "/s|"}},
      {"/qeldb=\"/opt/my libs/qeldb.ocx\" /s", {"/qeldb|/opt/my libs/qeldb.ocx", "/s|"}},
      {"/qeldb=\"/opt/no end", {"/qeldb|/opt/no end"}},
      {"/s /cleanup /server=curdir", {"/s|", "/cleanup|", "/server|curdir"}},
      {"/a b", {"/a|", "b|"}},
      {"=x y", {"=x y|"}},
      {"/x=abc\t ", {"/x|abc"}},
      {"/x=", {"/x|"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.line), c.want) << c.line;
}

// Neither the s that begins /system nor the /s inside the value a/s counts.
TEST(SwitchParser, SilentOnlyForALowerCaseSAsAWholeSwitch) {
  struct Case {
    const char* line;
    bool silent;
  } cases[] = {
      {"/s /qelbox", true},  {"/qelbox /s", true},   {"/s", true},         {"/S /qelbox", false},
      {"/qelbox /S", false}, {"/system", false},     {"/server=a/s", false}, {"/qelbox", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSilentCommandLine(c.line), c.silent) << c.line;
}

}  // namespace
}  // namespace objreg

// The add-in manager as the PL loads it: libvokaaim.so beside the program,
// found by its DLL name through the module table, its "ARGS" resource read
// and its entry called as the interpreter calls it.
#include "pl/core/xil_libraries.h"
#include "platform/modules.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Host(XILArgs*, int32_t) {}

TEST(VokaaimSharedModule, LoadsByItsDllNameAndAnswers) {
  HMODULE module = pl::LoadXILLibrary("C:\\VOKA\\VOKAAIM.DLL");
  ASSERT_NE(module, 0u);
  XILDispatcherProcType entry = pl::GetXILEntryProc(module);
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(GetProcAddress(module, "EnumWindowsCallback"), nullptr);
  HRSRC args = FindResource(module, MAKEINTRESOURCE(12000), "ARGS");
  ASSERT_NE(args, 0u);
  EXPECT_EQ(SizeofResource(module, args), 1583u);
  EXPECT_TRUE(pl::ReadXILArgs(module, 12000, entry));

  // 12000: the about text from the module's own strings, result 202.
  int32_t size = 200, result = 0;
  char text[200] = "";
  XILArgs a{};
  a.args[0] = &size;
  a.args[1] = text;
  a.result = &result;
  entry(0, &a, Host);
  EXPECT_EQ(result, 202);
  EXPECT_NE(std::strstr(text, "Add-In Manager"), nullptr) << text;

  // The directory list before 12155 has run: -1 for the count and for an
  // addition, false for an enumeration, whose texts are emptied first, and
  // no flag written.
  int32_t count = 0;
  XILArgs c{};
  c.result = &count;
  entry(28, &c, Host);
  EXPECT_EQ(count, -1);
  char dir[] = "/addins/", empty[] = "";
  uint8_t no = 0;
  void* add[] = {dir, empty, empty, empty, empty, empty, &no, &no};
  XILArgs d{};
  for (int i = 0; i < 8; ++i) d.args[i] = add[i];
  d.result = &count;
  count = 0;
  entry(26, &d, Host);
  EXPECT_EQ(count, -1);
  int32_t sizes[4] = {16, 16, 16, 16};
  char parts[4][16] = {"old", "old", "old", "old"};
  XILArgs e{};
  for (int i = 0; i < 4; ++i) {
    e.args[2 * i] = &sizes[i];
    e.args[2 * i + 1] = parts[i];
  }
  uint8_t found = 1;
  e.result = &found;
  entry(29, &e, Host);
  EXPECT_EQ(found, 0);
  for (const auto& part : parts) EXPECT_STREQ(part, "");
  uint8_t flags[2] = {1, 1};
  void* flagArgs[] = {dir, empty, empty, empty, &flags[0], &flags[1]};
  XILArgs f{};
  for (int i = 0; i < 6; ++i) f.args[i] = flagArgs[i];
  found = 1;
  f.result = &found;
  entry(32, &f, Host);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1);

  // Beyond the range the result stays.
  result = 77;
  entry(175, &a, Host);
  EXPECT_EQ(result, 77);
}

}  // namespace

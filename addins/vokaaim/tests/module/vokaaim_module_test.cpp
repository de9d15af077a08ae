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

  // Beyond the range the result stays.
  result = 77;
  entry(175, &a, Host);
  EXPECT_EQ(result, 77);
}

}  // namespace

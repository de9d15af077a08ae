// The add-in as the PL loads it: libquadrel.so beside the program, found
// by its DLL name through the module table, its "ARGS" resource read and
// its entry called as the interpreter calls it.
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/xil_libraries.h"
#include "platform/modules.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int g_hostCalls = 0;
void Host(XILArgs*, int32_t) { ++g_hostCalls; }

TEST(QuadrelSharedModule, LoadsByItsDllNameAndAnswers) {
  HMODULE module = pl::LoadXILLibrary("C:\\VOKA\\QUADREL.DLL");
  ASSERT_NE(module, 0u);
  XILDispatcherProcType entry = pl::GetXILEntryProc(module);
  ASSERT_NE(entry, nullptr);
  HRSRC args = FindResource(module, MAKEINTRESOURCE(13000), "ARGS");
  ASSERT_NE(args, 0u);
  EXPECT_EQ(SizeofResource(module, args), 179u);
  EXPECT_TRUE(pl::ReadXILArgs(module, 13000, entry));

  // 13000: the notice from the module's own string table, result 216.
  int32_t size = 200, result = 0;
  char text[200] = "";
  XILArgs a{};
  a.args[0] = &size;
  a.args[1] = text;
  a.result = &result;
  entry(0, &a, Host);
  EXPECT_EQ(result, 216);
  EXPECT_NE(std::strstr(text, "SAR Table"), nullptr) << text;
  EXPECT_GT(g_hostCalls, 0);  // the active database and the "X" atom type

  // An index beyond the range leaves the result alone.
  result = 77;
  entry(40, &a, Host);
  EXPECT_EQ(result, 77);

  char name[256] = "";
  XILArgs b{};
  b.result = name;
  entry(12, &b, Host);
  EXPECT_STREQ(name, "VOKASAR.INI");
  FreeLibrary(module);
}

std::string ProfileFileName(XILDispatcherProcType entry) {
  char name[256] = "";
  XILArgs a{};
  a.result = name;
  entry(12, &a, Host);
  return name;
}

// The interpreter loads the add-in for a program that declares it and
// unloads it when it closes; the next load starts the add-in afresh, with
// the profile file a program had named forgotten.
TEST(QuadrelSharedModule, AReloadStartsWithTheDefaultProfileFile) {
  pl::InitXILTable(0);  // the range another test registered by hand
  pl::InitPLInterpreter();
  pl::LoadXIL("QUADREL.DLL", 13000, 13018);
  HMODULE module = GetModuleHandle("quadrel");
  ASSERT_NE(module, 0u);
  XILDispatcherProcType entry = pl::GetXILEntryProc(module);
  ASSERT_NE(entry, nullptr);
  char other[] = "OTHER.INI";
  XILArgs a{};
  a.args[0] = other;
  entry(13, &a, Host);
  EXPECT_EQ(ProfileFileName(entry), "OTHER.INI");

  pl::ResetPLInterpreterForTest();
  EXPECT_EQ(GetModuleHandle("quadrel"), 0u) << "unloaded with the interpreter";

  pl::InitPLInterpreter();
  pl::LoadXIL("QUADREL.DLL", 13000, 13018);
  module = GetModuleHandle("quadrel");
  ASSERT_NE(module, 0u);
  EXPECT_EQ(ProfileFileName(pl::GetXILEntryProc(module)), "VOKASAR.INI");
  pl::ResetPLInterpreterForTest();
}

}  // namespace

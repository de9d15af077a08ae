/*
 * Checks string and binary resources against small tables registered for the program and for a
 * second module. Loading gives a handle, locking gives the bytes, and freeing ends the tracker's
 * record of that handle. Lookups are made both in the program's module and in one opened by name.
 */
#include "core/files/resource_data.h"
#include "core/files/resource_strings.h"

#include "core/memory/handle_tracker.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const unsigned char kData[] = {1, 2, 3, 4, 5};
// Two entries share the same bytes but differ in length, 5 and 3, and in the module's table the
// length is 4.
const VokaResourceEntry kProgramEntries[] = {
    {nullptr, 10, nullptr, 4242, kData, sizeof kData},
    {"SPECIAL", 0, nullptr, 77, kData, 3},
};
const VokaResourceEntry kModuleEntries[] = {
    {"SPECIAL", 0, nullptr, 78, kData, 4},
};

struct Registration {
  Registration() {
    VokaRegisterResources("", kProgramEntries, 2);
    VokaRegisterResources("coretestres", kModuleEntries, 1);
  }
};
// Built during static initialisation, so both tables are registered before the first test runs.
const Registration kRegistration;

TEST(CoreResources, StringsOfTheProgram) {
  char buffer[32];
  EXPECT_EQ(QELLoadString(30, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "*.skc");
  EXPECT_EQ(QELLoadString(75, buffer, sizeof buffer), 9);
  EXPECT_STREQ(buffer, "Wednesday");
  EXPECT_EQ(QELLoadString(171, buffer, 5), 4) << "cut to size - 1";
  EXPECT_STREQ(buffer, "Rich");
  EXPECT_EQ(QELLoadString(29999, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(QELLoadString(-1, buffer, sizeof buffer), 0);
  EXPECT_EQ(QELExternalLoadString(30, buffer, sizeof buffer, QELGetResourceModule()), 5);
}

TEST(CoreResources, UserDataIsTrackedUntilFreed) {
  // The tracker is started before the load; otherwise the handle's record could not be relied on
  // below.
  qelTrackInit(8);
  HGLOBAL data = QELLoadUserData(4242);
  ASSERT_NE(data, 0u);
  EXPECT_GE(qelTrackFind(data, kQelTrackResource), 0);
  const unsigned char* bytes = static_cast<const unsigned char*>(QELLockResource(data));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, kData, sizeof kData), 0);
  QELUnlockResource(data);
  QELFreeResource(data);
  EXPECT_EQ(qelTrackFind(data, kQelTrackResource), -1);
  EXPECT_EQ(QELLoadUserData(4243), 0u);
  EXPECT_EQ(QELLockResource(0), nullptr);
  QELFreeResource(0);
}

TEST(CoreResources, CustomAndModuleResources) {
  // The type is registered as "SPECIAL" and is found without regard to case.
  HGLOBAL custom = QELLoadCustomResource("special", 77, 0);
  ASSERT_NE(custom, 0u);
  EXPECT_EQ(QELLoadCustomResource("special", 77, 12345), 12345u) << "already loaded";
  EXPECT_EQ(QELLoadCustomResource("special", 79, 0), 0u);

  HMODULE module = LoadLibrary("coretestres.dll");
  ASSERT_NE(module, 0u);
  uint32_t size = 0;
  HGLOBAL external = QELExternalLoadExternalData2("SPECIAL", 78, module, &size);
  ASSERT_NE(external, 0u);
  EXPECT_EQ(size, 4u);
  EXPECT_NE(QELLoadModuleResource("SPECIAL", 78, module), 0u);
  // Id 77 belongs to the program, and the lookup in the module does not fall back to it. The size
  // goes from 4 to 0, so no old value is left.
  EXPECT_EQ(QELExternalLoadExternalData2("SPECIAL", 77, module, &size), 0u);
  EXPECT_EQ(size, 0u);

  // The resource is looked up in the program's module, the one that QELLoadResourceHandle loads
  // from.
  HRSRC found = FindResource(0, MAKEINTRESOURCE(4242), RT_RCDATA);
  EXPECT_NE(QELLoadResourceHandle(found), 0u);
  EXPECT_EQ(QELLoadResourceHandle(0), 0u);
  FreeLibrary(module);
}

}  // namespace

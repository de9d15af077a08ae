// A fixture for tests that change the "intl" settings: its own settings
// root, and the defaults back afterwards.
#pragma once

#include "core/files/tests/temp_home.h"
#include "core/locale/locale_settings.h"

#include <gtest/gtest.h>

class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { ReadAll(); }
  void TearDown() override {
    WriteProfileString("intl", nullptr, nullptr);
    ReadAll();
    QELFreeDateStrings();
  }
  void Set(const char* key, const char* value) {
    WriteProfileString("intl", key, value);
    ReadAll();
  }
  static void ReadAll() {
    QELInitDateStrings();
    QELReadTimeFormat();
    QELReadNumberFormat();
  }

  TempHome home_;
};

// Dialog templates made in memory and registered as program resources for
// the time of a test.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TestControl {
  const char* cls;
  const char* text;
  int32_t id;
  uint32_t style;
  int16_t x, y, cx, cy;
};

class TestDialogResource {
 public:
  TestDialogResource(uint16_t id, const char* caption, const std::vector<TestControl>& controls,
                     int16_t cx = 160, int16_t cy = 100, uint32_t style = 0);
  ~TestDialogResource();
  TestDialogResource(const TestDialogResource&) = delete;
  TestDialogResource& operator=(const TestDialogResource&) = delete;

 private:
  std::vector<unsigned char> bytes_;
  VokaResourceEntry entry_{};
};

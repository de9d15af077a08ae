// Dialog templates made in memory and registered as program resources for
// the time of a test.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TestControl {
  const char* cls;
  const char* text;
  int32_t id;
  uint32_t style;
  int16_t x, y, cx, cy;
  // Creation data handed to the control (none when empty).
  std::vector<unsigned char> data = {};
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

// Registers a string block (ids 16 * (block - 1) .. + 15) while it lives.
class StringBlock {
 public:
  StringBlock(uint16_t block, const std::vector<std::pair<int, std::string>>& strings) {
    for (int i = 0; i < 16; ++i) {
      std::string text;
      for (const auto& s : strings) {
        if (s.first == (block - 1) * 16 + i) text = s.second;
      }
      Put16(static_cast<uint16_t>(text.size()));
      for (unsigned char c : text) Put16(c);
    }
    entry_ = VokaResourceEntry{nullptr, 6, nullptr, block, bytes_.data(),
                               static_cast<uint32_t>(bytes_.size())};
    VokaRegisterResources("", &entry_, 1);
  }
  ~StringBlock() { VokaUnregisterResources(&entry_); }

 private:
  void Put16(uint16_t v) {
    bytes_.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes_.push_back(static_cast<unsigned char>(v >> 8));
  }
  std::vector<unsigned char> bytes_;
  VokaResourceEntry entry_{};
};

// A MENU resource made in memory and registered as a program resource for
// the time of a test: one popup whose items are the given (id, text)
// pairs.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TestMenuResource {
 public:
  TestMenuResource(uint16_t id, const std::vector<std::pair<uint16_t, std::string>>& items) {
    Put16(0);
    Put16(0);
    Put16(MF_POPUP | MF_END);
    PutText("Popup");
    for (size_t i = 0; i < items.size(); ++i) {
      Put16(i + 1 == items.size() ? MF_END : 0);
      Put16(items[i].first);
      PutText(items[i].second);
    }
    entry_ = VokaResourceEntry{nullptr, 4, nullptr, id, bytes_.data(),
                               static_cast<uint32_t>(bytes_.size())};
    VokaRegisterResources("", &entry_, 1);
  }
  ~TestMenuResource() { VokaUnregisterResources(&entry_); }
  TestMenuResource(const TestMenuResource&) = delete;
  TestMenuResource& operator=(const TestMenuResource&) = delete;

 private:
  void Put16(uint32_t v) {
    bytes_.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes_.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  }
  void PutText(const std::string& text) {
    for (unsigned char c : text) Put16(c);
    Put16(0);
  }
  std::vector<unsigned char> bytes_;
  VokaResourceEntry entry_{};
};

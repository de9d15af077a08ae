// Bitmap resources made in memory for the tests of buttons and palettes:
// 24-bit DIBs painted by a function, registered as program resources while
// the object lives.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TestBitmapResources {
 public:
  TestBitmapResources() = default;
  ~TestBitmapResources() {
    if (!entries_.empty()) VokaUnregisterResources(entries_.data());
  }
  TestBitmapResources(const TestBitmapResources&) = delete;
  TestBitmapResources& operator=(const TestBitmapResources&) = delete;

  // Registers everything added so far (once), as resources of the program
  // or of the named module.
  void Register(const char* module = "") {
    for (size_t i = 0; i < data_.size(); ++i) {
      entries_.push_back(VokaResourceEntry{nullptr, 2, nullptr, ids_[i], data_[i]->data(),
                                           static_cast<uint32_t>(data_[i]->size())});
    }
    VokaRegisterResources(module, entries_.data(), entries_.size());
  }

  void AddSolid(uint16_t id, int32_t width, int32_t height, COLORREF c) {
    ids_.push_back(id);
    Add(width, height, [c](int32_t, int32_t) { return c; });
  }
  void AddPainted(uint16_t id, int32_t width, int32_t height,
                  const std::function<COLORREF(int32_t, int32_t)>& colour) {
    ids_.push_back(id);
    Add(width, height, colour);
  }

 private:
  // The DIB of width x height; colour(x, y) gives each pixel.
  void Add(int32_t width, int32_t height,
           const std::function<COLORREF(int32_t, int32_t)>& colour) {
    auto bytes = std::make_unique<std::vector<unsigned char>>();
    std::vector<unsigned char>& b = *bytes;
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(stride * height));
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    for (int32_t row = height - 1; row >= 0; --row) {  // bottom up
      size_t start = b.size();
      for (int32_t x = 0; x < width; ++x) {
        COLORREF c = colour(x, row);
        b.push_back(GetBValue(c));
        b.push_back(GetGValue(c));
        b.push_back(GetRValue(c));
      }
      while (b.size() - start < static_cast<size_t>(stride)) b.push_back(0);
    }
    data_.push_back(std::move(bytes));
  }

  static void Put16(std::vector<unsigned char>& b, uint16_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>(v >> 8));
  }
  static void Put32(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
  }
  std::vector<uint16_t> ids_;
  std::vector<std::unique_ptr<std::vector<unsigned char>>> data_;
  std::vector<VokaResourceEntry> entries_;
};

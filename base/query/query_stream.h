// The element table of the packed query stream and the little-endian
// byte helpers both directions share.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int32_t kQueryCodeTable = 4605;
constexpr int32_t kQueryEndCode = 32;
constexpr int32_t kQueryCellListEnd = 31;
constexpr int32_t kQueryCellListEndOld = -2;

// The (code, kind) rows of RCDATA 4605 up to (-1, -1); empty when the
// resource is missing.
std::vector<std::pair<int32_t, int32_t>> LoadQueryCodeTable();

// A bounded reader over bytes: every read checks what is left and sets
// failed instead of reading past the end.
struct ByteReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
  bool failed = false;

  size_t Left() const { return failed ? 0 : size - at; }
  bool Take(size_t n) {
    if (failed || n > size - at) {
      failed = true;
      return false;
    }
    return true;
  }
  int32_t Byte() {
    if (!Take(1)) return 0;
    return data[at++];
  }
  int32_t Word() {
    if (!Take(2)) return 0;
    int16_t v = static_cast<int16_t>(data[at] | (data[at + 1] << 8));
    at += 2;
    return v;
  }
  int32_t Long() {
    if (!Take(4)) return 0;
    uint32_t v = static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
                 (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
    at += 4;
    return static_cast<int32_t>(v);
  }
  bool Bytes(void* out, size_t n) {
    if (!Take(n)) return false;
    for (size_t i = 0; i < n; ++i) static_cast<uint8_t*>(out)[i] = data[at + i];
    at += n;
    return true;
  }
  const uint8_t* Skip(size_t n) {
    if (!Take(n)) return nullptr;
    const uint8_t* p = data + at;
    at += n;
    return p;
  }
};

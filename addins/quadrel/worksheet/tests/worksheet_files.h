// Reading back worksheet files in tests: the record list.
#pragma once

#include "platform/byte_order.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace worksheet_test {

struct Record {
  uint16_t number;
  std::string data;
  size_t offset;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits bytes into records; a record cut short ends the list with number
// 0xFFFF.
inline std::vector<Record> Records(const std::string& bytes) {
  std::vector<Record> out;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    uint16_t number = voka::GetLE16(bytes.data() + at);
    uint16_t length = voka::GetLE16(bytes.data() + at + 2);
    if (at + 4 + length > bytes.size()) {
      out.push_back({0xFFFF, "", at});
      return out;
    }
    out.push_back({number, bytes.substr(at + 4, length), at});
    at += 4 + length;
  }
  if (at != bytes.size()) out.push_back({0xFFFF, "", at});
  return out;
}

inline uint16_t W(const std::string& data, size_t at) { return voka::GetLE16(data.data() + at); }


}  // namespace worksheet_test

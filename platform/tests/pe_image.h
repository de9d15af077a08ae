// A small PE image with a version resource, made by the tests: a DOS stub,
// a 32-bit PE header with one ".rsrc" section, and the resource tree
// type 16 / id 1 / language 0x409 leading to a VS_VERSIONINFO block with
// the fixed part and "VarFileInfo\Translation".
#pragma once

#include "platform/byte_order.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace petest {

inline void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) { voka::PutLE16(&v[at], x); }
inline void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) { voka::PutLE32(&v[at], x); }

// One node of a version block: header, UTF-16 key, value, children, each
// part on a 4-byte boundary.
inline std::vector<uint8_t> VersionNode(const std::string& key, uint16_t type, const std::vector<uint8_t>& value,
                                        uint16_t valueLength, const std::vector<uint8_t>& children) {
  std::vector<uint8_t> n(6, 0);
  for (char c : key) {
    n.push_back(uint8_t(c));
    n.push_back(0);
  }
  n.push_back(0);
  n.push_back(0);
  while (n.size() % 4) n.push_back(0);
  n.insert(n.end(), value.begin(), value.end());
  while (n.size() % 4) n.push_back(0);
  n.insert(n.end(), children.begin(), children.end());
  Put16(n, 0, uint16_t(n.size()));
  Put16(n, 2, valueLength);
  Put16(n, 4, type);
  return n;
}

inline std::vector<uint8_t> VersionBlock(uint16_t major, uint16_t minor) {
  std::vector<uint8_t> fixed(52, 0);
  Put32(fixed, 0, 0xFEEF04BDu);
  Put32(fixed, 4, 0x00010000u);
  Put32(fixed, 8, uint32_t(major) << 16 | minor);
  Put32(fixed, 12, 0x00020003u);
  std::vector<uint8_t> translation(4);
  Put32(translation, 0, 0x04B00409u);
  auto tr = VersionNode("Translation", 0, translation, 4, {});
  auto var = VersionNode("VarFileInfo", 1, {}, 0, tr);
  return VersionNode("VS_VERSION_INFO", 0, fixed, 52, var);
}

inline std::vector<uint8_t> PeImage(const std::vector<uint8_t>& versionBlock, bool pe32plus = false) {
  const uint32_t kRva = 0x1000;
  std::vector<uint8_t> rsrc(0x58, 0);
  // Three directory levels, one id entry each, then the data entry.
  const size_t dirs[3] = {0x00, 0x18, 0x30};
  const uint32_t ids[3] = {16, 1, 0x409};
  for (int i = 0; i < 3; ++i) {
    Put16(rsrc, dirs[i] + 14, 1);
    Put32(rsrc, dirs[i] + 16, ids[i]);
    Put32(rsrc, dirs[i] + 20, i < 2 ? 0x80000000u | uint32_t(dirs[i + 1]) : 0x48u);
  }
  Put32(rsrc, 0x48, kRva + 0x58);
  Put32(rsrc, 0x4C, uint32_t(versionBlock.size()));
  rsrc.insert(rsrc.end(), versionBlock.begin(), versionBlock.end());

  const size_t optSize = pe32plus ? 240 : 224;
  std::vector<uint8_t> img(0x200, 0);
  img[0] = 'M';
  img[1] = 'Z';
  Put32(img, 0x3C, 0x40);
  img[0x40] = 'P';
  img[0x41] = 'E';
  Put16(img, 0x44, pe32plus ? 0x8664 : 0x14C);
  Put16(img, 0x46, 1);
  Put16(img, 0x54, uint16_t(optSize));
  size_t opt = 0x58;
  Put16(img, opt, pe32plus ? 0x20B : 0x10B);
  size_t count = pe32plus ? 108 : 92, dd = pe32plus ? 112 : 96;
  Put32(img, opt + count, 16);
  Put32(img, opt + dd + 16, kRva);
  Put32(img, opt + dd + 20, uint32_t(rsrc.size()));
  size_t sec = opt + optSize;
  std::memcpy(&img[sec], ".rsrc", 5);
  Put32(img, sec + 8, uint32_t(rsrc.size()));
  Put32(img, sec + 12, kRva);
  uint32_t raw = uint32_t((rsrc.size() + 0x1FF) & ~size_t(0x1FF));
  Put32(img, sec + 16, raw);
  Put32(img, sec + 20, 0x200);
  img.insert(img.end(), rsrc.begin(), rsrc.end());
  img.resize(0x200 + raw, 0);
  return img;
}

}  // namespace petest

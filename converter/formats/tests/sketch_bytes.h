// Builds sketch streams record by record for the tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Assembles a byte stream in which Rec appends a tag, a 16-bit length and the data, and the named
// calls chain fixed records on top of it. The byte order chosen at construction governs lengths, W
// and F, so W and F must come from a builder with the stream's own order; B has no order to keep.
class SketchBytes {
 public:
  explicit SketchBytes(bool mac = false) : mac_(mac) {}
  SketchBytes& Rec(int tag, const std::string& data) {
    // Tags above 254 are written as 255 and then the tag less 254.
    if (tag >= 255) {
      s_.push_back(static_cast<char>(255));
      tag -= 254;
    }
    s_.push_back(static_cast<char>(tag));
    // The length counts its own two bytes but not the tag, so an empty closing record is 14 02 00.
    int len = static_cast<int>(data.size()) + 2;
    if (mac_) {
      s_.push_back(static_cast<char>(len >> 8));
      s_.push_back(static_cast<char>(len & 0xFF));
    } else {
      s_.push_back(static_cast<char>(len & 0xFF));
      s_.push_back(static_cast<char>(len >> 8));
    }
    s_ += data;
    return *this;
  }
  SketchBytes& Header(int version = 4) { return Rec(1, B(version)); }
  SketchBytes& Atom(float x, float y) { return Rec(3, B(33)).Rec(22, F(x) + F(y)); }
  // Atoms are numbered from 0 in stream order, unlike the store, which counts from 1.
  SketchBytes& Bond(int a, int b) { return Rec(3, B(32)).Rec(39, W(a) + W(b)); }
  SketchBytes& End() { return Rec(20, ""); }
  const std::string& str() const { return s_; }

  static std::string B(int v) { return std::string(1, static_cast<char>(v)); }
  std::string W(int v) const {
    std::string r(2, 0);
    r[mac_ ? 1 : 0] = static_cast<char>(v & 0xFF);
    r[mac_ ? 0 : 1] = static_cast<char>((v >> 8) & 0xFF);
    return r;
  }
  std::string F(float f) const {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    std::string r(4, 0);
    for (int i = 0; i < 4; ++i) r[mac_ ? 3 - i : i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return r;
  }

 private:
  bool mac_;
  std::string s_;
};

/*
 * Runs byte vectors through the splay coder wholly in memory. Code(true, ...) packs and
 * Code(false, ...) expands, so the tests check that the two directions agree, how large the packed
 * form is, and that expansion ends at the end symbol.
 */
#include "converter/store/splay_coder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "converter/store/file_buffer.h"

namespace {

std::vector<uint8_t> Code(bool compress, std::vector<uint8_t> in) {
  // A few packed bytes can stand for many plain ones, so expansion gets 20,000 bytes more: 4,000
  // 'A's pack below 600 bytes, and 600 * 2 + 64 = 1,264 would not hold them again.
  std::vector<uint8_t> out(in.size() * 2 + 64 + (compress ? 0 : 20000));
  FileBuffer* src = HbRegisterMemBuffer(in.data(), static_cast<uint32_t>(in.size()));
  FileBuffer* dst = HbRegisterMemBuffer(out.data(), static_cast<uint32_t>(out.size()));
  if (compress) QvxSplayCompress(src, dst);
  else QvxSplayExpand(src, dst);
  out.resize(HbTell(dst));
  HbUnregister(src);
  HbUnregister(dst);
  return out;
}

TEST(SplayCoder, EmptyInputIsTheEndSymbolInTwoBytes) {
  std::vector<uint8_t> packed = Code(true, {});
  ASSERT_EQ(packed.size(), 2u);
  EXPECT_TRUE(Code(false, packed).empty());
}

TEST(SplayCoder, RandomDataRoundTrips) {
  std::mt19937 rng(12345);
  for (size_t size : {1u, 2u, 255u, 256u, 1000u, 5000u}) {
    std::vector<uint8_t> data(size);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    // Both ends of the byte range occur at each size from 2 up; at size 1 the second store wins
    // and 255 is left.
    data[0] = 0;
    data[size - 1] = 255;
    EXPECT_EQ(Code(false, Code(true, data)), data) << size;
  }
}

TEST(SplayCoder, RepeatedBytesShrink) {
  std::vector<uint8_t> data(4000, 'A');
  std::vector<uint8_t> packed = Code(true, data);
  EXPECT_LT(packed.size(), 600u);
  EXPECT_EQ(Code(false, packed), data);
}

TEST(SplayCoder, ExpansionStopsAtTheEndSymbol) {
  std::vector<uint8_t> packed = Code(true, {'x', 'y'});
  packed.push_back(0x55);
  packed.push_back(0xAA);
  EXPECT_EQ(Code(false, packed), (std::vector<uint8_t>{'x', 'y'}));
}

}  // namespace

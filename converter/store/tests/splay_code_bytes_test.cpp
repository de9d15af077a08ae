// The bytes the splay coder writes, held against values worked out by hand
// from the coding rules: a round trip through the same code cannot see a
// change that both directions share (bit order, the first tree, the splay
// step), yet such a change makes blocks other programs embed unreadable.
#include "converter/store/splay_coder.h"

#include <gtest/gtest.h>

#include <vector>

#include "converter/store/file_buffer.h"

namespace {

std::vector<uint8_t> Splay(bool compress, std::vector<uint8_t> in) {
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

struct CodeCase {
  const char* name;
  std::vector<uint8_t> plain;
  std::vector<uint8_t> packed;
};

TEST(SplayCodeBytes, PlainAndPackedBytesMatchBothWays) {
  const std::vector<CodeCase> cases = {
      {"empty: the end symbol alone", {}, {0x00, 0x01}},
      {"xy", {'x', 'y'}, {0x9E, 0x51, 0x80}},
      {"AAAA", {'A', 'A', 'A', 'A'}, {0x42, 0x47, 0x02, 0x02}},
      {"00 FF", {0x00, 0xFF}, {0x80, 0x07, 0x02}},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(Splay(true, c.plain), c.packed) << c.name;
    EXPECT_EQ(Splay(false, c.packed), c.plain) << c.name;
  }
}

}  // namespace

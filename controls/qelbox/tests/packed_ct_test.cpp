// PackedCT bytes: connection tables pass through, OLE object fields give
// their packed sketch, and bytes whose lengths do not fit give nothing.
#include "controls/qelbox/packed_ct.h"

#include "platform/byte_order.h"
#include "platform/ole_storage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using packedct::Kind;

std::vector<uint8_t> Sketch(size_t n) {
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(i * 7 + 1);
  return s;
}

TEST(PackedCT, AnOleFieldGivesItsPackedSketch) {
  const std::vector<uint8_t> sketch = Sketch(300);
  const std::vector<uint8_t> field = packedct::MakeOleFieldForTest(sketch);
  std::vector<uint8_t> out;
  EXPECT_EQ(packedct::Read(field.data(), field.size(), &out), Kind::kPackedSketch);
  EXPECT_EQ(out, sketch);
  // Anything else is a connection table, passed on whole.
  const uint8_t ct[] = {0x01, 0x02, 0x03};
  EXPECT_EQ(packedct::Read(ct, sizeof ct, &out), Kind::kConnectionTable);
  EXPECT_EQ(out.size(), 3u);
  // The native stream is read to 50,000 bytes at most.
  const std::vector<uint8_t> big = Sketch(60000);
  const std::vector<uint8_t> bigField = packedct::MakeOleFieldForTest(big);
  EXPECT_EQ(packedct::Read(bigField.data(), bigField.size(), &out), Kind::kPackedSketch);
  EXPECT_EQ(out.size(), 50000u - 4);
}

TEST(PackedCT, LengthsThatDoNotFitTheBytesGiveNothing) {
  const std::vector<uint8_t> good = packedct::MakeOleFieldForTest(Sketch(40));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"one byte", {0x15}});
  cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 19)});
  std::vector<uint8_t> names = good;
  voka::PutLE16(names.data() + 8, 0xFFFF);  // a name past the end
  cases.push_back({"name lengths", names});
  cases.push_back({"stream cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  std::vector<uint8_t> linked = good;
  // The OLE 1 stream starts after the header and the two names.
  const size_t start = 20 + voka::GetLE16(good.data() + 8) + voka::GetLE16(good.data() + 10);
  voka::PutLE32(linked.data() + start + 4, 1);  // a linked object, not embedded
  cases.push_back({"not embedded", linked});
  std::vector<uint8_t> className = good;
  voka::PutLE32(className.data() + start + 8, 0x7FFFFFFF);
  cases.push_back({"class name length", className});
  std::vector<uint8_t> empty = packedct::MakeOleFieldForTest({});
  cases.push_back({"no native data", empty});
  for (const Case& c : cases) {
    std::vector<uint8_t> out = {9};
    EXPECT_EQ(packedct::Read(c.bytes.data(), c.bytes.size(), &out), Kind::kNone) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(MemoryStorage, Ole1StreamBecomesTheNativeStream) {
  const std::vector<uint8_t> stream = VokaOle1StreamFromNative("VOKAServer", {1, 2, 3});
  VokaMemoryStorage storage;
  std::string cls;
  ASSERT_EQ(VokaOle1StreamToStorage(stream.data(), stream.size(), &storage, &cls), S_OK);
  EXPECT_EQ(cls, "VOKAServer");
  ASSERT_EQ(storage.StreamSize(kOle10NativeStream), 7u);
  uint8_t bytes[16];
  EXPECT_EQ(storage.ReadStream(kOle10NativeStream, 0, bytes, sizeof bytes), 7u);
  EXPECT_EQ(voka::GetLE32(bytes), 3u);
  EXPECT_EQ(bytes[6], 3);
  EXPECT_EQ(storage.ReadStream("missing", 0, bytes, sizeof bytes), 0u);
  EXPECT_EQ(VokaOle1StreamToStorage(stream.data(), 10, &storage), CONVERT10_E_OLESTREAM_FMT);
  EXPECT_TRUE(storage.StreamNames().empty());
}

}  // namespace

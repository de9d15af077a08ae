/*
 * Builds pictures in memory that hold embedded data blocks between other bytes, and checks that
 * EmbedFind locates and decodes them. Picture writes a block as marker, header, text lines, end,
 * zero byte, data and a last header, in that order, through a registered memory buffer. Find then
 * searches those bytes twice, first for the length and then with a target that receives the data.
 * What a search returns depends on the type name, the occurrence number and whether a target is
 * given.
 */
#include "converter/store/embedded_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/store/file_buffer.h"

namespace {

// Byte i is i * 31 + seed cut to eight bits: seed 1 gives 1, 32, 63, and at i = 9 the value 280
// wraps to 24. Blocks with different seeds differ from their first byte on.
std::vector<uint8_t> Payload(size_t n, int seed) {
  std::vector<uint8_t> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 31 + seed);
  return p;
}

// A picture: some bytes, then blocks of the given form, then more bytes.
std::vector<uint8_t> Picture(int form, const std::vector<std::vector<uint8_t>>& blocks,
                             const char* type = "QVX") {
  std::vector<uint8_t> mem(100000);
  FileBuffer* b = HbRegisterMemBuffer(mem.data(), static_cast<uint32_t>(mem.size()));
  HbWrite(b, 7, "garbage");
  for (const auto& data : blocks) {
    EmbedPutMarker(b, form);
    EmbedPutHeader(b, form, static_cast<int32_t>(data.size()), type, "SECOND");
    EmbedPutText(b, form, "NAME=test");
    EmbedPutText(b, form, "DT=2026 12 13 10 00 00");
    EmbedPutText(b, form, "APP=FY");
    EmbedPutEnd(b, form);
    EmbedPutByte(b, form, 0);
    EmbedPutData(b, form, data.data(), static_cast<uint32_t>(data.size()));
    EmbedPutHeader(b, form, -1, nullptr, nullptr);
  }
  HbWrite(b, 4, "tail");
  // The length has to be asked for while b is still registered. Shrinking the vector does not move
  // its bytes, so the buffer's memory stays valid up to HbUnregister.
  mem.resize(HbTell(b));
  HbUnregister(b);
  return mem;
}

// The default type is lower case although Picture writes QVX, so a hit also shows that the name is
// matched without regard to case.
std::vector<uint8_t> Find(std::vector<uint8_t>& pic, int n, int32_t* result, const char* type = "qvx") {
  FileBuffer* b = HbRegisterMemBuffer(pic.data(), static_cast<uint32_t>(pic.size()));
  std::vector<uint8_t> out(4096);
  FileBuffer* t = HbRegisterMemBuffer(out.data(), static_cast<uint32_t>(out.size()));
  int32_t len = EmbedFind(b, type, n, nullptr);
  *result = EmbedFind(b, type, n, t);
  out.resize(HbTell(t));
  HbUnregister(t);
  HbUnregister(b);
  // For n above 1 with nothing copied, the second call may return a hit count where the first
  // returns 0, so the length is then compared with 0.
  EXPECT_EQ(len, n == 1 || !out.empty() ? *result : 0);
  return out;
}

TEST(EmbeddedData, StoredBlockCopiesExactlyItsBytes) {
  auto data = Payload(202, 1);
  auto pic = Picture(kEmbedBinaryStored, {data});
  int32_t r;
  EXPECT_EQ(Find(pic, 1, &r), data);
  EXPECT_EQ(r, 202);
}

TEST(EmbeddedData, OccurrencesCountPerTypeName) {
  auto a = Payload(50, 1), b = Payload(60, 2);
  auto pic = Picture(kEmbedBinaryStored, {a, b});
  FileBuffer* buf = HbRegisterMemBuffer(pic.data(), static_cast<uint32_t>(pic.size()));
  EXPECT_EQ(EmbedFind(buf, "QVX", 2, nullptr), 60);
  EXPECT_EQ(EmbedFind(buf, "QVX", 3, nullptr), 0);
  EXPECT_EQ(EmbedFind(buf, "MPG", 1, nullptr), 0);
  std::vector<uint8_t> out(100);
  FileBuffer* t = HbRegisterMemBuffer(out.data(), 100);
  EXPECT_EQ(EmbedFind(buf, "QVX", 3, t), 2);  // the number of hits
  HbUnregister(t);
  HbUnregister(buf);
}

TEST(EmbeddedData, SecondSearchOfTheSameBufferUsesTheDirectory) {
  auto a = Payload(50, 1), b = Payload(60, 2);
  auto pic = Picture(kEmbedBinaryStored, {a, b});
  FileBuffer* buf = HbRegisterMemBuffer(pic.data(), static_cast<uint32_t>(pic.size()));
  // Asking for a fifth occurrence drives the search past both blocks, so the directory then holds
  // two entries. The next search on the same registration must still deliver the second block.
  EXPECT_EQ(EmbedFind(buf, "QVX", 5, nullptr), 0);
  EXPECT_EQ(EmbedDirectoryCountForTest(), 2);
  std::vector<uint8_t> out(100);
  FileBuffer* t = HbRegisterMemBuffer(out.data(), 100);
  EXPECT_EQ(EmbedFind(buf, "QVX", 2, t), 60);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 60), b);
  HbUnregister(t);
  HbUnregister(buf);
}

TEST(EmbeddedData, CompressedFormsDecodeToTheSameBytes) {
  auto data = Payload(300, 7);
  for (int form : {kEmbedTextPacked, kEmbedPostScript, kEmbedBinaryPacked}) {
    auto pic = Picture(form, {data});
    if (form != kEmbedBinaryPacked) {
      std::string text(pic.begin(), pic.end());
      EXPECT_NE(text.find("+\n"), std::string::npos) << form;
    }
    int32_t r;
    EXPECT_EQ(Find(pic, 1, &r), data) << form;
    EXPECT_EQ(r, 300) << form;
  }
}

TEST(EmbeddedData, MarkerFollowedByALetterIsSkipped) {
  auto data = Payload(10, 3);
  auto pic = Picture(kEmbedBinaryStored, {data});
  std::string fake = "xxKorvEmbedX0\0";
  // The false marker goes in front of the real one, so a search that gave up at the first marker
  // text would find nothing.
  pic.insert(pic.begin(), fake.begin(), fake.end());
  int32_t r;
  EXPECT_EQ(Find(pic, 1, &r), data);
}

TEST(EmbeddedData, TruncatedBlocksEndTheSearch) {
  auto data = Payload(202, 1);
  auto pic = Picture(kEmbedBinaryStored, {data});
  // Cut inside the data, then inside the header.
  for (size_t keep : {pic.size() - 100, size_t{7 + 15 + 2}}) {
    std::vector<uint8_t> cut(pic.begin(), pic.begin() + keep);
    FileBuffer* b = HbRegisterMemBuffer(cut.data(), static_cast<uint32_t>(cut.size()));
    std::vector<uint8_t> out(400);
    FileBuffer* t = HbRegisterMemBuffer(out.data(), 400);
    int32_t copied = EmbedFind(b, "QVX", 1, t);
    // How much a cut block delivers is left open; the copy may exceed neither the 202 bytes of the
    // payload nor the bytes kept.
    EXPECT_LE(copied, 202);
    EXPECT_LE(HbTell(t), static_cast<uint32_t>(keep));
    HbUnregister(t);
    HbUnregister(b);
  }
}

TEST(EmbeddedData, DateTextHasItsFormat) {
  // Nineteen characters and the terminating zero fill the array exactly, as in 2026 12 13 10 00
  // 00, where index 4 is the first space.
  char out[20];
  EXPECT_EQ(EmbedDateText(out), 19);
  EXPECT_EQ(out[4], ' ');
}

}  // namespace

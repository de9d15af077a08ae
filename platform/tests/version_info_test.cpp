// The version resource reader: the fixed part and a binary value of a
// made PE image (32 and 64 bits), files without one, and images cut or
// damaged anywhere, which must be refused without reading past them.
#include "pe_image.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using voka::GetLE16;
using voka::GetLE32;
using voka::PutLE16;

namespace {

class VersionInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/voka-version-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)!system(cmd.c_str());
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f != nullptr) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return path;
  }
  // The major file version, or -1 when the file has no readable one.
  static int Major(const std::string& path) {
    DWORD handle = 7;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0) return -1;
    std::vector<uint8_t> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return -1;
    LPVOID p = nullptr;
    UINT n = 0;
    if (!VerQueryValueA(block.data(), "\\", &p, &n) || n < sizeof(VS_FIXEDFILEINFO)) return -1;
    return HIWORD(static_cast<VS_FIXEDFILEINFO*>(p)->dwFileVersionMS);
  }
  std::string dir_;
};

TEST_F(VersionInfo, TheFixedPartGivesTheMajorVersion) {
  EXPECT_EQ(Major(Write("excel.exe", petest::PeImage(petest::VersionBlock(8, 0)))), 8);
  EXPECT_EQ(Major(Write("excel9.exe", petest::PeImage(petest::VersionBlock(9, 1)))), 9);
  EXPECT_EQ(Major(Write("excel64.exe", petest::PeImage(petest::VersionBlock(7, 2), true))), 7);
}

TEST_F(VersionInfo, NodesAreFoundByPathWithoutRegardToCase) {
  std::string path = Write("a.exe", petest::PeImage(petest::VersionBlock(8, 0)));
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
  LPVOID p = nullptr;
  UINT n = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\varfileinfo\\TRANSLATION", &p, &n));
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(GetLE32(p), 0x04B00409u);
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo", &p, &n));
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\VarFileInfo", &p, &n));  // a text node without value
}

TEST_F(VersionInfo, FilesWithoutAVersionResourceHaveNone) {
  EXPECT_EQ(Major(Write("text.exe", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'})), -1);
  EXPECT_EQ(Major(dir_ + "/missing.exe"), -1);
  // A PE image whose resources hold no type 16.
  auto img = petest::PeImage(petest::VersionBlock(8, 0));
  petest::Put32(img, 0x200 + 16, 3);
  EXPECT_EQ(Major(Write("icons.exe", img)), -1);
  // A block whose fixed part lacks its signature.
  auto bad = petest::VersionBlock(8, 0);
  petest::Put32(bad, 40, 0x12345678u);
  EXPECT_EQ(Major(Write("nosig.exe", petest::PeImage(bad))), -1);
}

TEST_F(VersionInfo, ACopyShorterThanTheBlockIsWalkedOnlyAsFarAsItGoes) {
  std::string path = Write("a.exe", petest::PeImage(petest::VersionBlock(8, 0)));
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  std::vector<uint8_t> block(60, 0xEE);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, 60, block.data()));
  ASSERT_LT(60u, size);
  LPVOID p = nullptr;
  UINT n = 0;
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\", &p, &n));  // the fixed part is cut
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &p, &n));
}

// Every cut and every single damaged byte of the image: the reader answers
// or refuses, and the sanitizers see no read outside the image.
TEST_F(VersionInfo, CutAndDamagedImagesAreRefusedWithoutReadingPastThem) {
  auto img = petest::PeImage(petest::VersionBlock(8, 0));
  size_t at = 0, len = 0;
  ASSERT_TRUE(VokaFindVersionResource(img.data(), img.size(), &at, &len));
  size_t versionEnd = at + len;
  for (size_t cut = 0; cut < img.size(); ++cut) {
    std::vector<uint8_t> part(img.begin(), img.begin() + static_cast<long>(cut));
    size_t o = 0, l = 0;
    bool found = VokaFindVersionResource(part.data(), part.size(), &o, &l);
    if (cut < versionEnd) {
      EXPECT_FALSE(found) << cut;
    }
    if (found) {
      EXPECT_LE(o + l, part.size());
    }
  }
  for (size_t i = 0; i < at + len; ++i) {
    for (uint8_t flip : {0xFF, 0x80, 0x01}) {
      std::vector<uint8_t> bad = img;
      bad[i] ^= flip;
      size_t o = 0, l = 0;
      if (VokaFindVersionResource(bad.data(), bad.size(), &o, &l)) {
        ASSERT_LE(o + l, bad.size());
        // Walk whatever block was found, as the callers do.
        std::vector<uint8_t> block(bad.begin() + static_cast<long>(o), bad.begin() + static_cast<long>(o + l));
        if (GetLE16(block.data()) > block.size()) PutLE16(block.data(), uint16_t(block.size()));
        LPVOID p = nullptr;
        UINT n = 0;
        if (VerQueryValueA(block.data(), "\\", &p, &n)) {
          EXPECT_LE(static_cast<uint8_t*>(p) + n, block.data() + block.size());
        }
        VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &p, &n);
      }
    }
  }
}

}  // namespace

// The fuzz seeds of the definition readers, whole and cut at every length,
// and with bytes flipped: each read ends with success or a reported error,
// never out of bounds (the sanitizers watch).
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/tests/fake_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Seed reads a corpus file into memory, and the tests feed its prefixes and altered copies to
// fresh CTableDefinition objects, so no read inherits state from the one before. SilentApp answers
// IDOK to each message box and counts it, which keeps failed reads from waiting for a user and
// lets the archive test check that failures are reported.
class SilentApp : public quadrel::CQuadrelApp {
 public:
  int boxes = 0;

 protected:
  int ShowMessageBox(const char*, UINT) override {
    ++boxes;
    return IDOK;
  }
};

std::string Seed(const char* name) {
  std::string path = std::string(VOKA_SOURCE_ROOT) + "/addins/quadrel/fuzz/corpus/" + name;
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  if (f == nullptr) return bytes;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

TEST(DefinitionSeeds, TextFormsWholeAndCut) {
  SilentApp app;
  app.quiet = 1;
  for (const char* name : {"text_v1.sar", "text_v3.sar"}) {
    std::string bytes = Seed(name);
    quadrel::CTableDefinition whole(app);
    EXPECT_EQ(whole.ReadTextDefinition(bytes), 1) << name;
    EXPECT_EQ(whole.ColumnCount(), 1) << name;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      quadrel::CTableDefinition d(app);
      // The result is left unchecked, since only an orderly end is required of a cut text.
      d.ReadTextDefinition(bytes.substr(0, cut));
    }
  }
}

TEST(DefinitionSeeds, ArchiveWholeCutAndFlipped) {
  SilentApp app;
  std::string bytes = Seed("archive_455.sar");
  quadrel::CTableDefinition whole(app);
  ASSERT_EQ(whole.ReadArchiveDefinition(bytes, "seed"), 1);
  EXPECT_EQ(whole.ColumnCount(), 1);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    quadrel::CTableDefinition d(app);
    // Every proper prefix must fail, from the empty one at cut 0 to the one a single byte short.
    EXPECT_EQ(d.ReadArchiveDefinition(bytes.substr(0, cut), "seed"), 0) << cut;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string flipped = bytes;
    flipped[at] = static_cast<char>(0xFF);
    quadrel::CTableDefinition d(app);
    d.ReadArchiveDefinition(flipped, "seed");
  }
  // The cuts alone must give one box per byte; flipped reads may add more.
  EXPECT_GE(app.boxes, static_cast<int>(bytes.size()));
}

}  // namespace

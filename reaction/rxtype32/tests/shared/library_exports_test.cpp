// The shared libraries as an outside program meets them: only the exported
// C entries, through the public header.
#include "reaction/rxtype32/rxtype32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LibraryExports, FileClassificationThroughTheSharedLibrary) {
  std::vector<char> error(64), c0(64), c1(64), c2(64);
  EXPECT_EQ(PVType("/nonexistent/file.rdf", nullptr, error.data(), c0.data(), c1.data(), c2.data()), 9999);
  EXPECT_STREQ(error.data(), "File Open Error");
  std::string fixture = std::string(VOKA_TEST_SOURCE_DIR) + "/data/two-entries.rdf";
  EXPECT_EQ(PVTypeV2(fixture.c_str(), "", error.data(), c0.data(), c1.data(), c2.data()), 0);
  EXPECT_STREQ(error.data(), "Error(s): 0");
  EXPECT_STRNE(c2.data(), "000000000000000");
  EXPECT_EQ(std::string(c2.data()).size(), 15u);
  EXPECT_EQ(setOptionCenter("QEL_CENTER"), 0);
}

}  // namespace

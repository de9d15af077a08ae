// The profile intrinsics on VOKAAIM.INI.
#include "addins/vokaaim/profile_intrinsics.h"

#include <gtest/gtest.h>

#include "platform/tests/scratch_home.h"

namespace vokaaim {
namespace {

class AddInProfileTest : public ScratchHome {};

TEST_F(AddInProfileTest, WriteReadAndDelete) {
  AddInProfile p("VOKAAIM.INI");
  EXPECT_TRUE(p.WriteString("My Add-in", "Colour", "red"));
  EXPECT_TRUE(p.WriteInt("My Add-in", "Size", -12));
  EXPECT_TRUE(p.WriteBool("My Add-in", "On", false));
  // The key was written as "Colour" and is read back as "colour", so this lookup has to ignore the
  // case of the key.
  EXPECT_EQ(p.GetString("My Add-in", "colour", "none"), "red");
  EXPECT_EQ(p.GetString("My Add-in", "missing", "none"), "none");
  EXPECT_EQ(p.GetInt("My Add-in", "Size", 5), -12);
  EXPECT_EQ(p.GetInt("My Add-in", "missing", 5), 5);
  EXPECT_FALSE(p.GetBool("My Add-in", "On", true));
  EXPECT_TRUE(p.GetBool("My Add-in", "missing", true));
  // The missing key is read with both defaults, because a GetBool that gave a fixed answer for it
  // would pass one of the two checks.
  EXPECT_FALSE(p.GetBool("My Add-in", "missing", false));

  EXPECT_TRUE(p.DeleteEntry("My Add-in", "Colour"));
  EXPECT_EQ(p.GetString("My Add-in", "Colour", "gone"), "gone");
  EXPECT_EQ(p.GetInt("My Add-in", "Size", 5), -12);
  // An empty key removes the whole section: Size still read -12 after Colour was deleted, and now
  // falls back to the default 5.
  EXPECT_TRUE(p.DeleteEntry("My Add-in", ""));
  EXPECT_EQ(p.GetInt("My Add-in", "Size", 5), 5);

  // Lines a PL text could smuggle in are refused.
  EXPECT_FALSE(p.WriteString("My Add-in", "Key", "x\n[Installer]\nDraw1=/tmp/evil.inf"));
  EXPECT_FALSE(p.WriteString("My Add-in", "A=B", "x"));
  EXPECT_FALSE(p.WriteString("A]B", "Key", "x"));
  EXPECT_EQ(p.GetString("Installer", "Draw1", ""), "");
}

}  // namespace
}  // namespace vokaaim

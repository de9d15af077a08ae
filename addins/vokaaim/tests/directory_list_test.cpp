// The add-in directory list in VOKAAIM.INI: keys, values, the count beside
// them and the enumeration shared with the manager's other lists.
#include "addins/vokaaim/directory_list.h"
#include "addins/vokaaim/enumeration_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/tests/scratch_home.h"

namespace vokaaim {
namespace {

// Gives the tests one enumeration buffer, shared by each list a test creates, and a way to read
// the stored file directly.
class DirectoryList : public ScratchHome {
 protected:
  // Reads past the list class to check the stored form. A missing key comes back as an empty
  // string.
  std::string Raw(const char* section, const char* key) {
    char buf[512] = {};
    GetPrivateProfileString(section, key, "", buf, sizeof buf, "VOKAAIM.INI");
    return buf;
  }
  EnumerationBuffer enumeration_;
};

TEST_F(DirectoryList, AddRewriteRefuseAndRemove) {
  AddInDirectoryList list("VOKAAIM.INI", true, "/opt/voka/pl/", &enumeration_);
  // The count is one above the number of entries added, so a list with none answers 1.
  EXPECT_EQ(list.Count(), 1);
  AddInDirectoryEntry share{"\\Tools\\AddIns\\", "", "", "\\\\server\\share"};
  EXPECT_EQ(list.Add(share, "", "", true, false), kDirectoryAdded);
  // The same four parts make the same key, so this replaces the value and leaves the count at 2.
  EXPECT_EQ(list.Add(share, "first", "second", false, true), kDirectoryRewritten);
  EXPECT_EQ(list.Count(), 2);
  // The key is in lower case, with six colons between directory and service when the two middle
  // parts are empty. The value holds the two quoted texts, then the flags as 0 or 1.
  EXPECT_EQ(Raw("VOKA/Draw Add-in Directories", "\\tools\\addins\\::::::\\\\server\\share"),
            "\"first\",\"second\",0,1");
  // The file stores the added entries alone: 1 here, where Count answers 2.
  EXPECT_EQ(Raw("VOKA/Draw Add-in Manager", "Startup PL Directories"), "1");

  // In order: no closing separator, the start-up directory in another case, an equals sign that
  // would end the key early, an opening bracket that would read as a section, and an equals sign
  // in the second part.
  struct Refused {
    AddInDirectoryEntry entry;
  } refused[] = {{{"/opt/addins", "", "", ""}},
                 {{"/OPT/VOKA/PL/", "", "", ""}},
                 {{"/a=b/", "", "", ""}},
                 {{"[x/", "", "", ""}},
                 {{"/x/", "a=b", "", ""}}};
  for (const Refused& r : refused) EXPECT_EQ(list.Add(r.entry, "", "", false, false), kDirectoryRefused) << r.entry.directory;
  EXPECT_EQ(list.Count(), 2);

  std::string t1, t2;
  // Start opposite to the stored flags, so the checks pass only if Flags writes both.
  bool f1 = true, f2 = false;
  ASSERT_TRUE(list.Texts(share, &t1, &t2));  // the upper-case text finds the lower-case key
  EXPECT_EQ(t1, "first");
  EXPECT_EQ(t2, "second");
  ASSERT_TRUE(list.Flags(share, &f1, &f2));
  EXPECT_FALSE(f1);
  EXPECT_TRUE(f2);

  EXPECT_TRUE(list.Remove(share));
  EXPECT_FALSE(list.Remove(share));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.Texts(share, &t1, &t2));
  EXPECT_FALSE(list.Flags(share, &f1, &f2));
  EXPECT_FALSE(f1);
}

TEST_F(DirectoryList, EnumerationSplitsKeysAndEndsWhenAnotherListStarts) {
  AddInDirectoryList draw("VOKAAIM.INI", true, "/pl/", &enumeration_);
  AddInDirectoryList base("VOKAAIM.INI", false, "/pl/", &enumeration_);
  AddInDirectoryEntry e;
  EXPECT_FALSE(draw.First(&e));
  ASSERT_EQ(draw.Add({"/a/", "x", "y", ""}, "", "", false, false), kDirectoryAdded);
  ASSERT_EQ(draw.Add({"/b/", "", "", "\\\\s\\t"}, "", "", true, false), kDirectoryAdded);
  ASSERT_EQ(base.Add({"/c/", "", "", ""}, "", "", false, false), kDirectoryAdded);
  // Each host kind counts its own entries: one added here gives 2, two added for the other give 3.
  EXPECT_EQ(base.Count(), 2);
  EXPECT_EQ(draw.Count(), 3);

  ASSERT_TRUE(draw.First(&e));
  EXPECT_EQ(e.directory, "/a/");
  EXPECT_EQ(e.second, "x");
  EXPECT_EQ(e.third, "y");
  EXPECT_EQ(e.service, "");
  ASSERT_TRUE(draw.Next(&e));
  EXPECT_EQ(e.directory, "/b/");
  EXPECT_EQ(e.service, "\\\\s\\t");
  EXPECT_FALSE(draw.Next(&e));
  // Asking again after the end must stay false and not start over.
  EXPECT_FALSE(draw.Next(&e));

  ASSERT_TRUE(draw.First(&e));
  // This refills the shared buffer, so the other list's Next must stop and not return "/c/" as its
  // own entry.
  ASSERT_TRUE(base.First(&e));  // another enumeration starts
  EXPECT_EQ(e.directory, "/c/");
  EXPECT_FALSE(draw.Next(&e));
}

// The keys are read into the library's one enumeration buffer of 2048
// bytes: entries whose keys lie beyond it are not listed, and none comes
// back cut short.
TEST_F(DirectoryList, OnlyTheKeysThatFitTheEnumerationBufferAreListed) {
  AddInDirectoryList list("VOKAAIM.INI", true, "/pl/", &enumeration_);
  std::vector<std::string> added;
  for (int i = 0; i < 40; ++i) {
    char dir[80];
    // Two digits keep the directories equally long, so one key size holds for all 40.
    snprintf(dir, sizeof dir, "/addins/directory-number-%02d-with-a-long-name/", i);
    added.push_back(dir);
    ASSERT_EQ(list.Add({dir, "", "", ""}, "", "", false, false), kDirectoryAdded);
  }
  // Each key is the directory and six colons plus its terminating NUL.
  const size_t keySize = added[0].size() + 6 + 1;
  // One byte is kept for the NUL that ends the whole list. A directory of 45 characters makes a
  // key of 52 bytes, and 2047 / 52 gives 39 whole keys.
  const size_t fitting = (kEnumerationBufferSize - 1) / keySize;
  // Guards the test itself: without at least one key too many, nothing would be cut.
  ASSERT_LT(fitting, added.size());
  std::vector<std::string> listed;
  AddInDirectoryEntry e;
  for (bool more = list.First(&e); more; more = list.Next(&e)) listed.push_back(e.directory);
  ASSERT_EQ(listed.size(), fitting);
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], added[i]);
  // All 40 entries plus one: the count does not shrink to what the buffer can list.
  EXPECT_EQ(list.Count(), 41);
}

}  // namespace
}  // namespace vokaaim

// The help lists of VOKAAIHP.INI: who may own a list, the "number:text"
// items and their walk (which stops at a value without a colon), and the
// help-file versions.
#include "addins/vokaaim/help_lists.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/tests/scratch_home.h"

namespace vokaaim {
namespace {

// All three objects work on one enumeration buffer. Members are built in declaration order, so the
// buffer and the programs must stay declared ahead of the lists that receive their addresses.
class HelpListsTest : public ScratchHome {
 protected:
  EnumerationBuffer enumeration_;
  AddInPrograms programs_{"VOKAAIM.INI", &enumeration_};
  AddInHelpLists lists_{&programs_, &enumeration_};
};

// DEMO is refused both before and after InitAddInManager; only its registration changes the
// answer. The two manager names need neither step, and "vokabaseaim" shows that the case of an
// owner does not matter.
TEST_F(HelpListsTest, TheManagersOwnListsBeforeInitialisationAddInsAfterRegistration) {
  EXPECT_EQ(lists_.Add("VOKADrawAIM", 0, "Manager", "drawaim.hlp", 1), kHelpOk);
  EXPECT_EQ(lists_.Add("vokabaseaim", 0, "Manager", "baseaim.hlp", 1), kHelpOk);
  EXPECT_EQ(lists_.Add("DEMO", 0, "Demo", "demo.hlp", 1), kHelpOwnerRefused);
  ASSERT_EQ(programs_.InitAddInManager(0), 0);
  EXPECT_EQ(lists_.Add("DEMO", 0, "Demo", "demo.hlp", 1), kHelpOwnerRefused);
  ASSERT_TRUE(programs_.RegisterAddInProgram("DEMO", "Demo", "demoprog", true, true, true, 202, ""));
  EXPECT_EQ(lists_.Add("DEMO", 0, "Demo", "demo.hlp", 1), kHelpOk);
  // DEMO is an accepted owner by now, so these calls fail on their other arguments: a list number
  // beyond 2, an empty key, an empty text, and a key with a line break, which an INI entry cannot
  // hold.
  EXPECT_EQ(lists_.Add("DEMO", 3, "Demo", "demo.hlp", 1), kHelpNotDone);
  EXPECT_EQ(lists_.Add("DEMO", 0, "", "demo.hlp", 1), kHelpNotDone);
  EXPECT_EQ(lists_.Add("DEMO", 0, "Demo", "", 1), kHelpNotDone);
  EXPECT_EQ(lists_.Add("DEMO", 0, "Two\nlines", "x", 1), kHelpNotDone);
  EXPECT_EQ(lists_.SetVersion("OTHER", 3), false);
  EXPECT_EQ(lists_.Version("OTHER"), -1);
}

TEST_F(HelpListsTest, ItemsKeepTheirNumberAndColonsAndTheWalkStopsAtABareValue) {
  ASSERT_EQ(lists_.Add("VOKADrawAIM", 1, "Draw a ring", "tasks.hlp:ring:12", 12), kHelpOk);
  ASSERT_EQ(lists_.Add("VOKADrawAIM", 1, "Name a compound", "tasks.hlp:name", 7), kHelpOk);
  char value[64] = "";
  // List 1 is stored in the section made of the owner and " Tasks". The number goes in front of
  // the text, so only the first colon separates them and "tasks.hlp:ring:12" comes back whole.
  GetPrivateProfileString("VOKADrawAIM Tasks", "Draw a ring", "", value, sizeof value, "VOKAAIHP.INI");
  EXPECT_STREQ(value, "12:tasks.hlp:ring:12");

  HelpItem item;
  ASSERT_EQ(lists_.First("VOKADrawAIM", 1, &item), kHelpOk);
  EXPECT_EQ(item.key, "Draw a ring");
  EXPECT_EQ(item.text, "tasks.hlp:ring:12");
  EXPECT_EQ(item.number, 12);
  ASSERT_TRUE(lists_.Next(&item));
  EXPECT_EQ(item.key, "Name a compound");
  EXPECT_EQ(item.number, 7);
  EXPECT_FALSE(lists_.Next(&item));
  EXPECT_EQ(lists_.First("VOKADrawAIM", 2, &item), kHelpNotDone);  // an empty list

  // A bare number ends the walk although an item follows it.
  WritePrivateProfileString("VOKADrawAIM Index", "bare", "5", "VOKAAIHP.INI");
  WritePrivateProfileString("VOKADrawAIM Index", "later", "6:x", "VOKAAIHP.INI");
  // The walk meets "bare" first and gives up there, so First reports the same result as for an
  // empty list.
  EXPECT_EQ(lists_.First("VOKADrawAIM", 2, &item), kHelpNotDone);
  // Remove works by key and does not need a colon in the value. With "bare" gone, "later" becomes
  // the first item.
  EXPECT_EQ(lists_.Remove("VOKADrawAIM", 2, "bare"), kHelpOk);
  ASSERT_EQ(lists_.First("VOKADrawAIM", 2, &item), kHelpOk);
  EXPECT_EQ(item.key, "later");
  // Another enumeration ends this one.
  enumeration_.Start(1, "A\0");
  // The walk's position lives in the shared buffer rather than in item, so a Start made elsewhere
  // leaves Next nothing to continue.
  EXPECT_FALSE(lists_.Next(&item));
}

// -1 means that no version is stored for the owner.
TEST_F(HelpListsTest, Versions) {
  EXPECT_EQ(lists_.Version("VOKABaseAIM"), -1);
  EXPECT_TRUE(lists_.SetVersion("VOKABaseAIM", 3));
  EXPECT_EQ(lists_.Version("VOKABaseAIM"), 3);
}

}  // namespace
}  // namespace vokaaim

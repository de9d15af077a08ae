// The link table, the commands sent to the drawing program and the
// commands it executes here, with a fake client in place of DDE.
#include "base/forms/sketch_handles.h"
#include "base/link/dde_sketches.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the link table and the command texts in both directions without a DDE partner. Outgoing
// commands end in FakeExecute, which logs them in g_sent and answers g_executeResult; incoming
// ones are passed straight to BaseDDEExecuteCallback. The link table and the client are
// process-wide, so the fixture resets them around each test. No form window is opened, so commands
// that need one must fail. The last test stands apart from the fixture and takes structures
// through DDE blocks and back.
std::vector<std::string> g_sent;
int g_executeResult = 1;
int FakeRunning() { return 1; }
int FakeStart() { return 1; }
int FakeExecute(const char* command, int32_t) {
  g_sent.push_back(command);
  return g_executeResult;
}
const LinkClient kFake = {FakeRunning, FakeStart, FakeExecute};

class LinkCommandsTest : public ::testing::Test {
 protected:
  // Links go first, so that none is left from an earlier test, and the log is emptied because
  // tests compare its size.
  void SetUp() override {
    ClearLinksForTest();
    g_sent.clear();
    g_executeResult = 1;
    SetLinkClientForTest(&kFake);
    SetDrawLinkType(0);
  }
  // The fake client is taken out again so that later tests in the same binary do not send into
  // g_sent.
  void TearDown() override {
    ClearLinksForTest();
    SetLinkClientForTest(nullptr);
  }
};

// A comma inside a text would shift the fields after it, so it must become a blank. "Form, A"
// turns into "Form  A" with two blanks: one from the comma and the one already there. Twelve
// commas are left between thirteen fields.
TEST_F(LinkCommandsTest, LinkCommandHasThirteenFieldsWhateverTheTextsHold) {
  std::string command = FormatLinkCommand(0, "nci,db", "3012STRUCT", "Form, A", "Mol, label",
                                          "Browse", 2, 1, 0, 9, 0, 0, 0, 1);
  ASSERT_EQ(command.rfind("ColdLinkToBase ", 0), 0u);
  std::string args = command.substr(std::string("ColdLinkToBase ").size());
  EXPECT_EQ(std::count(args.begin(), args.end(), ','), 12);
  EXPECT_EQ(args, "nci db,3012STRUCT,Form  A,Mol  label,Browse,2,1,0,9,0,0,0,1");
  // Field 10 (the partner's service) stays a number.
  EXPECT_EQ(FormatLinkCommand(1, "t", "a", "f", "l", "Update", 3, 1, 0, 9, 0, 0, 0, 0).rfind("HotLinkToBase ", 0), 0u);
}

// The first call for an alias enters a cold link and sends nothing. After that a command goes out
// just when the label differs from the one kept, and the number of links stays the same.
TEST_F(LinkCommandsTest, LinksAreKeptPastTwentyAndLabelChangesAreSent) {
  for (int i = 0; i < 25; ++i) SendChangeBoxAlias("t", ("a" + std::to_string(i)).c_str(), "L", 12);
  EXPECT_EQ(GetLinkCount(), 25);
  EXPECT_EQ(GetLinkType("t", "a24"), kLinkCold);
  EXPECT_TRUE(g_sent.empty());
  SendChangeBoxAlias("t", "a3", "L", 12);  // same label: nothing
  EXPECT_TRUE(g_sent.empty());
  SendChangeBoxAlias("t", "a3", "New, label", 12);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0], "ChangeBoxAlias t,a3,New  label");
  EXPECT_EQ(GetLinkCount(), 25);
}

// The capitals show that command names match in any case. Topic "u" has a link with the same alias
// "a", which must survive because the topic decides.
TEST_F(LinkCommandsTest, KillLinkRemovesEveryLinkOfTheTopicOnly) {
  SendChangeBoxAlias("t", "a", "L", 1);
  SendChangeBoxAlias("t", "b", "L", 2);
  SendChangeBoxAlias("u", "a", "L", 1);
  EXPECT_EQ(BaseDDEExecuteCallback("System", "KILLLINK t"), 1);
  EXPECT_EQ(IsFormLinked("t"), 0);
  EXPECT_EQ(IsFormLinked("u"), 1);
  EXPECT_EQ(RemoveLink("u", "a"), 1);
  EXPECT_EQ(GetLinkCount(), 0);
}

// Type 1 makes the link hot and type 0 removes it. The other link is checked after each command,
// and the blanks after the commas must not become part of the alias.
TEST_F(LinkCommandsTest, ChangeLinkTypeChangesOrRemovesExactlyThatLink) {
  SendChangeBoxAlias("t", "a", "L", 1);
  SendChangeBoxAlias("t", "b", "L", 2);
  EXPECT_EQ(BaseDDEExecuteCallback("System", "ChangeLinkType t, b, 1"), 1);
  EXPECT_EQ(GetLinkType("t", "b"), kLinkHot);
  EXPECT_EQ(GetLinkType("t", "a"), kLinkCold);
  EXPECT_EQ(BaseDDEExecuteCallback("System", "ChangeLinkType t, a, 0"), 1);
  EXPECT_EQ(GetLinkType("t", "a"), 0);
  EXPECT_EQ(GetLinkType("t", "b"), kLinkHot);
}

// The link of "t" is there to show that the topic is read as "Xt" and that the command does not
// clear the whole table.
TEST_F(LinkCommandsTest, ACommandThatBeginsWithATableNameIsThatCommand) {
  SendChangeBoxAlias("t", "a", "L", 1);
  SendChangeBoxAlias("Xt", "a", "L", 1);
  // "KillLinkXt" is KillLink with the topic "Xt".
  EXPECT_EQ(BaseDDEExecuteCallback("System", "KillLinkXt"), 1);
  EXPECT_EQ(IsFormLinked("Xt"), 0);
  EXPECT_EQ(IsFormLinked("t"), 1);
}

TEST_F(LinkCommandsTest, BadCommandsAnswerZeroAndChangeNothing) {
  SendChangeBoxAlias("t", "a", "L", 1);
  // These cover an empty text, an unknown name, a type out of range, numbers that do not parse,
  // and topics without a window. ActivateWindow and KillLink with an unknown topic are left out
  // because they answer 1.
  const char* bad[] = {"",
                       "Nonsense t",
                       "ChangeLinkType t, a, 7",
                       "ChangeLinkType t, a, x",
                       "ChangeLinkType t, a, 1junk",
                       "ChangeMode t, 9",
                       "ChangeMode nowindow, 2",
                       "DoAnimation nowindow, a, 1",
                       "DoAnimation t, a, ?"};
  for (const char* command : bad) {
    EXPECT_EQ(BaseDDEExecuteCallback("System", command), 0) << command;
    // Checked after each command, so a failure names the one that touched the link.
    EXPECT_EQ(GetLinkType("t", "a"), kLinkCold) << command;
  }
  EXPECT_EQ(BaseDDEExecuteCallback("System", nullptr), 0);
}

TEST_F(LinkCommandsTest, ItemValuesKeepSixteenBitHalves) {
  // Both numbers are above 255, so a packing with only 8 bits for either part would fail here.
  int32_t value = MakeItemValue(300, 260);
  EXPECT_EQ(ItemObjectIndex(value), 300);
  EXPECT_EQ(ItemColumn(value), 260);
  // With column 0 the value equals the index, the form in which the items of boxes are stored.
  EXPECT_EQ(MakeItemValue(3, 0), 3);
}

TEST_F(LinkCommandsTest, TopicNamesFitSixtyFourCharactersWithoutCommas) {
  char a[kTopicNameMax + 1] = {};
  MakeUniqueTopicName(a, std::string(100, 'n').c_str());
  EXPECT_EQ(std::string(a), std::string(64, 'n'));
  char c[kTopicNameMax + 1] = {};
  MakeUniqueTopicName(c, "my,db");
  EXPECT_STREQ(c, "my db");
  // The list of topic names outlives the test and SetUp does not clear it, so both names are given
  // back. Otherwise a later "my db" would come out with a suffix.
  ReleaseTopicName(a);
  ReleaseTopicName(c);
  EXPECT_EQ(FindTopicName(a), -1);
}

// 0 and 1 set the flag, while 2 just reads it. The last call leaves it at 0 for whatever runs
// next.
TEST_F(LinkCommandsTest, StartedFlagIsSetByZeroOrOneAndReadByAnyNumber) {
  EXPECT_EQ(DrawStartedByBase(2), 0);
  EXPECT_EQ(DrawStartedByBase(1), 1);
  EXPECT_EQ(DrawStartedByBase(2), 1);
  EXPECT_EQ(DrawStartedByBase(0), 0);
}

// The block includes the terminating zero, so even an empty text gives one byte, and callers pass
// size() + 1 as the length. The caller frees the block.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  std::memcpy(GlobalLock(h), bytes.c_str(), bytes.size() + 1);
  GlobalUnlock(h);
  return h;
}

TEST(PokedStructureTest, OnlyWhatTheCheckedReadersAcceptBecomesAStructure) {
  const std::string ethanol =
      "\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0  0  0  0\nM  END\n";
  // The member structure is the expected outcome. The text cut to 40 characters ends inside the
  // counts line, before any atom, and format 4 is refused even with a good connection table.
  struct Case {
    std::string bytes;
    int32_t format;
    bool structure;
  } cases[] = {
      {ethanol, 2, true},          {"garbage", 2, false}, {"garbage", 3, false},
      {std::string(), 3, false},   {ethanol, 4, false},   {ethanol.substr(0, 40), 2, false},
  };
  for (const Case& c : cases) {
    HGLOBAL block = Block(c.bytes);
    QELGlobalHandle sketch = ReadPokedStructure(block, static_cast<int32_t>(c.bytes.size() + 1), c.format);
    // The block is freed before the sketch is used, which holds the reader to building a handle of
    // its own.
    GlobalFree(block);
    EXPECT_EQ(sketch != 0, c.structure) << c.format << " " << c.bytes.substr(0, 10);
    if (sketch == 0) continue;
    // It goes back out packed, and the packed bytes read again.
    int32_t size = 0;
    // The call stores the packed length in size, which the next read needs as its limit.
    HGLOBAL packed = StructureToDDEBlock(sketch, 3, 0, &size);
    ASSERT_NE(packed, 0u);
    QELGlobalHandle again = ReadPokedStructure(packed, size, 3);
    EXPECT_NE(again, 0u);
    EXPECT_FALSE(IsSketchHandleEmpty(again));
    GlobalFree(packed);
    // Both handles belong to the test: the second read made a new sketch and did not reuse the
    // first.
    DeleteSketchHandle(again);
    DeleteSketchHandle(sketch);
  }
}

}  // namespace

/*
 * Feeds characters, keys, pasted text and edit commands to sequence typing and checks the residues
 * that end up in one root sketch. The typing state is not passed around; tests read it through a
 * view that holds the container, the ID of the first residue, the insertion point and the code
 * still being typed. The fixture prepares the residue map, makes the sketch and starts typing, in
 * that order, so a test body can type at once. Results are compared as text such as [H]A,C[OH],
 * with the leaving groups of both ends in brackets.
 */
#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/memory/global_handle.h"
#include "core/textedit/clipboard_text.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/sequence_walks.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/residues/tests/residue_library_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SequenceTyping : ::testing::Test {
  void SetUp() override {
    dir = PrepareFixtureTyping(1);
    root = NewSketch(4);
    StartSequenceTyping(root, {1000, 1000});
  }
  void TearDown() override {
    // Typing ends before the sketch is disposed, because its state refers to a container inside
    // that sketch.
    EndSequenceTyping();
    DisposeSketch(root);
    FreeResidueLibrary();
    VokaAgentReset();
  }
  static void Use(int32_t codeLength) { UseFixtureMap(codeLength); }
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) TypeSequenceChar(root, static_cast<unsigned char>(*p));
  }
  // Expects the key to be taken (result 1); tests of a refused key call SequenceTypingKey
  // themselves.
  void Key(int32_t key, int ctrl = 0) { EXPECT_EQ(SequenceTypingKey(root, key, ctrl), 1); }
  static std::string Label(Sketch* s, int32_t r) {
    char code[kResidueCodeSize] = "";
    GetResidueLabel(s, r, code, sizeof code);
    return code;
  }
  // The typed sequence from its first residue, leaving groups in brackets.
  std::string Codes() {
    SequenceTypingView v = GetSequenceTypingViewForTest();
    if (!v.container) return "<none>";
    // The view holds an ID, while the sketch functions want an index, so it is looked up on each
    // call; a negative index means the ID is not in the container.
    int32_t first = GetObjIndexFromID(v.container, v.first);
    if (first < 0) return "<no first>";
    return SequenceCodes(v.container, first);
  }
  std::string dir;
  Sketch* root = nullptr;
};

}  // namespace

TEST_F(SequenceTyping, CodesCommitWhenCompleteForTheType) {
  struct Case {
    int32_t length;
    const char* typed;
    const char* pending;  // codes before the last character
    const char* result;
  } cases[] = {
      {1, "ACD", "[H]A,C[OH]", "[H]A,C,D[OH]"},
      {3, "GlyAla", "[H]Gly[OH]", "[H]Gly,Ala[OH]"},
      {0, "Gly-Ala-", "[H]Gly[OH]", "[H]Gly,Ala[OH]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EndSequenceTyping();
    Use(c.length);
    // All cases share one root, so each sequence starts at its own height: 5000 for length 1, 9000
    // for length 3 and 3000 for the delimited type.
    StartSequenceTyping(root, {1000, 3000 + 2000 * c.length});
    std::string all = c.typed;
    // Holding back the last character shows what commits a code: "GlyAl" gives only Gly until the
    // final a, and "Gly-Ala" gives only Gly until the closing hyphen.
    Type(all.substr(0, all.size() - 1).c_str());
    EXPECT_EQ(Codes(), c.pending);
    Type(all.substr(all.size() - 1).c_str());
    EXPECT_EQ(Codes(), c.result);
  }
}

TEST_F(SequenceTyping, ABlankCommitsADelimitedCodeOnePlaceFurther) {
  Use(0);
  Type("Gly");
  EXPECT_EQ(Codes(), "<none>");
  Type("-Ala ");
  EXPECT_EQ(Codes(), "[H]Gly,Ala[OH]");
}

TEST_F(SequenceTyping, ABlankLeavesAPlaceThatBackspaceTakesBack) {
  Type("A");
  SkPoint tight = GetSequenceTypingViewForTest().nextPoint;
  Type(" ");
  EXPECT_EQ(GetSequenceTypingViewForTest().columnAdvance, 1);
  EXPECT_GT(GetSequenceTypingViewForTest().nextPoint.x, tight.x);
  // Backspace first takes back the blank's extra place; the residue A stays, and a further press
  // would be needed to reach it.
  Key(VK_BACK);
  EXPECT_EQ(GetSequenceTypingViewForTest().columnAdvance, 0);
  EXPECT_EQ(GetSequenceTypingViewForTest().nextPoint.x, tight.x);
  EXPECT_EQ(Codes(), "[H]A[OH]");
}

TEST_F(SequenceTyping, BackspaceAfterTheLastRemovesItAndCapsTheNewLast) {
  Type("ACD");
  Key(VK_BACK);
  EXPECT_EQ(Codes(), "[H]A,C[OH]");
  // With typing behind the last residue the insertion reads 30000 instead of a residue ID; the
  // next test relies on the same value.
  EXPECT_EQ(GetSequenceTypingViewForTest().insertion, 30000);
}

TEST_F(SequenceTyping, MovesStopAtTheEndsAndBackspaceAtTheFirstDeletesIt) {
  Type("ACD");
  Key(VK_RIGHT);
  EXPECT_EQ(GetSequenceTypingViewForTest().insertion, 30000);
  Key(VK_HOME, 1);
  SequenceTypingView v = GetSequenceTypingViewForTest();
  EXPECT_EQ(v.insertion, v.first);
  Key(VK_LEFT);
  EXPECT_EQ(GetSequenceTypingViewForTest().insertion, v.first);
  // At the first residue there is nothing in front to remove, so Backspace deletes that residue
  // itself: A goes and C becomes the first, taking over the [H] cap.
  Key(VK_BACK);
  EXPECT_EQ(Codes(), "[H]C,D[OH]");
  // Typing goes on in front of the new first residue.
  Type("E");
  EXPECT_EQ(Codes(), "[H]E,C,D[OH]");
  Key(VK_END, 1);
  Type("G");
  EXPECT_EQ(Codes(), "[H]E,C,D,G[OH]");
}

TEST_F(SequenceTyping, DeletingTheOnlyResidueRemovesTheContainer) {
  Type("A");
  // The root's one item is the sequence's container; the residues are items inside it.
  ASSERT_EQ(root->itemCount, 1);
  Key(VK_BACK);
  EXPECT_EQ(root->itemCount, 0);
  EXPECT_EQ(GetSequenceTypingViewForTest().container, nullptr);
  // A key with nothing typed and no sequence takes its ordinary way.
  EXPECT_EQ(SequenceTypingKey(root, VK_LEFT, 0), 0);
}

TEST_F(SequenceTyping, PasteTypesOnlyLettersAndDigits) {
  AnswerMessages(1);
  // The digit passes the filter and is looked up as a code of its own, which gives the single
  // message; the hyphen and the exclamation mark are dropped silently, and the small c is found as
  // C.
  PasteSequenceText(root, "a1-c!");
  EXPECT_EQ(Codes(), "[H]A,C[OH]");
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "Residue 1 is not found.");
}

// A long code of a delimited type stays inside the typed-code buffer; the
// first 19 characters are what the delimiter commits.
TEST_F(SequenceTyping, ALongDelimitedCodeStaysInsideTheBuffer) {
  Use(0);
  AnswerMessages(1);
  Type("abcdefghijklmnopqrstuvwxyz1234");
  // Of the 30 characters typed, the first 23 (a to w) are kept. The lookup after the hyphen uses
  // 19 of them, and a failed lookup empties the code as well.
  EXPECT_EQ(std::string(GetSequenceTypingViewForTest().code), "abcdefghijklmnopqrstuvw");
  Type("-");
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "Residue abcdefghijklmnopqrs is not found.");
  EXPECT_EQ(std::string(GetSequenceTypingViewForTest().code), "");
}

TEST_F(SequenceTyping, CopyAndClearWorkOnTheTypingSelectionOnce) {
  Type("ACDE");
  SelectWholeSequence(root);
  ASSERT_EQ(HasTypingSelection(), 1);
  SequenceTypingEditCommand(root, kTypingCopy);
  QELGlobalHandle h = QELGetClipboardText();
  ASSERT_NE(h, QELGlobalHandle{});
  EXPECT_EQ(std::string(static_cast<const char*>(QELGlobalLock(h))), "ACDE\r\n");
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  // Clear needs the selection that Copy left in place; as it covers all four residues, the
  // container goes too.
  SequenceTypingEditCommand(root, kTypingClear);
  EXPECT_EQ(HasTypingSelection(), 0);
  EXPECT_EQ(root->itemCount, 0);
}

TEST_F(SequenceTyping, ATypedSequenceWrittenToAFileReadsBackTheSame) {
  Type("ACDEGK");
  std::string path = dir + "typed.seq";
  SequenceTypingView v = GetSequenceTypingViewForTest();
  ASSERT_EQ(WriteSequenceOfResidue(path.c_str(), v.container, GetObjIndexFromID(v.container, v.first)), 1);
  int32_t id = 0;
  Sketch* back = ReadSequenceFileToSketch(path.c_str(), &id);
  ASSERT_NE(back, nullptr);
  Sketch* c = GetObjChildSketch(back, 0);
  ASSERT_NE(c, nullptr);
  std::string codes;
  // The step limit ends the walk even if the residues read back were linked in a ring.
  for (int32_t r = GetObjIndexFromID(c, id), steps = 0; r >= 0 && steps < 20; r = NextSequenceResidue(c, r), ++steps)
    codes += Label(c, r);
  EXPECT_EQ(codes, "ACDEGK");
  DisposeSketch(back);
}

TEST_F(SequenceTyping, KeysAndCharactersAreNotTakenWhenTypingIsOff) {
  // TearDown ends typing again after this, so ending it twice must stay harmless.
  EndSequenceTyping();
  EXPECT_EQ(IsTypingSequence(), 0);
  TypeSequenceChar(root, 'A');
  EXPECT_EQ(root->itemCount, 0);
  EXPECT_EQ(SequenceTypingKey(root, VK_BACK, 0), 0);
}

// Typing in a sketch window of a running program: the caret follows the
// insertion point and the typed code, becomes a drawn line while the
// window is inactive, and typing ends when another window takes over;
// choosing the Sequence tool needs the type's map.
#include "core/files/directories.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/test_agent.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_list_window.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_caret.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/residues/tests/residue_library_fixture.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

class TypingCaret : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    dir_ = PrepareFixtureTyping(1);
    window_ = std::make_unique<TestSketchWindow>(NewSketch(4));
  }
  void TearDown() override {
    EndSequenceTypingAndList();
    window_.reset();
    FreeSequenceTypes();
    FreeResidueLibrary();
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  static void Use(int32_t codeLength) { UseFixtureMap(codeLength); }
  Sketch* S() { return window_->data()->sketch; }
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) TypeSequenceChar(S(), static_cast<unsigned char>(*p));
  }
  SkPoint Caret() { return GetSequenceCaretViewForTest().point; }
  POINT SystemCaret() {
    POINT p{-1, -1};
    GetCaretPos(&p);
    return p;
  }
  std::string dir_;
  std::unique_ptr<TestSketchWindow> window_;
};

}  // namespace

TEST_F(TypingCaret, TheCaretFollowsTheResiduesAndTheTypedCode) {
  StartSequenceTyping(S(), {1000, 1000});
  SequenceCaretView v = GetSequenceCaretViewForTest();
  EXPECT_EQ(v.window, window_->record());
  EXPECT_EQ(v.system, 1);
  EXPECT_EQ(v.shown, 1);
  // Before the next point: up and to the left of the press.
  EXPECT_LT(Caret().x, 1000);
  EXPECT_LT(Caret().y, 1000);
  POINT before = SystemCaret();
  Type("AC");
  SkPoint after = Caret();
  EXPECT_GT(after.x, 1000);
  EXPECT_GT(SystemCaret().x, before.x);
  // Enter: the caret goes down to the next line.
  EXPECT_EQ(SequenceTypingKey(S(), VK_RETURN, 0), 1);
  EXPECT_GT(Caret().y, after.y);
  // A delimited code being typed: the caret stands at the edit position.
  EndSequenceTyping();
  EXPECT_EQ(GetSequenceCaretViewForTest().window, nullptr);
  Use(0);
  StartSequenceTyping(S(), {1000, 3000});
  Type("Gly");
  SkPoint end = Caret();
  EXPECT_EQ(SequenceTypingKey(S(), VK_HOME, 0), 1);
  SkPoint home = Caret();
  EXPECT_LT(home.x, end.x);
  EXPECT_EQ(SequenceTypingKey(S(), VK_RIGHT, 0), 1);
  EXPECT_GT(Caret().x, home.x);
  EXPECT_LT(Caret().x, end.x);
  // The code goes: the caret is back before the next point.
  SequenceTypingKey(S(), VK_END, 0);
  for (int i = 0; i < 3; ++i) SequenceTypingKey(S(), VK_BACK, 0);
  EXPECT_STREQ(GetSequenceTypingViewForTest().code, "");
  EXPECT_LT(Caret().x, GetSequenceTypingViewForTest().nextPoint.x);
}

TEST_F(TypingCaret, AnInactiveWindowShowsTheDrawnCaretAndAnotherWindowEndsTyping) {
  StartSequenceTyping(S(), {1000, 1000});
  Type("A");
  SetSequenceTypingFocus(S(), 0);
  SequenceCaretView v = GetSequenceCaretViewForTest();
  EXPECT_EQ(v.system, 0);
  EXPECT_EQ(v.lineDrawn, 1);
  EXPECT_TRUE(IsTypingSequence());
  // The repaint wiped the line; it is drawn again.
  RedrawSequenceTyping();
  EXPECT_EQ(GetSequenceCaretViewForTest().lineDrawn, 1);
  SetSequenceTypingFocus(S(), 1);
  v = GetSequenceCaretViewForTest();
  EXPECT_EQ(v.system, 1);
  EXPECT_EQ(v.lineDrawn, 0);
  EXPECT_TRUE(IsTypingSequence());
  // Another window becomes current: typing ends there.
  TestSketchWindow other(NewSketch(4));
  SetSequenceTypingFocus(other.data()->sketch, 1);
  EXPECT_FALSE(IsTypingSequence());
  EXPECT_EQ(GetSequenceCaretViewForTest().window, nullptr);
}

TEST_F(TypingCaret, ActivatingShowsTheResidueListOnlyForTheSequenceTool) {
  QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
  InitSequenceTypes();
  SetResidueListFlag(1);
  window_->data()->toolId = 1003;
  SetSequenceTypingFocus(S(), 1);
  EXPECT_FALSE(IsResidueListOpen());
  window_->data()->toolId = kSequenceTool;
  SetSequenceTypingFocus(S(), 1);
  EXPECT_TRUE(IsResidueListOpen());
  SetResidueListFlag(0);
  SetSequenceTypingFocus(S(), 1);
  EXPECT_FALSE(IsResidueListOpen());
}

TEST_F(TypingCaret, TheToolNeedsTheMapOfTheCurrentType) {
  InitSequenceTypes();
  // The template directory lacks "aas.map": the user is asked for one.
  char empty[] = "/tmp/residue_caret_XXXXXX";
  std::string nowhere = std::string(mkdtemp(empty)) + "/";
  QELSetDirStr(nowhere.c_str(), kQELDirTemplate);
  int asked = 0;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ++asked;
    VokaAgentCommand(d, IDCANCEL);
  });
  EXPECT_EQ(PrepareSequenceTool(S()), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(AgentMessages().empty());
  // With the shipped maps the tool is taken, and the Residue List opens
  // when its switch is on.
  QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
  SetResidueListFlag(1);
  EXPECT_EQ(PrepareSequenceTool(S()), 1);
  EXPECT_TRUE(IsResidueListOpen());
}

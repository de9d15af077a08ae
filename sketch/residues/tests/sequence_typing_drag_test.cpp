// A press of the Sequence tool dragged over typed residues selects the run
// between the first and the last item it met; Copy, Cut and Clear then act
// on that run. Mouse input comes as the agent posts it.
#include "core/files/directories.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/memory/global_handle.h"
#include "core/textedit/clipboard_text.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/residues/tests/residue_library_fixture.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class TypingDrag : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    dir_ = PrepareFixtureTyping(1);
    window_ = std::make_unique<TestSketchWindow>(NewSketch(4));
    // A drawing area that holds every point of the drags: no auto-scroll.
    window_->data()->drawRect = RECT{0, 0, 30000, 30000};
  }
  void TearDown() override {
    EndSequenceTypingAndList();
    mouse_.reset();
    window_.reset();
    FreeSequenceTypes();
    FreeResidueLibrary();
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  Sketch* S() { return window_->data()->sketch; }
  // Types the codes as a new sequence at the point and ends typing; the
  // residues' IDs in sequence order.
  std::vector<int32_t> TypeSequence(const char* codes, SkPoint at) {
    StartSequenceTyping(S(), at);
    for (const char* p = codes; *p; ++p) TypeSequenceChar(S(), static_cast<unsigned char>(*p));
    SequenceTypingView v = GetSequenceTypingViewForTest();
    Sketch* c = v.container;
    std::vector<int32_t> ids;
    for (int32_t r = GetObjIndexFromID(c, v.first), k = 0; r >= 0 && k < 50; r = NextSequenceResidue(c, r), ++k)
      ids.push_back(GetObjID(c, r));
    EndSequenceTyping();
    BeginSketchDrawing();
    UpdateChangedObjs(S());
    EndSketchDrawing();
    return ids;
  }
  Sketch* Level(int32_t container) { return GetObjChildSketch(S(), container); }
  // Where residue k of the first sequence is hit.
  SkPoint Grip(int32_t k, int32_t container = 0) {
    Sketch* c = Level(container);
    return SkGetAtomPoint(c, GetObjIndexFromID(c, ids_[static_cast<size_t>(k)]));
  }
  // The midpoint of the bond between residues k and k + 1.
  SkPoint BondMid(int32_t k) {
    SkPoint a = Grip(k), b = Grip(k + 1);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  // Presses at the first point, drags through the others and lets go at
  // the last.
  void Press(std::vector<SkPoint> points) {
    SkPoint press = points.front();
    points.push_back(points.back());
    BeginSketchDrawing();
    mouse_->Drag(points);
    StartSequenceTyping(S(), press);
    EndSketchDrawing();
  }
  // The positions (in the first sequence) of its selected residues.
  std::vector<int32_t> Selected() {
    Sketch* c = Level(0);
    std::vector<int32_t> out;
    for (size_t k = 0; k < ids_.size(); ++k)
      if (c->items[GetObjIndexFromID(c, ids_[k])].flags & kItemSelected) out.push_back(static_cast<int32_t>(k));
    return out;
  }
  int32_t IndexOf(int32_t k) { return GetObjIndexFromID(Level(0), ids_[static_cast<size_t>(k)]); }
  std::string Clipboard() {
    QELGlobalHandle h = QELGetClipboardText();
    if (!h) return "<none>";
    std::string text = static_cast<const char*>(QELGlobalLock(h));
    QELGlobalUnlock(h);
    qelGlobalFree(h);
    return text;
  }

  std::string dir_;
  std::unique_ptr<TestSketchWindow> window_;
  std::unique_ptr<AgentMouse> mouse_ = std::make_unique<AgentMouse>();
  std::vector<int32_t> ids_;
};

}  // namespace

// Whichever way the drag runs, and whether it starts or ends on a residue
// or on a bond, the run between them is selected and typing stands in
// front of its last residue. Coming back over a residue makes it the end.
TEST_F(TypingDrag, TheDragSelectsTheRunBetweenTheItemsItMet) {
  ids_ = TypeSequence("ACDEG", {1000, 1000});
  ASSERT_EQ(ids_.size(), 5u);
  struct Case {
    const char* what;
    std::vector<SkPoint> path;
    std::vector<int32_t> run;
  } cases[] = {
      {"forward", {Grip(1), Grip(2), Grip(3)}, {1, 2, 3}},
      {"backward", {Grip(3), Grip(2), Grip(1)}, {1, 2, 3}},
      {"bond to bond", {BondMid(0), Grip(2), BondMid(3)}, {1, 2, 3}},
      {"back again", {Grip(1), Grip(2), Grip(3), Grip(2)}, {1, 2}},
      {"skipping over", {Grip(0), {Grip(0).x, Grip(0).y + 3000}, Grip(4)}, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Press(c.path);
    EXPECT_EQ(Selected(), c.run);
    SequenceTypingView v = GetSequenceTypingViewForTest();
    ASSERT_EQ(HasTypingSelection(), 1);
    EXPECT_EQ(v.selectionStart, IndexOf(c.run.front()));
    EXPECT_EQ(v.selectionEnd, IndexOf(c.run.back()));
    EXPECT_EQ(v.insertion, ids_[static_cast<size_t>(c.run.back())]);
    EXPECT_EQ(v.container, Level(0));
  }
}

// A press that meets one item, or whose drag ends in another sequence,
// is a click: nothing stays selected and typing stands where it was
// pressed.
TEST_F(TypingDrag, WithoutAnEndInTheSameSequenceTheDragIsAClick) {
  ids_ = TypeSequence("ACDEG", {1000, 1000});
  std::vector<int32_t> other = TypeSequence("KK", {1000, 4000});
  ASSERT_EQ(other.size(), 2u);
  Sketch* second = Level(1);
  SkPoint inOther = SkGetAtomPoint(second, GetObjIndexFromID(second, other[0]));
  struct Case {
    const char* what;
    std::vector<SkPoint> path;
    int32_t at;  // the residue typing stands at
  } cases[] = {
      {"a plain click", {Grip(2)}, 2},
      {"onto empty paper", {Grip(2), {Grip(2).x, Grip(2).y + 1500}}, 2},
      {"into another sequence", {Grip(2), inOther}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Press(c.path);
    EXPECT_EQ(HasTypingSelection(), 0);
    EXPECT_TRUE(Selected().empty());
    SequenceTypingView v = GetSequenceTypingViewForTest();
    EXPECT_EQ(v.selectionStart, -1);
    EXPECT_EQ(v.insertion, ids_[static_cast<size_t>(c.at)]);
  }
}

// Copy puts the run's codes on the clipboard and leaves its selection
// shown; Cut then deletes exactly the run, once.
TEST_F(TypingDrag, CopyAndCutActOnTheDraggedRun) {
  ids_ = TypeSequence("ACDEG", {1000, 1000});
  Press({Grip(3), Grip(1)});
  SequenceTypingEditCommand(S(), kTypingCopy);
  EXPECT_EQ(Clipboard(), "CDE\r\n");
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2, 3}));
  SequenceTypingEditCommand(S(), kTypingCut);
  EXPECT_EQ(Clipboard(), "CDE\r\n");
  SequenceTypingView v = GetSequenceTypingViewForTest();
  EXPECT_EQ(SequenceCodes(v.container, GetObjIndexFromID(v.container, v.first)), "[H]A,G[OH]");
  EXPECT_EQ(HasTypingSelection(), 0);
  // Typing goes on where the run was.
  TypeSequenceChar(S(), 'K');
  v = GetSequenceTypingViewForTest();
  EXPECT_EQ(SequenceCodes(v.container, GetObjIndexFromID(v.container, v.first)), "[H]A,K,G[OH]");
}

// Clear deletes the run and nothing else; a second Clear (no selection
// any more) deletes the one residue at the insertion point.
TEST_F(TypingDrag, ClearDeletesTheRunOnly) {
  ids_ = TypeSequence("ACDEG", {1000, 1000});
  Press({BondMid(0), Grip(1)});
  SequenceTypingEditCommand(S(), kTypingClear);
  SequenceTypingView v = GetSequenceTypingViewForTest();
  EXPECT_EQ(SequenceCodes(v.container, GetObjIndexFromID(v.container, v.first)), "[H]A,D,E,G[OH]");
  SequenceTypingEditCommand(S(), kTypingClear);
  v = GetSequenceTypingViewForTest();
  EXPECT_EQ(SequenceCodes(v.container, GetObjIndexFromID(v.container, v.first)), "[H]A,E,G[OH]");
}

// Through the tool dispatch of a press, in a window at 100 % (7.5 units a
// pixel), with the drawing bracket of the window's mouse event open.
TEST_F(TypingDrag, TheToolDispatchTakesTheDragAtAZoom) {
  ViewCanvas canvas(nullptr, 600, 200, 1.0);
  Sketch* s = canvas.sketch();
  StartSequenceTyping(s, {450, 450});
  for (const char* p = "ACDEG"; *p; ++p) TypeSequenceChar(s, static_cast<unsigned char>(*p));
  SequenceTypingView v = GetSequenceTypingViewForTest();
  Sketch* c = v.container;
  std::vector<int32_t> ids;
  for (int32_t r = GetObjIndexFromID(c, v.first), k = 0; r >= 0 && k < 10; r = NextSequenceResidue(c, r), ++k)
    ids.push_back(r);
  ASSERT_EQ(ids.size(), 5u);
  EndSequenceTyping();
  // The canvas framed again, as the next mouse event finds its window.
  canvas.Reframe(600, 200, 1.0, 0, 0);
  LayOutSketchForDrawing(s);
  if (SketchWindowData* d = LockSketchWindowData()) {
    d->toolId = kSequenceTool;
    UnlockSketchWindowData();
  }
  AgentMouse mouse;
  mouse.PressAndDrag(SkGetAtomPoint(c, ids[3]), {SkGetAtomPoint(c, ids[2]), SkGetAtomPoint(c, ids[1])});
  DoToolAction(s, kSequenceTool, kSequenceTool, 0, 0, 0, 0);
  ASSERT_EQ(HasTypingSelection(), 1);
  v = GetSequenceTypingViewForTest();
  EXPECT_EQ(v.selectionStart, ids[1]);
  EXPECT_EQ(v.selectionEnd, ids[3]);
  for (size_t k = 0; k < ids.size(); ++k)
    EXPECT_EQ((c->items[ids[k]].flags & kItemSelected) != 0, k >= 1 && k <= 3) << k;
  SequenceTypingEditCommand(s, kTypingCopy);
  EXPECT_EQ(Clipboard(), "CDE\r\n");
  EndSequenceTyping();
}

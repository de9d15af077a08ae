// The Group and Ungroup commands and R-group definitions from groups.
#include "sketch/geometry/tests/lost_coords_answer.h"
#include "sketch/tools/group_commands.h"

#include "sketch/model/grouping.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "platform/test_agent.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/framework/startup.h"

#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Tests merging molecule groups into a nesting group, splitting them again, moving flagged items
// between sketches, dissolving containers and opening the R-group dialog. Most tests start from
// ThreeMolecules, which leaves three molecule groups as items 0, 1 and 2. Count looks at one level
// and skips items marked deleted, while AtomsBelow goes through all levels, so together they show
// where things went and that no atom was lost. The fixture scripts the answer to the
// lost-coordinates question and resets the pending undo request.
int32_t Count(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += s->items[i].type == type && !(s->items[i].flags & kItemDeleted);
  return n;
}

// Atoms anywhere below the sketch.
int32_t AtomsBelow(Sketch* s) {
  int32_t n = Count(s, kObjAtom);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(s, i)) n += AtomsBelow(c);
  return n;
}

// Three molecules (3, 2 and 4 atoms) in molecule form.
void ThreeMolecules(Sketch* s) {
  AddChain(s, 3, 0, 0);
  AddChain(s, 2, 0, 1000);
  AddChain(s, 4, 0, 2000);
  // Packs each chain into a molecule group, so the top level then holds three groups and no loose
  // atoms.
  SetSketchStructureForm(s, kFormMolecule);
}

class GroupCommands : public ::testing::Test {
 protected:
  // Neither the scripted answer nor the undo request belongs to a sketch, so both are set here and
  // reset in TearDown to keep tests independent.
  void SetUp() override {
    ScriptLostCoordsAnswer(1);
    SetPendingUndoRequest(0);
  }
  void TearDown() override {
    SetPendingUndoRequest(0);
    ScriptLostCoordsAnswer(-1);
  }
};

TEST_F(GroupCommands, GroupMergesTheSelectedGroupsIntoANestingGroup) {
  SketchHolder s(NewSketch(4));
  ThreeMolecules(s);
  ASSERT_EQ(Count(s, kObjMolGroup), 3);
  s->items[0].flags |= kItemSelected;
  s->items[2].flags |= kItemSelected;
  const int32_t asked = LostCoordsQuestionsAsked();  // counts for the process
  // The first selected group is the target and its index is the result. Items 0 and 2 merge, so 3
  // groups become 2; the merged one holds 3 + 4 = 7 atoms and the untouched one 2, which makes 9.
  int32_t g = GroupSelectedMolGroups(s);
  ASSERT_EQ(g, 0);
  EXPECT_EQ(Count(s, kObjMolGroup), 2);
  EXPECT_EQ(GetMolType(s, g), kMolTypeNesting);
  Sketch* c = GetObjChildSketch(s, g);
  ASSERT_NE(c, nullptr);
  // One group per fragment inside the nesting group.
  EXPECT_EQ(Count(c, kObjMolGroup), 2);
  EXPECT_EQ(Count(c, kObjAtom), 0);
  EXPECT_EQ(AtomsBelow(c), 7);
  EXPECT_EQ(AtomsBelow(s), 9);
  // None of these groups is in a model state, so merging them must not raise the question.
  EXPECT_EQ(LostCoordsQuestionsAsked(), asked);
}

TEST_F(GroupCommands, OneSelectedGroupIsRegroupedAndAnswered) {
  SketchHolder s(NewSketch(4));
  ThreeMolecules(s);
  s->items[1].flags |= kItemSelected;
  // A single group is enough: it keeps its index 1 and the top level still has three groups, but
  // its two atoms now sit one level deeper in an inner group.
  EXPECT_EQ(GroupSelectedMolGroups(s), 1);
  EXPECT_EQ(Count(s, kObjMolGroup), 3);
  Sketch* c = GetObjChildSketch(s, 1);
  EXPECT_EQ(Count(c, kObjMolGroup), 1);
  EXPECT_EQ(AtomsBelow(c), 2);
}

TEST_F(GroupCommands, NothingOrOnlyLockedSelectedGivesMinusOne) {
  SketchHolder s(NewSketch(4));
  ThreeMolecules(s);
  EXPECT_EQ(GroupSelectedMolGroups(s), -1);
  // Selected but locked counts like nothing selected.
  s->items[0].flags |= kItemSelected | kItemLocked;
  EXPECT_EQ(GroupSelectedMolGroups(s), -1);
  // A locked group is skipped: the next selected one is the target.
  s->items[2].flags |= kItemSelected;
  EXPECT_EQ(GroupSelectedMolGroups(s), 2);
  EXPECT_EQ(Count(s, kObjMolGroup), 3);
}

TEST_F(GroupCommands, SelectedChiralFlagsAndTextsGoIntoTheGroupKeepingOneFlag) {
  SketchHolder s(NewSketch(4));
  ThreeMolecules(s);
  int32_t f1 = AddChiralObj(s, 10, 10);
  int32_t f2 = AddChiralObj(s, 20, 20);
  int32_t t = AddTextObj(s, {0, 0, 100, 100}, EditTextFromStr("note"));
  int32_t loose = AddChiralObj(s, 30, 30);
  // Two of the three flags go into the group together with the text and molecules 0 and 1. The
  // merged group may hold just one flag, so one of the two is dropped.
  for (int32_t i : {0, 1, f1, f2, t}) s->items[i].flags |= kItemSelected;
  s->items[loose].flags &= ~kItemSelected;
  int32_t g = GroupSelectedMolGroups(s);
  ASSERT_GE(g, 0);
  Sketch* c = GetObjChildSketch(s, g);
  EXPECT_EQ(Count(c, kObjChiral), 1);
  EXPECT_EQ(Count(c, kObjText), 1);
  // The unselected flag stays where it was.
  EXPECT_EQ(Count(s, kObjChiral), 1);
  EXPECT_EQ(Count(s, kObjText), 0);
}

TEST_F(GroupCommands, GroupingTwoModelsAsksAndUndoIsRequested) {
  // The merge is carried out with either answer, since g is 0 both times. Answer 0 differs only in
  // leaving an undo request of 1 behind, which is how the user's refusal takes effect.
  for (int answer : {1, 0}) {
    SketchHolder s(NewSketch(4));
    ThreeMolecules(s);
    GetObjChildSketch(s, 0)->modelState = kModel;
    GetObjChildSketch(s, 1)->modelState = kModelRotated;
    s->items[0].flags |= kItemSelected;
    s->items[1].flags |= kItemSelected;
    ScriptLostCoordsAnswer(answer);
    SetPendingUndoRequest(0);
    // The counter runs on over the whole process, so the test checks that it grows by one and not
    // its value.
    int32_t shown = LostCoordsQuestionsAsked();
    int32_t g = GroupSelectedMolGroups(s);
    ASSERT_EQ(g, 0);
    EXPECT_EQ(LostCoordsQuestionsAsked(), shown + 1);
    EXPECT_EQ(GetPendingUndoRequest(), answer ? 0 : 1);
    // The merged group is no longer a model, whichever answer was given.
    EXPECT_FALSE(IsModelState(GetObjChildSketch(s, g)->modelState));
  }
}

TEST_F(GroupCommands, UngroupLeavesTheFirstFragmentInTheOldGroup) {
  SketchHolder s(NewSketch(4));
  // Two separate fragments placed in one group by hand, so ungrouping has something to split.
  Sketch* c = NewSketch(4);
  AddChain(c, 3, 0, 0);
  AddChain(c, 2, 0, 1000);
  int32_t g = AddChildSketchObj(s, c);
  ASSERT_EQ(g, 0);
  // Kept to show that the old group itself survives: after the split the same ID is still found at
  // index 0, holding the first fragment of 3 atoms, and the second fragment gets a new group.
  int32_t id = GetObjID(s, g);
  s->items[g].flags |= kItemSelected;
  ASSERT_EQ(UngroupSelectedMolGroup(s), 1);
  ASSERT_EQ(Count(s, kObjMolGroup), 2);
  EXPECT_EQ(GetObjIndexFromID(s, id), 0);
  EXPECT_EQ(Count(GetObjChildSketch(s, 0), kObjAtom), 3);
  EXPECT_EQ(Count(GetObjChildSketch(s, 1), kObjAtom), 2);
  EXPECT_EQ(Count(s, kObjAtom), 0);
  // Nothing selected: nothing to ungroup.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  EXPECT_EQ(UngroupSelectedMolGroup(s), 0);
}

TEST_F(GroupCommands, GroupThenUngroupGivesTheMoleculesBack) {
  SketchHolder s(NewSketch(4));
  ThreeMolecules(s);
  for (int32_t i = 0; i < 3; ++i) s->items[i].flags |= kItemSelected;
  int32_t g = GroupSelectedMolGroups(s);
  ASSERT_EQ(Count(s, kObjMolGroup), 1);
  // Takes the group's index instead of looking for a selected one. The round trip goes from 3
  // groups to 1 and back to 3.
  ASSERT_EQ(UngroupMolGroupAndRegroup(s, g), 1);
  EXPECT_EQ(Count(s, kObjMolGroup), 3);
  EXPECT_EQ(AtomsBelow(s), 9);
}

TEST_F(GroupCommands, MoveFlaggedObjsIntoRenumbersAndCompacts) {
  SketchHolder s(NewSketch(4));
  SketchHolder t(NewSketch(1));
  AddChain(t, 2);
  int32_t a = AddChiralObj(s, 1, 1);
  int32_t b = AddChiralObj(s, 2, 2);
  AddChiralObj(s, 3, 3);
  s->items[a].flags |= kItemScratch8;
  s->items[b].flags |= kItemScratch8;
  // The target comes first, then the source. The scratch flag only marks which items to move.
  ASSERT_EQ(MoveFlaggedObjsInto(t, s, kItemScratch8), 1);
  // The source is really shortened from 3 items to 1; itemCount would still be 3 if the moved
  // slots were just marked deleted.
  EXPECT_EQ(s->itemCount, 1);
  EXPECT_EQ(Count(t, kObjChiral), 2);
  // The moved items keep only the flags an item keeps when it moves.
  for (int32_t i = 0; i < t->itemCount; ++i) {
    if (t->items[i].type == kObjChiral) { EXPECT_EQ(t->items[i].flags & (kItemScratch8 | kItemSelected), 0u); }
  }
}

TEST_F(GroupCommands, ContainersOfSelectedGroupsAreDissolved) {
  SketchHolder s(NewSketch(4));
  Sketch* inner = NewSketch(2);
  AddChain(inner, 2);
  SetSketchStructureForm(inner, kFormMolecule);
  ASSERT_EQ(Count(inner, kObjMolGroup), 1);
  // The selected item is the group inside the container, not the container itself.
  inner->items[0].flags |= kItemSelected;
  Sketch* other = NewSketch(2);
  AddChain(other, 3);
  SetSketchStructureForm(other, kFormMolecule);
  AddContainerObj(s, inner, kObjSchemeGroup);
  AddContainerObj(s, other, kObjSchemeGroup);
  // Of the two containers only the one with the selected group goes. Its 2 atoms move up with the
  // group and the other 3 stay in their container, so 5 remain in all.
  DissolveRGroupContainers(s);
  // The container of the selected group is gone, its group copied up.
  EXPECT_EQ(Count(s, kObjSchemeGroup), 1);
  ASSERT_EQ(Count(s, kObjMolGroup), 1);
  EXPECT_EQ(AtomsBelow(s), 5);
  // Only type 22 is dissolved.
  EXPECT_EQ(DissolveContainer22(s, 1), 0);
}

// The R-group dialog is a dialog of the running framework.
class DefineRGroup : public FrameworkTest {
 protected:
  // The base fixture has to be set up before Start. If the assertion here fails, the test body is
  // not run.
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(DefineRGroup, OpensTheRGroupDialogOnlyWithASelectedGroup) {
  // The dialog belongs to the current sketch window.
  Sketch* s = NewSketch(4);
  ThreeMolecules(s);
  TestSketchWindow win{s};
  std::string title;
  VokaTestAgentEnable(true);
  // The dialog keeps DefineRGroupFromSelection from returning until it is closed, so the agent has
  // to act from a callback: it notes the title and then sends Cancel. "#32770" is the window class
  // of standard Windows dialogs.
  VokaAgentWhenWindow("#32770", nullptr, [&title](HWND d) {
    char text[80] = {};
    GetWindowTextA(d, text, sizeof text);
    title = text;
    VokaAgentCommand(d, IDCANCEL);
  });
  DefineRGroupFromSelection(s);
  EXPECT_EQ(title, "") << "nothing opens without a selected group";
  s->items[2].flags |= kItemSelected;
  DefineRGroupFromSelection(s);
  // The callback holds a reference to the local title, so it is removed before that string goes
  // out of scope.
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_NE(title, "") << "the R-group dialog opened";
}

}  // namespace

// The 3D menu's commands: what a selection offers, basis lists in
// selection order, basis editing, Fix Position and Clear 3D.
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_links.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using query3d_test::Feature;
using query3d_test::ItemsOfType;

// Builds short atom chains with features on them, runs the 3D commands and reads back flags, basis
// lists and the modal tool. Selecting numbers the items from 1 in the order listed, which is the
// order basis lists follow, and it only adds, so a fresh selection needs a deselect first. Basis
// editing takes two calls of the same command: the first starts on the selected feature, the
// second takes the selection as its new basis.
void Select(Sketch* s, const std::vector<int32_t>& items) {
  int32_t order = 0;
  for (int32_t i : items) {
    s->items[i].flags |= kItemSelected;
    SetObjSelectOrder(s, i, ++order);
  }
}

void DeselectEverything(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
}

// The classes (1 to 11) that give a type, as "class=type" words.
std::string Offered(Sketch* s) {
  // Indexed by class, so slot 0 is left out; a negative type means the class is not offered.
  int32_t types[12];
  Find3DTypesForSelection(Summarize3DSelection(s), types);
  std::string out;
  for (int k = 1; k < 12; ++k)
    if (types[k] >= 0) out += std::to_string(k) + "=" + std::to_string(types[k]) + " ";
  return out;
}

TEST(Commands3D, WhatASelectionOffers) {
  SketchHolder s(NewSketch(32));
  auto a = AddChain(s, 4);
  int32_t line = Feature(s, kObj3DLine, {a[0], a[1]});
  int32_t line2 = Feature(s, kObj3DLine, {a[2], a[3]});
  int32_t plane = Feature(s, kObj3DPlanePoint, {a[0], a[1], a[2]});
  struct Case {
    std::vector<int32_t> selected;
    const char* offered;
  };
  // The count and kind of the selected items choose the type: two atoms give distance 56, three
  // give angle 59 and four dihedral 62. A line with an atom still gives a plane, but as 53 instead
  // of 52, and a distance as 57. A plane with a line fits no class, hence the empty string.
  const Case cases[] = {
      {{a[0]}, "2=63 5=64 "},
      {{a[0], a[1]}, "1=54 4=48 6=65 7=51 11=56 "},
      {{a[0], a[1], a[2]}, "1=54 7=51 8=52 9=59 "},
      {{a[0], a[1], a[2], a[3]}, "1=54 7=51 8=52 10=62 "},
      {{line, a[3]}, "8=53 11=57 "},
      {{line, line2}, "9=60 "},
      {{plane, a[3]}, "3=55 11=58 "},
      {{plane, line}, ""},
  };
  for (const Case& c : cases) {
    DeselectEverything(s);
    Select(s, c.selected);
    EXPECT_EQ(Offered(s), c.offered);
  }
}

TEST(Commands3D, BasisListsFollowTheSelectionOrder) {
  SketchHolder s(NewSketch(32));
  auto a = AddChain(s, 3);
  int32_t line = Feature(s, kObj3DLine, {a[0], a[1]});
  DeselectEverything(s);
  Select(s, {a[2], a[0]});  // B first, then A
  QELGlobalHandle h = Build3DBasisList(s, 2);
  int32_t p = New3DObject(s, kObj3DPointDistance, h, 2);
  EXPECT_EQ(Get3DBasisList(s, p), (std::vector<int32_t>{a[2], a[0]}));
  // Lines, planes and normals come first.
  DeselectEverything(s);
  Select(s, {a[1], line});
  h = Build3DBasisList(s, 2);
  int32_t d = New3DObject(s, 57, h, 2);
  EXPECT_EQ(Get3DBasisList(s, d), (std::vector<int32_t>{line, a[1]}));
}

TEST(Commands3D, APlaneFromPointsDropsCentroids) {
  SketchHolder s(NewSketch(32));
  auto a = AddChain(s, 4);
  int32_t c = Feature(s, kObj3DCentroid, {a[0], a[1]});
  // n goes in as the length of the list and comes back as what is left: four entries less the
  // centroid make three points, enough for a plane.
  QELGlobalHandle h = Make3DBasisHandle({a[0], c, a[2], a[3]});
  int32_t n = 4;
  EXPECT_EQ(Check3DBasisList(s, h, &n, -1, kObj3DPlanePoint), 1);
  EXPECT_EQ(n, 3);
  qelGlobalFree(h);
  // Without the centroid only two points remain, too few for a plane. n is set again because the
  // first check changed it.
  h = Make3DBasisHandle({a[0], c, a[2]});
  n = 3;
  EXPECT_EQ(Check3DBasisList(s, h, &n, -1, kObj3DPlanePoint), 0);
  qelGlobalFree(h);
}

TEST(Commands3D, EditingABasis) {
  SketchHolder s(NewSketch(32));
  auto a = AddChain(s, 4);
  int32_t centroid = Feature(s, kObj3DCentroid, {a[0], a[1]});
  // This feature has the first centroid in its basis, so offering it as a basis for that centroid
  // below closes a loop.
  int32_t onIt = Feature(s, kObj3DCentroid, {centroid, a[3]});
  DeselectEverything(s);
  Select(s, {centroid});
  EditBasisCommand(s);
  EXPECT_EQ(GetModalTool(), 1134);
  EXPECT_TRUE(s->items[centroid].flags & kItem3DEdited);
  EXPECT_TRUE(s->items[a[0]].flags & kItemSelected);
  EXPECT_TRUE(s->items[a[1]].flags & kItemSelected);
  // A basis through a feature built on the edited one loops: refused with
  // its message, the basis stays and basis editing ends.
  DeselectEverything(s);
  Select(s, {onIt, a[2]});
  VokaTestAgentEnable(true);
  VokaAgentReset();
  AgentMessages().clear();
  AnswerMessages(1);
  EditBasisCommand(s);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "This definition loops and is invalid.  Select new basis objects.");
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(GetModalTool(), 0);
  EXPECT_EQ(Get3DBasisList(s, centroid), (std::vector<int32_t>{a[0], a[1]}));
  // A plain new basis is stored.
  DeselectEverything(s);
  Select(s, {centroid});
  EditBasisCommand(s);
  // Starting the edit selected the old basis; without this, a[1] would stay selected and could
  // join the new list.
  DeselectEverything(s);
  Select(s, {a[2], a[3], a[0]});
  EditBasisCommand(s);
  EXPECT_EQ(Get3DBasisList(s, centroid), (std::vector<int32_t>{a[2], a[3], a[0]}));
  EXPECT_TRUE(s->items[centroid].flags & kItemSelected);
  EXPECT_FALSE(s->items[centroid].flags & kItem3DEdited);
}

TEST(Commands3D, EditingASphereKeepsItsCentreOutOfReach) {
  SketchHolder s(NewSketch(32));
  auto a = AddChain(s, 4);
  int32_t sphere = Feature(s, 63, {a[0], a[1]});
  int32_t point = Feature(s, kObj3DPointDistance, {a[2], a[3]});
  DeselectEverything(s);
  Select(s, {sphere});
  EditBasisCommand(s);
  // The first basis entry of the sphere is its centre. It is kept out of both the selection and
  // the picking, so the edit replaces only the entries after it.
  int32_t centre = GetBasisEditCentre(s);
  EXPECT_EQ(centre, a[0]);
  EXPECT_FALSE(s->items[a[0]].flags & kItemSelected);  // the centre is not offered
  EXPECT_EQ(CanPickInBasisEdit(s, a[0], centre), 0);
  EXPECT_EQ(CanPickInBasisEdit(s, a[2], centre), 1);
  EXPECT_EQ(CanPickInBasisEdit(s, point, centre), 0);
  EXPECT_EQ(CanPickInBasisEdit(s, sphere, centre), 0);
  DeselectEverything(s);
  Select(s, {a[2], a[3]});
  EditBasisCommand(s);
  // Two atoms were selected but three come back: the centre a[0] stays in front, and a[1] has
  // given way to the new ones.
  EXPECT_EQ(Get3DBasisList(s, sphere), (std::vector<int32_t>{a[0], a[2], a[3]}));
}

TEST(Commands3D, LeavingBasisEditSelectsTheFeatureAgain) {
  // The window's sketch, as the pick ends in the window it began in.
  TestSketchWindow window(NewSketch(16));
  Sketch* s = window.data()->sketch;
  auto a = AddChain(s, 3);
  int32_t c = Feature(s, kObj3DCentroid, {a[0], a[1]});
  DeselectEverything(s);
  Select(s, {c});
  EditBasisCommand(s);
  // Here the edit ends through the tool change, not through a second EditBasisCommand, so the flag
  // and the selection must be restored from there.
  SetModalTool(0);
  EXPECT_FALSE(s->items[c].flags & kItem3DEdited);
  EXPECT_TRUE(s->items[c].flags & kItemSelected);
}

TEST(Commands3D, FixPositionAndClear) {
  SketchHolder s(NewSketch(16));
  auto a = AddChain(s, 3);
  int32_t c = Feature(s, kObj3DCentroid, {a[0], a[1]});
  DeselectEverything(s);
  Select(s, {a[0], a[1]});
  FixPositionCommand(s);
  EXPECT_TRUE(SkRec<SkAtom>(s, a[0])->flags & kAtomFixedAtom);
  EXPECT_FALSE(SkRec<SkAtom>(s, a[2])->flags & kAtomFixedAtom);
  // No deselect comes between, so this adds the centroid to whatever the previous command left
  // selected.
  Select(s, {c});
  Clear3DCommand(s);
  EXPECT_TRUE(ItemsOfType(s, kObj3DCentroid).empty());
  for (int32_t i : ItemsOfType(s, kObjAtom)) EXPECT_FALSE(SkRec<SkAtom>(s, i)->flags & kAtomFixedAtom);
}

TEST(Commands3D, TheMeasureCommandTurnsTheModeAndLaysFeaturesOutAgain) {
  // The mode belongs to the current window.
  TestSketchWindow window(NewSketch(16));
  Sketch* s = window.data()->sketch;
  auto a = AddChain(s, 3);
  int32_t c = Feature(s, 56, {a[0], a[2]});
  // Building the chain and the feature may itself set the changed flag; once cleared here, it can
  // only come from the command.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemChanged;
  ASSERT_EQ(Run3DMenuCommand(s, kCmd3DMeasure), 1);
  EXPECT_EQ(Get3DMeasureMode(), 1);
  EXPECT_EQ(s->items[c].flags & kItemChanged, kItemChanged);
  // a[1] is outside the feature's basis {a[0], a[2]}; laying features out again must leave its
  // bounds alone.
  EXPECT_FALSE(s->items[a[1]].flags & kItemBoundsDirty);
  Run3DMenuCommand(s, kCmd3DMeasure);
  EXPECT_EQ(Get3DMeasureMode(), 0);
  // An id that is no 3D menu command answers 0, where the measure command answered 1.
  EXPECT_EQ(Run3DMenuCommand(s, 5000), 0);
}

}  // namespace

// Object > Bring To Front, Group, Ungroup and Flip > Horizontal on shapes
// drawn and picked with the mouse in the drawing program.
#include "core/framework/startup.h"
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kLineTool = 1005;
constexpr int32_t kBringToFront = 1283, kSendToBack = 1284, kGroup = 1295, kUngroup = 1296, kFlipHorizontal = 25601;
constexpr int32_t kSingleBondTool = 1014, kUpWedgeTool = 1017, kEitherBondTool = 1019;

class ObjectOrderProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    GetDrawProgramSettings()->general.highlightLast = 0;
    ClearWindow();
  }
  struct Item {
    int32_t type;
    SkRect box;
    int32_t children;
  };
  std::vector<Item> Items() {
    std::vector<Item> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (!d->sketch->items[i].rec || (d->sketch->items[i].flags & kItemDeleted)) continue;
        Item it{d->sketch->items[i].type, {}, 0};
        GetObjBounds(d->sketch, i, &it.box);
        if (Sketch* c = GetObjChildSketch(d->sketch, i)) it.children = c->itemCount;
        out.push_back(it);
      }
    });
    return out;
  }
};

// The rectangle drawn first, picked by its edge and brought to the front,
// is drawn last; grouping both makes one group of two, ungrouping gives
// them back.
TEST_F(ObjectOrderProgram, BringToFrontGroupAndUngroup) {
  Tool(kRectangleTool);
  Drag(At(-150, -60), At(-60, 0));
  Drag(At(20, -60), At(120, 10));
  std::vector<Item> before = Items();
  ASSERT_EQ(before.size(), 2u);
  Tool(kSelectTool);
  Click(At(-150, -30));
  Menu(kBringToFront);
  std::vector<Item> after = Items();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].box.left, before[0].box.left) << "the first rectangle is on top now";
  EXPECT_EQ(after[0].box.left, before[1].box.left);
  Menu(776);
  Menu(kGroup);
  std::vector<Item> grouped = Items();
  ASSERT_EQ(grouped.size(), 1u);
  EXPECT_EQ(grouped[0].type, kObjSubsketch);
  EXPECT_EQ(grouped[0].children, 2);
  Menu(kUngroup);
  std::vector<Item> back = Items();
  ASSERT_EQ(back.size(), 2u);
  for (const Item& it : back) EXPECT_EQ(it.type, kObjRect);
}

// Ctrl+G goes through the program's loop as the user's key does: with one
// rectangle selected Group is grayed and the key groups nothing; with two
// it groups them.
TEST_F(ObjectOrderProgram, GroupKeyRunsOnlyWhenGroupIsEnabled) {
  QELStartupState& su = qelStartup();
  if (su.accelerators == 0) su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
  ASSERT_NE(su.accelerators, 0u);
  auto press_ctrl_g = [this] {
    VokaAgentKey(VK_CONTROL, true);
    VokaAgentKey('G', true);
    VokaAgentKey('G', false);
    VokaAgentKey(VK_CONTROL, false);
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      QELLoopMessage(&msg);
    }
    Pump();
  };
  Tool(kRectangleTool);
  Drag(At(-150, -60), At(-60, 0));
  Tool(kSelectTool);
  Menu(776);
  press_ctrl_g();
  std::vector<Item> one = Items();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].type, kObjRect) << "a grayed Group ran from its key";
  Tool(kRectangleTool);
  Drag(At(20, -60), At(120, 10));
  Tool(kSelectTool);
  Menu(776);
  press_ctrl_g();
  std::vector<Item> grouped = Items();
  ASSERT_EQ(grouped.size(), 1u);
  EXPECT_EQ(grouped[0].type, kObjSubsketch);
  EXPECT_EQ(grouped[0].children, 2);
}

// Flip > Horizontal mirrors a rising line into a falling one in its box.
TEST_F(ObjectOrderProgram, FlipHorizontalMirrorsALine) {
  Tool(kLineTool);
  Drag(At(-100, 40), At(20, -30));
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  auto ends = [&] {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec) {
          SkRect g{};
          GetObjBounds(d->sketch, i, &g);  // a line: its two ends
          x1 = g.left, y1 = g.top, x2 = g.right, y2 = g.bottom;
        }
    });
  };
  ends();
  int32_t ax = x1, ay = y1, bx = x2, by = y2;
  Menu(776);
  Menu(kFlipHorizontal);
  ends();
  // Each end keeps its height and takes the other end's x.
  EXPECT_NEAR(x1, bx, 1);
  EXPECT_NEAR(x2, ax, 1);
  EXPECT_EQ(y1, ay);
  EXPECT_EQ(y2, by);
}

// Of three stacked rectangles the one sent to the back is the first item
// and the one brought to the front the last; the other two keep their
// order each time.
TEST_F(ObjectOrderProgram, SendToBackAndBringToFrontKeepTheOthersInOrder) {
  Tool(kRectangleTool);
  Drag(At(-150, -60), At(-90, 0));
  Drag(At(-60, -60), At(0, 0));
  Drag(At(30, -60), At(90, 0));
  std::vector<Item> before = Items();
  ASSERT_EQ(before.size(), 3u);
  Tool(kSelectTool);
  Click(At(30, -30));  // the third, by its left edge
  Menu(kSendToBack);
  std::vector<Item> after = Items();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].box.left, before[2].box.left);
  EXPECT_EQ(after[1].box.left, before[0].box.left);
  EXPECT_EQ(after[2].box.left, before[1].box.left);
  Click(At(-60, -30));  // the one drawn second, now the last
  Menu(kBringToFront);
  after = Items();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].box.left, before[1].box.left);
  Click(At(-150, -30));  // the first drawn, now in the middle
  Menu(kBringToFront);
  after = Items();
  EXPECT_EQ(after[0].box.left, before[2].box.left);
  EXPECT_EQ(after[1].box.left, before[1].box.left);
  EXPECT_EQ(after[2].box.left, before[0].box.left);
}

// Two molecules grouped make one molecule nesting both; Ungroup gives
// them back and leaves a plain molecule whole; molecules grouped with a
// rectangle make a plain group.
TEST_F(ObjectOrderProgram, GroupingMoleculesMergesThemAndUngroupKeepsAMolecule) {
  Tool(kSingleBondTool);
  Click(At(-150, 40));
  Click(At(-40, 40));
  ASSERT_EQ(Items().size(), 2u);
  Tool(kSelectTool);
  Menu(776);
  Menu(kGroup);
  std::vector<Item> items = Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].type, kObjMolGroup);
  EXPECT_EQ(items[0].children, 2) << "one molecule nesting the two pieces";
  // Ungroup opens the nesting molecule; the plain molecules it gives back
  // are not taken apart by a second Ungroup.
  Menu(kUngroup);
  items = Items();
  ASSERT_EQ(items.size(), 2u);
  Menu(776);
  Menu(kUngroup);
  items = Items();
  ASSERT_EQ(items.size(), 2u) << "a molecule is not taken apart";
  for (const Item& it : items) {
    EXPECT_EQ(it.type, kObjMolGroup);
    EXPECT_EQ(it.children, 3) << "two atoms and their bond";
  }
  Tool(kRectangleTool);
  Drag(At(40, -60), At(120, 0));
  Tool(kSelectTool);
  Menu(776);
  Menu(kGroup);
  items = Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].type, kObjSubsketch);
  EXPECT_EQ(items[0].children, 3);
}

// Flip > Horizontal turns an up wedge into a down wedge and leaves an
// either bond as it was.
TEST_F(ObjectOrderProgram, FlippingTurnsAWedgeAndLeavesAnEitherBond) {
  Tool(kUpWedgeTool);
  Click(At(-120, 40));
  Tool(kEitherBondTool);
  Click(At(40, 40));
  auto stereos = [&] {
    std::vector<int32_t> out;
    ForEachInMolecules(window_, kObjBond, [&](Sketch* c, int32_t i) { out.push_back(SkBondStereo(SkRec<SkBond>(c, i))); });
    return out;
  };
  std::vector<int32_t> before = stereos();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0], 1);
  Tool(kSelectTool);
  Menu(776);
  Menu(kFlipHorizontal);
  std::vector<int32_t> after = stereos();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], 6) << "up became down";
  EXPECT_EQ(after[1], before[1]) << "either stays";
}

}  // namespace

// Smoothing, chiral flags and the scale percentage of the Object menu.
#include "sketch/tools/object_commands.h"

#include "platform/platform.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include "sketch/tools/tests/tools_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Exercises smoothing, chiral flags and scale percentages on small inputs. Smoothing is judged by
// item flags and by how far the message box count has moved from its starting value, since that
// counter keeps running. The chiral test builds a molecule group and looks for the flag inside its
// child sketch. The scale test is a table of texts in which both limits, 10 and 1000, are
// accepted.
TEST(ObjectCommands, SmoothTakesAtMostFiftyPoints) {
  SketchHolder s(NewSketch(4));
  int32_t fifty = AddPolylineObj(s, 1, NewPointArray(50));
  int32_t more = AddPolylineObj(s, 1, NewPointArray(51));
  ASSERT_GE(more, 0);
  int boxes = VokaMessageBoxHeadlessCount();
  SmoothSelected(s);
  EXPECT_TRUE(s->items[fifty].flags & kItemSmoothed);
  EXPECT_FALSE(s->items[more].flags & kItemSmoothed);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), boxes + 1);
  // Already smoothed: nothing to do, nothing to say about the first.
  SmoothSelected(s);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), boxes + 2);
  UnsmoothSelected(s);
  EXPECT_FALSE(s->items[fifty].flags & kItemSmoothed);
  // Excluded and unselected items stay as they are.
  s->items[fifty].flags |= kItemLocked;
  SmoothSelected(s);
  EXPECT_FALSE(s->items[fifty].flags & kItemSmoothed);
}

TEST(ObjectCommands, ChiralFlagOnlyOncePerMolecule) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(4));
  AddChain(s, 3, 0, 0);
  // Turns the loose chain into a group at index 0, which the chiral commands below work on.
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->items[0].type, kObjMolGroup);
  s->items[0].flags |= kItemSelected;
  CreateChiralFlags(s);
  CreateChiralFlags(s);
  EXPECT_EQ(CountBelow(s, kObjChiral), 1);
  Sketch* c = GetObjChildSketch(s, 0);
  // At the top right of the molecule.
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (c->items[i].type != kObjChiral) continue;
    SkRect r;
    GetObjBounds(c, i, &r);
    // With atoms 240 apart the third one is at x 480, so the flag may not start left of the
    // molecule's right end.
    EXPECT_GE(r.left, 480);
    EXPECT_FALSE(c->items[i].flags & kItemSelected);
  }
  // Adding straight to the group, without the menu command, must respect the same limit of one.
  AddChiralFlagToGroup(s, 0);
  EXPECT_EQ(CountBelow(s, kObjChiral), 1);
}

TEST(ObjectCommands, ScalePercentFromTenToAThousand) {
  struct Case {
    const char* text;
    int ok;
    int32_t value;
  } cases[] = {{"9", 0, 0}, {"1001", 0, 0}, {"abc", 0, 0}, {"", 0, 0},
               {"10", 1, 10}, {"1000", 1, 1000}, {" 150", 1, 150}, {"-50", 0, 0}};
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(ParseScalePercent(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace

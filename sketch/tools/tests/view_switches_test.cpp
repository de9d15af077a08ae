// The 3D view switches of a sketch window: 3D > Measure belongs to the
// window and marks for a new layout only the features that
// show measurements (with the groups holding them); the 3D-rotate switch
// changes nothing visible while another tool is current.
#include "sketch/tools/rotate_tools.h"

#include "core/drawing/drawing_targets.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using query3d_test::Feature;

class ViewSwitches : public ::testing::Test {
 protected:
  void SetUp() override { window_ = std::make_unique<TestSketchWindow>(NewSketch(32)); }
  void TearDown() override {
    window_.reset();
  }
  Sketch* sketch() { return window_->data()->sketch; }
  void ClearChanged(Sketch* s) {
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      s->items[i].flags &= ~kItemChanged;
      ClearChanged(GetObjChildSketch(s, i));
    }
  }
  bool Changed(Sketch* s, int32_t i) { return (s->items[i].flags & kItemChanged) == kItemChanged; }
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(ViewSwitches, MeasureMarksOnlyFeaturesShowingMeasurementsAndTwiceReturns) {
  Sketch* s = sketch();
  auto a = query3d_test::Atoms(s, {{0, 0, 0}, {240, 0, 0}, {240, 240, 0}, {0, 240, 240}});
  // Feature type -> whether its label shows a measurement.
  std::map<int32_t, int32_t> features;
  const struct {
    int32_t type;
    std::vector<int32_t> basis;
    bool measured;
  } rows[] = {
      {48, {a[0]}, false},                      // point
      {54, {a[0], a[1], a[2]}, false},          // centroid
      {51, {a[0], a[1], a[2]}, true},           // line
      {52, {a[0], a[1], a[2], a[3]}, true},     // plane
      {56, {a[0], a[2]}, true},                 // distance
      {59, {a[0], a[1], a[2]}, true},           // angle
      {62, {a[0], a[1], a[2], a[3]}, true},     // dihedral
      {63, {a[0]}, false},                      // exclusion sphere
      {kObj3DAtomData, {a[1]}, true},
      {kObj3DAtomPairData, {a[1], a[2]}, true},
  };
  for (const auto& r : rows) {
    int32_t f = Feature(s, r.type, r.basis);
    ASSERT_GE(f, 0) << r.type;
    features[f] = r.measured;
  }
  // A group whose child sketch holds a distance, and one holding a point.
  int32_t measuredGroup = AddContainerObj(s, NewSketch(8), kObjMolGroup);
  Sketch* inner = GetObjChildSketch(s, measuredGroup);
  auto b = query3d_test::Atoms(inner, {{0, 0, 0}, {240, 0, 0}});
  int32_t innerDistance = Feature(inner, 56, {b[0], b[1]});
  int32_t plainGroup = AddContainerObj(s, NewSketch(8), kObjMolGroup);
  Sketch* other = GetObjChildSketch(s, plainGroup);
  Feature(other, 48, {query3d_test::Atoms(other, {{0, 0, 0}})[0]});
  ClearChanged(s);

  for (int on : {1, 0}) {
    Set3DMeasureMode(on);
    EXPECT_EQ(Get3DMeasureMode(), on);
    EXPECT_EQ(window_->data()->measure3D, on);
    for (const auto& [item, measured] : features) EXPECT_EQ(Changed(s, item), measured != 0) << SkType(s, item);
    for (int32_t atom : a) EXPECT_FALSE(Changed(s, atom));
    EXPECT_TRUE(Changed(s, measuredGroup));
    EXPECT_TRUE(Changed(inner, innerDistance));
    EXPECT_FALSE(Changed(s, plainGroup));
    ClearChanged(s);
  }
  // The same value again only checks the item.
  Set3DMeasureMode(0);
  for (const auto& [item, measured] : features) EXPECT_FALSE(Changed(s, item));
  EXPECT_EQ(MarkMeasuredFeatures(s), 1);
  EXPECT_EQ(MarkMeasuredFeatures(other), 0);
}

TEST_F(ViewSwitches, MeasureBelongsToEachWindow) {
  Set3DMeasureMode(1);
  {
    TestSketchWindow second(NewSketch(4));
    EXPECT_EQ(Get3DMeasureMode(), 0);
    Set3DMeasureMode(1);
    Set3DMeasureMode(0);
  }
  EXPECT_EQ(Get3DMeasureMode(), 1);
  StoreMeasureFlag(0);
  EXPECT_EQ(Get3DMeasureMode(), 0);
}

TEST_F(ViewSwitches, The3DRotateFlagWithAnotherToolChangesNothingVisible) {
  Sketch* s = sketch();
  int32_t r = AddRectObj(s, {100, 100, 300, 300});
  SelectSketchObject(s, r);
  window_->data()->toolId = 1000;
  int shown = IsRotationCentreShownForTest();
  Set3DRotateFlag(1);
  EXPECT_EQ(Is3DRotateMode(), 1);
  EXPECT_TRUE(s->items[r].flags & kItemSelected);
  EXPECT_EQ(IsRotationCentreShownForTest(), shown);
  Set3DRotateFlag(0);
  EXPECT_EQ(Is3DRotateMode(), 0);
  EXPECT_TRUE(s->items[r].flags & kItemSelected);
}

// Storing the 3D-rotate flag pushes the window as drawing target and pops
// it again: whatever was the target before (nothing, another window, or a
// full target stack that refuses the push) is the target afterwards, at
// the same depth.
TEST_F(ViewSwitches, Storing3DRotateLeavesTheDrawingTargetAsItWas) {
  // Another window of the program's window table (drawing into the same
  // platform window is all the stack needs).
  const int32_t slot = kQELWindowTableSize - 1;
  QELWindowRecord* other = QELGetWindowRecord(slot);
  const QELWindowRecord saved = *other;
  other->window = window_->record()->window;
  other->index = slot;
  enum Before { kNothing, kOtherWindow, kFullStack };
  for (Before before : {kNothing, kOtherWindow, kFullStack}) {
    SCOPED_TRACE(before);
    int32_t pushed = 0;
    const int32_t want = before == kNothing ? 0 : before == kOtherWindow ? 1 : kQELTargetDepth;
    while (pushed < want && QELPushWindow(other)) ++pushed;
    ASSERT_EQ(qelTargetDepth(), want);
    QELWindowRecord* target = qelCurrentTarget();
    for (int on : {1, 0, 1}) {
      Store3DRotateFlag(on);
      EXPECT_EQ(window_->data()->rotate3D, on);
      EXPECT_EQ(qelCurrentTarget(), target);
      EXPECT_EQ(qelTargetDepth(), want);
    }
    Store3DRotateFlag(0);
    for (; pushed > 0; --pushed) QELPopWindow();
  }
  *other = saved;
}

}  // namespace

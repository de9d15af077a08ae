// The ruler scale, stack, snapping and the object-rectangle query of form
// windows.
#include "base/formedit/form_helpers.h"
#include "base/formedit/form_rulers.h"
#include "base/settings/window_settings.h"
#include "base/formedit/tests/formedit_fixture.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"

#include <vector>

namespace {

// Lists the tick lengths of one whole unit, from the first subdivision to the unit's own tick. A
// power of two has a single bit set: 16 & 15 is 0, while 10 & 9 is 8, so ten is measured by the
// other rule.
std::vector<int32_t> Ticks(int32_t sub) {
  bool pow2 = (sub & (sub - 1)) == 0;
  std::vector<int32_t> lengths;
  for (int32_t k = 1; k <= sub; ++k) lengths.push_back(RulerTickLength(sub, k, pow2 ? 1 : 0));
  return lengths;
}

TEST(RulerTicks, SixteenDivisionsOfAnInch) {
  // Each level is two thirds of the one above, rounded down: 100, 66, 44, 29, 19. The half is at
  // tick 8, the quarters at 4 and 12, the eighths at the other even ticks.
  EXPECT_EQ(Ticks(16), (std::vector<int32_t>{19, 29, 19, 44, 19, 29, 19, 66, 19, 29, 19, 44, 19, 29, 19, 100}));
}

TEST(RulerTicks, TenDivisionsHaveHalvesAndFiveHaveNone) {
  // Tick 5 of 10 is the half and gets 66. Five is odd, so no tick falls on its half and only the
  // last one stands out.
  EXPECT_EQ(Ticks(10), (std::vector<int32_t>{33, 33, 33, 33, 66, 33, 33, 33, 33, 100}));
  EXPECT_EQ(Ticks(5), (std::vector<int32_t>{33, 33, 33, 33, 100}));
}

TEST(RulerTicks, ADivisionCountBelowOneCountsAsOne) {
  // With one division each tick is a whole unit, so tick 3 has the full length.
  EXPECT_EQ(RulerTickLength(0, 3, 1), 100);
  EXPECT_EQ(RulerTickLength(-4, 3, 0), 100);
  EXPECT_EQ(RulerSubdivisions(5, 0, 72000), 1);
}

TEST(RulerStack, NinePushesLeaveTheEighthCurrentUntilTheMatchingPop) {
  RulerState states[9] = {};
  // Depth is compared with the value found at the start, and nine pops match the nine pushes. The
  // stack hands back pointers to these local states, so none may stay on it when the test returns.
  int32_t base = GetRulerStackDepthForTest();
  for (int32_t i = 0; i < 9; ++i) {
    states[i].divisions = i + 1;
    PushRulerState(&states[i]);
  }
  EXPECT_EQ(GetRulerStackDepthForTest(), base + 9);
  // Eight states fit. The ninth push raises the depth but leaves the eighth current, and the first
  // pop only takes that surplus back; the second pop brings up states[6].
  EXPECT_EQ(CurrentRulerState(), &states[7]);
  EXPECT_EQ(GetRulerDivisions(), 8);
  PopRulerState();
  EXPECT_EQ(CurrentRulerState(), &states[7]);
  PopRulerState();
  EXPECT_EQ(CurrentRulerState(), &states[6]);
  for (int32_t i = 0; i < 7; ++i) PopRulerState();
  EXPECT_EQ(GetRulerStackDepthForTest(), base);
}

TEST(RulerStack, AnEmptyStackAnswersDefaultsAndIgnoresSetters) {
  // The defaults show only when no form window is pushed, since a pushed window brings its own
  // ruler state.
  ASSERT_EQ(GetRulerStackDepthForTest(), 0);
  SetRulerUnits(1);
  SetRulerDivisions(4);
  SetRulerShow(1);
  EXPECT_EQ(GetRulerUnits(), 2);
  EXPECT_EQ(GetRulerDivisions(), 0);
  EXPECT_EQ(GetRulerShow(), 0);
  EXPECT_EQ(GetRulerSnap(), 0);
  POINT p{123, 456};
  // Snapping is off by default, so the point comes back unchanged.
  SnapToRuler(&p);
  EXPECT_EQ(p.x, 123);
  EXPECT_EQ(p.y, 456);
}

class FormRulers : public FormEditTest {};

TEST_F(FormRulers, ThirtyTwoDivisionsOfAnInchShowSixteenAtNinetySixDpi) {
  FormWindowRecord* record = PushFormWindow(window_);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(QELXLocal(720), 96) << "one inch is 96 pixels at 100 %";
  // An inch of 96 pixels cut in 32 would put the ticks 3 pixels apart; 16 divisions leave 6. A
  // request for 16 is kept as it is.
  EXPECT_EQ(RulerSubdivisions(5, 32, 72000), 16);
  EXPECT_EQ(RulerSubdivisions(5, 16, 72000), 16);
  EXPECT_EQ(RulerMajorStep(2), 1) << "an inch is longer than three characters";
  PopFormWindow(record);
}

TEST_F(FormRulers, SnappingTruncatesToTheSubdivisionAndClampsToTheOrigin) {
  FormWindowRecord* record = PushFormWindow(window_);
  ASSERT_NE(record, nullptr);
  // A reference into the pushed window's record, so changing r changes what SnapToRuler works
  // with.
  RulerState& r = record->rulers;
  r.snap = 1;
  r.show = 1;
  r.units = 2;
  r.divisions = 8;
  r.horizontalVirtual = {0, -100, 7200, 0};
  r.verticalVirtual = {-100, 0, 0, 7200};
  POINT p{100, 250};  // an eighth of an inch is 90 units
  SnapToRuler(&p);
  // 720 / 8 = 90 units a step: 100 holds one step and 250 two, giving 90 and 180. The rest is
  // dropped, not rounded: 250 is nearer to 270.
  EXPECT_EQ(p.x, 90);
  EXPECT_EQ(p.y, 180);
  POINT left{-50, 95};
  SnapToRuler(&left);
  EXPECT_EQ(left.x, 0) << "clamped to the ruler's origin";
  EXPECT_EQ(left.y, 90);
  r.divisions = 0;  // as an unchecked settings file may give
  POINT q{100, 250};
  SnapToRuler(&q);
  // No divisions count as one, a step of 720 units, so both 100 and 250 fall back to 0.
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 0);
  PopFormWindow(record);
}

TEST_F(FormRulers, StoreAndApplyCopyTheFourSettings) {
  FormWindowRecord* record = PushFormWindow(window_);
  RulerState& r = record->rulers;
  r = RulerState{};
  r.units = 1;
  r.show = 1;
  r.snap = 1;
  r.divisions = 5;
  StoreRulerSettings();
  EXPECT_EQ(*static_cast<int32_t*>(GetSettingPtr(kSetRulerUnits)), 1);
  EXPECT_EQ(*static_cast<int32_t*>(GetSettingPtr(kSetRulerDivisions)), 5);
  // Clears the live state, so that the values checked after ApplyRulerSettings can only come from
  // the settings. The show setting is then changed to 0 to make the apply hide the rulers.
  r = RulerState{};
  r.mark1Drawn = 1;
  *static_cast<int32_t*>(GetSettingPtr(kSetRulerShow)) = 0;
  ApplyRulerSettings();
  EXPECT_EQ(r.units, 1);
  EXPECT_EQ(r.snap, 1);
  EXPECT_EQ(r.divisions, 5);
  EXPECT_EQ(r.show, 0);
  EXPECT_EQ(r.mark1Drawn, 0) << "hiding forgets the marks";
  PopFormWindow(record);
}

TEST_F(FormRulers, NoObjectAtThePointReportsMinus999) {
  QELGlobalHandle form = FreshForm();
  Add(form, kObjBox, {100, 100, 400, 300});
  FormWindowRecord* record = PushFormWindow(window_);
  RECT out{};
  EXPECT_EQ(GetFormObjRectAtPoint(record, POINT{2000, 2000}, &out), 0);
  // Nothing hit is reported twice, by the return value 0 and by -999 in the rectangle's left side.
  EXPECT_EQ(out.left, -999);
  EXPECT_EQ(GetFormObjRectAtPoint(record, POINT{200, 200}, &out), 1);
  RECT expected{100, 100, 400, 300};
  // The query answers in local pixels while the box was added in virtual units, so the expected
  // rectangle is converted too, with the window still pushed for its mapping.
  QELVirtualToLocalRect(&expected);
  EXPECT_EQ(out.left, expected.left);
  EXPECT_EQ(out.bottom, expected.bottom);
  PopFormWindow(record);
}

TEST(FieldTypeBits, TypesOfTheProperties) {
  // Each of the first six types has a bit of its own, so several can be combined in one mask;
  // other numbers, negative ones included, give 0.
  const int32_t cases[][2] = {{3, 1}, {4, 2}, {5, 4}, {9, 8}, {10, 16}, {15, 32}, {1, 0}, {8, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(FieldTypeBit(c[0]), c[1]) << c[0];
}

}  // namespace

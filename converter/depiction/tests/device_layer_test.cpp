/*
 * Checks how logical coordinates become device units and which calls then reach a device's driver.
 * Context() builds a graphics context and makes it current, so the drawing calls find it without
 * being passed it. Where a RecordingDevice is declared, it notes driver calls by name and the test
 * counts or reads them. Each context is freed at the end, which also clears the current one.
 */
#include "converter/depiction/device_layer.h"

#include <gtest/gtest.h>

#include "recording_device.h"

namespace {

// A context over the logical window (0, 0)-(50000, 20000) mapped onto
// 900 x 360 device units.
HdGC* Context(uint16_t device) {
  HdGC* gc = HdAllocGC();
  HdSetCurrentGC(gc);
  gc->device = device;
  gc->flip_y = device == HD_WMF ? 1 : 0;
  gc->log_x2 = 50000;
  gc->log_y2 = 20000;
  gc->dev_x2 = 900;
  gc->dev_y2 = 360;
  // Runs after the window fields are set; a test that wants its own scales writes them after this
  // call.
  HdRecalcGC();
  return gc;
}

TEST(DeviceLayer, LowerLeftCornerMapsToTheDeviceOrigin) {
  for (uint16_t device : {HD_EPS, HD_WPG, HD_CGM, HD_HPGL}) {
    HdGC* gc = Context(device);
    HdDevPoint p = HdLogToPhys(0, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    HdFreeGC(gc);
  }
  HdGC* gc = Context(HD_WMF);
  HdDevPoint p = HdLogToPhys(0, 0);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 360);
  HdFreeGC(gc);
  EXPECT_EQ(HdCurrentGC(), nullptr);
}

TEST(DeviceLayer, HalfAUnitRoundsUp) {
  HdGC* gc = Context(HD_EPS);
  gc->scale_x = 2048;  // one device unit per logical unit
  gc->scale_y = 1024;  // half a unit per logical unit
  EXPECT_EQ(HdLogToPhys(7, 1).x, 7);
  EXPECT_EQ(HdLogToPhys(7, 1).y, 1);  // exactly half rounds up
  EXPECT_EQ(HdLogToPhys(7, 2).y, 1);
  EXPECT_EQ(HdLogToPhysUnits(10, 10).x, 10);
  EXPECT_EQ(HdLogToPhysUnits(10, 10).y, 5);
  HdFreeGC(gc);
}

TEST(DeviceLayer, SameLineWidthTwiceWritesOnce) {
  RecordingDevice rec(HD_EPS);
  HdGC* gc = Context(HD_EPS);
  HdSetLineWidth(3);
  HdSetLineWidth(3);
  // As a signed 16-bit number 0x8005 is negative; the device receives width 1.
  HdSetLineWidth(0x8005);
  EXPECT_EQ(rec.Count("width"), 2);
  EXPECT_EQ(rec.calls.back().value, 1);
  HdFreeGC(gc);
}

TEST(DeviceLayer, OnlyMetafilesDrawCentredText) {
  RecordingDevice wmf(HD_WMF);
  HdGC* gc = Context(HD_WMF);
  HdCentredText(HdDevPoint{10, 20}, "title");
  EXPECT_EQ(wmf.Count("centred"), 1);
  gc->device = HD_EPS;
  HdCentredText(HdDevPoint{30, 40}, "title");
  EXPECT_EQ(gc->cur_x, 30);
  EXPECT_EQ(wmf.Count("centred"), 1);
  HdFreeGC(gc);
}

TEST(DeviceLayer, WpgStraightensNearlyAxisParallelLines) {
  RecordingDevice rec(HD_WPG);
  HdGC* gc = Context(HD_WPG);
  HdMoveToPhys(HdDevPoint{100, 0});
  // 3 across and 300 long: both ends move to the mean, (100 + 103) / 2 = 101 in whole numbers.
  HdLineToPhys(HdDevPoint{103, 300});
  auto lines = rec.All("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->x1, 101);
  EXPECT_EQ(lines[0]->x2, 101);
  HdFreeGC(gc);
}

TEST(DeviceLayer, CirclesArePolylinesOnPlotterDevices) {
  RecordingDevice rec(HD_HPGL);
  HdGC* gc = Context(HD_HPGL);
  HdCircle(25000, 10000, 1000);
  EXPECT_EQ(rec.Count("move"), 0);  // plotters only remember moves
  EXPECT_EQ(rec.Count("line"), 36);
  EXPECT_EQ(rec.Count("circle"), 0);
  HdFreeGC(gc);
}

TEST(DeviceLayer, CharactersUpToBlankAreNotDrawn) {
  RecordingDevice rec(HD_EPS);
  HdGC* gc = Context(HD_EPS);
  HdChar(1000, 1000, ' ');
  HdChar(1000, 1000, 'N');
  EXPECT_EQ(rec.Count("char"), 1);
  EXPECT_EQ(gc->pen_up, 1);
  HdFreeGC(gc);
}

TEST(DeviceLayer, UnknownDevicesDoNothing) {
  // No driver matches 0x7777, so sizes stay 0 and the line and init calls just have to return.
  HdGC* gc = Context(0x7777);
  HdDeviceResolution();
  EXPECT_EQ(gc->res_x, 0);
  HdTextSelect(3000, 4000, 1);
  EXPECT_EQ(gc->dev_char_w, 0);
  HdLineTo(100, 100);
  HdDrawInit();
  HdFreeGC(gc);
}

}  // namespace

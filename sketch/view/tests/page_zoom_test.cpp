// Page, zoom and printing of a sketch window: a zoom change is no edit,
// the page follows the zoom, a fit in a tiny window stops at a quarter,
// drags over a visible page do not scroll, and a sketch prints on one
// PDF page with its screen state as before.
#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "core/printing/printing.h"
#include "core/drawing/drawing_targets.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/tests/printed_pages.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <algorithm>

namespace {

bool AnyFlagged(Sketch* s, uint32_t bits) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    if (s->items[i].flags & bits) return true;
    if (Sketch* c = GetObjChildSketch(s, i))
      if (AnyFlagged(c, bits)) return true;
  }
  return false;
}

Sketch* Structure() {
  Sketch* s = NewSketch(16);
  Sketch* child = NewSketchOfAtomsAndBonds(0, 0);
  AddChain(child, 4, 500, 500);
  AddChildSketchObj(s, child);
  AddRectObj(s, {2000, 2000, 2600, 2400});
  return s;
}

void Settle(Sketch* s) {
  BeginSketchDrawing();
  CalcSketchBounds(s);
  EndSketchDrawing();
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec) s->items[i].flags &= ~(kItemBoundsDirty | kItemRepaint | kItemSelected);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(s, i))
      for (int32_t k = 0; k < c->itemCount; ++k) c->items[k].flags &= ~(kItemBoundsDirty | kItemRepaint);
  s->flags &= ~kSketchModified;
}

class PageZoom : public ::testing::Test {
 protected:
  // The screen's metrics, as the shell reads them at start-up.
  void SetUp() override { QELInitDeviceInfo(0); }
  TempHome home_;
};

TEST_F(PageZoom, ZoomIsNoEditButKeepsPendingChanges) {
  TestSketchWindow w(Structure());
  Sketch* s = w.data()->sketch;
  Settle(s);
  SetZoom(3);
  EXPECT_EQ(w.data()->zoomIndex, 3);
  EXPECT_FALSE(AnyFlagged(s, kItemBoundsDirty | kItemRepaint));
  EXPECT_FALSE(s->flags & kSketchModified);
  // A sketch with a change pending keeps it for the edit that made it.
  s->items[1].flags |= kItemRepaint;
  SetZoom(1);
  EXPECT_TRUE(s->items[1].flags & kItemRepaint);
}

TEST_F(PageZoom, PageDeviceRectFollowsTheZoom) {
  TestSketchWindow w(nullptr, 2000, 2000);
  SketchWindowData* d = w.data();
  LayoutPageDeviceRect(d, 10, 20, 1);
  int32_t fullW = d->pageDeviceRect.right - d->pageDeviceRect.left;
  EXPECT_EQ(d->pageVirtualRect.right, d->pageWidth * 72);
  EXPECT_EQ(d->pageDeviceRect.left, 11);
  EXPECT_EQ(d->pageDeviceRect.top, 21);
  EXPECT_EQ(fullW, d->pageWidth * 96 / 10);
  LayoutPageDeviceRect(d, 10, 20, 2);
  EXPECT_EQ(d->pageDeviceRect.right - d->pageDeviceRect.left, static_cast<int32_t>(d->pageWidth * 96 * 0.25 / 10));
  RECT r = {0, 0, 401, 803};
  ScaleRectByZoom(&r, 3);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 401);
}

TEST_F(PageZoom, FitPageInATinyWindowIsAQuarter) {
  TestSketchWindow w(nullptr, 100, 100);
  w.data()->clientRect = {0, 0, 99, 99};
  LayoutPageDeviceRect(w.data(), 0, 0, kZoomFitPage);
  EXPECT_DOUBLE_EQ(GetZoomFactor(kZoomFitPage), 0.25);
}

// View Page leaves 504 units (0.7 inch) of the window beside the page and
// takes the smaller of the two ratios: a wide, short window fits the
// page's height, a narrow, tall one its width.
TEST_F(PageZoom, FitPageLeavesAMarginAndTakesTheTighterSide) {
  struct Case {
    const char* name;
    int32_t width, height;
    bool byWidth;
  } cases[] = {{"wide and short", 1200, 500, false}, {"narrow and tall", 500, 1200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSketchWindow w(nullptr, c.width, c.height);
    SketchWindowData* d = w.data();
    d->clientRect = {0, 0, c.width - 1, c.height - 1};
    LayoutPageDeviceRect(d, 0, 0, kZoomFitPage);
    int32_t dx = 0, dy = 0;
    QELQueryRes(&dx, &dy);
    ASSERT_GT(dx, 0);
    ASSERT_GT(dy, 0);
    // The client area in page units at 100 %, both sides inclusive.
    double clientW = (c.width - 1) * 720.0 / dx + 1, clientH = (c.height - 1) * 720.0 / dy + 1;
    double pageW = QELWidthRect(&d->pageVirtualRect), pageH = QELHeightRect(&d->pageVirtualRect);
    double expected = c.byWidth ? (clientW - 504) / pageW : (clientH - 504) / pageH;
    ASSERT_GT(expected, 0.25);
    // One unit of rounding in the mapping is within the tolerance; another
    // margin is not.
    EXPECT_NEAR(GetZoomFactor(kZoomFitPage), expected, 2.5 / std::min(pageW, pageH));
  }
}

// A sketch point in the window's device units follows the scroll position
// and the zoom (the label editor opens its box there).
TEST_F(PageZoom, DevicePointsFollowScrollAndZoom) {
  TestSketchWindow w(nullptr, 400, 300);
  w.record()->flags |= kQELVScroll | kQELHScroll;
  SketchWindowData* d = w.data();
  d->clientRect = {0, 0, 399, 299};
  d->zoomIndex = 1;
  UpdateViewGeometry(d);
  SkPoint p{720, 720};
  SkPoint before = VirtualToDevicePoint(p);
  QELEvent down = {w.record(), WM_VSCROLL, SB_LINEDOWN, 0};
  ScrollSketchVertical(&down);
  ASSERT_GT(d->originY, 0);
  SkPoint scrolled = VirtualToDevicePoint(p);
  EXPECT_EQ(scrolled.x, before.x);
  EXPECT_LT(scrolled.y, before.y);
  SetZoom(3);
  SkPoint zoomed = VirtualToDevicePoint(p);
  EXPECT_NE(zoomed.x, before.x);
}

// A drag point past the bottom of the shown part of a longer page moves on
// by one step of 24 units, and the window's step message (code 100)
// scrolls by that step.
TEST_F(PageZoom, ADragPastTheEdgeScrollsOneStepOf24Units) {
  TestSketchWindow w(nullptr, 400, 300);
  w.record()->flags |= kQELVScroll | kQELHScroll;
  SketchWindowData* d = w.data();
  d->clientRect = {0, 0, 399, 299};
  d->zoomIndex = 1;
  UpdateViewGeometry(d);
  ASSERT_LT(d->drawRect.bottom, d->pageVirtualRect.bottom);
  SkPoint p{d->drawRect.left + 10, d->drawRect.bottom + 5};
  SkPoint was = p;
  EXPECT_EQ(AutoScrollToPoint(&p), 1);
  EXPECT_EQ(p.y, was.y + 24);
  EXPECT_EQ(p.x, was.x);
  int32_t origin = d->originY;
  QELEvent step = {w.record(), WM_VSCROLL, 100, 0};
  ScrollSketchVertical(&step);
  EXPECT_NEAR(d->originY - origin, 24, 4);  // in whole device pixels (7.5 units at 100 %)
}

TEST_F(PageZoom, WholeVisiblePageDoesNotScroll) {
  TestSketchWindow w(nullptr, 2000, 2000);
  SketchWindowData* d = w.data();
  d->drawRect = d->pageVirtualRect;
  SkPoint p = {d->pageVirtualRect.right + 300, -40};
  EXPECT_EQ(AutoScrollToPoint(&p), 1);
  EXPECT_EQ(p.x, d->pageVirtualRect.right + 300);
  EXPECT_EQ(p.y, 0);
  SkPoint inside = {100, 100};
  EXPECT_EQ(AutoScrollToPoint(&inside), 0);
}

TEST_F(PageZoom, ScrollBarsMoveTheOriginWithinThePage) {
  TestSketchWindow w(nullptr, 400, 300);
  w.record()->flags |= kQELVScroll | kQELHScroll;
  SketchWindowData* d = w.data();
  d->clientRect = {0, 0, 399, 299};
  d->zoomIndex = 1;
  UpdateViewGeometry(d);
  ASSERT_GT(QELHeightRect(&d->pageVirtualRect), d->viewHeight);
  int32_t top = d->drawRect.top;
  QELEvent down = {w.record(), WM_VSCROLL, SB_LINEDOWN, 0};
  ScrollSketchVertical(&down);
  EXPECT_NEAR(d->originY, 72, 8);  // a line, in whole device pixels
  EXPECT_EQ(d->drawRect.top - top, d->originY);
  QELEvent bottom = {w.record(), WM_VSCROLL, SB_BOTTOM, 0};
  ScrollSketchVertical(&bottom);
  // The end, rounded to whole device pixels (7.5 units at 100 %).
  EXPECT_LE(d->originY, QELHeightRect(&d->pageVirtualRect) - d->viewHeight + 8);
  EXPECT_GT(d->originY, 72);
  QELEvent back = {w.record(), WM_VSCROLL, SB_TOP, 0};
  ScrollSketchVertical(&back);
  EXPECT_EQ(d->originY, 0);
  // A zoom that shows the whole page takes the scroll position back to 0.
  QELEvent right = {w.record(), WM_HSCROLL, SB_LINEDOWN, 0};
  ScrollSketchHorizontal(&right);
  EXPECT_GT(d->originX, 0);
  SetZoom(2);
  w.data()->clientRect = {0, 0, 399, 299};
  UpdateViewGeometry(d);
  if (QELWidthRect(&d->pageVirtualRect) <= d->viewWidth) {
    EXPECT_EQ(d->originX, 0);
  }
}

TEST_F(PageZoom, PrintsOnOnePdfPageAndRestoresTheScreen) {
  TestSketchWindow w(Structure());
  Sketch* s = w.data()->sketch;
  Settle(s);
  s->flags |= 0x4;  // any flag word is given back
  uint32_t flags = s->flags;
  std::vector<SkRect> before;
  for (int32_t i = 0; i < s->itemCount; ++i) before.push_back(SkHeader(s, i)->bounds);
  QELDisableOpenPrintDialog(1);
  RECT page = {0, 0, 80 * 72, 100 * 72};
  EXPECT_EQ(PrintSketch(s, &page, 80, 100), 1);
  QELDisableOpenPrintDialog(0);
  QELResetPrinter();
  EXPECT_EQ(s->flags, flags);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    EXPECT_EQ(SkHeader(s, i)->bounds.left, before[static_cast<size_t>(i)].left);
    EXPECT_EQ(SkHeader(s, i)->bounds.bottom, before[static_cast<size_t>(i)].bottom);
  }
  std::vector<std::filesystem::path> pdfs = PrintedPdfsUnder(home_.path());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(PdfPageCount(pdfs[0]), 1u);
}

}  // namespace

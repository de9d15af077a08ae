// Drawing targets and the drawing layer on real window surfaces: pixels
// are read back from the window.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"

namespace {

// Checks drawing targets, pens, fills, shapes, clipping, scrolling and painting against a real
// window, by reading pixels back and by comparing stored state and handles. The fixture starts the
// framework and opens one window for each test. A test normally pushes that window as the target,
// clears it, draws, reads and pops it again, since drawing and pixel reads go through the current
// target. Several tests leave the target out on purpose to check that calls are refused or do
// nothing.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

class DrawingTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    RECT r{0, 0, 199, 199};
    window_ = QELCreateWindow("canvas", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    // Handles the messages that creating the window left behind, so they don't arrive in the
    // middle of a test.
    PumpMessages();
  }
  // A failed ASSERT leaves the test before its own pop, so targets still on the stack are removed
  // here before the framework shuts down.
  void TearDown() override {
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  // Paints the client area white through the layer.
  void Clear() {
    // Needs a pushed target. The background colour stays white afterwards, and only 0 to 150 is
    // erased, so pixel checks should stay within that area.
    COLORREF white = kWhite;
    QELSetBackground(&white);
    RECT all{0, 0, 150, 150};
    QELEraseRect(&all);
  }
  // Coordinates go through the target DC's mapping, so they are logical units and equal pixels
  // only while virtual coordinates are off.
  COLORREF Pixel(int x, int y) { return GetPixel(QELGetTargetDC(), x, y); }
  // Reads from a DC fetched for the purpose, so it also works after the target is popped. Values
  // are stored row by row: pixel x, y is at y * size + x.
  std::vector<COLORREF> Pixels(int size) {
    std::vector<COLORREF> out;
    HDC dc = GetDC(window_->window);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window_->window, dc);
    return out;
  }

  QELWindowRecord* window_ = nullptr;
};

TEST_F(DrawingTest, FramedShapesCoverTheInclusiveRectangle) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  Clear();
  COLORREF red = kRed;
  QELSetPenColor(&red);
  RECT r{10, 10, 14, 14};
  QELFrameRect(&r);
  EXPECT_EQ(Pixel(10, 10), kRed);
  // The far corner at 14 must be drawn and 15 must stay white, which checks the one-pixel widening
  // from both sides.
  EXPECT_EQ(Pixel(14, 14), kRed);
  EXPECT_EQ(Pixel(14, 12), kRed);
  EXPECT_EQ(Pixel(12, 12), kWhite);  // hollow inside
  EXPECT_EQ(Pixel(15, 14), kWhite);
  EXPECT_EQ(Pixel(14, 15), kWhite);
  // Without a pen the fill stops where the frame's inside ends.
  QELFillAttribute(1, &red);
  RECT f{30, 30, 34, 34};
  QELFillRect(&f);
  EXPECT_EQ(Pixel(30, 30), kRed);
  // The filled area ends at 33, as there is no outline to cover 34. The white check starts at 35,
  // so column 34 itself isn't tested.
  EXPECT_EQ(Pixel(33, 33), kRed);
  EXPECT_EQ(Pixel(35, 33), kWhite);
  EXPECT_EQ(Pixel(29, 30), kWhite);
  QELPopWindow();
}

TEST_F(DrawingTest, XorDrawingTwiceRestoresTheImage) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  Clear();
  COLORREF red = kRed;
  QELFillAttribute(1, &red);
  RECT block{20, 20, 40, 40};
  QELFillRect(&block);
  std::vector<COLORREF> before = Pixels(64);
  // QELXOR returns the state before the call: 0 here, and 1 when it is switched off below.
  EXPECT_EQ(QELXOR(1), 0);
  QELMoveTo(5, 5);
  QELLineTo(60, 50);
  RECT frame{15, 25, 45, 35};
  QELFrameRect(&frame);
  std::vector<COLORREF> drawn = Pixels(64);
  EXPECT_NE(drawn, before);
  // The start point must be set again, because the first line left the current position at its
  // end. Only exactly the same strokes cancel out.
  QELMoveTo(5, 5);
  QELLineTo(60, 50);
  QELFrameRect(&frame);
  EXPECT_EQ(QELXOR(0), 1);
  EXPECT_EQ(Pixels(64), before);
  QELPopWindow();
}

TEST_F(DrawingTest, HorizontalHatchFillsWholeRowsOnly) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  Clear();
  COLORREF red = kRed;
  QELFillAttribute(6, &red);  // horizontal hatch
  RECT r{0, 0, 39, 39};
  QELFillRect(&r);
  int hatched_rows = 0;
  for (int y = 0; y < 32; ++y) {
    COLORREF first = Pixel(0, y);
    // Each pixel must match the first of its row, so a slanted or vertical hatch would fail here
    // before any rows are counted.
    for (int x = 1; x < 32; ++x) ASSERT_EQ(Pixel(x, y), first) << x << "," << y;
    if (first == kRed) ++hatched_rows;
  }
  // Rows 0 to 31 hold four full periods of eight, so the count is 4 wherever the pattern starts.
  EXPECT_EQ(hatched_rows, 4);  // one row in eight
  EXPECT_EQ(Pixel(45, 7), kWhite);
  QELPopWindow();
}

TEST_F(DrawingTest, PushingTheSameWindowTwiceSharesItsDC) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  Clear();
  HDC outer_dc = window_->current_dc;
  COLORREF red = kRed;
  // A width of 0 keeps the line one pixel wide under the 8 to 1 mapping set below.
  QELPenAttribute(0, &red, PS_SOLID);
  RECT local{0, 0, 99, 99};
  RECT virt{0, 0, 800, 800};  // 8 units to the pixel
  QELSetVirtualCoords(window_, &local, &virt);
  ASSERT_EQ(QELSetVirtualOn(), window_);

  // The inner push shares the DC but must start from fresh state: virtual coordinates off and a
  // black pen, although the outer level has both changed.
  ASSERT_EQ(QELPushWindow(window_), 1);
  EXPECT_EQ(window_->current_dc, outer_dc);
  EXPECT_EQ(QELGetTargetDC(), outer_dc);
  EXPECT_EQ(QELIsVirtualOn(), 0);
  QELPenState inner{};
  QELGetPenState(&inner);
  EXPECT_EQ(inner.colour, RGB(0, 0, 0));
  QELMoveTo(0, 90);
  QELLineTo(20, 90);  // device pixels, black
  QELPopWindow();

  // After the pop, the outer level's mapping and red pen must be back on the DC that the inner
  // level used.
  EXPECT_EQ(qelCurrentTarget(), window_);
  EXPECT_EQ(window_->current_dc, outer_dc);
  EXPECT_EQ(QELIsVirtualOn(), 1);
  QELPenState outer{};
  QELGetPenState(&outer);
  EXPECT_EQ(outer.colour, kRed);
  QELMoveTo(80, 400);
  QELLineTo(400, 400);  // virtual units: pixels 10 to 50 of row 50
  // This read is in virtual units like the line, so 80, 400 stands for pixel 10, 50.
  EXPECT_EQ(GetPixel(outer_dc, 80, 400), kRed);
  QELPopWindow();
  EXPECT_EQ(window_->current_dc, 0u);
  std::vector<COLORREF> shown = Pixels(100);
  // Checks the same line in plain pixels: row 50, column 20 lies between its ends at 10 and 50.
  // The entry for row 90 is the inner level's black line.
  EXPECT_EQ(shown[50 * 100 + 20], kRed);
  EXPECT_EQ(shown[90 * 100 + 10], RGB(0, 0, 0));
}

TEST_F(DrawingTest, TheTwelfthPushIsRefused) {
  // Eleven targets nest; the depth is the one drawing code relies on.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(QELPushWindow(window_), 1) << i;
  // A refused push must not change the depth, so eleven pops empty the stack.
  EXPECT_EQ(QELPushWindow(window_), 0);
  EXPECT_EQ(qelTargetDepth(), 11);
  for (int i = 0; i < 11; ++i) QELPopWindow();
  EXPECT_EQ(qelTargetDepth(), 0);
  EXPECT_EQ(qelCurrentTarget(), nullptr);
  EXPECT_EQ(QELGetTargetDC(), 0u);
  // One pop too many on an empty stack has to be harmless.
  QELPopWindow();
  EXPECT_EQ(QELPushWindow(nullptr), 0);
}

TEST_F(DrawingTest, MappingCallsWithoutATargetOnlyStore) {
  EXPECT_EQ(QELSetVirtualOn(), nullptr);
  // Without a target the values go into the window's record, where they can be read directly.
  QELSetWindowOrigin(window_, 30, 40);
  EXPECT_EQ(window_->origin_x, 30);
  EXPECT_EQ(window_->origin_y, 40);
  ASSERT_EQ(QELPushWindow(window_), 1);
  QELSetWindowOrigin(window_, 5, 6);
  // Starting from -1 shows that the zeros read back were really written by the call.
  int32_t x = -1, y = -1;
  QELGetWindowOrigin(window_, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  QELPopWindow();
}

TEST_F(DrawingTest, InvalidatingWithoutARectangleTakesTheWholeClient) {
  // Empties the update region first, so the rectangle read below comes from QELInvalidateRect
  // alone.
  UpdateWindow(window_->window);
  EXPECT_EQ(QELInvalidateRect(nullptr, 1), 0);  // no target
  ASSERT_EQ(QELPushWindow(window_), 1);
  EXPECT_EQ(QELInvalidateRect(nullptr, 1), 1);
  RECT update{}, client{};
  GetUpdateRect(window_->window, &update, FALSE);
  GetClientRect(window_->window, &client);
  EXPECT_EQ(update.right, client.right);
  EXPECT_EQ(update.bottom, client.bottom);
  QELPopWindow();
}

TEST_F(DrawingTest, ThinPensAreOnePixelOnTheScreen) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  // The size read back is the one in the stored pen description, which RealizePen changes when it
  // makes a thin pen.
  QELPenSize(5);
  EXPECT_EQ(QELGetPenSize(), 1);
  QELPenSize(12);
  EXPECT_EQ(QELGetPenSize(), 12);
  // Widths 1 to 9 become 1; 0 (one device pixel) and 10 on stay.
  struct Row {
    int32_t asked, kept;
  } rows[] = {{0, 0}, {1, 1}, {2, 1}, {9, 1}, {10, 10}, {11, 11}};
  // The rows lie on both sides of each limit: 0 and 1, then 9 and 10.
  for (const Row& row : rows) {
    QELPenSize(row.asked);
    EXPECT_EQ(QELGetPenSize(), row.kept) << row.asked;
  }
  QELPopWindow();
}

TEST_F(DrawingTest, FillBrushIsMadeOnlyWhenItChanges) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  COLORREF red = kRed;
  QELSetFillColor(&red);
  QELFillStyle(1);
  HBRUSH first = qelDrawing().realized_brush;
  ASSERT_NE(first, 0u);
  QELFillStyle(1);
  // The same handle means that QELFillStyle returned early and made no new brush.
  EXPECT_EQ(qelDrawing().realized_brush, first);
  COLORREF blue = RGB(0, 0, 255);
  QELSetFillColor(&blue);
  // Comparing handles is reliable here, because the new brush is made while the old one still
  // exists and so can't reuse its handle.
  EXPECT_NE(qelDrawing().realized_brush, first);
  QELFillStyle(-3);  // not a style: ignored
  QELPopWindow();
}

TEST_F(DrawingTest, FocusRectangleInsetsTheCallersRectangle) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  RECT r{10, 10, 50, 30};
  // Only the change to the caller's rectangle is checked, not the pixels.
  QELDrawFocusRect(QELGetTargetDC(), &r);
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.right, 48);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.bottom, 27);
  QELPopWindow();
}

TEST_F(DrawingTest, RubberBandCapturesOnceAndXorReportsThePreviousState) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  SetActiveWindow(window_->window);
  QELRubberBand(1);
  HWND captured = GetCapture();
  EXPECT_NE(captured, 0u);
  // Asking again while the rubber band is on must leave the capture where it is.
  QELRubberBand(1);
  EXPECT_EQ(GetCapture(), captured);
  // The 1 shows that the rubber band had already switched XOR drawing on. The 0 further down shows
  // that ending it switched XOR off again.
  EXPECT_EQ(QELXOR(1), 1);
  QELRubberBand(0);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(QELXOR(0), 0);
  QELPopWindow();
}

TEST_F(DrawingTest, TheEighthDCStatePushOverflows) {
  for (int i = 0; i < 8; ++i) QELPushDCState(i, 3, 0);
  // Eight pushes leave a depth of 7, so the last one isn't counted. The nine pops that follow are
  // more than the stack holds, and the depth must stop at 0.
  EXPECT_EQ(qelDCStateDepth(), 7);
  for (int i = 0; i < 9; ++i) QELPopDCState();
  EXPECT_EQ(qelDCStateDepth(), 0);
}

// Has no checks beyond the push: it passes when none of these calls crashes.
TEST_F(DrawingTest, NullAndHugeShapesAreHarmless) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  QELPolyline(nullptr, 5);
  POINT p[2] = {{0, 0}, {5, 5}};
  QELPolyline(p, 0);
  QELFillPolygon(p, -1);
  QELFrameRect(nullptr);
  QELFillOval(nullptr);
  QELSetPenColor(nullptr);
  QELSetPen(nullptr);
  QELFillStyle(1);
  RECT huge{-1000000, -1000000, 1000000, 1000000};
  QELFillRect(&huge);
  QELFrameOval(&huge);
  // The right and bottom are already the largest int32, so widening by a pixel has no room left
  // and must not wrap round.
  RECT extreme{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  QELFrameRect(&extreme);
  QELInvertRect(&extreme);
  QELPopWindow();
  QELFillRect(&huge);  // no target: nothing happens
}

TEST_F(DrawingTest, ClipAreaSaveAndRestoreKeepTheRealizedObjects) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  COLORREF red = kRed;
  QELPenAttribute(0, &red, PS_SOLID);
  HPEN pen = qelDrawing().realized_pen;
  // A null argument saves the clip area internally, and QELSetClipArea(nullptr) brings it back. It
  // returns 1 when it restores and 0 once the target is gone.
  QELGetClipArea(nullptr);
  RECT clip{0, 0, 9, 9};
  QELIntersectClipRect(&clip);
  RECT box{};
  QELGetClipBox(&box);
  // The clip box comes back in inclusive form, so its right edge is the 9 that went in.
  EXPECT_EQ(box.right, 9);
  EXPECT_EQ(QELSetClipArea(nullptr), 1);
  // Restoring the clip must leave the realized pen selected, or the DC and the stored state would
  // no longer agree.
  EXPECT_EQ(GetCurrentObject(QELGetTargetDC(), OBJ_PEN), pen);
  QELGetClipBox(&box);
  EXPECT_GT(box.right, 9);
  QELPopWindow();
  EXPECT_EQ(QELSetClipArea(nullptr), 0);
}

TEST_F(DrawingTest, InvertingTwiceRestoresTheImage) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  Clear();
  COLORREF red = kRed;
  QELFillAttribute(1, &red);
  RECT block{5, 5, 30, 20};
  QELFillRect(&block);
  std::vector<COLORREF> before = Pixels(48);
  RECT oval{0, 0, 40, 30};
  RECT box{10, 10, 44, 44};
  // The two shapes overlap, so the part they share is flipped twice in each pass. All of both lies
  // inside the 48 by 48 pixels compared.
  QELInvertOval(&oval);
  QELInvertRect(&box);
  EXPECT_NE(Pixels(48), before);
  // QELInvertOval changes the raster operation while it draws, and this shows that it was put
  // back.
  EXPECT_EQ(GetROP2(QELGetTargetDC()), R2_COPYPEN);
  QELInvertRect(&box);
  QELInvertOval(&oval);
  EXPECT_EQ(Pixels(48), before);
  QELPopWindow();
}

TEST_F(DrawingTest, StartUpMeasuresTheDisplay) {
  // Start-up measured the display: sizes in tenths of an inch truncated
  // from millimetres, and "more colours than a palette" as 32000.
  HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(ic, 0u);
  // The 32000 expected below holds only for a display that reports -1 here, so other displays stop
  // at this point.
  ASSERT_EQ(GetDeviceCaps(ic, NUMCOLORS), -1);
  int32_t w = 0, h = 0;
  QELQueryScreenTenths(&w, &h);
  // A millimetre size times 100 / 254 gives tenths of an inch: 300 mm is 118.11, cut to 118.
  EXPECT_EQ(w, GetDeviceCaps(ic, HORZSIZE) * 100 / 254);
  EXPECT_EQ(h, GetDeviceCaps(ic, VERTSIZE) * 100 / 254);
  QELQueryScreenSize(&w, &h);
  EXPECT_EQ(w, GetDeviceCaps(ic, HORZRES));
  EXPECT_EQ(h, GetDeviceCaps(ic, VERTRES));
  DeleteDC(ic);
  EXPECT_EQ(QELQueryColors(), 32000);
  EXPECT_GT(QELSysYSize(1), 0);
  EXPECT_EQ(QELSysXSize(3), 3 * QELSysXSize(1));
}

TEST_F(DrawingTest, GreyingStartsOneColumnLeftOfTheRectangle) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  // On black, any pixel that the greying touched can be told from the rest. Each edge is then
  // checked from just outside.
  const COLORREF black = RGB(0, 0, 0);
  QELSetBackground(&black);
  RECT all{0, 0, 60, 60};
  QELEraseRect(&all);
  RECT r{10, 10, 19, 19};
  QELGrayRect(&r);
  // The exclusive rectangle's width and height from one column left:
  // columns 9 to 19, rows 10 to 20.
  EXPECT_NE(Pixel(9, 15), black);
  EXPECT_NE(Pixel(19, 20), black);
  EXPECT_EQ(Pixel(8, 15), black);
  EXPECT_EQ(Pixel(20, 15), black);
  EXPECT_EQ(Pixel(15, 9), black);
  EXPECT_EQ(Pixel(15, 21), black);
  QELPopWindow();
}

TEST_F(DrawingTest, ScrollingMovesThePixelsByVirtualUnits) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  Clear();
  COLORREF red = kRed;
  QELFillAttribute(1, &red);
  RECT dot{10, 10, 13, 13};
  QELFillRect(&dot);
  RECT all{0, 0, 99, 99};
  QELScrollRect(&all, 20, 5);
  // The fill covers 10 to 12 in both directions. Moved by 20 and 5 it covers 30 to 32 and 15 to
  // 17, so 31, 16 is its centre.
  EXPECT_EQ(Pixel(31, 16), kRed);
  // What was uncovered waits for the window's next paint.
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(window_->window, &update, FALSE));
  QELPopWindow();
}

TEST_F(DrawingTest, PaintGivesTheInclusivePaintRectangle) {
  // Clears what is still waiting to be painted; otherwise the paint area could be larger than the
  // rectangle invalidated next.
  UpdateWindow(window_->window);
  RECT dirty{10, 20, 30, 40};
  InvalidateRect(window_->window, &dirty, FALSE);
  RECT area{};
  QELBeginPaint(window_, &area);
  EXPECT_EQ(qelCurrentTarget(), window_);
  EXPECT_EQ(area.left, 10);
  EXPECT_EQ(area.top, 20);
  // Windows treats the 30 as exclusive, so the last column to paint is 29, and the last row is 39
  // in the same way.
  EXPECT_EQ(area.right, 29);
  EXPECT_EQ(area.bottom, 39);
  EXPECT_NE(QELGetTargetDC(), 0u);
  QELEndPaint(window_);
  EXPECT_EQ(qelCurrentTarget(), nullptr);
  // Ending the paint must take the window off the target stack and clear both DC fields in its
  // record.
  EXPECT_EQ(window_->current_dc, 0u);
  EXPECT_EQ(window_->paint_dc, 0u);
}

TEST_F(DrawingTest, BackgroundAndFillColoursAreKept) {
  ASSERT_EQ(QELPushWindow(window_), 1);
  COLORREF grey = RGB(10, 20, 30);
  QELSetBackground(&grey);
  COLORREF got{};
  QELGetBackground(&got);
  EXPECT_EQ(got, grey);
  EXPECT_EQ(GetBkColor(QELGetTargetDC()), grey);
  COLORREF fill = RGB(1, 2, 3);
  // A hatched style still reports the colour it was given, since QELGetFillColor reads the stored
  // colour and not the brush.
  QELFillAttribute(4, &fill);
  QELGetFillColor(&got);
  EXPECT_EQ(got, fill);
  QELSetOpaque(0);
  EXPECT_EQ(GetBkMode(QELGetTargetDC()), TRANSPARENT);
  QELPopWindow();
}

}  // namespace

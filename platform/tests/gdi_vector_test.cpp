// Drawing on surfaces without pixels (a printer page, a recording): the
// figures arrive as shapes, and what would need the destination's pixels
// is left out.
#include "../src/dc_internal.h"
#include "gdi_test_support.h"

#include <cairo.h>

#include <memory>

namespace {

class VectorDc : public ::testing::Test {
 protected:
  void SetUp() override {
    cairo_rectangle_t extents = {0, 0, 40, 30};
    rec_ = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    auto r = std::make_unique<voka::DcRecord>();
    r->kind = voka::DcKind::Printer;
    r->surface = cairo_surface_reference(rec_);
    dc_ = voka::DcIssue(std::move(r));
    ASSERT_NE(dc_, 0u);
  }
  void TearDown() override {
    DeleteDC(dc_);
    cairo_surface_destroy(rec_);
  }
  // The recording played back on white pixels.
  COLORREF Played(int x, int y) {
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
    cairo_t* cr = cairo_create(img);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, rec_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(img);
    const uint32_t* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img));
    uint32_t v = px[y * (cairo_image_surface_get_stride(img) / 4) + x];
    cairo_surface_destroy(img);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  cairo_surface_t* rec_ = nullptr;
  HDC dc_ = 0;
};

TEST_F(VectorDc, FiguresFillsAndBlitsArrive) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc_, red);
  ASSERT_TRUE(Rectangle(dc_, 2, 2, 10, 8));
  EXPECT_EQ(Played(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(Played(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(Played(10, 5), RGB(255, 255, 255));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  RECT r = {16, 0, 32, 16};
  ASSERT_TRUE(FillRect(dc_, &r, hatch));
  EXPECT_EQ(Played(23, 1), RGB(0, 0, 255));   // x = 7 of the cell
  EXPECT_EQ(Played(17, 1), RGB(255, 255, 255));  // a gap, opaque white background
  gditest::Surface src(2, 2, RGB(0, 200, 0));
  ASSERT_TRUE(BitBlt(dc_, 30, 20, 2, 2, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(Played(31, 21), RGB(0, 200, 0));
  // Stretched and mirrored.
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
  ASSERT_TRUE(StretchBlt(dc_, 36, 4, -4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
  // Columns 33..36, the start column included: source column 0 lands
  // on the right.
  EXPECT_EQ(Played(36, 4), RGB(255, 0, 0));
  EXPECT_EQ(Played(35, 5), RGB(255, 0, 0));
  EXPECT_EQ(Played(34, 5), RGB(0, 200, 0));
  EXPECT_EQ(Played(33, 4), RGB(0, 200, 0));
  EXPECT_EQ(Played(35, 6), RGB(0, 200, 0));
  EXPECT_EQ(Played(32, 4), RGB(255, 255, 255));
  // A monochrome source takes the text and background colours.
  HDC mono = CreateCompatibleDC(0);
  HBITMAP mbm = CreateBitmap(1, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mono, mbm);
  SetTextColor(dc_, RGB(0, 0, 120));
  ASSERT_TRUE(BitBlt(dc_, 38, 28, 1, 1, mono, 0, 0, SRCCOPY));
  EXPECT_EQ(Played(38, 28), RGB(0, 0, 120));
  SelectObject(mono, old);
  DeleteObject(mbm);
  DeleteDC(mono);
  EXPECT_EQ(SetPixel(dc_, 0, 29, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(Played(0, 29), RGB(1, 2, 3));
  // Nothing to read back, nothing to invert.
  EXPECT_EQ(GetPixel(dc_, 5, 5), CLR_INVALID);
  EXPECT_FALSE(BitBlt(dc_, 0, 0, 2, 2, src.dc(), 0, 0, SRCINVERT));
  SetROP2(dc_, R2_XORPEN);
  EXPECT_TRUE(Rectangle(dc_, 0, 20, 10, 30));
  EXPECT_EQ(Played(0, 20), RGB(255, 255, 255));
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  DeleteObject(hatch);
}

}  // namespace

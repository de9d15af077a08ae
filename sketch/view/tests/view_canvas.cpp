/*
 * Opens a sketch window for picture tests, logs what is drawn in it and compares the painted
 * result with stored PNG files. The constructor prepares fonts and mapping, then opens the drawing
 * bracket and starts the recorder; the destructor takes these down again. Reframe closes recorder
 * and bracket, changes the mapping and opens both again, so no drawing is logged across two
 * scales. CheckPaintedPicture joins the parts: it reframes, paints, writes a PNG and hands it to
 * DifferentPixels.
 */
#include "sketch/view/tests/view_canvas.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"

#include "sketch/tools/selection_handles.h"
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <cstdlib>

ViewCanvas::ViewCanvas(Sketch* sketch, int width, int height, double zoom, int32_t originX, int32_t originY)
    : width_(width), height_(height) {
  // The window must exist before Frame runs, which writes into its record and data. The recorder
  // starts last, so none of the setup below enters the log.
  if (!sketch) sketch = NewSketch(8);
  window_ = std::make_unique<TestSketchWindow>(sketch, width, height);
  // The screen's metrics, as the program has them from its start: the
  // system font's height sizes the molecule fonts' first entry.
  QELInitDeviceInfo(0);
  QELCreateDefaultObjects();
  QELBuildFontList();
  InitMoleculeFontTable();
  // A plain frame: the picture shows only the drawing area.
  SetWindowLongA(window(), GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
  Frame(width, height, zoom, originX, originY);
  BeginSketchDrawing();
  ClearDefaultMoleculeFonts();
  VokaDrawRecorderStart(window());
}

void ViewCanvas::Frame(int width, int height, double zoom, int32_t originX, int32_t originY) {
  width_ = width;
  height_ = height;
  SetWindowPos(window(), 0, 0, 0, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
  QELWindowRecord* r = window_->record();
  RECT local{0, 0, width - 1, height - 1};
  // At zoom 1 a window 400 pixels wide spans 400 * 7.5 = 3000 units; at zoom 2 it spans 1500. Both
  // rectangles name their last pixel or unit, hence the - 1: from origin 0 the pixels run 0 to 399
  // and the units 0 to 2999.
  double unitsPerPixel = 7.5 / zoom;
  RECT virt{originX, originY, originX + static_cast<int32_t>(std::lround(width * unitsPerPixel)) - 1,
            originY + static_cast<int32_t>(std::lround(height * unitsPerPixel)) - 1};
  QELSetVirtualCoords(r, &local, &virt);
  // The window data keeps its own copies of the two rectangles; they must change together with the
  // mapping.
  window_->data()->drawRect = virt;
  window_->data()->clientRect = local;
  Clear();
}

void ViewCanvas::Reframe(int width, int height, double zoom, int32_t originX, int32_t originY) {
  // The recorder is off while Frame runs, so the Clear inside it finds it off and does not start
  // it early.
  VokaDrawRecorderStop();
  EndSketchDrawing();
  Frame(width, height, zoom, originX, originY);
  BeginSketchDrawing();
  ClearDefaultMoleculeFonts();
  VokaDrawRecorderStart(window());
}

ViewCanvas::~ViewCanvas() {
  VokaDrawRecorderStop();
  VokaDrawRecorderClear();
  ClearDefaultMoleculeFonts();
  // The system font is selected before the tables are freed, so that no font from them stays
  // selected. The window goes only after the drawing bracket is closed.
  QELSetFont(QELSystemFont());
  // The lists, cache and molecule fonts the canvas built: with them later
  // tests would measure labels in fonts a fresh process does not have.
  FreeMoleculeFontTable();
  QELFreeFontCache();
  QELFreeFontLists();
  EndSketchDrawing();
  window_.reset();
  // The zoom drawn at sized the handles; later tests measure hits with the
  // unit of a fresh program.
  ResetHandleUnitForTest();
}

Sketch* ViewCanvas::sketch() { return window_->data()->sketch; }

void ViewCanvas::Clear() {
  // The recorder is started again only if it was on, which lets Frame call this while recording is
  // stopped.
  bool on = VokaDrawRecorderIsOn();
  if (on) VokaDrawRecorderStop();
  HDC dc = GetDC(window());
  // FillRect leaves out the right and bottom edges, so the full width and height reach the last
  // pixel.
  RECT all{0, 0, width_, height_};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window(), dc);
  if (on) VokaDrawRecorderStart(window());
}

std::vector<VokaDrawRecord> ViewCanvas::Take() { return VokaDrawRecorderTake(); }

bool ViewCanvas::WritePng(const std::string& path) { return VokaWriteWindowPng(window(), path.c_str()) != 0; }

// Flattens the log into single lines: a polyline of four points gives three, and one with fewer
// than two points gives none. Records of other kinds are skipped. Device points are read with the
// index of the logical ones, so a record must hold as many of each.
std::vector<LoggedLine> LoggedLines(const std::vector<VokaDrawRecord>& log) {
  std::vector<LoggedLine> out;
  for (const VokaDrawRecord& r : log) {
    if (r.kind == VOKA_DRAW_LINE && r.logical.size() == 2) {
      out.push_back({r.logical[0], r.logical[1], r.device[0], r.device[1], r.pen_style});
    } else if (r.kind == VOKA_DRAW_POLYLINE) {
      for (size_t k = 1; k < r.logical.size(); ++k)
        out.push_back({r.logical[k - 1], r.logical[k], r.device[k - 1], r.device[k], r.pen_style});
    }
  }
  return out;
}

SkRect LayOutSketchForDrawing(Sketch* sketch) {
  if (!sketch) return SkRect{0, 0, 0, 0};
  CalcSketchBounds(sketch);
  // The first live item sets the box instead of being joined to the zero rectangle; otherwise an
  // item at 300 to 400 would give 0 to 400. A null sketch, or one without live items, yields the
  // zero rectangle.
  bool any = false;
  SkRect all{0, 0, 0, 0};
  for (int32_t i = 0; i < sketch->itemCount; ++i) {
    if (!sketch->items[i].rec || (sketch->items[i].flags & kItemDeleted)) continue;
    const SkRect& r = SkHeader(sketch, i)->bounds;
    all = any ? SkUnionRect(all, r) : r;
    any = true;
  }
  return all;
}

double DifferentPixels(const std::string& a, const std::string& b) {
  cairo_surface_t* sa = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* sb = cairo_image_surface_create_from_png(b.c_str());
  // Stays -1 unless both files load and have the same size. A real share is never negative, so
  // callers can tell the two apart.
  double result = -1;
  if (cairo_surface_status(sa) == CAIRO_STATUS_SUCCESS && cairo_surface_status(sb) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(sa) == cairo_image_surface_get_width(sb) &&
      cairo_image_surface_get_height(sa) == cairo_image_surface_get_height(sb)) {
    cairo_surface_flush(sa);
    cairo_surface_flush(sb);
    int w = cairo_image_surface_get_width(sa), h = cairo_image_surface_get_height(sa);
    // Rows may be padded, so each picture is walked with its own stride.
    int strideA = cairo_image_surface_get_stride(sa), strideB = cairo_image_surface_get_stride(sb);
    const unsigned char* da = cairo_image_surface_get_data(sa);
    const unsigned char* db = cairo_image_surface_get_data(sb);
    long differ = 0, drawn = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const unsigned char* pa = da + y * strideA + 4 * x;
        const unsigned char* pb = db + y * strideB + 4 * x;
        bool ink = false, different = false;
        // A pixel is ink when one of its three colour bytes is below 200 in either picture, and
        // different when a byte differs by more than 64: 255 against 190 counts, 255 against 191
        // does not. Such a gap needs a byte of at most 190, so a different pixel is also ink and
        // the share cannot exceed 1.
        for (int c = 0; c < 3; ++c) {
          ink = ink || pa[c] < 200 || pb[c] < 200;
          different = different || std::abs(int(pa[c]) - int(pb[c])) > 64;
        }
        drawn += ink ? 1 : 0;
        differ += different ? 1 : 0;
      }
    }
    // Two blank pictures have no ink; dividing by 1 then gives 0, a match.
    result = static_cast<double>(differ) / static_cast<double>(drawn > 0 ? drawn : 1);
  }
  // Cairo returns an error surface, not null, when a file cannot be read, so both are destroyed on
  // either path.
  cairo_surface_destroy(sa);
  cairo_surface_destroy(sb);
  return result;
}

void CheckPaintedPicture(ViewCanvas& canvas, const SkRect& extent, int zoom, const std::string& out_dir,
                         const std::string& fixture_dir, const std::string& file, bool update) {
  constexpr int kMargin = 24;
  constexpr double kMaxDifferentPixels = 0.01;
  // An extent 750 units wide at zoom 1 gives 100 pixels plus two margins, 148 in all, and the
  // origin moves 180 units left of it. At zoom 2 it gives 248 pixels and a shift of 90 units.
  double unitsPerPixel = 7.5 / zoom;
  int width = static_cast<int>((extent.right - extent.left) / unitsPerPixel) + 2 * kMargin;
  int height = static_cast<int>((extent.bottom - extent.top) / unitsPerPixel) + 2 * kMargin;
  canvas.Reframe(width, height, zoom, extent.left - static_cast<int32_t>(kMargin * unitsPerPixel),
                 extent.top - static_cast<int32_t>(kMargin * unitsPerPixel));
  PaintSketch(canvas.sketch(), kDrawNormal, nullptr);
  std::string written = out_dir + "/" + file;
  std::string committed = fixture_dir + "/" + file;
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_TRUE(canvas.WritePng(written)) << written;
  if (update) {
    std::filesystem::copy_file(written, committed, std::filesystem::copy_options::overwrite_existing);
    return;
  }
  double differ = DifferentPixels(written, committed);
  // A result of -1 fails this check but passes the next one, so a missing or wrongly sized picture
  // is reported once.
  EXPECT_GE(differ, 0) << file << ": no committed picture of this size (VOKA_UPDATE_PICTURES=1 makes one)";
  EXPECT_LE(differ, kMaxDifferentPixels) << file << " differs from the committed picture; see " << written;
}

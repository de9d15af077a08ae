// A sketch window for drawing tests: white, mapped at a zoom (100 % puts
// 7.5 virtual units on a device pixel, 96 dpi), its drawing bracket open
// and every drawing call logged.
#pragma once

#include "core/files/tests/temp_home.h"
#include "platform/draw_recorder.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <memory>
#include <string>
#include <vector>

class ViewCanvas {
 public:
  // The window takes over the sketch (null: an empty one); the page point
  // (originX, originY) lies at the window's top-left corner.
  ViewCanvas(Sketch* sketch, int width, int height, double zoom, int32_t originX = 0, int32_t originY = 0);
  ~ViewCanvas();
  ViewCanvas(const ViewCanvas&) = delete;
  ViewCanvas& operator=(const ViewCanvas&) = delete;

  Sketch* sketch();
  // Gives the window another size and framing; the log starts anew.
  void Reframe(int width, int height, double zoom, int32_t originX, int32_t originY);
  HWND window() { return window_->record()->window; }
  // Fills the client area white (not logged).
  void Clear();
  // The drawing calls since the last take.
  std::vector<VokaDrawRecord> Take();
  // The window as a PNG; true when written.
  bool WritePng(const std::string& path);

 private:
  void Frame(int width, int height, double zoom, int32_t originX, int32_t originY);
  std::unique_ptr<TestSketchWindow> window_;
  int width_, height_;
};

// The bounds of every item of the sketch (labels measured, bonds ended at
// them) as painting needs them; the union of the top level's boxes.
SkRect LayOutSketchForDrawing(Sketch* sketch);

// Lines of a log, drawn between two points (virtual units), in order.
struct LoggedLine {
  POINT a, b;    // virtual units
  POINT da, db;  // device pixels
  UINT penStyle;
};
std::vector<LoggedLine> LoggedLines(const std::vector<VokaDrawRecord>& log);

// The share of the drawn pixels (not white in either picture) of two PNG
// pictures of one size that differ clearly; -1 when either cannot be read
// or the sizes differ.
double DifferentPixels(const std::string& a, const std::string& b);

// Frames the canvas on the extent (7.5 sketch units a pixel at zoom 1,
// with a 24-pixel margin), paints its sketch, writes the picture as file
// into out_dir and compares it with the committed copy in fixture_dir (at
// most 1 % of the pixels may differ); with update the committed copy is
// replaced instead. Reports through the test's expectations.
void CheckPaintedPicture(ViewCanvas& canvas, const SkRect& extent, int zoom, const std::string& out_dir,
                         const std::string& fixture_dir, const std::string& file, bool update);

// The page of a sketch window: its size from the printer, its place in the
// window at one of seven zoom levels, the mapping of virtual units onto
// the window, the scroll bars and scroll position, one step of automatic
// scrolling during drags, the mapping of small previews, and printing.
// Everything acts on the current sketch window.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/sketch_window_data.h"

#include <cstdint>

constexpr int32_t kZoomFitPage = 7;
constexpr int32_t kScrollLine = 72;
constexpr int32_t kAutoScrollStep = 24;
constexpr int32_t kFitPageMargin = 504;
// The private scroll codes of one automatic step back and forward.
constexpr int32_t kScrollStepBack = 99;
constexpr int32_t kScrollStepForward = 100;

// The factor of a zoom index (1 to 7; others count as 1).
double GetZoomFactor(int32_t index);
void SetZoom(int32_t index);
void UpdateViewGeometry(SketchWindowData* data);
void UpdateScrollGeometry(QELWindowRecord* window, SketchWindowData* data);
void LayoutPageDeviceRect(SketchWindowData* data, int32_t left, int32_t top, int32_t index);
void ComputeFitPageZoom();
void ScaleRectByZoom(RECT* rect, int32_t index);
void ScrollSketchVertical(const QELEvent* event);
void ScrollSketchHorizontal(const QELEvent* event);
// One step of scrolling when the point lies outside the visible area;
// 1 when it did.
int AutoScrollToPoint(SkPoint* point);
void SetPreviewMapping(QELWindowRecord* window, SkPoint origin, int32_t percent);
int DoPrintSetup();
void PrintSketchWindow();
// Prints a sketch on one page; 1 when the job was printed.
int PrintSketch(Sketch* sketch, const RECT* pageRect, int32_t pageWidth, int32_t pageHeight);
void ReapplyZoomAllWindows();

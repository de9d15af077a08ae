// A test-only log of the drawing calls. While it runs, every line, shape,
// fill, pixel, text and blit drawn on a device context (but not on a
// metafile DC, which records itself) is noted with its points in the DC's
// logical units (the drawing program's virtual units under its mapping)
// and in device pixels, together with the pen, brush and raster mode in
// force. Drawing goes on as usual: the log only watches, so tests can
// measure what the screen path drew and still look at the pixels.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

enum VokaDrawKind {
  VOKA_DRAW_LINE = 1,      // LineTo: the current position and the end
  VOKA_DRAW_POLYLINE,      // Polyline, PolylineTo: the vertices
  VOKA_DRAW_POLYGON,       // Polygon: the vertices
  VOKA_DRAW_POLYPOLYGON,   // PolyPolygon: all vertices; counts per polygon
  VOKA_DRAW_RECTANGLE,     // Rectangle: corners (left, top), (right, bottom)
  VOKA_DRAW_ROUNDRECT,     // RoundRect: corners, then (corner width, height)
  VOKA_DRAW_ELLIPSE,       // Ellipse: corners of its box
  VOKA_DRAW_ARC,           // Arc, ArcTo: box corners, start and end points
  VOKA_DRAW_CHORD,         // Chord: as Arc
  VOKA_DRAW_PIE,           // Pie: as Arc
  VOKA_DRAW_PIXEL,         // SetPixel: the point; colour in brush_color
  VOKA_DRAW_TEXT,          // ExtTextOut, TextOut: the reference point; text
  VOKA_DRAW_FILL_RECT,     // FillRect, FrameRect pieces, InvertRect: corners
  VOKA_DRAW_BLIT,          // PatBlt, BitBlt, StretchBlt, MaskBlt: corners
  VOKA_DRAW_REGION,        // FillRgn, PaintRgn, InvertRgn: corners of its box
};

struct VokaDrawRecord {
  VokaDrawKind kind = VOKA_DRAW_LINE;
  HDC dc = 0;
  HWND window = 0;                // the window the DC draws on, 0 for others
  std::vector<POINT> logical;     // points as the caller gave them
  std::vector<POINT> device;      // the same points in device pixels
  std::vector<int> counts;        // vertices per polygon (PolyPolygon)
  // The pen in force: its style word (PS_ values), its width in logical
  // units as made (0 = one pixel), that width in whole device pixels (at
  // least 1) and its colour; pen_none for PS_NULL or no pen.
  UINT pen_style = 0;
  int pen_width = 0;
  int pen_device_width = 1;
  COLORREF pen_color = 0;
  bool pen_none = false;
  UINT brush_style = BS_NULL;     // the selected brush (fills), or BS_NULL
  COLORREF brush_color = 0;       // its colour; the pixel colour for PIXEL
  int rop2 = R2_COPYPEN;          // the DC's mix mode
  DWORD rop = 0;                  // raster operation of fills and blits
  std::string text;               // TEXT: the characters
  COLORREF text_color = 0;        // TEXT: colour and alignment flags
  UINT text_align = 0;
  std::string font_face;          // TEXT: face and height (logical units)
  int font_height = 0;
};

// Starts the log (emptied first). With a window, only DCs that draw on it
// are logged; with 0, every DC but metafile DCs.
void VokaDrawRecorderStart(HWND window);
// Stops logging; the records stay until taken or cleared.
void VokaDrawRecorderStop(void);
bool VokaDrawRecorderIsOn(void);
// The records so far, oldest first; the log is emptied.
std::vector<VokaDrawRecord> VokaDrawRecorderTake(void);
void VokaDrawRecorderClear(void);

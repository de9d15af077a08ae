// The hooks through which the drawing calls feed the test-only drawing
// log (platform/draw_recorder.h). Each costs one flag test while the log
// is off.
#pragma once

#include "dc_internal.h"
#include "platform/draw_recorder.h"

#include <initializer_list>

namespace voka {

extern bool g_draw_recorder_on;

void DrawRecordPoints(DcRecord* dc, VokaDrawKind kind, const POINT* points, int count);
void DrawRecordCoords(DcRecord* dc, VokaDrawKind kind, std::initializer_list<int32_t> xy);
void DrawRecordPolyPolygon(DcRecord* dc, const POINT* points, const INT* counts, int polygons);
void DrawRecordPixel(DcRecord* dc, int x, int y, COLORREF color);
void DrawRecordText(DcRecord* dc, int x, int y, const char* text, size_t count);
// Fills and blits: the rectangle's corners and the raster operation; the
// brush given (0: the DC's brush).
void DrawRecordRect(DcRecord* dc, VokaDrawKind kind, const RECT& rect, DWORD rop, HBRUSH brush);

inline bool DrawRecorderWants() { return g_draw_recorder_on; }

}  // namespace voka

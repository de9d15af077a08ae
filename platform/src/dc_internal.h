// The device-context record behind every HDC, shared by the window files
// (which hand out DCs of windows and the screen: GetDC, GetWindowDC,
// BeginPaint) and the gdi files (which add memory DCs, information
// contexts, the drawing objects, mapping, clipping and every drawing call).
//
// A DC draws on a cairo image surface. A window's surface covers the whole
// window, frame included, and is replaced when the window changes size, so
// a window DC keeps only the window handle and finds the current surface
// through DcResolveTarget each time it draws (never keep a cairo_t or a
// surface pointer of a window DC across calls). Other DCs (memory bitmaps,
// printers) keep their surface in `surface`.
//
// The drawing state (selected pen, brush, font and bitmap, mapping mode and
// origins, ROP2, background mode and colours, the clipping region, the
// SaveDC stack) belongs to the gdi files: they add their members at the
// marked place below, each with a default member initializer giving the
// documented default state and a destructor that releases what it holds.
// The window files never touch them.
#pragma once

#include "dc_draw_state.h"
#include "platform/metafile.h"
#include "platform/win_types.h"

#include <cairo.h>

#include <initializer_list>

#include <memory>
#include <vector>

namespace voka {

enum class DcKind {
  Window,       // client area of a window (GetDC, or BeginPaint when painting)
  WindowFrame,  // whole window, frame included (GetWindowDC)
  Screen,       // the screen (GetDC(0), CreateDC("DISPLAY"))
  Memory,       // CreateCompatibleDC: draws on the selected bitmap
  Info,         // information context: answers questions, draws nothing
  Printer,      // a printer page surface
  Metafile,     // a recording surface
};

struct DcRecord {
  HDC hdc = 0;
  DcKind kind = DcKind::Window;
  // The window whose surface this DC draws on (Window, WindowFrame and
  // Screen kinds: the screen is the desktop window); 0 for the others.
  HWND hwnd = 0;
  // Surface of the kinds that own one; one cairo reference held by this
  // record and dropped when it is deleted. Null for window kinds.
  cairo_surface_t* surface = nullptr;
  // From BeginPaint: the paint rectangle in client coordinates. Drawing
  // outside it is clipped away, as the window system would.
  bool painting = false;
  RECT paint_rect = {0, 0, 0, 0};
  // A DC of a CS_OWNDC class: ReleaseDC leaves it alive; it dies with its
  // window.
  bool own_dc = false;

  // ---- drawing state: members below belong to the gdi files ----
  DcDrawState draw;
  std::vector<DcDrawState> saved;  // SaveDC stack, oldest first

  virtual ~DcRecord() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

// Where a DC's device point (0,0) lies on which surface, and what part of
// the device space it may draw on (the window system's clip: the client
// area, the paint rectangle, the whole window), in device coordinates.
struct DcTarget {
  cairo_surface_t* surface = nullptr;  // borrowed; null: nothing to draw on
  int origin_x = 0;                    // surface pixel of device point (0,0)
  int origin_y = 0;
  RECT bounds = {0, 0, 0, 0};          // device coordinates
};

// Filling with a brush object belongs to the gdi files: they set this
// when they make their first brush (no brush handle exists before), and
// the window files use it to erase backgrounds. Until then only the
// system-colour brushes (COLOR_ value + 1) are filled, by the window files.
using DcBrushFill = bool (*)(HDC hdc, const RECT& rect, HBRUSH brush);
void DcSetBrushFill(DcBrushFill fill);

// The handle of a new DC record (which the handle table now owns); 0 when
// no handle is left.
HDC DcIssue(std::unique_ptr<DcRecord> record);
// The record of a live DC, null otherwise.
DcRecord* DcGet(HDC hdc);
// Ends a DC and destroys its record. False for a bad handle.
bool DcDelete(HDC hdc);
// The drawing target of a DC now. False (and *target empty) for a DC whose
// window is gone or that has nothing to draw on.
bool DcResolveTarget(const DcRecord* record, DcTarget* target);

}  // namespace voka

namespace voka {

// Metafile DCs record the calls made on them (the metafile files define
// these). Each drawing and state call passes its arguments in the call's
// order before it goes on; for other DCs nothing happens.
bool MetaRecordCall(DcRecord* dc, uint16_t function, std::initializer_list<int32_t> args);
bool MetaRecordPoints(DcRecord* dc, uint16_t function, const POINT* points, int count);
bool MetaRecordPolyPolygon(DcRecord* dc, const POINT* points, const INT* counts, int polygons);
bool MetaRecordSelect(DcRecord* dc, HGDIOBJ object);
bool MetaRecordBlit(DcRecord* dc, int x, int y, int w, int h, HDC source, int sx, int sy, int sw,
                    int sh, DWORD rop);
bool MetaRecordFill(DcRecord* dc, const RECT* rect, HBRUSH brush, DWORD rop);
// A deleted object leaves the object tables of the metafile DCs.
void MetaObjectDeleted(HGDIOBJ object);

}  // namespace voka

// The drawing layer's process-wide state, shared by its files.
#pragma once

#include "core/drawing/drawing_layer.h"

#include <cstdint>

struct QELDCStateEntry {
  int32_t kind;
  int32_t value;
  int32_t identifier;
};

constexpr int kQELDCStateDepth = 7;

struct QELDrawingState {
  HDC target_dc;
  HDC drawing_dc;
  int recording;
  int32_t recording_x;
  int32_t recording_y;
  HDC saved_target_dc;
  HWND current_window;
  LOGPEN pen;
  HPEN realized_pen;
  COLORREF fill_colour;
  LOGBRUSH brush;
  int32_t fill_index;
  HBRUSH realized_brush;
  COLORREF background;
  HBRUSH background_brush;
  HPEN background_pen;
  COLORREF default_text;
  HPEN default_pen;
  HBRUSH hollow_brush;
  int opaque;
  int xor_on;
  int rubber_band;
  int32_t pixel_x;
  int32_t pixel_y;
  // Device metrics.
  int32_t horz_res;
  int32_t vert_res;
  int32_t pixels_x;
  int32_t pixels_y;
  int32_t horz_tenths;
  int32_t vert_tenths;
  int32_t colours;
  HFONT system_font;
  HFONT system_fixed_font;
  int32_t char_width;
  int32_t char_height;
  // Mapping: the local rectangle is stored with right and bottom + 1.
  int mapped;
  RECT local;
  RECT virt;
  QELDCStateEntry dc_stack[kQELDCStateDepth];
  int32_t dc_count;
};

QELDrawingState& qelDrawing();
// Forgets the realized pen and brush without deleting them.
void qelForgetRealized();
// Selects the default pen and hollow brush into the drawing DC and deletes
// the realized pen and brush.
void qelDropRealized();
// Adds one device pixel (in current units) with saturation.
int32_t qelAddPixel(int32_t value, int32_t pixel);

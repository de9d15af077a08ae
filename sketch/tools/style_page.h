// The Style and Font pages of the Edit Objects dialog: line style, fill
// pattern, fill colour and opacity of graphic objects; face, size, style
// and alignment of texts and labels.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"
#include "sketch/tools/edit_objects_frame.h"

#include <cstdint>

constexpr int32_t kLineStylePopup = 0x4900;
constexpr int32_t kFillPatternPopup = 0x4700;
constexpr int32_t kFillColorPopup = 0x4800;
constexpr int32_t kOpaqueRadio = 1673;
constexpr int32_t kTransparentRadio = 1674;
constexpr int32_t kStylePreview = 1676;

// The Style page's fill state; a set flag means OK writes the value into
// the working attributes.
struct StylePageFill {
  int32_t pattern;  // 0 no fill, 1 to 7
  int32_t patternSet;
  COLORREF colour;
  int32_t colourSet;
  int32_t opaque;
  int32_t opaqueSet;
  int32_t lineStyle;  // 0 to 3
  int32_t styleSet;
};
void GetStylePageFill(StylePageFill* out);

int32_t StylePageEvent(QELEvent* event);
int32_t FontPageEvent(QELEvent* event, int32_t variant);
// Redraws the Style page's preview in the control; 1 when it drew.
int DrawStylePreview(const StylePagePen* pen, const StylePageFill* fill, QELWindowRecord* dialog,
                     int32_t control);

// The font cache's process-wide state, shared by its files.
#pragma once

#include "core/fonts/font_cache.h"

#include <cstdint>
#include <vector>

struct QELFontState {
  bool initialised = false;
  std::vector<QELFontCacheEntry> entries;
  int32_t sweep = 0;
  HFONT current = 0;
  int32_t current_index = -1;
  // Metrics of the current font.
  int32_t ave_width = 0;
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t ext_leading = 0;
  int32_t int_leading = 0;
  int32_t overhang = 0;
  HDC printer_ic = 0;
  bool printer_option = false;
  bool convert_by_printer = false;
  bool round_converted = true;
  std::vector<int32_t> advances;
};

QELFontState& qelFonts();
bool qelPrinterMetricsApply();
void qelBuildPrinterWidths(int32_t index);

// Calls of the framework and the drawing layer into the fonts, font list
// and off-screen bitmap services.
#pragma once

#include "platform/platform.h"

#include <cstdint>

// Font cache and text output.
void QELFreeFontCache();
// Re-reads the metrics of the current font on the drawing layer's DC after
// the target or the mapping changed.
void QELUpdateFontMetrics();
// Selects the current font into dc again (after SaveDC or RestoreDC); 0
// when there is none.
HFONT QELSelectCurrentFont(HDC dc);

// Font-name and font-size lists.
void QELBuildFontList();
void QELFreeFontLists();

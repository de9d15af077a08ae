// Stand-ins for the font services until they are built: no cache, no
// lists, no current font.
#include "core/stubs/fonts_and_bitmaps.h"

void QELFreeFontCache() {}
void QELUpdateFontMetrics() {}
HFONT QELSelectCurrentFont(HDC) { return 0; }
void QELBuildFontList() {}
void QELFreeFontLists() {}

// Stand-ins for the font-dialog start-up calls until they are built.
#include "core/stubs/styled_text.h"

void QELLoadFontDlgBitmaps() {}
void QELFreeFontDlgBitmaps() {}

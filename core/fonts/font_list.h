// The sorted list of installed faces of the display and the default
// printer, and the sizes one face offers, both filled by enumeration.
#pragma once

#include "platform/platform.h"

#include <cstdint>

struct QELFontListEntry {
  char face[36];
  int32_t pitch_family;
  int32_t charset;
  int32_t font_type;  // 1 raster, 2 device, 4 TrueType
};

void QELBuildFontList();
void QELFreeFontLists();
HGLOBAL QELGetFontList(int32_t* count);
void QELGetFontListName(HGLOBAL list, int32_t index, char* buffer, int32_t size);
int QELFindFont(const char* face, QELFontListEntry* entry);
int QELIsTrueTypeFont(const char* face);
int QELIsDeviceFont(const char* face);
int QELIsFontNotAnsi();
int32_t QELGetFontSizes(const char* face, int32_t* sizes, int32_t max);
void QELDefaultFontName(char* buffer);
HDC QELCreateDefaultPrinterIC();
HFONT QELLoadPrivateFont(int32_t* height, int32_t* width);
void QELUnloadPrivateFont(HFONT font);

// The enumeration callbacks.
int CALLBACK QELFontNames(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD font_type, LPARAM data);
int CALLBACK QELFontSizes(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD font_type, LPARAM data);
void QELAddFontSize(int32_t style_class, int32_t height);
// The size list as the last enumeration left it (up to max sizes; the
// count is returned) and its style class, for the tests.
int32_t QELFontSizeListForTest(int32_t* sizes, int32_t max, int32_t* style_class);

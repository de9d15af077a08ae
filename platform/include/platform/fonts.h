// Fonts and text output: logical fonts, text metrics and widths, TextOut,
// ExtTextOut, DrawText and GrayString, font enumeration, private font
// files, and the caret.
//
// The classic faces map to metric-compatible fonts: Arial, "MS Sans
// Serif", Helvetica and "System" to Liberation Sans, Times New Roman to
// Liberation Serif, Courier New to Liberation Mono; every other face to the
// DejaVu family that suits its pitch and family. Metrics come from the real
// font files through freetype; widths are whole device pixels. Text is
// bytes of the ANSI code page. Glyphs are antialiased on colour surfaces
// and thresholded on monochrome bitmaps.
#pragma once

#include "platform/win_types.h"

// ------------------------------------------------------------ constants
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_STROKE_PRECIS 2
#define CLIP_LH_ANGLES 16
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily bits.
#define TMPF_FIXED_PITCH 0x01  // set for a VARIABLE pitch font, as documented
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// Font types of the enumeration.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

// ------------------------------------------------------------- records
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, LOGFONT, *LPLOGFONTA, *LPLOGFONT;

typedef struct tagTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICA, TEXTMETRIC, *LPTEXTMETRICA, *LPTEXTMETRIC;

typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD font_type,
                                     LPARAM data);
typedef FONTENUMPROCA FONTENUMPROC;
typedef BOOL(CALLBACK* GRAYSTRINGPROC)(HDC hdc, LPARAM data, int count);

// --------------------------------------------------------------- fonts
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCSTR pszFaceName);
HFONT CreateFontIndirectA(const LOGFONTA* lplf);
inline HFONT CreateFont(int h, int w, int esc, int orient, int weight, DWORD italic, DWORD underline,
                        DWORD strike, DWORD charset, DWORD out, DWORD clip, DWORD quality,
                        DWORD pitch, LPCSTR face) {
  return CreateFontA(h, w, esc, orient, weight, italic, underline, strike, charset, out, clip,
                     quality, pitch, face);
}
inline HFONT CreateFontIndirect(const LOGFONTA* lf) { return CreateFontIndirectA(lf); }

// Metrics and widths in the DC's logical units.
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
inline BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICA tm) { return GetTextMetricsA(hdc, tm); }
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
BOOL GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE lpsz);
inline BOOL GetTextExtentPoint(HDC hdc, LPCSTR s, int c, LPSIZE sz) {
  return GetTextExtentPointA(hdc, s, c, sz);
}
inline BOOL GetTextExtentPoint32(HDC hdc, LPCSTR s, int c, LPSIZE sz) {
  return GetTextExtentPoint32A(hdc, s, c, sz);
}
BOOL GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
BOOL GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
inline BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT out) {
  return GetCharWidthA(hdc, first, last, out);
}
int GetTextFaceA(HDC hdc, int c, LPSTR lpName);
inline int GetTextFace(HDC hdc, int c, LPSTR name) { return GetTextFaceA(hdc, c, name); }
int GetTextCharset(HDC hdc);
// The bytes of a table of a TrueType font (table 0: the whole file);
// GDI_ERROR for a raster font or a missing table.
DWORD GetFontData(HDC hdc, DWORD dwTable, DWORD dwOffset, LPVOID pvBuffer, DWORD cjBuffer);

// The fixed set of faces (Arial, Courier New, Times New Roman, Symbol, the
// DejaVu families and the raster System face).
// With a family name, the styles of that face.
int EnumFontFamiliesA(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam);
inline int EnumFontFamilies(HDC hdc, LPCSTR face, FONTENUMPROCA proc, LPARAM data) {
  return EnumFontFamiliesA(hdc, face, proc, data);
}
int EnumFontsA(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam);

// Font files: a file path (Windows or Linux form); the number of faces
// added, 0 when the file is missing or no font.
int AddFontResourceA(LPCSTR lpFileName);
inline int AddFontResource(LPCSTR name) { return AddFontResourceA(name); }
BOOL RemoveFontResourceA(LPCSTR lpFileName);
inline BOOL RemoveFontResource(LPCSTR name) { return RemoveFontResourceA(name); }

// ---------------------------------------------------------------- text
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
inline BOOL TextOut(HDC hdc, int x, int y, LPCSTR s, int c) { return TextOutA(hdc, x, y, s, c); }
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                 const INT* lpDx);
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT o, const RECT* r, LPCSTR s, UINT c,
                       const INT* dx) {
  return ExtTextOutA(hdc, x, y, o, r, s, c, dx);
}
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
inline int DrawText(HDC hdc, LPCSTR s, int c, LPRECT r, UINT f) { return DrawTextA(hdc, s, c, r, f); }
// Draws text (or what proc draws) dimmed in the grey text colour.
BOOL GrayStringA(HDC hDC, HBRUSH hBrush, GRAYSTRINGPROC lpOutputFunc, LPARAM lpData, int nCount,
                 int X, int Y, int nWidth, int nHeight);
inline BOOL GrayString(HDC dc, HBRUSH b, GRAYSTRINGPROC p, LPARAM d, int n, int x, int y, int w,
                       int h) {
  return GrayStringA(dc, b, p, d, n, x, y, w, h);
}

// --------------------------------------------------------------- caret
// One caret per process, an inverted block drawn on its window.
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(LPPOINT lpPoint);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT uMSeconds);

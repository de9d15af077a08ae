// Windows metafiles (WMF): a metafile DC records the drawing calls made on
// it as metafile records; the metafile can be played back onto any DC,
// read and written as bytes or files (with or without the placeable
// header that gives its bounds), and its records enumerated, comments
// (MFCOMMENT escapes) included.
//
// Recorded: lines, polylines, polygons, rectangles, round rectangles,
// ellipses, arcs, chords, pies, pixels, PatBlt, BitBlt and StretchBlt (as
// device-independent bitmaps), FillRect and InvertRect, text, the DC
// state (colours, modes, alignment, mapping, SaveDC/RestoreDC, clip
// rectangles) and pens, brushes and fonts as they are selected. Pattern
// brushes are recorded as solid brushes of their colour, extended pens as
// plain pens of their style and width, clip regions not at all.
#pragma once

#include "platform/win_types.h"

// Record functions.
#define META_EOF 0x0000
#define META_SAVEDC 0x001E
#define META_SETBKMODE 0x0102
#define META_SETMAPMODE 0x0103
#define META_SETROP2 0x0104
#define META_SETPOLYFILLMODE 0x0106
#define META_SETSTRETCHBLTMODE 0x0107
#define META_RESTOREDC 0x0127
#define META_SELECTCLIPREGION 0x012C
#define META_SELECTOBJECT 0x012D
#define META_SETTEXTALIGN 0x012E
#define META_DELETEOBJECT 0x01F0
#define META_SETBKCOLOR 0x0201
#define META_SETTEXTCOLOR 0x0209
#define META_SETWINDOWORG 0x020B
#define META_SETWINDOWEXT 0x020C
#define META_SETVIEWPORTORG 0x020D
#define META_SETVIEWPORTEXT 0x020E
#define META_OFFSETWINDOWORG 0x020F
#define META_OFFSETVIEWPORTORG 0x0211
#define META_LINETO 0x0213
#define META_MOVETO 0x0214
#define META_CREATEPENINDIRECT 0x02FA
#define META_CREATEFONTINDIRECT 0x02FB
#define META_CREATEBRUSHINDIRECT 0x02FC
#define META_POLYGON 0x0324
#define META_POLYLINE 0x0325
#define META_EXCLUDECLIPRECT 0x0415
#define META_INTERSECTCLIPRECT 0x0416
#define META_ELLIPSE 0x0418
#define META_RECTANGLE 0x041B
#define META_SETPIXEL 0x041F
#define META_TEXTOUT 0x0521
#define META_POLYPOLYGON 0x0538
#define META_ROUNDRECT 0x061C
#define META_PATBLT 0x061D
#define META_ESCAPE 0x0626
#define META_ARC 0x0817
#define META_PIE 0x081A
#define META_CHORD 0x0830
#define META_DIBBITBLT 0x0940
#define META_EXTTEXTOUT 0x0A32
#define META_DIBSTRETCHBLT 0x0B41

#define MM_ANISOTROPIC_METAFILE 8

// A record as EnumMetaFile hands it over: size in 16-bit words, the
// function, and its parameters.
typedef struct tagMETARECORD {
  DWORD rdSize;
  WORD rdFunction;
  WORD rdParm[1];
} METARECORD, *LPMETARECORD;

typedef struct tagHANDLETABLE {
  HGDIOBJ objectHandle[1];
} HANDLETABLE, *LPHANDLETABLE;

typedef int(CALLBACK* MFENUMPROC)(HDC hdc, HANDLETABLE* table, METARECORD* record, int objects,
                                  LPARAM data);

// A metafile DC; with a file name CloseMetaFile also writes the file.
HDC CreateMetaFileA(LPCSTR pszFile);
inline HDC CreateMetaFile(LPCSTR file) { return CreateMetaFileA(file); }
HMETAFILE CloseMetaFile(HDC hdc);
BOOL DeleteMetaFile(HMETAFILE hmf);
// Plays every record onto hdc; its state is saved and restored around.
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);
BOOL EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC proc, LPARAM param);
// The metafile's bytes (header and records); with a null buffer, the size.
UINT GetMetaFileBitsEx(HMETAFILE hMF, UINT cbBuffer, LPVOID lpData);
// A metafile from bytes; 0 when they are not a whole, sane metafile.
HMETAFILE SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData);
HMETAFILE GetMetaFileA(LPCSTR lpName);
inline HMETAFILE GetMetaFile(LPCSTR name) { return GetMetaFileA(name); }
HMETAFILE CopyMetaFileA(HMETAFILE hmf, LPCSTR lpFileName);

// Files with the placeable header: bounds in metafile units and the units
// per inch. Reading accepts files with or without it (bounds then empty,
// inch 0).
BOOL VokaWritePlaceableMetaFile(HMETAFILE hmf, LPCSTR path, const RECT* bounds, WORD inch);
HMETAFILE VokaReadPlaceableMetaFile(LPCSTR path, RECT* bounds, WORD* inch);

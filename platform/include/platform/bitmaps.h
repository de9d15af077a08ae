// Bitmaps from resources: LoadBitmap of a program's BITMAP resources (a
// device-independent bitmap without its file header) and of the system
// bitmaps, and the reading of such DIBs.
#pragma once

#include "platform/win_types.h"

#define OBM_COMBO 32738
#define OBM_CHECK 32760

// hInstance 0: a system bitmap by its OBM_ number; otherwise the module's
// BITMAP resource. 0 when it is missing or not a bitmap the layer reads
// (uncompressed 1, 4, 8, 24 or 32 bits per pixel of a sane size).
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
inline HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) { return LoadBitmapA(instance, name); }

// A bitmap from the bytes of a DIB (header, colours, bits); 0 when the
// data is short, of an impossible size or of a form the layer does not
// read.
HBITMAP VokaBitmapFromDib(const void* dib, size_t size);

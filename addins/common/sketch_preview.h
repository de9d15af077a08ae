// Drawing a host sketch into a window of a dialog: the host writes the
// sketch as a metafile, which is played into the window's client area,
// framed, at its own size or fitted to the area, aligned by bits (2 centre
// across, 4 right; 0x20 centre down, 0x40 bottom).
#pragma once

#include "pl/core/pl_types.h"
#include "platform/windows.h"

#include <cstdint>

// The box of everything in the sketch in 1/720 inch (the host's units are
// set to 3 before it is asked).
using SketchBoxStep = void (*)(XILCallbackProc host, int32_t sketch, double* left, double* top, double* right,
                               double* bottom);
// The host's bounding box of the sketch (host intrinsic 2071).
void HostSketchBoundingBox(XILCallbackProc host, int32_t sketch, double* left, double* top, double* right,
                           double* bottom);

// 0 without drawing when the window is null, else 1. The window first
// paints what it still has to paint, then is filled
// and framed; a sketch other than 0 is drawn when the host writes its
// picture, which *pictureWritten (when given) tells. With fit, a sketch
// without width or height (one atom, a straight chain) keeps its size on
// that side instead of being scaled by it.
int DrawSketchPreview(XILCallbackProc host, HWND window, int32_t sketch, bool fit, int32_t align,
                      SketchBoxStep box = HostSketchBoundingBox, bool* pictureWritten = nullptr);

// What the view and the selection marks need of the hover feedback of the
// tools: the grey exclusive-or outlines that stand for marks while the
// pointer hovers. The hover code replaces hover_seam.cpp; the stand-in
// draws the outlines with a one-pixel XOR pen.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// An inclusive rectangle (virtual units) outlined in grey (130, 130, 130).
void DrawGreyRect(const SkRect& rect);
// A closed outline through the points, in grey (125, 125, 125).
void DrawGreyOutline(const SkPoint* points, int32_t count);

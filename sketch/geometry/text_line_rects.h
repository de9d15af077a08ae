// Placing one line of text in the current font at a point: its rectangle
// by alignment flags or centred on one of its characters, and drawing it.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Alignment flags: horizontal centre / right, vertical top / middle /
// baseline, and drawing transparently.
constexpr uint32_t kTextAlignCentre = 2;
constexpr uint32_t kTextAlignRight = 4;
constexpr uint32_t kTextAlignTop = 0x10;
constexpr uint32_t kTextAlignMiddle = 0x20;
constexpr uint32_t kTextAlignBaseline = 0x40;
constexpr uint32_t kTextTransparent = 0x100;

// The rectangle of the text relative to its anchor point; with a
// character number n >= 1 the anchor is the centre of character n.
void GetTextLineRect(const char* text, SkRect* out, uint32_t flags, int32_t charNumber);
void GetTextRectAt(int32_t x, int32_t y, const char* text, uint32_t flags, int32_t charNumber, SkRect* out);
void DrawTextLineAt(int32_t x, int32_t y, const char* text, uint32_t flags, int32_t charNumber);
// Mode 0 draws a label piece into its rectangle; mode 1 records the
// rectangle in the label piece list and returns the stored entry.
SkRect* DrawLabelPiece(const SkRect& rect, const char* text, int32_t mode);

// The rectangles of the pieces of atom labels as they are drawn, kept so
// that bonds can be clipped at labels.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

void ClearLabelPieces();
// The stored entry (valid until the next piece is added); its bottom is
// raised by the font descent given. The list grows as needed.
SkRect* AddLabelPiece(const SkRect& rect, int32_t descent);
// Drops the pieces past the first n (a number box measured after them).
void TruncateLabelPieces(int32_t n);
int GetLabelPiece(SkRect* out, int32_t n);
int32_t GetLabelPieceCount();
void SetLabelPieceXor(int on);
void SetLabelPieceOpaque(int on);
int GetLabelPieceXor();
int GetLabelPieceOpaque();
void UnionLabelBounds(const SkRect& rect);
int GetLabelBounds(SkRect* out);

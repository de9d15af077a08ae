// The rectangles of the pieces of atom labels as they are drawn, kept so
// that bonds can be clipped at labels.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kMaxLabelPieces = 80;

void ClearLabelPieces();
// The stored entry, or null when 80 are held; its bottom is raised by the
// font descent given.
SkRect* AddLabelPiece(const SkRect& rect, int32_t descent);
int GetLabelPiece(SkRect* out, int32_t n);
int32_t GetLabelPieceCount();
void SetLabelPieceXor(int on);
void SetLabelPieceOpaque(int on);
int GetLabelPieceXor();
int GetLabelPieceOpaque();
void UnionLabelBounds(const SkRect& rect);
int GetLabelBounds(SkRect* out);

// The program-wide label piece list.
#include "sketch/geometry/label_part_list.h"

#include "sketch/geometry/int32_clamp.h"

#include <vector>

namespace {
// A label may have more pieces than the classic 80 (long aliases, query
// texts): every piece is kept, so bonds end at all of them.
std::vector<SkRect> g_pieces;
int32_t g_count = 0;
SkRect g_union = {0, 0, 0, 0};
bool g_hasUnion = false;
int g_xor = 0;
int g_opaque = 0;
}  // namespace

void ClearLabelPieces() {
  g_count = 0;
  g_hasUnion = false;
  g_union = {0, 0, 0, 0};
}

SkRect* AddLabelPiece(const SkRect& rect, int32_t descent) {
  SkRect r = rect;
  r.bottom = AddClamped(r.bottom, descent);
  if (static_cast<size_t>(g_count) < g_pieces.size())
    g_pieces[static_cast<size_t>(g_count)] = r;
  else
    g_pieces.push_back(r);
  return &g_pieces[static_cast<size_t>(g_count++)];
}

int GetLabelPiece(SkRect* out, int32_t n) {
  if (!out || n < 0 || n >= g_count) return 0;
  *out = g_pieces[n];
  return 1;
}

int32_t GetLabelPieceCount() { return g_count; }
void TruncateLabelPieces(int32_t n) {
  if (n >= 0 && n < g_count) g_count = n;
}
void SetLabelPieceXor(int on) { g_xor = on; }
void SetLabelPieceOpaque(int on) { g_opaque = on; }
int GetLabelPieceXor() { return g_xor; }
int GetLabelPieceOpaque() { return g_opaque; }

void UnionLabelBounds(const SkRect& rect) {
  g_union = g_hasUnion ? SkUnionRect(g_union, rect) : rect;
  g_hasUnion = true;
}

int GetLabelBounds(SkRect* out) {
  if (!g_hasUnion || !out) return 0;
  *out = g_union;
  return 1;
}

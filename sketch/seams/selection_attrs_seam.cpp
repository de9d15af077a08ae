// Stand-ins for the selection's common font and applying a font, until
// the text styling of the selection lands.
#include "sketch/seams/selection_attrs_seam.h"

#include "sketch/model/sketch.h"

#include <cstring>

namespace {
bool g_hasFont = false;
FontSpec g_font;
bool g_applied = false;
FontSpec g_appliedFont;
}  // namespace

int GatherSelectionFont(Sketch*, FontSpec* out) {
  if (g_hasFont) *out = g_font;
  return g_hasFont ? 1 : 0;
}

void ApplyFontToObjects(Sketch*, const FontSpec* font) {
  g_appliedFont = *font;
  g_applied = true;
}

void StubSetSelectionFont(const FontSpec* font) {
  g_hasFont = font != nullptr;
  if (font) g_font = *font;
}
const FontSpec* StubLastAppliedFont() { return g_applied ? &g_appliedFont : nullptr; }
void StubResetSelectionApplied() { g_applied = false; }

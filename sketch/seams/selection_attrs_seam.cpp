// Stand-ins for the selection's common attributes and font, until the
// selection code lands.
#include "sketch/seams/selection_attrs_seam.h"

#include "sketch/model/sketch.h"

#include <cstring>

namespace {
bool g_hasFont = false;
FontSpec g_font;
bool g_applied = false;
FontSpec g_appliedFont;
bool g_appliedAttrs = false;
ObjectAttributes g_attrs;
}  // namespace

void GatherSelectionAttributes(Sketch*, ObjectAttributes* out) { GetCurrentAttributes(out); }

void ApplyAttributesToSelection(Sketch*, const ObjectAttributes* attrs) {
  g_attrs = *attrs;
  g_appliedAttrs = true;
}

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
const ObjectAttributes* StubLastAppliedAttributes() { return g_appliedAttrs ? &g_attrs : nullptr; }
void StubResetSelectionApplied() { g_applied = g_appliedAttrs = false; }

// Stand-ins of pending_objcmd2.h.
#include "sketch/seams/pending_objcmd2.h"

#include "core/styledtext/edit_text.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"

#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

void AttachDataToObjects(Sketch*) {}
void RunSettingsDialog() {}
void ReadCustomSettingsCommand() {}
void ApplyCurrentSettingsToSketch(Sketch*) {}
void AskScaleSettingsToMatch(double) {}

namespace {
PaletteConfigEntry g_palette[kPaletteConfigButtons] = {};
bool g_paletteMade = false;

void MakePalette() {
  if (g_paletteMade) return;
  // Position 26 is the bracket tool's button.
  for (int32_t k = 0; k < kPaletteConfigButtons; ++k)
    g_palette[k] = {k + 1, k + 1 == 26 ? 1115 : 1000 + k, k + 1 == 26 ? 334 : 200 + k};
  g_paletteMade = true;
}
}  // namespace

int32_t GetPaletteConfig(PaletteConfigEntry* out, int32_t capacity) {
  MakePalette();
  int32_t n = capacity < kPaletteConfigButtons ? capacity : kPaletteConfigButtons;
  for (int32_t k = 0; k < n; ++k) out[k] = g_palette[k];
  return n;
}

void ApplyPaletteConfigEntry(const PaletteConfigEntry* e) {
  MakePalette();
  if (!e) return;
  for (PaletteConfigEntry& b : g_palette)
    if (b.position == e->position) {
      b.tool = e->tool;
      b.imageStrip = e->imageStrip;
    }
}


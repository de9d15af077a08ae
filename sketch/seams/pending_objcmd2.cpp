// Stand-ins of pending_objcmd2.h.
#include "sketch/seams/pending_objcmd2.h"

#include "core/styledtext/edit_text.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"

void RestyleTextObj(Sketch* sketch, int32_t item, const FontSpec* font) {
  EditTextHandle text = font ? GetTextObjText(sketch, item) : 0;
  if (!text) return;
  QELEditTextRestyleFromHdl(text, font->faceName, font->fontSize, static_cast<uint8_t>(font->fontStyleMask),
                            static_cast<uint8_t>(font->fontStyle));
  QELEditTextSetAlign(text, static_cast<uint32_t>(font->fontAlign));
  MarkObjChanged(sketch, item);
}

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
int32_t g_inspectorUse = 7169, g_inspectorFlag = 0;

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

void GetInspectorConfig(int32_t* use, int32_t* flag) {
  if (use) *use = g_inspectorUse;
  if (flag) *flag = g_inspectorFlag;
}
void SetInspectorConfig(int32_t use, int32_t flag) {
  g_inspectorUse = use;
  g_inspectorFlag = flag;
}

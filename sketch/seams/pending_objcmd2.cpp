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

namespace {
int g_snapToObject = 0;
}  // namespace

void SelectToolById(int32_t tool) {
  if (SketchWindowData* data = LockSketchWindowDataNoSketch()) {
    data->toolId = tool;
    UnlockSketchWindowData();
  }
}
void AttachDataToObjects(Sketch*) {}
void RunCompareSketchDialog() {}
void RunSettingsDialog() {}
void ReadCustomSettingsCommand() {}
void ApplyCurrentSettingsToSketch(Sketch*) {}
void AskScaleSettingsToMatch(double) {}
void SetSnapToObject(int on) { g_snapToObject = on ? 1 : 0; }
int GetSnapToObject() { return g_snapToObject; }

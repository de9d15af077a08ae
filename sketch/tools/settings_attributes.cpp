// Text alignment and clipboard settings.
#include "sketch/tools/settings_attributes.h"

#include "sketch/view/default_text_font.h"

// Without settings the record keeps the alignment it had. The second argument picks the axis: 0
// horizontal, 1 vertical.
void GetSettingsTextAlign(ObjectAttributes* attrs) {
  const SkDrawSettings* settings = GetDrawSettings();
  if (!attrs || !settings) return;
  attrs->textHAlign = TextAlignFromIndex(settings->textAlignHor, 0);
  attrs->textVAlign = TextAlignFromIndex(settings->textAlignVer, 1);
}

void StoreTextAlignInDefaultFont() {
  SkDrawSettings* settings = GetDrawSettings();
  if (!settings) return;
  // The alignment goes into the record first, so that both the stored settings and the default
  // font set from it carry the new value.
  settings->defaultTextFont.fontAlign = GetCurrentTextAlign();
  StoreDrawSettings(settings);
  SetDefaultFontSpec(&settings->defaultTextFont);
}

SkDrawSettings* SetCTfileToClip(int32_t value) {
  SkDrawSettings* settings = GetDrawSettings();
  if (settings) {
    settings->ctfileToClip = value;
    StoreDrawSettings(settings);
  }
  return settings;
}

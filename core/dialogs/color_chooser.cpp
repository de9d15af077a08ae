/*
 * Runs the platform's colour dialog and keeps its custom colours from one program run to the next.
 * The first use fills g_custom from the profile, the dialog then works on that array itself, and a
 * confirmed choice writes the whole array back. g_loaded stops a second read from overwriting
 * colours changed since the first.
 */
#include "core/dialogs/color_chooser.h"

#include "platform/common_dialogs.h"
#include "platform/profile.h"

#include <cstdio>

namespace {

constexpr int kCustomColors = 16;
const char kSection[] = "VOKA";

constexpr COLORREF kDefaultCustom[kCustomColors] = {
    RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),     RGB(0, 128, 0),
    RGB(0, 0, 255),   RGB(255, 255, 0),   RGB(255, 0, 255),   RGB(0, 255, 255),
    RGB(128, 0, 255), RGB(128, 128, 0),   RGB(64, 128, 128),  RGB(64, 0, 64),
    RGB(128, 0, 0),   RGB(160, 160, 164), RGB(192, 192, 192), RGB(255, 128, 0)};
COLORREF g_custom[kCustomColors] = {};
bool g_loaded = false;

void FormatColor(COLORREF colour, char* text, size_t size) {
  std::snprintf(text, size, "%d %d %d", GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void LoadCustomColors() {
  if (g_loaded) return;
  g_loaded = true;
  // The start colours are the defaults of the profile's values.
  for (int i = 0; i < kCustomColors; ++i) g_custom[i] = kDefaultCustom[i];
  for (int i = 0; i < kCustomColors; ++i) {
    char key[16];
    char fallback[32];
    char value[64] = {0};
    std::snprintf(key, sizeof key, "color_%d", i);
    FormatColor(g_custom[i], fallback, sizeof fallback);
    // A missing key returns the fallback text, so it parses back to the default colour.
    GetProfileString(kSection, key, fallback, value, sizeof value);
    int red = 0;
    int green = 0;
    int blue = 0;
    // A value that is not three numbers keeps the colour it replaces.
    if (std::sscanf(value, "%d %d %d", &red, &green, &blue) != 3) continue;
    // Keeps only the low byte of each part: 300 becomes 44 and cannot spill into the next colour.
    g_custom[i] = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
  }
}

void SaveCustomColors() {
  for (int i = 0; i < kCustomColors; ++i) {
    char key[16];
    char value[32];
    std::snprintf(key, sizeof key, "color_%d", i);
    FormatColor(g_custom[i], value, sizeof value);
    WriteProfileString(kSection, key, value);
  }
}

}  // namespace

int32_t QELChooseColor(QELWindowRecord* record, COLORREF* colour) {
  if (colour == nullptr) return 0;
  LoadCustomColors();
  CHOOSECOLORA c{};
  c.lStructSize = sizeof c;
  c.hwndOwner = record != nullptr ? record->window : 0;
  c.rgbResult = *colour;
  // The dialog gets the array itself, not a copy, so it has to be loaded before this.
  c.lpCustColors = g_custom;
  c.Flags = CC_RGBINIT;
  if (!ChooseColorA(&c)) return 0;
  *colour = c.rgbResult;
  SaveCustomColors();
  return 1;
}

void qelForgetCustomColors() {
  // Only memory is reset; the profile keeps its values.
  for (int i = 0; i < kCustomColors; ++i) g_custom[i] = kDefaultCustom[i];
  g_loaded = false;
}

const COLORREF* qelCustomColors() {
  LoadCustomColors();
  return g_custom;
}

// The drawing settings the sketch code reads: the program's, through the
// functions it installed, else the built-in ones.
#include "sketch/seams/shell_seam.h"


namespace {
// The valence check starts off: headless, its warning would wait for an
// answer nobody gives.
// The default text font changes nothing but the alignment when merged.
const SkDrawSettings kBuiltIn = {30, 6, 30, 18, 25, 0, 0, 0, 0, 0, 0, 0, {"", 0, 0, -1, 0, 0x11, 0, 0, 0},
                                 198.4248, 1, 10.0, 1, 0, 1, 0x3FFF, 0, 0, 0, 0, 0};
SkDrawSettings g_settings = kBuiltIn;

void (*g_provider)(SkDrawSettings*) = nullptr;
void (*g_store)(const SkDrawSettings&) = nullptr;
}  // namespace

SkDrawSettings* GetDrawSettings() {
  if (g_provider != nullptr) g_provider(&g_settings);
  return &g_settings;
}

void StoreDrawSettings(const SkDrawSettings* settings) {
  if (settings == nullptr) return;
  if (settings != &g_settings) g_settings = *settings;
  if (g_store != nullptr) g_store(g_settings);
}

void SetDrawSettingsProvider(void (*fill)(SkDrawSettings* out), void (*store)(const SkDrawSettings& in)) {
  g_provider = fill;
  g_store = store;
  if (fill == nullptr) g_settings = kBuiltIn;
}


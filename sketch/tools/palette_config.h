// What "tpl.cfg" keeps of the current window's tool palette from one run
// to the next: per button its position, the tool it shows and its image
// strip.
#pragma once

#include <cstdint>

struct PaletteConfigEntry {
  int32_t position;
  int32_t tool;
  int32_t imageStrip;
};
constexpr int32_t kPaletteConfigButtons = 30;

// The current window's buttons in table order: the tool each shows (its
// own tool before its window exists); 0 without a window or table.
int32_t GetPaletteConfig(PaletteConfigEntry* out, int32_t capacity);
// Gives the current window's button at the entry's position the tool (and
// a template tool as its first alternative too) and the image strip; a
// position without a button is passed over.
void ApplyPaletteConfigEntry(const PaletteConfigEntry* entry);

// The "Customize Templates Menu/Tools" dialog: the Templates menu's pages
// (insert, rename, remove) and which ten of the fifty template tools the
// palette's template positions hold.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// One palette record of the working block: what a button shows, its
// image strip and its help bitmap.
struct CustomizeSlot {
  int32_t tool;
  int32_t imageStrip;
  int32_t helpBitmap;
};
constexpr int32_t kCustomizePaletteSlots = 15;
// Palette buttons 5 to 14 are the ten template positions.
constexpr int32_t kFirstTemplateSlot = 5;
constexpr int32_t kTemplatePositions = 10;

// The template positions of the current window's palette into the block
// (buttons 5 to 14), and back.
void GetTemplateButtonCustomization(CustomizeSlot* block);
void ApplyTemplateButtonCustomization(const CustomizeSlot* block);

// Runs dialog 2050 over the current sketch window.
void CustomizeTemplates();
int32_t CustomizeTemplatesEvent(QELEvent* event);
// The Template Menu page alone as dialog 2048; the pages are restored
// unless it ends with OK.
void EditTemplatePagesDialog();
// Mode 1 keeps the edited pages (the menu is rebuilt), 2 restores those
// the dialog opened with; the page shown is remembered for the next run.
void EndCustomizeTemplates(QELWindowRecord* dialog, int32_t mode, int32_t page);
// The template number (tool - 1027) a position of the running dialog
// holds, -1 when empty.
int32_t GetCustomizeTemplatesPosition(int32_t position);

// The tool palette of a sketch window: thirty popup buttons, fifteen in a
// top bar (transfer commands, the chemistry inspector, template tools) and
// fifteen in a column on the left (the drawing tools). A button shows one
// of its alternatives; choosing a latching button makes its tool current.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "sketch/view/sketch_window_data.h"

#include <cstdint>

constexpr int32_t kPaletteButtonCount = 30;
constexpr int32_t kPaletteMaxAlternatives = 30;
// Image strip of an empty template slot, whose button is hidden.
constexpr int32_t kEmptyTemplateStrip = 225;
// The top-bar button of "Draw Previous Template".
constexpr int32_t kPreviousTemplateButton = 4;
// The help bitmap of a template position.
constexpr int32_t kTemplateSlotHelp = 530;

struct PaletteButton {
  HWND buttonWindow;
  int32_t latching;
  int32_t position;
  int32_t buttonTool;
  int32_t imageStrip;
  int32_t altCount;
  int32_t altTools[kPaletteMaxAlternatives];
  int32_t altHelpBitmaps[kPaletteMaxAlternatives];
};

struct PaletteTable {
  PaletteButton buttons[kPaletteButtonCount];
};

// The current window's table, filled with the initial buttons and no
// windows; its handle goes into the window record.
void BuildPaletteTable();
// Copies everything but the windows.
void CopyPaletteCustomization(const PaletteTable* source, PaletteTable* dest);
// The top bar (positions 0 to 14) and the left column (15 to 29).
void LayoutTopButtonBar(QELWindowRecord* window, SketchWindowData* data, int transfer);
void CreatePaletteButtons(QELWindowRecord* window, SketchWindowData* data);
void DestroyPaletteButtons();

// Makes a tool current through a button (pushed look, window record).
void SelectTool(QELWindowRecord* window, int32_t tool, int32_t index);
// Makes a tool current without touching the buttons.
void ChooseTool(QELWindowRecord* window, int32_t tool);
// What the shell does with a button's report (message 1193): latching
// buttons make their tool current unless a dialog that the change would
// close stays open; command buttons go to ChooseTool.
void HandlePaletteChoice(QELWindowRecord* window, int32_t tool, HWND button);

// The alternative a button shows; 0 without a window or table.
int32_t GetPaletteButtonTool(int32_t index);
int32_t GetPressedPaletteButton();
int32_t GetPressedPaletteTool();
int32_t FindPaletteButtonIndex(HWND button);
int32_t FindPaletteButtonByTool(int32_t tool);
HWND GetPaletteButtonWindow(int32_t index);
// Enables a button and makes it the pressed one of the current window:
// pushed look, remembered as the tool's button; the button pressed before
// gets its normal look and becomes the previous one.
void ShowPaletteButtonPushed(int32_t index);
// A template was picked in a template window: "Draw Previous Template"
// can be chosen in every sketch window.
void EnablePreviousTemplateButtons();

// One record of the template positions' working block: what a button
// shows, its image strip and its help bitmap.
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
// (buttons 5 to 14; the rest empty slots), and back.
void GetTemplateButtonCustomization(CustomizeSlot* block);
void ApplyTemplateButtonCustomization(const CustomizeSlot* block);

// The last device column of the palette and row of the button bar; 0
// without a window.
int32_t GetPaletteWidth();
int32_t GetTopBarHeight();
void DrawPaletteSeparators(SketchWindowData* data);

// Calls of the object commands, the Edit Objects dialog and the templates
// into work that other people are building now; each is a stand-in until
// its owner lands.
#pragma once

#include "sketch/tools/snapping.h"
#include "sketch/tools/tool_choice.h"

#include "sketch/model/sketch_types.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// The text tool's restyling of a text object.
#include "sketch/tools/text_tool_edit.h"

// stand-in until the Attach Data dialog lands (the S-group editing
// work): Object > Attach Data to Objects on the selection; nothing
// happens.
void AttachDataToObjects(Sketch* sketch);
// stand-ins until the drawing program's Settings dialog lands: the
// dialog, reading a journal or custom settings file, applying the
// current settings to a sketch, and the question whether the settings
// follow a sketch scaled by the factor. None changes anything.
void RunSettingsDialog();
void ReadCustomSettingsCommand();
void ApplyCurrentSettingsToSketch(Sketch* sketch);
void AskScaleSettingsToMatch(double factor);

// What "tpl.cfg" keeps of the tool palette: per button its position, the
// tool it shows (or its own tool when it shows none) and its image strip.
struct PaletteConfigEntry {
  int32_t position;
  int32_t tool;
  int32_t imageStrip;
};
constexpr int32_t kPaletteConfigButtons = 30;
// stand-in until the tool palette lands: a table of 30 buttons, positions
// 1 to 30, that only remembers what it was given.
int32_t GetPaletteConfig(PaletteConfigEntry* out, int32_t capacity);
// Gives the button at the position the tool (also its first alternative
// for a template tool) and the image strip; a position without a button
// is passed over.
void ApplyPaletteConfigEntry(const PaletteConfigEntry* entry);

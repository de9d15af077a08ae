// Calls of the object commands, the Edit Objects dialog and the templates
// into work that other people are building now; each is a stand-in until
// its owner lands.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// stand-in until the text tool lands: restyles every character of a text
// object with the font under its mask, sets its alignment and marks it
// changed.
void RestyleTextObj(Sketch* sketch, int32_t item, const FontSpec* font);

// stand-in until the tool choice lands: the tool becomes the current
// window's tool.
void SelectToolById(int32_t tool);
// stand-in until the Attach Data dialog lands (the S-group editing
// work): Object > Attach Data to Objects on the selection; nothing
// happens.
void AttachDataToObjects(Sketch* sketch);
// stand-in until the inter-process work lands: the Compare Sketch dialog
// 2088; nothing is shown.
void RunCompareSketchDialog();
// stand-ins until the drawing program's Settings dialog lands: the
// dialog, reading a journal or custom settings file, applying the
// current settings to a sketch, and the question whether the settings
// follow a sketch scaled by the factor. None changes anything.
void RunSettingsDialog();
void ReadCustomSettingsCommand();
void ApplyCurrentSettingsToSketch(Sketch* sketch);
void AskScaleSettingsToMatch(double factor);
// stand-in until snapping to objects lands: the switch is only kept.
void SetSnapToObject(int on);
int GetSnapToObject();

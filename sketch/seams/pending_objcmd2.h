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

// stand-ins until the drawing program's settings services reach the
// sketch code: the Settings dialog, reading a journal or custom settings
// file, applying the current settings to a sketch, and the question
// whether the settings follow a sketch scaled by the factor. The program
// runs the three Options commands itself before this dispatcher sees
// them; none of these changes anything.
void RunSettingsDialog();
void ReadCustomSettingsCommand();
void ApplyCurrentSettingsToSketch(Sketch* sketch);
void AskScaleSettingsToMatch(double factor);

// What the sketch file needs of the drawing settings, the molfile header
// and message boxes.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/file/sketch_file_context.h"

#include <cstdint>


// A message box by string id (headless: recorded).
void ShowSketchFileMessage(int32_t id);
int32_t StubLastSketchFileMessage();
int32_t StubSketchFileMessageCount();


// The drawing settings block in front of a sketch: whether it travels with
// this operation, its writer and its reader (1 when a block was consumed).
int SettingsTravelWithFile();
int WriteSettingsBlock();
int ReadSettingsBlock();

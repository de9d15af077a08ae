// 3D feature items: creation, names, query texts, colours, the program's
// 3D settings and the hand-over from a changed feature to the features
// that rest on it.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"

#include <cstdint>

struct Sk3DSetting {
  double value;
  int32_t percent;  // 1: value is a percentage of the measured value
};

struct Sk3DSettings {
  double rotationIncrement;  // degrees, 0 continuous
  Sk3DSetting distanceDelta;
  Sk3DSetting angleDelta;
  Sk3DSetting tolerance;
  int32_t colour;        // class colours and molfile colour codes
  int32_t allowNonquery;  // default of a new exclusion sphere
};

Sk3DSettings& Get3DSettings();
// The defaults; the colour flag follows the display's colour count.
void Reset3DSettings();

// A new feature of the type owning the list (count entries); -1 when the
// list is 0 or the sketch cannot grow (the caller keeps the list then).
int32_t New3DObject(Sketch* sketch, int32_t type, QELGlobalHandle list, int32_t count);

// Frees the old name and stores a copy (none for an empty or null text).
void Set3DName(Sketch* sketch, int32_t item, const char* text);
// 1 and at most size - 1 characters, or 0 and an empty buffer.
int Get3DName(Sketch* sketch, int32_t item, char* buffer, int32_t size);
// The query text of atom and atom-pair data, cut to size - 1 characters.
void Get3DQueryText(Sketch* sketch, int32_t item, char* buffer, int32_t size);
void Set3DQueryText(Sketch* sketch, int32_t item, const char* text);

// The molfile colour code of the pen colour, and the pen colour of a code
// read (only while the colour option is on; codes outside 0..16 change
// nothing).
int32_t Get3DColorCode(Sketch* sketch, int32_t item);
void Set3DColorFromCode(Sketch* sketch, int32_t item, int32_t code);
// Palette entry of the class colour of a type.
int32_t Get3DClassPaletteEntry(int32_t type);

// Called when a feature is marked changed: the features resting on it
// and the lines its drawing stretches follow.
void Notify3DDependents(Sketch* sketch, int32_t item);

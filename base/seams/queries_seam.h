// What the shell needs of the object dialogs of the query subsystem until
// it is built.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// The save-as dialog for a stored object of a type: a name (at most 31
// characters), its description and lock; non-zero when confirmed.
int32_t PromptObjectName(QELWindowRecord* window, int32_t type, char* name, char* description,
                         int32_t withLock, int32_t* lock, int32_t* flag, int32_t reserved);

struct Sketch;
// The stored-query revup of an object of type -4 after an upgrade.
int32_t ConvertOldQuery(int32_t object);
// Draws a sketch into a rectangle of a window; nothing for no sketch.
void DrawSketchInRect(QELWindowRecord* window, const RECT* rect, Sketch* sketch);

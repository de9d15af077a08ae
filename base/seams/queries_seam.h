// What the shell needs of the object dialogs of the query subsystem.
#pragma once

#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/query/query_save.h"
#include "base/search/list_commands.h"
#include "base/search/search_commands.h"

// The shell's earlier name of the Object Name dialog.
inline int32_t PromptObjectName(QELWindowRecord* window, int32_t type, char* name, char* description,
                                int32_t withLock, int32_t* lock, int32_t* flag, int32_t reserved) {
  return ObjectNameDialog(window, type, name, description, withLock, lock, flag, reserved);
}

struct Sketch;
// Draws a sketch into a rectangle of a window; nothing for no sketch.
void DrawSketchInRect(QELWindowRecord* window, const RECT* rect, Sketch* sketch);

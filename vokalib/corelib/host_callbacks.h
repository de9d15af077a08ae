// The callbacks the database program hands the core library at start-up:
// how the library reaches the program's window settings, its text-query
// and highlight triggers and its OLE object edits. Each is kept until the
// program replaces it; without one the library asks nobody.
#pragma once

#include <cstdint>

struct Sketch;

typedef void (*WndoSettingsProc)();
typedef int32_t (*CheckTextQueryProc)(char** text);  // 1 lets the query run
typedef int32_t (*CheckHighlightProc)(Sketch* sketch);
typedef int32_t (*OleObjectProc)(int32_t event, int32_t value);

// Each answers 1 when the callback was taken.
int32_t SetWndoSettingsCallback(WndoSettingsProc callback);
int32_t SetCheckTextQueryTriggerCallback(CheckTextQueryProc callback);
int32_t SetCheckHighlightTriggerCallback(CheckHighlightProc callback);
int32_t BaseSetOleCallback(OleObjectProc callback);

// The library's side: applies the window settings, asks the triggers
// (1: go on, when no callback is set), reports an OLE object event.
void CallWndoSettings();
int32_t CallCheckTextQuery(char** text);
int32_t CallCheckHighlight(Sketch* sketch);
int32_t CallOleObjectCallback(int32_t event, int32_t value);

// What a sketch window does with keys, typing, its context menus, the
// palette's choices, the in-place editors' Enter and Esc, commands sent
// to it, and the questions of the test agent.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Messages a sketch window receives besides the framework's events.
constexpr uint32_t kMsgEditorEnter = 1164;
constexpr uint32_t kMsgEditorEscape = 1197;
constexpr uint32_t kQueryFirst = 1206;  // 1206 to 1222: the test agent
constexpr int32_t kSketchContextMenu = 3584;
constexpr int32_t kPaletteContextMenu = 27136;

// Tools whose press the right button makes too (no context menu then).
int KeepsRightButton(int32_t tool);
void ShowSketchContextMenu(QELWindowRecord* window, const QELEvent* event);
// Makes the context menu 3584 fit the selection; the menu handle, or 0 for
// the one the framework keeps.
void UpdateContextMenuStates(HMENU menu);
void UpdateContextMenuItems(HMENU menu, struct Sketch* sketch);
// The main-menu command of a context-menu command id, 0 none.
int32_t MapContextCommand(int32_t id);
void SketchWindowChar(QELWindowRecord* window, int32_t character);
void SketchWindowKeyDown(QELWindowRecord* window, int32_t key);
void SketchWindowCommand(QELWindowRecord* window, const QELEvent* event);
void SketchPaletteChoice(QELWindowRecord* window, const QELEvent* event);
void SketchEditorKey(uint32_t message);
// The in-place text changed: while a data value is typed for the Attach
// Data dialog, its operator list follows the operator the text begins with.
void SketchEditorTextChanged();
// When an edit asked for its change to be taken back (a question answered
// with Undo), restores the undo copy once and clears the request.
void ApplyPendingUndo();
int32_t AnswerAgentQuery(QELWindowRecord* window, const QELEvent* event);

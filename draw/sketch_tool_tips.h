// Tool tips of a sketch window: its palette buttons and the transfer-mode
// control, with texts found when the tip is about to show.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Gives the window a new tool-tip control holding its buttons.
void RegisterSketchToolTips(QELWindowRecord* window);
// The tip under the mouse in the current window, at most size - 1
// characters; 0 when no button holds the point.
int GetSketchToolTipText(char* buffer, int32_t size);
// The tip of a palette tool: names of their own for Update and Return and
// the Custom template tools, else the tool's name.
void GetToolTipTextOfTool(int32_t tool, char* buffer, int32_t size);
// A tool-tip control's text request (WM_NOTIFY).
void AnswerToolTipRequest(const QELEvent* event);
// Custom template names read so far are forgotten.
void ForgetCustomToolTipNames();

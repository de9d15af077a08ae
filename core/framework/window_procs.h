// The window procedures of the frame, of MDI children and of framework
// popups, and the default processing of events.
#pragma once

#include "core/framework/window_table.h"

LRESULT CALLBACK QELWMainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK QELWChildProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK QELWPopProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The frame default procedure (with the MDI client) applied to an event,
// whatever its window.
int32_t QELDefFrameProc(QELEvent* event);
// What callbacks hand back the events they do not handle.
int32_t QELDefaultWindowProc(QELEvent* event);
// What the frame's event callback hands back the events it does not
// handle: the frame's default processing.
int32_t QELDefaultMenuProc(QELEvent* event);

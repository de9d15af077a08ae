// The button a procedure-language program marked in a sketch window's
// button bar: the window records its id, and the palette area grows to
// take in the button so that the drawing area starts beside it.
#pragma once

#include <cstdint>

// The current sketch window's marked button id; -1 without a window.
int32_t GetWindowButtonMark();
// Records the id in the current sketch window (selector 0 or 1) and unites
// the button's rectangle into the window's palette rectangle; 0 when there
// is no window, the selector is another or the window has no such button.
int SetWindowButtonMark(int32_t selector, int32_t buttonId);

// What the sketch model needs of the sketch view: the current sketch
// window and its sketch, bounds computation and a few display settings.
// The stub answers for a headless model; the view code replaces
// view_seam.cpp. Invalidation is in drawing_seam.h.
#pragma once

#include "sketch/seams/drawing_seam.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// The framework window that is the current sketch window, or null.
void* GetSketchWindow();
// The sketch shown in a sketch window (locked), or null.
Sketch* GetWindowSketch(void* window);
// Hands a window a new locked sketch (the window keeps it).
void SetWindowSketch(void* window, Sketch* sketch);
// Makes the window active and the current sketch window.
void ActivateSketchWindow(void* window);
// Asks the S-group layout pass of the current window to run.
void SetSgroupUpdateFlag();
// Recomputes an item's bounds and clears its flag 0x8000.
void CalcObjectBounds(Sketch* sketch, int32_t item);
// The default font index of new items.
int32_t GetDefaultFontIndex();
// Half the selection-handle size added around repaint areas.
int32_t GetSelectionHandleSize();
// The standard bond length in virtual units.
double GetStdBondLength();
// Width and height of a label text in the default font.
void GetDefaultLabelExtent(const char* text, int32_t* width, int32_t* height);
// The standard bond length truncated to whole units.
int32_t GetStdBondLengthInt();

// The clock direction 1-12 (12 up, 3 right) of the widest free sector
// between an atom's bonds.
int32_t FreeClockPositionOfAtom(Sketch* sketch, int32_t atom);

// Test and stand-in control of the headless stub.
// Makes a window known with its sketch and current; null forgets them all.
void StubSetSketchWindow(void* window, Sketch* sketch);

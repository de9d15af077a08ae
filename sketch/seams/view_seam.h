// What the sketch model needs of the sketch view: bounds computation and a
// few display settings. The stub answers for a headless model; the view
// code replaces view_seam.cpp. The current sketch window and its sketch are
// in sketch/view/window_stack.h.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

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

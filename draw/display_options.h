// The program-wide display options that follow the active sketch window:
// atom-atom maps, inversion/retention marks and the reacting-centre
// display (0 Off, 1 Color, 2 Thicken, 3 Hash). The renderer reads them
// through their pointers; maps and marks live beside the renderer
// (GetShowAtomMapsPtr and GetShowInvRetMarksPtr of the view).
#pragma once

#include "sketch/view/atom_map_display.h"

#include <cstdint>

void SetShowAtomMaps(int32_t on);
void SetShowInvRetMarks(int32_t on);
// Values outside 0 to 3 are refused (the option keeps its value).
void SetReactCenterDisplay(int32_t mode);
int32_t* GetReactCenterDisplayPtr();
// Takes the three options from the current sketch window.
void CopyWindowDisplayOptions();

// The program-wide display options that follow the active sketch window:
// atom-atom maps, inversion/retention marks and the reacting-centre
// display (0 Off, 1 Color, 2 Thicken, 3 Hash). The renderer reads them
// through their pointers; atom maps live beside the renderer
// (GetShowAtomMapsPtr of the view).
#pragma once

#include <cstdint>

void SetShowAtomMaps(int32_t on);
void SetShowInvRetMarks(int32_t on);
int32_t* GetShowInvRetMarksPtr();
// Values outside 0 to 3 are refused (the option keeps its value).
void SetReactCenterDisplay(int32_t mode);
int32_t* GetReactCenterDisplayPtr();
// Takes the three options from the current sketch window.
void CopyWindowDisplayOptions();

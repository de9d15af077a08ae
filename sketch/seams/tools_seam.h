// What the sketch model needs of the editing tools: the current drawing
// attributes and the pending atom
// attributes applied to new items, and a few tool hooks around undo. The
// stub keeps no tool; the tools code replaces tools_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/group_selection.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/tool_choice.h"

#include <cstdint>

// Ends the pending action of the current tool (before an undo).
void EndCurrentToolAction();
// Copies the pen width, its unit, the pen style and colour of one item's
// header to another's (items of any type, possibly of two sketches).
void CopyPenAttrs(Sketch* dest, int32_t destItem, Sketch* source, int32_t sourceItem);

// Snapping, the selection and the hit tests are the tools' own
// (snapping.h, select_state.h, hit_testing.h, select_picking.h).

// The map tools' services. The sketch menus are grayed while a map tool
// runs (sketch_menus.h). TrackSelectionRect follows a drag from the start
// and selects the items inside its rectangle (atoms and bonds inside
// groups too); 1 when it selected something.
int TrackSelectionRect(Sketch* sketch, SkPoint start);

// The data tool: ends its in-place editor (the typed value becomes a data
// S-group); gives the window back the font the tool saved.
void FinishDataEntry(Sketch* sketch, int32_t flags);
void RestoreDefaultFontSpec();
// Read-back of the stand-in: FinishDataEntry calls.
int32_t StubFinishDataEntryCount();

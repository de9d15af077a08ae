// Tool cursors: the table of the program's cursor pictures (kinds 0 to 14),
// the framework cursors (15 arrow, 16 cross-hair, 17 hourglass, 18 I-beam)
// and the choice of cursor for a tool at a point.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kCursorRotateCentre = 0;
constexpr int32_t kCursorAlignPick = 1;
constexpr int32_t kCursorAtomTool = 2;
constexpr int32_t kCursorBondTool = 3;
constexpr int32_t kCursorTemplateTool = 4;
constexpr int32_t kCursorEraserTool = 5;
constexpr int32_t kCursorPick3D = 6;
constexpr int32_t kCursorRotate2D = 7;
constexpr int32_t kCursorRotate3D = 8;
constexpr int32_t kCursorResizeDown = 9;   // top left to bottom right
constexpr int32_t kCursorResizeUp = 10;    // top right to bottom left
constexpr int32_t kCursorResizeVert = 11;
constexpr int32_t kCursorResizeHorz = 12;
constexpr int32_t kCursorHand = 13;
constexpr int32_t kCursorHidden = 14;
constexpr int32_t kCursorFrameArrow = 15;
constexpr int32_t kCursorCrossHair = 16;
constexpr int32_t kCursorHourglass = 17;
constexpr int32_t kCursorIBeam = 18;
constexpr int32_t kToolCursorCount = 15;
constexpr int32_t kFirstCursorResource = 6001;

// Loads the 15 cursor pictures; 1 when all loaded. Freed at exit.
int LoadToolCursors();
void FreeToolCursors();
// Sets the cursor of the kind and remembers it.
void SetToolCursor(int32_t kind);
// The kind set last, and the last one other than the cross-hair and the
// I-beam (the one the current tool shows).
int32_t GetCurrentCursorKind();
int32_t GetLastToolCursorKind();
// The hover marks of a text under the Text tool set the I-beam and keep
// the tool's cross-hair showing it while the mark is up; taking the mark
// down gives the cross-hair back (shown again when show is set).
void RecordTextBeamCursor();
void ForgetTextBeamCursor(bool show);
// How often a cursor was set (the cursor is set only when it changes).
int32_t ToolCursorSetCountForTest();
// The cursor kind for the tool at the point, after the hover feedback.
int32_t ToolCursorKind(Sketch* sketch, SkPoint point, int32_t tool);
// Hover feedback, then the cursor for that tool and point.
void UpdateToolCursor(Sketch* sketch, SkPoint point, int32_t tool);

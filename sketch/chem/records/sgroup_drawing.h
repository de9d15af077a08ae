// Drawing S-groups and the geometry of what is drawn: brackets with hooks
// and two labels at the rightmost bracket for bracketed S-groups, short
// crossing marks and a text for superatoms, link nodes and untyped ones;
// their bounds, pointer hits and selection marks.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Modes of DrawSgroupBrackets.
constexpr int32_t kBracketsDraw = 0;
constexpr int32_t kBracketsBounds = 1;
constexpr int32_t kBracketsLabelRect = 3;
// Drawing flag that leaves the labels out.
constexpr int32_t kSgroupNoLabels = 4;

// Selects the S-group's font and sets the hook width from it: the average
// character width for curved brackets, a third of it otherwise.
void SelectSgroupFont(Sketch* sketch, int32_t sgroup);
int32_t GetBracketHookWidth();
void SetBracketHookWidth(int32_t width);

void DrawSgroup(Sketch* sketch, int32_t sgroup, int32_t flags);
// The extent of what is drawn, grown by the handle unit, stored as the
// item's bounds.
void CalcSgroupBounds(Sketch* sketch, int32_t sgroup);
// The smallest rectangle holding every bracket end point; all zero
// without brackets.
void GetSgroupBracketBounds(Sketch* sketch, int32_t sgroup, SkRect* rect);
// Draws (mode 0), grows rect by the drawn extent (1) or gives the label
// rectangle (3); *labelBracket coming in as -1 receives the bracket
// carrying the labels. Answers the label bracket, -1 without brackets.
int32_t DrawSgroupBrackets(Sketch* sketch, int32_t sgroup, int32_t* labelBracket, int32_t mode, SkRect* rect,
                           int32_t flags);
// The rectangle of the bracket labels and the bracket carrying them;
// non-zero when the rectangle is not empty.
int GetSgroupLabelRect(Sketch* sketch, int32_t sgroup, int32_t* labelBracket, SkRect* rect);
// The same rectangle, widened by the data S-groups standing at the label
// bracket.
int GetBracketLabelRect(Sketch* sketch, int32_t sgroup, int32_t* labelBracket, SkRect* rect);
void DrawBracketLabel(Sketch* sketch, int32_t sgroup, const char* text, const SkRect& rect);

// Crossing marks of superatoms, link nodes and untyped S-groups, kept in
// the entries' slots.
void ComputeCrossMarks(Sketch* sketch, int32_t sgroup);
int GetCrossMark(Sketch* sketch, int32_t sgroup, int32_t entry, SkPoint* p1, SkPoint* p2);
// Mode 1 grows rect by the extent; any other mode draws.
void DrawSuperatomMarks(Sketch* sketch, int32_t sgroup, int32_t mode, SkRect* rect);

// Pointer hits within the handle square of size 2 around the point.
int HitSgroup(Sketch* sketch, int32_t sgroup, SkPoint point);
int HitCrossMarks(Sketch* sketch, int32_t sgroup, SkPoint point);
// The first bracket under the point; -1 (always for types 0-2).
int32_t FindBracketAtPoint(Sketch* sketch, int32_t sgroup, SkPoint point);
void DrawSgroupSelectionMarks(Sketch* sketch, int32_t sgroup);

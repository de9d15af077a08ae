// The geometry of one bracket: the depth of its hooks, its drawn shape
// (square or curved), the two points its labels stand between, its
// scaling about its middle; the direction code of a segment, and the
// connectivity label written beside an S-group's brackets.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// The depth of a bracket's hooks: |p1 p2| x the S-group's hook width in
// percent (10 when it is 0 or less) / 100.
double GetBracketHookDepth(Sketch* sketch, int32_t sgroup, SkPoint p1, SkPoint p2);
// The hook tips of a bracket at depth d: t1 at p1, t2 at p2, both on the
// same side of p1->p2.
void BracketHookTips(SkPoint p1, SkPoint p2, int32_t d, SkPoint* t1, SkPoint* t2);
// The direction code from a to b: 1 west, 2 south-west, 3 south, 4
// south-east, 5 east, 6 north-east, 7 north, 8 north-west (y grows
// downwards); 0 for equal points.
int32_t DirectionOctant(SkPoint a, SkPoint b);
// Style 0: the segment p1-p2 with its hooks p1-h1 and p2-h2; style 1 a
// smooth curve from h1 through the bracket's middle to h2; others nothing.
void DrawBracketShape(SkPoint p1, SkPoint p2, SkPoint h1, SkPoint h2, int32_t style);
// The two points between which bracket i's labels stand: its ends for
// square brackets, its hook tips for curved ones; 0 for a bad index.
int GetBracketLabelEnds(Sketch* sketch, int32_t sgroup, int32_t i, SkPoint* a, SkPoint* b);
// The bracket scaled by f about its integer midpoint.
void ScaleBracket(double f, const SkRect& bracket, SkRect* out);
// The connectivity label of the configuration (" ", "hh", "eu") when the
// S-group's type takes one, after the item's debug label in the debug
// numbering mode; at most size characters.
char* GetSgroupConnectivityLabel(Sketch* sketch, int32_t sgroup, int32_t configuration, char* dst, int32_t size);

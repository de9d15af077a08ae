// Stand-ins for what the sketch view's renderers call of work that other
// branches are building now; each goes when that work lands.
#pragma once

#include "platform/platform.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// stand-in until the geometry operations land
double VectorAngle(POINT a, POINT b);
POINT PolarOffset(POINT p, double angle, int32_t distance);
int SegmentIntersection(POINT p1, POINT p2, POINT q1, POINT q2, POINT* out);
int32_t SegmentTurnSign(POINT a, POINT b, POINT c, POINT d);

// stand-in until the molecule font table lands
int SelectTableFont(int32_t index);
int SelectTableFontSmall(int32_t index);
int SelectTableFontAtSize(int32_t index, int32_t points);

// stand-in until the selection handles land
void InflateByHandle(SkRect* rect);
void MakeHandleRect(SkRect* out, SkPoint point, int32_t size);

// stand-in until the sketch model's structure scaling lands
int GetStructureScaling(double* factor);

// stand-in until the shape tools land: the middle two points of an
// S-curve from its two ends (points 0 and 3).
void ComputeSCurvePoints(POINT points[4]);

// stand-in until the atom label rules land
int AtomRecLabelShown(const SkAtom* atom);
int IsAtomLabelShown(Sketch* sketch, int32_t atom);
int ShowsImplicitHydrogens(const SkAtom* atom);
int SkAtomHasAnnotations(const SkAtom* atom);

// stand-in until the current drawing attributes land
COLORREF GetCurrentPenColor();
// stand-in until the colour table lands
COLORREF GetPaletteColor(int32_t entry);

// stand-in until the double-bond side rule lands: 0, 1 or 2 (centred).
int32_t AutoDoubleBondSide(Sketch* sketch, int32_t bond);

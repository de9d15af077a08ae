// Reading and writing atoms and bonds through their sketch: positions,
// the bond list, neighbours, aliases and map numbers.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

int SkAddAtomBond(Sketch* sketch, int32_t atom, int32_t bond, int32_t order);
SkRealPoint SkGetAtomXY(Sketch* sketch, int32_t atom);
void SkSetAtomXY(Sketch* sketch, int32_t atom, SkRealPoint p);
void SkSetAtomPoint(Sketch* sketch, int32_t atom, SkPoint p);
void SkGetAtomXYZ(Sketch* sketch, int32_t atom, double out[3]);
void SkSetAtomXYZ(Sketch* sketch, int32_t atom, const double v[3]);
int32_t SkGetAtomNeighbor(Sketch* sketch, int32_t atom, int32_t k);
int32_t SkGetBondBetweenAtoms(Sketch* sketch, int32_t a, int32_t b);
int32_t SkGetAtomLastBond(Sketch* sketch, int32_t atom);
int SkIsWedgeBond(Sketch* sketch, int32_t bond);
int SkAtomHasMapNumber(Sketch* sketch, int32_t atom);
void SkSetAtomMapNumber(Sketch* sketch, int32_t atom, int32_t n);
int SkGetAtomAlias(Sketch* sketch, int32_t atom, char* dst, int32_t size);
void SkSetAtomAlias(Sketch* sketch, int32_t atom, const char* text);
int SkAtomHasAlias(Sketch* sketch, int32_t atom);
int HasNonZeroZ(Sketch* sketch);

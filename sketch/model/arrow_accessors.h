// Arrow type and shaft spacing of lines and reaction arrows. Arrow types 2
// to 4 with an arrowhead position draw two curved shafts whose distance is
// the shaft spacing, kept with its unit beside the record's other fields.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Largest spacing a record keeps: the distance between two shafts is a
// length on the page, which never exceeds a 16-bit coordinate.
constexpr double kMaxArrowShaftSpacing = 32767.0;

int32_t GetObjArrowDir(Sketch* sketch, int32_t item);
// Lines and reaction arrows only; 0 for every other item.
int32_t GetObjArrowType(Sketch* sketch, int32_t item);
void SetObjArrowType(Sketch* sketch, int32_t item, int32_t type);

// Head size of the arrowhead table's default row, units 0, a head at the
// start, style 4.
void SetDefaultArrowheads(Sketch* sketch, int32_t item);
// A line or reaction arrow of arrow type 3, which makes it fillable.
int HasFilledArrowShape(Sketch* sketch, int32_t item);

// 1 for a line or reaction arrow with an arrowhead position and arrow type
// 2, 3 or 4.
int IsCurvedArrow(Sketch* sketch, int32_t item);
// Arrow type 3 (a filled band between the shafts).
int IsBroadArrow(Sketch* sketch, int32_t item);

// The spacing of a curved arrow (its unit in *unit when given), else 0.
double GetArrowShaftSpacing(Sketch* sketch, int32_t item, int32_t* unit);
// Stores spacing and unit for lines and reaction arrows. A spacing that is
// not a finite number in 0..kMaxArrowShaftSpacing, or a unit outside 0..15,
// is refused (answer 0, record unchanged).
int SetArrowShaftSpacing(Sketch* sketch, int32_t item, double spacing, int32_t unit);
// Spacing of a line or reaction arrow = spacing x factor truncated to an
// integer; a result out of range leaves the spacing unchanged (answer 0).
int ScaleArrowShaftSpacing(Sketch* sketch, int32_t item, double factor);

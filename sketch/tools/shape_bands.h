// The rubber bands of the arc, polygon, continuous-line and S-curve tools:
// a quarter ellipse between the press and the mouse, a polyline entered
// click by click, and an S-curve between the press and the mouse.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/platform.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/view/arrow_params.h"

#include <cstdint>

// The quarter-ellipse band. *point enters as the press point and leaves
// as the release point; *rect is the ellipse's box and *quadrant its type
// (1 to 4); *snappedPress the press point after snapping. 1 when the
// press-release box exceeds 1 unit both ways.
int TrackArcRubberBand(Sketch* sketch, SkPoint* point, SkRect* rect, int32_t* quadrant, int32_t penStyle,
                       SkPoint* snappedPress = nullptr);
// The ellipse box and quadrant type of the arc from the press point to the
// mouse point.
int32_t ArcBandGeometry(SkPoint press, SkPoint mouse, SkRect* box);

// The click-by-click band from the press point: a release adds a vertex,
// a double click ends. A closed polygon also ends on a release at its
// first vertex, which is not repeated. With an arrow description the
// moving segment shows its heads; with the angle constraint its direction
// snaps to 15 degrees while Shift is up. The point list of the vertices
// (count in *count), or 0 when fewer than two were entered.
QELGlobalHandle TrackPolylineRubberBand(Sketch* sketch, int32_t* count, int closed, int withHeads,
                                        const ArrowParams* arrow, int constrain, ShapeSnapInfo* snap);

// The S-curve band: the four points of the curve from the press point to
// the release point, or 0 when the release lies within 100 units.
QELGlobalHandle TrackSCurveRubberBand(Sketch* sketch);
// The middle two points of an S-curve from its ends (points 0 and 3): a
// quarter of the way in from each end and as far out at right angles, the
// two bulges on opposite sides.
void ComputeSCurvePoints(POINT points[4]);

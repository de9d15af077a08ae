// The mouse loop of a drawing tool: each call gives the next mouse position
// of a drag; it answers 0 once the button was released (the position is
// then the release point). The window framework's tracking loop replaces
// mouse_track_seam.cpp; tests script a track.
#pragma once

#include "sketch/model/sketch_types.h"

#include <vector>

int NextTrackPoint(SkPoint* point);
// A scripted track: the points of the drag, the last one the release.
void StubSetMouseTrack(const std::vector<SkPoint>& points);

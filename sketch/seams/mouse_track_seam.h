// The mouse loop of a drawing tool: each call gives the next mouse position
// of a drag; it answers 0 once the button was released (the position is
// then the release point). The key state of the last position is kept
// beside it. The window framework's tracking loop replaces
// mouse_track_seam.cpp; tests script a track.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kTrackShift = 1;
constexpr uint32_t kTrackCtrl = 2;

int NextTrackPoint(SkPoint* point);
// Shift and Ctrl (kTrackShift, kTrackCtrl) as they were at the last point.
uint32_t TrackKeyState();
// A scripted track: the points of the drag, the last one the release.
void StubSetMouseTrack(const std::vector<SkPoint>& points);
// The same with the key state at each point.
void StubSetMouseTrackKeys(const std::vector<SkPoint>& points, const std::vector<uint32_t>& keys);

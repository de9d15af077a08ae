// Stand-in mouse loop that replays a scripted track.
#include "sketch/seams/mouse_track_seam.h"

#include <cstddef>

namespace {
std::vector<SkPoint> g_track;
std::vector<uint32_t> g_keys;
// Index of the point the next call hands out; equal to the track's size once the track is used up.
size_t g_next = 0;
uint32_t g_keyState = 0;
}  // namespace

void StubSetMouseTrack(const std::vector<SkPoint>& points) { StubSetMouseTrackKeys(points, {}); }

void StubSetMouseTrackKeys(const std::vector<SkPoint>& points, const std::vector<uint32_t>& keys) {
  g_track = points;
  g_keys = keys;
  g_next = 0;
  g_keyState = 0;
}

int NextTrackPoint(SkPoint* p) {
  if (g_next >= g_track.size()) return 0;
  // The key list may be shorter than the track; points beyond its end count as no keys pressed.
  g_keyState = g_next < g_keys.size() ? g_keys[g_next] : 0;
  *p = g_track[g_next++];
  // The index has already moved on, so three points answer 1, 1, 0. Further calls answer 0 and
  // leave the point and key state alone.
  return g_next < g_track.size() ? 1 : 0;
}

uint32_t TrackKeyState() { return g_keyState; }

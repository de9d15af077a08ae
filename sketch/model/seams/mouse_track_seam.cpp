// Stand-in mouse loop that replays a scripted track.
#include "sketch/model/seams/mouse_track_seam.h"

#include <cstddef>

namespace {
std::vector<SkPoint> g_track;
size_t g_next = 0;
}  // namespace

void StubSetMouseTrack(const std::vector<SkPoint>& points) {
  g_track = points;
  g_next = 0;
}

int NextTrackPoint(SkPoint* p) {
  if (g_next >= g_track.size()) return 0;
  *p = g_track[g_next++];
  return g_next < g_track.size() ? 1 : 0;
}

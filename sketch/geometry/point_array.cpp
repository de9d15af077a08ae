// Point arrays of polygons and splines.
#include "sketch/geometry/point_array.h"

// Builds and locks blocks that hold an 8-byte header, with the count in its first four bytes, and
// then 8 bytes per point; 3 points take 32 bytes.
int32_t PointArraySize(int32_t n) { return n < 0 ? 8 : n * 8 + 8; }

QELGlobalHandle NewPointArray(int32_t n) {
  if (n < 0 || n > 0x0FFFFFFF) return 0;
  QELGlobalHandle h = qelGlobalAlloc(PointArraySize(n));
  if (!h) return 0;
  *static_cast<int32_t*>(QELGlobalLock(h)) = n;
  QELGlobalUnlock(h);
  return h;
}

// A non-null result leaves the block locked, and the caller must unlock it.
SkPoint* LockObjPoints(QELGlobalHandle points, int32_t* count) {
  if (!points) return nullptr;
  auto* base = static_cast<int32_t*>(QELGlobalLock(points));
  if (!base) return nullptr;
  int32_t cap = (QELGlobalSize(points) - 8) / 8;
  int32_t n = base[0];
  if (n < 0) n = 0;
  // A stored count larger than the block can hold is cut to the points that fit.
  if (n > cap) n = cap;
  if (count) *count = n;
  return reinterpret_cast<SkPoint*>(base + 2);
}

QELGlobalHandle NewPointArrayOf(const SkPoint* points, int32_t n) {
  QELGlobalHandle h = NewPointArray(n);
  int32_t count = 0;
  SkPoint* p = LockObjPoints(h, &count);
  if (!p) {
    if (h) qelGlobalFree(h);
    return 0;
  }
  for (int32_t k = 0; k < count && points; ++k) p[k] = points[k];
  QELGlobalUnlock(h);
  return h;
}

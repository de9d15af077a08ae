// The program rectangle and its small utilities, and a few helpers that
// drawing code uses everywhere.
#include "core/drawing/drawing_state.h"

#include "core/memory/global_handle.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Measures, centres, joins and shifts rectangles whose right and bottom edges belong to them, and
// converts them to and from the exclusive form that Windows uses. Edge sums are done in 64 bits
// and brought back through the clamp, so extreme coordinates stop at the int32 limits and don't
// wrap. The centring calls build on each other, from container to centre point to ordered
// rectangle. The conversions depend on the current pixel size in the drawing state. A list search
// and a comparison of global memory blocks complete the set.
int32_t Clamp(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

}  // namespace

// Accepts any two opposite corners: (9, 2) and (3, 7) give left 3, top 2, right 9, bottom 7.
// QELSetRect stores its values as given, even when they are reversed.
void QELMakeRect(RECT* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (rect == nullptr) return;
  *rect = RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void QELSetRect(RECT* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (rect != nullptr) *rect = RECT{left, top, right, bottom};
}

// Counts both edge columns, so 10 to 14 is 5 wide and equal edges give 1. Reversed edges can give
// 0 or less.
int32_t QELWidthRect(const RECT* rect) {
  return rect != nullptr ? Clamp(static_cast<int64_t>(rect->right) - rect->left + 1) : 0;
}

int32_t QELHeightRect(const RECT* rect) {
  return rect != nullptr ? Clamp(static_cast<int64_t>(rect->bottom) - rect->top + 1) : 0;
}

// The plain distance between the edges, one less than QELWidthRect: 10 to 14 gives 4.
int32_t QELRectSpanX(const RECT* rect) {
  return rect != nullptr ? Clamp(static_cast<int64_t>(rect->right) - rect->left) : 0;
}

int32_t QELRectSpanY(const RECT* rect) {
  return rect != nullptr ? Clamp(static_cast<int64_t>(rect->bottom) - rect->top) : 0;
}

void QELCalcCenter(const RECT* rect, POINT* centre) {
  if (rect == nullptr || centre == nullptr) return;
  // For 10 to 14 this is 10 + 5 / 2 = 12. With an even width the right one of the two middle
  // columns is taken, so 10 to 13 gives 12 as well.
  centre->x = Clamp(rect->left + static_cast<int64_t>(QELWidthRect(rect)) / 2);
  centre->y = Clamp(rect->top + static_cast<int64_t>(QELHeightRect(rect)) / 2);
}

void QELCenterRect(RECT* rect, int32_t width, int32_t height, const POINT* centre) {
  if (rect == nullptr || centre == nullptr) return;
  // Half the size goes to each side of the centre and integer division drops the remainder: width
  // 5 around 12 gives 10 to 14, and so does width 4.
  QELMakeRect(rect, Clamp(static_cast<int64_t>(centre->x) - width / 2),
              Clamp(static_cast<int64_t>(centre->y) - height / 2),
              Clamp(static_cast<int64_t>(centre->x) + width / 2),
              Clamp(static_cast<int64_t>(centre->y) + height / 2));
}

void QELCenterSizeInRect(RECT* rect, int32_t width, int32_t height, const RECT* container) {
  if (rect == nullptr || container == nullptr) return;
  POINT c{};
  // The centre is taken before anything is written, so rect and container may be the same
  // rectangle.
  QELCalcCenter(container, &c);
  QELCenterRect(rect, width, height, &c);
}

void QELCenterRectInRect(RECT* out, const RECT* container, const RECT* rect) {
  if (out == nullptr || container == nullptr || rect == nullptr) return;
  // The same shift is applied to both edges, so the size is kept, unlike in QELCenterSizeInRect. A
  // 10-wide rectangle in 0 to 99 moves to (100 - 10) / 2 = 45 and covers 45 to 54. One larger than
  // the container sticks out on both sides.
  int64_t dx = (static_cast<int64_t>(QELWidthRect(container)) - QELWidthRect(rect)) / 2 +
               container->left - rect->left;
  int64_t dy = (static_cast<int64_t>(QELHeightRect(container)) - QELHeightRect(rect)) / 2 +
               container->top - rect->top;
  RECT r = *rect;
  *out = RECT{Clamp(r.left + dx), Clamp(r.top + dy), Clamp(r.right + dx), Clamp(r.bottom + dy)};
}

int QELUnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (out == nullptr || a == nullptr || b == nullptr) return 0;
  // No rectangle counts as empty here, unlike in the Windows UnionRect: all zeros joined with 10,
  // 10, 20, 20 gives 0, 0, 20, 20.
  RECT r{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
         std::max(a->bottom, b->bottom)};
  *out = r;
  return 1;
}

POINT* QELOffsetPoint(POINT* point, int32_t dx, int32_t dy) {
  if (point == nullptr) return nullptr;
  point->x = Clamp(static_cast<int64_t>(point->x) + dx);
  point->y = Clamp(static_cast<int64_t>(point->y) + dy);
  return point;
}

POINT QELMsgPoint(const QELEvent* event) {
  if (event == nullptr) return POINT{0, 0};
  return POINT{static_cast<LONG>(LOWORD(event->lparam)), static_cast<LONG>(HIWORD(event->lparam))};
}

// Gives the form that Windows rectangle calls expect, whose right and bottom lie just outside. The
// result depends on the mapping in force, so convert back with MSToQELRect under the same mapping.
void QELToMSRect(RECT* rect) {
  if (rect == nullptr) return;
  const QELDrawingState& s = qelDrawing();
  rect->right = qelAddPixel(rect->right, s.pixel_x);
  rect->bottom = qelAddPixel(rect->bottom, s.pixel_y);
}

void MSToQELRect(RECT* rect) {
  if (rect == nullptr) return;
  const QELDrawingState& s = qelDrawing();
  rect->right = qelAddPixel(rect->right, -s.pixel_x);
  rect->bottom = qelAddPixel(rect->bottom, -s.pixel_y);
}

int32_t FindIntInList(const int32_t* list, int32_t value, int32_t terminator) {
  if (list == nullptr) return -1;
  // The list must contain the terminator, as nothing else ends the search. It is tested first, so
  // looking for the terminator itself gives -1; among duplicates the first index wins.
  for (int32_t i = 0; list[i] != terminator; ++i) {
    if (list[i] == value) return i;
  }
  return -1;
}

// Orders blocks as memcmp does, by unsigned bytes, with a missing or unlockable block before a
// present one. Only the sign of the result has meaning.
int32_t QELCompareHandles(HGLOBAL a, HGLOBAL b, int32_t n) {
  const void* pa = a != 0 ? QELGlobalLock(a) : nullptr;
  const void* pb = b != 0 ? QELGlobalLock(b) : nullptr;
  int32_t result;
  if (pa == nullptr && pb == nullptr) {
    result = 0;
  } else if (pa == nullptr) {
    result = -1;
  } else if (pb == nullptr) {
    result = 1;
  } else {
    // Never past the end of either block.
    int32_t limit = std::min({n, QELGlobalSize(a), QELGlobalSize(b)});
    result = limit > 0 ? std::memcmp(pa, pb, static_cast<size_t>(limit)) : 0;
    if (result == 0 && n > limit) {
      // The common part is equal but n reaches further, so the shorter block comes first. With n
      // 10 and sizes 4 and 6, four equal bytes give -1; two equal blocks of 4 give 0.
      int32_t sa = QELGlobalSize(a), sb = QELGlobalSize(b);
      if (sa != sb && (sa < n || sb < n)) result = sa < sb ? -1 : 1;
    }
  }
  // Each successful lock is released here, also when the other block couldn't be locked, so no
  // branch above may return early.
  if (pa != nullptr) QELGlobalUnlock(a);
  if (pb != nullptr) QELGlobalUnlock(b);
  return result;
}

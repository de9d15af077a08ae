// Rectangle helpers; right and bottom edges are exclusive.
#include "platform/gdi.h"

#include <algorithm>

namespace {
// Implements the rectangle calls as plain arithmetic on the caller's RECT, with no state kept
// between calls. Moving and growing go through Add, which sums in 64 bits and clamps, so an edge
// near the limit of LONG stops there instead of wrapping. The combining calls share one test for
// emptiness, a width or height of zero or less, and store an all-zero rectangle when their result
// is empty. A null pointer gives FALSE, except in IsRectEmpty, which answers TRUE for it.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
LONG Add(LONG a, int b) {
  int64_t v = int64_t(a) + b;
  return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
  if (r == nullptr) return FALSE;
  *r = {l, t, rr, b};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT r) {
  if (r == nullptr) return FALSE;
  *r = {0, 0, 0, 0};
  return TRUE;
}

BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (dst == nullptr || src == nullptr) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (r == nullptr) return FALSE;
  // -INT32_MIN does not fit an int, so the amount is raised to at least -INT32_MAX before it is
  // negated. A negative amount shrinks: 10..20 with dx -3 becomes 13..17.
  r->left = Add(r->left, -std::max(dx, -INT32_MAX));
  r->right = Add(r->right, dx);
  r->top = Add(r->top, -std::max(dy, -INT32_MAX));
  r->bottom = Add(r->bottom, dy);
  return TRUE;
}

BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (r == nullptr) return FALSE;
  r->left = Add(r->left, dx);
  r->right = Add(r->right, dx);
  r->top = Add(r->top, dy);
  r->bottom = Add(r->bottom, dy);
  return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  RECT r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom)};
  if (Empty(*a) || Empty(*b) || Empty(r)) {
    *dst = {0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  bool ea = Empty(*a), eb = Empty(*b);
  if (ea && eb) {
    *dst = {0, 0, 0, 0};
    return FALSE;
  }
  if (ea) *dst = *b;
  else if (eb) *dst = *a;
  else
    *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  return TRUE;
}

// The part of a outside b, when that part is a rectangle; otherwise a.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  RECT r = *a;
  RECT i;
  if (IntersectRect(&i, a, b)) {
    // A cut leaves a rectangle only if b spans one full side of a and reaches an edge. With a on
    // rows 0..10, b on rows 0..4 moves top to 4, while b on rows 3..6 changes nothing.
    if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    } else if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    }
  }
  if (Empty(r)) {
    *dst = {0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL IsRectEmpty(const RECT* r) { return r == nullptr || Empty(*r) ? TRUE : FALSE; }

BOOL PtInRect(const RECT* r, POINT p) {
  if (r == nullptr) return FALSE;
  return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE : FALSE;
}

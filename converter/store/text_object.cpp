// Text-object helpers: plain text, style runs, the in-line coded form and
// the logical extent.
#include "converter/store/text_object.h"

#include "converter/store/graphic_objects.h"

namespace {
// One table for the whole program: QvxTextObjectRuns fills it and QvxTextObjectRun reads it, so a
// call for another object replaces the runs of the last one.
int g_run_start[kTextRunEntries];
int g_run_style[kTextRunEntries];

// Number of pairs the object's data can hold.
int PairCapacity(int length) {
  int n = (length - kTextObjectExtra) / 2;
  return n < 0 ? 0 : n;
}
uint8_t Char(const uint8_t* obj, int i) { return obj[gobj::kTextData + 2 * i]; }
uint8_t Style(const uint8_t* obj, int i) { return obj[gobj::kTextData + 2 * i + 1]; }
}  // namespace

int QvxTextObjectLength(const uint8_t* obj, int length) {
  int cap = PairCapacity(length);
  int n = 0;
  while (n < cap && Char(obj, n)) ++n;
  return n;
}

// Counts carriage returns plus one, so an empty text has one line and a trailing return adds
// another.
int QvxTextObjectLineCount(const uint8_t* obj, int length) {
  int n = QvxTextObjectLength(obj, length);
  int lines = 1;
  for (int i = 0; i < n; ++i) lines += Char(obj, i) == 13;
  return lines;
}

// out_size must be at least 1, since the NUL is stored in any case.
int QvxTextObjectPlain(const uint8_t* obj, int length, char* out, int out_size) {
  int n = QvxTextObjectLength(obj, length);
  if (n > out_size - 1) n = out_size - 1;
  for (int i = 0; i < n; ++i) out[i] = static_cast<char>(Char(obj, i));
  out[n] = 0;
  return n;
}

// Styles 0 0 1 1 0 give runs starting at 0, 2 and 4, then an end entry at 6, and 3 is returned. An
// empty text still has one run, of style 0.
int QvxTextObjectRuns(const uint8_t* obj, int length) {
  int n = QvxTextObjectLength(obj, length);
  int runs = 0;
  int style = n > 0 ? Style(obj, 0) : 0;
  g_run_start[0] = 0;
  g_run_style[0] = style;
  runs = 1;
  for (int i = 1; i < n; ++i) {
    if (Style(obj, i) != style) {
      style = Style(obj, i);
      // Stopping at 19 runs keeps the last slot free for the end entry.
      if (runs >= kTextRunEntries - 1) break;  // later changes join the last run
      g_run_start[runs] = i;
      g_run_style[runs] = style;
      ++runs;
    }
  }
  // One past the terminating pair, so the last run's length includes the terminator: 6 - 4 = 2 in
  // the example above.
  g_run_start[runs] = n + 1;
  g_run_style[runs] = style;
  return runs;
}

// k equal to the run count reads the end entry; higher slots may hold values from an earlier call.
int QvxTextObjectRun(int k, int* start, int* style) {
  if (k < 0 || k >= kTextRunEntries) return 0;
  *start = g_run_start[k];
  *style = g_run_style[k];
  return 1;
}

int QvxTextObjectEscaped(const uint8_t* obj, int length, char* out, int out_size) {
  int n = QvxTextObjectLength(obj, length);
  int cap = PairCapacity(length);
  int o = 0;
  auto put = [&](int c) {
    if (o < out_size - 1) out[o++] = static_cast<char>(c);
  };
  int prev = 0;
  int prev_script = 0;
  // Includes the terminating pair, whose style can still switch something off; the test against
  // cap covers an object without one.
  for (int i = 0; i <= n && i < cap; ++i) {
    int c = Char(obj, i);
    int s = Style(obj, i);
    if (s != prev) {
      if ((s & 7) != (prev & 7)) {
        put(7);
        put(s & 7);
      }
      // Codes 3, 4 and 5 are toggles, written only when their bit changes, whereas 1 and 2 below
      // are repeated before each character that has them.
      if ((s ^ prev) & 0x10) put(3);
      if ((s ^ prev) & 0x20) put(4);
      if ((s ^ prev) & 0x40) put(5);
    }
    int script = s & 0x88;
    // With both bits set the two alternate: three such characters after a plain one get codes 2,
    // 1, 2.
    if (script == 0x88) script = prev_script == 0x08 ? 0x80 : 0x08;
    if (script & 0x80) put(1);
    if (script & 0x08) put(2);
    if (c) put(c);
    prev = s;
    prev_script = script;
  }
  out[o < out_size ? o : out_size - 1] = 0;
  return 1;
}

// Estimates the box with characters half as wide as the line height. For "AB" at (100, 200) with
// height 60, a character is 30 wide and the box is 90, 140, 160, 200.
int32_t QvxTextObjectExtent(const uint8_t* obj, int length, int32_t box[4]) {
  int32_t ax = GobjGet32(obj, gobj::kTextX);
  int32_t ay = GobjGet32(obj, gobj::kTextY);
  int32_t h = GobjGet32(obj, gobj::kLogHeight);
  int32_t cw = h / 2;
  int32_t x1 = ax - cw / 3;
  int32_t x2 = x1 + cw;
  int32_t y1 = ay - h, y2 = ay - h;
  int32_t x = ax;
  int32_t y = y1;
  int n = QvxTextObjectLength(obj, length);
  // The extra step at n acts as a line end, so the last line's height is counted.
  for (int i = 0; i <= n; ++i) {
    int c = i < n ? Char(obj, i) : 0;
    if (c == 13 || c == 0) {
      x = ax;
      y += h;
      y2 = y;
    } else if (c >= 32) {
      x += cw;
      if (x > x2) x2 = x;
    }
  }
  box[0] = x1;
  box[1] = y1;
  box[2] = x2;
  box[3] = y2;
  return h;
}

// The HP-GL driver: plotter instructions as text without line breaks, in
// plotter units (1000 per inch, y up). Labels end in ETX. Outlines only:
// HP-GL output never fills.
#include <cstdio>
#include <cstring>

#include "converter/depiction/device_output.h"
#include "converter/depiction/graphics_drivers.h"

namespace {
constexpr char kEtx = 3;

void Init(HdGC* gc) { HdPutf(gc, "IN;"); }

void LineTo(HdGC* gc, HdDevPoint from, HdDevPoint to) {
  if (gc->pen_up) HdPutf(gc, "PU%d,%d;", from.x, from.y);
  HdPutf(gc, "PD%d,%d;", to.x, to.y);
}

void CharOut(HdGC* gc, HdDevPoint p, int c) {
  if (c <= 32) return;
  HdPutf(gc, "PU%d,%d;", p.x, p.y - gc->dev_char_h / 3);
  HdPutf(gc, "LB%c%c", c, kEtx);
  gc->pen_up = 1;
}

void TextOut(HdGC* gc, HdDevPoint p, const char* text) {
  HdPutf(gc, "PU%d,%d;", p.x + gc->dev_char_w / 3, p.y - gc->dev_char_h / 3);
  // A label ends at its terminator: one inside the text would end it early.
  HdPutf(gc, "LB");
  for (const char* t = text ? text : ""; *t; ++t) {
    if (*t != kEtx) HdPutByte(gc, *t);
  }
  HdPutByte(gc, kEtx);
  gc->pen_up = 1;
}

void Polygon(HdGC* gc, int n, const HdDevPoint* pts, int fill) {
  HdPutf(gc, "PU%d,%d;", pts[0].x, pts[0].y);
  for (int i = fill ? 1 : 0; i < n; ++i) HdPutf(gc, "PD%d,%d;", pts[i].x, pts[i].y);
}

void TextSelect(HdGC* gc, HdDevPoint size, int) {
  HdPutf(gc, "SI%.3lf,%.3lf;SL0.0;", size.x * 0.6 * 0.0025, size.y * 0.6 * 0.0025);
  HdPutf(gc, "DI%d,%d;", 1, 0);
}

void End(HdGC* gc) { HdPutf(gc, "SP0;PG1;IN;"); }

const HdDriver kHpgl = {Init,    End,     nullptr,    nullptr, LineTo, CharOut,
                        TextOut, nullptr, TextSelect, Polygon, nullptr};
}  // namespace

const HdDriver* HdHpglDriver() { return &kHpgl; }

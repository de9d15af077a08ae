// Lines and shapes: MoveToEx, LineTo, Polyline, Polygon, Rectangle,
// RoundRect, Ellipse, Arc, Chord and Pie, drawn into masks and painted
// with the DC's pen, brush and ROP2 mode.
#include "draw_recorder_internal.h"
#include "gdi_mapping.h"
#include "gdi_raster.h"

#include <algorithm>
#include <cmath>

namespace voka {
namespace {

// Turns drawing calls into an outline in the pen and an inside in the brush. The public calls look
// up the DC, pass the call to the recorders, map the coordinates to device pixels and hand over to
// DrawLines, DrawFigure or DrawPolygons. These open the canvas and let SetupPen translate the pen;
// on a vector canvas plain colours become cairo paths, and everything else is rasterised into
// masks for PaintMask. The inside is painted first, less the pixels the pen draws, so a raster
// operation does not mix the two. MoveToEx, LineTo, PolylineTo and ArcTo share the current
// position, kept in the DC in logical units.
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxPenWidth = 65536;

// The DC's pen worked out for the current mapping and canvas. A thin pen is drawn pixel by pixel
// with style, a wide one through stroke. The defaults describe a pen that draws nothing, so
// SetupPen can return early with none still set.
struct PenSetup {
  bool none = true;
  bool thin = true;
  double width = 1;
  bool inside_frame = false;
  LineStyle style;
  bool styled = false;
  Source src;
  Source gap;  // kNone unless the gaps of a dashed line are painted
  StrokeStyle stroke;
};

PenSetup SetupPen(const DcRecord* dc, bool mono) {
  PenSetup ps;
  const GdiPen* pen = DcPen(dc);
  if (pen == nullptr) return ps;
  UINT kind = pen->style & PS_STYLE_MASK;
  if (kind == PS_NULL) return ps;
  bool geometric = pen->extended && (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  ps.none = false;
  // A width of 0 or less means one pixel. Other widths scale with the x-axis alone, without its
  // sign, and are then rounded: a width of 3 at a scale of 0.25 gives 0.75 and so 1.
  double w = pen->width <= 0 ? 1.0 : std::fabs(pen->width * ScaleX(dc->draw));
  w = std::clamp(std::round(w), 1.0, kMaxPenWidth);
  ps.width = w;
  // A user's dash pattern is kept even one pixel wide: thin lines know
  // only the stock patterns.
  ps.thin = w <= 1 && !(geometric && kind == PS_USERSTYLE);
  ps.inside_frame = kind == PS_INSIDEFRAME;
  // Only a geometric pen brings its own brush, cap and join. The others paint their plain colour
  // and keep the round caps and joins that StrokeStyle starts with.
  if (geometric) {
    ps.src = BrushSource(dc, PenFill(pen), mono);
    ps.stroke.cap = pen->style & PS_ENDCAP_MASK;
    ps.stroke.join = pen->style & PS_JOIN_MASK;
  } else {
    ps.src = SolidSource(ColorToPixel(pen->color, mono));
  }
  ps.stroke.width = w;
  if (ps.thin) {
    ps.style = StyleFor(int(kind));
    ps.styled = ps.style.lengths != nullptr;
    // Gaps are painted only in opaque background mode; otherwise gap stays kNone and PaintOutline
    // leaves those pixels alone.
    if (ps.styled && dc->draw.bk_mode == OPAQUE)
      ps.gap = SolidSource(ColorToPixel(dc->draw.bk_color, mono));
  } else if (geometric) {
    // On and off lengths as multiples of the pen width, one row for each style from PS_DASH to
    // PS_DASHDOTDOT, indexed by the style less one. A PS_DOT pen 5 pixels wide gets 5 on and 5
    // off. Wide pens that are not geometric get no dashes and draw solid.
    static const double kUnits[][6] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    static const int kCounts[] = {2, 2, 4, 6};
    if (kind >= PS_DASH && kind <= PS_DASHDOTDOT)
      for (int i = 0; i < kCounts[kind - 1]; ++i) ps.stroke.dashes.push_back(kUnits[kind - 1][i] * w);
    // A user's entries are lengths of their own, so they follow the mapping and not the pen width.
    if (kind == PS_USERSTYLE)
      for (DWORD e : pen->user_style) ps.stroke.dashes.push_back(std::fabs(e * ScaleX(dc->draw)));
  }
  return ps;
}

// Paints the dashes and then the gaps, if these have a colour. Where a line crosses itself a pixel
// can be in both masks; the dash wins, and the pixel is painted once. The gap mask is changed by
// this, and both masks must have the same box.
void PaintOutline(Canvas& c, const PenSetup& ps, Mask& on, Mask* gap, int rop2) {
  PaintMask(c, on, ps.src, rop2);
  if (gap != nullptr && ps.gap.kind != Source::kNone) {
    gap->Subtract(on);
    PaintMask(c, *gap, ps.gap, rop2);
  }
}

// Integer coordinates name a pixel's top-left corner; StrokePath wants its middle.
DPoint Centre(Pt64 p) { return {double(p.x) + 0.5, double(p.y) + 0.5}; }

// A cairo context on a vector canvas (a printed page), clipped as the
// canvas is and with device coordinates.
cairo_t* VectorContext(const Canvas& c) {
  // The caller owns the context and must destroy it. The translation has to come before the clip,
  // because the clip rectangles are in device coordinates. An empty clip list leaves an empty
  // path, which clips everything away.
  cairo_t* cr = cairo_create(c.surface);
  cairo_translate(cr, c.ox, c.oy);
  for (const RECT& r : c.clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
  return cr;
}

void VectorColour(cairo_t* cr, uint32_t v) {
  cairo_set_source_rgb(cr, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
}

// Whether a pen draws on a vector canvas as a stroked path: a solid
// colour, no dashes, a raster operation that does not read the page.
bool StrokesAsPath(const Canvas& c, const PenSetup& ps, int rop2) {
  return c.vector && !ps.none && !ps.styled && ps.src.kind == Source::kSolid && !Rop2UsesDest(rop2);
}

// The width a pen's path is stroked with. A one-pixel line on a printer is
// one pixel of the screen wide (1/96 inch), as the window shows it: one
// printer dot would all but vanish on the page.
double VectorLineWidth(const DcRecord* dc, const PenSetup& ps) {
  double w = ps.thin ? 1.0 : ps.width;
  // At 600 dpi a one-pixel line becomes 600 / 96 = 6.25 dots wide. Wider pens, and printers of 96
  // dpi or less, keep the width they have.
  if (dc->kind == DcKind::Printer && w <= 1) {
    int dpi = GetDeviceCaps(dc->hdc, LOGPIXELSX);
    if (dpi > 96) w = dpi / 96.0;
  }
  return w;
}

// The pen's path stroked through the pixel centres of the points: on a
// printed page a line stays one line in the file, however long it is.
void VectorStroke(const DcRecord* dc, const Canvas& c, const PenSetup& ps,
                  const std::vector<std::vector<Pt64>>& paths, bool closed, int rop2) {
  cairo_t* cr = VectorContext(c);
  // Callers have checked StrokesAsPath, which rules out operations that read the destination, so
  // the 0 passed for it cannot affect the colour.
  VectorColour(cr, Rop2Apply(rop2, ps.src.pixel, 0));
  cairo_set_line_width(cr, VectorLineWidth(dc, ps));
  // A geometric pen's dashes, in device pixels as the pen gives them.
  if (!ps.stroke.dashes.empty())
    cairo_set_dash(cr, ps.stroke.dashes.data(), static_cast<int>(ps.stroke.dashes.size()), 0);
  cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
  // A thin line ends flat whatever cap the pen names, so it does not grow beyond its end points.
  if (ps.thin || ps.stroke.cap == PS_ENDCAP_FLAT) cap = CAIRO_LINE_CAP_BUTT;
  else if (ps.stroke.cap == PS_ENDCAP_SQUARE) cap = CAIRO_LINE_CAP_SQUARE;
  cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
  if (ps.stroke.join == PS_JOIN_MITER) join = CAIRO_LINE_JOIN_MITER;
  else if (ps.stroke.join == PS_JOIN_BEVEL) join = CAIRO_LINE_JOIN_BEVEL;
  cairo_set_line_cap(cr, cap);
  cairo_set_line_join(cr, join);
  for (const auto& pts : paths) {
    if (pts.empty()) continue;
    cairo_move_to(cr, double(pts[0].x) + 0.5, double(pts[0].y) + 0.5);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, double(pts[i].x) + 0.5, double(pts[i].y) + 0.5);
    // Closing the path gives the first point a join like the others; a line drawn back to it would
    // leave two caps there.
    if (closed) cairo_close_path(cr);
  }
  cairo_stroke(cr);
  cairo_destroy(cr);
}

// Lines through device points: one-pixel (each segment's end left out)
// or wide.
BOOL DrawLines(DcRecord* dc, const std::vector<Pt64>& pts, bool closed) {
  Canvas c;
  if (!CanvasOpenAny(dc, &c)) return FALSE;
  PenSetup ps = SetupPen(dc, c.mono);
  // Having nothing to draw counts as success. The test for no points also protects pts[0] and the
  // pts.size() - 1 below.
  if (ps.none || pts.empty()) return TRUE;
  if (StrokesAsPath(c, ps, dc->draw.rop2)) {
    VectorStroke(dc, c, ps, {pts}, closed, dc->draw.rop2);
    return TRUE;
  }
  int64_t l = pts[0].x, t = pts[0].y, r = l, b = t;
  for (const Pt64& p : pts) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  // The margin leaves room for the pen's thickness around the points: a width of 5 gives 7 pixels
  // on each side. The further 1 on the right and bottom is there because those edges are
  // exclusive.
  int64_t m = int64_t(ps.width) + 2;
  Mask on;
  on.Init(MaskBox(c, l - m, t - m, r + m + 1, b + m + 1));
  if (on.Empty()) return TRUE;
  // Copied while still empty, so that both masks have the same box, as Subtract requires.
  Mask gap = on;
  if (ps.thin) {
    // One style runs through all the segments, so the dashes carry on round a corner instead of
    // starting again at each point.
    LineStyle st = ps.style;
    // An open line through 4 points has 3 segments; a closed one has 4, the last led back to the
    // first point by the modulo. Each segment leaves out its end pixel, which the next one draws
    // as its start, so the last point of an open line is not drawn.
    size_t n = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < n; ++i) {
      const Pt64& a = pts[i];
      const Pt64& e = pts[(i + 1) % pts.size()];
      ThinLine(&on, &gap, a.x, a.y, e.x, e.y, ps.styled ? &st : nullptr, false);
    }
  } else {
    std::vector<DPoint> d;
    for (const Pt64& p : pts) d.push_back(Centre(p));
    StrokePath(on, d, closed, ps.stroke);
  }
  PaintOutline(c, ps, on, &gap, dc->draw.rop2);
  return TRUE;
}

// n must not be negative, as it is cast to an unsigned size for reserve.
std::vector<Pt64> DevicePoints(const DcRecord* dc, const POINT* pts, int64_t n) {
  std::vector<Pt64> v;
  v.reserve(size_t(n));
  for (int64_t i = 0; i < n; ++i) v.push_back(ToDevice(dc->draw, pts[i].x, pts[i].y));
  return v;
}

// --------------------------------------------------------- box shapes
enum class Shape { kRect, kRoundRect, kEllipse, kArc, kChord, kPie };

// A box shape in device space. Arcs, chords and pies run counter-clockwise from a0 to a1,
// whichever way the caller drew them; full replaces the two angles by a whole turn. DrawFigure
// compares shapes by their order in Shape, so the box shapes up to kEllipse must stay before kArc.
struct Figure {
  Shape shape;
  double l, t, r, b;  // device box, pixel edges
  double rx = 0, ry = 0;  // corner radii (round rectangles)
  double a0 = 0, a1 = 0;  // arc angles, counter-clockwise on the screen
  bool full = false;      // an arc that closes on itself
  double cx() const { return (l + r) / 2; }
  double cy() const { return (t + b) / 2; }
};

// y is negated because device y grows downwards, so angles turn counter-clockwise as seen on the
// screen. A point straight above the centre gives pi / 2; one straight below gives -pi / 2, which
// becomes 3 pi / 2.
double Angle(double x, double y, double cx, double cy) {
  double a = std::atan2(-(y - cy), x - cx);
  return a < 0 ? a + 2 * kPi : a;
}

// The counter-clockwise way from a0 to a1, always above zero. From 3 pi / 2 to pi / 2 the
// difference is -pi, and one added turn makes it pi.
double Sweep(const Figure& f) {
  if (f.full) return 2 * kPi;
  double s = f.a1 - f.a0;
  while (s <= 0) s += 2 * kPi;
  return s;
}

bool InSweep(const Figure& f, double a) {
  if (f.full) return true;
  double d = a - f.a0;
  while (d < 0) d += 2 * kPi;
  // The small tolerance keeps the end angle itself inside in spite of rounding.
  return d <= Sweep(f) + 1e-12;
}

// Finds where the ray at angle a leaves the ellipse grown by d. This is not the point (rx cos a,
// ry sin a), which lies in another direction when the radii differ. k is the distance along the
// ray: radii 20 and 10 at 45 degrees give about 12.65, so 8.94 across and 8.94 up. If a radius
// shrinks to nothing, the centre is returned.
DPoint OnEllipse(const Figure& f, double a, double d) {
  double rx = (f.r - f.l) / 2 + d, ry = (f.b - f.t) / 2 + d;
  double c = std::cos(a), s = std::sin(a);
  double k = (rx <= 0 || ry <= 0) ? 0 : 1.0 / std::sqrt((c * c) / (rx * rx) + (s * s) / (ry * ry));
  return {f.cx() + c * k, f.cy() - s * k};
}

// The filled figure grown by d pixels on every side (shrunk for d < 0).
void FillFigure(Mask& m, const Figure& f, double d) {
  switch (f.shape) {
    case Shape::kRect:
      FillRoundRect(m, f.l - d, f.t - d, f.r + d, f.b + d, 0, 0);
      return;
    case Shape::kRoundRect:
      FillRoundRect(m, f.l - d, f.t - d, f.r + d, f.b + d, std::max(0.0, f.rx + d),
                    std::max(0.0, f.ry + d));
      return;
    default:
      break;
  }
  double hw = (f.r - f.l) / 2 + d, hh = (f.b - f.t) / 2 + d;
  FillRoundRect(m, f.cx() - hw, f.cy() - hh, f.cx() + hw, f.cy() + hh, hw, hh);
  // An arc is left as the whole ellipse, and DrawFigure cuts its outline to the sweep. Chords and
  // pies are trimmed below, so their straight edges become part of the filled figure's boundary.
  if (f.shape == Shape::kEllipse || f.shape == Shape::kArc || f.full) return;
  DPoint s = OnEllipse(f, f.a0, d), e = OnEllipse(f, f.a1, d);
  DPoint mid = OnEllipse(f, f.a0 + Sweep(f) / 2, d);
  // The sign of this cross product tells on which side of the line from s to e the middle of the
  // arc lies. A chord keeps the pixels on that same side.
  double ref = (e.x - s.x) * (mid.y - s.y) - (e.y - s.y) * (mid.x - s.x);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      uint8_t& bit = m.bits[(size_t)y * m.w + x];
      if (!bit) continue;
      double px = m.x0 + x + 0.5, py = m.y0 + y + 0.5;
      bool keep;
      if (f.shape == Shape::kPie) {
        // Pixels at the centre are kept whatever their angle, so the tip where the two radii meet
        // does not drop out.
        keep = InSweep(f, Angle(px, py, f.cx(), f.cy())) ||
               (std::fabs(px - f.cx()) < 0.5 && std::fabs(py - f.cy()) < 0.5);
      } else {
        double side = (e.x - s.x) * (py - s.y) - (e.y - s.y) * (px - s.x);
        // A ref of 0 names no side, so nothing is cut. Pixels on the line itself are kept within a
        // small tolerance.
        keep = ref == 0 || (side >= 0) == (ref >= 0) || std::fabs(side) < 1e-9;
      }
      if (!keep) bit = 0;
    }
}

// The path of the pen's centre for wide arcs, chords and pies.
std::vector<DPoint> FigurePath(const Figure& f, double d) {
  std::vector<DPoint> pts;
  if (f.shape == Shape::kRect || f.shape == Shape::kRoundRect) {
    // Through the centres of the one-pixel outline, clockwise from the top
    // left, corners rounded where the figure has radii.
    double l = f.l - d, t = f.t - d, r = f.r + d, b = f.b + d;
    // Radii are held to half the sides, so that neighbouring corners cannot overlap.
    double rx = std::clamp(f.rx, 0.0, (r - l) / 2), ry = std::clamp(f.ry, 0.0, (b - t) / 2);
    // The corners are top right, bottom right, bottom left and top left. Each turns clockwise by a
    // quarter from its a0: the first starts at pi / 2, on the top edge, and ends at 0, on the
    // right one.
    struct Corner {
      double cx, cy, a0;
    } corners[] = {{r - rx, t + ry, kPi / 2}, {r - rx, b - ry, 0}, {l + rx, b - ry, -kPi / 2},
                   {l + rx, t + ry, -kPi}};
    for (const Corner& c : corners) {
      // A round corner gets nine points. With both radii zero the cosine and sine terms vanish,
      // and the single point is the corner itself.
      int n = rx > 0 && ry > 0 ? 8 : 0;
      for (int i = 0; i <= n; ++i) {
        double a = c.a0 - (kPi / 2) * (n == 0 ? 0 : double(i) / n);
        pts.push_back({c.cx + rx * std::cos(a), c.cy - ry * std::sin(a)});
      }
    }
    return pts;
  }
  double rx = (f.r - f.l) / 2, ry = (f.b - f.t) / 2;
  double sweep = Sweep(f);
  // The number of steps is about the length of the arc in pixels, the mean radius times the sweep,
  // held between 8 and 2048. Radii of 100 and 50 over half a turn give 235 steps.
  int n = int(std::clamp((rx + ry) * sweep / 2, 8.0, 2048.0));
  for (int i = 0; i <= n; ++i) pts.push_back(OnEllipse(f, f.a0 + sweep * i / n, d));
  // With the centre added, closing the path draws both radii. A full pie has none.
  if (f.shape == Shape::kPie && !f.full) pts.push_back({f.cx(), f.cy()});
  return pts;
}

// Spreads a dash pattern over outline pixels in the order of their angle
// around the centre.
void StyleOutline(const Mask& outline, const Figure& f, LineStyle st, Mask* on, Mask* gap) {
  struct P {
    double a;
    int x, y;
  };
  std::vector<P> ps;
  for (int y = 0; y < outline.h; ++y)
    for (int x = 0; x < outline.w; ++x)
      if (outline.bits[(size_t)y * outline.w + x]) {
        // Measured from a0, so the pattern begins where the figure does; shapes without angles
        // have a0 0 and begin at the right of the centre.
        double a = Angle(outline.x0 + x + 0.5, outline.y0 + y + 0.5, f.cx(), f.cy()) - f.a0;
        while (a < 0) a += 2 * kPi;
        ps.push_back({a, outline.x0 + x, outline.y0 + y});
      }
  // The scan above goes row by row and jumps between the left and right side of the outline, so
  // the pixels must be sorted before dashes can run along it.
  std::sort(ps.begin(), ps.end(), [](const P& p, const P& q) { return p.a < q.a; });
  for (size_t i = 0; i < ps.size(); ++i) {
    // The place in the sorted order serves as the distance along the line, one step for each
    // pixel.
    st.pos = int64_t(i);
    if (st.On()) on->Set(ps[i].x, ps[i].y);
    else gap->Set(ps[i].x, ps[i].y);
  }
}

// Draws the outline into a mask, then the inside without it, and paints the inside before the
// outline. An empty box or one outside the clip returns TRUE with nothing drawn; FALSE means that
// no canvas could be opened.
BOOL DrawFigure(DcRecord* dc, Figure f, bool fill) {
  Canvas c;
  if (!CanvasOpenAny(dc, &c)) return FALSE;
  if (!(f.r > f.l) || !(f.b > f.t)) return TRUE;
  PenSetup ps = SetupPen(dc, c.mono);
  int rop2 = dc->draw.rop2;
  double w = ps.none ? 0 : ps.width;
  // Rectangles, round rectangles and ellipses keep their box here, since their inside-frame
  // outline is worked out further down. For the others a pen 5 wide moves each edge in by 2.
  if (ps.inside_frame && !ps.none && !ps.thin && f.shape >= Shape::kArc) {
    // Shrink the figure so that the wide pen stays inside the box.
    double k = std::floor(w / 2);
    f.l += k;
    f.t += k;
    f.r -= k;
    f.b -= k;
    if (!(f.r > f.l) || !(f.b > f.t)) return TRUE;
  }
  // Both sides must be longer than 1, because the stroked path is inset by 0.5 at each edge and
  // would otherwise have no size left.
  if (c.vector && (f.shape == Shape::kRect || f.shape == Shape::kEllipse) && !ps.inside_frame &&
      f.r - f.l > 1 && f.b - f.t > 1) {
    // On a printed page a rectangle or an ellipse in plain colours is one
    // filled and one stroked path.
    Source inside = fill ? BrushSource(dc, DcBrush(dc), c.mono) : Source{};
    // A hollow brush counts as plain, as there is then nothing to fill.
    bool solid = inside.kind == Source::kNone || (inside.kind == Source::kSolid && !Rop2UsesDest(rop2));
    if (solid && (ps.none || StrokesAsPath(c, ps, rop2))) {
      cairo_t* cr = VectorContext(c);
      auto path = [&](double inset) {
        if (f.shape == Shape::kRect) {
          cairo_rectangle(cr, f.l + inset, f.t + inset, f.r - f.l - 2 * inset, f.b - f.t - 2 * inset);
          return;
        }
        // The scale is undone before the path is stroked: the ellipse is stretched, but the line
        // keeps the same width all round.
        cairo_save(cr);
        cairo_translate(cr, f.cx(), f.cy());
        cairo_scale(cr, (f.r - f.l) / 2 - inset, (f.b - f.t) / 2 - inset);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
      };
      if (inside.kind == Source::kSolid) {
        VectorColour(cr, Rop2Apply(rop2, inside.pixel, 0));
        // cairo_fill uses up the path, so the stroke below builds its own.
        path(0);
        cairo_fill(cr);
      }
      if (!ps.none) {
        VectorColour(cr, Rop2Apply(rop2, ps.src.pixel, 0));
        cairo_set_line_width(cr, VectorLineWidth(dc, ps));
        if (!ps.stroke.dashes.empty())
          cairo_set_dash(cr, ps.stroke.dashes.data(), static_cast<int>(ps.stroke.dashes.size()), 0);
        // The line runs through the centres of the edge pixels: a box of 10..20 is stroked from
        // 10.5 to 19.5.
        path(0.5);
        cairo_stroke(cr);
      }
      cairo_destroy(cr);
      return TRUE;
    }
  }
  int64_t m = int64_t(w) + 2;
  RECT box = MaskBox(c, int64_t(std::floor(f.l)) - m, int64_t(std::floor(f.t)) - m,
                     int64_t(std::ceil(f.r)) + m, int64_t(std::ceil(f.b)) + m);
  Mask outline;
  outline.Init(box);
  if (outline.Empty()) return TRUE;
  // Copied while still empty, so that it shares the outline's box.
  Mask gap = outline;
  if (!ps.none) {
    // A thin outline is the boundary of the filled figure, so it lies on the very pixels the
    // figure would fill and leaves no seam to the brush.
    if (ps.thin) {
      Mask filled = outline;
      FillFigure(filled, f, 0);
      Mask ring;
      Boundary(filled, &ring);
      // FillFigure gave an arc the whole ellipse, so the pixels outside the sweep are taken off
      // the ring here.
      if (f.shape == Shape::kArc && !f.full)
        for (int y = 0; y < ring.h; ++y)
          for (int x = 0; x < ring.w; ++x) {
            uint8_t& bit = ring.bits[(size_t)y * ring.w + x];
            if (bit && !InSweep(f, Angle(ring.x0 + x + 0.5, ring.y0 + y + 0.5, f.cx(), f.cy())))
              bit = 0;
          }
      if (ps.styled) StyleOutline(ring, f, ps.style, &outline, &gap);
      else outline = ring;
    } else if (f.shape <= Shape::kEllipse && !ps.stroke.dashes.empty()) {
      // A dashed geometric pen: the dashes follow the outline's path.
      Figure g = f;
      // These shapes were passed by in the shrink above. It is done on a copy, because f is still
      // needed at full size for the inside.
      if (ps.inside_frame) {
        double k = std::floor(w / 2);
        g.l += k;
        g.t += k;
        g.r -= k;
        g.b -= k;
      }
      if (g.shape == Shape::kEllipse) g.full = true;
      StrokePath(outline, FigurePath(g, -0.5), true, ps.stroke);
    } else if (f.shape <= Shape::kEllipse) {
      // A solid wide outline is the band between a larger and a smaller filled figure. A width of
      // 3 grows the figure by 1 and shrinks it by 2, so the band is centred on the edge pixels.
      // Inside the frame it reaches from the edge inwards by the whole width.
      Mask inner = outline;
      if (ps.inside_frame) {
        FillFigure(outline, f, 0);
        FillFigure(inner, f, -w);
      } else {
        FillFigure(outline, f, w / 2 - 0.5);
        FillFigure(inner, f, -(w / 2 + 0.5));
      }
      outline.Subtract(inner);
    } else {
      // An arc stays open. A chord is closed by a straight line and a pie through the centre that
      // FigurePath appends.
      StrokePath(outline, FigurePath(f, -0.5), f.shape != Shape::kArc, ps.stroke);
    }
  }
  if (fill && f.shape != Shape::kArc) {
    Source brush = BrushSource(dc, DcBrush(dc), c.mono);
    if (brush.kind != Source::kNone) {
      Mask inside = outline;
      // The copy is wanted only for its box, which Subtract needs to be the same; its pixels are
      // cleared before the figure is filled in.
      std::fill(inside.bits.begin(), inside.bits.end(), uint8_t(0));
      if (ps.none) {
        Figure g = f;  // without a pen the figure is one pixel smaller
        // A box of 10..20 then fills pixels 10 to 18. The radii give up half a pixel each to suit
        // the smaller box.
        g.r -= 1;
        g.b -= 1;
        if (g.rx > 0) g.rx = std::max(0.0, g.rx - 0.5);
        if (g.ry > 0) g.ry = std::max(0.0, g.ry - 0.5);
        FillFigure(inside, g, 0);
      } else {
        FillFigure(inside, f, 0);
        // Only the drawn dashes are in outline, so the brush shows through the gaps of a dashed
        // pen in transparent mode.
        inside.Subtract(outline);
      }
      PaintMask(c, inside, brush, rop2);
    }
  }
  if (!ps.none) PaintOutline(c, ps, outline, &gap, rop2);
  return TRUE;
}

Figure BoxFigure(const DcRecord* dc, Shape shape, int l, int t, int r, int b) {
  RECT d = RectToDevice(dc->draw, RECT{l, t, r, b});
  Figure f;
  f.shape = shape;
  f.l = d.left;
  f.t = d.top;
  f.r = d.right;
  f.b = d.bottom;
  return f;
}

// The start and end points give directions only: each stands for the ray from the centre through
// it and need not lie on the ellipse.
Figure ArcFigure(const DcRecord* dc, Shape shape, int l, int t, int r, int b, int xs, int ys, int xe,
                 int ye) {
  Figure f = BoxFigure(dc, shape, l, t, r, b);
  Pt64 s = ToDevice(dc->draw, xs, ys), e = ToDevice(dc->draw, xe, ye);
  double as = Angle(double(s.x) + 0.5, double(s.y) + 0.5, f.cx(), f.cy());
  double ae = Angle(double(e.x) + 0.5, double(e.y) + 0.5, f.cx(), f.cy());
  // A mapping that flips one axis turns the drawing direction round.
  bool flipped = (ScaleX(dc->draw) < 0) != (ScaleY(dc->draw) < 0);
  bool clockwise = (dc->draw.arc_direction == AD_CLOCKWISE) != flipped;
  // A Figure turns counter-clockwise only, so a clockwise arc is kept as the counter-clockwise one
  // from its end to its start.
  f.a0 = clockwise ? ae : as;
  f.a1 = clockwise ? as : ae;
  // Equal directions mean the whole ellipse and not an arc of no length.
  f.full = std::fabs(as - ae) < 1e-12;
  return f;
}

}  // namespace
}  // namespace voka

using namespace voka;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_MOVETO, {x, y});
  // The old position is handed out before it is overwritten.
  if (old != nullptr) *old = dc->draw.position;
  dc->draw.position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_LINETO, {x, y});
  if (DrawRecorderWants())
    DrawRecordCoords(dc, VOKA_DRAW_LINE, {dc->draw.position.x, dc->draw.position.y, x, y});
  std::vector<Pt64> pts = {ToDevice(dc->draw, dc->draw.position.x, dc->draw.position.y),
                           ToDevice(dc->draw, x, y)};
  // The points are built from the old position first. The position then moves even if the drawing
  // fails.
  dc->draw.position = {x, y};
  return DrawLines(dc, pts, false);
}

// Starts at its own first point and leaves the current position alone, unlike PolylineTo.
BOOL Polyline(HDC hdc, const POINT* apt, int n) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || apt == nullptr || n < 2) return FALSE;
  MetaRecordPoints(dc, META_POLYLINE, apt, n);
  if (DrawRecorderWants()) DrawRecordPoints(dc, VOKA_DRAW_POLYLINE, apt, n);
  return DrawLines(dc, DevicePoints(dc, apt, n), false);
}

BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD n) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || apt == nullptr) return FALSE;
  if (n == 0) return TRUE;
  if (DrawRecorderWants()) {
    // The recorder gets the current position as the first point, so the call is recorded as a
    // plain polyline of n + 1 points.
    std::vector<POINT> all = {dc->draw.position};
    all.insert(all.end(), apt, apt + n);
    DrawRecordPoints(dc, VOKA_DRAW_POLYLINE, all.data(), int(all.size()));
  }
  std::vector<Pt64> pts = {ToDevice(dc->draw, dc->draw.position.x, dc->draw.position.y)};
  std::vector<Pt64> more = DevicePoints(dc, apt, n);
  pts.insert(pts.end(), more.begin(), more.end());
  // n is at least 1 here, as zero points returned above.
  dc->draw.position = apt[n - 1];
  return DrawLines(dc, pts, false);
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_RECTANGLE, {l, t, r, b});
  if (DrawRecorderWants()) DrawRecordCoords(dc, VOKA_DRAW_RECTANGLE, {l, t, r, b});
  return DrawFigure(dc, BoxFigure(dc, Shape::kRect, l, t, r, b), true);
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_ROUNDRECT, {l, t, r, b, w, h});
  if (DrawRecorderWants()) DrawRecordCoords(dc, VOKA_DRAW_ROUNDRECT, {l, t, r, b, w, h});
  Figure f = BoxFigure(dc, Shape::kRoundRect, l, t, r, b);
  // w and h are the full width and height of the corner ellipse, so the radii are half of them.
  // The sign is dropped because the scale may be negative.
  f.rx = std::fabs(w * ScaleX(dc->draw)) / 2;
  f.ry = std::fabs(h * ScaleY(dc->draw)) / 2;
  return DrawFigure(dc, f, true);
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_ELLIPSE, {l, t, r, b});
  if (DrawRecorderWants()) DrawRecordCoords(dc, VOKA_DRAW_ELLIPSE, {l, t, r, b});
  return DrawFigure(dc, BoxFigure(dc, Shape::kEllipse, l, t, r, b), true);
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_ARC, {l, t, r, b, xs, ys, xe, ye});
  if (DrawRecorderWants()) DrawRecordCoords(dc, VOKA_DRAW_ARC, {l, t, r, b, xs, ys, xe, ye});
  return DrawFigure(dc, ArcFigure(dc, Shape::kArc, l, t, r, b, xs, ys, xe, ye), false);
}

BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  if (DrawRecorderWants()) DrawRecordCoords(dc, VOKA_DRAW_ARC, {l, t, r, b, xs, ys, xe, ye});
  Figure f = ArcFigure(dc, Shape::kArc, l, t, r, b, xs, ys, xe, ye);
  bool clockwise = dc->draw.arc_direction == AD_CLOCKWISE;
  // A line from the current position to the arc's start, then the arc;
  // the position ends at the arc's end.
  DPoint s = OnEllipse(f, clockwise ? f.a1 : f.a0, -0.5);
  DPoint e = OnEllipse(f, clockwise ? f.a0 : f.a1, -0.5);
  // Half a pixel inside the box the points fall within the edge pixels, and rounding down gives
  // those pixels' coordinates.
  Pt64 sd = {int64_t(std::floor(s.x)), int64_t(std::floor(s.y))};
  Pt64 ed = {int64_t(std::floor(e.x)), int64_t(std::floor(e.y))};
  std::vector<Pt64> line = {ToDevice(dc->draw, dc->draw.position.x, dc->draw.position.y), sd};
  DrawLines(dc, line, false);
  // The position is kept in logical units, so the device pixel has to be mapped back.
  Pt64 el = ToLogical(dc->draw, ed.x, ed.y);
  dc->draw.position = {Clamp32(el.x), Clamp32(el.y)};
  return DrawFigure(dc, f, false);
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_CHORD, {l, t, r, b, xs, ys, xe, ye});
  if (DrawRecorderWants()) DrawRecordCoords(dc, VOKA_DRAW_CHORD, {l, t, r, b, xs, ys, xe, ye});
  return DrawFigure(dc, ArcFigure(dc, Shape::kChord, l, t, r, b, xs, ys, xe, ye), true);
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_PIE, {l, t, r, b, xs, ys, xe, ye});
  if (DrawRecorderWants()) DrawRecordCoords(dc, VOKA_DRAW_PIE, {l, t, r, b, xs, ys, xe, ye});
  return DrawFigure(dc, ArcFigure(dc, Shape::kPie, l, t, r, b, xs, ys, xe, ye), true);
}

namespace {

// Draws all the polygons as one shape: they share an outline mask and a single fill, so overlaps
// follow the fill mode and a pixel common to two outlines is painted once. apt holds the points of
// all polygons one after another, counts the number in each.
BOOL DrawPolygons(DcRecord* dc, const POINT* apt, const INT* counts, int npolys) {
  Canvas c;
  if (!CanvasOpenAny(dc, &c)) return FALSE;
  std::vector<std::vector<Pt64>> polys;
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  const POINT* p = apt;
  for (int i = 0; i < npolys; ++i) {
    // One polygon of fewer than two points fails the whole call, and this happens before anything
    // is drawn.
    if (counts[i] < 2) return FALSE;
    polys.push_back(DevicePoints(dc, p, counts[i]));
    p += counts[i];
    for (const Pt64& q : polys.back()) {
      l = std::min(l, q.x);
      t = std::min(t, q.y);
      r = std::max(r, q.x);
      b = std::max(b, q.y);
    }
  }
  PenSetup ps = SetupPen(dc, c.mono);
  if (c.vector) {
    // On a printed page: the polygons filled as one path with a solid
    // brush, their outline stroked as a path.
    Source fill = BrushSource(dc, DcBrush(dc), c.mono);
    bool solid = fill.kind == Source::kNone || (fill.kind == Source::kSolid && !Rop2UsesDest(dc->draw.rop2));
    if (solid && (ps.none || StrokesAsPath(c, ps, dc->draw.rop2))) {
      if (fill.kind == Source::kSolid) {
        cairo_t* cr = VectorContext(c);
        VectorColour(cr, Rop2Apply(dc->draw.rop2, fill.pixel, 0));
        cairo_set_fill_rule(cr, dc->draw.poly_fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                                     : CAIRO_FILL_RULE_EVEN_ODD);
        // The polygons go into one path, so the fill rule sees them together: a square inside
        // another leaves a hole under the even-odd rule.
        for (const auto& poly : polys) {
          cairo_move_to(cr, double(poly[0].x) + 0.5, double(poly[0].y) + 0.5);
          for (size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr, double(poly[i].x) + 0.5, double(poly[i].y) + 0.5);
          cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_destroy(cr);
      }
      if (!ps.none) VectorStroke(dc, c, ps, polys, true, dc->draw.rop2);
      return TRUE;
    }
  }
  int64_t m = int64_t(ps.width) + 2;
  Mask outline;
  outline.Init(MaskBox(c, l - m, t - m, r + m + 1, b + m + 1));
  if (outline.Empty()) return TRUE;
  Mask gap = outline;
  if (!ps.none) {
    for (const auto& poly : polys) {
      if (ps.thin) {
        // Each polygon starts the dash pattern afresh, and the pattern then runs on through all
        // its sides.
        LineStyle st = ps.style;
        for (size_t i = 0; i < poly.size(); ++i) {
          const Pt64& a = poly[i];
          // The modulo closes the polygon, so the caller need not repeat the first point.
          const Pt64& e = poly[(i + 1) % poly.size()];
          ThinLine(&outline, &gap, a.x, a.y, e.x, e.y, ps.styled ? &st : nullptr, false);
        }
      } else {
        std::vector<DPoint> d;
        for (const Pt64& q : poly) d.push_back(Centre(q));
        StrokePath(outline, d, true, ps.stroke);
      }
    }
  }
  Source brush = BrushSource(dc, DcBrush(dc), c.mono);
  if (brush.kind != Source::kNone) {
    Mask inside = outline;
    std::fill(inside.bits.begin(), inside.bits.end(), uint8_t(0));
    std::vector<std::vector<DPoint>> d;
    for (const auto& poly : polys) {
      d.emplace_back();
      // The fill takes vertices as pixel corners, so the half pixel that Centre adds for the
      // stroke is left out.
      for (const Pt64& q : poly) d.back().push_back({double(q.x), double(q.y)});
    }
    FillPolygons(inside, d, dc->draw.poly_fill_mode == WINDING);
    // Without this the brush would also change the pixels under the pen, and an operation such as
    // R2_XORPEN would combine both colours there.
    if (!ps.none) inside.Subtract(outline);
    PaintMask(c, inside, brush, dc->draw.rop2);
  }
  if (!ps.none) PaintOutline(c, ps, outline, &gap, dc->draw.rop2);
  return TRUE;
}

}  // namespace

BOOL Polygon(HDC hdc, const POINT* apt, int n) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || apt == nullptr || n < 2) return FALSE;
  MetaRecordPoints(dc, META_POLYGON, apt, n);
  if (DrawRecorderWants()) DrawRecordPoints(dc, VOKA_DRAW_POLYGON, apt, n);
  // A single polygon is passed on as a list of one, with its count in a local that outlives the
  // call.
  INT count = n;
  return DrawPolygons(dc, apt, &count, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* counts, int n) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || apt == nullptr || counts == nullptr || n < 1) return FALSE;
  MetaRecordPolyPolygon(dc, apt, counts, n);
  if (DrawRecorderWants()) DrawRecordPolyPolygon(dc, apt, counts, n);
  return DrawPolygons(dc, apt, counts, n);
}

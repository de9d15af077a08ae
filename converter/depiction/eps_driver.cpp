// The PostScript driver. Device units are tenths of a point with y up, so
// every coordinate is written as value / 10. A path is stroked and
// restarted after twenty operators to keep interpreters' paths short.
// Show strings are kept short enough that no written line exceeds the
// old 132-byte line limit: a long run becomes several show operators.
#include "converter/depiction/eps_driver.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "converter/depiction/device_output.h"
#include "converter/depiction/graphics_drivers.h"

namespace {
std::string g_prolog = "eps.ini";
int16_t g_path = 0;  // drawing operators in the open path; 0: none open

// Longest escaped run held before it is shown; the underline line adds 22
// bytes to it, which still stays below 132.
constexpr size_t kMaxRun = 100;

void Line(HdGC* gc, const std::string& s) {
  HdPutBytes(gc, s.data(), static_cast<int>(s.size()));
  HdPutBytes(gc, "\r\n", 2);
}

void CloseOpenPath(HdGC* gc) {
  if (!g_path) return;
  Line(gc, "stroke");
  Line(gc, "newpath");
  g_path = 0;
}

void RestartPathHere(HdGC* gc) {
  Line(gc, "currentpoint");
  Line(gc, "stroke");
  Line(gc, "newpath");
  Line(gc, "moveto");
  g_path = 0;
}

void CopyProlog(HdGC* gc) {
  FILE* f = std::fopen(g_prolog.c_str(), "rb");
  if (!f) return;  // pictures then lack their fonts; nothing is reported
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] != 26) continue;
      HdPutBytes(gc, buf + start, static_cast<int>(i - start));
      start = i + 1;
    }
    HdPutBytes(gc, buf + start, static_cast<int>(n - start));
  }
  std::fclose(f);
}

void Init(HdGC* gc) {
  int w = std::abs(gc->dev_x2 - gc->dev_x1) / 10;
  int h = std::abs(gc->dev_y2 - gc->dev_y1) / 10;
  Line(gc, "%!PS-Adobe-2.0 EPSF-1.2");
  Line(gc, HdFormat("%%%%BoundingBox: 0 0 %d %d", w, h));
  Line(gc, "%%Creator: EPS");
  Line(gc, "%%Title:");
  Line(gc, "%%EndComments");
  Line(gc, HdFormat("/EPx %d def", w));
  Line(gc, HdFormat("/EPy %d def", h));
  CopyProlog(gc);
  Line(gc, "newpath");
  g_path = 0;
  gc->device_flags = 19;
}

void MoveTo(HdGC* gc, HdDevPoint p) {
  if (g_path > 20) {
    Line(gc, "stroke");
    Line(gc, "newpath");
    g_path = 0;
  }
  if (g_path != 0 && p.x == gc->cur_x && p.y == gc->cur_y) return;
  Line(gc, HdFormat("%.1f %.1f moveto", p.x / 10.0, p.y / 10.0));
  if (g_path < 1) g_path = 1;
}

void LineTo(HdGC* gc, HdDevPoint from, HdDevPoint to) {
  if (g_path > 20) RestartPathHere(gc);
  int x = to.x, y = to.y;
  int dx = std::abs(x - from.x), dy = std::abs(y - from.y);
  // Nearly axis-parallel lines are made exactly parallel.
  if (dx < 10 && dy > 120) {
    x = (x + from.x) / 2;
    Line(gc, HdFormat("%.1f %.1f moveto", x / 10.0, from.y / 10.0));
  } else if (dy < 10 && dx > 120) {
    y = (y + from.y) / 2;
    Line(gc, HdFormat("%.1f %.1f moveto", from.x / 10.0, y / 10.0));
  }
  if (x == from.x && y == from.y) x += 1;
  Line(gc, HdFormat("%.1f %.1f lineto", x / 10.0, y / 10.0));
  ++g_path;
}

void SelectFont(HdGC* gc, int style) {
  Line(gc, HdFormat("EPFontName%d findfont %d scalefont setfont", style, gc->font_height / 10));
}

void CharOut(HdGC* gc, HdDevPoint p, int c) {
  c &= 0xFF;
  if (c < 33) return;
  // Only characters beyond the text font's range take the symbol font. The
  // minus sign is shown as the en dash of the text font's standard
  // encoding: in the symbol font the same byte is a plus-minus sign.
  const bool symbol = c > 128;
  if (c == '-') c = 0xB1;
  if (symbol) Line(gc, HdFormat("EPSym %d scalefont setfont", gc->font_height / 10));
  Line(gc, HdFormat("(\\%03o) %.1f %.1f moveto show", c, p.x / 10.0,
                    (p.y - gc->dev_char_h / 3) / 10.0));
  if (symbol) SelectFont(gc, gc->text_style & 0x37);
}

// The state of one styled text walk.
struct Styled {
  HdGC* gc = nullptr;
  double q = 0;  // sub- and superscript shift in points
  bool sub = false, sup = false;
  int bits = 0, last = 0;  // 0x10 bold, 0x20 italic, 0x40 underline
  std::string run;

  void Show() {
    if (!run.empty()) Line(gc, "(" + run + ") show");
    run.clear();
  }
  void Flush() {
    Show();
    int n = (gc->text_style & 7) + ((bits & 0x10) ? 16 : 0) + ((bits & 0x20) ? 32 : 0);
    SelectFont(gc, n);
  }
  void Shift(double dy) {
    Flush();
    Line(gc, HdFormat("0.0 %.1f rmoveto", dy));
  }
  void Underline() {
    Line(gc, "gsave currentpoint newpath moveto ");
    Line(gc, "0 -0.5 rmoveto 0.5 setlinewidth");
    Line(gc, "(" + run + ") stringwidth rlineto ");
    Line(gc, "stroke grestore");
  }
  void Append(int c) {
    c &= 0xFF;
    if (run.size() >= kMaxRun) {
      // A long run is shown in parts; an underlined one keeps its line.
      if (bits & 0x40) Underline();
      Show();
    }
    if (std::isalnum(c)) run.push_back(static_cast<char>(c));
    else run += HdFormat("\\%03o", c);
  }
};

void TextOut(HdGC* gc, HdDevPoint p, const char* text) {
  CloseOpenPath(gc);
  Line(gc, HdFormat(" %.1f %.1f moveto ", p.x / 10.0, (p.y - gc->dev_char_h / 3) / 10.0));
  Styled s;
  s.gc = gc;
  s.q = gc->dev_char_h / 3.0 / 10.0;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text ? text : "");
  for (size_t i = 0;; ++i) {
    int c = t[i];
    if (c == 0) {
      if (!(s.bits & 0x40)) break;
      c = 5;  // an underline still open is closed at the end
    }
    switch (c) {
      case 1:
      case 2: {
        bool down = c == 1;
        bool& other = down ? s.sup : s.sub;
        bool& self = down ? s.sub : s.sup;
        if (other) {
          s.Shift(down ? -s.q : s.q);
          other = false;
        }
        if (!self) {
          s.Shift(down ? -s.q : s.q);
          self = true;
        }
        if (t[i + 1]) s.Append(t[++i]);
        break;
      }
      case 3: s.bits ^= 0x10; break;
      case 4: s.bits ^= 0x20; break;
      case 5:
        if ((s.bits & 0x40) && !s.run.empty()) s.Underline();
        s.bits ^= 0x40;
        break;
      default:
        if (s.sub) {
          s.Shift(s.q);
          s.sub = false;
        }
        if (s.sup) {
          s.Shift(-s.q);
          s.sup = false;
        }
        if (s.bits != s.last) {
          s.last = s.bits;
          s.Flush();
        }
        s.Append(c);
    }
    if (t[i] == 0) break;
  }
  s.Flush();
}

void Polygon(HdGC* gc, int n, const HdDevPoint* pts, int fill) {
  CloseOpenPath(gc);
  auto xy = [&](int i) { return HdFormat("%.1f %.1f ", pts[i].x / 10.0, pts[i].y / 10.0); };
  if (fill) {
    Line(gc, HdFormat("%.1f %.1f moveto", pts[0].x / 10.0, pts[0].y / 10.0));
    for (int i = 1; i < n; ++i) Line(gc, xy(i) + (i == 1 ? "moveto" : "lineto"));
    Line(gc, "closepath");
    Line(gc, "fill");
  } else {
    for (int i = 0; i < n; ++i) Line(gc, xy(i) + (i == 0 ? "moveto" : "lineto"));
    Line(gc, "closepath");
    Line(gc, "stroke");
    Line(gc, "newpath");
  }
}

void Circle(HdGC* gc, HdDevPoint c, int16_t r) {
  CloseOpenPath(gc);
  Line(gc, "newpath");
  Line(gc, HdFormat("%.1f %.1f ", c.x / 10.0, c.y / 10.0) + HdFormat("%.1f 0 360 arc", r / 10.0));
  Line(gc, "stroke");
  Line(gc, "newpath");
}

void SetLineWidth(HdGC* gc, int w) {
  if (g_path) RestartPathHere(gc);
  Line(gc, HdFormat("%.1f setlinewidth", (w > 1 ? w : 1) / 10.0));
}

void TextSelect(HdGC* gc, HdDevPoint size, int style) {
  gc->font_height = size.y;
  SelectFont(gc, style & 0x37);
}

void End(HdGC* gc) { CloseOpenPath(gc); }

const HdDriver kEps = {Init,    End,       SetLineWidth, MoveTo, LineTo, CharOut,
                       TextOut, nullptr,   TextSelect,   Polygon, Circle};
}  // namespace

void EpsSetPrologPath(const char* path) { g_prolog = path ? path : ""; }
const char* EpsPrologPath() { return g_prolog.c_str(); }
int EpsResolution() { return 720; }
const HdDriver* HdEpsDriver() { return &kEps; }

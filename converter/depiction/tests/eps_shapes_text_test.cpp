// The PostScript lines of styled text, polygons, circles and line widths,
// each compared line by line with what a reader of the picture runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver_capture.h"

namespace {

// An EPS drawing of 900 x 900 device units.
class EpsFile : public DriverCapture {
 public:
  EpsFile() : DriverCapture(HD_EPS, 900, 900) {}
};

// The lines from the one equal to `first` onwards, as many as `want` holds.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& first,
                              const std::vector<std::string>& want) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != first) continue;
    size_t end = std::min(lines.size(), i + want.size());
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                    lines.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return {};
}

// Character height 300: the run shifts by a third of it (10 points), the
// text starts a third lower and the font is 30 points.
TEST(EpsStyledText, ShiftsFontChangesAndUnderline) {
  const std::string font1 = "EPFontName1 findfont 30 scalefont setfont";
  const std::string bold = "EPFontName17 findfont 30 scalefont setfont";
  struct {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"subscript, bold, underline",
       std::string("a\x01") + "2b\x03" "c\x05" "d\x05",
       {" 10.0 30.0 moveto ", "(a) show", font1, "0.0 -10.0 rmoveto", "(2) show", font1,
        "0.0 10.0 rmoveto", "(b) show", bold, "(c) show", bold,
        "gsave currentpoint newpath moveto ", "0 -0.5 rmoveto 0.5 setlinewidth",
        "(d) stringwidth rlineto ", "stroke grestore", "(d) show", bold}},
      {"subscript then superscript",
       std::string("\x01") + "a\x02" "bc",
       {" 10.0 30.0 moveto ", font1, "0.0 -10.0 rmoveto", "(a) show", font1, "0.0 10.0 rmoveto",
        font1, "0.0 10.0 rmoveto", "(b) show", font1, "0.0 -10.0 rmoveto", "(c) show", font1}},
      {"italic and an underline left open",
       std::string("\x04") + "x\x05" "y",
       {" 10.0 30.0 moveto ", "EPFontName33 findfont 30 scalefont setfont", "(x) show",
        "EPFontName33 findfont 30 scalefont setfont", "gsave currentpoint newpath moveto ",
        "0 -0.5 rmoveto 0.5 setlinewidth", "(y) stringwidth rlineto ", "stroke grestore",
        "(y) show", "EPFontName33 findfont 30 scalefont setfont"}},
  };
  for (const auto& c : cases) {
    EpsFile f;
    HdTextSelect(100, 300, 1);
    HdText(100, 400, c.text.c_str());
    std::vector<std::string> lines = f.Lines();
    EXPECT_EQ(From(lines, c.want.front(), c.want), c.want) << c.name;
    // Nothing more is drawn after the last font selection.
    EXPECT_EQ(lines.back(), c.want.back()) << c.name;
  }
}

TEST(EpsShapes, PolygonsCircleAndLineWidth) {
  const int32_t tri[4][2] = {{100, 100}, {200, 100}, {150, 200}, {100, 100}};
  {
    EpsFile f;
    HdPolygon(4, tri, 1);
    std::vector<std::string> want = {"10.0 10.0 moveto", "20.0 10.0 moveto", "15.0 20.0 lineto",
                                     "10.0 10.0 lineto", "closepath",        "fill"};
    EXPECT_EQ(From(f.Lines(), want.front(), want), want) << "filled";
  }
  {
    EpsFile f;
    HdPolygon(4, tri, 0);
    std::vector<std::string> want = {"10.0 10.0 moveto", "20.0 10.0 lineto", "15.0 20.0 lineto",
                                     "10.0 10.0 lineto", "closepath",        "stroke",
                                     "newpath"};
    EXPECT_EQ(From(f.Lines(), want.front(), want), want) << "outline";
  }
  {
    EpsFile f;
    HdCircle(300, 200, 50);
    std::vector<std::string> want = {"30.0 20.0 5.0 0 360 arc", "stroke", "newpath"};
    EXPECT_EQ(From(f.Lines(), want.front(), want), want) << "circle";
  }
  {
    EpsFile f;
    HdSetLineWidth(25);
    HdSetLineWidth(0);
    HdMoveTo(100, 100);
    HdLineTo(300, 300);
    HdSetLineWidth(30);
    std::vector<std::string> lines = f.Lines();
    std::vector<std::string> first = {"2.5 setlinewidth", "0.1 setlinewidth"};
    EXPECT_EQ(From(lines, first.front(), first), first);
    std::vector<std::string> restart = {"30.0 30.0 lineto", "currentpoint", "stroke",
                                        "newpath",          "moveto",       "3.0 setlinewidth"};
    EXPECT_EQ(From(lines, restart.front(), restart), restart);
  }
}

// A label character alone: its octal code at the point, a third of the
// character height lower; a code above 128 comes from the symbol font and
// the text font is selected again after it.
TEST(EpsChars, EachCharacterIsShownAtItsPoint) {
  const std::string font1 = "EPFontName1 findfont 30 scalefont setfont";
  struct {
    int code;
    std::vector<std::string> want;
  } cases[] = {
      {'A', {"(\\101) 10.5 30.5 moveto show"}},
      {'7', {"(\\067) 10.5 30.5 moveto show"}},
      {'-', {"(\\261) 10.5 30.5 moveto show"}},
      {0xC1, {"EPSym 30 scalefont setfont", "(\\301) 10.5 30.5 moveto show", font1}},
  };
  for (const auto& c : cases) {
    EpsFile f;
    HdTextSelect(100, 300, 1);
    HdChar(105, 405, c.code);
    std::vector<std::string> lines = f.Lines();
    EXPECT_EQ(From(lines, c.want.front(), c.want), c.want) << c.code;
  }
}

}  // namespace

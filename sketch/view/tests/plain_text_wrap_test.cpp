// Plain-text wrapping: every wrapped line fits the box and the next word
// would not, a word longer than the box breaks where it stops fitting,
// and re-wrapping drops the old soft breaks first.
#include "core/files/tests/temp_home.h"
#include "sketch/view/plain_text_wrap.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/tests/bitmap_target.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the characters without their terminating zero, so an empty string asks for a block of
// size 0. The tests hand the result to WrapPlainText and from then on use and free only the handle
// that it returns.
QELGlobalHandle Text(const char* s) {
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(std::strlen(s)));
  std::memcpy(QELGlobalLock(h), s, std::strlen(s));
  QELGlobalUnlock(h);
  return h;
}

std::vector<std::string> Lines(QELGlobalHandle h) {
  std::vector<std::string> out;
  const char* p = static_cast<const char*>(QELGlobalLock(h));
  for (const char* line = FindPlainTextLine(p, 0); line;) {
    char buf[256];
    const char* next = CopyPlainTextLine(buf, sizeof buf, line);
    out.emplace_back(buf);
    line = next;
  }
  QELGlobalUnlock(h);
  return out;
}

class Wrap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(wrap_.faceName, "Arial");
    wrap_.fontSize = 120;
    wrap_.mode = 1;
  }
  // wrap_ starts zeroed, so a font is deleted only if wrapping left one there. This runs before
  // the members are destroyed, while target_ still exists.
  void TearDown() override {
    if (wrap_.font) QELDeleteFont(wrap_.font);
  }
  TempHome home_;
  BitmapTarget target_{50, 50};
  PlainTextWrap wrap_ = {};
};

TEST_F(Wrap, LinesFitAndTheNextWordWouldNot) {
  // Both edges count: 0 to 1499 is a width of 1500, the limit used in the checks below.
  RECT box = {0, 0, 1499, 1000};
  QELGlobalHandle h = Text("the quick brown fox jumps over the lazy dog again and again");
  h = WrapPlainText(&box, &wrap_, h);
  ASSERT_NE(h, QELGlobalHandle(0));
  std::vector<std::string> lines = Lines(h);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(CountPlainTextLines(h), static_cast<int32_t>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) {
    // Trailing spaces may hang over the box edge, so they are cut before measuring. For a line of
    // spaces alone, npos + 1 wraps to 0 and leaves an empty string.
    std::string trimmed = lines[i].substr(0, lines[i].find_last_not_of(' ') + 1);
    EXPECT_LE(QELStringWidth(trimmed.c_str()), 1500) << lines[i];
    if (i + 1 < lines.size()) {
      // Spaces stay at the end of the line; the next word did not fit.
      EXPECT_EQ(lines[i].back(), ' ');
      // Joins the line to the first word of the next one. If that line has no space, find gives
      // npos and substr takes all of it.
      std::string more = lines[i] + lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(QELStringWidth(more.c_str()), 1500) << more;
    }
  }
  qelGlobalFree(h);
}

TEST_F(Wrap, ALongWordBreaksWhereItStopsFitting) {
  RECT box = {0, 0, 499, 1000};
  QELGlobalHandle h = WrapPlainText(&box, &wrap_, Text("abcdefghijklmnopqrstuvwxyz"));
  std::vector<std::string> lines = Lines(h);
  ASSERT_GT(lines.size(), 1u);
  EXPECT_LE(QELStringWidth(lines[0].c_str()), 500);
  // The break must be tight: one more character from the second line has to exceed the width of
  // 500.
  EXPECT_GT(QELStringWidth((lines[0] + lines[1][0]).c_str()), 500);
  std::string joined;
  for (const std::string& l : lines) joined += l;
  EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
  qelGlobalFree(h);
}

TEST_F(Wrap, RewrappingAWiderBoxDropsTheOldBreaks) {
  RECT narrow = {0, 0, 599, 1000};
  RECT wide = {0, 0, 19999, 1000};
  // The text has one line break of its own, which alone makes two lines; a count above 3 shows
  // that wrapping added at least two more.
  QELGlobalHandle h = WrapPlainText(&narrow, &wrap_, Text("one two three four five\nsix"));
  EXPECT_GT(CountPlainTextLines(h), 3);
  h = WrapPlainText(&wide, &wrap_, h);
  EXPECT_EQ(Lines(h), (std::vector<std::string>{"one two three four five", "six"}));
  qelGlobalFree(h);
}

TEST(PlainTextLines, CountsBreaksOnce) {
  struct Case {
    const char* text;
    int32_t lines;
  } cases[] = {{"", 0}, {"a", 1}, {"a\r\nb", 2}, {"a\n", 1}, {"a\x01\nb", 2}, {"a\n\nb", 3}};
  for (const Case& c : cases) {
    QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(std::strlen(c.text)));
    std::memcpy(QELGlobalLock(h), c.text, std::strlen(c.text));
    QELGlobalUnlock(h);
    EXPECT_EQ(CountPlainTextLines(h), c.lines) << c.text;
    qelGlobalFree(h);
  }
  EXPECT_EQ(FindPlainTextLine("a\nb", 2), nullptr);
  EXPECT_STREQ(FindPlainTextLine("a\r\nb", 1), "b");
}

}  // namespace

namespace {

TEST(PlainTextScrollBar, EnabledOnlyWhileTheTextIsLongerThanTheBox) {
  TestSketchWindow window;
  HWND w = window.record()->window;
  struct Case {
    int32_t first, last, lines, position;
    // The largest position is the line count less the rows shown, last - first + 1: for 0 to 9 and
    // 25 lines, 25 - 10 = 15. With first 5 and last 4 there are 0 rows.
    int wantMax, wantPos;
  } cases[] = {
      {0, 9, 25, 4, 15, 4},    // ten lines shown of 25: the box starts at 0..15
      {0, 9, 25, 40, 15, 15},  // a position past the end is kept inside
      {0, 9, 10, 3, 0, 0},     // all fits: no range
      {5, 4, 10, 3, 0, 0},     // an empty box scrolls nothing
  };
  for (const Case& c : cases) {
    SetPlainTextScrollBar(window.record(), 1, c.first, c.last, c.lines, c.position);
    // Starting from -1 makes the checks fail if the call writes nothing.
    int lo = -1, hi = -1;
    GetScrollRange(w, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0) << c.lines;
    EXPECT_EQ(hi, c.wantMax) << c.lines << " " << c.position;
    if (c.wantMax > 0) {
      EXPECT_EQ(GetScrollPos(w, SB_VERT), c.wantPos) << c.position;
    }
  }
}

}  // namespace

// The field value holder: values kept in their field's type and the text
// they are shown as.
#include "controls/qelbox/value_holder.h"

#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

VARIANT Real(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

VARIANT Text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(s);
  return v;
}

TEST(ValueHolder, TextOfNumbersRangesAndOtherTypes) {
  struct Case {
    int32_t type;
    VARIANT first;
    VARIANT second;
    int32_t digits;
    bool scientific;
    const char* shown;
  } cases[] = {
      {4, Real(1.5), VARIANT{}, 2, false, "1.50"},
      {5, Real(1.0), Real(2.0), 2, false, "1.00 - 2.00"},
      {5, Real(1.0), Real(1.0 + 1e-12), 2, false, "1.00"},  // a range of one value
      {5, Real(1.0), Text("2.5"), 2, false, "1.00 - 2.50"},  // a second value given as text
      {5, Real(1.0), Text("wide"), 2, false, "1.00"},        // not a number: not shown
      {17, Real(1234.5), VARIANT{}, 1, true, "1.2e+03"},
      {4, Real(3e21), VARIANT{}, 2, false, "3.00e+21"},     // beyond 1e20: exponent form
      {4, Text("2.25"), VARIANT{}, 3, false, "2.250"},      // converted to the field's type
      {3, Real(7.0), VARIANT{}, 2, false, "7"},
      {1, Text("benzene"), VARIANT{}, 2, false, "benzene"},
      {0, Text("untyped"), VARIANT{}, 2, false, "untyped"},  // a string makes it text
      {2, Text(""), VARIANT{}, 2, false, ""},                // absent
  };
  for (Case& c : cases) {
    CValueHolder h;
    h.SetDigits(c.digits, c.scientific);
    EXPECT_TRUE(h.SetValues(c.type, &c.first, c.second.vt == VT_EMPTY ? nullptr : &c.second)) << c.shown;
    EXPECT_EQ(h.DisplayText(), c.shown);
    EXPECT_EQ(h.HasContent(), c.shown[0] != '\0');
    VariantClear(&c.first);
    VariantClear(&c.second);
  }
}

TEST(ValueHolder, AValueThatCannotBeConvertedIsNotKept) {
  CValueHolder h;
  VARIANT word = Text("not a number");
  EXPECT_FALSE(h.SetValues(4, &word, nullptr));
  EXPECT_EQ(h.DisplayText(), "");
  EXPECT_FALSE(h.HasContent());
  VariantClear(&word);
  h.SetDigits(99, false);
  EXPECT_EQ(h.digits(), 20);
  EXPECT_EQ(CValueHolder::FormatNumber(std::nan(""), 2, false).find("nan"), 0u);
}

}  // namespace

namespace {

// Every character 10 pixels wide.
int Fixed(const char*, int count) { return count * 10; }

std::string Shown(const std::string& wrapped) {
  std::string out = wrapped;
  for (char& c : out)
    if (c == '\x01') c = '|';
  return out;
}

TEST(ValueDisplay, WrappingKeepsBreakCharactersAndDropsOneBlank) {
  struct Case {
    const char* text;
    int limit;
    const char* wrapped;  // '|' a soft break
  } cases[] = {
      // "ab c" fits "ab c" (40) but not "ab cd": one word a line, blank dropped.
      {"ab cd", 35, "ab|cd"},
      // The comma stays at the end of its line.
      {"ab,cd", 35, "ab,|cd"},
      {"ab-cd", 35, "ab-|cd"},
      // In a run of blanks the last one goes; the next line starts after it.
      {"ab   cd", 45, "ab  |cd"},
      // A word without a candidate breaks after the overflowing character.
      {"abcdef", 35, "abcd|ef"},
      // Line feeds stay and start a fresh line.
      {"ab\ncd ef", 45, "ab\ncd|ef"},
      {"short", 100, "short"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(CValueHolder::Wrap(c.text, c.limit, Fixed)), c.wrapped) << c.text;
  EXPECT_EQ(CValueHolder::Lines("ab\x01" "cd\nef").size(), 3u);
  EXPECT_EQ(CValueHolder::Lines("ab\n").size(), 1u);
  EXPECT_TRUE(CValueHolder::Lines("").empty());
}

// A holder of a three-line text drawn on a DC with the default font.
TEST(ValueDisplay, ScrollingTextByLinesStopsAtItsEnds) {
  CValueHolder h;
  VARIANT v = Text("one\ntwo\nthree");
  h.SetValues(2, &v, nullptr);
  VariantClear(&v);
  HDC dc = CreateCompatibleDC(0);
  RECT r{0, 0, 200, 1000};
  h.PrepareDisplay(dc, nullptr, r);
  ASSERT_EQ(h.LineCount(), 3);
  const int line = h.LineHeight();
  ASSERT_GT(line, 0);
  struct Step {
    int code, thumb, moved, position;
  } steps[] = {
      {0, 0, 0, 0},           // line up at the top: nothing
      {1, 0, -line, 1},       // line down
      {1, 0, -line, 2},
      {1, 0, 0, 2},           // on the last line: unchanged
      {6, 0, 2 * line, 0},    // top
      {7, 0, -2 * line, 2},   // bottom: extent minus one step
      {4, 1, line, 1},        // thumb
      {5, 2, 0, 1},           // thumb track: unchanged
  };
  for (const Step& s : steps) {
    EXPECT_EQ(h.Scroll(s.code, s.thumb, true, r), s.moved) << s.code;
    EXPECT_EQ(h.ScrollPosition(true), s.position) << s.code;
  }
  // A one-line text cannot scroll down.
  CValueHolder one;
  v = Text("single");
  one.SetValues(2, &v, nullptr);
  VariantClear(&v);
  one.PrepareDisplay(dc, nullptr, r);
  EXPECT_EQ(one.Scroll(1, 0, true, r), 0);
  EXPECT_EQ(one.Scroll(3, 0, true, r), 0);
  DeleteDC(dc);
}

}  // namespace

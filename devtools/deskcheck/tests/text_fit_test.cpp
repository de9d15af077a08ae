// The text-fit rule against texts measured in the dialog font: a control
// just wide enough passes, a pixel or two less is reported, and each class
// leaves its own room (the box of a check box, the edges of a button, the
// arrow of a combo box).
#include "devtools/deskcheck/text_fit.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace deskcheck {
namespace {

// The dialogs' font, as a template's FONT 8, "MS Sans Serif" makes it.
FontSpec DialogFontSpec() { return FontSpec{"MS Sans Serif", -11, FW_NORMAL, false}; }

// Measures with the same DT_SINGLELINE | DT_CALCRECT layout that TextFitProblem uses for one-line
// text, so "&" is taken as a prefix mark and adds no width. The font must stay the one Control()
// gives its record, or the exact widths below no longer match.
int TextWidth(const std::string& text) {
  HDC dc = GetDC(0);
  FontSpec spec = DialogFontSpec();
  LOGFONTA lf = {};
  lf.lfHeight = spec.height;
  lf.lfWeight = spec.weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  // lf starts zeroed and the copy stops one byte short, so a long face name still ends in a null.
  strncpy(lf.lfFaceName, spec.face.c_str(), sizeof lf.lfFaceName - 1);
  HFONT f = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, f);
  RECT r = {0, 0, 10000, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  // The old font goes back in first, since GDI must not delete a font still selected into a DC.
  SelectObject(dc, old);
  DeleteObject(f);
  ReleaseDC(0, dc);
  return r.right - r.left;
}

// The box starts at 100, not 0, so a rule that took the right edge for the width would show. The
// default height of 20 leaves a push button 18 pixels for its text, so only the width decides.
WinRec Control(const char* cls, uint32_t style, const std::string& text, int width, int height = 20) {
  WinRec w;
  w.cls = cls;
  w.style = style | WS_VISIBLE;
  w.text = text;
  w.client = Box{100, 100, 100 + width, 100 + height};
  w.rect = w.client;
  w.font = DialogFontSpec();
  return w;
}

struct Case {
  const char* name;
  const char* cls;
  uint32_t style;
  int room;  // pixels the class keeps beside the text
};

TEST(TextFit, EachClassFitsItsTextExactlyAndNotAPixelLess) {
  const std::string text = "Read Name/&Comments...";
  int w = TextWidth(text);
  ASSERT_GT(w, 50) << DialogFontSpec().face << " " << DialogFontSpec().height;
  const Case cases[] = {
      {"push button", "Button", BS_PUSHBUTTON, 4},
      {"default button", "Button", BS_DEFPUSHBUTTON, 6},
      {"check box", "Button", BS_AUTOCHECKBOX, 17},
      {"radio button", "Button", BS_AUTORADIOBUTTON, 17},
      {"group title", "Button", BS_GROUPBOX, 12},
      {"one-line label", "Static", SS_LEFTNOWORDWRAP, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextFitProblem(Control(c.cls, c.style, text, w + c.room), nullptr), "");
    // Three pixels, because the rule forgives one. For the push button the width is w + 1, which
    // leaves w - 3 beside the edges, and w exceeds w - 3 + 1.
    EXPECT_NE(TextFitProblem(Control(c.cls, c.style, text, w + c.room - 3), nullptr), "");
  }
}

TEST(TextFit, AWrappingLabelNeedsTheHeightOfItsLines) {
  const std::string text = "There are problems transferring this sketch";
  int w = TextWidth(text);
  EXPECT_EQ(TextFitProblem(Control("Static", SS_LEFT, text, w, 16), nullptr), "");
  // Half as wide: two lines, which 16 pixels cannot hold.
  EXPECT_NE(TextFitProblem(Control("Static", SS_LEFT, text, w / 2 + 10, 16), nullptr), "");
  // The extra 10 pixels allow for a break at a word that does not fall exactly in the middle.
  EXPECT_EQ(TextFitProblem(Control("Static", SS_LEFT, text, w / 2 + 10, 40), nullptr), "");
}

TEST(TextFit, AComboEntryMustFitBesideTheArrow) {
  ComboList list;
  list.items = {"Sketch files (*.skc)", "x"};
  int w = TextWidth(list.items[0]);
  int arrow = GetSystemMetrics(SM_CXVSCROLL);
  // A drop-down list's face loses 4 pixels of inset, the arrow and 2 more, so this width leaves
  // exactly w for the entry.
  WinRec combo = Control("ComboBox", CBS_DROPDOWNLIST, "", w + 6 + arrow);
  EXPECT_EQ(TextFitProblem(combo, &list), "");
  combo.client.right -= 4;
  EXPECT_NE(TextFitProblem(combo, &list).find("Sketch files"), std::string::npos);
}

// Two pixels could not hold these texts, so the controls must be ruled out by class and style
// before anything is measured.
TEST(TextFit, PicturesAndOwnerDrawnControlsAreNotMeasured) {
  EXPECT_EQ(FitKindOf(Control("Static", SS_ICON, "QZ_NUV", 2)), FitKind::kNone);
  EXPECT_EQ(FitKindOf(Control("Button", BS_OWNERDRAW, "wide text here", 2)), FitKind::kNone);
  EXPECT_EQ(FitKindOf(Control("Edit", 0, "wide text here", 2)), FitKind::kNone);
}

// Tabs separate the fields, so a tab inside a window's text travels as a backslash and a t. Window
// 12 names 10 as its parent, which is what TopOf follows.
TEST(AgentState, ReadsWindowsMenusAndFocusTrailAsThePlatformWritesThem) {
  const std::string dump =
      "pong\t7\nstate\t10\t12\t0\ntrail\t11\t12\n"
      "win\t10\t0\t0\t99\t0\t0\t0\t1\t1\t0\t0\t200\t100\t4\t20\t196\t96\t#32770\tDialogFace\t-11\t400\t0\tOpen\\tfile\n"
      "win\t12\t10\t0\t0\t65536\t0\t1\t1\t1\t10\t10\t60\t30\t10\t10\t60\t30\tButton\tDialogFace\t-11\t400\t0\tO&K\n"
      "item\t12\t0\tfirst\nbar\t10\t0\t0\t0\t30\t18\t1\t0\t1\t&File\n";
  AgentState s;
  ASSERT_TRUE(ParseAgentState(dump, &s));
  EXPECT_EQ(s.serial, 7);
  EXPECT_EQ(s.focus, 12u);
  EXPECT_EQ(s.trail, (std::vector<uint32_t>{11, 12}));
  ASSERT_EQ(s.windows.size(), 2u);
  EXPECT_EQ(s.windows[0].text, "Open\tfile");
  EXPECT_EQ(s.windows[0].xid, 99u);
  EXPECT_EQ(s.TopOf(12), 10u);
  // operator[] adds an empty list for an absent key, so a lost item line shows as a mismatch here.
  EXPECT_EQ(s.combos[12].items, std::vector<std::string>{"first"});
  ASSERT_EQ(s.bar.size(), 1u);
  EXPECT_TRUE(s.bar[0].Grayed());
  EXPECT_TRUE(s.bar[0].sub);
  EXPECT_FALSE(ParseAgentState("win\t1\n", &s));
}

}  // namespace
}  // namespace deskcheck

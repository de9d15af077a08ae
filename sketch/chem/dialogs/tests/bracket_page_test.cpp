// The Bracket page through the dialog engine's tab pages: what the selected
// S-groups share is shown, and only what the user changed is written back.
#include "core/drawing/drawing_layer.h"
#include "core/framework/framework_messages.h"
#include "platform/draw_recorder.h"
#include "sketch/chem/dialogs/bracket_page.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/chem/dialogs/tests/page_host_fixture.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include "sketch/tools/length_fields.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kHost = 59082;

class BracketPage : public AgentPageHostTest {
 protected:
  void SetUp() override {
    AgentPageHostTest::SetUp();
    s_ = NewSketch(64);
    c_ = AddChain(s_, 8);
    window_ = std::make_unique<TestSketchWindow>(s_);
    // The Edit Objects dialog that hosts the page holds its limits table.
    ASSERT_NE(BuildDlgUnitsTable(), 0u);
  }
  void TearDown() override {
    AgentPageHostTest::TearDown();
    window_.reset();
    SetDefaultBracketAttributes(nullptr);
    FreeDlgUnitsTable();
  }
  // An SRU over the atoms, with two brackets of that length.
  int32_t Sru(const std::vector<int32_t>& atoms, char label, int32_t length = 360) {
    SketchFlagsOp(s_, kOpAndFlags, 0, ~kItemScratch10);
    for (int32_t a : atoms) s_->items[a].flags |= kItemScratch10;
    int32_t g = MakeBracketSgroupFromMarked(s_, -1, kItemScratch10, 3);
    SketchFlagsOp(s_, kOpAndFlags, 0, ~kItemScratch10);
    SkSgroupItem(s_, g)->sruLabel = static_cast<int8_t>(label);
    int32_t x = 240 * atoms.front() - 120;
    SkAddSgroupBracket(s_, g, {x, -length / 2, x, length / 2});
    x = 240 * atoms.back() + 120;
    SkAddSgroupBracket(s_, g, {x, length / 2, x, -length / 2});
    return g;
  }
  void Open(const std::vector<int32_t>& selected) {
    for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
    for (int32_t i : selected) s_->items[i].flags |= kItemSelected;
    OpenHost(kHost, SinglePageHost<kBracketPageTemplate, BracketPageProc>);
  }
  SgroupProps Props(int32_t g) {
    SgroupProps p{};
    SkGetSgroupProps(s_, g, &p);
    return p;
  }
  double Length(int32_t g, int32_t i) {
    SkRect r;
    SkGetSgroupBracket(s_, g, i, &r);
    return CoordDistance(r.left, r.top, r.right, r.bottom);
  }

  Sketch* s_ = nullptr;
  std::vector<int32_t> c_;
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(BracketPage, MixedLabelsShowEmptyAndAStyleChangeKeepsThem) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  int32_t b = Sru({c_[5], c_[6]}, 'm');
  Open({a, b});
  EXPECT_EQ(Text(1810), "");
  EXPECT_EQ(Text(16384), "SRU (n)");
  Choose(8448, 2);  // curved
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Props(a).bracketStyle, 1);
  EXPECT_EQ(Props(b).bracketStyle, 1);
  EXPECT_EQ(Props(a).sruLabel, 'n');
  EXPECT_EQ(Props(b).sruLabel, 'm');
}

// S-groups of different types and labels: the label field stays empty and
// grayed under the SRU caption, whatever the first one's type would ask.
// The style they share is shown, and a new style leaves each one's type.
TEST_F(BracketPage, MixedTypesAndLabelsGrayTheLabelField) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  int32_t b = Sru({c_[5], c_[6]}, 'm');
  SkSetSgroupType(s_, a, 16);
  Open({a, b});
  EXPECT_EQ(Text(16384), "");
  EXPECT_EQ(Text(8448), "square [ ]");
  EXPECT_EQ(Text(1811), "SRU label:");
  EXPECT_EQ(Text(1810), "");
  EXPECT_FALSE(Enabled(1811));
  EXPECT_FALSE(Enabled(1810));
  Choose(8448, 2);  // curved
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Props(a).bracketStyle, 1);
  EXPECT_EQ(Props(b).bracketStyle, 1);
  EXPECT_EQ(Props(a).type, 16);
  EXPECT_EQ(Props(b).type, 3);
}

// Two SRUs that differ in one of style, repeat pattern, label and bracket
// height: only the field they differ in is empty, and OK with nothing
// changed leaves each one its own values.
TEST_F(BracketPage, EachSharedAttributeShowsOnItsOwn) {
  struct Case {
    // The second SRU's; the first is square, head-to-tail, "n", 360 long.
    uint32_t styleB, patternB;
    char labelB;
    int32_t lengthB;
    const char *style, *pattern, *label;
    bool heightShown;
  } cases[] = {
      {0, 1, 'n', 360, "square [ ]", "", "n", true},
      {1, 0, 'n', 360, "", "head-to-tail", "n", true},
      {0, 0, 'n', 480, "square [ ]", "head-to-tail", "n", false},
      {0, 0, 'm', 360, "square [ ]", "head-to-tail", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    if (&c != cases) {
      // Each case on a drawing of its own.
      window_.reset();
      s_ = NewSketch(64);
      c_ = AddChain(s_, 8);
      window_ = std::make_unique<TestSketchWindow>(s_);
    }
    int32_t a = Sru({c_[1], c_[2]}, 'n');
    int32_t b = Sru({c_[5], c_[6]}, c.labelB, c.lengthB);
    SkSgroup* rb = SkSgroupItem(s_, b);
    rb->stateWord = (rb->stateWord & ~0xFu) | c.patternB | (c.styleB << 2);
    Open({a, b});
    EXPECT_EQ(Text(8448), c.style);
    EXPECT_EQ(Text(8704), c.pattern);
    EXPECT_EQ(Text(1810), c.label);
    EXPECT_EQ(Text(1813).empty(), !c.heightShown) << Text(1813);
    Ok();
    EXPECT_EQ(Props(a).configuration, 0);
    EXPECT_EQ(Props(b).configuration, static_cast<int32_t>(c.patternB));
    EXPECT_EQ(Props(a).bracketStyle, 0);
    EXPECT_EQ(Props(b).bracketStyle, static_cast<int32_t>(c.styleB));
    EXPECT_EQ(Props(b).sruLabel, c.labelB);
    EXPECT_NEAR(Length(b, 0), c.lengthB, 2);
    QELEndModelessDialog(record_);
    record_ = nullptr;
  }
}

// Components made from SRUs keep their stored labels when an order typed
// for them all is written back.
TEST_F(BracketPage, AnOrderTypedForComponentsKeepsEachOnesLabel) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  int32_t b = Sru({c_[5], c_[6]}, 'm');
  SkSetSgroupType(s_, a, 13);
  SkSetSgroupType(s_, b, 13);
  Open({a, b});
  EXPECT_EQ(Text(1811), "Order:");
  EXPECT_TRUE(Enabled(1811));
  EXPECT_FALSE(Enabled(1812)) << "components have no repeat pattern";
  EXPECT_FALSE(Enabled(8704));
  SetDlgItemTextA(record_->window, 1810, "4");
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Props(a).componentOrder, 4);
  EXPECT_EQ(Props(b).componentOrder, 4);
  EXPECT_EQ(Props(a).sruLabel, 'n');
  EXPECT_EQ(Props(b).sruLabel, 'm');
}

// A letter typed into the type or style list is not taken: the list
// shows again what the selection shares, or nothing where it differs.
TEST_F(BracketPage, TypingIntoAListPutsBackWhatTheSelectionShares) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  int32_t b = Sru({c_[5], c_[6]}, 'm');
  SkSetSgroupType(s_, a, 16);
  Open({a, b});
  struct Case {
    int32_t combo;
    const char* shown;
  } cases[] = {{16384, ""}, {8448, "square [ ]"}};
  for (const Case& c : cases) {
    HWND edit = GetWindow(GetDlgItem(record_->window, c.combo), GW_CHILD);
    ASSERT_NE(edit, HWND(0)) << c.combo;
    SendMessageA(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(Text(c.combo), c.shown) << c.combo;
  }
}

TEST_F(BracketPage, SwitchingUnitsConvertsTheShownHeight) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  Open({a});
  SetDlgItemTextA(record_->window, 1813, "0.70");
  Command(1813, 0x300);
  // The popup's first item is "in".
  Command(11520 + 1, 0, 1192);
  EXPECT_NEAR(std::atof(Text(1813).c_str()), 0.70 / 2.54, 0.001);
  EXPECT_EQ(GetBracketPageAttributes()->bracket.heightUnits, 2);
  Ok();
  EXPECT_NEAR(Length(a, 0), 0.70 / 2.54 * 720, 2);
}

TEST_F(BracketPage, HeightsShownOnlyWhenTheyAgree) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  SkSetSgroupBracket(s_, a, 1, {600, 190, 600, -190});  // 20 longer than the first
  Open({a});
  EXPECT_EQ(Text(1813), "");
  QELEndModelessDialog(record_);
  // A shorter second bracket: the first one's length is shown and OK makes
  // both that long.
  SkSetSgroupBracket(s_, a, 1, {600, 100, 600, -100});
  Open({a});
  EXPECT_NE(Text(1813), "");
  Ok();
  EXPECT_NEAR(Length(a, 0), 360, 2);
  EXPECT_NEAR(Length(a, 1), 360, 2);
}

// The width field shows the hook depth the S-group has, and a typed one is
// what OK gives it.
TEST_F(BracketPage, TheWidthFieldShowsAndSetsTheHookDepth) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  SkSgroupItem(s_, a)->bracketWidth = 12;
  Open({a});
  ASSERT_NE(Text(1814), "");
  EXPECT_EQ(std::atof(Text(1814).c_str()), 12.0);
  SetDlgItemTextA(record_->window, 1814, "25");
  Command(1814, 0x300);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Props(a).bracketWidth, 25);
}

// Two S-groups of different hook depths: the width field stays empty, and
// a new height unit chosen leaves each its own depth after OK.
TEST_F(BracketPage, DifferentWidthsStayWhenTheUnitChanges) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  int32_t b = Sru({c_[5], c_[6]}, 'n');
  SkSgroupItem(s_, a)->bracketWidth = 12;
  SkSgroupItem(s_, b)->bracketWidth = 20;
  Open({a, b});
  EXPECT_EQ(Text(1814), "");
  Command(11520 + 1, 0, 1192);  // "in"
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Props(a).bracketWidth, 12);
  EXPECT_EQ(Props(b).bracketWidth, 20);
}

TEST_F(BracketPage, AnInvalidLabelKeepsThePage) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  Open({a});
  SetDlgItemTextA(record_->window, 1810, "7");
  AnswerMessages(1);
  EXPECT_FALSE(Leave());
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "Please enter a single letter (A-Z) for the SRU label.");
  SetDlgItemTextA(record_->window, 1810, "q");
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Props(a).sruLabel, 'q');
}

// A height or width outside its limits keeps the page, and the message
// names that field's limits; the S-group keeps what it had.
TEST_F(BracketPage, AnOutOfRangeHeightOrWidthKeepsThePageWithItsMessage) {
  struct Case {
    int32_t field;
    int32_t unitItem;  // of the height's unit popup; 0: as shown
    const char* typed;
    const char* message;
  } cases[] = {
      {1813, 0, "30", "Bracket length is invalid. Enter values between 0.020 and 25.0 cm"},
      // A bracket may be as short as a tenth of a point.
      {1813, 3, "0.05", "Bracket length is invalid. Enter values between 0.1 and 720.0 pt"},
      {1814, 0, "120", "Bracket width is invalid. Enter values between 0.0 and 100.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    int32_t a = Sru({c_[1], c_[2]}, 'n');
    SkSgroupItem(s_, a)->bracketWidth = 12;
    Open({a});
    if (c.unitItem) Command(11520 + c.unitItem, 0, 1192);
    SetDlgItemTextA(record_->window, c.field, c.typed);
    Command(c.field, 0x300);
    AgentMessages().clear();
    AnswerMessages(1);
    EXPECT_FALSE(Leave());
    ASSERT_EQ(AgentMessages().size(), 1u);
    EXPECT_EQ(AgentMessages()[0], c.message);
    QELEndModelessDialog(record_);
    record_ = nullptr;
    EXPECT_EQ(Props(a).bracketWidth, 12);
    EXPECT_NEAR(Length(a, 0), 360, 1);
  }
}

// The height field's down arrow stops at the least height, 0.02 cm.
TEST_F(BracketPage, TheHeightArrowStopsAtTheLeastHeight) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  Open({a});
  SetDlgItemTextA(record_->window, 1813, "0.02");
  Command(1813, 0x300);
  SendMessageA(GetDlgItem(record_->window, 1813), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Text(1813), "0.02");
}

// The S-group of a preview sketch (inside its molecule group).
int32_t PreviewSgroup(Sketch* s, Sketch** level) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (SkType(s, i) == kObjSgroup) {
      *level = s;
      return i;
    }
    if (int32_t g = PreviewSgroup(GetObjChildSketch(s, i), level); g >= 0) return g;
  }
  return -1;
}

TEST_F(BracketPage, ThePreviewShowsThePagesAttributes) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  VokaDrawRecorderStart(0);
  Open({a});
  Choose(8448, 2);  // curved
  std::vector<VokaDrawRecord> drawn = VokaDrawRecorderTake();
  VokaDrawRecorderStop();
  EXPECT_FALSE(drawn.empty());
  Sketch* level = nullptr;
  int32_t g = PreviewSgroup(GetBracketPreview(kPreviewSru), &level);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkSgroupItem(level, g)->sruLabel, 'n');
  EXPECT_EQ(Props(a).bracketStyle, 0);  // only OK writes the selection
  SgroupProps p{};
  SkGetSgroupProps(level, g, &p);
  EXPECT_EQ(p.bracketStyle, 1);
  // A monomer shows the monomer preview.
  Choose(16384, BracketTypeListPos(4) + 1);
  level = nullptr;
  g = PreviewSgroup(GetBracketPreview(kPreviewMonomer), &level);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupType(level, g), 4);
  EXPECT_TRUE(Leave());  // leaving frees the previews
}

// The page's preview frame paints over what the page drew when it was
// shown; a paint of the page draws the preview's SRU again.
TEST_F(BracketPage, APaintDrawsThePreviewAgain) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  Open({a});
  VokaDrawRecorderStart(0);
  SendMessageA(record_->window, WM_PAINT, 0, 0);
  std::vector<VokaDrawRecord> drawn = VokaDrawRecorderTake();
  VokaDrawRecorderStop();
  bool label = false;
  for (const VokaDrawRecord& r : drawn) label = label || (r.kind == VOKA_DRAW_TEXT && r.text == "n");
  EXPECT_TRUE(label);
}

// Painting the page again (uncovering it) paints the preview's frame
// after the page; the preview stays on top.
TEST_F(BracketPage, ThePreviewSurvivesARepaintOfThePage) {
  int32_t a = Sru({c_[1], c_[2]}, 'n');
  // The drawing was last seen with 8 virtual units a pixel.
  RECT device{0, 0, 1000, 1000}, virt{0, 0, 8000, 8000};
  QELSetMapping(&device, &virt);
  Open({a});
  HWND frame = GetDlgItem(record_->window, 1815);
  ASSERT_NE(frame, HWND(0));
  // Drawn again (as the Style page's pen changes do) while that mapping
  // is still the drawing's.
  QELSetMapping(&device, &virt);
  DrawBracketPreview(1815, record_);
  QELResetMapping();
  // The preview is erased over the whole frame, up to its border, whatever
  // zoom the drawing was last seen at.
  RECT r{};
  GetClientRect(frame, &r);
  HDC dc = GetDC(frame);
  EXPECT_EQ(GetPixel(dc, r.right - 2, r.top + (r.bottom - r.top) / 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, r.left + (r.right - r.left) / 2, r.bottom - 2), RGB(255, 255, 255));
  // No frame line of its own inside the frame's border (top row, right part).
  for (int x = r.right - 20; x < r.right - 2; ++x) EXPECT_EQ(GetPixel(dc, x, r.top + 2), RGB(255, 255, 255)) << x;
  ReleaseDC(frame, dc);
  EXPECT_GT(DarkPixelsIn(frame), 20);
  RedrawWindow(record_->window, nullptr, 0, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_GT(DarkPixelsIn(frame), 20);
}

}  // namespace

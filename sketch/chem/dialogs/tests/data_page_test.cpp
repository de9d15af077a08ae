// The Data page through the dialog engine's tab pages: the values the
// selected data S-groups share are shown, checked when the page is left
// and written to all of them on OK.
#include "core/styledtext/edit_text.h"
#include "platform/draw_recorder.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/chem/dialogs/data_page.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/obj_ops.h"
#include "sketch/chem/dialogs/tests/page_host_fixture.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the Data page in a host dialog over a six-atom chain and checks what it shows, refuses and
// writes. A test attaches data S-groups to single atoms, selects some and opens the page, then
// edits controls by their ids. Leave checks the input and frees the preview, and Ok writes the
// values, so stored names, tags and operators are read after Ok. Other tests cover the data tool's
// own S-group, the preview's drawing and pen, and the tag check alone.
constexpr int32_t kHost = 59083;

class DataPage : public AgentPageHostTest {
 protected:
  void SetUp() override {
    AgentPageHostTest::SetUp();
    s_ = NewSketch(64);
    c_ = AddChain(s_, 6);
    window_ = std::make_unique<TestSketchWindow>(s_);
    // The palette's select tool, as the user has it while editing objects.
    window_->data()->toolId = 1000;
  }
  // The field table is reached through the window's data, so it has to be freed before window_ is
  // reset. The attach dialog is closed here because the data tool test leaves it open, and the
  // defaults are reset so that one test's values don't show up in the next.
  void TearDown() override {
    AgentPageHostTest::TearDown();
    CloseAttachDataDialog(0, 0);
    FreeDataPreview();
    FreeWindowFieldTable(&window_->data()->fieldTable);
    window_.reset();
    SetDataDefaults(nullptr);
  }
  // Marks just the given atom with the scratch flag and attaches a data S-group with the value "1"
  // to what is marked. The flag is cleared from the items first, so leftover marks can't widen the
  // S-group, and again afterwards. A tag of 0 leaves the tag as AttachDataSgroup made it.
  int32_t Data(int32_t atom, const char* name, char tag = 0) {
    SketchFlagsOp(s_, kOpAndFlags, 0, ~kItemScratch10);
    s_->items[atom].flags |= kItemScratch10;
    RECT r{0, 0, 0, 0};
    Sketch* out = nullptr;
    int32_t g = AttachDataSgroup(s_, kItemScratch10, name, 3, "", QELEditTextFromStr("1", &r, 0, 0),
                                 SkRect{0, -400, 200, -300}, 1, &out, 0);
    SketchFlagsOp(s_, kOpAndFlags, 0, ~kItemScratch10);
    if (tag) SetDataSgroupTag(s_, g, tag);
    return g;
  }
  // Replaces the selection among the sketch's own items before the host opens, because the page
  // fills its fields from what is selected at that time.
  void Open(const std::vector<int32_t>& selected) {
    for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
    for (int32_t i : selected) s_->items[i].flags |= kItemSelected;
    OpenHost(kHost, SinglePageHost<kDataPageTemplate, DataPageProc>);
  }
  std::string Name(int32_t g) {
    // The buffer is zeroed and larger than the limit of 32 passed on, so the text is terminated
    // even if all 32 characters are filled.
    char t[40] = {};
    SkGetDataSgroupFieldName(s_, g, t, 32);
    return t;
  }
  int32_t Tag(int32_t g) { return SkDataSgroupItem(s_, g)->tagChar; }

  Sketch* s_ = nullptr;
  std::vector<int32_t> c_;
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(DataPage, MixedNamesShowEmptyAndAChosenNameRenamesBoth) {
  int32_t a = Data(c_[0], "mp");
  int32_t b = Data(c_[3], "bp");
  Open({a, b});
  EXPECT_EQ(Text(6400), "");
  EXPECT_FALSE(Enabled(1820));
  EXPECT_FALSE(Enabled(1821)) << "the type's caption grays with it";
  Choose(6400, 1);  // "mp", which the first data S-group brought in
  EXPECT_TRUE(Enabled(1820));
  EXPECT_TRUE(Enabled(1821));
  EXPECT_EQ(Text(1820), "Text ");
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Name(a), "mp");
  EXPECT_EQ(Name(b), "mp");
}

// A name typed over mixed names renames every selected data S-group.
TEST_F(DataPage, ANameTypedOverMixedNamesRenamesBoth) {
  int32_t a = Data(c_[0], "mp");
  int32_t b = Data(c_[3], "bp");
  Open({a, b});
  SetDlgItemTextA(record_->window, 6400, "density");
  // The new text is already in place when this notification reaches the page, so the page reads
  // the typed name and not the empty one.
  Command(6400, 5);  // typed
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Name(a), "density");
  EXPECT_EQ(Name(b), "density");
}

// The query operator box shows the value's operator; the one chosen there
// is the value's after OK.
TEST_F(DataPage, TheQueryOperatorIsShownAndAChosenOneApplied) {
  int32_t a = Data(c_[0], "mp");
  ASSERT_EQ(SkSetDataSgroupQueryOp(s_, a, kQueryOpBetween), 1);
  Open({a});
  EXPECT_EQ(Text(29440), "between");
  // List positions and stored operators are numbered differently: position 3 has to come back as
  // operator 2 below, so storing the position itself would fail.
  Choose(29440, 3);  // ">="
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(SkGetDataSgroupQueryOp(s_, a), 2);
}

TEST_F(DataPage, TagsAreCheckedAndASharedTagCanBeRemoved) {
  int32_t a = Data(c_[0], "mp", 'A');
  int32_t b = Data(c_[3], "mp", 'A');
  Open({a, b});
  EXPECT_EQ(Text(1822), "A");
  for (const char* bad : {"<", "ab", ">"}) {
    SetDlgItemTextA(record_->window, 1822, bad);
    // Cleared on each pass so that the count of one covers this tag alone. The answer is queued
    // before Leave because the message comes up during that call.
    AgentMessages().clear();
    AnswerMessages(1);
    EXPECT_FALSE(Leave()) << bad;
    ASSERT_EQ(AgentMessages().size(), 1u) << bad;
    EXPECT_EQ(AgentMessages()[0], "Please enter a single letter for the tag character.") << bad;
  }
  // An empty tag is valid, unlike the three above. As both S-groups share 'A', emptying the field
  // counts as a change and clears the tag of both.
  SetDlgItemTextA(record_->window, 1822, "");
  EXPECT_FALSE(Enabled(29696));  // no tag, no position
  EXPECT_FALSE(Enabled(1823)) << "the position's caption grays with it";
  EXPECT_TRUE(Enabled(1822)) << "a tag can still be typed";
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(Tag(a), 0);
  EXPECT_EQ(Tag(b), 0);
}

TEST_F(DataPage, WhileTheDataToolIsActiveThePageShowsTheDataSgroupBeingAttached) {
  int32_t other = Data(c_[0], "mp", 'M');
  int32_t g = Data(c_[3], "bp", 'B');
  // The tool is set and its dialog opened before the current data S-group is named, and the page
  // opens last. The two S-groups differ in name and tag, so a page that followed the selection
  // would show "mp" and "M".
  window_->data()->toolId = kDataTool;
  AttachDataToolChanged(kDataTool, 1);
  ASSERT_NE(GetAttachDataDialog(), nullptr);
  SetCurrentDataSgroup(s_, g);
  Open({other});  // the selection does not count for the data tool
  EXPECT_EQ(Text(6400), "bp");
  EXPECT_EQ(Text(1822), "B");
  EXPECT_TRUE(Enabled(1820));
}

// Searches depth first and returns the sketch that directly holds the first item of the type. The
// index in item belongs to that sketch, not to the one passed in, and is left untouched when
// nothing is found.
Sketch* PreviewLevel(Sketch* s, int32_t type, int32_t* item) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (SkType(s, i) == type) {
      *item = i;
      return s;
    }
    if (Sketch* l = PreviewLevel(GetObjChildSketch(s, i), type, item)) return l;
  }
  return nullptr;
}

TEST_F(DataPage, ThePreviewDrawsTheTagTypedAndIsFreedOnLeaving) {
  int32_t a = Data(c_[0], "mp");
  Open({a});
  ASSERT_NE(GetDataPreviewForTest(), nullptr);
  // Recording starts after the page is open, so only the drawing caused by the typed tag is
  // captured.
  VokaDrawRecorderStart(0);
  SetDlgItemTextA(record_->window, 1822, "Q");
  Command(1822, 0x300);
  std::vector<VokaDrawRecord> drawn = VokaDrawRecorderTake();
  VokaDrawRecorderStop();
  EXPECT_GT(drawn.size(), 5u);
  // Drawn inside the preview frame of the page's template (1824).
  RECT frame{};
  GetWindowRect(GetDlgItem(record_->window, 1824), &frame);
  InflateRect(&frame, 1, 1);  // a rectangle's right and bottom edges count
  int32_t inside = 0, outside = 0;
  for (const VokaDrawRecord& r : drawn)
    for (POINT p : r.device) {
      // The frame is in screen coordinates, so points recorded for a window are converted from its
      // client area before the comparison.
      if (r.window) ClientToScreen(r.window, &p);
      (PtInRect(&frame, p) ? inside : outside) += 1;
    }
  // Needed beside the check for none outside, which would also pass if no points had been
  // recorded.
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  int32_t g = -1;
  // Looked up before Leave, which frees the preview and makes level and g unusable.
  Sketch* level = PreviewLevel(GetDataPreviewForTest(), kObjDataSgroup, &g);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(SkDataSgroupItem(level, g)->tagChar, 'Q');
  EXPECT_TRUE(Leave());
  EXPECT_EQ(GetDataPreviewForTest(), nullptr);
}

TEST_F(DataPage, ThePreviewPenGoesToKindsTheSelectionHolds) {
  int32_t a = Data(c_[0], "mp");
  for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
  s_->items[a].flags |= kItemSelected;
  Sketch* preview = LoadPreviewSketch("PREVIEW2", kPreviewData);
  ASSERT_NE(preview, nullptr);
  int32_t g = -1, b = -1;
  Sketch* dl = PreviewLevel(preview, kObjDataSgroup, &g);
  Sketch* bl = PreviewLevel(preview, kObjBond, &b);
  ASSERT_TRUE(dl && bl);
  // Set beforehand so that both outcomes show: the refused call must keep the flag, and the
  // applied one must clear it.
  bl->items[b].flags |= kItemOpaque;
  // The selection holds a data S-group, so the pen is applied and 1 returned. The width is cut to
  // a whole number, not rounded: 12.7 is stored as 12.
  EXPECT_EQ(ApplyPreviewPen(dl, g, kObjDataSgroup, 0xFF, 12.7, 2, 0), 1);
  EXPECT_EQ(SkRec<SkObjHeader>(dl, g)->penWidth, 12);
  EXPECT_EQ(ApplyPreviewPen(bl, b, kObjBond, 0xFF, 12.7, 2, 1), 0);  // no bond selected
  EXPECT_NE(bl->items[b].flags & kItemOpaque, 0u);
  // A kind of -1 skips the test against the selection, so the bond takes the pen although no bond
  // is selected.
  EXPECT_EQ(ApplyPreviewPen(bl, b, -1, 0xFF00, 3, 0, 1), 1);
  EXPECT_EQ(SkRec<SkObjHeader>(bl, b)->penColor, 0xFF00u);
  EXPECT_EQ(bl->items[b].flags & kItemOpaque, 0u);
  DisposeSketch(preview);
}

// An empty tag passes because it means no tag, and a digit or "*" passes as well as a letter. A
// blank, either angle bracket or more than one character gives 1.
TEST(TagChars, ValidationTable) {
  struct Case {
    const char* tag;
    int invalid;
  } cases[] = {{"", 0}, {"A", 0}, {"7", 0}, {"*", 0}, {" ", 1}, {"<", 1}, {">", 1}, {"ab", 1}};
  for (const Case& c : cases) EXPECT_EQ(ValidateTagChar(nullptr, c.tag, 0), c.invalid) << c.tag;
}

}  // namespace

// The Sequence page of Edit Objects and the format preview: what the page
// shows, its checks when it is left, applying it to the selected sequence,
// and where the preview puts residues.
#include "sketch/chem/dialogs/tests/page_host_fixture.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_pages.h"
#include "sketch/residues/sequence_preview.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/tests/residue_library_fixture.h"
#include "sketch/seams/sequence_settings_seam.h"
#include "sketch/tools/length_fields.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

// Preview parts of one kind.
std::vector<SequencePreviewPart> Parts(const std::vector<SequencePreviewPart>& all, SequencePreviewPart::Kind kind) {
  std::vector<SequencePreviewPart> out;
  for (const auto& p : all)
    if (p.kind == kind) out.push_back(p);
  return out;
}

SequenceFormat Plain() {
  SequenceFormat f = DefaultSequenceFormat();
  f.showLeavingGroups = 0;
  f.wrap = 0;
  f.blockSize = 0;
  f.residueSpacing = {0.2, kSeqUnitCm};
  f.lineSpacing = {0, kSeqUnitCm};
  f.linePlusTwoLines = 0;
  return f;
}

}  // namespace

TEST(SequencePreview, WrapZeroFillsOneLineToTheRightEdge) {
  const RECT r{0, 0, 3000, 1000};
  auto boxes = Parts(LayoutSequencePreview(r, Plain(), 60, 100, 1, 1), SequencePreviewPart::kResidueBox);
  ASSERT_GT(boxes.size(), 5u);
  std::set<int32_t> rows;
  for (const auto& b : boxes) {
    rows.insert(b.box.top);
    EXPECT_LE(b.box.left, r.right);
  }
  EXPECT_EQ(rows.size(), 1u);
  // The next residue would have started beyond the edge.
  int32_t step = boxes[1].box.left - boxes[0].box.left;
  EXPECT_GT(boxes.back().box.left + step, r.right);
  // However wide the preview, it shows at most 299 residues.
  EXPECT_EQ(Parts(LayoutSequencePreview({0, 0, 400 * step, 1000}, Plain(), 60, 100, 1, 1),
                  SequencePreviewPart::kResidueBox)
                .size(),
            299u);
}

TEST(SequencePreview, WrapWithoutLineSpacingDrawsOneLineAndStops) {
  SequenceFormat f = Plain();
  f.wrap = 5;
  auto boxes = Parts(LayoutSequencePreview({0, 0, 3000, 1000}, f, 60, 100, 1, 1), SequencePreviewPart::kResidueBox);
  EXPECT_EQ(boxes.size(), 5u);
  // With room between lines the same format goes on below.
  f.linePlusTwoLines = 1;
  boxes = Parts(LayoutSequencePreview({0, 0, 3000, 1000}, f, 60, 100, 1, 1), SequencePreviewPart::kResidueBox);
  ASSERT_GT(boxes.size(), 5u);
  EXPECT_EQ(boxes[5].box.left, boxes[0].box.left);
  EXPECT_EQ(boxes[5].box.top, boxes[0].box.top + 200);
}

TEST(SequencePreview, BlocksAndLeavingGroupsShowWhereTheFormatSaysSo) {
  SequenceFormat f = Plain();
  f.blockSize = 3;
  f.blockSpacing = {0.5, kSeqUnitCm};
  f.blockPlusChar = 0;
  f.showLeavingGroups = 1;
  auto all = LayoutSequencePreview({0, 0, 3000, 1000}, f, 60, 100, 1, 1);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front().kind, SequencePreviewPart::kLeavingLabel);
  // The preview starts 100 units right of and below the frame's corner.
  EXPECT_EQ(all.front().box.left, 100);
  EXPECT_EQ(all.front().box.top, 100);
  auto boxes = Parts(all, SequencePreviewPart::kResidueBox);
  ASSERT_GT(boxes.size(), 4u);
  int32_t step = boxes[1].box.left - boxes[0].box.left;
  EXPECT_EQ(boxes[3].box.left - boxes[2].box.left, step + SequenceLengthToSketch(f.blockSpacing));
  // The first residue comes after the leaving group's bond, which reaches
  // half a character and 50 units beyond the label.
  EXPECT_GT(boxes[0].box.left, all.front().box.right);
  auto bonds = Parts(all, SequencePreviewPart::kLeavingBond);
  ASSERT_EQ(bonds.size(), 1u);
  EXPECT_EQ(bonds[0].to.x, all.front().box.right + 30 + 50);
}

// Spacings in inches, points and centimetres become whole sketch units of
// 1/720 inch, the fraction dropped.
TEST(SequenceLengths, UnitsBecomeWholeSketchUnits) {
  const struct {
    SequenceLength length;
    int32_t units;
  } rows[] = {{{0.1, kSeqUnitInch}, 72},  {{10, kSeqUnitPoints}, 100}, {{2.54, kSeqUnitCm}, 720},
              {{0.9999, kSeqUnitInch}, 719}, {{0.2, kSeqUnitCm}, 56},  {{-0.1, kSeqUnitInch}, -72}};
  for (const auto& row : rows)
    EXPECT_EQ(SequenceLengthToSketch(row.length), row.units) << row.length.value << " unit " << row.length.unit;
}

TEST(SequenceDelimiters, ChoicesAndCharactersMatch) {
  const struct {
    int32_t choice;
    int32_t delimiter;
  } rows[] = {{0, '-'}, {1, ':'}, {5, ' '}, {6, '\t'}, {7, '\n'}};
  for (const auto& row : rows) {
    EXPECT_EQ(SequenceDelimiterOfChoice(row.choice), row.delimiter);
    EXPECT_EQ(SequenceDelimiterChoice(row.delimiter), row.choice);
  }
  EXPECT_EQ(SequenceDelimiterOfChoice(8), 0);
  EXPECT_EQ(SequenceDelimiterChoice('x'), -1);
}

namespace {

constexpr int32_t kHost = 59063;

int32_t ObjectsPage(QELEvent* event) { return SequenceObjectPageProc(event, -1); }

// A window holding a six-residue sequence, and the Edit Objects Sequence
// page over it.
class SequenceObjectsPage : public AgentPageHostTest {
 protected:
  void SetUp() override {
    AgentPageHostTest::SetUp();
    WriteFixtureResidueLibrary();
    FreeResidueLibrary();
    *GetDrawSequenceFormat() = DefaultSequenceFormat();
    LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
    SetCurrentResidueMap("aa.map", 1, '-');
    Sketch* s = NewSketch(4);
    SkPoint at = {1000, 1000};
    first_ = InsertResidueByCode(s, "A", 0, &at, 1, 0);
    Sketch* c = GetObjChildSketch(s, 0);
    for (const char* code : {"C", "D", "E", "G", "K"}) InsertResidueByCode(c, code, first_, nullptr, 1, 0);
    // The whole sequence is selected.
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
    for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags |= kItemSelected;
    window_ = std::make_unique<TestSketchWindow>(s);
    ASSERT_NE(BuildDlgUnitsTable(), 0u);
    OpenHost(kHost, SinglePageHost<kSequenceObjectsPage, ObjectsPage>);
  }
  void TearDown() override {
    AgentPageHostTest::TearDown();
    window_.reset();
    FreeDlgUnitsTable();
    FreeResidueLibrary();
  }
  std::vector<SkPoint> Anchors() {
    Sketch* c = GetObjChildSketch(window_->data()->sketch, 0);
    std::vector<SkPoint> out;
    for (int32_t r = GetObjIndexFromID(c, first_), k = 0; r >= 0 && k < 10; r = NextSequenceResidue(c, r), ++k)
      out.push_back(GetResidueAnchorPoint(c, r));
    return out;
  }
  std::unique_ptr<TestSketchWindow> window_;
  int32_t first_ = 0;
};

}  // namespace

TEST_F(SequenceObjectsPage, ShowsTheSettingsAndWrapsTheSelectedSequenceOnOk) {
  EXPECT_EQ(std::atoi(Text(1801).c_str()), DefaultSequenceFormat().wrap);
  std::vector<SkPoint> before = Anchors();
  ASSERT_EQ(before.size(), 6u);
  EXPECT_EQ(before[3].y, before[0].y);
  SetDlgItemTextA(record_->window, 1801, "3");
  Ok();
  std::vector<SkPoint> after = Anchors();
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(after[1].y, after[0].y);
  EXPECT_GT(after[3].y, after[2].y);  // the second line
  EXPECT_EQ(after[3].x, after[0].x);
  // The drawing settings keep their own format.
  EXPECT_EQ(GetDrawSequenceFormat()->wrap, DefaultSequenceFormat().wrap);
}

TEST_F(SequenceObjectsPage, AnInvalidWrapKeepsThePage) {
  SetDlgItemTextA(record_->window, 1801, "5000");
  AnswerMessages(1);
  EXPECT_FALSE(Leave());
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0].rfind("Wrap distance is invalid.", 0), 0u) << AgentMessages()[0];
  SetDlgItemTextA(record_->window, 1801, "10");
  EXPECT_TRUE(Leave());
}

// Another unit keeps the number shown and reads it in the new unit, so
// the format under edit now lays sequences out differently.
TEST_F(SequenceObjectsPage, ChangingTheUnitKeepsTheNumber) {
  EXPECT_EQ(IsSequenceFormatEdited(), 0);
  std::string shown = Text(1804);
  // "in;cm;pt;": the third item is points.
  Command(30208 + 3, 0, 1192);
  EXPECT_EQ(Text(1804), shown);
  EXPECT_EQ(IsSequenceFormatEdited(), 1);
  Command(30208 + 1, 0, 1192);  // back to inches, as the settings have it
  EXPECT_EQ(IsSequenceFormatEdited(), 0);
}

// The preview is what a person sees in its frame after the whole page
// has been painted again, frame included; the Wrap spin's arrow steps the
// field by one within its limits.
TEST_F(SequenceObjectsPage, ThePreviewShowsInItsFrameAndTheWrapArrowStepsByOne) {
  HWND page = record_->window;
  HWND frame = GetDlgItem(page, 1813);
  ASSERT_NE(frame, 0u);
  RedrawWindow(page, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT inside;
  GetClientRect(frame, &inside);
  int dark = 0;
  HDC dc = GetDC(frame);
  for (int y = inside.top + 3; y < inside.bottom - 3; ++y)
    for (int x = inside.left + 3; x < inside.right - 3; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) ++dark;
    }
  ReleaseDC(frame, dc);
  // Each residue box alone is outlined by a few dozen pixels.
  EXPECT_GT(dark, 100);
  HWND wrap = GetDlgItem(page, 1801);
  ASSERT_NE(wrap, 0u);
  SetDlgItemTextA(page, 1801, "0");
  RECT spin;
  GetClientRect(wrap, &spin);
  SendMessageA(wrap, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(spin.right - 3, 2));
  SendMessageA(wrap, WM_LBUTTONUP, 0, MAKELPARAM(spin.right - 3, 2));
  EXPECT_EQ(Text(1801), "1");
}

// Each unit popup leaves room beside its arrow for the longest unit it
// shows, so "cm" is read whole.
TEST_F(SequenceObjectsPage, TheUnitPopupsShowTheirUnitsWhole) {
  for (int32_t id : {30208, 30464, 30720}) {
    HWND popup = GetDlgItem(record_->window, id);
    ASSERT_NE(popup, 0u) << id;
    RECT rc;
    GetClientRect(popup, &rc);
    HDC dc = GetDC(popup);
    HGDIOBJ was = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(popup, WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32A(dc, "cm", 2, &text);
    SelectObject(dc, was);
    ReleaseDC(popup, dc);
    // The arrow takes a square at the right end; a few pixels of margin.
    EXPECT_GE(rc.right - rc.bottom - 4, text.cx) << id;
  }
}

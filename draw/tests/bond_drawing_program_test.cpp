// Bonds as the drawing program shows them: a molfile with one bond of each
// kind opened in a window, painted at 50 % and 100 %, and what reached the
// screen read back in device pixels: the lines of each kind, the wedge's
// narrow end at its first atom, the spacing of parallel lines scaled with
// the zoom, the topology text and the reacting-centre marks.
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/draw_recorder.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/tools/edit_objects_pages.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kZoom100 = 6913, kZoom50 = 6915;

// The fixture's bonds in file order: each lies alone, left to right in
// rows of five, every one horizontal.
enum Fragment {
  kSingle, kWedge, kWedgeFirstAtomRight, kHashed, kWavy,
  kTriple, kAny, kRingTopology, kCrossedDouble, kAromatic,
  kMakeBreak, kOrderChange, kBoth, kCentre, kNotCentre, kFragments
};

struct Shown {
  POINT first{}, second{};  // the bond's atoms in device pixels
  std::vector<VokaDrawRecord> records;  // what was drawn near it
};

class BondDrawingProgram : public BenzeneWindowTest {
 protected:
  void SetUp() override {
    BenzeneWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_ = OpenFileInWindow(Fixture("bond_kinds.mol").c_str(), 33);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
  }

  // Repaints the window and sorts what was drawn to the bonds.
  std::vector<Shown> Paint() {
    std::vector<Shown> bonds;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        Sketch* level = GetObjChildSketch(d->sketch, g);
        for (int32_t i = 0; level && i < level->itemCount; ++i) {
          if (level->items[i].type != kObjBond || !level->items[i].rec) continue;
          const SkBond* b = SkRec<SkBond>(level, i);
          auto at = [&](int32_t atom) {
            const SkAtom* a = SkRec<SkAtom>(level, atom);
            SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
            return POINT{p.x, p.y};
          };
          bonds.push_back(Shown{at(b->atom1), at(b->atom2), {}});
        }
      }
    });
    // File order: rows top to bottom, left to right in a row.
    std::sort(bonds.begin(), bonds.end(), [](const Shown& a, const Shown& b) {
      if (std::abs(a.first.y - b.first.y) > 5) return a.first.y < b.first.y;
      return std::min(a.first.x, a.second.x) < std::min(b.first.x, b.second.x);
    });
    VokaDrawRecorderStart(window_->window);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    for (Shown& s : bonds) {
      int32_t reach = std::abs(s.second.x - s.first.x) / 3;
      RECT box{std::min(s.first.x, s.second.x) - reach, s.first.y - reach, std::max(s.first.x, s.second.x) + reach,
               s.first.y + reach};
      for (const VokaDrawRecord& r : log) {
        if (r.kind == VOKA_DRAW_FILL_RECT || r.kind == VOKA_DRAW_BLIT || r.device.empty()) continue;
        bool inside = std::all_of(r.device.begin(), r.device.end(), [&](POINT p) {
          return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
        });
        if (inside) s.records.push_back(r);
      }
    }
    return bonds;
  }

  static std::vector<VokaDrawRecord> Of(const Shown& s, VokaDrawKind kind) {
    std::vector<VokaDrawRecord> out;
    for (const VokaDrawRecord& r : s.records)
      if (r.kind == kind) out.push_back(r);
    return out;
  }
  // Lines across the bond (more tall than wide).
  static int Across(const Shown& s) {
    int n = 0;
    for (const VokaDrawRecord& r : Of(s, VOKA_DRAW_LINE))
      n += std::abs(r.device[1].y - r.device[0].y) > std::abs(r.device[1].x - r.device[0].x) ? 1 : 0;
    return n;
  }
  // Lines along the bond at each height, by how far they lie from it.
  static std::vector<int> Offsets(const Shown& s) {
    std::vector<int> out;
    for (const VokaDrawRecord& r : Of(s, VOKA_DRAW_LINE))
      if (r.device[0].y == r.device[1].y) out.push_back(r.device[0].y - s.first.y);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  static bool Wrote(const Shown& s, const std::string& text) {
    for (const VokaDrawRecord& r : Of(s, VOKA_DRAW_TEXT))
      if (r.text == text) return true;
    return false;
  }
  // Height of the wedge's polygon at its vertices nearest the atom.
  static int WidthAt(const VokaDrawRecord& polygon, POINT atom) {
    int nearest = 1 << 30, top = 1 << 30, bottom = -(1 << 30);
    for (POINT p : polygon.device) nearest = std::min(nearest, std::abs(p.x - atom.x));
    for (POINT p : polygon.device)
      if (std::abs(p.x - atom.x) == nearest) {
        top = std::min(top, static_cast<int>(p.y));
        bottom = std::max(bottom, static_cast<int>(p.y));
      }
    return bottom - top;
  }
};

TEST_F(BondDrawingProgram, EachKindIsDrawnInDevicePixelsAtEveryZoom) {
  std::vector<int> tripleSpacing;
  for (int32_t zoom : {kZoom50, kZoom100}) {
    SCOPED_TRACE(zoom);
    Menu(zoom);
    std::vector<Shown> b = Paint();
    ASSERT_EQ(b.size(), static_cast<size_t>(kFragments));

    // A single bond is one line from atom to atom.
    ASSERT_EQ(Of(b[kSingle], VOKA_DRAW_LINE).size(), 1u);
    EXPECT_NEAR(Of(b[kSingle], VOKA_DRAW_LINE)[0].device[0].x, b[kSingle].first.x, 1);

    // A wedge is narrow at its first atom, whichever side that lies on.
    for (Fragment f : {kWedge, kWedgeFirstAtomRight}) {
      std::vector<VokaDrawRecord> shape = Of(b[f], VOKA_DRAW_POLYGON);
      ASSERT_EQ(shape.size(), 1u) << f;
      EXPECT_LT(WidthAt(shape[0], b[f].first) * 3, WidthAt(shape[0], b[f].second)) << f;
    }

    // Hashes across the bond, longer towards the second atom.
    std::vector<VokaDrawRecord> hashes = Of(b[kHashed], VOKA_DRAW_LINE);
    ASSERT_GE(hashes.size(), 8u);
    EXPECT_EQ(Across(b[kHashed]), static_cast<int>(hashes.size()));
    auto length = [](const VokaDrawRecord& r) { return std::abs(r.device[1].y - r.device[0].y); };
    EXPECT_LT(length(hashes.front()), length(hashes.back()));

    // A wave: one polyline swinging to both sides of the bond.
    std::vector<VokaDrawRecord> wave = Of(b[kWavy], VOKA_DRAW_POLYLINE);
    ASSERT_EQ(wave.size(), 1u);
    auto [low, high] = std::minmax_element(wave[0].device.begin(), wave[0].device.end(),
                                           [](POINT a, POINT c) { return a.y < c.y; });
    EXPECT_LT(low->y, b[kWavy].first.y);
    EXPECT_GT(high->y, b[kWavy].first.y);

    // Three lines, the outer two equally far from the middle one.
    std::vector<int> triple = Offsets(b[kTriple]);
    ASSERT_EQ(triple.size(), 3u);
    EXPECT_EQ(triple[1], 0);
    EXPECT_EQ(-triple[0], triple[2]);
    tripleSpacing.push_back(triple[2]);

    // Any bond: one broken line.
    EXPECT_EQ(Offsets(b[kAny]).size(), 1u);
    EXPECT_GE(Of(b[kAny], VOKA_DRAW_LINE).size(), 4u);

    // A crossed double bond: two lines that cross.
    std::vector<VokaDrawRecord> cross = Of(b[kCrossedDouble], VOKA_DRAW_LINE);
    ASSERT_EQ(cross.size(), 2u);
    auto rise = [](const VokaDrawRecord& r) { return r.device[1].y - r.device[0].y; };
    EXPECT_LT(rise(cross[0]) * rise(cross[1]), 0);

    // Aromatic: the bond's own line and a dashed one beside it.
    std::vector<int> aromatic = Offsets(b[kAromatic]);
    ASSERT_EQ(aromatic.size(), 2u);
    EXPECT_GE(Of(b[kAromatic], VOKA_DRAW_LINE).size(), 4u);

    EXPECT_TRUE(Wrote(b[kRingTopology], "Rn"));

    // Reacting centres in the Hash display, the program's first.
    EXPECT_EQ(Across(b[kMakeBreak]), 2);
    EXPECT_EQ(Across(b[kOrderChange]), 1);
    EXPECT_EQ(Across(b[kBoth]), 3);
    EXPECT_TRUE(Wrote(b[kCentre], "#"));
    EXPECT_TRUE(Wrote(b[kNotCentre], "X"));
    EXPECT_EQ(Across(b[kSingle]), 0);
  }
  // The lines' spacing is laid out in device pixels, twice as far apart
  // at twice the zoom.
  ASSERT_EQ(tripleSpacing.size(), 2u);
  EXPECT_GT(tripleSpacing[0], 2);
  EXPECT_NEAR(tripleSpacing[1], 2 * tripleSpacing[0], 1);
}

// Two bonds that cross, both marked Crossed and Stereo Search on the Edit
// Objects Bond page: each leaves a gap of 100 units around the crossing
// (50 on either side) and wears the search box at its midpoint.
class CrossedBondProgram : public BenzeneWindowTest {
 protected:
  void SetUp() override {
    BenzeneWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_ = OpenFileInWindow(Fixture("crossing_bonds.mol").c_str(), 33);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
  }
  std::vector<VokaDrawRecord> Paint() {
    VokaDrawRecorderStart(window_->window);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    std::vector<VokaDrawRecord> out;
    for (const VokaDrawRecord& r : log)
      if ((r.kind == VOKA_DRAW_LINE || r.kind == VOKA_DRAW_RECTANGLE) && r.device.size() == 2 && r.device[0].x > 40 &&
          r.device[0].y > 40)
        out.push_back(r);
    return out;
  }
};

TEST_F(CrossedBondProgram, TheBondPageMakesGapsAtTheCrossingAndSearchBoxes) {
  constexpr int32_t kSelectAll = 776, kEditObjects = 1281, kCrossedBox = 12292, kStereoSearchBox = 67;
  std::vector<VokaDrawRecord> before = Paint();
  ASSERT_EQ(before.size(), 2u) << "two whole bonds";
  Menu(kSelectAll);
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageBond));
    SendMessageA(GetDlgItem(d, kCrossedBox), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(d, kStereoSearchBox), BM_CLICK, 0, 0);
    VokaAgentCommand(d, IDOK);
  });
  Menu(kEditObjects);
  EXPECT_EQ(VokaAgentFailures(), 0);
  std::vector<VokaDrawRecord> after = Paint();
  // The crossing lies where the two whole bonds met.
  POINT h0 = before[0].logical[0], h1 = before[0].logical[1], v0 = before[1].logical[0];
  if (h0.y != h1.y) std::swap(h0, v0), h1 = before[1].logical[1];
  ASSERT_EQ(h0.y, h1.y) << "one bond is horizontal";
  POINT crossing{v0.x, h0.y};
  int pieces = 0, boxes = 0;
  for (const VokaDrawRecord& r : after) {
    if (r.kind == VOKA_DRAW_RECTANGLE) {
      ++boxes;
      continue;
    }
    ++pieces;
    // Each piece ends 50 units short of the crossing.
    POINT a = r.logical[0], b = r.logical[1];
    int near = std::min(std::abs(a.x - crossing.x) + std::abs(a.y - crossing.y),
                        std::abs(b.x - crossing.x) + std::abs(b.y - crossing.y));
    EXPECT_NEAR(near, 50, 2);
  }
  EXPECT_EQ(pieces, 4) << "each bond in two pieces";
  EXPECT_EQ(boxes, 2) << "a search box on each bond";
}

}  // namespace

// Atom labels as the drawing program shows them: a molfile of lone atoms
// and two-atom chains with charges, isotopes and radicals, opened with the
// settings' hydrogens shown for hetero atoms and terminal carbons, and the
// texts, bars and dots that reached the screen read back in order.
#include "core/framework/window_ops.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/draw_recorder.h"
#include "platform/windows.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kApplySettings = 1024 + 14;

// The fixture's atoms in file order.
enum Atom {
  kAmmonium, kHydroxide, kSulfide, kCarbon13, kDoublet,
  kMethylOfMethanol, kHydroxyl, kEthaneLeft, kEthaneRight, kAmine, kMethylOfAmine, kChloride, kSinglet,
  kTriplet, kIron, kOxygen18, kMethylOfOxygen18, kAtoms
};

struct Label {
  POINT at{};                        // the atom in device pixels
  std::vector<VokaDrawRecord> texts;  // left to right
  int bars = 0;                      // short horizontal lines above it
  int dots = 0;
};

class AtomLabelProgram : public CanvasProgramTest {
 protected:
  // Opens the fixture with the settings' hydrogens shown for hetero atoms
  // and terminal carbons, applied to the open window.
  void Open(const char* fixture) {
    window_ = OpenFileInWindow(Fixture(fixture).c_str(), 33);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
    GetDrawProgramSettings()->chem.hydrogenLabels = 2;
    Menu(kApplySettings);
  }

  std::vector<Label> Paint() {
    std::vector<Label> atoms;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        Sketch* level = GetObjChildSketch(d->sketch, g);
        for (int32_t i = 0; level && i < level->itemCount; ++i) {
          if (level->items[i].type != kObjAtom || !level->items[i].rec) continue;
          const SkAtom* a = SkRec<SkAtom>(level, i);
          SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
          atoms.push_back(Label{POINT{p.x, p.y}, {}, 0, 0});
        }
      }
    });
    std::sort(atoms.begin(), atoms.end(), [](const Label& a, const Label& b) {
      if (std::abs(a.at.y - b.at.y) > 5) return a.at.y < b.at.y;
      return a.at.x < b.at.x;
    });
    VokaDrawRecorderStart(window_->window);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    for (const VokaDrawRecord& r : log) {
      if (r.device.empty()) continue;
      POINT p = r.device[0];
      Label* nearest = nullptr;
      long best = 60 * 60;
      for (Label& l : atoms) {
        long dx = p.x - l.at.x, dy = p.y - l.at.y;
        if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, nearest = &l;
      }
      if (!nearest) continue;
      if (r.kind == VOKA_DRAW_TEXT) nearest->texts.push_back(r);
      if (r.kind == VOKA_DRAW_ELLIPSE) ++nearest->dots;
      if (r.kind == VOKA_DRAW_LINE && r.device[0].y == r.device[1].y && p.y < nearest->at.y - 5) ++nearest->bars;
    }
    for (Label& l : atoms)
      std::stable_sort(l.texts.begin(), l.texts.end(),
                       [](const VokaDrawRecord& a, const VokaDrawRecord& b) { return a.logical[0].x < b.logical[0].x; });
    return atoms;
  }
  static std::string Read(const Label& l) {
    std::string s;
    for (const VokaDrawRecord& r : l.texts) s += (s.empty() ? "" : " ") + r.text;
    return s;
  }
  // The baseline of a text of the label, in virtual units.
  static int32_t Baseline(const Label& l, const std::string& text) {
    for (const VokaDrawRecord& r : l.texts)
      if (r.text == text) return r.logical[0].y;
    ADD_FAILURE() << "no " << text << " in " << Read(l);
    return 0;
  }
  static int32_t X(const Label& l, const std::string& text) {
    for (const VokaDrawRecord& r : l.texts)
      if (r.text == text) return r.logical[0].x;
    ADD_FAILURE() << "no " << text << " in " << Read(l);
    return 0;
  }
};

TEST_F(AtomLabelProgram, EachLabelReadsInOrderWithItsMarks) {
  Open("atom_labels.mol");
  std::vector<Label> a = Paint();
  ASSERT_EQ(a.size(), static_cast<size_t>(kAtoms));
  struct Case {
    Atom atom;
    const char* reads;
    int bars, dots;
  };
  const Case cases[] = {
      {kAmmonium, "N H 4 +", 0, 0},  // the 4 and the + stand one above the other
      {kHydroxide, "O H", 1, 0},     // -1 is a bar, not a text
      {kSulfide, "S 2-", 0, 0},
      {kCarbon13, "13 C H 4", 0, 0},
      {kDoublet, "C H 3", 0, 1},
      {kMethylOfMethanol, "H 3 C", 0, 0},  // its bond leaves to the right
      {kHydroxyl, "O H", 0, 0},
      {kEthaneLeft, "H 3 C", 0, 0},
      {kEthaneRight, "C H 3", 0, 0},
      {kAmine, "H 2 N", 0, 0},
      {kMethylOfAmine, "C H 3", 0, 0},
      {kChloride, "Cl", 1, 0},
      {kSinglet, "C H 2", 0, 2},
      {kTriplet, "C H 2 ^^", 0, 0},
      {kIron, "Fe 3+", 0, 0},
      {kOxygen18, "H 18 O", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reads);
    EXPECT_EQ(Read(a[c.atom]), c.reads);
    EXPECT_EQ(a[c.atom].bars, c.bars);
    EXPECT_EQ(a[c.atom].dots, c.dots);
  }
  // The symbol stands on its atom also where its hydrogens come first.
  for (Atom at : {kMethylOfMethanol, kAmine, kOxygen18}) {
    const Label& l = a[at];
    const VokaDrawRecord& symbol = l.texts.back();
    EXPECT_NEAR(symbol.device[0].x, l.at.x, 2) << Read(l);
  }
  // NH4+: the count lowered, the charge raised, one above the other.
  const Label& n = a[kAmmonium];
  EXPECT_GT(Baseline(n, "4"), Baseline(n, "H"));
  EXPECT_LT(Baseline(n, "+"), Baseline(n, "H"));
  EXPECT_NEAR(X(n, "+"), X(n, "4"), 10);
  EXPECT_LT(Baseline(a[kSulfide], "2-"), Baseline(a[kSulfide], "S"));
  // An isotope with one hydrogen on the left keeps the room of the count
  // "1" between them: wider than the gap between the isotope and the
  // symbol.
  const Label& o = a[kOxygen18];
  EXPECT_GT(X(o, "18") - X(o, "H"), X(o, "O") - X(o, "18") + 20);
}

// Query atoms and aliases: an atom list, ring-bond and substitution counts
// with unsaturation after the label, an R-group, an alias pointing right
// (first letter on the atom) and left (last letter on the atom, not
// reversed without its flag), and a nitrogen allowed no hydrogens.
TEST_F(AtomLabelProgram, QueryMarksAndAliasesReadInOrder) {
  Open("query_atoms.mol");
  enum { kList, kCounted, kCountedNeighbour, kRGroup, kRGroupNeighbour, kMethyl, kAliasRight, kAliasLeft,
         kAliasLeftNeighbour, kNoHydrogens, kQueryAtoms };
  std::vector<Label> a = Paint();
  ASSERT_EQ(a.size(), static_cast<size_t>(kQueryAtoms));
  EXPECT_EQ(Read(a[kList]), "[C,N,O]");
  // The counts follow the symbol (into the neighbour's reach: the bond is
  // short).
  EXPECT_EQ(Read(a[kCounted]).rfind("H 3 C", 0), 0u) << Read(a[kCounted]);
  int counts = 0;
  for (int at : {int{kCounted}, int{kCountedNeighbour}})
    for (const VokaDrawRecord& r : a[at].texts)
      if (r.text == "(r2,s3,u)") {
        ++counts;
        EXPECT_GT(r.logical[0].x, X(a[kCounted], "C"));
      }
  EXPECT_EQ(counts, 1);
  EXPECT_EQ(Read(a[kRGroup]), "R1");
  EXPECT_EQ(Read(a[kAliasRight]), "O M e");
  EXPECT_EQ(Read(a[kAliasLeft]), "O M e");
  EXPECT_EQ(Read(a[kNoHydrogens]), "N (H 0 )");
  EXPECT_NEAR(a[kAliasRight].texts.front().device[0].x, a[kAliasRight].at.x, 2) << "its O on the atom";
  EXPECT_NEAR(a[kAliasLeft].texts.back().device[0].x, a[kAliasLeft].at.x, 2) << "its e on the atom";
  EXPECT_GT(Baseline(a[kNoHydrogens], "0"), Baseline(a[kNoHydrogens], "(H")) << "the 0 lowered";
}

// The atom tool on a shown label opens its editor with the label as one
// would type it: hydrogens on their side, isotope, charge and radical.
TEST_F(AtomLabelProgram, TheAtomToolEditsTheLabelAsItReads) {
  constexpr int32_t kAtomTool = 1013;
  Open("atom_labels.mol");
  std::vector<Label> a = Paint();
  ASSERT_EQ(a.size(), static_cast<size_t>(kAtoms));
  struct Case {
    Atom atom;
    const char* text;
  };
  const Case cases[] = {
      {kAmmonium, "NH4+"}, {kSulfide, "S2-"},  {kCarbon13, "13CH4"}, {kDoublet, "CH3."}, {kAmine, "H2N"},
      {kChloride, "Cl-"},  {kSinglet, "CH2:"}, {kTriplet, "CH2^^"},   {kIron, "Fe3+"},    {kOxygen18, "H18O"},
  };
  Tool(kAtomTool);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Click(a[c.atom].at);
    ASSERT_TRUE(IsAtomLabelEditorOpen());
    char text[96] = {};
    GetAtomLabelEditorText(text, sizeof text);
    EXPECT_STREQ(text, c.text);
    VokaAgentKey(VK_ESCAPE, true);
    VokaAgentKey(VK_ESCAPE, false);
    Pump();
    EXPECT_FALSE(IsAtomLabelEditorOpen());
  }
}

}  // namespace

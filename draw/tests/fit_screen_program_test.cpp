// Object > Scale in the drawing program. Fit Screen: the whole drawing is
// selected and scaled about so that it fills the part of the window that
// shows, zoomed and scrolled, short of a small margin; the settings are
// offered the factor, and Undo takes the scaling back. Standard Bond
// Length: every selected molecule gets the standard bond length, the
// drawing keeping its centre.
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/atom.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/palette.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

constexpr int32_t kStandardBondLength = 26113, kSelectAll = 776, kFitScreen = 26114, kUndo = 769, kZoom100 = 6913, kZoom200 = 6918;

class FitScreenProgram : public CanvasProgramTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    CanvasProgramTest::TearDown();
  }
  // The box of the ring's atoms in device pixels.
  RECT RingPixels() {
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (POINT p : RingAtoms())
      r = RECT{std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
    return r;
  }
  // The drawing area of the window (right of the palette, below the top
  // bar) in device pixels.
  RECT Area() {
    RECT r{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { r = d->clientRect; });
    PushSketchWindow(window_);
    r.left = GetPaletteWidth() + 1;
    r.top = GetTopBarHeight() + 1;
    PopSketchWindow();
    return r;
  }
  int32_t SelectedItems() {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].rec && (d->sketch->items[i].flags & kItemSelected)) ++n;
    });
    return n;
  }
  void FitScreen() {
    VokaAgentWhenWindow(nullptr, " Change Settings to Match the Sketch?", [this](HWND q) {
      ++offers_;
      SendMessageA(q, WM_COMMAND, IDNO, 0);
    });
    Menu(kFitScreen);
  }
  int offers_ = 0;
};

// At each zoom, and with the view scrolled, the ring ends up inside the
// shown area, centred, and filling it in one direction.
TEST_F(FitScreenProgram, TheDrawingFillsTheShownPartOfTheWindow) {
  struct Case {
    int32_t zoom;
    int lines;  // lines scrolled down and right before fitting
  } cases[] = {{kZoom100, 0}, {kZoom200, 0}, {kZoom200, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << " " << c.lines);
    Menu(c.zoom);
    for (int i = 0; i < c.lines; ++i) {
      SendMessageA(window_->window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
      SendMessageA(window_->window, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
      Pump();
    }
    int before = offers_;
    FitScreen();
    EXPECT_EQ(offers_, before + 1);
    RECT area = Area(), ring = RingPixels();
    EXPECT_GT(ring.left, area.left);
    EXPECT_GT(ring.top, area.top);
    EXPECT_LT(ring.right, area.right);
    EXPECT_LT(ring.bottom, area.bottom);
    EXPECT_NEAR((ring.left + ring.right) / 2.0, (area.left + area.right) / 2.0, 3);
    EXPECT_NEAR((ring.top + ring.bottom) / 2.0, (area.top + area.bottom) / 2.0, 3);
    // The atom centres stand a bond's half-width and the margin inside
    // the fitted bounds: well over half of the area in one direction.
    double wide = double(ring.right - ring.left) / (area.right - area.left);
    double high = double(ring.bottom - ring.top) / (area.bottom - area.top);
    EXPECT_GT(std::max(wide, high), 0.75);
  }
  EXPECT_GT(SelectedItems(), 0) << "everything is selected";
  Menu(kZoom100);
}

TEST_F(FitScreenProgram, UndoTakesTheFittingBack) {
  RECT before = RingPixels();
  FitScreen();
  RECT fitted = RingPixels();
  EXPECT_GT(fitted.right - fitted.left, 2 * (before.right - before.left)) << "benzene opens small";
  Menu(kUndo);
  RECT after = RingPixels();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

// The atoms' and bonds' fonts are scaled with the drawing: the labels keep
// their size against the bonds.
TEST_F(FitScreenProgram, TheAtomAndBondFontsGrowWithTheDrawing) {
  auto sizes = [this](int32_t type) {
    std::vector<int32_t> out;
    ForEachInMolecules(window_, type, [&out](Sketch* s, int32_t i) {
      FontSpec f{};
      int32_t index = GetObjFontIndex(s, i);
      if (index == 0 || !GetTableFont(index, &f)) GetDefaultFontSpec(&f);
      out.push_back(f.fontSize);
    });
    return out;
  };
  std::vector<int32_t> atoms = sizes(kObjAtom), bonds = sizes(kObjBond);
  RECT before = RingPixels();
  FitScreen();
  RECT fitted = RingPixels();
  double grown = double(fitted.right - fitted.left) / (before.right - before.left);
  ASSERT_GT(grown, 2.0);
  std::vector<int32_t> atomsAfter = sizes(kObjAtom), bondsAfter = sizes(kObjBond);
  ASSERT_EQ(atomsAfter.size(), atoms.size());
  ASSERT_EQ(bondsAfter.size(), bonds.size());
  for (size_t k = 0; k < atoms.size(); ++k) EXPECT_NEAR(atomsAfter[k], atoms[k] * grown, atoms[k] * grown * 0.05) << k;
  for (size_t k = 0; k < bonds.size(); ++k) EXPECT_NEAR(bondsAfter[k], bonds[k] * grown, bonds[k] * grown * 0.05) << k;
}

// Two molecules drawn at bond lengths 1 and 3 both end at the standard
// length; the middle of the whole drawing stays where it was.
TEST_F(FitScreenProgram, StandardBondLengthEvensOutEveryMolecule) {
  std::ofstream(Doc("two.mol")) << "two\n  -VOKA-  0101261200\n\n"
                                   "  4  2  0  0  0  0  0  0  0  0999 V2000\n"
                                   "    0.0000    0.0000    0.0000 C   0  0\n"
                                   "    1.0000    0.0000    0.0000 C   0  0\n"
                                   "    4.0000    0.0000    0.0000 C   0  0\n"
                                   "    7.0000    0.0000    0.0000 C   0  0\n"
                                   "  1  2  1  0\n"
                                   "  3  4  1  0\n"
                                   "M  END\n";
  window_ = OpenFileInWindow(Doc("two.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window_, nullptr) << Messages();
  // The x of every atom, molecule by molecule, in sketch units.
  auto xs = [this] {
    std::vector<double> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g)
        if (Sketch* c = GetObjChildSketch(d->sketch, g))
          for (int32_t i = 0; i < c->itemCount; ++i)
            if (c->items[i].type == kObjAtom && c->items[i].rec) out.push_back(SkRec<SkAtom>(c, i)->xInt);
    });
    return out;
  };
  std::vector<double> before = xs();
  ASSERT_EQ(before.size(), 4u);
  ASSERT_NEAR(std::abs(before[3] - before[2]) / std::abs(before[1] - before[0]), 3, 0.05);
  Menu(kSelectAll);
  Menu(kStandardBondLength);
  std::vector<double> after = xs();
  ASSERT_EQ(after.size(), 4u);
  double standard = 0;
  WithSketchWindow(window_, [&](SketchWindowData*) { standard = GetStdBondLength(); });
  EXPECT_NEAR(std::abs(after[1] - after[0]), standard, 2);
  EXPECT_NEAR(std::abs(after[3] - after[2]), standard, 2);
  double mid0 = (*std::min_element(before.begin(), before.end()) + *std::max_element(before.begin(), before.end())) / 2;
  double mid1 = (*std::min_element(after.begin(), after.end()) + *std::max_element(after.begin(), after.end())) / 2;
  EXPECT_NEAR(mid1, mid0, 30) << "the drawing keeps its middle";
}

}  // namespace

// The display switches of a PL program on the sketch of the active window
// of the running drawing program: map numbers shown or hidden program
// wide, the hydrogen display of every atom inside the molecule, the
// reacting-centre display mode; each as the window draws it.
#include "draw/tests/canvas_program.h"
#include "draw/tests/draw_program.h"
#include "pl/host/tests/pl_rows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/view/bond_rendering.h"

#include <string>
#include <vector>

namespace {

using namespace pl_rows;

enum { kWin, kSk, kGroup, kMol, kAtom };

class DisplayRows : public BenzeneWindowTest {
 protected:
  // Runs row `index` alone; the window then draws afresh.
  void Repaint(size_t index) {
    CheckRows(rows_, index, index + 1);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    Pump();
  }
  int32_t Ink(size_t index) {
    Repaint(index);
    return DarkPixelsOf(window_->window);
  }
  std::vector<COLORREF> Picture(size_t index) {
    Repaint(index);
    return ClientPixels(window_->window);
  }
  // How many ring atoms show their implicit hydrogens.
  int32_t AtomsShowingHydrogens() {
    int32_t n = 0;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* level, int32_t item) {
      if (ShowsImplicitHydrogens(SkRec<SkAtom>(level, item))) ++n;
    });
    return n;
  }
  std::vector<Row> rows_;
};

TEST_F(DisplayRows, MapNumbersHydrogensAndReactingCentresAsTheWindowDrawsThem) {
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  const int32_t centres = GetRxnCenterDisplayMode();
  rows_ = {
      {"window sketch", Keep("GetActiveWindowId", "", kWin) + Pop + Keep("GetWindowSketch", G(kWin), kSk) + positive, 1},
      {"ring atom", Keep("GetSkObjId", G(kSk) + Int(1), kGroup) + Pop + Keep("GetMolIdOfSkObj", G(kGroup), kMol) + Pop +
                        Keep("GetAtomId", G(kMol) + Int(1), kAtom) + positive,
       1},
      {"map number", Call("SetAtomAAMapNumber", G(kAtom) + Int(7), kNone) + Pop + Call("GetAtomAAMapNumber", G(kAtom)), 7},
      {"map numbers hidden", Call("SetSketchAtomMapDisplay", G(kSk) + Int(0), kNone), 0},
      {"map numbers shown", Call("SetSketchAtomMapDisplay", G(kSk) + Int(1), kNone), 0},
      {"each sketch's own choice", Call("SetSketchAtomMapDisplay", G(kSk) + Int(-5), kNone), 0},
      {"hydrogens on hetero atoms", Call("SetSketchDisplayHydrogens", G(kSk) + Int(1), kNone), 0},
      {"hydrogens on every atom", Call("SetSketchDisplayHydrogens", G(kSk) + Int(7), kNone), 0},
      {"reacting centres", Call("SetSketchDisplayRxnCenters", G(kSk) + Int(2), kNone), 0},
      {"no sketch, no report", Call("SetSketchDisplayHydrogens", Int(987654) + Int(3), kNone), 0},
  };
  LoadRows(rows_, Doc("display_rows.epl"));
  ASSERT_FALSE(HasFatalFailure());
  CheckRows(rows_, 0, 3);
  int32_t mapped = 0;
  ForEachInMolecules(window_, kObjAtom, [&](Sketch* level, int32_t item) {
    if (SkGetAtomMapNumber(level, item) == 7) ++mapped;
  });
  ASSERT_EQ(mapped, 1) << "a ring atom of the window";
  // Map numbers are drawn in a colour of their own: compared as pictures.
  const std::vector<COLORREF> hidden = Picture(3), shown = Picture(4);
  EXPECT_NE(shown, hidden) << "the map number drawn beside its atom";
  EXPECT_EQ(Picture(3), hidden) << "and gone again";
  Ink(5);
  const int32_t hetero = Ink(6);
  EXPECT_EQ(AtomsShowingHydrogens(), 0);
  const int32_t every = Ink(7);
  EXPECT_EQ(AtomsShowingHydrogens(), 6) << "every ring atom, inside the molecule group";
  EXPECT_GT(every, hetero) << "CH labels drawn";
  CheckRows(rows_, 8, rows_.size());
  EXPECT_EQ(GetRxnCenterDisplayMode(), 2);
  SetRxnCenterDisplayMode(centres);
}

}  // namespace

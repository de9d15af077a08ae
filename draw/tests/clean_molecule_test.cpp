// Object > Clean Molecule as a chemist uses it: a drawing with uneven
// bonds, selected whole, comes back with every bond at the standard
// length, and the brackets of its component follow the moved atoms.
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/grid.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CleanMoleculeCommand : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
  }
  // Every bond's length, depth first through the molecule groups.
  static void BondLengths(Sketch* s, std::vector<double>* out) {
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjBond) {
        SkBond* b = SkRec<SkBond>(s, i);
        SkRealPoint p = SkGetAtomXY(s, b->atom1), q = SkGetAtomXY(s, b->atom2);
        out->push_back(std::hypot(p.x - q.x, p.y - q.y));
      }
      BondLengths(GetObjChildSketch(s, i), out);
    }
  }
  // The left edge of the first bracket of the first S-group in the tree.
  static bool FirstBracketLeft(Sketch* s, int32_t* left) {
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjSgroup) {
        SkRect r;
        SkGetSgroupBracket(s, i, 0, &r);
        *left = std::min(r.left, r.right);
        return true;
      }
      if (FirstBracketLeft(GetObjChildSketch(s, i), left)) return true;
    }
    return false;
  }
};

constexpr int32_t kSelectAll = 776;
constexpr int32_t kCleanMolecule = 1287;

void WriteUneven(const std::string& path) {
  std::ofstream(path) << "uneven\n  -VOKA-  0101261200\n\n"
                         "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                         "    0.0000    0.0000    0.0000 C   0  0\n"
                         "    0.6000    0.9000    0.0000 C   0  0\n"
                         "    2.9000    0.4000    0.0000 C   0  0\n"
                         "    3.5000    1.6000    0.0000 O   0  0\n"
                         "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n"
                         "M  STY  1   1 COM\nM  SAL   1  4   1   2   3   4\n"
                         "M  SDI   1  4   -0.5000   -0.5000   -0.5000    2.0000\n"
                         "M  SDI   1  4    4.0000    2.0000    4.0000   -0.5000\n"
                         "M  END\n";
}

// Clears the selection mark of every S-group in the tree: the atoms stay
// selected, as when the brackets are left out of the selection.
void DeselectSgroups(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    if (s->items[i].type == kObjSgroup) s->items[i].flags &= ~kItemSelected;
    DeselectSgroups(GetObjChildSketch(s, i));
  }
}

// The whole drawing selected, or its atoms without the component.
TEST_F(CleanMoleculeCommand, UnevenBondsComeBackAtTheStandardLengthWithTheirBrackets) {
  for (bool bracketsSelected : {true, false}) {
    std::string name = Doc(bracketsSelected ? "uneven.mol" : "uneven2.mol");
    WriteUneven(name);
    QELWindowRecord* window = OpenFileInWindow(name.c_str(), kFileTypeMolfile);
    ASSERT_NE(window, nullptr);
    int32_t leftBefore = 0, leftAfter = 0;
    std::vector<double> after;
    WithSketchWindow(window, [&](SketchWindowData* d) { ASSERT_TRUE(FirstBracketLeft(d->sketch, &leftBefore)); });
    Command(window, kSelectAll);
    if (!bracketsSelected) WithSketchWindow(window, [](SketchWindowData* d) { DeselectSgroups(d->sketch); });
    // The component labels are up, as the chemistry inspector leaves them.
    WithSketchWindow(window, [](SketchWindowData* d) { d->reactionLabelsShown = 1; });
    Command(window, kCleanMolecule);
    WithSketchWindow(window, [&](SketchWindowData* d) {
      EXPECT_EQ(d->reactionLabelsShown, 0) << "component labels would stand where the atoms were";
      BondLengths(d->sketch, &after);
      ASSERT_TRUE(FirstBracketLeft(d->sketch, &leftAfter));
    });
    ASSERT_EQ(after.size(), 3u) << "the bonds stay";
    double standard = GetStdBondLengthInt();
    for (double length : after) EXPECT_NEAR(length, standard, 2.0) << bracketsSelected;
    EXPECT_NE(leftAfter, leftBefore) << "the bracket follows the atoms; selected: " << bracketsSelected;
  }
}

}  // namespace

// Chemistry > Create Chiral Flag in the drawing program: the selected
// molecule gets one flag at the top right of its drawing, and a second
// choice adds none.
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectAll = 776, kCreateChiralFlag = 3074;

class ChiralFlagProgram : public CanvasProgramTest {
 protected:
  // The flags inside the molecule and where the first one stands against
  // the molecule's atoms.
  int32_t Flags(SkRect* flag, SkRect* atoms) {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* c = GetObjChildSketch(d->sketch, 0);
      bool first = true;
      for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i) {
        if (!c->items[i].rec || (c->items[i].flags & kItemDeleted)) continue;
        SkRect b{};
        GetObjBoundingBox(c, i, &b);
        if (c->items[i].type == kObjChiral) {
          if (n++ == 0) *flag = b;
        } else if (c->items[i].type == kObjAtom) {
          *atoms = first ? b : SkUnionRect(*atoms, b);
          first = false;
        }
      }
    });
    return n;
  }
};

TEST_F(ChiralFlagProgram, OneFlagAtTheTopRightAndNoSecond) {
  Menu(kSelectAll);
  Menu(kCreateChiralFlag);
  SkRect flag{}, atoms{};
  ASSERT_EQ(Flags(&flag, &atoms), 1);
  EXPECT_GE(flag.left, (atoms.left + atoms.right) / 2) << "right of the middle";
  EXPECT_LE(flag.bottom, (atoms.top + atoms.bottom) / 2) << "above the middle";
  Menu(kSelectAll);
  Menu(kCreateChiralFlag);
  EXPECT_EQ(Flags(&flag, &atoms), 1) << "no second flag";
}


// A molfile whose counts line sets the chiral flag opens with the flag at
// the top right corner of the molecule's atoms and bonds.
TEST_F(ChiralFlagProgram, AChiralMolfileOpensWithItsFlagAtTheTopRight) {
  std::string name = Doc("chiral.mol");
  std::ofstream(name) << "chiral\n  -VOKA-  0101261200\n\n"
                         "  3  2  0  0  1  0  0  0  0  0999 V2000\n"
                         "    0.0000    0.0000    0.0000 C   0  0\n"
                         "    1.5000    0.8000    0.0000 C   0  0\n"
                         "    3.0000    0.0000    0.0000 O   0  0\n"
                         "  1  2  1  0\n  2  3  1  0\nM  END\n";
  window_ = OpenFileInWindow(name.c_str(), 33);
  ASSERT_NE(window_, nullptr) << Messages();
  SkRect flag{}, molecule{};
  int32_t flags = 0, parts = 0;
  std::string seen;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    // The molecule's items stand on the top level, or in its group.
    std::vector<Sketch*> levels{d->sketch};
    for (int32_t g = 0; g < d->sketch->itemCount; ++g)
      if (Sketch* c = GetObjChildSketch(d->sketch, g)) levels.push_back(c);
    for (Sketch* c : levels) {
      for (int32_t i = 0; i < c->itemCount; ++i) {
        seen += std::to_string(c->items[i].type) + " ";
        if (!c->items[i].rec || (c->items[i].flags & kItemDeleted)) continue;
        SkRect b{};
        GetObjBounds(c, i, &b);
        if (c->items[i].type == kObjChiral) {
          flag = b;
          ++flags;
        } else if (c->items[i].type == kObjAtom || c->items[i].type == kObjBond) {
          molecule = parts++ == 0 ? b : SkUnionRect(molecule, b);
        }
      }
    }
  });
  ASSERT_EQ(flags, 1) << seen;
  // Placed against the bounds known when the file was read; the labels
  // laid out at the first drawing may move the top by a few pixels.
  EXPECT_NEAR(flag.left, molecule.right, 1);
  EXPECT_NEAR(flag.top, molecule.top, 60);
}

}  // namespace

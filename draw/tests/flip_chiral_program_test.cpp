// Object > Flip on a molecule read from a molfile with its chiral flag set:
// the molecule turns over in place, about the middle of what is selected,
// as one without the flag does; the flag keeps to the molecule.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/sketch_menus.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectAll = 776;

// The same three atoms with the counts line's chiral field 1 or 0.
std::string Molfile(int chiral) {
  return std::string("chiral\n  -VOKA-  0101261200\n\n  3  2  0  0  ") + (chiral ? "1" : "0") +
         "  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n"
         "    1.5000    0.8000    0.0000 C   0  0\n"
         "    3.0000    0.0000    0.0000 O   0  0\n"
         "  1  2  1  0\n  2  3  1  0\nM  END\n";
}

class FlipChiralProgram : public CanvasProgramTest {
 protected:
  struct Seen {
    std::vector<SkRealPoint> atoms;
    SkRect flag{};
    int32_t flags = 0;
    SkRect box{};  // what the drawing's objects cover
  };
  Seen Look(QELWindowRecord* w) {
    Seen out;
    WithSketchWindow(w, [&](SketchWindowData* d) {
      bool any = false;
      std::vector<Sketch*> levels{d->sketch};
      for (int32_t g = 0; g < d->sketch->itemCount; ++g)
        if (Sketch* c = GetObjChildSketch(d->sketch, g)) levels.push_back(c);
      for (Sketch* c : levels)
        for (int32_t i = 0; i < c->itemCount; ++i) {
          if (!c->items[i].rec || (c->items[i].flags & kItemDeleted)) continue;
          if (!GetObjChildSketch(c, i) && c->items[i].type != kObjMolGroup) {
            // What is drawn: atoms with their labels, bonds, the flag.
            SkRect r{};
            GetObjBoundingBox(c, i, &r);
            out.box = any ? SkUnionRect(out.box, r) : r;
            any = true;
          }
          if (c->items[i].type == kObjAtom) out.atoms.push_back(SkGetAtomXY(c, i));
          if (c->items[i].type == kObjChiral) {
            GetObjBounds(c, i, &out.flag);
            ++out.flags;
          }
        }
    });
    return out;
  }
  static double MinX(const Seen& s) {
    double m = 1e18;
    for (const SkRealPoint& p : s.atoms) m = std::min(m, p.x);
    return m;
  }
  static double MaxX(const Seen& s) {
    double m = -1e18;
    for (const SkRealPoint& p : s.atoms) m = std::max(m, p.x);
    return m;
  }
};

TEST_F(FlipChiralProgram, HorizontalFlipTurnsTheMoleculeOverInPlaceWithOrWithoutTheFlag) {
  for (int chiral : {1, 0}) {
    SCOPED_TRACE(chiral);
    std::string name = Doc("flip" + std::to_string(chiral) + ".mol");
    std::ofstream(name) << Molfile(chiral);
    window_ = OpenFileInWindow(name.c_str(), 33);
    ASSERT_NE(window_, nullptr) << Messages();
    QELMakeWindowActive(window_);
    Pump();
    Seen before = Look(window_);
    ASSERT_EQ(before.atoms.size(), 3u);
    ASSERT_EQ(before.flags, chiral);
    Menu(kSelectAll);
    Menu(kFlipHorizontalItem);
    Seen after = Look(window_);
    ASSERT_EQ(after.atoms.size(), 3u);
    // The middle of what is drawn (atoms with their labels, bonds, flag)
    // stays where it was.
    double mid = (before.box.left + before.box.right) / 2.0;
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(after.atoms[k].x, 2 * mid - before.atoms[k].x, 2) << k;
      EXPECT_NEAR(after.atoms[k].y, before.atoms[k].y, 1) << k;
    }
    if (chiral) {
      // The flag is mirrored with the rest: now at the molecule's left.
      EXPECT_NEAR((after.flag.left + after.flag.right) / 2.0, 2 * mid - (before.flag.left + before.flag.right) / 2.0, 2);
      EXPECT_LE(after.flag.right, MinX(after) + 2);
    }
  }
}

}  // namespace

// Chemistry > Create Chiral Flag in the drawing program: the selected
// molecule gets one flag at the top right of its drawing, and a second
// choice adds none.
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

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

}  // namespace

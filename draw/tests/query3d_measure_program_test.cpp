// 3D > Measure in the program: the value label of a distance turns from its
// range to the measured value and back, the window shows the change, and
// the menu item carries the check mark while the mode is on.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/tests/draw_program.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_header.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <string>
#include <vector>

namespace {

class Query3DMeasure : public BenzeneWindowTest {
 protected:
  struct Label {
    std::string value;
    SkRect bounds;
  };
  Label Read(QELWindowRecord* w, int32_t item) {
    Label l{};
    WithSketchWindow(w, [&](SketchWindowData* d) {
      char name[32] = {}, value[64] = {};
      Format3DLabelTexts(d->sketch, item, name, value);
      l.value = value;
      l.bounds = SkHeader(d->sketch, item)->bounds;
    });
    return l;
  }
};

TEST_F(Query3DMeasure, TheMeasureCommandShowsTheMeasuredValueInsteadOfTheRange) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  int32_t distance = -1;
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    // Two atoms 0.4 angstroms (96 units) apart, well inside the window:
    // the labels are wider than the segment.
    int32_t a = AddAtomObj(s, SkPoint{3000, 3000}), b = AddAtomObj(s, SkPoint{3096, 3000});
    distance = query3d_test::Feature(s, 56, {a, b});
    ASSERT_GE(distance, 0);
    auto* r = SkRec<Sk3DObject>(s, distance);
    r->low = 2.5;
    r->high = 5;
    r->valueFlag = 1;
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  });
  InvalidateRect(w->window, nullptr, TRUE);
  Pump();
  Label range = Read(w, distance);
  int32_t rangePixels = DarkPixelsOf(w->window);
  EXPECT_EQ(range.value, "2.5 - 5 \xC5");
  Menu(kCmd3DMeasure);
  Pump();
  Label measured = Read(w, distance);
  EXPECT_EQ(measured.value, "0.4 \xC5");
  EXPECT_NE(QELIsMenuItemChecked(kCmd3DMeasure), 0);
  EXPECT_LT(measured.bounds.right - measured.bounds.left, range.bounds.right - range.bounds.left)
      << "the layout follows the shorter label";
  EXPECT_NE(DarkPixelsOf(w->window), rangePixels) << "the window shows the measured label";
  Menu(kCmd3DMeasure);
  Pump();
  EXPECT_EQ(Read(w, distance).value, range.value);
  EXPECT_EQ(QELIsMenuItemChecked(kCmd3DMeasure), 0);
  EXPECT_EQ(DarkPixelsOf(w->window), rangePixels);
}

}  // namespace

// The 3D menu's Select Basis in the program: on a selected centroid it
// selects the centroid's atoms instead, and it is offered only while
// exactly one feature is selected.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/tests/draw_program.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <set>
#include <vector>

namespace {

// Drives the Select Basis command through the program's own menu: the fixture opens a window,
// writes selection flags straight into the sketch items and reads them back as a set of indices.
// The test builds two centroids over four atoms, then checks when the command is enabled and what
// it leaves selected.
class Query3DSelectBasis : public BenzeneWindowTest {
 protected:
  QELWindowRecord* NewWindow() {
    Menu(513);
    QELWindowRecord* w = Windows().back();
    QELMakeWindowActive(w);
    Pump();
    return w;
  }
  // Replaces the whole selection: every flag is cleared before the listed items are set. The
  // indices must be valid, as none is checked.
  void Select(QELWindowRecord* w, const std::vector<int32_t>& items) {
    WithSketchWindow(w, [&](SketchWindowData* d) {
      Sketch* s = d->sketch;
      for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
      for (int32_t i : items) s->items[i].flags |= kItemSelected;
    });
    // Setting flags by hand sends no message, so the frame gets the one Windows sends before a
    // menu opens; SendMessageA returns only once it is handled, so the caller can query the item
    // straight away.
    HWND frame = QELGetFrameHandle();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  }
  std::set<int32_t> Selected(QELWindowRecord* w) {
    std::set<int32_t> out;
    WithSketchWindow(w, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].rec && (d->sketch->items[i].flags & kItemSelected)) out.insert(i);
    });
    return out;
  }
};

TEST_F(Query3DSelectBasis, SelectBasisSelectsTheAtomsOfTheSelectedCentroid) {
  QELWindowRecord* w = NewWindow();
  std::vector<int32_t> atoms;
  int32_t centroid = -1, other = -1;
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    // Zigzag: x runs 2000, 2480, 2960, 3440 while y alternates between 2000 and 2120.
    for (int k = 0; k < 4; ++k) atoms.push_back(AddAtomObj(s, SkPoint{2000 + 480 * k, 2000 + 120 * (k % 2)}));
    centroid = query3d_test::Feature(s, kObj3DCentroid, {atoms[0], atoms[1], atoms[2]});
    other = query3d_test::Feature(s, kObj3DCentroid, {atoms[2], atoms[3]});
  });
  ASSERT_GE(centroid, 0);
  ASSERT_GE(other, 0);
  Select(w, {centroid, other});
  EXPECT_NE(QELIsMenuItemDisabled(kCmd3DSelectBasis), 0) << "two features selected";
  Select(w, {centroid});
  EXPECT_EQ(QELIsMenuItemDisabled(kCmd3DSelectBasis), 0);
  Menu(kCmd3DSelectBasis);
  // Exact equality also proves that the centroid itself is deselected and that atoms[3], which
  // belongs only to the other centroid, stays out.
  EXPECT_EQ(Selected(w), (std::set<int32_t>{atoms[0], atoms[1], atoms[2]}));
}

}  // namespace

// Options > Reacting Centres in the drawing program: a ring bond marked as
// a reacting centre is shown red (Color), thick (Thicken), with its mark
// (Hash) or plainly (Off), on the screen at once and as a repaint shows it.
#include "core/menus/menu_table.h"
#include "draw/tests/canvas_program.h"
#include "platform/windows.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kOff = 7681, kColor = 7682, kThicken = 7683, kHash = 7684;

class ReactingCentreProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    // The first bond of the ring becomes a reacting centre.
    WithSketchWindow(window_, [](SketchWindowData* d) {
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      for (int32_t i = 0; ring != nullptr && i < ring->itemCount; ++i)
        if (ring->items[i].type == kObjBond && ring->items[i].rec) {
          SkRec<SkBond>(ring, i)->typeWord |= 1u << 27;
          break;
        }
    });
    Repaint();
  }
  void Repaint() {
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    Pump();
  }
  static int Count(const std::vector<COLORREF>& pixels, COLORREF c) {
    int n = 0;
    for (COLORREF p : pixels) n += p == c ? 1 : 0;
    return n;
  }
  static int Dark(const std::vector<COLORREF>& pixels) {
    int n = 0;
    for (COLORREF p : pixels) n += GetRValue(p) + GetGValue(p) + GetBValue(p) < 300 ? 1 : 0;
    return n;
  }
};

TEST_F(ReactingCentreProgram, EachDisplayShowsAtOnceAsARepaintShowsIt) {
  struct Shown {
    int red, dark;
  };
  std::vector<Shown> shown;
  for (int32_t command : {kOff, kColor, kThicken, kHash}) {
    SCOPED_TRACE(command);
    Menu(command);
    EXPECT_TRUE(QELIsMenuItemChecked(command));
    std::vector<COLORREF> now = ClientPixels(window_->window);
    Repaint();
    std::vector<COLORREF> repainted = ClientPixels(window_->window);
    EXPECT_TRUE(now == repainted) << "the window changed only after a repaint";
    shown.push_back({Count(repainted, RGB(200, 0, 0)), Dark(repainted)});
  }
  EXPECT_EQ(shown[0].red, 0) << "Off";
  EXPECT_GT(shown[1].red, 0) << "Color";
  EXPECT_EQ(shown[2].red, 0);
  EXPECT_GT(shown[2].dark, shown[0].dark) << "Thicken";
  EXPECT_GT(shown[3].dark, shown[0].dark) << "Hash: the centre's mark";
  EXPECT_LT(shown[3].dark, shown[2].dark);
}

}  // namespace

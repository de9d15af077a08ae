// Bonds added to a ring carbon with the Single Bond tool in the drawing
// program: a click beside the atom sprouts one from it, and the valence
// warning after the bond that takes it over its valence keeps or undoes
// the edit.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <string>

namespace {

constexpr int32_t kSingleBondTool = 1014;

class ValenceWarningProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    Tool(kSingleBondTool);
    atom_ = RingAtoms().at(0);
  }
  int32_t Bonds() {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g)
        if (Sketch* c = GetObjChildSketch(d->sketch, g))
          for (int32_t i = 0; i < c->itemCount; ++i)
            n += c->items[i].type == kObjBond && c->items[i].rec && !(c->items[i].flags & kItemDeleted) ? 1 : 0;
    });
    return n;
  }
  // Drags a bond out of the atom (each time in another direction); a
  // warning that shows is answered with the button.
  std::string ClickAtom(int32_t button) {
    std::string title;
    VokaAgentWhenWindow(nullptr, "Valence Warning", [&, button](HWND d) {
      char t[64] = {};
      GetWindowTextA(d, t, sizeof t);
      title = t;
      reduceOffered_ = GetDlgItem(d, 3) != 0;
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    static const POINT kAway[] = {{-50, -30}, {-55, 25}, {10, -60}, {-10, 60}};
    POINT to{atom_.x + kAway[drags_ % 4].x, atom_.y + kAway[drags_ % 4].y};
    ++drags_;
    HWND w = window_->window;
    VokaAgentMouseDown(w, atom_.x, atom_.y, VOKA_BUTTON_LEFT);
    for (int k = 1; k <= 4; ++k) VokaAgentMouseMove(w, atom_.x + (to.x - atom_.x) * k / 4, atom_.y + (to.y - atom_.y) * k / 4);
    VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT);
    Pump();
    if (title.empty()) VokaAgentReset();
    return title;
  }
  // The bonds of the molecules of the window whose type is the given one.
  int32_t BondsOfType(int32_t type) {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g)
        if (Sketch* c = GetObjChildSketch(d->sketch, g))
          for (int32_t i = 0; i < c->itemCount; ++i)
            if (c->items[i].type == kObjBond && c->items[i].rec && !(c->items[i].flags & kItemDeleted))
              n += SkBondType(SkRec<SkBond>(c, i)) == type ? 1 : 0;
    });
    return n;
  }
  POINT atom_{0, 0};
  int drags_ = 0;
  bool reduceOffered_ = false;
};

// With the warning on, the bond that takes the carbon over four bonds
// shows it; Undo takes the bond away again, OK keeps it.
TEST_F(ValenceWarningProgram, UndoTakesTheOffendingBondAwayAndOkKeepsIt) {
  GetDrawProgramSettings()->general.valenceMessage = 1;
  int32_t ring = Bonds();
  int32_t shown = 0, bonds = ring;
  // A ring carbon has three bonds (and a double one): at most two more
  // clicks before the warning.
  for (int k = 0; k < 3 && shown == 0; ++k) {
    shown = ClickAtom(2).empty() ? 0 : 1;
    if (!shown) bonds = Bonds();
  }
  ASSERT_EQ(shown, 1) << "no warning";
  EXPECT_EQ(Bonds(), bonds) << "Undo removed the bond that went over";
  EXPECT_FALSE(ClickAtom(1).empty());
  EXPECT_EQ(Bonds(), bonds + 1) << "OK keeps it";
}

// The carbon's double bond can take the excess: the warning offers
// "Reduce Bond Order", which keeps the new bond and makes the double bond
// single.
TEST_F(ValenceWarningProgram, ReduceBondOrderKeepsTheBondAndLowersTheDoubleOne) {
  GetDrawProgramSettings()->general.valenceMessage = 1;
  int32_t doubles = BondsOfType(2);
  ASSERT_GT(doubles, 0);
  bool shown = false;
  int32_t bonds = Bonds();
  for (int k = 0; k < 3 && !shown; ++k) {
    shown = !ClickAtom(3).empty();
    if (!shown) bonds = Bonds();
  }
  ASSERT_TRUE(shown) << "no warning";
  EXPECT_TRUE(reduceOffered_);
  EXPECT_EQ(Bonds(), bonds + 1) << "the bond stays";
  EXPECT_EQ(BondsOfType(2), doubles - 1) << "one double bond lowered";
}

// With the warning off the same click shows nothing and keeps the bond.
TEST_F(ValenceWarningProgram, WithTheWarningOffNothingIsAsked) {
  GetDrawProgramSettings()->general.valenceMessage = 0;
  int32_t ring = Bonds();
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(ClickAtom(2).empty());
  EXPECT_EQ(Bonds(), ring + 3);
}

// A click on a ring atom, a few pixels off its centre, sprouts a bond
// from that atom at the standard length (no new molecule).
TEST_F(ValenceWarningProgram, AClickBesideARingAtomSproutsABondFromIt) {
  GetDrawProgramSettings()->general.valenceMessage = 0;
  int32_t groups = 0, ringBonds = 0;
  auto look = [&] {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      groups = 0;
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) groups += GetObjChildSketch(d->sketch, g) ? 1 : 0;
      Sketch* c = GetObjChildSketch(d->sketch, 0);
      ringBonds = 0;
      for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i) ringBonds += c->items[i].type == kObjBond ? 1 : 0;
    });
  };
  look();
  ASSERT_EQ(groups, 1);
  int32_t before = ringBonds;
  HWND w = window_->window;
  VokaAgentMouseDown(w, atom_.x + 3, atom_.y - 2, VOKA_BUTTON_LEFT);
  VokaAgentMouseUp(w, atom_.x + 3, atom_.y - 2, VOKA_BUTTON_LEFT);
  Pump();
  look();
  EXPECT_EQ(groups, 1) << "no new molecule";
  EXPECT_EQ(ringBonds, before + 1);
}

}  // namespace

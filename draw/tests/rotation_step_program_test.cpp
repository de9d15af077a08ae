// The 3D defaults of the drawing settings reach the 3D code: settings read
// with Options > Read Custom Settings whose 3D rotation increment is 15
// degrees make the 3D Rotate tool turn the ring only once a drag (at 200 %)
// has gone 15 x 16 sketch units, and the Create 3D Object dialog starts a
// distance with the settings' default range.
#include "core/framework/window_ops.h"
#include "draw/draw_settings.h"
#include "draw/menu_commands.h"
#include "draw/settings_file.h"
#include "draw/tests/canvas_program.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRotate3D = 1129, kZoom200 = 6918;

class RotationStepProgram : public CanvasProgramTest {
 protected:
  void TearDown() override {
    SetDefaultDrawSettings(GetDrawProgramSettings());
    ApplyDrawSettings(GetDrawProgramSettings());
    CanvasProgramTest::TearDown();
  }
  // A settings file with the 3D defaults changed, read over the drawing
  // (not applied to what is drawn).
  void ReadSettings(const Draw3DSection& q) {
    DrawSettings* r = GetDrawProgramSettings();
    r->query3d = q;
    std::string path = Doc("rotate.cfg");
    ASSERT_EQ(WriteDrawSettingsFile(path.c_str(), 92), 1);
    SetDefaultDrawSettings(r);
    ApplyDrawSettings(r);
    VokaAgentWhenWindow(nullptr, nullptr, [path](HWND dialog) {
      SetDlgItemTextA(dialog, edt1, path.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    VokaAgentWhenWindow("#32770", BoxTitle().c_str(), [](HWND box) { SendMessageA(box, WM_COMMAND, IDNO, 0); });
    Menu(kMenuOptions + 13);
    ASSERT_EQ(VokaAgentPendingSteps(), 0u);
    ASSERT_EQ(GetDrawProgramSettings()->query3d.rotateIncrement, q.rotateIncrement);
  }
  // The x positions of the ring's atoms in sketch units.
  std::vector<double> RingX() {
    std::vector<double> xs;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      double p[3];
      SkGetAtomXYZ(s, i, p);
      xs.push_back(p[0]);
    });
    return xs;
  }
  // Device pixels per sketch unit along x.
  double Scale() {
    double k = 0;
    WithSketchWindow(window_, [&](SketchWindowData*) {
      BeginSketchDrawing();
      k = (VirtualToDevicePoint({16000, 0}).x - VirtualToDevicePoint({0, 0}).x) / 16000.0;
      EndSketchDrawing();
    });
    return k;
  }
};

TEST_F(RotationStepProgram, TheSettingsIncrementHoldsTheTurnUntilTheDragIsLongEnough) {
  Draw3DSection q = GetDrawProgramSettings()->query3d;
  q.rotateIncrement = 15;
  ReadSettings(q);
  Menu(kZoom200);
  // Scrolled until the ring is in the left half of the window.
  RECT client;
  GetClientRect(window_->window, &client);
  for (int n = 0; n < 200 && RingAtoms()[0].x > client.right / 3; ++n) {
    SendMessageA(window_->window, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    Pump();
  }
  for (int n = 0; n < 200 && RingAtoms()[0].y > client.bottom / 2; ++n) {
    SendMessageA(window_->window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    Pump();
  }
  Tool(kRotate3D);
  Menu(776);  // Select All
  std::vector<POINT> atoms = RingAtoms();
  ASSERT_EQ(atoms.size(), 6u);
  std::vector<double> before = RingX();
  double k = Scale();
  ASSERT_GT(k, 0);
  ASSERT_LT(atoms[0].x + 256 * k, client.right);
  ASSERT_LT(atoms[0].y, client.bottom);
  // 200 units: 12.5 degrees' worth, short of a step.
  POINT from = atoms[0];
  Drag(from, POINT{from.x + static_cast<LONG>(std::lround(200 * k)), from.y});
  std::vector<double> held = RingX();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(held[i], before[i], 0.01) << i;
  // 256 units: one step.
  atoms = RingAtoms();
  from = atoms[0];
  Drag(from, POINT{from.x + static_cast<LONG>(std::lround(256 * k)), from.y});
  std::vector<double> turned = RingX();
  double moved = 0;
  for (size_t i = 0; i < before.size(); ++i) moved = std::max(moved, std::fabs(turned[i] - before[i]));
  EXPECT_GT(moved, 1) << "the ring turned";
}

// A distance made by 3D > Create on two atoms 2 angstroms apart starts
// with the settings' default range around the measured value.
TEST_F(RotationStepProgram, TheCreateDialogStartsWithTheSettingsRange) {
  Draw3DSection q = GetDrawProgramSettings()->query3d;
  q.distanceRange = 1;
  ReadSettings(q);
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  WithSketchWindow(w, [&](SketchWindowData* d) {
    for (int k = 0; k < 2; ++k) AddAtomObj(d->sketch, SkPoint{2000 + 480 * k, 2000});
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) d->sketch->items[i].flags |= kItemSelected;
  });
  std::string range;
  VokaAgentWhenWindow(nullptr, "Create 3D Object", [&](HWND d) {
    char text[80] = {};
    GetDlgItemTextA(d, 1083, text, sizeof text);
    range = text;
    VokaAgentCommand(d, IDCANCEL);
  });
  Menu(kCmd3DCreate);
  EXPECT_EQ(range, "1 - 3");
}

}  // namespace

// 3D > Restore Coordinates as the user meets it: a model read from a 3D
// molfile and turned with the 3D Rotate tool gets its file coordinates
// back. The item is grey until a selected model has been turned, and Edit
// > Undo brings the turn back. A turned model exported goes out as it is
// drawn, not as its mirror image.
#include "core/framework/window_ops.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/tool_ids.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kUndo = 769, kSelectAll = 776;
// The item's id as the menu bar carries it, not the command's own name:
// a command that answers another id leaves the item doing nothing.
constexpr int32_t kRestoreItem = 5643;

using Offsets = std::vector<std::array<double, 3>>;

class RestoreCoordinates : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    // Ethanol as a 3D program writes it: every atom off the drawing plane.
    std::ofstream(Doc("ethanol3d.mol")) << "\n 3D writer\n\n"
                                           "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                                           "    0.9700    0.0118   -0.0935 C   0  0\n"
                                           "    2.4842    0.0190   -0.0949 C   0  0\n"
                                           "    2.9659    1.2540    0.4138 O   0  0\n"
                                           "  1  2  1  0\n  2  3  1  0\nM  END\n";
    window_ = OpenFileInWindow(Doc("ethanol3d.mol").c_str(), kFileTypeMolfile);
    ASSERT_NE(window_, nullptr) << Messages();
    QELMakeWindowActive(window_);
    Pump();
  }
  // Each atom's place less the first atom's, in sketch units: the shape of
  // the model whatever the window moved it to.
  Offsets Shape() {
    std::vector<std::array<double, 3>> at;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      double p[3];
      SkGetAtomXYZ(s, i, p);
      at.push_back({p[0], p[1], p[2]});
    });
    Offsets out;
    for (const auto& p : at) out.push_back({p[0] - at[0][0], p[1] - at[0][1], p[2] - at[0][2]});
    return out;
  }
  int32_t ModelState() {
    int32_t state = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount && state < 0; ++i)
        if (Sketch* c = GetObjChildSketch(d->sketch, i)) state = c->modelState;
    });
    return state;
  }
  // Whether the item shows enabled once the menu bar is opened.
  bool Enabled(int32_t id) {
    HWND frame = QELGetFrameHandle();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
    UINT state = GetMenuState(GetMenu(frame), static_cast<UINT>(id), MF_BYCOMMAND);
    EXPECT_NE(state, 0xFFFFFFFFu) << id;
    return (state & (MF_GRAYED | MF_DISABLED)) == 0;
  }
  static double Apart(const Offsets& a, const Offsets& b) {
    double most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      for (int k = 0; k < 3; ++k) most = std::max(most, std::fabs(a[i][k] - b[i][k]));
    return most;
  }
  // Select All, then a drag of the 3D Rotate tool across the model.
  void Turn() {
    Tool(tid::k3DRotate);
    Menu(kSelectAll);
    std::vector<POINT> atoms = RingAtoms();
    ASSERT_EQ(atoms.size(), 3u);
    Drag(atoms[0], POINT{atoms[0].x + 120, atoms[0].y + 60});
  }
};

TEST_F(RestoreCoordinates, ATurnedModelGetsItsFileCoordinatesBackAndUndoTurnsItAgain) {
  Offsets read = Shape();
  ASSERT_EQ(read.size(), 3u);
  ASSERT_EQ(ModelState(), kModel);
  Menu(kSelectAll);
  EXPECT_FALSE(Enabled(kRestoreItem)) << "nothing turned yet";

  Turn();
  Offsets turned = Shape();
  ASSERT_GT(Apart(turned, read), 24) << "the drag turned the model by some tenths of an angstrom";
  EXPECT_EQ(ModelState(), kModelRotated);
  EXPECT_TRUE(Enabled(kRestoreItem));

  Menu(kRestoreItem);
  EXPECT_LT(Apart(Shape(), read), 1.0) << "the shape of the file again, to a sketch unit";
  EXPECT_EQ(ModelState(), kModel);
  EXPECT_FALSE(Enabled(kRestoreItem));

  Menu(kUndo);
  EXPECT_LT(Apart(Shape(), turned), 1.0) << "Undo brings the turn back";
}

// The command works on the selection: a turned model left unselected
// keeps its turn, and the item stays grey while it is not selected.
TEST_F(RestoreCoordinates, AnUnselectedModelKeepsItsTurn) {
  Turn();
  Offsets turned = Shape();
  // A click of the Select tool on empty paper, far from the model.
  Tool(tid::kSelect);
  std::vector<POINT> atoms = RingAtoms();
  ASSERT_EQ(atoms.size(), 3u);
  RECT c;
  GetClientRect(window_->window, &c);
  POINT paper = At(0, 0);
  long best = -1;
  for (POINT q : {At(c.right / 4, c.bottom / 4), At(-c.right / 4, c.bottom / 4), At(c.right / 4, -c.bottom / 4),
                  At(-c.right / 4, -c.bottom / 4)}) {
    long nearest = 1L << 30;
    for (POINT a : atoms) nearest = std::min(nearest, std::labs(a.x - q.x) + std::labs(a.y - q.y));
    if (nearest > best) best = nearest, paper = q;
  }
  Click(paper);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      ASSERT_EQ(d->sketch->items[i].flags & kItemSelected, 0u) << "nothing is selected";
  });
  EXPECT_FALSE(Enabled(kRestoreItem));
  Menu(kRestoreItem);
  EXPECT_LT(Apart(Shape(), turned), 0.01);
  EXPECT_EQ(ModelState(), kModelRotated);
}

// File > Export > Molfile of a turned model writes the turned drawing:
// each atom's written offset from the first, in sketch units with y
// upward, is its drawn offset (a mirrored file would flip every y).
TEST_F(RestoreCoordinates, ATurnedModelGoesOutAsDrawn) {
  Turn();
  Offsets drawn = Shape();
  std::string out = Doc("turned.mol");
  ExportAs(window_, 1, out);
  std::ifstream in(out);
  ASSERT_TRUE(in) << Messages();
  std::string line;
  for (int k = 0; k < 4; ++k) std::getline(in, line);
  Offsets written;
  for (int k = 0; k < 3 && std::getline(in, line); ++k) {
    std::istringstream fields(line);
    double x = 0, y = 0, z = 0;
    fields >> x >> y >> z;
    written.push_back({x * 240, -y * 240, z * 240});
  }
  ASSERT_EQ(written.size(), 3u);
  for (size_t i = written.size(); i-- > 0;)
    for (int k = 0; k < 3; ++k) written[i][k] -= written[0][k];
  EXPECT_LT(Apart(written, drawn), 1.0);
}

}  // namespace

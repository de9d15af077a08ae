// The atom-atom map tool as the user meets it beside the menu bar: the
// Edit menu stays usable while the tool owns the window (opened from the
// keyboard as a user opens it), the other sketch menus are grayed and come
// back with another tool (not merely with the program's return to the
// front), and the rubber-band line of a drag scrolls the
// view toward an atom outside it.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000;
constexpr int32_t kMapTool = 1108;
constexpr int32_t kDeleteMapTool = 1109;
constexpr int32_t kZoom200 = 6918;

class MapToolMenus : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    window_ = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
  }
  struct Atom {
    int32_t map;
    POINT pixel;
  };
  std::vector<Atom> Atoms() {
    std::vector<Atom> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      Collect(d->sketch, &out);
      EndSketchDrawing();
    });
    return out;
  }
  static void Collect(Sketch* s, std::vector<Atom>* out) {
    for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
      if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjAtom) {
        SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(s, i));
        out->push_back({SkRec<SkAtom>(s, i)->aamapNum, POINT{p.x, p.y}});
      }
      Collect(GetObjChildSketch(s, i), out);
    }
  }
  // Keys pressed one after the other as the user presses them, the menu
  // loops they open included.
  void Keys(std::vector<const char*> letters) {
    TypeMenuKeys(letters);
    Pump();
  }
  // What the bar shows for a menu when it is opened.
  bool Grayed(int32_t menu) {
    SendMessageA(QELGetFrameHandle(), WM_INITMENU, static_cast<WPARAM>(GetMenu(QELGetFrameHandle())), 0);
    return QELIsMenuItemDisabled(menu) != 0;
  }
  int32_t OriginY() {
    int32_t y = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) { y = d->originY; });
    return y;
  }
};

// With the map tool current the Edit menu opens from the keyboard and its
// Undo gives back the numbers the delete tool took; the Object, Text and
// Options menus are grayed until another tool is chosen.
TEST_F(MapToolMenus, EditStaysUsableWhileTheToolOwnsTheWindow) {
  std::vector<Atom> atoms = Atoms();
  size_t mapped = atoms.size();
  for (size_t k = 0; k < atoms.size() && mapped == atoms.size(); ++k)
    if (atoms[k].map > 0) mapped = k;
  ASSERT_LT(mapped, atoms.size());
  Tool(kDeleteMapTool);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_FALSE(Grayed(kEditMenu));
    EXPECT_TRUE(Grayed(kObjectMenu));
    EXPECT_TRUE(Grayed(kOptionsMenu));
  }
  Click(atoms[mapped].pixel);
  ASSERT_EQ(Atoms()[mapped].map, 0);
  Keys({"e", "u"});  // Edit > Undo
  EXPECT_EQ(Atoms()[mapped].map, atoms[mapped].map);

  Tool(kSelectTool);
  EXPECT_FALSE(Grayed(kObjectMenu));
  EXPECT_FALSE(Grayed(kEditMenu));
}

// Leaving the program and coming back to it (the frame deactivated and
// activated again) leaves the menus the map tool grayed grayed.
TEST_F(MapToolMenus, ComingBackToTheProgramKeepsTheMenusGrayed) {
  for (int32_t tool : {kMapTool, kDeleteMapTool}) {
    SCOPED_TRACE(tool);
    Tool(tool);
    ASSERT_TRUE(Grayed(kObjectMenu));
    SendMessageA(QELGetFrameHandle(), WM_ACTIVATEAPP, 0, 0);
    SendMessageA(QELGetFrameHandle(), WM_ACTIVATEAPP, 1, 0);
    Pump();
    EXPECT_TRUE(QELIsMenuItemDisabled(kObjectMenu));
    EXPECT_TRUE(Grayed(kObjectMenu));
    EXPECT_FALSE(Grayed(kEditMenu));
  }
  Tool(kSelectTool);
  SendMessageA(QELGetFrameHandle(), WM_ACTIVATEAPP, 0, 0);
  SendMessageA(QELGetFrameHandle(), WM_ACTIVATEAPP, 1, 0);
  EXPECT_FALSE(QELIsMenuItemDisabled(kObjectMenu));
}

// At 200 % a drag from an atom past the bottom of the window scrolls the
// view down toward what lies below it.
TEST_F(MapToolMenus, TheMapLineScrollsTowardAnAtomOutsideTheView) {
  Menu(kZoom200);
  Tool(kMapTool);
  ASSERT_EQ(OriginY(), 0);
  std::vector<Atom> atoms = Atoms();
  RECT c;
  GetClientRect(window_->window, &c);
  size_t start = atoms.size();
  for (size_t k = 0; k < atoms.size() && start == atoms.size(); ++k)
    if (atoms[k].map > 0 && atoms[k].pixel.x > 0 && atoms[k].pixel.x < c.right && atoms[k].pixel.y > 0 &&
        atoms[k].pixel.y < c.bottom)
      start = k;
  ASSERT_LT(start, atoms.size()) << "an atom in view";
  HWND w = window_->window;
  POINT from = atoms[start].pixel;
  VokaAgentAdvanceClock(2000);
  // Each move reaches the drag apart, as the pointer's moves come one by
  // one while the line follows it.
  for (int k = 1; k <= 6; ++k) {
    int x = from.x + 10 * k, y = c.bottom + 20;
    VokaAgentAddStep([w, x, y] { VokaAgentMouseMove(w, x, y); });
  }
  VokaAgentAddStep([w, from, c] { VokaAgentMouseUp(w, from.x + 60, c.bottom + 20, VOKA_BUTTON_LEFT); });
  ASSERT_TRUE(VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT));
  MSG m;
  while (VokaAgentPendingSteps() > 0 && GetMessageA(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  Pump();
  EXPECT_GT(OriginY(), 0);
}

}  // namespace

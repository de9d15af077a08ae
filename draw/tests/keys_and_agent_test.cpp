// The keys a sketch window hands to its tool, and the test agent's look-up
// of S-groups by their numbers, both through the window's own messages.
#include "core/framework/test_agent_module.h"
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr uint32_t kAgentSgroupPoint = kQueryFirst + 12;  // 1218
constexpr uint32_t kAgentAtomPoint = kQueryFirst + 16;    // 1222

// Atom and S-group numbers of the tree, depth first.
struct Numbers {
  std::vector<int32_t> atoms;
  std::vector<int32_t> sgroups;
  std::vector<int32_t> dataSgroups;
};

// The position of the atom of that number, in virtual units.
bool FindAtomXY(Sketch* s, int32_t number, SkRealPoint* out) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->number == number) {
      *out = SkGetAtomXY(s, i);
      return true;
    }
    if (FindAtomXY(GetObjChildSketch(s, i), number, out)) return true;
  }
  return false;
}

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void CollectNumbers(Sketch* s, Numbers* n) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom) n->atoms.push_back(SkRec<SkAtom>(s, i)->number);
    if (s->items[i].type == kObjSgroup) n->sgroups.push_back(SkRec<SkSgroup>(s, i)->sgroupNumber);
    if (s->items[i].type == kObjDataSgroup) n->dataSgroups.push_back(SkRec<SkDataSgroup>(s, i)->sgroupNumber);
    CollectNumbers(GetObjChildSketch(s, i), n);
  }
}

class KeysAndAgent : public BenzeneWindowTest {
 protected:
  LRESULT Send(QELWindowRecord* w, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT r = SendMessageA(w->window, message, wparam, lparam);
    Pump();
    return r;
  }
  Numbers NumbersOf(QELWindowRecord* w) {
    Numbers n;
    WithSketchWindow(w, [&n](SketchWindowData* d) { CollectNumbers(d->sketch, &n); });
    return n;
  }
  // Where the agent sees the atom of that number; (-1, -1) when it does not.
  POINT AtomPoint(QELWindowRecord* w, int32_t number) {
    POINT p{-1, -1};
    if (Send(w, kAgentAtomPoint, static_cast<WPARAM>(number), reinterpret_cast<LPARAM>(&p)) == 0) p = {-1, -1};
    return p;
  }
  SkRealPoint AtomXY(int32_t number) {
    SkRealPoint p{0, 0};
    WithSketchWindow(window_, [&](SketchWindowData* d) { EXPECT_TRUE(FindAtomXY(d->sketch, number, &p)); });
    return p;
  }
  int32_t AtomCount() { return static_cast<int32_t>(NumbersOf(window_).atoms.size()); }
};

TEST_F(KeysAndAgent, EachArrowKeyMovesTheSelectionOnePixelItsWay) {
  struct Case {
    int32_t key;
    int32_t dx, dy;
  } cases[] = {{VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0}, {VK_UP, 0, -1}, {VK_DOWN, 0, 1},
               // No tool takes any other key.
               {VK_HOME, 0, 0},  {VK_TAB, 0, 0},   {'A', 0, 0},    {VK_F2, 0, 0}};
  Menu(776);  // Select All
  int32_t atom = NumbersOf(window_).atoms.at(0);
  for (const Case& c : cases) {
    SkRealPoint before = AtomXY(atom);
    POINT seenBefore = AtomPoint(window_, atom);
    Send(window_, WM_KEYDOWN, static_cast<WPARAM>(c.key), 0);
    SkRealPoint after = AtomXY(atom);
    POINT seen = AtomPoint(window_, atom);
    EXPECT_EQ(Sign(after.x - before.x), c.dx) << c.key;
    EXPECT_EQ(Sign(after.y - before.y), c.dy) << c.key;
    // One device pixel, whatever it measures in virtual units.
    EXPECT_LE(std::abs(seen.x - seenBefore.x), 1) << c.key;
    EXPECT_LE(std::abs(seen.y - seenBefore.y), 1) << c.key;
  }
}

TEST_F(KeysAndAgent, UndoTakesTheLastNudgeBack) {
  Menu(776);
  int32_t atom = NumbersOf(window_).atoms.at(0);
  SkRealPoint before = AtomXY(atom);
  Send(window_, WM_KEYDOWN, VK_DOWN, 0);
  SkRealPoint once = AtomXY(atom);
  Send(window_, WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_GT(AtomXY(atom).y, once.y);
  Menu(769);  // Undo
  SkRealPoint back = AtomXY(atom);
  EXPECT_EQ(back.x, before.x);
  EXPECT_EQ(back.y, once.y);
}

TEST_F(KeysAndAgent, AnArrowKeyOverNoSelectionKeepsTheUndoOfTheLastEdit) {
  int32_t atoms = AtomCount();
  ASSERT_GT(atoms, 0);
  Menu(776);
  Menu(774);  // Clear
  ASSERT_EQ(AtomCount(), 0);
  Send(window_, WM_KEYDOWN, VK_LEFT, 0);
  Menu(769);
  EXPECT_EQ(AtomCount(), atoms);
}

// The hover mark holds the item under the pointer: deleting that item by
// a key or a menu command must take the mark down first, or the next
// repaint draws a freed molecule.
TEST_F(KeysAndAgent, DeletingTheHoveredAtomTakesItsMarkDown) {
  for (bool byKey : {true, false}) {
    OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
    QELWindowRecord* w = Windows().back();
    QELMakeWindowActive(w);
    Pump();
    int32_t atom = NumbersOf(w).atoms.at(0);
    POINT at = AtomPoint(w, atom);
    Send(w, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(IsHoverShownIn(w), 1) << "the pointer rests on an atom";
    Menu(776);
    if (byKey) {
      Send(w, WM_KEYDOWN, VK_BACK, 0);
    } else {
      Menu(774);  // Clear
    }
    ASSERT_TRUE(NumbersOf(w).atoms.empty()) << byKey;
    EXPECT_EQ(IsHoverShownIn(w), 0) << byKey;
    InvalidateRect(w->window, nullptr, TRUE);
    UpdateWindow(w->window);
    Pump();
  }
}

// Propane with a repeating unit around its middle atom (brackets left and
// right of it) and a data S-group on its last atom.
constexpr const char* kPolymerMolfile =
    "polymer\n"
    "  test\n"
    "\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0  0  0  0\n"
    "  2  3  1  0  0  0  0\n"
    "M  STY  2   1 SRU   2 DAT\n"
    "M  SAL   1  1   2\n"
    "M  SBL   1  2   1   2\n"
    "M  SMT   1 n\n"
    "M  SDI   1  4    0.7500   -0.7500    0.7500    0.7500\n"
    "M  SDI   1  4    2.2500    0.7500    2.2500   -0.7500\n"
    "M  SAL   2  1   3\n"
    "M  SDT   2 comment\n"
    "M  SDD   2     3.0000   -1.0000    DAU    ALL  1       5\n"
    "M  SED   2 hello\n"
    "M  END\n";

TEST_F(KeysAndAgent, TheAgentFindsSgroupsAndDataSgroupsByTheirNumbers) {
  std::string path = Doc("polymer.mol");
  std::ofstream(path) << kPolymerMolfile;
  QELWindowRecord* w = OpenFileInWindow(path.c_str(), 33);
  ASSERT_NE(w, nullptr);
  Pump();
  Numbers n = NumbersOf(w);
  ASSERT_EQ(n.atoms.size(), 3u);
  ASSERT_EQ(n.sgroups.size(), 1u);
  ASSERT_EQ(n.dataSgroups.size(), 1u);
  POINT first = AtomPoint(w, n.atoms[0]);
  POINT middle = AtomPoint(w, n.atoms[1]);
  POINT last = AtomPoint(w, n.atoms[2]);
  ASSERT_LT(first.x, middle.x);
  ASSERT_LT(middle.x, last.x);

  // The repeating unit answers with its first bracket's start, between the
  // first and the middle atom.
  POINT bracket{-1, -1};
  ASSERT_EQ(Send(w, kAgentSgroupPoint, static_cast<WPARAM>(n.sgroups[0]), reinterpret_cast<LPARAM>(&bracket)), 1);
  EXPECT_GT(bracket.x, first.x);
  EXPECT_LT(bracket.x, middle.x);
  EXPECT_NE(bracket.y, middle.y);

  // The data S-group answers with the centre of its shown value, apart
  // from the bracket.
  POINT data{-1, -1};
  ASSERT_EQ(Send(w, kAgentSgroupPoint, static_cast<WPARAM>(n.dataSgroups[0]), reinterpret_cast<LPARAM>(&data)), 1);
  EXPECT_GT(data.x, middle.x);
  EXPECT_GE(data.y, 0);

  // A number nobody has: 0, the point left alone.
  POINT none{-7, -7};
  EXPECT_EQ(Send(w, kAgentSgroupPoint, 999, reinterpret_cast<LPARAM>(&none)), 0);
  EXPECT_EQ(none.x, -7);
  EXPECT_EQ(none.y, -7);
}

// The agent's scripted methods on the program's sketch window, called as
// the agent calls them.
std::vector<QAPValue> CallAgent(HWND w, const char* method, std::vector<int64_t> integers = {}) {
  std::vector<QAPArgument> args;
  for (int64_t v : integers) {
    QAPArgument a{};
    a.type = kQAPInteger;
    a.value.integer = v;
    args.push_back(a);
  }
  std::vector<QAPValue> out;
  EXPECT_TRUE(qelCallAgentMethod(w, "QELChildWin", method, args, &out)) << method;
  return out;
}

TEST_F(KeysAndAgent, TheAgentChoosesToolsAndFindsAtomsInTheSketchWindow) {
  HWND w = window_->window;
  PushSketchWindow(window_);
  const int32_t eraser = FindPaletteButtonByTool(tid::kEraser);
  PopSketchWindow();
  ASSERT_GE(eraser, 0);
  // Kind 2 chooses a tool by its id and the button it stands on.
  ASSERT_TRUE(CallAgent(w, "ToolExist", {tid::kEraser, 0, 2}).at(0).integer);
  EXPECT_FALSE(CallAgent(w, "ToolExist", {9999, 0, 2}).at(0).integer);
  EXPECT_FALSE(CallAgent(w, "ToolExist", {tid::kEraser, 0, 7}).at(0).integer) << "no such kind";
  CallAgent(w, "ChooseTool", {tid::kEraser, eraser, 2});
  Pump();
  EXPECT_EQ(CallAgent(w, "GetActiveToolID").at(0).integer, tid::kEraser);
  EXPECT_EQ(CallAgent(w, "GetActivePalID").at(0).integer, eraser);
  EXPECT_EQ(CallAgent(w, "GetActiveMode").at(0).integer, 0) << "modes are the form windows'";

  // Atom 1 where the window's own answer puts it; a missing atom at -1.
  POINT p = AtomPoint(window_, 1);
  ASSERT_GE(p.x, 0);
  std::vector<QAPValue> at = CallAgent(w, "GetAtomLocalCoord", {1});
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[1].integer, p.x);
  EXPECT_EQ(at[2].integer, p.y);
  at = CallAgent(w, "GetAtomLocalCoord", {999});
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[1].integer, -1);
  EXPECT_EQ(at[2].integer, -1);
}

// A template tool is chosen on the button that holds it, whatever button
// the agent names; one on no button is neither there nor chosen.
TEST_F(KeysAndAgent, TheAgentChoosesATemplateToolOnTheButtonHoldingIt) {
  HWND w = window_->window;
  PushSketchWindow(window_);
  const int32_t holding = FindPaletteButtonByTool(1030);
  const bool absent = FindPaletteButtonByTool(1050) < 0;
  PopSketchWindow();
  ASSERT_GE(holding, 0);
  ASSERT_TRUE(absent);
  EXPECT_TRUE(CallAgent(w, "ToolExist", {1030, 0, 2}).at(0).integer);
  EXPECT_FALSE(CallAgent(w, "ToolExist", {1050, 0, 2}).at(0).integer);
  CallAgent(w, "ChooseTool", {1030, 0, 2});
  Pump();
  EXPECT_EQ(CallAgent(w, "GetActiveToolID").at(0).integer, 1030);
  EXPECT_EQ(CallAgent(w, "GetActivePalID").at(0).integer, holding);
  CallAgent(w, "ChooseTool", {1050, 0, 2});
  Pump();
  EXPECT_EQ(CallAgent(w, "GetActiveToolID").at(0).integer, 1030) << "nothing chosen";
}

}  // namespace

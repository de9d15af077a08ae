// Reactions as the user meets them in the drawing program: an rxnfile
// opened from disk, and the atom-atom map tools chosen through the palette's
// tool message and used with the mouse at device pixels.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kMapTool = 1108;
constexpr int32_t kDeleteMapTool = 1109;
constexpr int32_t kMapButton = 24;

class ReactionProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    window_ = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
  }
  int32_t CurrentTool() {
    int32_t tool = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) { tool = d->toolId; });
    return tool;
  }
  struct Atom {
    Sketch* sketch;
    int32_t item;
    int32_t map;
    int32_t element;
    POINT pixel;
  };
  // Every atom of the reaction, nested groups included, with its place on
  // the screen.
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
        const SkAtom* a = SkRec<SkAtom>(s, i);
        SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(s, i));
        out->push_back({s, i, a->aamapNum, a->element, POINT{p.x, p.y}});
      }
      Collect(GetObjChildSketch(s, i), out);
    }
  }
};

// Delete Map on a reactant atom clears its number on both sides; the map
// tool's drag from it to its old partner maps the pair again with a new
// number.
TEST_F(ReactionProgram, DeleteThenMapAPairByMouse) {
  std::vector<Atom> atoms = Atoms();
  ASSERT_FALSE(atoms.empty());
  int32_t highest = 0;
  for (const Atom& a : atoms) highest = std::max(highest, a.map);
  // The oxygen of the first reactant and the atom with its number.
  size_t reactant = atoms.size(), product = atoms.size();
  for (size_t k = 0; k < atoms.size() && reactant == atoms.size(); ++k)
    if (atoms[k].element == 8 && atoms[k].map > 0) reactant = k;
  ASSERT_LT(reactant, atoms.size());
  for (size_t k = 0; k < atoms.size(); ++k)
    if (k != reactant && atoms[k].map == atoms[reactant].map) product = k;
  ASSERT_LT(product, atoms.size());

  Tool(kDeleteMapTool);
  ASSERT_EQ(CurrentTool(), kDeleteMapTool) << "the reaction is one the map tools accept";
  Click(atoms[reactant].pixel);
  std::vector<Atom> cleared = Atoms();
  EXPECT_EQ(cleared[reactant].map, 0);
  EXPECT_EQ(cleared[product].map, 0) << "no number is left on one side only";

  Tool(kMapTool);
  ASSERT_EQ(CurrentTool(), kMapTool);
  Drag(cleared[reactant].pixel, cleared[product].pixel);
  std::vector<Atom> mapped = Atoms();
  EXPECT_EQ(mapped[reactant].map, highest + 1);
  EXPECT_EQ(mapped[product].map, highest + 1);
}

// The map tool's pairing rules with the mouse: a drag between two
// reactant atoms changes nothing; a click on a reactant atom and then one
// on a product atom pair them as a drag does; a second reactant atom may
// join a product atom that already has a partner, but a second product
// atom is then refused.
TEST_F(ReactionProgram, TheMapToolPairsOnlyAcrossTheArrow) {
  std::vector<Atom> atoms = Atoms();
  int32_t arrowX = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    BeginSketchDrawing();
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjRxnArrow) {
        SkRect r;
        GetObjBounds(d->sketch, i, &r);
        arrowX = VirtualToDevicePoint({(r.left + r.right) / 2, r.top}).x;
      }
    EndSketchDrawing();
  });
  ASSERT_GT(arrowX, 0);
  std::vector<size_t> reactants, products;
  int32_t highest = 0;
  for (size_t k = 0; k < atoms.size(); ++k) {
    (atoms[k].pixel.x < arrowX ? reactants : products).push_back(k);
    highest = std::max(highest, atoms[k].map);
  }
  ASSERT_GE(reactants.size(), 2u);
  auto maps = [this] {
    std::vector<int32_t> out;
    for (const Atom& a : Atoms()) out.push_back(a.map);
    return out;
  };
  // Two reactant atoms and two product atoms lose their numbers, with
  // their partners.
  Tool(kDeleteMapTool);
  size_t r1 = reactants[0], r2 = reactants[1];
  Click(atoms[r1].pixel);
  Click(atoms[r2].pixel);
  std::vector<int32_t> cleared = maps();
  ASSERT_EQ(cleared[r1], 0);
  ASSERT_EQ(cleared[r2], 0);
  std::vector<size_t> free;
  for (size_t k : products)
    if (cleared[k] == 0) free.push_back(k);
  ASSERT_EQ(free.size(), 2u) << "each cleared reactant atom had one partner";
  size_t p1 = free[0], p2 = free[1];

  Tool(kMapTool);
  ASSERT_EQ(CurrentTool(), kMapTool);
  Drag(atoms[r1].pixel, atoms[r2].pixel);
  EXPECT_EQ(maps(), cleared) << "no pair on one side of the arrow";
  Click(atoms[r1].pixel);
  Click(atoms[p1].pixel);
  std::vector<int32_t> paired = maps();
  EXPECT_EQ(paired[r1], highest + 1);
  EXPECT_EQ(paired[p1], highest + 1);
  Drag(atoms[r2].pixel, atoms[p1].pixel);
  std::vector<int32_t> joined = maps();
  EXPECT_EQ(joined[r2], highest + 1) << "a second reactant atom joins the pair";
  Drag(atoms[p2].pixel, atoms[r1].pixel);
  std::vector<int32_t> refused = maps();
  EXPECT_EQ(refused[p2], 0) << "no second product atom for that pair";
  EXPECT_EQ(refused, joined);
}

// A click on a bond with the map tool forgets the atom the tool held and
// steps the bond's reacting-centre mark; Edit > Undo takes the step back
// and holds the atom again, so the next click pairs it.
TEST_F(ReactionProgram, UndoGivesBackTheAtomTheMapToolHeld) {
  std::vector<Atom> atoms = Atoms();
  int32_t highest = 0;
  for (const Atom& a : atoms) highest = std::max(highest, a.map);
  // The first atom of the file's first molecule and its partner lose their
  // numbers.
  Tool(kDeleteMapTool);
  Click(atoms.front().pixel);
  std::vector<Atom> cleared = Atoms();
  size_t partner = cleared.size();
  for (size_t k = cleared.size() / 2; k < cleared.size(); ++k)
    if (cleared[k].map == 0) partner = k;
  ASSERT_EQ(cleared[0].map, 0);
  ASSERT_LT(partner, cleared.size());
  auto centre = [this] {
    int32_t mark = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* first = GetObjChildSketch(d->sketch, 0);
      for (int32_t i = 0; first != nullptr && i < first->itemCount && mark < 0; ++i)
        if (first->items[i].type == kObjBond) mark = SkBondRxnCenter(SkRec<SkBond>(first, i));
    });
    return mark;
  };
  int32_t before = centre();
  Tool(kMapTool);
  Click(cleared[0].pixel);  // held
  // The first bond of that molecule runs from its first atom to its second.
  Click(POINT{(cleared[0].pixel.x + cleared[1].pixel.x) / 2, (cleared[0].pixel.y + cleared[1].pixel.y) / 2});
  EXPECT_NE(centre(), before) << "the bond's mark stepped";
  Menu(769);  // Edit > Undo
  EXPECT_EQ(centre(), before);
  Click(cleared[partner].pixel);
  std::vector<Atom> after = Atoms();
  EXPECT_EQ(after[0].map, highest + 1) << "the held atom was paired";
  EXPECT_EQ(after[partner].map, highest + 1);
}

// An rxnfile opens laid out: its members in one row, left to right in
// chain order, vertically centred on one line, none overlapping.
TEST_F(ReactionProgram, AReactionFileOpensAsOneRow) {
  struct Box {
    int32_t type;
    SkRect r;
  };
  std::vector<Box> boxes;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
      SkRect r;
      GetObjBounds(s, i, &r);
      boxes.push_back({s->items[i].type, r});
    }
  });
  ASSERT_GE(boxes.size(), 3u) << "two molecules and the arrow at least";
  int arrows = 0;
  for (const Box& b : boxes) arrows += b.type == kObjRxnArrow;
  EXPECT_EQ(arrows, 1);
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.r.left < b.r.left; });
  for (size_t k = 1; k < boxes.size(); ++k) {
    EXPECT_LE(boxes[k - 1].r.right, boxes[k].r.left + 1) << "members " << k - 1 << " and " << k << " overlap";
    int32_t c0 = (boxes[0].r.top + boxes[0].r.bottom) / 2, ck = (boxes[k].r.top + boxes[k].r.bottom) / 2;
    EXPECT_NEAR(ck, c0, 2) << "member " << k << " is off the row";
  }
}

// The map tool refuses a drawing that is not a reaction: the tool does not
// stay chosen and the window keeps its own.
TEST_F(ReactionProgram, TheMapToolIsRefusedOnAPlainMolecule) {
  window_ = Windows().front();
  QELMakeWindowActive(window_);
  Pump();
  int32_t before = CurrentTool();
  bool dialog = false;
  VokaAgentWhenWindow(nullptr, "Map Tool Error", [&](HWND d) {
    dialog = true;
    VokaAgentCommand(d, IDOK);
  });
  Tool(kMapTool);
  EXPECT_TRUE(dialog);
  EXPECT_NE(CurrentTool(), kMapTool);
  EXPECT_EQ(CurrentTool(), before);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// "Show ..." in the Map Tool Error dialog opens the chemistry inspector on
// the reaction check, so the user sees why the drawing is no reaction.
TEST_F(ReactionProgram, TheMapToolErrorShowsTheProblemsInTheInspector) {
  window_ = Windows().front();
  QELMakeWindowActive(window_);
  Pump();
  VokaAgentWhenWindow(nullptr, "Map Tool Error", [&](HWND d) { VokaAgentCommand(d, 1000); });
  Tool(kMapTool);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_NE(IsChemInspectorOpen(GetInspectorState()), 0);
  EXPECT_EQ(GetInspectorUse(GetInspectorState()), 7180);
  CloseChemInspector(GetInspectorState());
}

// The map tool chosen with its palette button and refused: the button
// pressed before shows pushed again, and the map button does not.
TEST_F(ReactionProgram, ARefusedMapToolGivesThePaletteItsButtonBack) {
  window_ = Windows().front();
  QELMakeWindowActive(window_);
  Pump();
  int32_t before = CurrentTool();
  HWND map = 0, first = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    map = GetPaletteButtonWindow(kMapButton);
    first = d->pressedButton;
  });
  ASSERT_NE(map, HWND(0));
  ASSERT_NE(first, HWND(0));
  VokaAgentWhenWindow(nullptr, "Map Tool Error", [](HWND d) { VokaAgentCommand(d, IDOK); });
  RECT r;
  GetClientRect(map, &r);
  ASSERT_TRUE(VokaAgentClick(map, r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(CurrentTool(), before);
  WithSketchWindow(window_, [&](SketchWindowData* d) { EXPECT_EQ(d->pressedButton, first); });
  EXPECT_EQ(SendMessageA(map, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  EXPECT_EQ(SendMessageA(first, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
}

}  // namespace

/*
 * Drives the atom tool with scripted clicks and checks what they do to the sketch: typed text goes
 * to the target atoms, a click on a bond changes the bond, and a click away ends the edit. A case
 * builds a small sketch, clicks, sets the editor's text, finishes the edit and reads the records
 * back. The open editor and the last label are global state outside any sketch, so they can carry
 * over from one case to the next. The dialog case at the end needs a started framework.
 */
#include "sketch/chem/records/atom_label_editor.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/chem_drawing_tools.h"

#include "sketch/tools/hover.h"
#include "platform/test_agent.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/framework/startup.h"

#include "sketch/tools/selection_handles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A molecule group holding a chain of atoms; every change flag cleared as
// after a redraw.
struct Molecule {
  SketchHolder top{NewSketch(4)};
  Sketch* mol = nullptr;
  std::vector<int32_t> atoms;
  explicit Molecule(int32_t n) {
    ResetHandleUnitForTest();  // the clicks' reach; a window of an earlier test may have scaled it
    int32_t first = -1;
    mol = NewMoleculeWithAtom(top.s, {0, 0}, &first);
    atoms.push_back(first);
    for (int32_t k = 1; k < n; ++k) {
      // Atoms sit 240 apart on the x axis, so {240, 0} hits atoms[1], {480, 0} hits atoms[2] and
      // {120, 0} is the middle of the first bond.
      atoms.push_back(AddAtomObj(mol, {240 * k, 0}));
      AddBondObj(mol, 1, atoms[k - 1], atoms[k]);
    }
    Settle();
  }
  // Covers both levels, the outer sketch and the molecule inside it, so a flag found later was set
  // by the step under test.
  void Settle() {
    for (Sketch* s : {top.s, mol})
      for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~(kItemChanged | kItemSelected);
  }
  // Looks the record up at each call, so no record pointer is kept across an edit.
  SkAtom* A(int32_t k) { return SkAtomItem(mol, atoms[k]); }
  int32_t LiveAtoms() {
    int32_t n = 0;
    for (int32_t i = 0; i < mol->itemCount; ++i) n += mol->items[i].type == kObjAtom && !(mol->items[i].flags & kItemDeleted);
    return n;
  }
  // The editor is global and stays open when a case stops early. This body runs before the member
  // top is destroyed, so the editor is dropped while its sketch still exists.
  ~Molecule() { ForgetAtomLabelEditor(); }
};

// A press without a drag.
void Click(Sketch* s, SkPoint p, int shift = 0, int ctrl = 0) {
  // The mouse path has the single point p. It is set before the tool runs, and the mouse object
  // lives until the click has been handled.
  AgentMouse mouse;
  mouse.Drag({p});
  AtomToolClick(s, p, shift, ctrl);
}

TEST(AtomTool, TypedLabelReplacesTheClickedAtom) {
  Molecule m(2);
  Click(m.top.s, {240, 0});
  ASSERT_EQ(IsAtomLabelEditorOpen(), 1);
  // The suppressed index is the atom's index inside the molecule, not in the outer sketch; it goes
  // back to -1 once the edit ends.
  EXPECT_EQ(GetHoverSuppressionForTest(nullptr), m.atoms[1]);
  SetAtomLabelEditorText("Fe3+");
  EXPECT_EQ(FinishAtomLabelEdit(m.top.s), 1);
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  EXPECT_EQ(GetHoverSuppressionForTest(nullptr), -1);
  // The digits before the sign are the charge: "Fe3+" gives element 26 with charge 3.
  EXPECT_EQ(m.A(1)->element, 26);
  EXPECT_EQ(m.A(1)->chg, 3);
  EXPECT_NE(m.mol->items[m.atoms[1]].flags & kItemSelected, 0u);
  EXPECT_EQ(m.mol->items[m.atoms[0]].flags & kItemSelected, 0u);
  EXPECT_STREQ(GetLastLabelTextForTest(), "Fe3+");
  EXPECT_EQ(FinishAtomLabelEdit(m.top.s), 0);  // no editor any more
}

// "CO2Et" is no element, list or R-group, so the text is kept on the atom as its alias.
TEST(AtomTool, UnparsedTextBecomesAnAlias) {
  Molecule m(2);
  Click(m.top.s, {0, 0});
  SetAtomLabelEditorText("CO2Et");
  FinishAtomLabelEdit(m.top.s);
  char buf[16] = {0};
  EXPECT_EQ(SkGetAtomAlias(m.mol, m.atoms[0], buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "CO2Et");
}

TEST(AtomTool, UnchangedShownLabelAppliesNothing) {
  Molecule m(2);
  m.A(1)->element = 7;
  Click(m.top.s, {240, 0});
  char buf[16] = {0};
  ASSERT_EQ(GetAtomLabelEditorText(buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "N");
  // The click may set item flags of its own. They are cleared here so that the check below
  // measures the finish alone, which still returns 1 because an editor was open.
  m.Settle();
  EXPECT_EQ(FinishAtomLabelEdit(m.top.s), 1);
  EXPECT_EQ(m.mol->items[m.atoms[1]].flags & kItemChanged, 0u);
  EXPECT_EQ(m.top.s->flags & kSketchModified, 0u);
}

TEST(AtomTool, CtrlClickOnEmptyCanvasRepeatsTheLastLabel) {
  SketchHolder s(NewSketch(4));
  // Set directly, so the case does not depend on what was typed earlier. With ctrl the label is
  // applied at once and no editor opens.
  SetLastLabelText("Cl");
  Click(s.s, {500, 500}, 0, 1);
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  Sketch* level = nullptr;
  SkPoint p = {500, 500};
  // The index is only valid in the sketch handed back through level, which need not be the outer
  // one.
  int32_t a = FindAtomInTree(s.s, p, &level);
  ASSERT_GE(a, 0);
  EXPECT_EQ(SkAtomItem(level, a)->element, 17);
  EXPECT_NE(level->items[a].flags & kItemSelected, 0u);
}

TEST(AtomTool, EmptyTextOnTargets) {
  struct Case {
    int defaultCarbon;
    bool lone;
    int32_t wantElement;  // -1: the atom is deleted
  };
  // An oxygen gets an empty text. It becomes carbon when defaultCarbon is 1 or when it has a
  // neighbour; only the lone atom with defaultCarbon 0 is deleted.
  for (const Case& c : std::vector<Case>{{1, true, 6}, {1, false, 6}, {0, false, 6}, {0, true, -1}}) {
    Molecule m(c.lone ? 1 : 2);
    m.A(0)->element = 8;
    Click(m.top.s, {0, 0});
    SetAtomLabelEditorText("");
    FinishAtomLabelEditEx(m.top.s, c.defaultCarbon);
    if (c.wantElement < 0) {
      // Deleted and compacted away: no live atom is left.
      int32_t live = 0;
      for (int32_t i = 0; i < m.mol->itemCount; ++i)
        if (m.mol->items[i].type == kObjAtom && !(m.mol->items[i].flags & kItemDeleted)) ++live;
      EXPECT_EQ(live, 0);
    } else {
      EXPECT_EQ(m.A(0)->element, c.wantElement) << c.defaultCarbon << c.lone;
    }
  }
  // No target atom: an empty text does nothing.
  SketchHolder s(NewSketch(4));
  // The editor is finished below with the text it opened with, so the last label is emptied first.
  SetLastLabelText("");
  Click(s.s, {900, 900});
  ASSERT_EQ(IsAtomLabelEditorOpen(), 1);
  FinishAtomLabelEdit(s.s);
  EXPECT_EQ(s.s->itemCount, 0);
}

TEST(AtomTool, ClickOnEmptyCanvasMakesALabelledAtom) {
  SketchHolder s(NewSketch(4));
  Click(s.s, {900, 900});
  SetAtomLabelEditorText("NH2");
  FinishAtomLabelEdit(s.s);
  Sketch* level = nullptr;
  int32_t a = FindAtomInTree(s.s, {900, 900}, &level);
  ASSERT_GE(a, 0);
  char buf[16] = {0};
  SkGetAtomAlias(level, a, buf, sizeof buf);
  EXPECT_STREQ(buf, "NH2");  // an alias until the valence check resolves it
}

// The shift click at {480, 0} keeps the editor open and adds atoms[2] to the targets. One text
// then goes to both ends, and the middle atom stays carbon.
TEST(AtomTool, ShiftClickAddsTargetsWhileEditing) {
  Molecule m(3);
  Click(m.top.s, {0, 0});
  Click(m.top.s, {480, 0}, 1);
  EXPECT_EQ(IsAtomLabelEditorOpen(), 1);
  SetAtomLabelEditorText("O");
  FinishAtomLabelEdit(m.top.s);
  EXPECT_EQ(m.A(0)->element, 8);
  EXPECT_EQ(m.A(1)->element, 6);
  EXPECT_EQ(m.A(2)->element, 8);
}

// The point lies halfway between the atoms, out of reach of both, so the single bond becomes
// double and is selected.
TEST(AtomTool, ClickOnABondCyclesIt) {
  Molecule m(2);
  Click(m.top.s, {120, 0});
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  int32_t bond = SkGetBondBetweenAtoms(m.mol, m.atoms[0], m.atoms[1]);
  EXPECT_EQ(SkBondType(SkRec<SkBond>(m.mol, bond)), 2);
  EXPECT_NE(m.mol->items[bond].flags & kItemSelected, 0u);
}

TEST(AtomTool, ClickElsewhereFinishesTheOpenEdit) {
  Molecule m(2);
  Click(m.top.s, {0, 0});
  SetAtomLabelEditorText("S");
  // This click only ends the edit: the text is applied, and no new editor opens at the far point.
  Click(m.top.s, {3000, 3000});
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  EXPECT_EQ(m.A(0)->element, 16);
}

// Edit Objects is a dialog of the running framework.
class AtomToolDialogs : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the dialog is not tried
    // without a started framework.
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(AtomToolDialogs, MoreFinishesWithCarbonAndOpensEditObjects) {
  Molecule m(2);
  m.A(0)->element = 8;
  int opened = 0;
  VokaTestAgentEnable(true);
  // "#32770" is the window class of standard Windows dialogs. The handler is in place before the
  // dialog can open, and it cancels the dialog so the call that opened it can return.
  VokaAgentWhenWindow("#32770", nullptr, [&opened](HWND d) {
    ++opened;
    VokaAgentCommand(d, IDCANCEL);
  });
  Click(m.top.s, {0, 0});
  SetAtomLabelEditorText("");
  AtomLabelEditorChoseMore(m.top.s);
  // The handler holds a reference to the local variable opened, so it must not be left to fire
  // after the test returns.
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  EXPECT_EQ(m.A(0)->element, 6);
  EXPECT_EQ(opened, 1) << "Edit Objects opened";
}

}  // namespace

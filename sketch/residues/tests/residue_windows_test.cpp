// Residue windows in a running program: opening a residue from its owner
// window, the File menu of the residue window, saving the edit back, and
// the questions when either window closes.
#include "core/framework/framework_messages.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/menu_table.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_attachment_choice.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_edit_window.h"
#include "sketch/residues/residue_library_writer.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/seams/shell_window_seam.h"
#include "sketch/view/pl_window_table.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "core/framework/window_ops.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::unique_ptr<TestSketchWindow>>& Opened() {
  static std::vector<std::unique_ptr<TestSketchWindow>> windows;
  return windows;
}

// The shell's new empty window: entered in the PL window table, not left
// current (the shell makes it current when it activates).
QELWindowRecord* OpenTestWindow(const char* title) {
  if (Opened().size() >= 5) return nullptr;
  auto w = std::make_unique<TestSketchWindow>();
  PopSketchWindow();
  SetWindowTextA(w->record()->window, title);
  RegisterPLWindow(w->record());
  Opened().push_back(std::move(w));
  return Opened().back()->record();
}

constexpr ShellWindowOps kTestWindowOps{OpenTestWindow, AttachSketchToTestWindow};

// A residue window as the shell runs it: closing asks about the residue.
int32_t g_lastCloseAnswer = 0;
LRESULT CALLBACK ResidueWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == QELM_CLOSE) {
    for (auto& w : Opened())
      if (w->record()->window == hwnd) {
        g_lastCloseAnswer = CloseResidueEditWindow(w->record(), w->data()->sketch);
        return g_lastCloseAnswer == kResidueCloseCancelled ? 0 : 1;
      }
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class ResidueWindows : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    // File is menu 2: Close 517, Save 519, Save As 520.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    for (int32_t id = 513; id <= 520; ++id) AppendMenuA(file, MF_STRING, id, "item");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "File");
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    AgentMessages().clear();
    Sketch* s = NewSketch(8);
    x_ = AddAtomObj(s, {760, 1000});
    r_ = AddFixtureResidue(s, {1000, 1000}, "Ala", 2, {{-1, 'l', true}, {1, 'r', false}});
    AddBondObj(s, 1, x_, r_);
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    owner_ = std::make_unique<TestSketchWindow>(s);
    SetWindowTextA(owner_->record()->window, "T");
    RegisterPLWindow(owner_->record());
    SetShellWindowOps(&kTestWindowOps);
  }
  void TearDown() override {
    SetShellWindowOps(nullptr);
    for (auto& w : Opened()) UnregisterPLWindow(w->record());
    Opened().clear();
    UnregisterPLWindow(owner_->record());
    owner_.reset();
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  Sketch* sketch() { return owner_->data()->sketch; }
  // Opens Ala and answers its window, its sketch locked as during an event.
  TestSketchWindow* OpenAla() { return Open(r_); }
  TestSketchWindow* Open(int32_t r) {
    for (int32_t i = 0; i < sketch()->itemCount; ++i) sketch()->items[i].flags &= ~kItemSelected;
    sketch()->items[r].flags |= kItemSelected;
    if (!OpenSelectedResidue(sketch()) || Opened().empty()) return nullptr;
    TestSketchWindow* w = Opened().back().get();
    SketchWindowData* d = w->data();
    if (!d->sketch && d->sketchHandle) d->sketch = LockSketch(d->sketchHandle);
    SetWindowLongPtrA(w->record()->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ResidueWindowProc));
    return w;
  }
  std::string Title(QELWindowRecord* w) {
    char text[300] = "";
    GetWindowTextA(w->window, text, sizeof text);
    return text;
  }
  std::string MenuText(int32_t id) {
    char text[81] = "";
    QELGetMenuString(id, text);
    return text;
  }
  std::string Code() {
    char code[81] = "";
    GetResidueLabel(sketch(), r_, code, sizeof code);
    return code;
  }
  // An edit in the residue window: one more atom in the copy.
  static void Edit(Sketch* e) {
    AddAtomObj(e, {5000, 5000});
    e->flags |= kSketchModified;
  }
  // The Save Residue Changes dialog answered with the button, the name
  // typed over the proposed one when given; what it proposed is kept.
  void AnswerSave(int button, const char* name = nullptr) {
    VokaAgentWhenWindow("#32770", "Save Residue Changes", [this, button, name](HWND dialog) {
      char text[100] = "";
      GetDlgItemTextA(dialog, 1354, text, sizeof text);
      proposed_ = text;
      GetDlgItemTextA(dialog, 1353, text, sizeof text);
      question_ = text;
      if (name) SetDlgItemTextA(dialog, 1354, name);
      VokaAgentCommand(dialog, button);
    });
  }
  // The owner as just saved: nothing modified, no item flagged changed.
  void MarkOwnerSaved() {
    sketch()->flags &= ~kSketchModified;
    for (int32_t i = 0; i < sketch()->itemCount; ++i) sketch()->items[i].flags &= ~kItemChanged;
  }
  bool OwnerChanged() {
    if (sketch()->flags & kSketchModified) return true;
    for (int32_t i = 0; i < sketch()->itemCount; ++i)
      if (sketch()->items[i].flags & kItemChanged) return true;
    return false;
  }
  // The molecule groups at the top of a sketch and the atoms left outside
  // them.
  static std::pair<int32_t, int32_t> GroupsAndLooseAtoms(Sketch* e) {
    std::pair<int32_t, int32_t> n{0, 0};
    for (int32_t i = 0; i < e->itemCount; ++i) {
      if (!e->items[i].rec || (e->items[i].flags & kItemDeleted)) continue;
      n.first += e->items[i].type == kObjMolGroup;
      n.second += e->items[i].type == kObjAtom;
    }
    return n;
  }
  int32_t FragmentAtoms() {
    Sketch* f = SkLockAtomSubSketch(sketch(), r_);
    int32_t n = 0;
    for (int32_t i = 0; f && i < f->itemCount; ++i) n += f->items[i].type == kObjAtom;
    SkUnlockAtomSubSketch(sketch(), r_, f);
    return n;
  }

  std::unique_ptr<TestSketchWindow> owner_;
  int32_t x_ = -1, r_ = -1;
  std::string proposed_, question_;
};

}  // namespace

TEST_F(ResidueWindows, OpeningTitlesTheWindowAndNamesTheOwnerInItsFileMenu) {
  TestSketchWindow* w = OpenAla();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Title(w->record()), "Ala in T");
  EXPECT_EQ(SkAtomItem(sketch(), r_)->editWindow, w->record());
  EXPECT_STREQ(w->data()->filePath, "Ala");
  Sketch* e = w->data()->sketch;
  ASSERT_NE(e, nullptr);
  PushSketchWindow(w->record());
  UpdateResidueWindowMenus();
  EXPECT_EQ(MenuText(517), "&Close and Return to T");
  EXPECT_EQ(MenuText(519), "&Update T");
  EXPECT_TRUE(QELIsMenuItemDisabled(519));  // nothing changed yet
  EXPECT_TRUE(QELIsMenuItemDisabled(520));
  Edit(e);
  UpdateResidueWindowMenus();
  EXPECT_FALSE(QELIsMenuItemDisabled(519));
  PopSketchWindow();
  // The owner's own menu is the ordinary one.
  UpdateResidueWindowMenus();
  EXPECT_EQ(MenuText(517), "&Close");
  EXPECT_EQ(MenuText(519), "&Save\tCtrl+S");
  EXPECT_FALSE(QELIsMenuItemDisabled(520));
  // The working copy holds the open residue S-group, and what the view
  // rectangle framed (all but the far stubs) lies inside the page.
  EXPECT_EQ(CheckEditedResidue(e), 1);
  int32_t framed = 0;
  for (int32_t i = 0; i < e->itemCount; ++i)
    if (e->items[i].type == kObjAtom && (e->items[i].flags & kItemSelected)) {
      ++framed;
      EXPECT_GE(SkGetAtomPoint(e, i).x, 0);
      EXPECT_GE(SkGetAtomPoint(e, i).y, 0);
    }
  EXPECT_GT(framed, 0);
}

TEST_F(ResidueWindows, OpeningAgainRaisesTheSameWindowAndLeavingGroupsStayShut) {
  ASSERT_NE(OpenAla(), nullptr);
  EXPECT_EQ(OpenResidueWindow(sketch(), r_), 1);
  EXPECT_EQ(Opened().size(), 1u);
  // A leaving group, and an atom that is no residue, open nothing.
  int32_t cap = AddFixtureResidue(sketch(), {1400, 1000}, "OH", 1, {{-1, 0, false}});
  EXPECT_EQ(OpenResidueWindow(sketch(), cap), 0);
  for (int32_t i = 0; i < sketch()->itemCount; ++i) sketch()->items[i].flags &= ~kItemSelected;
  sketch()->items[x_].flags |= kItemSelected;
  EXPECT_EQ(OpenSelectedResidue(sketch()), 0);
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(ResidueWindows, AResidueOpenInAWindowRefusesAttachment) {
  ASSERT_NE(OpenAla(), nullptr);
  EXPECT_EQ(AnyResidueOpenInWindow(sketch(), 0), 1);
  AnswerMessages(1);
  int32_t existing = 0;
  EXPECT_EQ(ChooseResidueAttachmentAtom(sketch(), r_, {1000, 1000}, {1300, 1000}, &existing, 1), -1);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], MessageText(2057));
}

// Neither opening nor closing an unchanged residue window is an edit of
// the owner, so the owner has nothing new to save.
TEST_F(ResidueWindows, ClosingWithoutChangesAsksNothing) {
  MarkOwnerSaved();
  TestSketchWindow* w = OpenAla();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(OwnerChanged()) << "opening";
  int32_t atoms = FragmentAtoms();
  EXPECT_EQ(CloseResidueEditWindow(w->record(), w->data()->sketch), kResidueCloseNotSaved);
  EXPECT_EQ(SkAtomItem(sketch(), r_)->editWindow, nullptr);
  EXPECT_EQ(FragmentAtoms(), atoms);
  EXPECT_TRUE(proposed_.empty());
  EXPECT_FALSE(OwnerChanged()) << "closing";
}

// The proposed name is the code with "*"; Yes stores the edit and the
// name, which then also becomes the window's document name on Update.
TEST_F(ResidueWindows, SavingProposesTheCodeWithAStarAndStoresTheEdit) {
  TestSketchWindow* w = OpenAla();
  ASSERT_NE(w, nullptr);
  int32_t atoms = FragmentAtoms();
  Sketch* e = w->data()->sketch;
  Edit(e);
  AnswerSave(IDYES);
  UpdateResidueFromWindow(w->record(), e);
  EXPECT_EQ(proposed_, "Ala*");
  EXPECT_EQ(question_, "Save changes to \"Ala in T\"?");
  EXPECT_EQ(Code(), "Ala*");
  EXPECT_EQ(FragmentAtoms(), atoms + 1);
  EXPECT_STREQ(w->data()->filePath, "Ala*");
  EXPECT_EQ(e->flags & kSketchModified, 0u);  // Update greys until the next change
  EXPECT_EQ(SkAtomItem(sketch(), r_)->editWindow, w->record());
  // The stored fragment is contracted again: the S-group lost the open bit.
  Sketch* f = SkLockAtomSubSketch(sketch(), r_);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FindEditedResidueSgroup(f), -1);
  EXPECT_GE(FindFragmentResidueSgroup(f), 0);
  SkUnlockAtomSubSketch(sketch(), r_, f);

  // Closing after another change with a typed name: that name is the code.
  Edit(e);
  AnswerSave(IDYES, "Bal");
  EXPECT_EQ(CloseResidueEditWindow(w->record(), e), kResidueCloseSaved);
  EXPECT_EQ(proposed_, "Ala*");  // the code holds a star already
  EXPECT_EQ(Code(), "Bal");
  EXPECT_EQ(FragmentAtoms(), atoms + 2);
  EXPECT_EQ(SkAtomItem(sketch(), r_)->editWindow, nullptr);
  EXPECT_TRUE(OwnerChanged()) << "a saved edit is the owner's change";

  // A typed name keeps its first 80 characters; a code of 80 characters
  // leaves no room for the star and is proposed as it is.
  const std::string eighty(80, 'B'), typed = eighty + "C";
  w = OpenAla();
  ASSERT_NE(w, nullptr);
  e = w->data()->sketch;
  Edit(e);
  AnswerSave(IDYES, typed.c_str());
  UpdateResidueFromWindow(w->record(), e);
  EXPECT_EQ(Code(), eighty);
  Edit(e);
  AnswerSave(IDYES);
  EXPECT_EQ(CloseResidueEditWindow(w->record(), e), kResidueCloseSaved);
  EXPECT_EQ(proposed_, eighty);
  EXPECT_EQ(Code(), eighty);
}

TEST_F(ResidueWindows, NoLeavesTheResidueAsItWas) {
  MarkOwnerSaved();
  TestSketchWindow* w = OpenAla();
  ASSERT_NE(w, nullptr);
  int32_t atoms = FragmentAtoms();
  Edit(w->data()->sketch);
  AnswerSave(IDNO);
  EXPECT_EQ(CloseResidueEditWindow(w->record(), w->data()->sketch), kResidueCloseNotSaved);
  EXPECT_EQ(FragmentAtoms(), atoms);
  EXPECT_EQ(Code(), "Ala");
  EXPECT_EQ(SkAtomItem(sketch(), r_)->editWindow, nullptr);
  EXPECT_FALSE(OwnerChanged());
}

TEST_F(ResidueWindows, SavingAfterDeletingTheCrossingBondIsRefusedAndTheWindowStays) {
  TestSketchWindow* w = OpenAla();
  ASSERT_NE(w, nullptr);
  Sketch* e = w->data()->sketch;
  ASSERT_EQ(CheckEditedResidue(e), 1);
  int32_t g = FindEditedResidueSgroup(e);
  int32_t bond = SkGetSgroupEntryBond(e, g, 0);
  ASSERT_GE(bond, 0);
  DeleteObj(e, bond);
  CompactSketch(e, 1);
  e->flags |= kSketchModified;
  int32_t atoms = FragmentAtoms();
  AnswerSave(IDYES);
  AnswerMessages(1);
  EXPECT_EQ(CloseResidueEditWindow(w->record(), e), kResidueCloseCancelled);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], MessageText(1096));
  EXPECT_EQ(SkAtomItem(sketch(), r_)->editWindow, w->record());
  EXPECT_EQ(FragmentAtoms(), atoms);
  EXPECT_EQ(Code(), "Ala");
  // The refused copy is regrouped for the molecule tools: its fragments
  // are molecule groups.
  EXPECT_GE(GroupsAndLooseAtoms(e).first, 1);
  EXPECT_EQ(GroupsAndLooseAtoms(e).second, 0);
}

// A residue of two atoms with a crossing bond at each: deleting the bond
// between them in its window leaves the crossing bonds in two fragments,
// which the save refuses with its own message; the window stays and the
// copy is regrouped for the molecule tools.
TEST_F(ResidueWindows, SavingWithTheCrossingBondsInTwoFragmentsIsRefused) {
  LibraryResidue two{"Gly", {{6, 0, 0}, {6, 150, 0}}, {{0, 1}}, {{0, 'l', -1, M_PI}, {1, 'r', 1, 0.0}}};
  int32_t left = AddAtomObj(sketch(), {2600, 2000});
  int32_t r = AddResidueAtomWithFragment(sketch(), {3000, 2000}, "Gly", 2, two);
  int32_t right = AddAtomObj(sketch(), {3400, 2000});
  ASSERT_GE(r, 0);
  AddBondObj(sketch(), 1, left, r);
  AddBondObj(sketch(), 1, r, right);
  TestSketchWindow* w = Open(r);
  ASSERT_NE(w, nullptr);
  Sketch* e = w->data()->sketch;
  ASSERT_EQ(CheckEditedResidue(e), 1);
  int32_t inner = -1;
  for (int32_t i = 0; i < e->itemCount; ++i)
    if (e->items[i].type == kObjBond && e->items[i].rec && !SkBondIsStub(SkBondItem(e, i))) inner = i;
  ASSERT_GE(inner, 0);
  DeleteObj(e, inner);
  CompactSketch(e, 1);
  e->flags |= kSketchModified;
  AnswerSave(IDYES);
  AnswerMessages(1);
  EXPECT_EQ(CloseResidueEditWindow(w->record(), e), kResidueCloseCancelled);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "All crossing bonds must be in the same fragment.");
  EXPECT_EQ(SkAtomItem(sketch(), r)->editWindow, w->record());
  EXPECT_GE(GroupsAndLooseAtoms(e).first, 1);
  EXPECT_EQ(GroupsAndLooseAtoms(e).second, 0);
}

TEST_F(ResidueWindows, UpdatingADeletedResidueSaysItIsGone) {
  TestSketchWindow* w = OpenAla();
  ASSERT_NE(w, nullptr);
  Edit(w->data()->sketch);
  DeleteObj(sketch(), r_);
  AnswerMessages(1);
  UpdateResidueFromWindow(w->record(), w->data()->sketch);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], MessageText(2056));
  EXPECT_TRUE(proposed_.empty());
}

// Closing the owner first closes its residue windows; Cancel in the
// question about the unsaved residue keeps both open.
TEST_F(ResidueWindows, ClosingTheOwnerAsksAboutItsResidueWindowFirst) {
  TestSketchWindow* w = OpenAla();
  ASSERT_NE(w, nullptr);
  Edit(w->data()->sketch);
  AnswerSave(IDCANCEL);
  EXPECT_EQ(CloseOwnedResidueWindows(sketch()), 0);
  EXPECT_EQ(g_lastCloseAnswer, kResidueCloseCancelled);
  EXPECT_EQ(SkAtomItem(sketch(), r_)->editWindow, w->record());

  AnswerSave(IDNO);
  EXPECT_EQ(CloseOwnedResidueWindows(sketch()), 1);
  EXPECT_EQ(g_lastCloseAnswer, kResidueCloseNotSaved);
  EXPECT_EQ(SkAtomItem(sketch(), r_)->editWindow, nullptr);
}

// The owner takes the first of the six window slots and five residue
// windows the others: closing the owner reaches the one in the last slot
// too, and Cancel in its question keeps the owner open.
TEST_F(ResidueWindows, ClosingTheOwnerReachesTheResidueWindowInTheLastSlot) {
  std::vector<int32_t> residues{r_};
  for (int k = 1; k < 5; ++k)
    residues.push_back(AddFixtureResidue(sketch(), {1000 + 600 * k, 2000}, "Ala", 2, {{-1, 'l', false}}));
  TestSketchWindow* last = nullptr;
  for (int32_t r : residues) {
    last = Open(r);
    ASSERT_NE(last, nullptr);
  }
  ASSERT_EQ(PLWindowToID(last->record()), kPLFirstWindowID + 5);
  Edit(last->data()->sketch);
  AnswerSave(IDCANCEL);
  EXPECT_EQ(CloseOwnedResidueWindows(sketch()), 0);
  EXPECT_EQ(g_lastCloseAnswer, kResidueCloseCancelled);
  EXPECT_EQ(SkAtomItem(sketch(), residues.back())->editWindow, last->record());
}

// Residue > Open finds a selected residue wherever it lies in the sketch
// tree, here inside 63 nested groups; the window is known as the
// residue's, and closing it unchanged releases the residue.
TEST_F(ResidueWindows, AResidueDeepInNestedGroupsOpensAndCloses) {
  for (int32_t i = 0; i < sketch()->itemCount; ++i) sketch()->items[i].flags &= ~kItemSelected;
  Sketch* level = sketch();
  for (int g = 0; g < 63; ++g) {
    Sketch* inner = NewSketch(2);
    ASSERT_GE(AddSubsketchObj(level, inner), 0);
    level = inner;
  }
  int32_t r = AddFixtureResidue(level, {3000, 3000}, "Ala", 2, {{-1, 'l', false}});
  ASSERT_GE(r, 0);
  level->items[r].flags |= kItemSelected;
  ASSERT_EQ(OpenSelectedResidue(sketch()), 1);
  ASSERT_EQ(Opened().size(), 1u);
  TestSketchWindow* w = Opened().back().get();
  SketchWindowData* d = w->data();
  if (!d->sketch && d->sketchHandle) d->sketch = LockSketch(d->sketchHandle);
  EXPECT_EQ(SkAtomItem(level, r)->editWindow, w->record());
  EXPECT_EQ(AnyResidueOpenInWindow(sketch(), 0), 1);
  EXPECT_EQ(CloseResidueEditWindow(w->record(), d->sketch), kResidueCloseNotSaved);
  EXPECT_EQ(SkAtomItem(level, r)->editWindow, nullptr);
}

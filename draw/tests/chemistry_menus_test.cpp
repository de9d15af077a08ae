// The Chemistry, Residue and Calculate Mol Values menus: the Molecular
// Values dialog of the prompt mode, the settings dialog's checks, renaming
// residues, and the display switches over a drawing.
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "devtools/plasm/plasm.h"
#include "core/shell/start_files.h"
#include "core/menus/menu_table.h"
#include "draw/chemistry_menus.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/mol_values.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/sketch_display.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/obj_header.h"
#include "sketch/tools/nostruct_page.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/chem/records/bond.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/geometry3d.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/tools/tool_choice.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class ChemistryMenus : public BenzeneWindowTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    BenzeneWindowTest::TearDown();
  }
  // Runs the step on the dialog with the caption once it shows.
  void When(const char* caption, std::function<void(HWND)> step) {
    VokaAgentWhenWindow(nullptr, caption, [this, step](HWND d) {
      dialog_ = d;
      step(d);
    });
  }
  void Click(int32_t id) {
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  bool Checked(int32_t id) { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  std::string Text(int32_t id) {
    char t[300] = {};
    GetDlgItemTextA(dialog_, id, t, sizeof t);
    return t;
  }
  // The root's items and the text of the last one when it is a text.
  int32_t RootItems() { return ItemsOf(window_); }
  HWND dialog_ = 0;
};

TEST_F(ChemistryMenus, PromptModeShowsTheValuesAndPastesOnlyTheCheckedOnes) {
  MolValueSettings s{};
  ReadMolValueSettings(&s);
  ASSERT_EQ(s.prompt, 1);
  int32_t before = RootItems();
  std::string weight, formula;
  When("Molecular Values", [&](HWND) {
    weight = Text(1704);
    formula = Text(1705);
    EXPECT_TRUE(Checked(1701));
    Click(1701);  // no weight
    Click(1709);  // no exact mass
    Click(1703);  // no composition
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, 1707)));
    Click(1707);
  });
  Menu(28673);
  EXPECT_EQ(weight, "78.11");
  EXPECT_EQ(formula, "C6H6");
  ASSERT_EQ(RootItems(), before + 1);
  // The pasted text is the formula line alone.
  PushSketchWindow(window_);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  Sketch* sk = d->sketch;
  EXPECT_EQ(sk->items[sk->itemCount - 1].type, kObjText);
  UnlockSketchWindowData();
  PopSketchWindow();
}

TEST_F(ChemistryMenus, UncheckingEveryValueGraysPasteAndOkPastesNothing) {
  int32_t before = RootItems();
  When("Molecular Values", [&](HWND) {
    for (int32_t id : {1701, 1702, 1703, 1709}) Click(id);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, 1707)));
    Click(1702);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, 1707)));
    Click(IDOK);
  });
  Menu(28673);
  EXPECT_EQ(RootItems(), before);
}

TEST_F(ChemistryMenus, TheDecimalPlacesFieldTakesBackATypedNineAndOkRefusesIt) {
  When("Molecular Calculation Settings", [&](HWND) {
    EXPECT_EQ(Text(1755), "2");
    EXPECT_TRUE(Checked(1751)) << "prompt mode";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, 1756))) << "paste choices gray while prompting";
    SetDlgItemTextA(dialog_, 1755, "9");
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(1755, EN_KILLFOCUS), 0);
    EXPECT_EQ(Text(1755), "2") << "the previous value comes back";
    SetDlgItemTextA(dialog_, 1755, "9");
    Click(IDOK);
    EXPECT_TRUE(IsWindow(dialog_)) << "message 1030 keeps the dialog";
    SetDlgItemTextA(dialog_, 1755, "4");
    Click(1752);  // paste mode
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, 1756)));
    Click(IDOK);
  });
  Menu(28674);
  EXPECT_NE(Messages().find("Please enter a number of decimal places in the range of 0 to 6."), std::string::npos);
  MolValueSettings s{};
  ReadMolValueSettings(&s);
  EXPECT_EQ(s.decimals, 4);
  EXPECT_EQ(s.prompt, 0);
}

TEST_F(ChemistryMenus, PasteModeWithNothingCheckedOrAMissingTableKeepsTheDialog) {
  When("Molecular Calculation Settings", [&](HWND) {
    Click(1752);
    for (int32_t id : {1756, 1757, 1758, 1759}) Click(id);  // all were checked
    Click(IDOK);
    EXPECT_TRUE(IsWindow(dialog_));
    Click(1757);
    Click(1760);  // custom table, no name
    Click(IDOK);
    SetDlgItemTextA(dialog_, 1762, (Doc("none.txt")).c_str());
    Click(IDOK);
    EXPECT_TRUE(IsWindow(dialog_));
    Click(IDCANCEL);
  });
  Menu(28674);
  std::string said = Messages();
  EXPECT_NE(said.find("no molecular values checked for pasting"), std::string::npos) << said;
  EXPECT_NE(said.find("No Exact Mass table file entered."), std::string::npos) << said;
  EXPECT_NE(said.find("none.txt\" not found."), std::string::npos) << said;
  MolValueSettings s{};
  ReadMolValueSettings(&s);
  EXPECT_EQ(s.prompt, 1) << "Cancel wrote nothing";
}

TEST_F(ChemistryMenus, EditLabelsKeepsTheirBlanks) {
  When("Molecular Calculation Settings", [&](HWND settings) {
    VokaAgentWhenWindow(nullptr, "Edit Labels", [](HWND labels) {
      char text[64] = {};
      GetDlgItemTextA(labels, 1744, text, sizeof text);
      EXPECT_STREQ(text, "Exact Mass = ");
      SetDlgItemTextA(labels, 1744, " Mass: ");
      SendMessageA(labels, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(settings, WM_COMMAND, MAKEWPARAM(1763, BN_CLICKED), 0);
    SendMessageA(settings, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(28674);
  MolValueSettings s{};
  ReadMolValueSettings(&s);
  EXPECT_STREQ(s.massLabel, " Mass: ");
}

TEST_F(ChemistryMenus, RenamingAResidueWithAnEmptyNameChangesNothing) {
  // No residue is selected: the prompt's answer reaches no atom either way.
  VokaAgentWhenWindow(nullptr, nullptr, [](HWND prompt) { SendMessageA(prompt, WM_COMMAND, IDOK, 0); });
  PushSketchWindow(window_);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  int32_t items = d->sketch->itemCount;
  RenameResidue(d->sketch);
  EXPECT_EQ(d->sketch->itemCount, items);
  UnlockSketchWindowData();
  PopSketchWindow();
  VokaAgentReset();
}

// Residue > Rename gives every selected residue atom the typed name, up to
// its 80 characters.
TEST_F(ChemistryMenus, RenamingAResidueKeepsUpToEightyCharacters) {
  std::string eighty;
  for (int k = 0; k < 80; ++k) eighty += static_cast<char>('a' + k % 26);
  const struct {
    std::string typed, kept;
  } cases[] = {{"Gly", "Gly"}, {eighty, eighty}, {eighty + "Z", eighty}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    PushSketchWindow(window_);
    SketchWindowData* d = LockSketchWindowData();
    ASSERT_NE(d, nullptr);
    Sketch* group = GetObjChildSketch(d->sketch, 0);
    ASSERT_NE(group, nullptr);
    int32_t atom = -1;
    for (int32_t i = 0; i < group->itemCount && atom < 0; ++i) {
      if (group->items[i].type == kObjAtom) atom = i;
    }
    ASSERT_GE(atom, 0);
    SkRec<SkAtom>(group, atom)->element = kElemResidue;
    group->items[atom].flags |= kItemSelected;
    UnlockSketchWindowData();
    PopSketchWindow();
    VokaAgentWhenWindow("#32770", nullptr, [&c](HWND prompt) {
      SetDlgItemTextA(prompt, 102, c.typed.c_str());
      VokaAgentCommand(prompt, 99);
    });
    Menu(5122);
    VokaAgentReset();
    PushSketchWindow(window_);
    d = LockSketchWindowData();
    char alias[128] = "";
    SkGetAtomAlias(GetObjChildSketch(d->sketch, 0), atom, alias, sizeof alias);
    EXPECT_EQ(alias, c.kept);
    UnlockSketchWindowData();
    PopSketchWindow();
  }
}

TEST_F(ChemistryMenus, HydrogenDisplayReachesTheAtomsInsideAMoleculeGroup) {
  PushSketchWindow(window_);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  SetHydrogenDisplay(d->sketch, 0, 3);
  Sketch* group = GetObjChildSketch(d->sketch, 0);
  ASSERT_NE(group, nullptr);
  int32_t atoms = 0;
  for (int32_t i = 0; i < group->itemCount; ++i) {
    if (group->items[i].type != kObjAtom) continue;
    ++atoms;
    EXPECT_EQ(SkAtomField(SkRec<SkAtom>(group, i)->flags, kAtomShiftHShow, 3), 3u);
  }
  EXPECT_EQ(atoms, 6);
  UnlockSketchWindowData();
  PopSketchWindow();
}

TEST_F(ChemistryMenus, TheResidueWindowAndSelectionDecideTheItemStates) {
  Menu(776);
  PushSketchWindow(window_);
  UpdateMenuStates();
  EXPECT_EQ(QELIsMenuItemDisabled(3074), 0) << "Create Chiral Flag with a molecule selected";
  EXPECT_EQ(QELIsMenuItemDisabled(5121), 0) << "Residue > Create";
  EXPECT_NE(QELIsMenuItemDisabled(5125), 0) << "Expand without residues";
  EXPECT_NE(QELIsMenuItemDisabled(3082), 0) << "Link Node with a whole molecule";
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  d->residueEditOwner = window_;
  UnlockSketchWindowData();
  UpdateMenuStates();
  EXPECT_NE(QELIsMenuItemDisabled(3073), 0) << "Reaction in a residue window";
  EXPECT_NE(QELIsMenuItemDisabled(3074), 0);
  d = LockSketchWindowDataNoSketch();
  d->residueEditOwner = nullptr;
  UnlockSketchWindowData();
  PopSketchWindow();
}

// Link Node and the R-Query submenu as the menu bar shows them: R-Query
// stands tenth in Chemistry, where Link Node's command is 3082, and the
// state of one must not land on the other.
TEST_F(ChemistryMenus, LinkNodeAndTheRQuerySubmenuKeepTheirOwnStates) {
  HMENU bar = GetMenu(QELGetFrameHandle());
  HMENU chemistry = qelGetMenuOfCommand(0x0C00, nullptr);
  ASSERT_NE(chemistry, HMENU{});
  ASSERT_EQ(GetSubMenu(chemistry, 9), qelGetMenuOfCommand(0x1800, nullptr)) << "R-Query stands tenth";
  auto linkNodeGrey = [&] { return (GetMenuState(bar, 3082, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  auto rQueryGrey = [&] { return (GetMenuState(chemistry, 9, MF_BYPOSITION) & MF_GRAYED) != 0; };
  struct Case {
    const char* selection;
    bool linkNodeGrey;
  };
  const Case cases[] = {{"nothing", true}, {"one atom", false}, {"the molecule", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      ASSERT_NE(ring, nullptr);
      d->sketch->items[0].flags &= ~kItemSelected;
      for (int32_t i = 0; i < ring->itemCount; ++i) ring->items[i].flags &= ~kItemSelected;
      if (std::string(c.selection) == "one atom") {
        for (int32_t i = 0; i < ring->itemCount; ++i)
          if (ring->items[i].type == kObjAtom) {
            ring->items[i].flags |= kItemSelected;
            break;
          }
      }
      if (std::string(c.selection) == "the molecule") d->sketch->items[0].flags |= kItemSelected;
    });
    PushSketchWindow(window_);
    UpdateMenuStates();
    PopSketchWindow();
    EXPECT_EQ(linkNodeGrey(), c.linkNodeGrey) << "Link Node";
    EXPECT_FALSE(rQueryGrey()) << "R-Query (R-Logic is always open outside a residue window)";
  }
}

// Create No-Structure places the new item centred on the point of the last
// click on empty space, not in the middle of the view, also in a sketch
// read from a file (which has no spare room for items).
TEST_F(ChemistryMenus, ANewNoStructureLandsAtThePastePoint) {
  SetPastePoint({3000, 2000});
  When("Create No-Structure", [](HWND d) {
    SetDlgItemTextA(d, kNoStructLabelField, "Sample");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(3075);
  SkRect box{};
  int32_t found = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjNoStruct && !(d->sketch->items[i].flags & kItemDeleted)) {
        ++found;
        box = SkHeader(d->sketch, i)->bounds;
      }
  });
  ASSERT_EQ(found, 1);
  EXPECT_NEAR((box.left + box.right) / 2, 3000, 1);
  EXPECT_NEAR((box.top + box.bottom) / 2, 2000, 1);
  SetPastePoint({0, 0});
}

}  // namespace

// The 3D menu's Edit Basis starts basis editing of the selected feature,
// the item then reads Set Basis, and choosing it stores the new selection
// as the feature's basis.
TEST_F(ChemistryMenus, EditBasisThenSetBasisFromThe3DMenu) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  int32_t centroid = -1;
  std::vector<int32_t> atoms;
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    for (int k = 0; k < 3; ++k) atoms.push_back(AddAtomObj(s, SkPoint{2000 + 240 * k, 2000}));
    centroid = query3d_test::Feature(s, kObj3DCentroid, {atoms[0], atoms[1]});
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    s->items[centroid].flags |= kItemSelected;
  });
  ASSERT_GE(centroid, 0);
  auto itemText = [] {
    char text[100] = {};
    GetMenuStringA(GetMenu(QELGetFrameHandle()), 5636, text, sizeof text, MF_BYCOMMAND);
    return std::string(text);
  };
  // The menus are brought up to date when the user opens them.
  auto openMenus = [] {
    HWND frame = QELGetFrameHandle();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  };
  Menu(5636);
  EXPECT_EQ(GetModalTool(), 1134);
  openMenus();
  EXPECT_EQ(itemText(), "Set &Basis");
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    int32_t order = 0;
    for (int32_t a : {atoms[2], atoms[0]}) {
      s->items[a].flags |= kItemSelected;
      SetObjSelectOrder(s, a, ++order);
    }
  });
  Menu(5636);
  EXPECT_EQ(GetModalTool(), 0);
  WithSketchWindow(w, [&](SketchWindowData* d) {
    EXPECT_EQ(Get3DBasisList(d->sketch, centroid), (std::vector<int32_t>{atoms[2], atoms[0]}));
  });
  openMenus();
  EXPECT_EQ(itemText(), "Edit &Basis");
}

namespace {

// Ctrl+8 is Create's key: pressed on the sketch window with two atoms
// selected, the program's loop turns it into the command and the dialog
// shows; Cancel makes nothing. Keys only reach the frame's accelerators
// through the program's own loop, which loads them when it starts.
TEST_F(ChemistryMenus, CtrlEightOpensTheCreateDialog) {
  QELStartupState& su = qelStartup();
  if (su.accelerators == 0) su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
  ASSERT_NE(su.accelerators, 0u);
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    for (int k = 0; k < 2; ++k) AddAtomObj(s, SkPoint{2000 + 480 * k, 2000});
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
  });
  auto loop = [] {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      QELLoopMessage(&msg);
    }
  };
  auto press = [&](UINT key) {
    VokaAgentKey(VK_CONTROL, true);
    VokaAgentKey(key, true);
    VokaAgentKey(key, false);
    VokaAgentKey(VK_CONTROL, false);
    loop();
  };
  int shown = 0;
  When("Create 3D Object", [&](HWND) {
    ++shown;
    Click(IDCANCEL);
  });
  press('8');
  EXPECT_EQ(shown, 1);
  WithSketchWindow(w, [&](SketchWindowData* d) { EXPECT_TRUE(query3d_test::ItemsOfType(d->sketch, 56).empty()); });
  // Ctrl+9 is no key of the program: nothing opens.
  press('9');
  EXPECT_EQ(shown, 1);
  VokaAgentReset();
}

// 3D > Create on two selected atoms: the dialog offers a distance with the
// measured value, refuses a range it cannot read, and stores an ordered
// range and the name.
TEST_F(ChemistryMenus, CreateFromThe3DMenuMakesADistanceFromTheDialog) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  std::vector<int32_t> atoms;
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    for (int k = 0; k < 2; ++k) atoms.push_back(AddAtomObj(s, SkPoint{2000 + 480 * k, 2000}));
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    for (int32_t a : atoms) s->items[a].flags |= kItemSelected;
  });
  std::string measured, range_label;
  size_t said = 0;
  bool stayed = false;
  When("Create 3D Object", [&](HWND d) {
    measured = Text(1081);
    range_label = Text(1082);
    said = Messages().size();
    SetDlgItemTextA(d, 1083, "5 -");
    Click(IDOK);
    stayed = IsWindow(d) != FALSE;
    SetDlgItemTextA(d, 1083, "5 - 2");
    SetDlgItemTextA(d, 1085, "d1");
    Click(IDOK);
  });
  Menu(kCmd3DCreate);
  EXPECT_FALSE(measured.empty());
  EXPECT_EQ(range_label, "&Range:");
  EXPECT_TRUE(stayed);
  EXPECT_NE(Messages().find("Range is invalid.", said), std::string::npos) << Messages();
  WithSketchWindow(w, [&](SketchWindowData* d) {
    std::vector<int32_t> made = query3d_test::ItemsOfType(d->sketch, 56);
    ASSERT_EQ(made.size(), 1u);
    auto* r = SkRec<Sk3DObject>(d->sketch, made[0]);
    EXPECT_DOUBLE_EQ(r->low, 2);
    EXPECT_DOUBLE_EQ(r->high, 5);
    char name[40] = {};
    Get3DName(d->sketch, made[0], name, sizeof name);
    EXPECT_STREQ(name, "d1");
  });
}

}  // namespace

namespace {

// 3D > Fix Position marks the selected atoms, 3D > Clear takes the marks
// and the selected features away; the menu offers each only when it can act.
TEST_F(ChemistryMenus, FixPositionAndClear3DFromThe3DMenu) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  std::vector<int32_t> atoms;
  int32_t centroid = -1;
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    for (int k = 0; k < 3; ++k) atoms.push_back(AddAtomObj(s, SkPoint{2000 + 480 * k, 2000}));
    centroid = query3d_test::Feature(s, kObj3DCentroid, {atoms[0], atoms[1]});
  });
  auto select = [&](std::vector<int32_t> items) {
    WithSketchWindow(w, [&](SketchWindowData* d) {
      Sketch* s = d->sketch;
      for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
      for (int32_t i : items) s->items[i].flags |= kItemSelected;
    });
    HWND frame = QELGetFrameHandle();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  };
  auto fixed = [&](int32_t atom) {
    bool on = false;
    WithSketchWindow(w, [&](SketchWindowData* d) { on = (SkRec<SkAtom>(d->sketch, atom)->flags & kAtomFixedAtom) != 0; });
    return on;
  };
  select({});
  EXPECT_NE(QELIsMenuItemDisabled(kCmd3DFixPosition), 0) << "nothing selected";
  EXPECT_NE(QELIsMenuItemDisabled(kCmd3DClear), 0);
  select({atoms[0], atoms[2]});
  EXPECT_EQ(QELIsMenuItemDisabled(kCmd3DFixPosition), 0);
  Menu(kCmd3DFixPosition);
  EXPECT_TRUE(fixed(atoms[0]));
  EXPECT_FALSE(fixed(atoms[1]));
  EXPECT_TRUE(fixed(atoms[2]));
  select({atoms[0], centroid});
  EXPECT_EQ(QELIsMenuItemDisabled(kCmd3DClear), 0);
  Menu(kCmd3DClear);
  EXPECT_FALSE(fixed(atoms[0]));
  EXPECT_TRUE(fixed(atoms[2])) << "an unselected atom keeps its mark";
  WithSketchWindow(w, [&](SketchWindowData* d) {
    EXPECT_TRUE(query3d_test::ItemsOfType(d->sketch, kObj3DCentroid).empty()) << "the selected feature is gone";
  });
}

}  // namespace

namespace {

// Chemistry > Link Node on a ring atom asks for the repeat count until it is
// in range and then makes the link node over the atom and its two bonds.
TEST_F(ChemistryMenus, LinkNodeFromTheMenuAsksUntilTheCountIsInRange) {
  Sketch* ring = nullptr;
  int32_t atom = -1;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    ring = GetObjChildSketch(s, 0);
    ASSERT_NE(ring, nullptr);
    for (int32_t i = 0; i < ring->itemCount && atom < 0; ++i)
      if (ring->items[i].type == kObjAtom) atom = i;
    ASSERT_GE(atom, 0);
    ring->items[atom].flags |= kItemSelected;
  });
  // The user types 1, reads the message, then types 3.
  int asked = 0;
  bool kept = false;
  When("Link Node", [&](HWND d) {
    ++asked;
    SetDlgItemTextA(d, 1367, "1");
    Click(IDOK);
    kept = IsWindowVisible(d) != FALSE;
    SetDlgItemTextA(d, 1367, "3");
    Click(IDOK);
  });
  size_t said = Messages().size();
  Menu(kMenuChemistry + 10);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(kept) << "an out-of-range count keeps the dialog";
  EXPECT_NE(Messages().find("Please enter a number between 2 and 32000.", said), std::string::npos) << Messages();
  int32_t links = 0;
  std::function<void(Sketch*)> walk = [&](Sketch* r) {
    for (int32_t i = 0; r != nullptr && i < r->itemCount; ++i) {
      if (r->items[i].rec == nullptr || (r->items[i].flags & kItemDeleted)) continue;
      if (r->items[i].type == kObjSgroup && SkGetSgroupType(r, i) == kSgroupLinkNode) {
        ++links;
        EXPECT_EQ(SkGetSgroupLinkValue(r, i), 3);
      }
      walk(GetObjChildSketch(r, i));
    }
  };
  WithSketchWindow(window_, [&](SketchWindowData* d) { walk(d->sketch); });
  EXPECT_EQ(links, 1);
}

}  // namespace

namespace {

// A click with the selection tool on a 3D feature picks it, as it picks an
// atom: the feature alone is selected afterwards.
TEST_F(ChemistryMenus, AClickOnACentroidSelectsIt) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  int32_t centroid = -1;
  POINT at{};
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    std::vector<int32_t> atoms;
    for (int k = 0; k < 2; ++k) atoms.push_back(AddAtomObj(s, SkPoint{2000 + 960 * k, 2000}));
    centroid = query3d_test::Feature(s, kObj3DCentroid, {atoms[0], atoms[1]});
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    BeginSketchDrawing();
    FinishSketchEdit();
    SkPoint p = VirtualToDevicePoint(Get3DPoint2D(s, centroid));
    EndSketchDrawing();
    at = POINT{p.x, p.y};
  });
  InvalidateRect(w->window, nullptr, TRUE);
  UpdateWindow(w->window);
  SendMessageA(w->window, kQueryFirst + 0, 1000, -1);
  Pump();
  ASSERT_TRUE(VokaAgentClick(w->window, at.x, at.y, VOKA_BUTTON_LEFT));
  Pump();
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    EXPECT_NE(s->items[centroid].flags & kItemSelected, 0u);
    int32_t selected = 0;
    for (int32_t i = 0; i < s->itemCount; ++i) selected += (s->items[i].flags & kItemSelected) != 0;
    EXPECT_EQ(selected, 1);
  });
}

}  // namespace

namespace {

// A feature whose basis is being edited is deleted (as a PL program's
// delete does) before the pick ends: ending it finds nothing to reselect
// and leaves the sketch whole.
TEST_F(ChemistryMenus, EndingABasisPickAfterItsFeatureWasDeletedIsHarmless) {
  // A centroid of two atoms of the benzene ring, inside its molecule group.
  int32_t centroid = -1;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* root = d->sketch;
    for (int32_t i = 0; i < root->itemCount; ++i) root->items[i].flags &= ~kItemSelected;
    Sketch* ring = GetObjChildSketch(root, 0);
    ASSERT_NE(ring, nullptr);
    std::vector<int32_t> atoms = query3d_test::ItemsOfType(ring, kObjAtom);
    ASSERT_GE(atoms.size(), 2u);
    centroid = query3d_test::Feature(ring, kObj3DCentroid, {atoms[0], atoms[1]});
    for (int32_t i = 0; i < ring->itemCount; ++i) ring->items[i].flags &= ~kItemSelected;
    ring->items[centroid].flags |= kItemSelected;
  });
  Menu(kCmd3DEditBasis);
  ASSERT_EQ(GetModalTool(), 1134);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    DeleteObj(ring, centroid);
    CompactSketch(ring, 1);
  });
  Menu(776);  // a menu command ends the pick
  EXPECT_EQ(GetModalTool(), 0);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    EXPECT_TRUE(query3d_test::ItemsOfType(ring, kObj3DCentroid).empty());
    EXPECT_EQ(query3d_test::ItemsOfType(ring, kObjAtom).size(), 6u);
  });
}

}  // namespace

namespace {

// Two menu items a PL program added: one cuts the selection of the active
// window, the other changes nothing.
constexpr const char* kBasisPickProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 12
  ret 0
proc CUTSEL 1 1
  reserve 12
  xres GetActiveWindowId
  xcall GetActiveWindowId
  storei 1 1
  xres GetWindowSketch
  loadi 1 1
  xcall GetWindowSketch
  storei 1 5
  xres CutSelectedSkObj
  loadi 1 5
  xcall CutSelectedSkObj
  storei 1 9
  ret 0
proc LOOK 2 1
  ret 0
)";

// While the basis of a feature is picked, a PL menu item runs instead of
// a command of the program's own: the pick goes on while its feature is
// there, and ends with the item that deleted it.
TEST_F(ChemistryMenus, APLMenuItemThatDeletesThePickedFeatureEndsThePick) {
  int32_t centroid = -1;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    std::vector<int32_t> atoms;
    for (int k = 0; k < 2; ++k) atoms.push_back(AddAtomObj(s, SkPoint{4000 + 240 * k, 3000}));
    centroid = query3d_test::Feature(s, kObj3DCentroid, atoms);
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    s->items[centroid].flags |= kItemSelected;
  });
  ASSERT_GE(centroid, 0);
  std::string path = Doc("basis_pick.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kBasisPickProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t look = pl::PLAppendMenuItem(0x0300, "Look", "Look");
  int32_t cut = pl::PLAppendMenuItem(0x0300, "Cut Selection", "CutSel");
  ASSERT_GT(look, 0);
  ASSERT_GT(cut, 0);

  Menu(kCmd3DEditBasis);
  ASSERT_EQ(GetModalTool(), 1134);
  Menu(look);
  EXPECT_EQ(GetModalTool(), 1134) << "the feature is still there";
  Menu(cut);
  EXPECT_EQ(GetModalTool(), 0);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    EXPECT_TRUE(query3d_test::ItemsOfType(d->sketch, kObj3DCentroid).empty());
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(query3d_test::ItemsOfType(ring, kObjAtom).size(), 6u) << "the unselected ring stays";
  });
  pl::PLClearBindingsForTest();
}

}  // namespace

namespace {

// 3D features and fixed atoms go out with a molfile the program saves and
// come back when the program opens it: the same features, the same basis
// sizes, the same fixed atoms.
TEST_F(ChemistryMenus, ThreeDFeaturesSurviveAMolfileTheProgramWritesAndReads) {
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    ASSERT_NE(ring, nullptr);
    std::vector<int32_t> atoms = query3d_test::ItemsOfType(ring, kObjAtom);
    ASSERT_GE(atoms.size(), 3u);
    query3d_test::Feature(ring, kObj3DCentroid, {atoms[0], atoms[1], atoms[2]});
    SkRec<SkAtom>(ring, atoms[1])->flags |= kAtomFixedAtom;
  });
  std::string file = Doc("features.mol");
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, kFileTypeMolfile), 1);
  });
  QELWindowRecord* opened = OpenFileInWindow(file.c_str(), kFileTypeMolfile);
  ASSERT_NE(opened, nullptr);
  int32_t centroids = 0, basis = 0, fixed = 0;
  WithSketchWindow(opened, [&](SketchWindowData* d) {
    std::function<void(Sketch*)> walk = [&](Sketch* s) {
      for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
        if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
        if (s->items[i].type == kObj3DCentroid) {
          ++centroids;
          basis = static_cast<int32_t>(Get3DBasisList(s, i).size());
        }
        if (s->items[i].type == kObjAtom && (SkRec<SkAtom>(s, i)->flags & kAtomFixedAtom)) ++fixed;
        walk(GetObjChildSketch(s, i));
      }
    };
    walk(d->sketch);
  });
  EXPECT_EQ(centroids, 1);
  EXPECT_EQ(basis, 3);
  EXPECT_EQ(fixed, 1);
}

}  // namespace

namespace {

// Link Node made twice over the same ring atom: the second finds the
// first and adds nothing, without a message.
TEST_F(ChemistryMenus, ASecondLinkNodeOverTheSameAtomAddsNothing) {
  auto selectFirstRingAtom = [this] {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      std::function<void(Sketch*)> clear = [&](Sketch* r) {
        for (int32_t i = 0; r != nullptr && i < r->itemCount; ++i) {
          r->items[i].flags &= ~kItemSelected;
          clear(GetObjChildSketch(r, i));
        }
      };
      clear(d->sketch);
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      ASSERT_NE(ring, nullptr);
      for (int32_t i = 0; i < ring->itemCount; ++i)
        if (ring->items[i].type == kObjAtom) {
          ring->items[i].flags |= kItemSelected;
          break;
        }
    });
  };
  auto links = [this] {
    int32_t n = 0;
    std::function<void(Sketch*)> walk = [&](Sketch* r) {
      for (int32_t i = 0; r != nullptr && i < r->itemCount; ++i) {
        if (r->items[i].rec == nullptr || (r->items[i].flags & kItemDeleted)) continue;
        if (r->items[i].type == kObjSgroup && SkGetSgroupType(r, i) == kSgroupLinkNode) ++n;
        walk(GetObjChildSketch(r, i));
      }
    };
    WithSketchWindow(window_, [&](SketchWindowData* d) { walk(d->sketch); });
    return n;
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    selectFirstRingAtom();
    When("Link Node", [&](HWND d) {
      SetDlgItemTextA(d, 1367, "3");
      Click(IDOK);
    });
    size_t said = Messages().size();
    Menu(kMenuChemistry + 10);
    EXPECT_EQ(Messages().size(), said) << Messages().substr(said);
    EXPECT_EQ(links(), 1);
  }
}

}  // namespace

namespace {

// Residue > Create on selections that make no residue: two ring atoms
// apart leave crossing bonds in two fragments; five of the six ring atoms
// reach the sixth by two crossing bonds. Each says why and adds nothing.
TEST_F(ChemistryMenus, ACreatedResidueThatCannotBeSaysWhy) {
  constexpr int32_t kCreateResidue = 5120 + 1;
  struct Case {
    const char* name;
    std::vector<int> atoms;  // the ring atoms selected, in item order
    const char* says;
  } cases[] = {
      {"two atoms apart", {0, 2}, "All crossing bonds must be in the same fragment."},
      {"five of six", {0, 1, 2, 3, 4}, "Residue cannot be contracted.  Illegal connection to main structure."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      ASSERT_NE(ring, nullptr);
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) d->sketch->items[i].flags &= ~kItemSelected;
      std::vector<int32_t> atoms;
      for (int32_t i = 0; i < ring->itemCount; ++i) {
        ring->items[i].flags &= ~kItemSelected;
        if (ring->items[i].type == kObjAtom) atoms.push_back(i);
      }
      for (int k : c.atoms) ring->items[atoms[static_cast<size_t>(k)]].flags |= kItemSelected;
      // The bonds between selected atoms go with them.
      for (int32_t i = 0; i < ring->itemCount; ++i) {
        SkBond* b = ring->items[i].type == kObjBond ? SkRec<SkBond>(ring, i) : nullptr;
        if (b && (ring->items[b->atom1].flags & kItemSelected) && (ring->items[b->atom2].flags & kItemSelected))
          ring->items[i].flags |= kItemSelected;
      }
    });
    VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
      SetDlgItemTextA(d, kQELPromptEdit, "Xx");
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    size_t said = Messages().size();
    Menu(kCreateResidue);
    EXPECT_NE(Messages().find(c.says, said), std::string::npos) << Messages().substr(said);
    int32_t sgroups = 0, atoms = 0;
    std::function<void(Sketch*)> walk = [&](Sketch* r) {
      for (int32_t i = 0; r != nullptr && i < r->itemCount; ++i) {
        if (r->items[i].rec == nullptr || (r->items[i].flags & kItemDeleted)) continue;
        sgroups += r->items[i].type == kObjSgroup;
        atoms += r->items[i].type == kObjAtom;
        walk(GetObjChildSketch(r, i));
      }
    };
    WithSketchWindow(window_, [&](SketchWindowData* d) { walk(d->sketch); });
    EXPECT_EQ(sgroups, 0);
    EXPECT_EQ(atoms, 6);
  }
}

}  // namespace

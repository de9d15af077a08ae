// Edits in a drawing window with the mouse and the menus, and the
// questions they ask. A molfile with 3D
// coordinates is a model: an edit that breaks its original coordinates asks
// "Lost Original Coordinates"; OK keeps the edit and drops the model, Undo
// takes the edit back. A bond that exceeds an atom's valence brings the
// "Valence Warning", with "Reduce Bond Order" only where lower orders cure
// the atom. Clicks on a bond cycle it.
#include "core/drawing/drawing_layer.h"
#include "core/shell/start_files.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "core/framework/window_ops.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/model_state.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSingleBondTool = 1014;
constexpr int32_t kDoubleBondTool = 1015;
constexpr UINT kSelectToolQuery = kQueryFirst + 0;

class WindowEdits : public AgentProgramTest {
 protected:
  void Open(const std::string& path) {
    window_ = OpenFileInWindow(path.c_str(), kFileTypeMolfile);
    ASSERT_NE(window_, nullptr) << Messages();
  }
  void OpenText(const std::string& molfile) {
    std::string name = Doc("drawn" + std::to_string(++opened_) + ".mol");
    std::ofstream(name) << molfile;
    Open(name);
  }
  // A window on one lone atom of the element, with the tool chosen.
  void OpenLoneAtom(const std::string& symbol, int32_t tool) {
    std::string padded = (symbol + "   ").substr(0, 3);
    OpenText("one\n  -VOKA-  0101261200\n\n"
             "  1  0  0  0  0  0  0  0  0  0999 V2000\n"
             "    0.0000    0.0000    0.0000 " + padded + " 0  0\nM  END\n");
    SendMessageA(window_->window, kSelectToolQuery, static_cast<WPARAM>(tool), -1);
    Pump();
  }
  // The model state of the window's molecule.
  int32_t State() {
    int32_t state = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) { state = GetObjChildSketch(d->sketch, 0)->modelState; });
    return state;
  }
  // The bond orders of the window's molecule in bond order.
  std::vector<int32_t> Orders() {
    std::vector<int32_t> out;
    ForEachInMolecules(window_, kObjBond,
                       [&](Sketch* s, int32_t i) { out.push_back(SkBondType(SkRec<SkBond>(s, i))); });
    return out;
  }
  // The middle of the first bond, in device pixels, clicked with the tool.
  void ClickFirstBond(int32_t tool) {
    SendMessageA(window_->window, kSelectToolQuery, static_cast<WPARAM>(tool), -1);
    Pump();
    SkRealPoint a{}, b{};
    bool found = false;
    ForEachInMolecules(window_, kObjBond, [&](Sketch* s, int32_t i) {
      if (found) return;
      SkBond* bond = SkRec<SkBond>(s, i);
      a = SkGetAtomXY(s, bond->atom1);
      b = SkGetAtomXY(s, bond->atom2);
      found = true;
    });
    PushSketchWindow(window_);
    POINT c{static_cast<LONG>((a.x + b.x) / 2), static_cast<LONG>((a.y + b.y) / 2)};
    BeginSketchDrawing();
    QELVirtualToLocalPoint(&c);
    EndSketchDrawing();
    PopSketchWindow();
    ASSERT_TRUE(VokaAgentMouseDown(window_->window, c.x, c.y, VOKA_BUTTON_LEFT));
    ASSERT_TRUE(VokaAgentMouseUp(window_->window, c.x, c.y, VOKA_BUTTON_LEFT));
    Pump();
  }
  // The first atom of the drawing, in device pixels.
  POINT FirstAtom() {
    SkRealPoint at{};
    bool found = false;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      if (!found) at = SkGetAtomXY(s, i);
      found = true;
    });
    PushSketchWindow(window_);
    POINT c{static_cast<LONG>(at.x), static_cast<LONG>(at.y)};
    BeginSketchDrawing();
    QELVirtualToLocalPoint(&c);
    EndSketchDrawing();
    PopSketchWindow();
    return c;
  }
  // The next question with the caption is counted and answered with the
  // button.
  void Answer(const char* caption, int button) {
    asked_ = 0;
    offered_ = false;
    VokaAgentWhenWindow(nullptr, caption, [this, button](HWND dialog) {
      ++asked_;
      offered_ = GetDlgItem(dialog, 3) != HWND(0);
      SendMessageA(dialog, WM_COMMAND, button, 0);
    });
  }
  // A menu command sent through the frame, as the menu bar sends it (the
  // frame takes back what a question asked to undo).
  void FrameCommand(int32_t id) {
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
    VokaAgentReset();
  }
  // A bond sprouted from the first atom with the tool, the question with
  // the caption answered with the button.
  void Sprout(int32_t tool, const char* caption, int button) {
    SendMessageA(window_->window, kSelectToolQuery, static_cast<WPARAM>(tool), -1);
    Pump();
    POINT c = FirstAtom();
    Answer(caption, button);
    HWND w = window_->window;
    ASSERT_TRUE(VokaAgentMouseDown(w, c.x, c.y, VOKA_BUTTON_LEFT));
    ASSERT_TRUE(VokaAgentMouseUp(w, c.x, c.y, VOKA_BUTTON_LEFT));
    Pump();
    VokaAgentReset();
  }
  void OpenModel() {
    Open(std::string(VOKA_SOURCE_ROOT) + "/sketch/molfile/tests/data/ethanol_3d_obabel.mol");
  }
  QELWindowRecord* window_ = nullptr;
  int asked_ = 0;
  bool offered_ = false;  // the question offered "Reduce Bond Order"
  int opened_ = 0;
};

TEST_F(WindowEdits, OkKeepsTheBondAndDropsTheModel) {
  OpenModel();
  ASSERT_EQ(State(), kModel);
  ASSERT_EQ(Orders().size(), 2u);
  Sprout(kDoubleBondTool, "Lost Original Coordinates", 1);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Orders().size(), 3u);
}

TEST_F(WindowEdits, UndoTakesTheBondBackAndKeepsTheModel) {
  OpenModel();
  Sprout(kDoubleBondTool, "Lost Original Coordinates", 2);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(State(), kModel);
  EXPECT_EQ(Orders().size(), 2u);
}

// A zigzag drawn with the multi-bond tool from an atom of a model asks
// before anything is built: Undo ends the tool with nothing drawn, OK
// builds the chain and drops the model.
TEST_F(WindowEdits, AMultiBondChainFromAModelAsksFirst) {
  constexpr int32_t kMultiBondTool = 1107;
  for (int button : {2, 1}) {
    OpenModel();
    SendMessageA(window_->window, kSelectToolQuery, static_cast<WPARAM>(kMultiBondTool), -1);
    Pump();
    POINT from = FirstAtom();
    Answer("Lost Original Coordinates", button);
    HWND w = window_->window;
    ASSERT_TRUE(VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT));
    for (int k = 1; k <= 10; ++k) VokaAgentMouseMove(w, from.x - 12 * k, from.y + 6 * k);
    ASSERT_TRUE(VokaAgentMouseUp(w, from.x - 120, from.y + 60, VOKA_BUTTON_LEFT));
    Pump();
    VokaAgentReset();
    EXPECT_EQ(asked_, 1) << button;
    if (button == 2) {
      EXPECT_EQ(Orders().size(), 2u);
      EXPECT_EQ(State(), kModel);
    } else {
      EXPECT_GT(Orders().size(), 3u);
      EXPECT_EQ(State(), 0);
    }
  }
}

// Object > Clean Molecule over a selected model asks "Lose Original
// Coordinates": Cancel leaves the model as it was, OK cleans it and drops
// the model.
TEST_F(WindowEdits, CleaningASelectedModelAsksBeforeItsCoordinatesGo) {
  constexpr int32_t kSelectAll = 776;
  constexpr int32_t kCleanMolecule = 1280 + 7;
  for (int button : {2, 1}) {
    OpenModel();
    Command(window_, kSelectAll);
    Answer("Lose Original Coordinates ", button);
    FrameCommand(kCleanMolecule);
    EXPECT_EQ(asked_, 1) << button;
    EXPECT_EQ(State(), button == 2 ? kModel : 0) << button;
  }
}

// Two models in one window, grouped with Object > Group: their original
// coordinates cannot both stay. Undo leaves both groups and both models;
// OK merges the groups and drops the models.
TEST_F(WindowEdits, GroupingTwoModelsAsksAndUndoKeepsThem) {
  constexpr int32_t kSelectAll = 776;
  constexpr int32_t kObjectGroup = 1280 + 15;
  constexpr int32_t kImportMolfile = 6657;
  for (int button : {2, 1}) {
    OpenModel();
    VokaAgentWhenWindow(nullptr, "Import", [](HWND dialog) {
      SetDlgItemTextA(dialog, edt1,
                      (std::string(VOKA_SOURCE_ROOT) + "/sketch/molfile/tests/data/sodium_acetate_3d_obabel.mol").c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(window_, kImportMolfile);
    VokaAgentReset();
    auto models = [this] {
      int32_t groups = 0, models = 0;
      WithSketchWindow(window_, [&](SketchWindowData* d) {
        for (int32_t i = 0; i < d->sketch->itemCount; ++i)
          if (Sketch* c = GetObjChildSketch(d->sketch, i)) {
            ++groups;
            models += IsModelSketch(c);
          }
      });
      return std::make_pair(groups, models);
    };
    ASSERT_EQ(models(), std::make_pair(2, 2)) << Messages();
    Command(window_, kSelectAll);
    Answer("Lost Original Coordinates", button);
    FrameCommand(kObjectGroup);
    EXPECT_EQ(asked_, 1) << button;
    EXPECT_EQ(models(), button == 2 ? std::make_pair(2, 2) : std::make_pair(1, 0)) << button;
  }
}

// A fifth single bond on a carbon: no lower order cures it, so the warning
// has no "Reduce Bond Order"; Undo takes the bond back.
TEST_F(WindowEdits, AFifthBondOnACarbonIsWarnedAndUndone) {
  OpenText("neopentane\n  -VOKA-  0101261200\n\n"
           "  5  4  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0\n"
           "    1.5000    0.0000    0.0000 C   0  0\n"
           "   -0.7500    1.2990    0.0000 C   0  0\n"
           "   -0.7500   -1.2990    0.0000 C   0  0\n"
           "    0.7500    1.2990    0.0000 C   0  0\n"
           "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n  1  5  1  0\nM  END\n");
  Sprout(kSingleBondTool, "Valence Warning", 2);
  EXPECT_EQ(asked_, 1);
  EXPECT_FALSE(offered_);
  EXPECT_EQ(Orders(), std::vector<int32_t>(4, 1));
}

// A new bond that overfills an atom with a multiple bond: "Reduce Bond
// Order" keeps the new bond and lowers the bond that was there. The click
// lands on an unlabelled carbon as well as on a labelled oxygen.
TEST_F(WindowEdits, ReduceBondOrderLowersTheOlderBond) {
  struct Case {
    const char* first;  // the clicked atom, then its partner
    const char* second;
    int order;
    int32_t tool;
    std::vector<int32_t> orders;
  } cases[] = {{"O", "C", 2, kSingleBondTool, {1, 1}}, {"C", "C", 3, kDoubleBondTool, {2, 2}}};
  for (const Case& c : cases) {
    OpenText(std::string("two atoms\n  -VOKA-  0101261200\n\n"
                         "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                         "    1.5000    0.0000    0.0000 ") +
             c.first + "   0  0\n    0.0000    0.0000    0.0000 " + c.second + "   0  0\n  1  2  " +
             std::to_string(c.order) + "  0\nM  END\n");
    Sprout(c.tool, "Valence Warning", 3);
    EXPECT_EQ(asked_, 1) << c.first << c.order;
    EXPECT_TRUE(offered_) << c.first << c.order;
    EXPECT_EQ(Orders(), c.orders) << c.first << c.order;
  }
}

// Chemistry > Link Node on a selected atom with three bonds: no link node
// can be made there, and the message says what to select; nothing is
// added.
TEST_F(WindowEdits, ALinkNodeOnAnAtomWithThreeBondsIsRefusedWithItsMessage) {
  constexpr int32_t kLinkNode = 3072 + 10;
  OpenText("isobutane\n  -VOKA-  0101261200\n\n"
           "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0\n"
           "    1.5000    0.0000    0.0000 C   0  0\n"
           "   -0.7500    1.2990    0.0000 C   0  0\n"
           "   -0.7500   -1.2990    0.0000 C   0  0\n"
           "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\nM  END\n");
  WithSketchWindow(window_, [](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) d->sketch->items[i].flags &= ~kItemSelected;
    Sketch* m = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; i < m->itemCount; ++i) m->items[i].flags &= ~kItemSelected;
    m->items[0].flags |= kItemSelected;
  });
  std::string said;
  VokaAgentWhenWindow("#32770", "VOKA/Draw Message", [&said](HWND box) {
    char text[256] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    VokaAgentCommand(box, IDOK);
  });
  FrameCommand(kLinkNode);
  EXPECT_EQ(said, "Select two adjacent bonds and the atom between the bonds.");
  EXPECT_EQ(ForEachInMolecules(window_, kObjSgroup, [](Sketch*, int32_t) {}), 0);
}

// Clicks on a bond with the bond tools: the single-bond tool makes a single
// bond double, a double bond triple while both atoms keep a hydrogen, and
// a triple bond single; the double-bond tool moves the second line of its
// own bond round its three places.
TEST_F(WindowEdits, ClicksOnABondCycleItsOrderAndItsSecondLine) {
  OpenText("ethane\n  -VOKA-  0101261200\n\n"
           "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0\n"
           "    1.5000    0.0000    0.0000 C   0  0\n"
           "  1  2  1  0\nM  END\n");
  std::vector<int32_t> orders;
  for (int k = 0; k < 4; ++k) {
    ClickFirstBond(kSingleBondTool);
    orders.push_back(Orders().at(0));
  }
  EXPECT_EQ(orders, (std::vector<int32_t>{2, 3, 1, 2}));
  std::vector<int32_t> sides;
  for (int k = 0; k < 4; ++k) {
    ClickFirstBond(kDoubleBondTool);
    ForEachInMolecules(window_, kObjBond, [&](Sketch* s, int32_t i) { sides.push_back(static_cast<int32_t>((SkRec<SkBond>(s, i)->displayWord >> kBondShiftDblSide) & 3)); });
  }
  EXPECT_EQ(Orders(), std::vector<int32_t>{2});
  ASSERT_EQ(sides.size(), 4u);
  EXPECT_EQ(std::vector<int32_t>(sides.begin() + 1, sides.end()),
            (std::vector<int32_t>{sides[0] % 3 + 1, (sides[0] + 1) % 3 + 1, (sides[0] + 2) % 3 + 1}));
}

}  // namespace

namespace {

// Chemistry > the inspector on a mixture of one component read from a
// molfile: the formula shows the component inside its mixture, as the
// file's parent line nests them (the build had nested them the other way
// round and left each the other's parent).
TEST_F(WindowEdits, TheInspectorShowsAComponentInsideItsMixture) {
  constexpr int32_t kInspector = 3072 + 16;
  OpenText("mixture\n  -VOKA-  0101261200\n\n"
           "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0\n"
           "    1.5000    0.0000    0.0000 O   0  0\n"
           "  1  2  1  0\n"
           "M  STY  2   1 MIX   2 COM\n"
           "M  SPL  1   2   1\n"
           "M  SAL   1  2   1   2\n"
           "M  SAL   2  2   1   2\n"
           "M  SDI   1  4   -0.5000   -0.5000   -0.5000    0.5000\n"
           "M  SDI   1  4    2.0000    0.5000    2.0000   -0.5000\n"
           "M  SDI   2  4   -0.3000   -0.3000   -0.3000    0.3000\n"
           "M  SDI   2  4    1.8000    0.3000    1.8000   -0.3000\n"
           "M  END\n");
  FrameCommand(kInspector);
  std::string lines;
  for (const std::string& line : GetInspectorResultItemsForTest()) lines += line + "\n";
  EXPECT_NE(lines.find("Molecular formula: [[CH4O]c]mix"), std::string::npos) << lines;
  if (InspectorState* st = GetInspectorState()) CloseChemInspector(st);
}

}  // namespace

namespace {

// The S-group rules the inspector words for its default use, on S-groups
// read from molfiles: a repeat unit whose crossing bonds differ in order
// is a mismatch unless it repeats head to head; data on hydrogens alone
// is refused, data on an O-H pair is not.
TEST_F(WindowEdits, TheInspectorReportsTheRulesTheSgroupsBreak) {
  constexpr int32_t kInspector = 3072 + 16;
  const std::string chain =
      "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n"
      "    1.5000    0.0000    0.0000 C   0  0\n"
      "    3.0000    0.0000    0.0000 C   0  0\n"
      "    4.5000    0.0000    0.0000 C   0  0\n"
      "  1  2  1  0\n"
      "  2  3  1  0\n"
      "  3  4  2  0\n"
      "M  STY  1   1 SRU\n"
      "M  SAL   1  2   2   3\n"
      "M  SBL   1  2   1   3\n"
      "M  SMT   1 n\n"
      "M  SDI   1  4    0.7500   -0.5000    0.7500    0.5000\n"
      "M  SDI   1  4    3.7500    0.5000    3.7500   -0.5000\n";
  const std::string hydroxyl =
      "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 O   0  0\n"
      "    1.0000    0.0000    0.0000 H   0  0\n"
      "  1  2  1  0\n"
      "M  STY  1   1 DAT\n";
  const std::string mismatch = "Bond type mismatch", hydrogens = "Cannot attach data to hydrogen atoms";
  const struct {
    const char* name;
    std::string body;
    const std::string* reported;
    const std::string* silent;
  } cases[] = {
      {"head to tail", chain, &mismatch, nullptr},
      {"head to head", chain + "M  SCN  1   1 HH \n", nullptr, &mismatch},
      {"data on H", hydroxyl + "M  SAL   1  1   2\nM  SDT   1 tag\nM  SED   1 7\n", &hydrogens, nullptr},
      {"data on O-H", hydroxyl + "M  SAL   1  2   1   2\nM  SDT   1 tag\nM  SED   1 7\n", nullptr, &hydrogens},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenText(std::string(c.name) + "\n  -VOKA-  0101261200\n\n" + c.body + "M  END\n");
    FrameCommand(kInspector);
    std::string lines;
    for (const std::string& line : GetInspectorResultItemsForTest()) lines += line + "\n";
    if (c.reported) {
      EXPECT_NE(lines.find(*c.reported), std::string::npos) << lines;
    }
    if (c.silent) {
      EXPECT_EQ(lines.find(*c.silent), std::string::npos) << lines;
    }
    if (InspectorState* st = GetInspectorState()) CloseChemInspector(st);
  }
}

}  // namespace

namespace {

// f(level, item) for every live item of the tree.
template <typename F>
void ForTreeItems(Sketch* s, F f) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
    f(s, i);
    ForTreeItems(GetObjChildSketch(s, i), f);
  }
}

// A click with the Select tool where a repeat unit's bracket crosses its
// crossing bond picks the bond; on the bracket away from the bond it
// picks the S-group.
TEST_F(WindowEdits, ABracketClickedOverItsCrossingBondGivesWayToTheBond) {
  OpenText("sru\n  -VOKA-  0101261200\n\n"
           "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0\n"
           "    1.5000    0.0000    0.0000 C   0  0\n"
           "    3.0000    0.0000    0.0000 C   0  0\n"
           "  1  2  1  0\n"
           "  2  3  1  0\n"
           "M  STY  1   1 SRU\n"
           "M  SAL   1  1   2\n"
           "M  SBL   1  2   1   2\n"
           "M  SMT   1 n\n"
           "M  SDI   1  4    0.7500   -1.0000    0.7500    1.0000\n"
           "M  SDI   1  4    2.2500    1.0000    2.2500   -1.0000\n"
           "M  END\n");
  SendMessageA(window_->window, kSelectToolQuery, 1000, -1);
  Pump();
  // The first bracket's ends in device pixels.
  POINT ends[2] = {};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    BeginSketchDrawing();
    ForTreeItems(d->sketch, [&](Sketch* s, int32_t i) {
      if (s->items[i].type != kObjSgroup) return;
      SkRect b{};
      SkGetSgroupBracket(s, i, 0, &b);
      ends[0] = POINT{b.left, b.top};
      ends[1] = POINT{b.right, b.bottom};
    });
    for (POINT& p : ends) QELVirtualToLocalPoint(&p);
    EndSketchDrawing();
  });
  ASSERT_GT(std::abs(ends[1].y - ends[0].y), 12);
  struct Case {
    const char* where;
    POINT at;
    int32_t picked;  // the type of the selected item
  } cases[] = {
      {"over the bond", POINT{(ends[0].x + ends[1].x) / 2, (ends[0].y + ends[1].y) / 2}, kObjBond},
      {"near an end", POINT{(ends[0].x * 7 + ends[1].x) / 8, (ends[0].y * 7 + ends[1].y) / 8}, kObjSgroup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(VokaAgentMouseDown(window_->window, c.at.x, c.at.y, VOKA_BUTTON_LEFT));
    ASSERT_TRUE(VokaAgentMouseUp(window_->window, c.at.x, c.at.y, VOKA_BUTTON_LEFT));
    Pump();
    std::vector<int32_t> selected;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      ForTreeItems(d->sketch, [&](Sketch* s, int32_t i) {
        if ((s->items[i].flags & kItemSelected) && s->items[i].type != kObjMolGroup) selected.push_back(s->items[i].type);
      });
    });
    EXPECT_NE(std::find(selected.begin(), selected.end(), c.picked), selected.end());
    EXPECT_EQ(std::find(selected.begin(), selected.end(), c.picked == kObjBond ? kObjSgroup : kObjBond), selected.end());
    // Click on empty paper between cases.
    RECT r;
    GetClientRect(window_->window, &r);
    ASSERT_TRUE(VokaAgentClick(window_->window, r.right - 40, r.bottom - 40, VOKA_BUTTON_LEFT));
    Pump();
  }
}

}  // namespace

namespace {

// Object > Group on the two fragments of a salt makes one nesting group
// holding a group per fragment; Object > Ungroup gives the two groups back.
TEST_F(WindowEdits, GroupThenUngroupOfTwoFragments) {
  constexpr int32_t kSelectAll = 776, kObjectGroup = 1280 + 15, kObjectUngroup = 1280 + 16;
  OpenText("salt\n  -VOKA-  0101261200\n\n"
           "  3  1  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0\n"
           "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0\n"
           "    4.0000    0.0000    0.0000 Na  0  0\n"
           "  1  2  1  0\n"
           "M  END\n");
  // The top-level groups with the kind of each and the number of
  // groups each holds.
  auto groups = [this] {
    std::vector<std::pair<int32_t, int32_t>> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        Sketch* c = GetObjChildSketch(d->sketch, i);
        if (c == nullptr || (d->sketch->items[i].flags & kItemDeleted)) continue;
        int32_t inner = 0;
        for (int32_t k = 0; k < c->itemCount; ++k) inner += GetObjChildSketch(c, k) != nullptr;
        out.push_back({GetMolType(d->sketch, i), inner});
      }
    });
    return out;
  };
  ASSERT_EQ(groups().size(), 2u);
  Command(window_, kSelectAll);
  FrameCommand(kObjectGroup);
  std::vector<std::pair<int32_t, int32_t>> grouped = groups();
  ASSERT_EQ(grouped.size(), 1u);
  EXPECT_EQ(grouped[0], std::make_pair(kMolTypeNesting, 2));
  EXPECT_EQ(ForEachInMolecules(window_, kObjAtom, [](Sketch*, int32_t) {}), 0) << "the atoms lie a level deeper";
  FrameCommand(kObjectUngroup);
  std::vector<std::pair<int32_t, int32_t>> ungrouped = groups();
  ASSERT_EQ(ungrouped.size(), 2u);
  EXPECT_EQ(ForEachInMolecules(window_, kObjAtom, [](Sketch*, int32_t) {}), 3);
}

}  // namespace

namespace {

// With only a repeat unit selected the Object menu offers Clean Brackets;
// it stands the unit's skewed brackets of unequal length across their
// bonds, each centred on its bond and as long as the other.
TEST_F(WindowEdits, CleanBracketsStandsTheBracketsAcrossTheirBonds) {
  constexpr int32_t kCleanCommand = 1280 + 7;
  OpenText("sru\n  -VOKA-  0101261200\n\n"
           "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0\n"
           "    1.5000    0.0000    0.0000 C   0  0\n"
           "    3.0000    0.0000    0.0000 C   0  0\n"
           "  1  2  1  0\n"
           "  2  3  1  0\n"
           "M  STY  1   1 SRU\n"
           "M  SAL   1  1   2\n"
           "M  SBL   1  2   1   2\n"
           "M  SMT   1 n\n"
           "M  SDI   1  4    0.5000   -1.0000    0.9000    1.5000\n"
           "M  SDI   1  4    2.4000    2.0000    2.2000   -2.0000\n"
           "M  END\n");
  // Select the unit alone with the Select tool on its first bracket.
  SendMessageA(window_->window, kSelectToolQuery, 1000, -1);
  Pump();
  auto brackets = [this] {
    std::vector<SkRect> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      ForTreeItems(d->sketch, [&](Sketch* s, int32_t i) {
        if (s->items[i].type != kObjSgroup) return;
        for (int32_t k = 0; k < SkGetSgroupBracketCount(s, i); ++k) {
          SkRect b{};
          SkGetSgroupBracket(s, i, k, &b);
          out.push_back(b);
        }
      });
    });
    return out;
  };
  std::vector<SkRect> before = brackets();
  ASSERT_EQ(before.size(), 2u);
  POINT end{before[0].left, before[0].top};
  POINT other{before[0].right, before[0].bottom};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    BeginSketchDrawing();
    QELVirtualToLocalPoint(&end);
    QELVirtualToLocalPoint(&other);
    EndSketchDrawing();
  });
  POINT at{(end.x * 7 + other.x) / 8, (end.y * 7 + other.y) / 8};
  ASSERT_TRUE(VokaAgentClick(window_->window, at.x, at.y, VOKA_BUTTON_LEFT));
  Pump();
  HWND frame = QELGetFrameHandle();
  SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  char text[80] = {};
  GetMenuStringA(GetMenu(frame), kCleanCommand, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string(text).rfind("Cl&ean Brackets", 0), 0u) << text;
  FrameCommand(kCleanCommand);
  std::vector<SkRect> after = brackets();
  ASSERT_EQ(after.size(), 2u);
  double bondY = 0;
  ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) { bondY = SkGetAtomXY(s, i).y; });
  for (const SkRect& b : after) {
    EXPECT_EQ(b.left, b.right) << "across the horizontal bond";
    EXPECT_NEAR((b.top + b.bottom) / 2.0, bondY, 2.0);
  }
  EXPECT_EQ(std::abs(after[0].bottom - after[0].top), std::abs(after[1].bottom - after[1].top));
}

}  // namespace

namespace {

// A bond dragged with the single-bond tool from an atom of one molecule
// onto an atom of another joins them into one molecule; with "Highlight
// last drawn atoms and bonds" on the new bond stays selected, with it off
// it does not.
TEST_F(WindowEdits, ABondDraggedBetweenTwoMoleculesJoinsThem) {
  for (int32_t highlight : {0, 1}) {
    SCOPED_TRACE(highlight);
    GetDrawProgramSettings()->general.highlightLast = highlight;
    OpenText("two\n  -VOKA-  0101261200\n\n"
             "  2  0  0  0  0  0  0  0  0  0999 V2000\n"
             "    0.0000    0.0000    0.0000 C   0  0\n"
             "    3.0000    0.0000    0.0000 O   0  0\n"
             "M  END\n");
    auto groups = [this] {
      int32_t n = 0;
      WithSketchWindow(window_, [&](SketchWindowData* d) {
        for (int32_t i = 0; i < d->sketch->itemCount; ++i)
          n += GetObjChildSketch(d->sketch, i) != nullptr && !(d->sketch->items[i].flags & kItemDeleted);
      });
      return n;
    };
    ASSERT_EQ(groups(), 2);
    SendMessageA(window_->window, kSelectToolQuery, kSingleBondTool, -1);
    Pump();
    std::vector<POINT> at;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      SkRealPoint p = SkGetAtomXY(s, i);
      at.push_back(POINT{static_cast<LONG>(p.x), static_cast<LONG>(p.y)});
    });
    ASSERT_EQ(at.size(), 2u);
    PushSketchWindow(window_);
    BeginSketchDrawing();
    for (POINT& p : at) QELVirtualToLocalPoint(&p);
    EndSketchDrawing();
    PopSketchWindow();
    HWND w = window_->window;
    ASSERT_TRUE(VokaAgentMouseDown(w, at[0].x, at[0].y, VOKA_BUTTON_LEFT));
    for (int k = 1; k <= 8; ++k)
      VokaAgentMouseMove(w, at[0].x + (at[1].x - at[0].x) * k / 8, at[0].y + (at[1].y - at[0].y) * k / 8);
    ASSERT_TRUE(VokaAgentMouseUp(w, at[1].x, at[1].y, VOKA_BUTTON_LEFT));
    Pump();
    EXPECT_EQ(groups(), 1);
    int32_t bonds = 0, selected = 0;
    ForEachInMolecules(window_, kObjBond, [&](Sketch* s, int32_t i) {
      ++bonds;
      selected += (s->items[i].flags & kItemSelected) != 0;
    });
    EXPECT_EQ(bonds, 1);
    EXPECT_EQ(selected, highlight);
    EXPECT_EQ(ForEachInMolecules(window_, kObjAtom, [](Sketch*, int32_t) {}), 2);
  }
}

}  // namespace

namespace {

// A click with the Plus tool puts a plus sign centred where it was made.
TEST_F(WindowEdits, ThePlusToolPutsAPlusSignWhereItClicks) {
  constexpr int32_t kPlusTool = 1105;
  OpenLoneAtom("C", kPlusTool);
  RECT c;
  GetClientRect(window_->window, &c);
  POINT at{c.right - 150, c.bottom - 100};
  ASSERT_TRUE(VokaAgentClick(window_->window, at.x, at.y, VOKA_BUTTON_LEFT));
  Pump();
  std::vector<SkRect> plus;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    ForTreeItems(d->sketch, [&](Sketch* s, int32_t i) {
      if (s->items[i].type != kObjText || !IsTextPlusSign(s, i)) return;
      SkRect r{};
      GetObjBounds(s, i, &r);
      plus.push_back(r);
    });
    BeginSketchDrawing();
    QELLocalToVirtualPoint(&at);
    EndSketchDrawing();
  });
  ASSERT_EQ(plus.size(), 1u);
  EXPECT_NEAR((plus[0].left + plus[0].right) / 2.0, at.x, 15);
  EXPECT_NEAR((plus[0].top + plus[0].bottom) / 2.0, at.y, 15);
}

}  // namespace

namespace {

// The multi-bond tool draws a zigzag chain of as many bonds as the drag
// reaches; moving back along it takes its last bonds away again, and a
// release near the start is a single-bond click (one bond sprouted).
TEST_F(WindowEdits, TheMultiBondToolFollowsTheDragOutAndBack) {
  constexpr int32_t kMultiBondTool = 1107;
  struct Case {
    const char* name;
    int out;   // pixels dragged to the right
    int back;  // then back to this many pixels
  };
  const Case cases[] = {{"out", 160, 160}, {"out and back", 160, 60}, {"a click", 4, 4}};
  std::vector<int32_t> bonds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLoneAtom("N", kMultiBondTool);
    RECT r;
    GetClientRect(window_->window, &r);
    POINT from{r.right / 2 - 80, r.bottom - 120};
    HWND w = window_->window;
    ASSERT_TRUE(VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT));
    for (int k = 1; k <= 16; ++k) VokaAgentMouseMove(w, from.x + c.out * k / 16, from.y);
    // Back a little above the start's line, along the zigzag's upper
    // points (exactly on the line the way back and a turn down tie).
    int up = c.back == c.out ? 0 : 3;
    for (int k = 1; k <= 16; ++k) VokaAgentMouseMove(w, from.x + c.out + (c.back - c.out) * k / 16, from.y - up);
    ASSERT_TRUE(VokaAgentMouseUp(w, from.x + c.back, from.y - up, VOKA_BUTTON_LEFT));
    Pump();
    int32_t n = ForEachInMolecules(window_, kObjBond, [](Sketch*, int32_t) {});
    // The new chain's atoms besides the nitrogen: one more than its bonds.
    EXPECT_EQ(ForEachInMolecules(window_, kObjAtom, [](Sketch*, int32_t) {}), 1 + n + 1);
    bonds.push_back(n);
  }
  ASSERT_EQ(bonds.size(), 3u);
  EXPECT_GE(bonds[0], 4);
  EXPECT_GE(bonds[1], 1);
  EXPECT_LT(bonds[1], bonds[0]) << "moving back took bonds away";
  EXPECT_EQ(bonds[2], 1) << "a click sprouts one bond";
}

}  // namespace

namespace {

// Residue > Create on a selection that cuts through a repeat unit (it
// takes one of the unit's crossing bonds but not the other) is refused
// with its message and adds nothing.
TEST_F(WindowEdits, AResidueThatCutsARepeatUnitIsRefused) {
  constexpr int32_t kCreateResidue = 5120 + 1;
  OpenText("sru\n  -VOKA-  0101261200\n\n"
           "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0\n"
           "    1.5000    0.0000    0.0000 C   0  0\n"
           "    3.0000    0.0000    0.0000 C   0  0\n"
           "    4.5000    0.0000    0.0000 C   0  0\n"
           "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n"
           "M  STY  1   1 SRU\n"
           "M  SAL   1  2   2   3\n"
           "M  SBL   1  2   1   3\n"
           "M  SMT   1 n\n"
           "M  SDI   1  4    0.7500   -1.0000    0.7500    1.0000\n"
           "M  SDI   1  4    3.7500    1.0000    3.7500   -1.0000\n"
           "M  END\n");
  // Atoms 1 and 2 with the bond between them: the unit's first crossing
  // bond, not its second.
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    ForTreeItems(d->sketch, [&](Sketch* s, int32_t i) {
      s->items[i].flags &= ~kItemSelected;
      if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->number <= 2) s->items[i].flags |= kItemSelected;
      if (s->items[i].type == kObjBond) {
        SkBond* b = SkRec<SkBond>(s, i);
        if (SkRec<SkAtom>(s, b->atom1)->number <= 2 && SkRec<SkAtom>(s, b->atom2)->number <= 2)
          s->items[i].flags |= kItemSelected;
      }
    });
  });
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    SetDlgItemTextA(d, 102, "Xx");  // the prompt's field
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  size_t said = Messages().size();
  FrameCommand(kCreateResidue);
  EXPECT_NE(Messages().find("Residues cannot overlap unless one is completely nested within the other.", said),
            std::string::npos)
      << Messages().substr(said);
  int32_t sgroups = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    ForTreeItems(d->sketch, [&](Sketch* s, int32_t i) { sgroups += s->items[i].type == kObjSgroup; });
  });
  EXPECT_EQ(sgroups, 1) << "only the repeat unit";
  EXPECT_EQ(ForEachInMolecules(window_, kObjAtom, [](Sketch*, int32_t) {}), 4);
}

}  // namespace

// The bracket tool as the user reaches it in the drawing program: a drag
// at device pixels opens Create Brackets beside the window, what the
// dialog shows goes into the pending S-group at once, and Apply commits
// it. The pending S-group lives across events, so the same runs with
// every lock of a sketch putting it at a new address.
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/memory.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "core/controls/combo_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr int32_t kBracketTool = 1115;
constexpr int32_t kApplyButton = 1;
constexpr int32_t kMixture = 14;

struct SeenSgroup {
  int32_t type;
  int32_t brackets;
};

class BracketToolProgram : public BenzeneWindowTest {
 protected:
  void TearDown() override {
    VokaMemorySetMoveOnLock(false);
    // The bracket attributes last applied are the process's: the next
    // test starts from the built-in ones.
    SetDefaultBracketAttributes(nullptr);
    ResetBracketAttributes(nullptr, GetCreateBracketsAttributes());
    BenzeneWindowTest::TearDown();
  }
  void Tool(int32_t tool) {
    SendMessageA(window_->window, kQueryFirst + 0, static_cast<WPARAM>(tool), -1);
    Pump();
  }
  void Drag(POINT from, POINT to) {
    HWND w = window_->window;
    KeepDialogAside();
    ASSERT_TRUE(VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT));
    for (int k = 1; k <= 8; ++k)
      VokaAgentMouseMove(w, from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8);
    ASSERT_TRUE(VokaAgentMouseUp(w, to.x, to.y, VOKA_BUTTON_LEFT));
    Pump();
  }
  // A pair of brackets dragged round the ring, whose atoms the agent
  // places at device pixels.
  void BracketTheRing() {
    Tool(kBracketTool);
    RECT box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (int32_t atom = 1; atom <= 6; ++atom) {
      POINT p{-1, -1};
      SendMessageA(window_->window, kQueryFirst + 16, static_cast<WPARAM>(atom), reinterpret_cast<LPARAM>(&p));
      ASSERT_GE(p.x, 0) << atom;
      box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
    }
    Drag(POINT{box.left - 25, box.top - 20}, POINT{box.right + 25, box.bottom + 20});
  }
  std::vector<SeenSgroup> Sgroups() {
    std::vector<SeenSgroup> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      std::vector<Sketch*> levels{d->sketch};
      for (size_t k = 0; k < levels.size(); ++k)
        for (int32_t i = 0; i < levels[k]->itemCount; ++i) {
          if (levels[k]->items[i].rec == nullptr || (levels[k]->items[i].flags & kItemDeleted)) continue;
          if (levels[k]->items[i].type == kObjSgroup)
            out.push_back({SkGetSgroupType(levels[k], i), SkGetSgroupBracketCount(levels[k], i)});
          if (Sketch* child = GetObjChildSketch(levels[k], i)) levels.push_back(child);
        }
    });
    return out;
  }
  HWND Dialog() {
    BracketDialogState* st = GetBracketDialogState();
    return st && st->dialogWindow ? st->dialogWindow->window : HWND(0);
  }
  // The pending brackets' dialog kept off the drawing before a click.
  void KeepDialogAside() { MoveOffTheDrawing(Dialog()); }
  void ChooseType(int32_t type) {
    QELComboBoxSetCurrent(GetBracketDialogState()->dialogWindow, kBracketTypeList, BracketTypeListPos(type) + 1);
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kBracketTypeList, 9), 0);  // CBN_SELENDOK
    Pump();
  }
  // A window on the molfile text, made the active one.
  void OpenText(const std::string& file, const std::string& text) {
    std::string name = Doc(file);
    std::ofstream(name) << text;
    window_ = OpenFileInWindow(name.c_str(), 33);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
  }
  // A window on a chain of four carbons.
  void OpenChain() {
    OpenText("chain.mol", "chain\n  -VOKA-  0101261200\n\n"
                          "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                          "    0.0000    0.0000    0.0000 C   0  0\n"
                          "    1.5000    0.0000    0.0000 C   0  0\n"
                          "    3.0000    0.0000    0.0000 C   0  0\n"
                          "    4.5000    0.0000    0.0000 C   0  0\n"
                          "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\nM  END\n");
  }
  // The molfile text opened and the bracket tool's brackets put across
  // the bonds 1-2 and 2-3, pending in the dialog.
  void BracketAtomTwoOf(const std::string& file, const std::string& text) {
    OpenText(file, text);
    Tool(kBracketTool);
    ClickBond(1, 2);
    ClickBond(2, 3);
    ASSERT_NE(Dialog(), HWND(0));
  }
  POINT AtomPoint(int32_t number) {
    POINT p{-1, -1};
    SendMessageA(window_->window, kQueryFirst + 16, static_cast<WPARAM>(number), reinterpret_cast<LPARAM>(&p));
    return p;
  }
  // A click of the bracket tool on the bond between two atoms, at its
  // middle or moved along it by dx pixels.
  void ClickBond(int32_t a, int32_t b, int dx = 0) {
    POINT p = AtomPoint(a), q = AtomPoint(b);
    ASSERT_GE(p.x, 0);
    KeepDialogAside();
    ASSERT_TRUE(VokaAgentClick(window_->window, (p.x + q.x) / 2 + dx, (p.y + q.y) / 2, VOKA_BUTTON_LEFT));
    Pump();
  }
  std::vector<int32_t> Elements() {
    std::vector<int32_t> out;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) { out.push_back(SkAtomItem(s, i)->element); });
    return out;
  }
  void TypeChosenThenApply() {
    BracketTheRing();
    ASSERT_NE(Dialog(), HWND(0));
    std::vector<SeenSgroup> pending = Sgroups();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].brackets, 2);
    ChooseType(kMixture);
    pending = Sgroups();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].type, kMixture) << "the pending S-group takes the type at once";
    SendMessageA(Dialog(), WM_COMMAND, kApplyButton, 0);
    Pump();
    std::vector<SeenSgroup> kept = Sgroups();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].type, kMixture);
    EXPECT_EQ(kept[0].brackets, 2);
    // Another tool ends the dialog with nothing pending.
    Tool(1000);
    EXPECT_EQ(GetBracketDialogState(), nullptr);
    EXPECT_EQ(Sgroups().size(), 1u);
  }
};

TEST_F(BracketToolProgram, ATypeChosenInTheDialogGoesIntoThePendingBracketsAndApplyKeepsIt) {
  TypeChosenThenApply();
}

TEST_F(BracketToolProgram, ThePendingBracketsSurviveSketchesMovingBetweenEvents) {
  VokaMemorySetMoveOnLock(true);
  TypeChosenThenApply();
}

// Cancel takes the pending brackets back, also when the sketches moved
// since they were drawn.
TEST_F(BracketToolProgram, CancelTakesThePendingBracketsBack) {
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving);
    VokaMemorySetMoveOnLock(moving);
    BracketTheRing();
    ASSERT_NE(Dialog(), HWND(0));
    ASSERT_EQ(Sgroups().size(), 1u);
    SendMessageA(Dialog(), WM_COMMAND, kBracketCancelButton, 0);
    Pump();
    EXPECT_EQ(GetBracketDialogState(), nullptr);
    EXPECT_TRUE(Sgroups().empty());
  }
}

// With "Automatically add * atoms" on, a repeat unit made by clicking
// two bonds of a chain closes its open ends with star atoms once Apply
// commits it; the unit selected and cleared gives them back as carbons.
TEST_F(BracketToolProgram, StarAtomsCloseTheUnitAndGoBackToCarbonWithIt) {
  GetDrawProgramSettings()->bracket.autoStar = 1;
  OpenChain();
  Tool(kBracketTool);
  ClickBond(1, 2);
  ClickBond(3, 4);
  ASSERT_NE(Dialog(), HWND(0));
  SendMessageA(Dialog(), WM_COMMAND, kApplyButton, 0);
  Pump();
  ASSERT_EQ(Sgroups().size(), 1u);
  EXPECT_EQ(Elements(), (std::vector<int32_t>{kElemStar, kElemCarbon, kElemCarbon, kElemStar}));
  // The Select tool on the first bracket, off the bond it crosses.
  Tool(1000);
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  POINT end{-1, -1};
  SendMessageA(window_->window, kQueryFirst + 12, 1, reinterpret_cast<LPARAM>(&end));
  POINT mid = AtomPoint(1), next = AtomPoint(2);
  mid = POINT{(mid.x + next.x) / 2, (mid.y + next.y) / 2};
  ASSERT_GE(end.x, 0);
  POINT at{(end.x * 3 + mid.x) / 4, (end.y * 3 + mid.y) / 4};
  KeepDialogAside();
  ASSERT_TRUE(VokaAgentClick(window_->window, at.x, at.y, VOKA_BUTTON_LEFT));
  Pump();
  Menu(774);  // Edit > Clear
  EXPECT_TRUE(Sgroups().empty());
  EXPECT_EQ(Elements(), std::vector<int32_t>(4, kElemCarbon));
}

// Edit > Undo while the brackets are pending takes them away and parks
// the edit; a second Undo brings them back pending, with the tool and its
// dialog, and Apply then commits them. Edit > Clear while they are pending
// takes them away too. The same with the sketches moving at every lock.
TEST_F(BracketToolProgram, UndoParksThePendingBracketsAndASecondUndoBringsThemBack) {
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving);
    VokaMemorySetMoveOnLock(moving);
    BracketTheRing();
    ASSERT_EQ(Sgroups().size(), 1u);
    // With the dialog open the sketch menus are grayed but Edit, which
    // reaches the pending brackets.
    EXPECT_EQ(QELIsMenuItemDisabled(768), 0);
    EXPECT_NE(QELIsMenuItemDisabled(1280), 0);
    Menu(769);  // Edit > Undo
    EXPECT_TRUE(Sgroups().empty());
    Tool(1000);
    EXPECT_EQ(GetBracketDialogState(), nullptr);
    Menu(769);
    ASSERT_EQ(Sgroups().size(), 1u);
    ASSERT_NE(Dialog(), HWND(0));
    WithSketchWindow(window_, [](SketchWindowData* d) {
      EXPECT_EQ(d->toolId, kBracketTool);
      EXPECT_EQ(d->pressedButton, GetPaletteButtonWindow(26)) << "the tool's own palette button";
    });
    SendMessageA(Dialog(), WM_COMMAND, kApplyButton, 0);
    Pump();
    std::vector<SeenSgroup> kept = Sgroups();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].brackets, 2);
    // Undo after the commit takes only the committed S-group away.
    Menu(769);
    EXPECT_TRUE(Sgroups().empty());
    EXPECT_EQ(GetBracketDialogState() != nullptr && GetBracketDialogState()->pendingEdit != nullptr, false);
    // New pending brackets: Clear takes them away.
    BracketTheRing();
    ASSERT_EQ(Sgroups().size(), 1u);
    Menu(774);  // Edit > Clear
    EXPECT_TRUE(Sgroups().empty());
    EXPECT_EQ(ForEachInMolecules(window_, kObjAtom, [](Sketch*, int32_t) {}), 6);
    Tool(1000);
  }
}

// A click of the bracket tool on a bracket read from a file takes its
// S-group up: the dialog shows its type, a type chosen there goes into it
// and Apply keeps it; taken up again, Cancel leaves it as it was.
TEST_F(BracketToolProgram, ABracketClickedTakesItsSgroupUp) {
  OpenText("sru.mol", "sru\n  -VOKA-  0101261200\n\n"
                         "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                         "    0.0000    0.0000    0.0000 C   0  0\n"
                         "    1.5000    0.0000    0.0000 C   0  0\n"
                         "    3.0000    0.0000    0.0000 C   0  0\n"
                         "  1  2  1  0\n  2  3  1  0\n"
                         "M  STY  1   1 SRU\nM  SAL   1  1   2\nM  SBL   1  2   1   2\nM  SMT   1 n\n"
                         "M  SDI   1  4    0.7500   -1.0000    0.7500    1.0000\n"
                         "M  SDI   1  4    2.2500    1.0000    2.2500   -1.0000\nM  END\n");
  constexpr int32_t kCopolymer = 6;
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving);
    VokaMemorySetMoveOnLock(moving);
    Tool(kBracketTool);
    auto takeUp = [&] {
      POINT end{-1, -1}, a = AtomPoint(1), b = AtomPoint(2);
      SendMessageA(window_->window, kQueryFirst + 12, 1, reinterpret_cast<LPARAM>(&end));
      ASSERT_GE(end.x, 0);
      POINT at{(end.x * 3 + (a.x + b.x) / 2) / 4, (end.y * 3 + (a.y + b.y) / 2) / 4};
      KeepDialogAside();
      ASSERT_TRUE(VokaAgentClick(window_->window, at.x, at.y, VOKA_BUTTON_LEFT));
      Pump();
    };
    takeUp();
    ASSERT_NE(Dialog(), HWND(0));
    ASSERT_NE(GetBracketDialogState()->pendingEdit, nullptr);
    int32_t shown = QELComboBoxGetCurrent(GetBracketDialogState()->dialogWindow, kBracketTypeList);
    EXPECT_EQ(BracketTypeFromListPos(shown - 1), moving ? kCopolymer : 3);
    ChooseType(moving ? 3 : kCopolymer);
    SendMessageA(Dialog(), WM_COMMAND, kApplyButton, 0);
    Pump();
    std::vector<SeenSgroup> kept = Sgroups();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].type, moving ? 3 : kCopolymer);
    EXPECT_EQ(kept[0].brackets, 2);
    // Taken up again, another type chosen, then Cancel: as before.
    takeUp();
    ASSERT_NE(Dialog(), HWND(0));
    ChooseType(16);
    EXPECT_EQ(Sgroups()[0].type, 16);
    SendMessageA(Dialog(), WM_COMMAND, kBracketCancelButton, 0);
    Pump();
    kept = Sgroups();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].type, moving ? 3 : kCopolymer);
    EXPECT_EQ(kept[0].brackets, 2);
    Tool(1000);
  }
}

// A click on a bracket of the pending S-group turns it: the bracket put
// across a bond by a click stands across it; clicked near its end it
// turns by a quarter.
TEST_F(BracketToolProgram, APendingBracketClickedTurnsAQuarter) {
  OpenChain();
  Tool(kBracketTool);
  ClickBond(1, 2);
  ASSERT_NE(Dialog(), HWND(0));
  auto bracket = [this] {
    SkRect b{};
    POINT ends[2] = {};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      std::vector<Sketch*> levels{d->sketch};
      for (size_t k = 0; k < levels.size(); ++k)
        for (int32_t i = 0; i < levels[k]->itemCount; ++i) {
          if (levels[k]->items[i].type == kObjSgroup && SkGetSgroupBracketCount(levels[k], i) > 0)
            SkGetSgroupBracket(levels[k], i, 0, &b);
          if (Sketch* child = GetObjChildSketch(levels[k], i)) levels.push_back(child);
        }
      BeginSketchDrawing();
      ends[0] = POINT{b.left, b.top};
      ends[1] = POINT{b.right, b.bottom};
      for (POINT& p : ends) QELVirtualToLocalPoint(&p);
      EndSketchDrawing();
    });
    return std::make_pair(ends[0], ends[1]);
  };
  auto [a, b] = bracket();
  ASSERT_GT(std::abs(b.y - a.y), std::abs(b.x - a.x)) << "across the horizontal bond";
  POINT at{(a.x * 7 + b.x) / 8, (a.y * 7 + b.y) / 8};
  KeepDialogAside();
  ASSERT_TRUE(VokaAgentClick(window_->window, at.x, at.y, VOKA_BUTTON_LEFT));
  Pump();
  auto [c, d] = bracket();
  EXPECT_GT(std::abs(d.x - c.x), std::abs(d.y - c.y)) << "turned along the bond";
  ASSERT_EQ(Sgroups().size(), 1u);
  SendMessageA(Dialog(), WM_COMMAND, kBracketCancelButton, 0);
  Pump();
}

// A second click on a bond that carries a pending bracket takes that
// bracket away again; brackets dragged round empty paper enclose nothing
// and leave nothing once the tool is left.
TEST_F(BracketToolProgram, ASecondClickOnABondTakesItsBracketAwayAndEmptyBracketsGo) {
  OpenChain();
  Tool(kBracketTool);
  ClickBond(1, 2);
  ASSERT_EQ(Sgroups().size(), 1u);
  EXPECT_EQ(Sgroups()[0].brackets, 1);
  ClickBond(3, 4);
  EXPECT_EQ(Sgroups()[0].brackets, 2);
  ClickBond(3, 4, 8);  // off the first click's place: no double click
  ASSERT_EQ(Sgroups().size(), 1u);
  EXPECT_EQ(Sgroups()[0].brackets, 1);
  SendMessageA(Dialog(), WM_COMMAND, kBracketCancelButton, 0);
  Pump();
  EXPECT_TRUE(Sgroups().empty());
  RECT c;
  GetClientRect(window_->window, &c);
  Tool(kBracketTool);
  Drag(POINT{c.right - 200, c.bottom - 150}, POINT{c.right - 80, c.bottom - 60});
  for (const SeenSgroup& g : Sgroups()) EXPECT_EQ(g.brackets, 0);
  Tool(1000);
  EXPECT_TRUE(Sgroups().empty());
  EXPECT_EQ(GetBracketDialogState(), nullptr);
}

// A component committed with order 3 leaves the order field showing 4
// for the next one.
TEST_F(BracketToolProgram, AComponentsOrderAdvancesForTheNext) {
  constexpr int32_t kComponent = 13;
  BracketTheRing();
  ASSERT_NE(Dialog(), HWND(0));
  ChooseType(kComponent);
  SetDlgItemTextA(Dialog(), kBracketLabelField, "3");
  SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kBracketLabelField, 0x300), 0);  // the field changed
  Pump();
  SendMessageA(Dialog(), WM_COMMAND, kApplyButton, 0);
  Pump();
  int32_t order = -1;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    std::vector<Sketch*> levels{d->sketch};
    for (size_t k = 0; k < levels.size(); ++k)
      for (int32_t i = 0; i < levels[k]->itemCount; ++i) {
        if (SkSgroup* g = levels[k]->items[i].type == kObjSgroup ? SkSgroupItem(levels[k], i) : nullptr) order = g->componentOrder;
        if (Sketch* child = GetObjChildSketch(levels[k], i)) levels.push_back(child);
      }
  });
  EXPECT_EQ(order, 3);
  char shown[16] = {};
  GetDlgItemTextA(Dialog(), kBracketLabelField, shown, sizeof shown);
  EXPECT_STREQ(shown, "4");
}

// The dialog follows the active window: another window opened and made
// active, without a pending edit, closes it and leaves the first window's
// brackets pending; back on the first window it opens again on them.
TEST_F(BracketToolProgram, TheDialogFollowsTheActiveWindow) {
  BracketTheRing();
  ASSERT_NE(Dialog(), HWND(0));
  QELWindowRecord* first = window_;
  QELWindowRecord* other = OpenFileInWindow(Fixture("aspirin.mol").c_str(), 33);
  ASSERT_NE(other, nullptr);
  QELMakeWindowActive(other);
  Pump();
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  WithSketchWindow(first, [](SketchWindowData* d) { EXPECT_NE(d->pendingBracketEdit, nullptr) << "still pending"; });
  QELMakeWindowActive(first);
  Pump();
  ASSERT_NE(GetBracketDialogState(), nullptr);
  EXPECT_EQ(GetBracketDialogState()->servedWindow, first);
  EXPECT_NE(GetBracketDialogState()->pendingEdit, nullptr);
  SendMessageA(Dialog(), WM_COMMAND, kApplyButton, 0);
  Pump();
  ASSERT_EQ(Sgroups().size(), 1u);
  EXPECT_EQ(Sgroups()[0].brackets, 2);
}

// With Shift the tool draws one bracket along the line dragged: across a
// bond it stays, as a bracket standing across that bond; across nothing
// it goes again.
TEST_F(BracketToolProgram, ShiftDrawsOneBracketAlongTheLine) {
  OpenChain();
  Tool(kBracketTool);
  POINT a = AtomPoint(1), b = AtomPoint(2);
  POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  VokaAgentKey(VK_SHIFT, true);
  Pump();
  Drag(POINT{mid.x + 3, mid.y - 25}, POINT{mid.x - 3, mid.y + 25});
  VokaAgentKey(VK_SHIFT, false);
  Pump();
  std::vector<SeenSgroup> seen = Sgroups();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].brackets, 1) << "one bracket across the bond";
  // A line across empty paper adds no bracket.
  RECT c;
  GetClientRect(window_->window, &c);
  VokaAgentKey(VK_SHIFT, true);
  Pump();
  Drag(POINT{c.right - 60, c.bottom - 150}, POINT{c.right - 60, c.bottom - 60});
  VokaAgentKey(VK_SHIFT, false);
  Pump();
  seen = Sgroups();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].brackets, 1);
  SendMessageA(Dialog(), WM_COMMAND, kBracketCancelButton, 0);
  Pump();
  EXPECT_TRUE(Sgroups().empty());
}

// A Shift-click on another fragment while brackets are pending takes its
// molecule group into the pending S-group; a second one leaves it out.
TEST_F(BracketToolProgram, AShiftClickTakesAFragmentInAndOut) {
  BracketAtomTwoOf("two.mol", "two\n  -VOKA-  0101261200\n\n"
                              "  4  2  0  0  0  0  0  0  0  0999 V2000\n"
                              "    0.0000    0.0000    0.0000 C   0  0\n"
                              "    1.5000    0.0000    0.0000 C   0  0\n"
                              "    3.0000    0.0000    0.0000 C   0  0\n"
                              "    3.0000   -3.0000    0.0000 Cl  0  0\n"
                              "  1  2  1  0\n  2  3  1  0\nM  END\n");
  if (HasFatalFailure()) return;
  auto counts = [] {
    BracketEdit* e = GetBracketDialogState()->pendingEdit;
    int in = 0, out = 0;
    for (int32_t k = 0; e && k < e->included.capacity; ++k) in += e->included.entries[k].sketch != nullptr;
    for (int32_t k = 0; e && k < e->excluded.capacity; ++k) out += e->excluded.entries[k].sketch != nullptr;
    return std::make_pair(in, out);
  };
  ASSERT_EQ(counts(), std::make_pair(0, 0));
  POINT cl = AtomPoint(4);
  ASSERT_GE(cl.x, 0);
  for (auto expected : {std::make_pair(1, 0), std::make_pair(0, 1)}) {
    VokaAgentKey(VK_SHIFT, true);
    Pump();
    KeepDialogAside();
    ASSERT_TRUE(VokaAgentClick(window_->window, cl.x, cl.y, VOKA_BUTTON_LEFT));
    Pump();
    VokaAgentKey(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(counts(), expected);
    cl.x += 5;  // no double click
    cl.y += 3;
  }
  SendMessageA(Dialog(), WM_COMMAND, kBracketCancelButton, 0);
  Pump();
}

// Brackets across the two bonds of a charged unit take in the counter-ion
// beside it: after Apply the chloride near the nitrogen belongs to the
// S-group too, a far one does not.
TEST_F(BracketToolProgram, BracketsRoundACationTakeInItsCounterIon) {
  BracketAtomTwoOf("salt.mol", "salt\n  -VOKA-  0101261200\n\n"
                               "  5  2  0  0  0  0  0  0  0  0999 V2000\n"
                               "    0.0000    0.0000    0.0000 C   0  0\n"
                               "    1.5000    0.0000    0.0000 N   0  3\n"
                               "    3.0000    0.0000    0.0000 C   0  0\n"
                               "    1.5000   -1.3000    0.0000 Cl  0  5\n"
                               "    9.0000   -6.0000    0.0000 Cl  0  5\n"
                               "  1  2  1  0\n  2  3  1  0\n"
                               "M  CHG  3   2   1   4  -1   5  -1\nM  END\n");
  if (HasFatalFailure()) return;
  SendMessageA(Dialog(), WM_COMMAND, kApplyButton, 0);
  Pump();
  ASSERT_EQ(Sgroups().size(), 1u);
  std::vector<int32_t> owned;  // atom numbers inside the S-group
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    std::vector<Sketch*> levels{d->sketch};
    for (size_t k = 0; k < levels.size(); ++k)
      for (int32_t i = 0; i < levels[k]->itemCount; ++i) {
        Sketch* os = nullptr;
        if (levels[k]->items[i].type == kObjAtom && levels[k]->items[i].rec != nullptr &&
            GetOwnerSgroup(levels[k], i, &os) >= 0)
          owned.push_back(SkRec<SkAtom>(levels[k], i)->number);
        if (Sketch* child = GetObjChildSketch(levels[k], i)) levels.push_back(child);
      }
  });
  std::sort(owned.begin(), owned.end());
  EXPECT_EQ(owned, (std::vector<int32_t>{2, 4}));
}

}  // namespace

// The bracket tool with its Create Brackets dialog, driven as a user
// would: scripted mouse drags and clicks, dialog commands, and the test
// agent answering the messages.
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/dialogs/bracket_fields.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/tools/palette.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/view/tests/bitmap_target.h"
#include "sketch/chem/records/sgroup_bracket_label.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_data_access.h"

#include "sketch/tools/length_fields.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& g_messages = AgentMessages();

// The dialog's controls, named as its template numbers them.
constexpr int32_t kTypeList = 30976;
constexpr int32_t kPatternList = 13312;
constexpr int32_t kLabelField = 1801;
constexpr int32_t kStyleList = 20224;

int32_t CountSgroups(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += SkType(s, i) == kObjSgroup;
  return n;
}

int32_t FirstSgroup(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjSgroup) return i;
  return -1;
}

class BracketTool : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    g_messages.clear();
    ResetBracketAttributes(nullptr, GetCreateBracketsAttributes());
    // The pick tolerance the view sets for the window's zoom.
    {
      BitmapTarget target(200, 200);
      RecomputeHandleUnit();
    }
    SkDrawSettings d = *GetDrawSettings();
    d.autoStarAtoms = 1;
    SetFakeDrawSettings(&d);
    Sketch* s = NewSketch(32);
    c_ = AddChain(s, 4);
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    window_ = std::make_unique<TestSketchWindow>(s);
    SetPLWindowSlotForTest(31010, window_->record());
  }
  void TearDown() override {
    if (GetBracketDialogState()) {
      CancelPendingBracketEdit();
      CloseBracketDialog(0);
    }
    FreeUndoSnapshot();
    // A cancelled edit leaves its highlight's bit with the blink; the
    // next test starts without it.
    EndBlink();
    SetPLWindowSlotForTest(31010, nullptr);
    window_.reset();
    SetFakeDrawSettings(nullptr);
    SetDefaultBracketAttributes(nullptr);
    ResetHandleUnitForTest();
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  Sketch* S() { return GetWindowSketch(window_->record()); }
  // A drag of the bracket tool from a to b.
  int32_t Drag(SkPoint a, SkPoint b, int shift = 0) {
    SkPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    uint32_t k = shift ? kDragShift : 0;
    mouse_.PressAndDrag(a, {mid, b}, {k, k});
    return AfterToolAction(BracketToolAction(S(), kBracketTool, 0, shift, 0, 0));
  }
  int32_t Click(SkPoint a) {
    mouse_.PressAndDrag(a, {a});
    return AfterToolAction(BracketToolAction(S(), kBracketTool, 0, 0, 0, 0));
  }
  // The sketch window tells the dialog after each tool action.
  int32_t AfterToolAction(int32_t result) {
    SendBracketDialogMessage(kBracketDialogMessage, 3, 0);
    return result;
  }
  // A point a quarter along bracket i of the S-group.
  SkPoint OnBracket(int32_t g, int32_t i) {
    SkRect r;
    SkGetSgroupBracket(S(), g, i, &r);
    return {r.left + (r.right - r.left) / 4, r.top + (r.bottom - r.top) / 4};
  }
  HWND Dialog() {
    BracketDialogState* st = GetBracketDialogState();
    return st && st->dialogWindow ? st->dialogWindow->window : 0;
  }
  void Command(int32_t id, int32_t code = 0) {
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, code), 0);
  }
  // The template's Cancel button (1805), clicked as the user does.
  void PressCancel() { SendMessageA(GetDlgItem(Dialog(), 1805), BM_CLICK, 0, 0); }
  void Choose(int32_t list, int32_t entry) {
    SendDlgItemMessageA(Dialog(), list, CB_SETCURSEL, static_cast<WPARAM>(entry - 1), 0);
    Command(list, 9);
  }
  void Type(const char* text) {
    SetDlgItemTextA(Dialog(), kLabelField, text);
    Command(kLabelField, 0x300);
  }
  std::string Text(int32_t id) {
    char t[128] = {};
    GetDlgItemTextA(Dialog(), id, t, sizeof t);
    return t;
  }
  int32_t ListCount(int32_t id) { return static_cast<int32_t>(SendDlgItemMessageA(Dialog(), id, CB_GETCOUNT, 0, 0)); }
  bool Enabled(int32_t id) { return IsWindowEnabled(GetDlgItem(Dialog(), id)) != 0; }
  int32_t Bond(int32_t a, int32_t b) { return SkGetBondBetweenAtoms(S(), c_[a], c_[b]); }
  // The S-group drawn around the two inner atoms of the chain.
  int32_t DrawInner() { return Drag({120, -200}, {600, 200}); }

  std::vector<int32_t> c_;
  std::unique_ptr<TestSketchWindow> window_;
  AgentMouse mouse_;
};

TEST_F(BracketTool, ADragMakesAPendingSruAndApplyCommitsItWithStarAtoms) {
  int32_t g = DrawInner();
  ASSERT_GE(g, 0);
  ASSERT_NE(Dialog(), 0u);
  EXPECT_EQ(HasPendingBracketEdit(), 1);
  EXPECT_EQ(IsPendingBracketSgroup(S(), g), 1);
  EXPECT_EQ(SkGetSgroupType(S(), g), 3);
  char label[12];
  EXPECT_STREQ(GetSgroupBracketLabel(S(), g, label, 10), "n");
  EXPECT_EQ(Text(kLabelField), "n");
  EXPECT_TRUE(Enabled(1));
  // Typing a letter relabels the pending S-group at once, on the screen
  // too: the window gets the label's area to repaint.
  ValidateRect(window_->record()->window, nullptr);
  Type("x");
  EXPECT_STREQ(GetSgroupBracketLabel(S(), g, label, 10), "x");
  RECT dirty{};
  EXPECT_NE(GetUpdateRect(window_->record()->window, &dirty, FALSE), 0);
  Command(1);
  EXPECT_EQ(HasPendingBracketEdit(), 0);
  ASSERT_NE(Dialog(), 0u);  // Apply keeps the dialog for the next S-group
  EXPECT_FALSE(Enabled(1));
  int32_t f = FirstSgroup(S());
  ASSERT_GE(f, 0);
  EXPECT_EQ(SkGetSgroupXBondCount(S(), f), 2);
  std::vector<int32_t> bonds = {SkGetSgroupEntryBond(S(), f, 0), SkGetSgroupEntryBond(S(), f, 1)};
  EXPECT_NE(std::find(bonds.begin(), bonds.end(), Bond(0, 1)), bonds.end());
  EXPECT_NE(std::find(bonds.begin(), bonds.end(), Bond(2, 3)), bonds.end());
  EXPECT_EQ(SkAtomItem(S(), c_[0])->element, kElemStar);
  EXPECT_EQ(SkAtomItem(S(), c_[3])->element, kElemStar);
  EXPECT_EQ(SkAtomItem(S(), c_[1])->element, kElemCarbon);
  EXPECT_STREQ(GetSgroupBracketLabel(S(), f, label, 10), "x");
}

// The three lists have no text part: the arrow keys move the shown item
// without a choice being made, and moving the focus on must not put the
// recorded item back (only typing into a list does that).
TEST_F(BracketTool, AnItemMovedToWithTheKeysStaysShownWhenTheFocusMovesOn) {
  ASSERT_GE(DrawInner(), 0);
  // SRU is the type list's last entry, the others start at their first.
  struct Case {
    int32_t list;
    WPARAM key;
    LRESULT shown;  // 0-based, after the key
  } cases[] = {{kTypeList, VK_UP, 14}, {kPatternList, VK_DOWN, 1}, {kStyleList, VK_DOWN, 1}};
  for (const Case& c : cases) {
    HWND h = GetDlgItem(Dialog(), c.list);
    ASSERT_NE(h, HWND(0)) << c.list;
    SetFocus(h);
    SendMessageA(h, WM_KEYDOWN, c.key, 0);
    ASSERT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), c.shown) << c.list;
    SetFocus(GetDlgItem(Dialog(), kLabelField));
    EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), c.shown) << c.list;
  }
}

// The dialog opens telling the user brackets can be drawn while it stays;
// from the next press of the tool its title is its name.
TEST_F(BracketTool, TheTitleSaysTheDialogStaysUntilTheToolIsUsedAgain) {
  ASSERT_GE(DrawInner(), 0);
  char title[128] = {};
  GetWindowTextA(Dialog(), title, sizeof title);
  EXPECT_STREQ(title, "You can draw brackets without closing dialog.");
  Command(1);
  Drag({120, -200}, {600, 200});
  GetWindowTextA(Dialog(), title, sizeof title);
  EXPECT_STREQ(title, "Create Brackets");
}

TEST_F(BracketTool, AGestureSmallerThanACharacterFallsThroughToClicks) {
  // Inside the window: beyond its edge the band scrolls and takes the
  // point to the edge.
  EXPECT_EQ(Drag({120, 300}, {600, 303}), -1);
  EXPECT_EQ(CountSgroups(S()), 0);
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  // A click on a bond puts a bracket across it and opens the dialog.
  int32_t g = Click({120, 0});
  ASSERT_GE(g, 0);
  EXPECT_NE(Dialog(), 0u);
  EXPECT_EQ(SkGetSgroupBracketCount(S(), g), 1);
  // One bracket completes nothing: Apply stays disabled, Escape cancels
  // the edit and closes the dialog.
  EXPECT_FALSE(Enabled(1));
  Command(IDCANCEL);
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  EXPECT_EQ(CountSgroups(S()), 0);
}

TEST_F(BracketTool, UndoParksTheEditAndASecondUndoBringsItBackWithTheDialog) {
  int32_t g = DrawInner();
  ASSERT_GE(g, 0);
  RestoreUndoSnapshot();
  EXPECT_EQ(CountSgroups(S()), 0);
  EXPECT_EQ(HasPendingBracketEdit(), 0);
  ASSERT_NE(GetParkedBracketEditForTest(), nullptr);
  // Leaving the tool closes the dialog; the parked edit stays.
  SelectTool(window_->record(), 1000, 15);
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  RestoreUndoSnapshot();
  EXPECT_EQ(CountSgroups(S()), 1);
  EXPECT_EQ(HasPendingBracketEdit(), 1);
  EXPECT_EQ(GetCurrentTool(), kBracketTool);
  EXPECT_NE(Dialog(), 0u);
  EXPECT_TRUE(Enabled(1));
  Command(1);
  EXPECT_EQ(SkGetSgroupXBondCount(S(), FirstSgroup(S())), 2);
}

TEST_F(BracketTool, CancelUndoesTheNewSgroupAndClosesTheDialog) {
  ASSERT_GE(DrawInner(), 0);
  PressCancel();
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  EXPECT_EQ(CountSgroups(S()), 0);
  EXPECT_EQ(SkAtomItem(S(), c_[0])->element, kElemCarbon);
}

TEST_F(BracketTool, LabelChecksShowTheirMessagesAndKeepTheEdit) {
  ASSERT_GE(DrawInner(), 0);
  // Two letters are refused while typing.
  AnswerMessages(1);
  Type("ab");
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "Please enter a single letter (A-Z) for the SRU label.");
  // A digit is taken while typing and refused on Apply.
  Type("5");
  EXPECT_EQ(g_messages.size(), 1u);
  AnswerMessages(1);
  Command(1);
  ASSERT_EQ(g_messages.size(), 2u);
  EXPECT_EQ(HasPendingBracketEdit(), 1);
  EXPECT_NE(Dialog(), 0u);
  // The close box commits too, so it is refused the same way.
  AnswerMessages(1);
  EXPECT_EQ(CloseBracketDialog(0), 0);
  EXPECT_NE(Dialog(), 0u);
  Type("m");
  EXPECT_EQ(CloseBracketDialog(0), 1);
  EXPECT_EQ(GetBracketDialogState(), nullptr);
  EXPECT_EQ(g_messages.size(), 3u);
}

TEST_F(BracketTool, ComponentOrdersAreCheckedAndAdvance) {
  ASSERT_GE(DrawInner(), 0);
  Choose(kTypeList, BracketTypeListPos(13) + 1);
  EXPECT_EQ(Text(1802), "Order:");  // the template's caption above the label field
  EXPECT_FALSE(Enabled(kPatternList));
  // The template's pattern caption (1803) grays with its list; the order's
  // caption stays.
  EXPECT_FALSE(Enabled(1803));
  EXPECT_TRUE(Enabled(1802));
  for (const char* bad : {"0", "012", "40000", "x"}) {
    SCOPED_TRACE(bad);
    g_messages.clear();
    AnswerMessages(1);
    Type(bad);
    Command(1);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Please enter a number between 1 and 32767.");
    EXPECT_EQ(HasPendingBracketEdit(), 1);
  }
  Type("3");
  Command(1);
  EXPECT_EQ(HasPendingBracketEdit(), 0);
  int32_t f = FirstSgroup(S());
  EXPECT_EQ(SkGetSgroupType(S(), f), 13);
  char label[12];
  EXPECT_STREQ(GetSgroupBracketLabel(S(), f, label, 10), "c3");
  // The next component gets the next order.
  EXPECT_EQ(Text(kLabelField), "4");
  EXPECT_EQ(GetCreateBracketsAttributes()->bracket.componentOrder, 4);
}

TEST_F(BracketTool, AMerKeepsItsRepeatPatternAndTheDefaultsHoldEitherUnknown) {
  ASSERT_GE(DrawInner(), 0);
  Choose(kPatternList, 2);  // head-to-head
  Choose(kTypeList, BracketTypeListPos(5) + 1);
  EXPECT_FALSE(Enabled(kPatternList));
  Command(1);
  int32_t f = FirstSgroup(S());
  SgroupProps p{};
  ASSERT_TRUE(SkGetSgroupProps(S(), f, &p));
  EXPECT_EQ(p.type, 5);
  EXPECT_EQ(p.configuration, 1);
  EXPECT_EQ(GetDefaultBracketAttributes()->bracket.connectivity, 2);
}

// Two brackets across a ladder (two chains, four crossing bonds) offer the
// five flip choices; the choice made is the committed S-group's, and the
// list holds the three standard choices again after Apply.
TEST_F(BracketTool, ALadderOffersTheFlipChoicesUntilApply) {
  // A second chain below the first, joined to it by two rungs.
  std::vector<int32_t> d = AddChain(S(), 4, 0, 160);
  AddBondObj(S(), 1, c_[1], d[1]);
  AddBondObj(S(), 1, c_[2], d[2]);
  ASSERT_GE(Drag({120, -200}, {600, 360}), 0);
  BracketEdit* e = GetPendingBracketEdit();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(SkGetSgroupBracketCount(e->sketch, e->sgroup), 2);
  EXPECT_EQ(CountEditBonds(e), 4);
  ASSERT_EQ(ListCount(kPatternList), 5);
  char t[64] = {};
  SendDlgItemMessageA(Dialog(), kPatternList, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(t));
  EXPECT_STREQ(t, "head-to-tail, no flip");
  SendDlgItemMessageA(Dialog(), kPatternList, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(t));
  EXPECT_STREQ(t, "either/unknown (eu)");
  Choose(kPatternList, 4);  // head-to-head, flip
  Command(1);
  EXPECT_EQ(ListCount(kPatternList), 3);
  int32_t f = FirstSgroup(S());
  ASSERT_GE(f, 0);
  ASSERT_EQ(SkGetSgroupXBondCount(S(), f), 4);
  SgroupProps p{};
  ASSERT_TRUE(SkGetSgroupProps(S(), f, &p));
  EXPECT_EQ(p.configuration, 1);
  EXPECT_EQ(SkGetSgroupCorrespondenceMode(S(), f), 2);
}

TEST_F(BracketTool, ClickingABracketTakesItUpAndCancelRestoresItWhole) {
  ASSERT_GE(DrawInner(), 0);
  Command(1);
  int32_t g = FirstSgroup(S());
  std::vector<SkRect> before;
  for (int32_t i = 0; i < SkGetSgroupBracketCount(S(), g); ++i) {
    SkRect r;
    SkGetSgroupBracket(S(), g, i, &r);
    before.push_back(r);
  }
  ASSERT_EQ(before.size(), 2u);
  // Bracket 0 is crossed by one of the bonds; a point on it away from the
  // bond takes the S-group up.
  SkPoint on = OnBracket(g, 0);
  FreeUndoSnapshot();  // Cancel without an undo of its own: a discard
  ASSERT_EQ(Click(on), g);
  EXPECT_EQ(IsPendingEditOfExisting(), 1);
  EXPECT_EQ(IsPendingBracketSgroup(S(), g), 1);
  Choose(kStyleList, 2);  // curved, written at once
  SgroupProps p{};
  SkGetSgroupProps(S(), g, &p);
  EXPECT_EQ(p.bracketStyle, 1);
  // A click on a bond carrying a bracket of the edit removes that bracket.
  Click({120, 0});
  EXPECT_EQ(SkGetSgroupBracketCount(S(), g), 1);
  PressCancel();
  EXPECT_EQ(CountSgroups(S()), 1);
  SkGetSgroupProps(S(), g, &p);
  EXPECT_EQ(p.bracketStyle, 0);
  ASSERT_EQ(SkGetSgroupBracketCount(S(), g), 2);
  for (int32_t i = 0; i < 2; ++i) {
    SkRect r;
    SkGetSgroupBracket(S(), g, i, &r);
    EXPECT_EQ(r.left, before[static_cast<size_t>(i)].left);
    EXPECT_EQ(r.top, before[static_cast<size_t>(i)].top);
  }
}

TEST_F(BracketTool, ClearDeletesATakenUpSgroupAndItsStarAtoms) {
  ASSERT_GE(DrawInner(), 0);
  Command(1);
  int32_t g = FirstSgroup(S());
  ASSERT_EQ(SkAtomItem(S(), c_[0])->element, kElemStar);
  ASSERT_EQ(Click(OnBracket(g, 0)), g);
  DeletePendingBracketSgroup();
  EXPECT_EQ(CountSgroups(S()), 0);
  EXPECT_EQ(SkAtomItem(S(), c_[0])->element, kElemCarbon);
  EXPECT_EQ(SkAtomItem(S(), c_[3])->element, kElemCarbon);
  EXPECT_EQ(HasPendingBracketEdit(), 0);
}

TEST(BracketFields, LabelAndNumberChecks) {
  struct Case {
    int32_t type;
    const char* text;
    int32_t message;
  } cases[] = {
      {3, "n", 0},      {3, "ab", 1228},  {3, "5", 1228},   {3, "", 1228},     {3, " ", 1228},
      {3, "\x7f", 1228}, {13, "", 0},     {13, "none", 0},  {13, " NONE", 0},  {13, "7", 0},
      {13, "0", 1015},  {13, "012", 1015}, {13, "32767", 0}, {13, "32768", 1015}, {16, "", 1015},
      {16, "4", 0},     {16, "-4", 1015}, {6, "anything", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " type " + std::to_string(c.type));
    EXPECT_EQ(BracketLabelProblem(c.type, c.text), c.message);
  }
}

TEST(BracketFields, FlipChoicesRoundTrip) {
  // Choice: connectivity and head/tail correspondence (1 no flip, 2 flip,
  // 0 none).
  struct Case {
    int32_t choice, connectivity, correspondence;
  } cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 1, 1}, {4, 1, 2}, {5, 2, 0}};
  BracketAttributes r{};
  for (const Case& c : cases) {
    PatternFromFlipChoice(&r, c.choice);
    EXPECT_EQ(r.connectivity, c.connectivity) << c.choice;
    EXPECT_EQ(r.correspondence, c.correspondence) << c.choice;
    EXPECT_EQ(FlipChoiceFromPattern(&r), c.choice);
  }
  PatternFromFlipChoice(&r, 2);
  PatternFromFlipChoice(&r, 6);  // unknown choices change nothing
  EXPECT_EQ(r.connectivity, 0);
  EXPECT_EQ(r.correspondence, 2);
}

TEST(BracketFields, HeightAndWidthLimitsByUnit) {
  VokaTestAgentEnable(false);
  ASSERT_NE(BuildDlgUnitsTable(), 0u);
  int before = VokaMessageBoxHeadlessCount();
  BracketAttributes r = GetDefaultBracketAttributes()->bracket;
  SetAllBracketFlags(&r);
  std::snprintf(r.sruLabel, sizeof r.sruLabel, "n");
  r.sgroupType = 3;
  r.heightUnits = 1;
  r.bracketHeight = 0.02 * 720 / 2.54;  // 0.02 cm is the least
  r.bracketWidth = 100;
  EXPECT_EQ(ValidateBracketAttributes(nullptr, &r, 1801), 1);
  r.heightUnits = 2;  // 0.0079 in is below 0.01 in
  EXPECT_EQ(ValidateBracketAttributes(nullptr, &r, 1801), 0);
  r.heightUnits = 0;
  r.bracketHeight = 7201;  // 720.1 points
  r.bracketWidth = 101;
  EXPECT_EQ(ValidateBracketAttributes(nullptr, &r, 1801), 0);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), before + 3);  // both messages show
  // Unset flags are not checked.
  SetBracketSetFlag(&r, kBracketFlagHeight, 0);
  SetBracketSetFlag(&r, kBracketFlagWidth, 0);
  EXPECT_EQ(ValidateBracketAttributes(nullptr, &r, 1801), 1);
  FreeDlgUnitsTable();
}

}  // namespace

// The chemistry inspector dialog over test sketch windows: the intended use
// it checks for, re-checks, the result lines and title, choosing a line,
// and the explanation panel.
#include "sketch/chem/dialogs/inspector_dialog.h"

#include "core/framework/framework_messages.h"
#include "core/controls/toggle_buttons.h"
#include "core/locale/country.h"
#include "core/menus/popup_control.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/inspector_result_lines.h"
#include "sketch/chem/dialogs/tests/page_host_fixture.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/grouping.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/item_texts.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/model/tests/draw_settings_fake.h"
#include "sketch/residues/tests/residue_fixture.h"

#include "core/dialogs/dialog_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// The template's controls, named as the template numbers them.
constexpr int32_t kResultsTitle = 1014;
constexpr int32_t kUsePopup = 7168;
constexpr int32_t kResultsPopup = 26880;
constexpr int32_t kExplanationList = 1015;

class InspectorDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    // The dialog's buttons and popups are of the classes the program
    // registers at start-up.
    RegisterToggles();
    ResetInspectorDefaultsForTest();
    saved_ = *GetDrawSettings();
  }
  void TearDown() override {
    if (GetInspectorState()) CloseChemInspector(GetInspectorState());
    // Windows leave the window stack last in, first out.
    while (!windows_.empty()) windows_.pop_back();
    SetFakeDrawSettings(&saved_);
    ResetInspectorDefaultsForTest();
    UnregisterToggles();
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  TestSketchWindow* Window(Sketch* s) {
    windows_.push_back(std::make_unique<TestSketchWindow>(s));
    // The shell makes the window its sketch's owner.
    s->ownerWindow = windows_.back()->record();
    return windows_.back().get();
  }
  InspectorState* St() { return GetInspectorState(); }
  HWND Dialog() { return St() && St()->dialog ? St()->dialog->window : HWND(0); }
  void Command(int32_t id, LPARAM lparam = 0) { SendMessageA(Dialog(), WM_COMMAND, static_cast<WPARAM>(id), lparam); }
  // A click on a button, named by the id the dialog's template gives it.
  void Press(int32_t id) {
    HWND button = GetDlgItem(Dialog(), id);
    ASSERT_NE(button, HWND(0)) << id;
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(button));
  }
  std::string Text(int32_t id) {
    char t[128] = {};
    GetDlgItemTextA(Dialog(), id, t, sizeof t);
    return t;
  }
  // A choice made in a popup-menu control.
  void Choose(int32_t popup, int32_t item) { Command(popup + item, QELM_POPUPNOTIFY); }
  void Activated(TestSketchWindow* w) {
    SendMessageA(Dialog(), kInspectorWindowMessage, 0, reinterpret_cast<LPARAM>(w->record()));
  }
  int32_t Target() { return GetInspectorTarget(St()->settings); }
  std::string Title() {
    char t[128] = {};
    GetDlgItemTextA(Dialog(), kResultsTitle, t, sizeof t);
    return t;
  }
  int32_t Height() {
    RECT r{};
    GetWindowRect(Dialog(), &r);
    return r.bottom - r.top;
  }
  static std::set<int32_t> Selected(Sketch* s) {
    std::set<int32_t> out;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].flags & kItemSelected) out.insert(i);
    return out;
  }
  static void Deselect(Sketch* s) {
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  }

  std::vector<std::unique_ptr<TestSketchWindow>> windows_;
  SkDrawSettings saved_{};
};

// A chain with three R# atoms: error 0x80 when checked as a local query.
Sketch* RGroupChain(std::vector<int32_t>* rAtoms) {
  Sketch* s = NewSketch(16);
  auto chain = AddChain(s, 5);
  for (int k : {0, 2, 4}) {
    SkRec<SkAtom>(s, chain[static_cast<size_t>(k)])->element = kElemRGroup;
    if (rAtoms) rAtoms->push_back(chain[static_cast<size_t>(k)]);
  }
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  return s;
}

TEST_F(InspectorDialog, OpensForLocalMolQueryAndRemembersTheUse) {
  TestSketchWindow* w = Window(RGroupChain(nullptr));
  ASSERT_EQ(RunChemInspector(0), 1);
  ASSERT_NE(Dialog(), HWND(0));
  EXPECT_EQ(IsChemInspectorOpen(St()), 1);
  EXPECT_EQ(Target(), 7169);
  EXPECT_EQ(w->data()->inspectorUse, 7169);
  // With the pointer over it, the dialog's Help button opens topic 2070.
  SendMessageA(Dialog(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(qelDialogHelpID(), 2070);
  // The Help button (98) is a push button: a click does not leave it down.
  HWND help = GetDlgItem(Dialog(), 98);
  ASSERT_NE(help, HWND(0));
  SendMessageA(help, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  UpdateWindow(help);
  SendMessageA(help, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  UpdateWindow(help);
  EXPECT_EQ(SendMessageA(help, QELM_ISTOGGLED, 0, 0), 0);
  // "Rxnfile" > "Reaction Registration".
  Choose(kUsePopup, 12);
  EXPECT_EQ(Target(), 7180);
  EXPECT_EQ(w->data()->inspectorUse, 7180);
  EXPECT_EQ(GetLastInspectorUseForTest(), 7180);
  // Another window is checked for its own use; coming back checks for 7180.
  TestSketchWindow* other = Window(RGroupChain(nullptr));
  Activated(other);
  EXPECT_EQ(Target(), 7169);
  EXPECT_EQ(GetInspectorSketch(St()->settings), other->data()->sketch);
  Activated(w);
  EXPECT_EQ(Target(), 7180);
  EXPECT_EQ(GetInspectorSketch(St()->settings), w->data()->sketch);
}

TEST_F(InspectorDialog, LinkedWindowIsCheckedForItsBoxWhateverWasChosen) {
  TestSketchWindow* w = Window(RGroupChain(nullptr));
  w->data()->inspectorUse = 7178;
  w->data()->baseLinked = 1;
  w->data()->transferRemote = 1;
  w->data()->transferFieldType = 10;
  w->data()->transferMode = 2;
  ASSERT_EQ(RunChemInspector(0), 1);
  EXPECT_EQ(Target(), 7176);
  EXPECT_EQ(w->data()->inspectorUse, 7178) << "a linked window keeps its own choice";
}

TEST_F(InspectorDialog, SameUseRunsNoCheckButRecheckDoes) {
  std::vector<int32_t> r;
  TestSketchWindow* w = Window(RGroupChain(&r));
  ASSERT_EQ(RunChemInspector(0), 1);
  Items before = GetInspectorResultItemsForTest();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before[0], "Errors");
  Sketch* s = w->data()->sketch;
  for (int32_t a : r) SkRec<SkAtom>(s, a)->element = 6;
  Command(7169);
  EXPECT_EQ(GetInspectorResultItemsForTest(), before) << "the same use again runs no check";
  Press(1010);  // Recheck
  EXPECT_NE(GetInspectorResultItemsForTest(), before);
  EXPECT_EQ(GetInspectorResultItemsForTest()[0], "Information");
  // Either radio button re-checks too.
  for (int32_t a : r) SkRec<SkAtom>(s, a)->element = kElemRGroup;
  Press(1012);  // Check selected objects
  EXPECT_EQ(St()->checkSelected, 1);
  EXPECT_EQ(GetInspectorResultItemsForTest(), before);
  // So does a second inspector command.
  for (int32_t a : r) SkRec<SkAtom>(s, a)->element = 6;
  RunChemInspector(0);
  EXPECT_EQ(GetInspectorResultItemsForTest()[0], "Information");
  // "Check entire sketch" takes the choice back and checks again.
  for (int32_t a : r) SkRec<SkAtom>(s, a)->element = kElemRGroup;
  Press(1013);
  EXPECT_EQ(St()->checkSelected, 0);
  EXPECT_EQ(IsDlgButtonChecked(Dialog(), 1013), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(Dialog(), 1012), BST_UNCHECKED);
  EXPECT_EQ(GetInspectorResultItemsForTest(), before);
}

TEST_F(InspectorDialog, TitleCountsErrorsAndWarnings) {
  Sketch* s = NewSketch(16);
  auto chain = AddChain(s, 3);
  SkRec<SkAtom>(s, chain[0])->element = kElemQ;
  SkRec<SkAtom>(s, chain[2])->element = kElemRGroup;
  ASSERT_TRUE(SplitFragmentsIntoMolGroups(s));
  AddTextObj(s, {0, 800, 300, 900}, EditTextFromStr("note"));
  Deselect(s);
  TestSketchWindow* w = Window(s);
  (void)w;
  ASSERT_EQ(RunChemInspector(7170), 1);
  EXPECT_EQ(Target(), 7170);
  EXPECT_EQ(Title(), "Results (2 errors, 1 warning):");
  Items expected{"Errors", "   Non-query mol or rxn has query features: 1 instance(s)",
                 "   Rgroup not allowed in rxn or local DB: 1 instance(s)", "Warnings", "   Text labels: 1 instance(s)"};
  EXPECT_EQ(GetInspectorResultItemsForTest(), expected);
}

TEST_F(InspectorDialog, ChoosingALineSelectsExactlyItsObjects) {
  std::vector<int32_t> r;
  TestSketchWindow* w = Window(RGroupChain(&r));
  Sketch* s = w->data()->sketch;
  ASSERT_EQ(RunChemInspector(0), 1);
  std::set<int32_t> rSet(r.begin(), r.end());
  // The first finding is chosen at once.
  EXPECT_EQ(Selected(s), rSet);
  Deselect(s);
  s->items[1].flags |= kItemSelected;
  Choose(kResultsPopup, 2);
  EXPECT_EQ(GetSelectedLine(St()), 1);
  EXPECT_EQ(Selected(s), rSet);
  // A heading selects nothing new.
  Choose(kResultsPopup, 1);
  EXPECT_EQ(Selected(s), rSet);
}

TEST_F(InspectorDialog, WeightLineLeavesTheSelection) {
  Sketch* s = NewSketch(8);
  AddChain(s, 3);
  Deselect(s);
  s->items[0].flags |= kItemSelected;
  Window(s);
  ASSERT_EQ(RunChemInspector(0), 1);
  Items items = GetInspectorResultItemsForTest();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1], "   Molecular weight: 44.10");
  EXPECT_EQ(items[2], "   Molecular formula: C3H8");
  EXPECT_EQ(Title(), "Results:");
  Choose(kResultsPopup, 2);
  EXPECT_EQ(Selected(s), std::set<int32_t>{0});
}

// The residues information line marks the residue atoms, so choosing it
// selects them.
TEST_F(InspectorDialog, ChoosingTheResiduesLineSelectsTheResidues) {
  Sketch* s = NewSketch(16);
  std::vector<int32_t> chain = AddChain(s, 2);
  std::set<int32_t> residues = {AddFixtureResidue(s, {1000, 0}, "Ala", 2, {}),
                                AddFixtureResidue(s, {2000, 0}, "Gly", 2, {})};
  Window(s);
  ASSERT_EQ(RunChemInspector(0), 1);
  Items items = GetInspectorResultItemsForTest();
  int32_t line = 0;
  for (size_t k = 0; k < items.size(); ++k)
    if (items[k] == "   Residues: 2") line = static_cast<int32_t>(k) + 1;
  ASSERT_GT(line, 0) << ::testing::PrintToString(items);
  Deselect(s);
  s->items[chain[0]].flags |= kItemSelected;
  Choose(kResultsPopup, line);
  EXPECT_EQ(Selected(s), residues);
}

TEST_F(InspectorDialog, ExplanationPanelGrowsTheDialogAndIsRemembered) {
  Window(RGroupChain(nullptr));
  ASSERT_EQ(RunChemInspector(0), 1);
  EXPECT_EQ(GetExplanationShown(St()), 0);
  int32_t small = Height();
  EXPECT_EQ(Text(1004), "");
  Press(1005);  // Explain
  EXPECT_EQ(Height(), small + 100);
  EXPECT_EQ(Text(1004), "Explanation:");
  EXPECT_EQ(GetExplanationPanelDefault(), 1);
  // The selected line is the R-group error, which has no explanation
  // strings: the panel stays empty.
  EXPECT_TRUE(St()->explanationText.empty());
  // Escape closes the inspector; the next one opens expanded.
  Command(IDCANCEL);
  EXPECT_EQ(GetInspectorState(), nullptr);
  ASSERT_EQ(RunChemInspector(0), 1);
  EXPECT_EQ(GetExplanationShown(St()), 1);
  EXPECT_EQ(Height(), small + 100);
  // The heading's explanation fills the panel.
  Choose(kResultsPopup, 1);
  EXPECT_FALSE(St()->explanationText.empty());
  EXPECT_EQ(St()->explanationText[0].rfind("Error results indicate", 0), 0u) << St()->explanationText[0];
  // Every line fits the list box that shows it, in the list box's font, and
  // together they hold the whole text.
  HWND list = GetDlgItem(Dialog(), kExplanationList);
  ASSERT_NE(list, HWND(0));
  RECT box{};
  GetClientRect(list, &box);
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  std::string joined;
  for (const std::string& line : St()->explanationText) {
    SIZE size{};
    GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
    EXPECT_LE(size.cx, box.right - box.left) << line;
    joined += line;
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  EXPECT_NE(joined.find("searched for in VOKA/Base."), std::string::npos) << joined;
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(St()->explanationText.size()));
}

// The panel is 100 pixels tall, 92 on a Japanese system.
TEST_F(InspectorDialog, TheExplanationPanelHeightFollowsTheCountry) {
  Window(RGroupChain(nullptr));
  const std::pair<const char*, int32_t> cases[] = {{"1", 100}, {"81", 92}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    WriteProfileString("intl", "iCountry", c.first);
    QELInitCountry();
    ResetInspectorDefaultsForTest();
    ASSERT_EQ(RunChemInspector(0), 1);
    int32_t small = Height();
    Press(1005);  // Explain
    EXPECT_EQ(Height() - small, c.second);
    CloseChemInspector(St());
  }
  WriteProfileString("intl", "iCountry", "1");
  QELInitCountry();
}

TEST_F(InspectorDialog, AKeptLineIsExplainedAgainAfterAnotherWindowEmptiedThePanel) {
  TestSketchWindow* w = Window(RGroupChain(nullptr));
  ASSERT_EQ(RunChemInspector(0), 1);
  Press(1005);  // Explain
  Choose(kResultsPopup, 1);
  ASSERT_FALSE(St()->explanationText.empty());
  HWND list = GetDlgItem(Dialog(), kExplanationList);
  LRESULT lines = SendMessageA(list, LB_GETCOUNT, 0, 0);
  ASSERT_GT(lines, 0);
  // An empty drawing has no findings: the panel empties.
  TestSketchWindow* empty = Window(NewSketch(8));
  Activated(empty);
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
  // Back to the first drawing: its heading is still the chosen line and
  // its explanation shows again.
  Activated(w);
  EXPECT_EQ(GetSelectedLine(St()), 0);
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), lines);
}

TEST_F(InspectorDialog, ItemsOfAWrappedLineMapToTheirEntry) {
  // A long reaction text wraps over two items; the lines after it keep
  // their own entries.
  InspectorState st;
  BuildInspectorRules(&st);
  for (InspectorRule& rule : st.rules) {
    if (rule.kind == kRuleInfo && rule.mask == 0) rule.count = 1;
    if (rule.kind == kRuleInfo && rule.mask == 0x1) rule.text = std::string(90, 'x');
    if (rule.kind == kRuleInfo && rule.mask == 0x2) rule.count = 3;
  }
  FillResultsList(&st, nullptr);
  const Items& items = GetInspectorResultItemsForTest();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3], "   Residues: 3");
  EXPECT_EQ(st.itemLines, (std::vector<int16_t>{0, 1, 1, 2}));
  EXPECT_EQ(FindRuleLine(&st, kRuleInfo, 0x2), 2);
}

TEST(InspectorResultLines, LongLinesSplitAndTitlesCount) {
  std::string line(100, 'a');
  auto items = SplitResultLine(line, 768);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], std::string(82, 'a'));
  EXPECT_EQ(items[1], std::string(27, ' ') + std::string(18, 'a'));
  EXPECT_EQ(SplitResultLine(line, 600)[1], std::string(22, ' ') + std::string(18, 'a'));
  EXPECT_EQ(SplitResultLine(std::string(81, 'a'), 768).size(), 1u);
  EXPECT_EQ(SplitResultLine(std::string(82 + 66 + 1, 'a'), 768).size(), 3u);
  struct Case {
    int32_t e, w;
    const char* title;
  } cases[] = {{0, 0, "Results:"},
               {3, 1, "Results (2 errors, 1 warning):"},
               {2, 0, "Results (1 error):"},
               {0, 2, "Results (2 warnings):"},
               {2, 3, "Results (1 error, 3 warnings):"}};
  for (const Case& c : cases) EXPECT_EQ(ResultsTitle(c.e, c.w), c.title) << c.e << " " << c.w;
}

TEST(InspectorResultLines, FormatsCountsTextsAndResidueShares) {
  InspectorRule r{};
  r.mask = 0x2;
  r.count = 5;
  r.residueCount = 2;
  EXPECT_EQ(FormatResultLine(r, "   Atom symbol is not an element: %d instance(s)"),
            "   Atom symbol is not an element: 5 instance(s) (2 in residue)");
  r.text = "A + B -> C";
  EXPECT_EQ(FormatResultLine(r, "   Please verify reaction: %s"), "   Please verify reaction: A + B -> C");
  // A message whose conversions do not match is shown as it stands.
  EXPECT_EQ(FormatResultLine(r, "bad %d %s"), "bad %d %s");
  InspectorRule heading{};
  heading.count = 1;
  EXPECT_EQ(FormatResultLine(heading, "Errors"), "Errors");
}

TEST(InspectorLinkedUse, BoxAndModeGiveTheUse) {
  struct Case {
    int32_t linked, kind, box, mode, use;
  } cases[] = {{0, 0, 9, 1, -1},   {1, 0, 9, 1, 7169},  {1, 0, 9, 2, 7170}, {1, 0, 9, 3, 7170},
               {1, 0, 10, 1, 7171}, {1, 0, 10, 3, 7172}, {1, 2, 9, 1, 7173}, {1, 2, 9, 3, 7174},
               {1, 2, 10, 1, 7175}, {1, 2, 10, 2, 7176}, {1, 0, 11, 1, -1},  {1, 0, 9, 4, -1}};
  for (const Case& c : cases) {
    SketchWindowData d{};
    d.baseLinked = c.linked;
    d.transferRemote = c.kind;
    d.transferFieldType = c.box;
    d.transferMode = c.mode;
    EXPECT_EQ(GetLinkedWindowUse(&d), c.use) << c.linked << c.kind << c.box << c.mode;
  }
}

}  // namespace

// The chemistry inspector over a reaction opened in the drawing program:
// opened by its Chemistry command, the use chosen in its popup, and the
// reaction's interpretation chosen in its results (with the window's
// sketch unlocked between events), which shows the reaction labels.
#include "core/framework/window_ops.h"
#include "core/shell/start_files.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/molfile/molfile_reader.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRxnfileRegister = 7180;

class InspectorProgram : public AgentProgramTest {
 protected:
  void TearDown() override {
    if (InspectorState* st = GetInspectorState(); st != nullptr && IsChemInspectorOpen(st)) CloseChemInspector(st);
    // The last use and the selected-objects choice outlive the dialog.
    ResetInspectorDefaultsForTest();
    AgentProgramTest::TearDown();
  }
  static int32_t LabelsShown(QELWindowRecord* window) {
    int32_t shown = -1;
    WithSketchWindow(window, [&](SketchWindowData* d) { shown = d->reactionLabelsShown; });
    return shown;
  }
  // A choice in one of the dialog's popup-menu controls, as a click on it
  // sends it.
  static void Choose(int32_t popup, int32_t item) {
    HWND dialog = GetInspectorState()->dialog->window;
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(popup + item), kPopupChoiceCode);
  }
  static void Click(int32_t control) {
    HWND dialog = GetInspectorState()->dialog->window;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                 static_cast<LPARAM>(GetDlgItem(dialog, control)));
  }
  // The result line that starts with the text, empty when none.
  static std::string ResultLine(const std::string& start) {
    for (const std::string& line : GetInspectorResultItemsForTest())
      if (line.rfind(start, 0) == 0) return line;
    return {};
  }
  // Benzene whose first atom carries the alias "Ph" and whose second is a
  // residue: its contracted sketch is a chain of three whose ends are the
  // aliases "X" and "Y" and whose middle is an R-group atom.
  QELWindowRecord* BenzeneWithResidue() {
    QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), kFileTypeMolfile);
    if (window == nullptr) return nullptr;
    std::ofstream(Doc("chain.mol")) << "chain\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                                       "    0.0000    0.0000    0.0000 C   0  0\n"
                                       "    1.0000    0.0000    0.0000 C   0  0\n"
                                       "    2.0000    0.0000    0.0000 C   0  0\n"
                                       "  1  2  1  0\n  2  3  1  0\nM  END\n";
    Sketch* inner = ReadMolFileInDir(Doc("chain.mol").c_str(), 0);
    if (inner == nullptr) return nullptr;
    Sketch* chain = GetObjChildSketch(inner, 0);
    int32_t k = 0;
    for (int32_t i = 0; chain != nullptr && i < chain->itemCount; ++i) {
      if (chain->items[i].type != kObjAtom) continue;
      if (k == 1) SkRec<SkAtom>(chain, i)->element = kElemRGroup;
      else SkSetAtomAlias(chain, i, k == 0 ? "X" : "Y");
      ++k;
    }
    QELGlobalHandle contracted = UnlockSketch(inner);
    int32_t atoms = 0;
    ForEachInMolecules(window, kObjAtom, [&](Sketch* level, int32_t i) {
      if (atoms == 0) SkSetAtomAlias(level, i, "Ph");
      if (atoms == 1) {
        SkRec<SkAtom>(level, i)->element = kElemResidue;
        SkRec<SkAtom>(level, i)->subSketch = contracted;
      }
      ++atoms;
    });
    return k == 3 ? window : nullptr;
  }
};

// Aspirin has no atoms over each other at any zoom: the check does not
// take the handle's size in the zoomed-out view for the atoms' reach.
TEST_F(InspectorProgram, NoAtomsAreOverlappedInAZoomedOutView) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("aspirin.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  for (int32_t zoom : {1, 2, 3, 6}) {  // 100 %, 25 %, 50 %, 200 %
    SCOPED_TRACE(zoom);
    Command(window, 6912 + zoom);
    Command(window, kMenuChemistry + 16);
    ASSERT_NE(GetInspectorState(), nullptr);
    Click(kInspectorRecheckButton);
    EXPECT_EQ(ResultLine("   Atoms are overlapped"), "") << ::testing::PrintToString(GetInspectorResultItemsForTest());
  }
}

TEST_F(InspectorProgram, TheReactionInterpretationShowsTheReactionLabels) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("mapped.rxn").c_str(), kFileTypeRxnfile);
  ASSERT_NE(window, nullptr) << Messages();
  Command(window, kMenuChemistry + 16);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  ASSERT_TRUE(IsChemInspectorOpen(st));
  Choose(kInspectorUsePopup, kRxnfileRegister - kInspectorUsePopup);
  EXPECT_EQ(GetInspectorUse(st), kRxnfileRegister);
  WithSketchWindow(window, [](SketchWindowData* d) { EXPECT_EQ(d->inspectorUse, kRxnfileRegister); });

  const std::vector<std::string>& items = GetInspectorResultItemsForTest();
  int32_t reaction = 0;
  for (size_t k = 0; k < items.size() && reaction == 0; ++k)
    if (items[k].rfind("   Reaction interpretation: ", 0) == 0) reaction = static_cast<int32_t>(k) + 1;
  ASSERT_NE(reaction, 0) << ::testing::PrintToString(items);
  // The first finding is the reaction's: its labels show with the results.
  EXPECT_EQ(LabelsShown(window), 1);
  // An edit hides them.
  Command(window, 776);    // Select All
  Command(window, 25601);  // Flip Horizontal
  EXPECT_EQ(LabelsShown(window), 0);
  // Chosen in the results, between events, the line shows them again.
  Choose(kInspectorResultsPopup, reaction);
  EXPECT_EQ(LabelsShown(window), 1);
}

// Closing the inspected window: with another window left the inspector
// follows that one, and a line chosen afterwards touches no closed
// drawing; closing the last window closes the inspector.
TEST_F(InspectorProgram, ClosingTheInspectedWindowLeavesNothingBehind) {
  QELWindowRecord* first = OpenFileInWindow(Fixture("mapped.rxn").c_str(), kFileTypeRxnfile);
  ASSERT_NE(first, nullptr) << Messages();
  QELWindowRecord* second = OpenFileInWindow(Fixture("benzene.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(second, nullptr) << Messages();
  ASSERT_NE(first, second);
  Command(first, kMenuChemistry + 16);
  ASSERT_NE(GetInspectorState(), nullptr);
  Choose(kInspectorUsePopup, kRxnfileRegister - kInspectorUsePopup);
  Command(first, 517);  // File > Close
  Pump();
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  ASSERT_TRUE(IsChemInspectorOpen(st));
  ASSERT_NE(st->settings, nullptr);
  EXPECT_NE(st->settings->window, static_cast<void*>(first));
  for (size_t k = 1; k <= GetInspectorResultItemsForTest().size(); ++k) Choose(kInspectorResultsPopup, static_cast<int32_t>(k));
  // A re-check checks the drawing left, not the closed one.
  Click(kInspectorRecheckButton);
  EXPECT_EQ(ResultLine("   Molecular formula: "), "   Molecular formula: C6H6")
      << ::testing::PrintToString(GetInspectorResultItemsForTest());
  for (QELWindowRecord* w : Windows()) Command(w, 517);
  Pump();
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(GetInspectorState(), nullptr);
}

// The use chosen for a window stays with it: activating another window
// checks that one for its own use, and coming back checks for the chosen
// one again.
TEST_F(InspectorProgram, EachWindowIsCheckedForItsOwnUse) {
  QELWindowRecord* first = OpenFileInWindow(Fixture("mapped.rxn").c_str(), kFileTypeRxnfile);
  ASSERT_NE(first, nullptr) << Messages();
  QELWindowRecord* second = OpenFileInWindow(Fixture("benzene.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(second, nullptr) << Messages();
  QELMakeWindowActive(first);
  Pump();
  Command(first, kMenuChemistry + 16);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  Choose(kInspectorUsePopup, kRxnfileRegister - kInspectorUsePopup);
  ASSERT_EQ(GetInspectorUse(st), kRxnfileRegister);
  QELMakeWindowActive(second);
  Pump();
  EXPECT_EQ(GetInspectorUse(st), 7169) << "a window that never had a use: Local mol query";
  EXPECT_EQ(st->settings->window, static_cast<void*>(second));
  QELMakeWindowActive(first);
  Pump();
  EXPECT_EQ(GetInspectorUse(st), kRxnfileRegister);
  EXPECT_EQ(st->settings->window, static_cast<void*>(first));
}

// What lies in a residue's contracted sketch is counted with its share,
// R-group atoms too; checking only the selection afterwards counts what is
// selected, nothing left from the check of the whole sketch.
TEST_F(InspectorProgram, ResiduesAreCountedWithTheirShareAndRecheckedAfresh) {
  QELWindowRecord* window = BenzeneWithResidue();
  ASSERT_NE(window, nullptr) << Messages();
  Command(window, kMenuChemistry + 16);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  Choose(kInspectorUsePopup, 7169 - kInspectorUsePopup);  // Local mol query
  EXPECT_EQ(ResultLine("   Rgroup"), "   Rgroup not allowed in rxn or local DB: 1 instance(s) (1 in residue)")
      << ::testing::PrintToString(GetInspectorResultItemsForTest());
  Choose(kInspectorUsePopup, 7178 - kInspectorUsePopup);  // Molfile register
  EXPECT_EQ(ResultLine("   Atom symbol"), "   Atom symbol is not an element: 3 instance(s) (2 in residue)")
      << ::testing::PrintToString(GetInspectorResultItemsForTest());
  // The findings selected what they concern; now only the "Ph" atom is.
  WithSketchWindow(window, [](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) d->sketch->items[i].flags &= ~kItemSelected;
  });
  int32_t atoms = 0;
  ForEachInMolecules(window, kObjAtom, [&](Sketch* level, int32_t i) {
    level->items[i].flags &= ~kItemSelected;
    if (atoms++ == 0) level->items[i].flags |= kItemSelected;
  });
  Click(kInspectorCheckSelected);
  ASSERT_EQ(st->checkSelected, 1);
  EXPECT_EQ(ResultLine("   Atom symbol"), "   Atom symbol is not an element: 1 instance(s)")
      << ::testing::PrintToString(GetInspectorResultItemsForTest());
}

// A carbon with five bonds and two loose carbons a hundredth of an
// angstrom apart: the warnings follow the switches of the program's
// settings, read again at each re-check.
TEST_F(InspectorProgram, WarningsFollowTheSettingsSwitches) {
  std::ofstream(Doc("crowded.mol")) << "crowded\n\n\n  8  5  0  0  0  0  0  0  0  0999 V2000\n"
                                       "    0.0000    0.0000    0.0000 C   0  0\n"
                                       "    1.5000    0.0000    0.0000 C   0  0\n"
                                       "    0.4635    1.4266    0.0000 C   0  0\n"
                                       "   -1.2135    0.8817    0.0000 C   0  0\n"
                                       "   -1.2135   -0.8817    0.0000 C   0  0\n"
                                       "    0.4635   -1.4266    0.0000 C   0  0\n"
                                       "    5.0000    0.0000    0.0000 C   0  0\n"
                                       "    5.0100    0.0000    0.0000 C   0  0\n"
                                       "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n  1  5  1  0\n  1  6  1  0\n"
                                       "M  END\n";
  QELWindowRecord* window = OpenFileInWindow(Doc("crowded.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr) << Messages();
  DrawSettings* settings = GetDrawProgramSettings();
  const DrawSettings saved = *settings;
  settings->checks.valences = 1;
  settings->checks.overlapped = 1;
  Command(window, kMenuChemistry + 16);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  Choose(kInspectorUsePopup, 7178 - kInspectorUsePopup);  // Molfile register
  const std::string valence = "   Valence exceeded: 1 instance(s)";
  const std::string overlap = "   Atoms are overlapped: 1 instance(s)";
  EXPECT_EQ(ResultLine("   Valence"), valence) << ::testing::PrintToString(GetInspectorResultItemsForTest());
  EXPECT_EQ(ResultLine("   Atoms are"), overlap);
  settings->checks.valences = 0;
  Click(kInspectorRecheckButton);
  EXPECT_EQ(ResultLine("   Valence"), "") << ::testing::PrintToString(GetInspectorResultItemsForTest());
  EXPECT_EQ(ResultLine("   Atoms are"), overlap);
  settings->checks.overlapped = 0;
  Click(kInspectorRecheckButton);
  EXPECT_EQ(ResultLine("   Atoms are"), "");
  *settings = saved;
}

// The "Reaction Drawing" hint of the Chemistry menu leaves the window to be
// checked as a registered rxnfile: remembered in the window without an
// inspector, taken by the open inspector at once.
TEST_F(InspectorProgram, TheReactionHintChecksForRxnfileRegister) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("mapped.rxn").c_str(), kFileTypeRxnfile);
  ASSERT_NE(window, nullptr) << Messages();
  bool shown = false;
  auto answer = [&] {
    VokaAgentWhenWindow(nullptr, "Reaction Drawing", [&](HWND dialog) {
      shown = true;
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
  };
  answer();
  Command(window, kMenuChemistry + 1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(GetInspectorState(), nullptr);
  WithSketchWindow(window, [](SketchWindowData* d) { EXPECT_EQ(d->inspectorUse, kRxnfileRegister); });
  Command(window, kMenuChemistry + 16);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(GetInspectorUse(st), kRxnfileRegister);
  Choose(kInspectorUsePopup, 7169 - kInspectorUsePopup);
  ASSERT_EQ(GetInspectorUse(st), 7169);
  shown = false;
  answer();
  Command(window, kMenuChemistry + 1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(GetInspectorUse(st), kRxnfileRegister);
  EXPECT_NE(ResultLine("   Reaction interpretation: "), "") << ::testing::PrintToString(GetInspectorResultItemsForTest());
  VokaAgentReset();
}

}  // namespace

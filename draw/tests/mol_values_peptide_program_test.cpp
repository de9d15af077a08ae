// Chemistry > Molecular Values with a typed peptide selected beside another
// structure or a reaction: the values are the peptide's alone.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/perception/formula_text.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSequenceTool = 1110, kSelectTool = 1000;
constexpr int32_t kCalculate = 28673;

// Each test gets a peptide into the window through the typing tool, drags a marquee round it with
// the Select tool, and compares the text of the Molecular Values dialog with a formula worked out
// by hand. Residues supplies the marquee's corners and then, called again, proves that the drag
// selected something before Formula is trusted. The helpers read whatever window_ points to, so a
// test that opens a file must reassign it first.
class MolValuesPeptide : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be tested
    // for here before the setup goes on.
    if (HasFatalFailure()) return;
    InstallSequenceTemplates();
    FreeResidueLibrary();
    ApplySequenceType(GetCurrentSequenceType());
  }
  void TearDown() override {
    // TearDown runs even after a fatal assertion in the test body, so typing may still be going on
    // here; it is ended before the base class tears down.
    EndSequenceTyping();
    CanvasProgramTest::TearDown();
  }
  // The formula the Molecular Values dialog shows, and its composition
  // line.
  std::string Formula(std::string* composition = nullptr) {
    std::string formula;
    // The handler has to be in place before the menu command, because it is what reads the dialog
    // and closes it. If no such dialog appears, the formula stays empty and the caller's
    // comparison fails.
    VokaAgentWhenWindow(nullptr, "Molecular Values", [&](HWND dialog) {
      char text[300] = {};
      GetDlgItemTextA(dialog, 1705, text, sizeof text);
      formula = text;
      if (composition != nullptr) {
        GetDlgItemTextA(dialog, 1706, text, sizeof text);
        *composition = text;
      }
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Menu(kCalculate);
    VokaAgentReset();
    return formula;
  }
  // The composition line of a formula given by its C, H, N and O counts.
  static std::string CompositionOf(int32_t c, int32_t h, int32_t n, int32_t o) {
    // Counts are indexed by atomic number, and the braces zero the elements not set below. The
    // program's own formatter writes the text, so a comparison with it checks the counts rather
    // than the layout of the line.
    ElementCounts counts{};
    counts[6] = c;
    counts[1] = h;
    counts[7] = n;
    counts[8] = o;
    char text[300] = {};
    FormatComposition(counts, text, sizeof text - 1);
    return text;
  }
  // The device rectangle of the atoms of the sketch's first molecule.
  RECT FirstMolecule() {
    // The rectangle starts inside out, so the first atom sets all four sides. With no atom found
    // left stays greater than right, which the caller's ASSERT_LT catches.
    RECT r{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        Sketch* c = GetObjChildSketch(d->sketch, g);
        if (c == nullptr) continue;
        for (int32_t i = 0; i < c->itemCount; ++i) {
          if (c->items[i].type != kObjAtom || !c->items[i].rec) continue;
          SkPoint p = VirtualToDevicePoint(SkPoint{SkRec<SkAtom>(c, i)->xInt, SkRec<SkAtom>(c, i)->yInt});
          r = RECT{std::min<LONG>(r.left, p.x), std::min<LONG>(r.top, p.y), std::max<LONG>(r.right, p.x),
                   std::max<LONG>(r.bottom, p.y)};
        }
        // Reached for the first item that has a child sketch, so later molecules never widen the
        // rectangle.
        break;
      }
    });
    return r;
  }
  // The device rectangle of the residue atoms, and how many are selected.
  RECT Residues(int32_t* selected) {
    RECT r{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    *selected = 0;
    // Unlike FirstMolecule this goes through all the top-level items, so the rectangle spans the
    // residue atoms of every group.
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        Sketch* c = GetObjChildSketch(d->sketch, g);
        for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i) {
          if (c->items[i].type != kObjAtom || !c->items[i].rec) continue;
          if (SkRec<SkAtom>(c, i)->element != kElemResidue) continue;
          SkPoint p = VirtualToDevicePoint(SkPoint{SkRec<SkAtom>(c, i)->xInt, SkRec<SkAtom>(c, i)->yInt});
          r = RECT{std::min<LONG>(r.left, p.x), std::min<LONG>(r.top, p.y), std::max<LONG>(r.right, p.x),
                   std::max<LONG>(r.bottom, p.y)};
          // Selection may be flagged on the atom or on its whole group; either counts, and an atom
          // with both is counted once.
          if ((c->items[i].flags & kItemSelected) || (d->sketch->items[g].flags & kItemSelected)) ++*selected;
        }
      }
    });
    return r;
  }
};

TEST_F(MolValuesPeptide, OnlyTheSelectedPeptideBesideAReactionCounts) {
  WritePrivateProfileString("DrawCalcMolVal", "PromptOrPaste", "Prompt", "VOKA.INI");
  // From here the helpers work on the reaction's window instead of the one the fixture opened.
  window_ = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  // With nothing selected the whole reaction is reported, which shows that the later result comes
  // from the selection.
  EXPECT_EQ(Formula(), "C6H10OS + C5H11NO -> C9H17NO2S + C2H4");
  Tool(kSequenceTool);
  Click(At(-60, 150));
  ASSERT_TRUE(IsTypingSequence());
  for (const char* c : {"A", "G"}) {
    VokaAgentTypeText(c);
    Pump();
  }
  VokaAgentKey(VK_ESCAPE, true);
  VokaAgentKey(VK_ESCAPE, false);
  Pump();
  Tool(kSelectTool);
  int32_t selected = 0;
  RECT peptide = Residues(&selected);
  // The rectangle covers only atom positions, so the drag starts and ends well outside it to
  // enclose the residues.
  Drag(POINT{peptide.left - 40, peptide.top - 30}, POINT{peptide.right + 60, peptide.bottom + 30});
  Residues(&selected);
  ASSERT_GE(selected, 2);
  // Alanine C3H7NO2 and glycine C2H5NO2 add up to C5H12N2O4; the peptide bond loses one H2O,
  // leaving C5H10N2O3.
  EXPECT_EQ(Formula(), "C5H10N2O3");
}

TEST_F(MolValuesPeptide, OnlyTheSelectedPeptideCounts) {
  WritePrivateProfileString("DrawCalcMolVal", "PromptOrPaste", "Prompt", "VOKA.INI");
  Tool(kSequenceTool);
  Click(At(-60, 110));
  ASSERT_TRUE(IsTypingSequence());
  for (const char* c : {"A", "G"}) {
    VokaAgentTypeText(c);
    Pump();
  }
  VokaAgentKey(VK_ESCAPE, true);
  VokaAgentKey(VK_ESCAPE, false);
  Pump();
  ASSERT_FALSE(IsTypingSequence());
  std::string composition;
  EXPECT_EQ(Formula(&composition), "C6H6 . C5H10N2O3") << "nothing selected: both structures";
  // The composition line sums both structures: C6H6 and C5H10N2O3 give C 6+5=11, H 6+10=16, N 2
  // and O 3.
  EXPECT_EQ(composition, CompositionOf(11, 16, 2, 3));

  // A marquee round the peptide alone.
  Tool(kSelectTool);
  int32_t selected = 0;
  RECT peptide = Residues(&selected);
  ASSERT_LT(peptide.left, peptide.right);
  Drag(POINT{peptide.left - 40, peptide.top - 30}, POINT{peptide.right + 60, peptide.bottom + 30});
  Residues(&selected);
  ASSERT_GE(selected, 2);
  EXPECT_EQ(Formula(&composition), "C5H10N2O3");
  EXPECT_EQ(composition, CompositionOf(5, 10, 2, 3)) << "the composition line of the selected peptide";
}

// The peptide typed under the first reactant, where the reaction's layout
// could take it for part of that reactant, and the typing ended by
// choosing another tool: still only the peptide counts.
TEST_F(MolValuesPeptide, APeptideUnderTheFirstReactantCountsAlone) {
  WritePrivateProfileString("DrawCalcMolVal", "PromptOrPaste", "Prompt", "VOKA.INI");
  window_ = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  RECT reactant = FirstMolecule();
  ASSERT_LT(reactant.left, reactant.right);
  Tool(kSequenceTool);
  // The typing spot is measured from the reactant's lowest atom, so the peptide stays beneath it
  // wherever the file places the reaction.
  Click(POINT{reactant.left + 20, reactant.bottom + 80});
  ASSERT_TRUE(IsTypingSequence());
  for (const char* c : {"G", "K", "A", "S"}) {
    VokaAgentTypeText(c);
    Pump();
  }
  Tool(kSelectTool);
  Pump();
  int32_t selected = 0;
  RECT peptide = Residues(&selected);
  ASSERT_LT(peptide.left, peptide.right);
  // The margins to the left and above are smaller than in the other tests, since the reactant lies
  // above and must stay out of the marquee.
  Drag(POINT{peptide.left - 12, peptide.top - 20}, POINT{peptide.right + 60, peptide.bottom + 20});
  Residues(&selected);
  ASSERT_GE(selected, 4);
  std::string composition;
  // Glycine, lysine, alanine and serine add up to C14H33N5O9; three peptide bonds lose 3 H2O,
  // leaving C14H27N5O6. Atoms taken in from the reactant would change these counts.
  EXPECT_EQ(Formula(&composition), "C14H27N5O6");
  EXPECT_EQ(composition, CompositionOf(14, 27, 5, 6));
}

}  // namespace

// The chemistry inspector opened from the palette over benzene, and its
// findings chosen as the user chooses them: a finding selects exactly the
// objects it concerns, a weight line leaves the selection alone.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/tools/tool_ids.h"

#include <string>
#include <vector>

namespace {

class InspectorCanvas : public CanvasProgramTest {
 protected:
  void TearDown() override {
    if (InspectorState* st = GetInspectorState(); st != nullptr && IsChemInspectorOpen(st)) CloseChemInspector(st);
    ResetInspectorDefaultsForTest();
    CanvasProgramTest::TearDown();
  }
  static void Choose(int32_t popup, int32_t item) {
    SendMessageA(GetInspectorState()->dialog->window, WM_COMMAND, static_cast<WPARAM>(popup + item),
                 kPopupChoiceCode);
  }
  // The results popup item (from 1) whose line starts with the text, 0
  // when none.
  static int32_t Item(const std::string& start) {
    const std::vector<std::string>& items = GetInspectorResultItemsForTest();
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k].rfind(start, 0) == 0) return static_cast<int32_t>(k) + 1;
    return 0;
  }
  // Which ring atoms are selected, in ring order.
  std::vector<bool> SelectedRingAtoms() {
    std::vector<bool> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      for (int32_t i = 0; ring != nullptr && i < ring->itemCount; ++i)
        if (ring->items[i].type == kObjAtom && ring->items[i].rec) out.push_back((ring->items[i].flags & kItemSelected) != 0);
    });
    return out;
  }
};

TEST_F(InspectorCanvas, AFindingSelectsExactlyItsAtomsAndTheWeightLineNothing) {
  // The user selected one atom by a click with the selection tool.
  Tool(tid::kSelect);
  std::vector<POINT> atoms = RingAtoms();
  ASSERT_EQ(atoms.size(), 6u);
  Click(atoms[1]);
  ASSERT_EQ(SelectedRingAtoms(), (std::vector<bool>{false, true, false, false, false, false}));
  // Three ring atoms carry aliases.
  int32_t k = 0;
  ForEachInMolecules(window_, kObjAtom, [&](Sketch* level, int32_t i) {
    if (k == 0 || k == 2 || k == 4) SkSetAtomAlias(level, i, "Ph");
    ++k;
  });

  // The settings' switch for aliases is on.
  const int32_t saved = GetDrawProgramSettings()->checks.notElement;
  GetDrawProgramSettings()->checks.notElement = 1;
  Tool(tid::kInspector);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  ASSERT_TRUE(IsChemInspectorOpen(st));
  EXPECT_EQ(GetInspectorUse(st), 7169) << "a window that never had a use";
  Choose(kInspectorUsePopup, 7178 - kInspectorUsePopup);  // Molfile register
  int32_t alias = Item("   Atom symbol is not an element: 3 instance(s)");
  int32_t weight = Item("   Molecular weight: ");
  ASSERT_NE(alias, 0) << ::testing::PrintToString(GetInspectorResultItemsForTest());
  ASSERT_NE(weight, 0);
  Choose(kInspectorResultsPopup, alias);
  const std::vector<bool> aliases{true, false, true, false, true, false};
  EXPECT_EQ(SelectedRingAtoms(), aliases);
  Choose(kInspectorResultsPopup, weight);
  EXPECT_EQ(SelectedRingAtoms(), aliases);
  GetDrawProgramSettings()->checks.notElement = saved;
}

}  // namespace

// Pictures of the chemistry inspector with its findings and of the
// periodic table, written for a person to look at (into VOKA_PNG_DIR when
// set, else a temporary folder).
#include "core/controls/button_lists.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/framework/tests/window_pixels.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/dialogs/periodic_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/grouping.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/item_texts.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/tests/picture_output_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string OutputDir() { return PictureOutputDir("voka_dialog_pictures"); }

// The size is asked for only once the file is known to exist, because file_size throws on a
// missing path. A file of 100 bytes or fewer counts as not written.
bool Written(const std::string& path) {
  return std::filesystem::exists(path) && std::filesystem::file_size(path) > 100;
}

// In a running program, so that the popup-menu and toggle-button controls
// are there.
class DialogPictures : public FrameworkTest {
 protected:
  // When Start fails, the assertion leaves SetUp before the agent is switched on; googletest then
  // skips the test body but still runs TearDown.
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ResetInspectorDefaultsForTest();
  }
  // The order is the reverse of SetUp: the inspector closes while the framework is still up, and
  // the failure count is read before the agent is reset.
  void TearDown() override {
    if (GetInspectorState()) CloseChemInspector(GetInspectorState());
    ResetInspectorDefaultsForTest();
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FrameworkTest::TearDown();
  }
};

TEST_F(DialogPictures, InspectorWithItsFindings) {
  Sketch* s = NewSketch(16);
  auto chain = AddChain(s, 4);
  // A Q atom, an R group and a text label together give findings under both headings: in
  // TitleCountsErrorsAndWarnings the same three, checked for use 7170, make two errors and one
  // warning.
  SkRec<SkAtom>(s, chain[0])->element = kElemQ;
  SkRec<SkAtom>(s, chain[3])->element = kElemRGroup;
  ASSERT_TRUE(SplitFragmentsIntoMolGroups(s));
  AddTextObj(s, {0, 800, 300, 900}, EditTextFromStr("note"));
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  TestSketchWindow window(s);
  s->ownerWindow = window.record();
  // The default has to be set before the inspector opens, since a new dialog takes its expanded or
  // collapsed state from it.
  SetExplanationPanelDefault(1);
  ASSERT_EQ(RunChemInspector(7170), 1);
  // The errors heading with its explanation.
  SendMessageA(GetInspectorState()->dialog->window, WM_COMMAND, kInspectorResultsPopup + 1, kPopupChoiceCode);
  std::string path = OutputDir() + "/chemistry_inspector.png";
  ASSERT_TRUE(VokaWriteWindowPng(GetInspectorState()->dialog->window, path.c_str()));
  EXPECT_TRUE(Written(path));
}

TEST_F(DialogPictures, PeriodicTableWithCarbonChosen) {
  SkAtom atom{};
  atom.element = 6;
  std::string path = OutputDir() + "/periodic_table.png";
  bool written = false;
  // The step is registered before the dialog runs, because it must find the box, take the picture
  // and cancel it while RunPeriodicTableDialog is still going. Its result comes back through the
  // captured local.
  VokaAgentWhenWindow("#32770", "Periodic Table", [&](HWND box) {
    UpdateWindow(box);
    written = VokaWriteWindowPng(box, path.c_str()) != 0;
    VokaAgentCommand(box, IDCANCEL);
  });
  RunPeriodicTableDialog(nullptr, &atom, 6);
  EXPECT_TRUE(written);
  EXPECT_TRUE(Written(path));
}

// Two-letter symbols show whole on their buttons: the letters' ink lies
// inside the button's raised face, clear of its edges, in two letters.
TEST_F(DialogPictures, TwoLetterSymbolsShowWholeInTheirCells) {
  SkAtom atom{};
  atom.element = 6;
  SetPeriodicTablePageForTest(kPeriodicStandardPage);
  // Set only at the end of the step, so a run in which the dialog was never found, or the step
  // stopped early, cannot pass with no cell examined.
  bool checked = false;
  VokaAgentWhenWindow("#32770", "Periodic Table", [&](HWND box) {
    UpdateWindow(box);
    WindowPixels seen = ReadWindowPixels(box);
    ASSERT_GT(seen.width, 0);
    RECT frame{};
    GetWindowRect(box, &frame);
    POINT client{0, 0};
    ClientToScreen(box, &client);
    // Button rectangles are in client coordinates, but the pixels start at the window's outer
    // corner. With the frame's left at 100 and the client origin at 103, dx is 3.
    int dx = client.x - frame.left, dy = client.y - frame.top;
    uint32_t list = GetPeriodicTableRunForTest()->lists[0];
    for (int element : {17, 35, 11}) {  // Cl, Br, Na
      // The cell includes its right and bottom pixels, while the face excludes its own. A cell
      // spanning columns 10 to 39 gives a face from 13 up to but not including 37, so three
      // columns are dropped on either side.
      RECT cell{};
      QELGetButtonRect(list, QELFindButtonNumberFromId(list, element), &cell);
      // The face inside the three-pixel raised edge (inclusive cell).
      RECT face{cell.left + 3 + dx, cell.top + 3 + dy, cell.right - 2 + dx, cell.bottom - 2 + dy};
      auto ink = [&](int x, int y) {
        COLORREF c = seen.At(x, y);
        return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
      };
      // A letter is counted as a run of inked columns, so a blank column must part two letters.
      // Ink in columns 15 to 20 and 23 to 24 gives first 15, last 24 and two letters. A blank face
      // leaves first at -1 and fails the check below.
      int first = -1, last = -1, letters = 0;
      bool before = false;
      for (int x = face.left; x < face.right; ++x) {
        bool any = false;
        for (int y = face.top; y < face.bottom; ++y) any = any || ink(x, y);
        if (any && first < 0) first = x;
        if (any) last = x;
        if (any && !before) ++letters;
        before = any;
      }
      EXPECT_GT(first, face.left) << element << ": the symbol starts inside the face";
      EXPECT_LT(last, face.right - 1) << element << ": the symbol ends inside the face";
      EXPECT_GE(letters, 2) << element << ": both letters show";
    }
    checked = true;
    VokaAgentCommand(box, IDCANCEL);
  });
  RunPeriodicTableDialog(nullptr, &atom, 6);
  EXPECT_TRUE(checked);
}

}  // namespace

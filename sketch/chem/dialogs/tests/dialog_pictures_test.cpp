// Pictures of the chemistry inspector with its findings and of the
// periodic table, written for a person to look at (into VOKA_PNG_DIR when
// set, else a temporary folder).
#include "core/framework/tests/framework_fixture.h"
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

bool Written(const std::string& path) {
  return std::filesystem::exists(path) && std::filesystem::file_size(path) > 100;
}

// In a running program, so that the popup-menu and toggle-button controls
// are there.
class DialogPictures : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ResetInspectorDefaults();
  }
  void TearDown() override {
    if (GetInspectorState()) CloseChemInspector(GetInspectorState());
    ResetInspectorDefaults();
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FrameworkTest::TearDown();
  }
};

TEST_F(DialogPictures, InspectorWithItsFindings) {
  Sketch* s = NewSketch(16);
  auto chain = AddChain(s, 4);
  SkRec<SkAtom>(s, chain[0])->element = kElemQ;
  SkRec<SkAtom>(s, chain[3])->element = kElemRGroup;
  ASSERT_TRUE(SplitFragmentsIntoMolGroups(s));
  AddTextObj(s, {0, 800, 300, 900}, EditTextFromStr("note"));
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  TestSketchWindow window(s);
  s->ownerWindow = window.record();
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
  VokaAgentWhenWindow("#32770", "Periodic Table", [&](HWND box) {
    UpdateWindow(box);
    written = VokaWriteWindowPng(box, path.c_str()) != 0;
    VokaAgentCommand(box, IDCANCEL);
  });
  RunPeriodicTableDialog(nullptr, &atom, 6);
  EXPECT_TRUE(written);
  EXPECT_TRUE(Written(path));
}

}  // namespace

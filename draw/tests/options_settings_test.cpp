// Options > Read Journal or Custom Settings and Apply Settings.
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/settings_file.h"
#include "draw/tests/draw_program.h"
#include "platform/common_dialogs.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "platform/test_agent.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <fstream>
#include <string>

namespace {

// Starts the program with default settings for each test and drives the Options commands through
// DoMenuCommand, with the test agent answering the file dialog. Tests change the settings record
// in place through GetDrawProgramSettings, so a value set there is what the next command works
// with.
class OptionsSettings : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), 1);
    // Comes after Start, so whatever settings the program started with are replaced and each test
    // begins from the defaults.
    SetDefaultDrawSettings(GetDrawProgramSettings());
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
  // A settings file whose number size is 14 points.
  std::string CustomFile() {
    DrawSettings* r = GetDrawProgramSettings();
    r->chem.numberSize = 14;
    std::string path = Doc("custom.cfg");
    EXPECT_EQ(WriteDrawSettingsFile(path.c_str(), 92), 1);
    // Back to the defaults once the file is written: the 14 now exists only in the file, so
    // finding it in the settings later proves that the file was read.
    SetDefaultDrawSettings(r);
    return path;
  }
  void Read(QELWindowRecord* window, const std::string& path) {
    // The answer is queued before the command runs, because the command opens the dialog and waits
    // in it. The path is captured by value for that later call.
    VokaAgentWhenWindow(nullptr, nullptr, [path](HWND dialog) {
      SetDlgItemTextA(dialog, edt1, path.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // The command works on the window on top of the stack, so the push and pop must enclose it.
    PushSketchWindow(window);
    DoMenuCommand(kMenuOptions, 13);
    PopSketchWindow();
  }
};

// New arrows take the arrow length of the drawing settings; an unset one
// becomes the length that goes with the standard bond length.
TEST_F(OptionsSettings, NewArrowsTakeTheSettingsArrowLength) {
  DrawSettings* r = GetDrawProgramSettings();
  r->line.arrowLength.value = 600;
  EXPECT_EQ(GetDefaultArrowLength(), 600);
  // Zero means unset. The call below returns a computed length and also stores it in the settings,
  // which the last check compares.
  r->line.arrowLength.value = 0;
  int32_t computed = GetDefaultArrowLength();
  EXPECT_GT(computed, 0);
  EXPECT_EQ(static_cast<int32_t>(r->line.arrowLength.value), computed);
}

TEST_F(OptionsSettings, ReadingIntoAnEmptyWindowSaysTheSettingsAreActive) {
  std::string path = CustomFile();
  // Guards the test: if the default were 14 too, the check after reading would pass without any
  // file being read.
  ASSERT_NE(GetDrawProgramSettings()->chem.numberSize, 14);
  Read(Windows()[0], path);
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, 14);
  std::string said = Messages();
  EXPECT_NE(said.find("custom.cfg are now active."), std::string::npos) << said;
  EXPECT_EQ(said.find("Apply changes"), std::string::npos);
}

TEST_F(OptionsSettings, ReadingOverADrawingAsksWhetherToApplyIt) {
  std::string path = CustomFile();
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  Read(window, path);
  // The new settings are in force as well as the question being asked; the question concerns only
  // the sketch already drawn.
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, 14);
  EXPECT_NE(Messages().find("Apply changes to sketch?"), std::string::npos);
  EXPECT_STREQ(GetDrawSettingsFileName(), path.c_str());
}

TEST_F(OptionsSettings, AFileThatIsNoSettingsFileIsReportedAndChangesNothing) {
  std::ofstream(Doc("broken.cfg")) << "these are no settings\n";
  // Kept for comparison, so the test needs no knowledge of the default size.
  int32_t size = GetDrawProgramSettings()->chem.numberSize;
  Read(Windows()[0], Doc("broken.cfg"));
  std::string said = Messages();
  EXPECT_NE(said.find("Unable to read the settings file"), std::string::npos) << said;
  EXPECT_NE(said.find("broken.cfg: "), std::string::npos) << said;
  EXPECT_EQ(said.find("are now active"), std::string::npos) << said;
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, size);
}

// Options > Apply Settings restyles what is drawn, inside the molecule
// groups too.
TEST_F(OptionsSettings, ApplySettingsReachesEveryAtomOfTheMolecules) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  DrawSettings* r = GetDrawProgramSettings();
  r->chem.numberSize = 11;
  r->chem.hydrogenLabels = 3;
  PushSketchWindow(window);
  DoMenuCommand(kMenuOptions, 14);
  PopSketchWindow();
  int32_t atoms = ForEachInMolecules(window, kObjAtom, [](Sketch* level, int32_t i) {
    const SkAtom* a = SkRec<SkAtom>(level, i);
    EXPECT_EQ(a->numSize, 11);
    EXPECT_EQ(SkAtomField(a->flags, kAtomShiftHShow, 3), 3u);
  });
  // The checks above run once per atom found, so without this count they would pass unnoticed if
  // no atom were visited. Benzene's ring has six.
  EXPECT_EQ(atoms, 6);
}

// Options > Apply Settings makes each arrow the settings' arrow length;
// its heads keep their size.
TEST_F(OptionsSettings, ApplySettingsMakesArrowsTheArrowLengthAndKeepsTheirHeads) {
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  int32_t arrow = -1;
  PushSketchWindow(window);
  if (SketchWindowData* d = LockSketchWindowData()) {
    // A level arrow 897 - 500 = 397 long, clearly different from the 600 set below, so the command
    // has to lengthen it.
    arrow = AddLineObj(d->sketch, SkRect{500, 500, 897, 500});
    SetDefaultArrowheads(d->sketch, arrow);
    UnlockSketchWindowData();
  }
  GetDrawProgramSettings()->line.arrowLength.value = 600;
  // Runs with the window still pushed but its data unlocked; the data is locked again afterwards
  // to read the result by the same item index.
  DoMenuCommand(kMenuOptions, 14);
  SkRect r{};
  int32_t head = 0, width = 0;
  if (SketchWindowData* d = LockSketchWindowData()) {
    GetObjBounds(d->sketch, arrow, &r);
    GetObjArrowSize(d->sketch, arrow, &head, &width);
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  // The molecules' scaling to the bond length moves it too; its length
  // is the settings'.
  EXPECT_NEAR(r.right - r.left, 600, 2);
  // Still level, so the width of the bounds is the arrow's whole length.
  EXPECT_EQ(r.top, r.bottom);
  EXPECT_EQ(head, 75);
  EXPECT_EQ(width, 34);
}

}  // namespace

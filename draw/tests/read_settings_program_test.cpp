// Options > Read Journal or Custom Settings... in the drawing program: the
// chosen file's settings become current and its folder the settings
// folder; a window with a drawing asks whether to apply them to it (Yes,
// No, Cancel), an empty one says they are active, and a file that holds
// no settings is reported and changes nothing.
#include "core/files/directories.h"
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "core/menus/menu_table.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/settings_services.h"
#include "sketch/view/rulers.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int32_t kSelectAll = 776;
constexpr int32_t kStandardBondLength = 26113;
constexpr int32_t kReadSettings = 1037;

class ReadSettingsProgram : public CanvasProgramTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    CanvasProgramTest::TearDown();
  }
  // The width of the ring's atom centres, in virtual units.
  int32_t RingWidth() {
    int32_t left = INT32_MAX, right = INT32_MIN;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* c, int32_t i) {
      const SkAtom* a = SkRec<SkAtom>(c, i);
      left = std::min(left, a->xInt);
      right = std::max(right, a->xInt);
    });
    return right - left;
  }
  // A settings file in a folder of its own with twice the standard bond
  // length and number size 15; the settings in force are left as they were.
  std::string WriteDoubledSettings() {
    std::filesystem::create_directories(Doc("custom"));
    std::string path = Doc("custom/journal.cfg");
    DrawSettings saved = *GetDrawProgramSettings();
    GetDrawProgramSettings()->chem.stdBondLength.value *= 2;
    GetDrawProgramSettings()->chem.numberSize = 15;
    EXPECT_EQ(WriteSettingsFile(path.c_str()), 1);
    *GetDrawProgramSettings() = saved;
    return path;
  }
  // Chooses the file in the file dialog; the message box that follows is
  // read and answered with the button.
  void Read(const std::string& path, int button) {
    VokaAgentWhenWindow(nullptr, nullptr, [path](HWND d) {
      SetDlgItemTextA(d, edt1, path.c_str());
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [this, button](HWND box) {
      char said[300] = {};
      GetDlgItemTextA(box, 0xFFFF, said, sizeof said);
      said_ = said;
      cancel_ = GetDlgItem(box, IDCANCEL) != 0;
      SendMessageA(box, WM_COMMAND, button, 0);
    });
    Menu(kReadSettings);
  }
  bool cancel_ = false;
};

TEST_F(ReadSettingsProgram, YesAppliesTheReadSettingsToTheDrawingCancelDoesNot) {
  Menu(kSelectAll);
  Menu(kStandardBondLength);
  int32_t width = RingWidth();
  double bond = GetDrawProgramSettings()->chem.stdBondLength.value;
  std::string path = WriteDoubledSettings();
  Read(path, IDCANCEL);
  EXPECT_EQ(said_, "Apply changes to sketch?");
  EXPECT_TRUE(cancel_) << "asked with Yes, No and Cancel";
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, 15) << "the file's settings are current";
  EXPECT_DOUBLE_EQ(GetDrawProgramSettings()->chem.stdBondLength.value, 2 * bond);
  EXPECT_EQ(RingWidth(), width) << "Cancel leaves the drawing";
  char folder[600] = {};
  QELGetDirStr(folder, kQELDirSettings);
  EXPECT_EQ(std::filesystem::path(folder).lexically_normal(),
            (std::filesystem::path(Doc("custom")) / "").lexically_normal());
  Read(path, IDYES);
  EXPECT_NEAR(RingWidth() / double(width), 2.0, 0.02) << "Yes sets the drawing's bonds to the read length";
}

TEST_F(ReadSettingsProgram, AnEmptyWindowSaysTheyAreActiveAndABadFileChangesNothing) {
  ClearWindow();
  std::string path = WriteDoubledSettings();
  Read(path, IDOK);
  EXPECT_EQ(said_, "Settings from " + path + " are now active.");
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, 15);
  std::string bad = Doc("custom/notes.cfg");
  std::ofstream(bad) << "these are no settings\n";
  GetDrawProgramSettings()->chem.numberSize = 9;
  Read(bad, IDOK);
  EXPECT_EQ(said_.rfind("Unable to read the settings file " + bad + ": ", 0), 0u) << said_;
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, 9) << "the settings in force stay";
}

// "$$SnapToRuler:" in a read file turns Snap To Ruler on or off, with its
// check mark in the Options menu; a file that also shows the grid leaves
// the ruler without snapping, as the Settings dialog does.
TEST_F(ReadSettingsProgram, TheFilesSnapToRulerTurnsSnappingOnAndOff) {
  constexpr int32_t kSnapToRuler = 1029;
  ClearWindow();
  struct Case {
    const char* snap;
    const char* grid;
    bool on;
  } cases[] = {{"Yes", "No", true}, {"No", "No", false}, {"Yes", "Yes", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.snap) + " " + c.grid);
    std::string path = WriteDoubledSettings();
    std::ifstream in(path);
    std::string text, line;
    int replaced = 0;
    while (std::getline(in, line)) {
      if (line.rfind("$$SnapToRuler:", 0) == 0) line = "$$SnapToRuler: " + std::string(c.snap), ++replaced;
      if (line.rfind("$$ShowGrid:", 0) == 0) line = "$$ShowGrid: " + std::string(c.grid), ++replaced;
      text += line + "\n";
    }
    in.close();
    ASSERT_EQ(replaced, 2) << text;
    std::ofstream(path) << text;
    SetSnapToRuler(c.on ? 0 : 1);
    Read(path, IDOK);
    EXPECT_EQ(said_, "Settings from " + path + " are now active.");
    EXPECT_EQ(GetSnapToRuler() != 0, c.on);
    EXPECT_EQ(QELIsMenuItemChecked(kSnapToRuler) != 0, c.on);
  }
}

// A settings file names the help folder; one that lacks the program's
// help file gives way to the program's own folder, where the file is
// installed.
TEST_F(ReadSettingsProgram, AHelpFolderWithoutTheHelpFileGivesWayToTheProgramFolder) {
  auto helpFolder = [] {
    char folder[600] = {};
    QELGetDirStr(folder, kQELDirHelp);
    return std::filesystem::path(folder).lexically_normal();
  };
  char program[600] = {};
  QELGetDirStr(program, kQELDirProgram);
  std::filesystem::create_directories(Doc("helpful"));
  std::filesystem::create_directories(Doc("helpless"));
  std::ofstream(Doc("helpful/vokadesk.hlp")) << "help";
  struct Case {
    const char* folder;
    bool hasHelpFile;
  } cases[] = {{"helpful", true}, {"helpless", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string path = WriteDoubledSettings();
    std::ifstream in(path);
    std::string text, line;
    while (std::getline(in, line)) {
      if (line.rfind("$Endsketch:", 0) == 0) text += "$$Helps: \"" + Doc(c.folder) + "/\"\n";
      text += line + "\n";
    }
    in.close();
    std::ofstream(path) << text;
    Read(path, IDNO);
    EXPECT_EQ(said_, "Apply changes to sketch?");
    EXPECT_EQ(helpFolder(), c.hasHelpFile ? (std::filesystem::path(Doc(c.folder)) / "").lexically_normal()
                                          : std::filesystem::path(program).lexically_normal());
  }
}

}  // namespace

// The drawing settings file: what the writer puts out, what the reader
// takes, and that a file that reads badly changes nothing.
#include "draw/draw_settings.h"
#include "draw/settings_file.h"
#include "draw/tests/draw_program.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/perception/inspector_checks.h"
#include "sketch/chem/perception/inspector_rules.h"

#include <fstream>
#include <sstream>

namespace {

// Takes the drawing settings through text files and checks both the file text and the program's
// record. Each fixture test starts the program and loads the defaults into its record, so expected
// values have a known starting point. A test either changes the record, writes it and searches the
// text, or writes a small file by hand, reads it and looks at the record. The reader's return
// value tells only that the file opened; GetSettingsReadProblem tells whether its contents were
// accepted. One plain test works on records of its own and covers field ids and shared handles.
class SettingsFile : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    SetDefaultDrawSettings(GetDrawProgramSettings());
  }
  // A file that cannot be opened gives an empty string, so checking that some text is absent
  // proves something only after the write itself was asserted.
  std::string Text(const std::string& name) {
    std::ifstream in(Doc(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(Text(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The temporary stream closes at the end of the statement, so the text is complete before the
  // reader opens it. An earlier file of that name is replaced.
  void Write(const std::string& name, const std::string& text) { std::ofstream(Doc(name)) << text; }
  DrawSettings& Record() { return *GetDrawProgramSettings(); }
};

TEST_F(SettingsFile, TheDefaultsAreWrittenAsTheFormatSaysAndReadBackAlike) {
  ASSERT_EQ(WriteDrawSettingsFile(Doc("vokadraw.cfg").c_str(), 92), 1);
  std::vector<std::string> lines = Lines("vokadraw.cfg");
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0], "") << "the writer starts every record with a line break";
  EXPECT_EQ(lines[1], "$$Version: 5 ");
  EXPECT_EQ(lines.back().substr(0, lines.back().find_last_not_of(' ') + 1), "$Endsketch:");
  std::string text = Text("vokadraw.cfg");
  EXPECT_NE(text.find("\n$$StdBondLen: 198.42480 \n"), std::string::npos);
  EXPECT_NE(text.find("\n$$StdBondLenUnits: cm \n"), std::string::npos);
  EXPECT_NE(text.find("\n$$GridType: "), std::string::npos);
  EXPECT_EQ(text.find("$$GridVector:"), std::string::npos);
  EXPECT_EQ(text.find("$$Transparent:"), std::string::npos) << "the default fill is opaque";
  // Read back, the record writes the same file again.
  Record().chem.numberSize = 11;
  // The 11 set above differs from the 6 in the file, so finding 6 afterwards shows that the read
  // stored it.
  ASSERT_EQ(ReadDrawSettingsFile(Doc("vokadraw.cfg").c_str(), 92), 1);
  EXPECT_STREQ(GetSettingsReadProblem(), "");
  EXPECT_EQ(Record().chem.numberSize, 6);
  ASSERT_EQ(WriteDrawSettingsFile(Doc("again.cfg").c_str(), 92), 1);
  EXPECT_EQ(Text("again.cfg"), text);
}

TEST_F(SettingsFile, ACustomGridVectorIsWrittenInPlaceOfTheGridKind) {
  GridSettings& grid = Record().rulers.grid;
  grid.gridPicked = 1;
  // Grid vectors are fixed point with 16 fraction bits: 100 << 16 is 6553600, and dividing by
  // 65536.0 gives 100 again. The checks after the read allow 0.01 because the value has passed
  // through text.
  grid.gridVectorX = 100 << 16;
  grid.gridVectorY = 50 << 16;
  Record().line.opaque = 0;
  ASSERT_EQ(WriteDrawSettingsFile(Doc("custom.cfg").c_str(), 92), 1);
  std::string text = Text("custom.cfg");
  EXPECT_NE(text.find("$$GridVector:"), std::string::npos);
  EXPECT_EQ(text.find("$$GridType:"), std::string::npos);
  EXPECT_NE(text.find("\n$$Transparent: \n"), std::string::npos);
  // The defaults wipe out the custom grid and the transparent fill, so the checks below rest on
  // what the file brings back.
  SetDefaultDrawSettings(&Record());
  ASSERT_EQ(ReadDrawSettingsFile(Doc("custom.cfg").c_str(), 92), 1);
  EXPECT_EQ(Record().rulers.grid.gridPicked, 1);
  EXPECT_NEAR(Record().rulers.grid.gridVectorX / 65536.0, 100, 0.01);
  EXPECT_NEAR(Record().rulers.grid.gridVectorY / 65536.0, 50, 0.01);
  EXPECT_EQ(Record().line.opaque, 0);
}

TEST_F(SettingsFile, ALaterVersionIsReadWholeAfterOneCaution) {
  Write("v6.cfg", "\n$$Version: 6 \n$$AtomNumSize: 9 \n$$HashSpacing: 40.00000 \n$Endsketch:\n");
  ASSERT_EQ(ReadDrawSettingsFile(Doc("v6.cfg").c_str(), 92), 1);
  EXPECT_EQ(Record().chem.numberSize, 9);
  EXPECT_EQ(Record().chem.hashSpacing.value, 40);
  EXPECT_EQ(Record().chem.hashSpacing.unit, 0) << "no unit record: points";
  std::string said = Messages();
  size_t at = said.find("Caution, reading a configuration file made with a later version");
  ASSERT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find("Caution", at + 1), std::string::npos);
}

TEST_F(SettingsFile, OlderFilesTurnAbbreviationAndReverseVideoOn) {
  Record().general.abbreviate = 0;
  Write("v4.cfg",
        "\n$$Version: 4 \n$$AbbrevTemplate: No \n$$ReverseVideo: No \n$$AtomNumSize: 8 \n$Endsketch:\n");
  // Both switches say No in the file, yet both fields must end at 1. Abbreviate starts at 0, so
  // the reader itself has to set it.
  ASSERT_EQ(ReadDrawSettingsFile(Doc("v4.cfg").c_str(), 92), 1);
  EXPECT_EQ(Record().general.abbreviate, 1);
  EXPECT_EQ(Record().general.reverseVideo, 1);
  EXPECT_EQ(Record().chem.numberSize, 8) << "the records after them are read";
}

TEST_F(SettingsFile, AHorizontalGridTakesTheGridLengthAlongX) {
  Write("h.cfg", "\n$$Version: 5 \n$$StdBondLen: 300.00000 \n$$StdBondLenUnits: pt \n"
                 "$$GridType: horizontal \n$Endsketch:\n");
  ASSERT_EQ(ReadDrawSettingsFile(Doc("h.cfg").c_str(), 92), 1);
  const GridSettings& g = Record().rulers.grid;
  EXPECT_EQ(g.gridKind, 0);
  // The bond length of 300 pt becomes the grid step: 300 << 16 is 19660800 along X, with nothing
  // along Y.
  EXPECT_EQ(g.gridVectorX, 300 << 16);
  EXPECT_EQ(g.gridVectorY, 0);
  EXPECT_EQ(Record().chem.stdBondLength.unit, 0);
}

// A file that opens but reads badly leaves the user's settings as they
// were, and the reader still says the file opened.
TEST_F(SettingsFile, AFileThatReadsBadlyChangesNothing) {
  // 12 is neither the default 6 nor the 9 in the case texts. Except in the first and the empty
  // case, the 9 stands before the record that spoils the file, so keeping 12 shows that records
  // already read are not applied either.
  Record().chem.numberSize = 12;
  Record().general.snapToObject = 0;
  struct Case {
    const char* why;
    const char* text;
  } cases[] = {
      {"no version first", "\n$$Pen_style: 1 \n$$AtomNumSize: 9 \n$Endsketch:\n"},
      {"a refused record", "\n$$Version: 5 \n$$AtomNumSize: 9 \n$$PolySelect: \n$Endsketch:\n"},
      {"a unit out of range", "\n$$Version: 5 \n$$AtomNumSize: 9 \n$$HashSpacUnits: furlongs \n"},
      {"a zoom out of range", "\n$$Version: 5 \n$$AtomNumSize: 9 \n$$ZoomNo: 9 \n"},
      {"no ruler divisions", "\n$$Version: 5 \n$$AtomNumSize: 9 \n$$RulerDivisions: 0 \n"},
      {"a destination beyond the list", "\n$$Version: 5 \n$$AtomNumSize: 9 \n$$Destination: 40 \n"},
      {"an unknown record", "\n$$Version: 5 \n$$AtomNumSize: 9 \n$$NoSuchThing: 1 \n$Endsketch:\n"},
      {"an empty file", ""},
  };
  for (const Case& c : cases) {
    Write("bad.cfg", c.text);
    EXPECT_EQ(ReadDrawSettingsFile(Doc("bad.cfg").c_str(), 92), 1) << c.why;
    EXPECT_EQ(Record().chem.numberSize, 12) << c.why;
    EXPECT_EQ(Record().general.snapToObject, 0) << c.why;
    EXPECT_STRNE(GetSettingsReadProblem(), "") << c.why;
  }
}

TEST_F(SettingsFile, AMissingFileLeavesTheDefaultsAndAFailedWriteNothing) {
  Record().chem.numberSize = 12;
  EXPECT_EQ(ReadDrawSettingsFile(Doc("missing.cfg").c_str(), 92), 0);
  // Unlike a file that reads badly, a missing one does change the record: the 12 goes back to the
  // default 6.
  EXPECT_EQ(Record().chem.numberSize, 6);
  EXPECT_EQ(WriteDrawSettingsFile(Doc("no/such/folder/x.cfg").c_str(), 92), 0);
  // A file written before stays whole when a later write cannot be made.
  ASSERT_EQ(WriteDrawSettingsFile(Doc("keep.cfg").c_str(), 92), 1);
  std::string before = Text("keep.cfg");
  // A folder takes the name keep.cfg.voka-save, and the file put in it keeps a plain remove from
  // clearing it away. The write must then report 0 and leave keep.cfg alone.
  std::filesystem::create_directory(Doc("keep.cfg.voka-save"));
  std::ofstream(Doc("keep.cfg.voka-save/x")) << "x";
  EXPECT_EQ(WriteDrawSettingsFile(Doc("keep.cfg").c_str(), 92), 0);
  EXPECT_EQ(Text("keep.cfg"), before);
}

TEST(DrawSettingsRecord, IdsAnswerTheirFieldsAndHandlesAreFreedOnce) {
  DrawSettings r{};
  SetDefaultDrawSettings(&r);
  auto* bond = static_cast<UnitLength*>(GetDrawSettingPtr(&r, 102));
  ASSERT_NE(bond, nullptr);
  EXPECT_DOUBLE_EQ(bond->value, 198.4248);
  EXPECT_EQ(bond->unit, 1);
  EXPECT_EQ(GetDrawSettingPtr(&r, 309), nullptr);
  EXPECT_EQ(GetDrawSettingPtr(nullptr, 102), nullptr);
  QELGlobalHandle first = qelGlobalAlloc(8);
  QELGlobalHandle second = qelGlobalAlloc(8);
  SetDrawSetting(&r, 281, &first);
  // Storing the handle already held frees nothing.
  SetDrawSetting(&r, 281, &first);
  EXPECT_NE(QELGlobalLock(first), nullptr);
  QELGlobalUnlock(first);
  SetDrawSetting(&r, 281, &second);
  EXPECT_EQ(r.templatePages, second);
  // A copy that shares the handle does not free it.
  DrawSettings copy{};
  CopyDrawSettings(&r, &copy);
  // The second copy is the telling one: copy already holds the handle it is about to receive, and
  // freeing it there would leave r with a dead handle.
  CopyDrawSettings(&r, &copy);
  EXPECT_EQ(copy.templatePages, second);
  EXPECT_NE(QELGlobalLock(second), nullptr);
  QELGlobalUnlock(second);
  // The copy lets go of the shared handle first, so r alone holds it when it is cleared.
  copy.templatePages = 0;
  ClearDrawSettings(&r);
  EXPECT_EQ(r.templatePages, 0u);
}


// The inspector's intended use is written, and taken from a file, only
// while its dialog is open.
TEST_F(SettingsFile, TheInspectorsUseTravelsOnlyWhileItsDialogIsOpen) {
  InspectorState* saved = GetInspectorState();
  InspectorState st{};
  st.settings = NewInspectorSettings();
  ASSERT_NE(st.settings, nullptr);
  SetInspectorState(&st);
  SetInspectorUse(&st, 7172);
  ASSERT_EQ(WriteDrawSettingsFile(Doc("closed.cfg").c_str(), 92), 1);
  EXPECT_EQ(Text("closed.cfg").find("$$Destination:"), std::string::npos);
  st.open = 1;
  ASSERT_EQ(WriteDrawSettingsFile(Doc("open.cfg").c_str(), 92), 1);
  // Use 7172 goes out as 3, its distance from 7169, and the read below turns it back into 7172.
  EXPECT_NE(Text("open.cfg").find("\n$$Destination: 3 \n"), std::string::npos);
  SetInspectorUse(&st, 7169);
  ASSERT_EQ(ReadDrawSettingsFile(Doc("open.cfg").c_str(), 92), 1);
  EXPECT_EQ(GetInspectorUse(&st), 7172);
  st.open = 0;
  SetInspectorUse(&st, 7169);
  // The same file is read with the dialog closed, so its Destination record must leave 7169
  // standing.
  ASSERT_EQ(ReadDrawSettingsFile(Doc("open.cfg").c_str(), 92), 1);
  EXPECT_EQ(GetInspectorUse(&st), 7169);
  SetInspectorState(saved);
  FreeInspectorSettings(st.settings);
}

}  // namespace

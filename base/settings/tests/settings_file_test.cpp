// The settings file "vokabase.cfg": its symbolic form, the legacy form,
// round trips and what bad files do.
#include "base/settings/settings_files.h"
#include "base/settings/tests/settings_fixture.h"
#include "platform/atomic_file.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Checks how the program settings are written to and read from "vokabase.cfg", in the current form
// with symbols and in the older form where a line's position decides its meaning. Most reads start
// from a record filled with odd values, so a field the reader forgot stays visible when the result
// is compared with the defaults. The help directory is shared state outside the record: a save
// writes it as the second line and a read sets it from there. The fixture sets the directories
// anew for each test. The failure tests check that a read which is refused still yields defaults
// and that a broken save keeps the old file.
class SettingsFile : public SettingsTest {
 protected:
  ProgramSettings Defaults() {
    ProgramSettings r{};
    SetDefaultProgramSettings(&r);
    return r;
  }
  // A record of values that are no defaults, to see that a read set them.
  ProgramSettings Scrambled() {
    ProgramSettings r{};
    for (int32_t id : SettingIds(0)) {
      // The setter takes an untyped pointer, so the variable behind it must have the type of the
      // setting: a double for the float kind, an int32_t for the others.
      if (GetSettingKind(id) == kSettingKindFloat) {
        double v = -7.5;
        SetProgramSetting(&r, id, &v);
      } else {
        int32_t v = -77;
        SetProgramSetting(&r, id, &v);
      }
    }
    return r;
  }
  // Replaces the file in the test's Windows directory, then returns the reader's own answer.
  int Read(ProgramSettings* r, const std::string& text) {
    Put(windows_ + "vokabase.cfg", text);
    return ReadSettingsFile(r, "vokabase.cfg", kQELDirWindows);
  }
};

TEST_F(SettingsFile, DefaultsAreWrittenInTheTablesOrder) {
  ProgramSettings r = Defaults();
  ASSERT_EQ(WriteSettingsFile(&r, "vokabase.cfg", kQELDirWindows), 1);
  // Pins the file byte for byte: the help directory as second line, two empty lines, a blank after
  // each value, five decimals for floats and no line end after -1. Symbols must stay spelled as
  // they are here, $PropmptRegister included, because the reader finds entries by them. The 31
  // entries match the number of program setting ids.
  const std::string expected = "vokabasev2.0\n" + help_ +
                               "\n"
                               "\n"
                               "[General] \n"
                               "$AutoTransToDraw 0 \n"
                               "$AutoZoomToDraw 1 \n"
                               "$ButtonReverse 1 \n"
                               "$CTFileToClipboard 0 \n"
                               "$ShowHostErrors 1 \n"
                               "$ClearOldData 1 \n"
                               "$PropmptRegister 1 \n"
                               "$WYSIWYG 0 \n"
                               "[Search] \n"
                               "$QueryLogicLevel 0 \n"
                               "$GoToBrowse 1 \n"
                               "$Filter 1 \n"
                               "$AutoGenTempList 0 \n"
                               "$SproutHydrogens 1 \n"
                               "$MaxAtomDisplace 1 \n"
                               "$AtomDisplaceVal 0.10000 \n"
                               "$MaxRMSDeviation 0 \n"
                               "$RMSDeviationVal 0.10000 \n"
                               "$GoToRoot 1 \n"
                               "[AtomMaps] \n"
                               "$Q_AtomAtomMaps 1 \n"
                               "$Q_ReactingCenters 3 \n"
                               "$Q_Inversion 1 \n"
                               "$B_AtomAtomMaps 0 \n"
                               "$B_ReactingCenters 1 \n"
                               "$B_Inversion 0 \n"
                               "$U_AtomAtomMaps 0 \n"
                               "$U_ReactingCenters 0 \n"
                               "$U_Inversion 0 \n"
                               "[Ruler] \n"
                               "$RulerUnits 2 \n"
                               "$RulerSnap 0 \n"
                               "$RulerShow 0 \n"
                               "$RulerDivisions 16 \n"
                               "-1 ";
  EXPECT_EQ(Get(windows_ + "vokabase.cfg"), expected);
}

TEST_F(SettingsFile, TheFirstTwoLinesAloneGiveTheDefaults) {
  const std::string elsewhere = home_.Folder("elsewhere") + "/";
  ProgramSettings r = Scrambled();
  // A folder other than the fixture's help directory, so that the check below can tell whether the
  // line was taken over.
  EXPECT_EQ(Read(&r, "vokabasev2.0\n" + elsewhere + "\n"), 1);
  ProgramSettings d = Defaults();
  // No entry follows the two lines, so the reader itself must have replaced all the scrambled
  // values with defaults.
  EXPECT_EQ(ProgramDifferences(&r, &d), "");
  // The second line is the help directory.
  char dir[300] = {};
  QELGetDirStr(dir, kQELDirHelp);
  EXPECT_EQ(std::string(dir), elsewhere);
}

TEST_F(SettingsFile, EveryValueRoundTrips) {
  ProgramSettings r{};
  SetDefaultProgramSettings(&r);
  int32_t n = 0;
  for (int32_t id : SettingIds(0)) {
    // Floats lose digits in the file and get values of their own below.
    if (GetSettingKind(id) == kSettingKindFloat) continue;
    // Values away from every default, negative ones too.
    int32_t v = (n++ % 2) ? 40 + n : -3 - n;
    SetProgramSetting(&r, id, &v);
  }
  // Five decimals are kept, so 1.234567 is written as 1.23457. The tiny negative value becomes
  // -0.00000, which reads back as a zero that compares equal to 0.0.
  r.atomDisplaceVal = 1.234567;
  r.rmsDeviationVal = -0.000004;
  ASSERT_EQ(WriteSettingsFile(&r, "round.cfg", kQELDirWindows), 1);
  const std::string text = Get(windows_ + "round.cfg");
  EXPECT_NE(text.find("\n$AtomDisplaceVal 1.23457 \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n$RMSDeviationVal -0.00000 \n"), std::string::npos) << text;
  // With a shorter text, size() - 4 would wrap around and substr would throw.
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 4), "\n-1 ");

  ProgramSettings back = Scrambled();
  ASSERT_EQ(ReadSettingsFile(&back, "round.cfg", kQELDirWindows), 1);
  EXPECT_DOUBLE_EQ(back.atomDisplaceVal, 1.23457);
  EXPECT_DOUBLE_EQ(back.rmsDeviationVal, 0.0);
  // ProgramDifferences compares floats exactly, so the rounded ones, checked above, are set back
  // before the rest is compared.
  back.atomDisplaceVal = r.atomDisplaceVal;
  back.rmsDeviationVal = r.rmsDeviationVal;
  EXPECT_EQ(ProgramDifferences(&r, &back), "");
}

TEST_F(SettingsFile, ALegacyFileBindsEachLineToItsPosition) {
  struct Case {
    const char* what;
    std::string text;
    int32_t ctfile, autoTrans, autoZoom, buttons;  // 105, 101, 102, 104
  };
  // From the third line on, the lines belong to ids 105, 101, 102 and 104 in that order, and the
  // second line is ignored. If the first of them is missing, basedrawlinktype stands where
  // ctfiletoclipboard is expected, nothing matches from there on, and the defaults 0, 0, 1, 1
  // stay. A line with a bad value uses up its place, so the next one still binds: "yes" leaves 105
  // at 0, while 101 becomes 1.
  const Case cases[] = {
      {"all four lines", "vokabasev1.2\nignored\nctfiletoclipboard 1\nbasedrawlinktype 1\nbasedrawautozoom 0\nbasebuttonreverse 0\n",
       1, 1, 0, 0},
      {"the line of 105 missing: each keyword stands on another's line",
       "vokabasev1.2\nignored\nbasedrawlinktype 1\nbasedrawautozoom 0\nbasebuttonreverse 0\n", 0, 0, 1, 1},
      {"only the first two lines", "vokabasev1.2\n", 0, 0, 1, 1},
      {"a line that does not match keeps the default", "vokabasev1.2\nx\nctfiletoclipboard yes\nbasedrawlinktype 1\n",
       0, 1, 1, 1},
      {"CR LF line ends", "vokabasev1.2\r\nx\r\nctfiletoclipboard 1\r\nbasedrawlinktype 1\r\n", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    ProgramSettings r = Scrambled();
    EXPECT_EQ(Read(&r, c.text), 1) << c.what;
    EXPECT_EQ(r.ctFileToClipboard, c.ctfile) << c.what;
    EXPECT_EQ(r.autoTransToDraw, c.autoTrans) << c.what;
    EXPECT_EQ(r.autoZoomToDraw, c.autoZoom) << c.what;
    EXPECT_EQ(r.buttonReverse, c.buttons) << c.what;
    // Everything else keeps its default.
    ProgramSettings d = Defaults();
    d.ctFileToClipboard = c.ctfile;
    d.autoTransToDraw = c.autoTrans;
    d.autoZoomToDraw = c.autoZoom;
    d.buttonReverse = c.buttons;
    EXPECT_EQ(ProgramDifferences(&r, &d), "") << c.what;
  }
}

TEST_F(SettingsFile, EntriesAreReadInAnyOrderAndBadOnesSkipped) {
  const std::string head = "vokabasev2.0\n" + help_ + "\n\n";
  // Far longer than any symbol, to show that an overlong word is skipped as one piece and the
  // entry after it is still found.
  const std::string longWord(5000, 'x');
  struct Case {
    const char* what;
    std::string entries;
    int32_t filter, goToBrowse, divisions;  // 303, 302, 406
  };
  // The defaults are 1, 1 and 16, so a 0 or another division count means that an entry was read.
  // Both -1 and 0 in the place of a symbol end the reading, while 1311, an id from the range of
  // the form defaults, is passed over and $Filter after it still counts. A value that is no number
  // costs only its own entry. Values are not checked against a range, as the 3 for $RulerDivisions
  // shows.
  const Case cases[] = {
      {"another order", "$RulerDivisions 4 \n$Filter 0 \n[General] \n$GoToBrowse 0 \n-1 ", 0, 0, 4},
      {"unknown symbols and stray words are skipped", "$Bogus 7 \nhello $Filter 0 \n[Nowhere] $GoToBrowse 0 ", 0, 0, 16},
      {"a word longer than any symbol", longWord + " $Filter 0 ", 0, 1, 16},
      {"a value that is no number leaves the default", "$Filter abc $GoToBrowse 0 ", 1, 0, 16},
      {"the file ends after a symbol", "$GoToBrowse 0 $Filter", 1, 0, 16},
      {"the file ends after a symbol and blanks", "$Filter \n  ", 1, 1, 16},
      {"nothing after the end entry is read", "$Filter 0 \n-1 \n$GoToBrowse 0 ", 0, 1, 16},
      {"a zero stops the reading too", "0 $Filter 0 ", 1, 1, 16},
      {"a number where a symbol belongs names no setting of another record", "1311 2 $Filter 0 ", 0, 1, 16},
      {"symbols are matched without regard to case", "$filter 0 $GOTOBROWSE 0 ", 0, 0, 16},
      {"values are taken as written", "$RulerDivisions 3 ", 1, 1, 3},
      {"CR LF line ends", "$Filter 0 \r\n$GoToBrowse 0 \r\n-1 ", 0, 0, 16},
  };
  for (const Case& c : cases) {
    ProgramSettings r{};
    // Bad entries do not turn the answer to 0; only a missing file or a wrong first line does.
    EXPECT_EQ(Read(&r, head + c.entries), 1) << c.what;
    EXPECT_EQ(r.filter, c.filter) << c.what;
    EXPECT_EQ(r.goToBrowse, c.goToBrowse) << c.what;
    EXPECT_EQ(r.rulerDivisions, c.divisions) << c.what;
  }
}

TEST_F(SettingsFile, AFileNotReadLeavesTheDefaultsAndAnswersZero) {
  struct Case {
    const char* what;
    const char* text;  // null: no file
  };
  // The first line is compared in full, so a single blank after the version is enough to refuse
  // the file.
  const Case cases[] = {
      {"no file", nullptr},
      {"an empty file", ""},
      {"another first line", "vokabasev3.0\n\n$Filter 0 "},
      {"the first line of the form defaults", "baseformv2.0\n\n$Filter 0 "},
      {"a first line with more after it", "vokabasev2.0 \n\n$Filter 0 "},
  };
  for (const Case& c : cases) {
    // Removes what the previous case wrote; otherwise the case without a file would depend on its
    // place in the list.
    std::filesystem::remove(windows_ + "vokabase.cfg");
    ProgramSettings r = Scrambled();
    // Read would create the file, so the case without one calls the reader directly.
    int got = c.text != nullptr ? Read(&r, c.text) : ReadSettingsFile(&r, "vokabase.cfg", kQELDirWindows);
    EXPECT_EQ(got, 0) << c.what;
    ProgramSettings d = Defaults();
    // The answer 0 does not mean an untouched record: the scrambled values are gone and the
    // defaults stand in their place.
    EXPECT_EQ(ProgramDifferences(&r, &d), "") << c.what;
  }
}

TEST_F(SettingsFile, AFailedSaveLeavesTheOldFileWhole) {
  ProgramSettings r = Defaults();
  ASSERT_EQ(WriteSettingsFile(&r, "vokabase.cfg", kQELDirWindows), 1);
  const std::string before = Get(windows_ + "vokabase.cfg");
  // Makes the new text differ from the old one. Without this change a save that did go through
  // would leave the same bytes, and the comparison below would prove nothing.
  r.filter = 0;
  const int shown = VokaMessageBoxHeadlessCount();

  // The write breaks off after the new text went to disk, as a full disk
  // or a crash would.
  voka::testing::FailNextAtomicWrites(1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WriteSettingsFile(&r, "vokabase.cfg", kQELDirWindows), 0);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Failed to save file vokabase.cfg, Possibly file is locked."), std::string::npos) << said;
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), shown + 1);
  // The old text is still complete, with $Filter 1, although the new one had been written out.
  EXPECT_EQ(Get(windows_ + "vokabase.cfg"), before);

  // A folder that cannot be written (where the file system refuses it:
  // not to the superuser).
  ASSERT_EQ(chmod(windows_.c_str(), 0555), 0);
  // The superuser may write in spite of the mode; the save would then succeed, so the check is
  // left out.
  const bool refused = access(windows_.c_str(), W_OK) != 0;
  if (refused) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(WriteSettingsFile(&r, "vokabase.cfg", kQELDirWindows), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Get(windows_ + "vokabase.cfg"), before);
  }
  // Stands outside the condition, so the mode is restored in either case. Only EXPECT checks come
  // before it, and these do not leave the test early.
  chmod(windows_.c_str(), 0755);
  // Nothing of a temporary file is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(windows_)) files += e.is_regular_file();
  // The one file is vokabase.cfg itself.
  EXPECT_EQ(files, 1);

  // A folder that does not exist.
  ::testing::internal::CaptureStderr();
  // The folder "missing" was not made by the test, and the save reports failure.
  EXPECT_EQ(WriteSettingsFile(&r, (home_.path() + "/missing/vokabase.cfg").c_str(), kQELDirWindows), 0);
  ::testing::internal::GetCapturedStderr();
}

TEST_F(SettingsFile, ANameWithoutExtensionGetsCfg) {
  ProgramSettings r = Defaults();
  // Uses the program directory, so this also shows that the directory argument decides where the
  // file goes.
  ASSERT_EQ(WriteSettingsFile(&r, "custom", kQELDirProgram), 1);
  EXPECT_TRUE(std::filesystem::exists(program_ + "custom.cfg"));
  EXPECT_EQ(ReadSettingsFile(&r, "custom.cfg", kQELDirProgram), 1);
}

}  // namespace

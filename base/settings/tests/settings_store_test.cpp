// The settings store: loading at start, where the files are found and
// saved, lookups by id, and handing the settings to the program.
#include "base/settings/apply_settings.h"
#include "base/settings/settings_files.h"
#include "base/settings/tests/settings_fixture.h"
#include "core/framework/display_switches.h"
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the one store that holds the program settings and the form defaults while the program
// runs. Loading looks for the settings file in the Windows and program directories, builds both
// records, remembers where the file was found and hands the values on to the display switches and
// the program's services. Lookups by id return pointers into these records, and null while no
// store exists. A load does nothing if a store is already there, so tests that load more than once
// free it in between. The store, the services and the directories are global and reset by the
// fixture, but the display switches are not.
class SettingsStore : public SettingsTest {
 protected:
  // All three values differ from their defaults, which are 1, 0 and 2, so a test can see whether
  // the file was read. The second line, the place of the help directory, is left empty.
  const std::string kFilterOff = "vokabasev2.0\n\n\n$Filter 0 $WYSIWYG 1 $RulerUnits 1 \n-1 ";
};

TEST_F(SettingsStore, LookupsByIdFindTheirRecord) {
  EXPECT_EQ(GetSettingPtr(101), nullptr);  // no store yet
  ASSERT_EQ(LoadSettingsStore(), 1);
  ProgramSettings* p = GetSessionSettings();
  FormDefaults* f = GetFormDefaults();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(f, nullptr);
  // Program settings use ids 1 to 999 and form defaults 1001 to 1999, so 1000 belongs to neither.
  // 1001 and 103 lie inside the ranges but name no setting.
  EXPECT_EQ(GetSettingPtr(1000), nullptr);
  EXPECT_EQ(GetSettingPtr(1001), nullptr);
  EXPECT_EQ(GetSettingPtr(0), nullptr);
  EXPECT_EQ(GetSettingPtr(-1), nullptr);
  EXPECT_EQ(GetSettingPtr(103), nullptr);
  // The lookup gives the address inside the live record, not a copy, so writing through it changes
  // the setting at once.
  EXPECT_EQ(GetSettingPtr(101), &p->autoTransToDraw);
  EXPECT_EQ(GetSettingPtr(308), &p->atomDisplaceVal);
  EXPECT_EQ(GetSettingPtr(406), &p->rulerDivisions);
  EXPECT_EQ(GetSettingPtr(1101), &f->sides);
  EXPECT_EQ(GetSettingPtr(1214), &f->atomFont);
  // A header or footer id leads to the whole entry, text and colour together.
  EXPECT_EQ(GetSettingPtr(1402), &f->headerFooter[kCenterHeader]);
  EXPECT_EQ(GetSettingPtr(1513), &f->pageOrientation);
  // Each record answers only for its own ids.
  EXPECT_EQ(GetProgramSettingPtr(p, 1101), nullptr);
  EXPECT_EQ(GetFormDefaultPtr(f, 101), nullptr);
  // Every id has a slot of its own inside its record.
  for (int forms : {0, 1}) {
    std::vector<int32_t> ids = SettingIds(forms);
    // These counts have to be raised when a setting is added to either record.
    EXPECT_EQ(ids.size(), forms ? 59u : 31u);
    for (int32_t id : ids) EXPECT_NE(GetSettingPtr(id), nullptr) << id;
  }
  // From here on p and f point to freed records and must not be used.
  FreeSettingsStore();
  EXPECT_EQ(GetSettingPtr(101), nullptr);
  EXPECT_EQ(GetSessionSettings(), nullptr);
  EXPECT_EQ(GetFormDefaults(), nullptr);
}

TEST_F(SettingsStore, TheSettingsFileIsReadWhereFoundAndSavedThere) {
  struct Case {
    const char* what;
    bool inWindows, inProgram;
    int32_t dir;
  };
  // If both directories have the file, the Windows directory wins. If neither has, it is also the
  // place where a later save will go.
  const Case cases[] = {
      {"in the program directory only", false, true, kQELDirProgram},
      {"in both", true, true, kQELDirWindows},
      {"nowhere", false, false, kQELDirWindows},
  };
  for (const Case& c : cases) {
    // The save of the previous case left a file behind, which would decide the search of this one.
    std::filesystem::remove(windows_ + "vokabase.cfg");
    std::filesystem::remove(program_ + "vokabase.cfg");
    if (c.inWindows) Put(windows_ + "vokabase.cfg", kFilterOff);
    if (c.inProgram) Put(program_ + "vokabase.cfg", kFilterOff);
    ASSERT_EQ(LoadSettingsStore(), 1) << c.what;
    EXPECT_STREQ(GetCurrentSettingsFileName(), "vokabase.cfg") << c.what;
    EXPECT_EQ(GetCurrentSettingsFileDir(), c.dir) << c.what;
    // 0 can only come from the file, as the default is 1.
    EXPECT_EQ(GetSessionSettings()->filter, c.inWindows || c.inProgram ? 0 : 1) << c.what;
    EXPECT_STREQ(GetCurrentFormDefaultsFileName(), "baseform.cfg") << c.what;
    EXPECT_EQ(GetCurrentFormDefaultsFileDir(), kQELDirWindows) << c.what;

    // A save goes to the file found; the other directory stays as it was.
    const std::string& other = c.dir == kQELDirProgram ? windows_ : program_;
    // In the case "in both" the other file exists and must stay; in the remaining cases none may
    // appear there.
    const bool otherHad = std::filesystem::exists(other + "vokabase.cfg");
    // The file put there has no $GoToRoot entry and the default is 1, so finding "$GoToRoot 0 "
    // proves that this save wrote the file.
    GetSessionSettings()->goToRoot = 0;
    ASSERT_EQ(WriteSettingsFile(GetSessionSettings(), GetCurrentSettingsFileName(), GetCurrentSettingsFileDir()), 1);
    const std::string& saved = c.dir == kQELDirProgram ? program_ : windows_;
    EXPECT_NE(Get(saved + "vokabase.cfg").find("$GoToRoot 0 "), std::string::npos) << c.what;
    EXPECT_EQ(std::filesystem::exists(other + "vokabase.cfg"), otherHad) << c.what;
    // Without this the next case would find a store already built, and its load would read
    // nothing.
    FreeSettingsStore();
  }
}

TEST_F(SettingsStore, AFailedAllocationBuildsNoStore) {
  const size_t blocks = VokaMemoryBlockCount();
  VokaFailNextAllocation(1);
  EXPECT_EQ(LoadSettingsStore(), 0);
  // Disarms the failure, so that it cannot hit a later allocation if the load did not use it up.
  VokaFailNextAllocation(0);
  EXPECT_EQ(GetSessionSettings(), nullptr);
  EXPECT_EQ(GetFormDefaults(), nullptr);
  EXPECT_EQ(GetSettingPtr(101), nullptr);
  // The failed load gave back whatever it had allocated.
  EXPECT_EQ(VokaMemoryBlockCount(), blocks);
  // A later start-up builds it.
  EXPECT_EQ(LoadSettingsStore(), 1);
  EXPECT_NE(GetSettingPtr(101), nullptr);
}

TEST_F(SettingsStore, ASecondLoadChangesNothing) {
  Put(windows_ + "vokabase.cfg", kFilterOff);
  ASSERT_EQ(LoadSettingsStore(), 1);
  ProgramSettings* p = GetSessionSettings();
  FormDefaults* f = GetFormDefaults();
  // Changes only the records in memory; a load that read a file or set defaults again would undo
  // them.
  p->goToRoot = 0;
  f->sides = 7;
  // Another file on disk and another file name: neither is read.
  Put(program_ + "vokabase.cfg", "vokabasev2.0\n\n\n$GoToRoot 1 $Filter 1 ");
  std::filesystem::remove(windows_ + "vokabase.cfg");
  SetCurrentSettingsFile("other.cfg", kQELDirProgram);
  EXPECT_EQ(LoadSettingsStore(), 1);
  // The addresses stay the same, so pointers fetched before the second load remain valid.
  EXPECT_EQ(GetSessionSettings(), p);
  EXPECT_EQ(GetFormDefaults(), f);
  // The new file holds 1 for both goToRoot and filter, so the zeros show that it was not read.
  EXPECT_EQ(p->goToRoot, 0);
  EXPECT_EQ(p->filter, 0);
  EXPECT_EQ(f->sides, 7);
  // The name set by hand outlasts the second load, because no new search for the file takes place.
  EXPECT_STREQ(GetCurrentSettingsFileName(), "other.cfg");
}

// A program with two form windows, the second showing no form.
struct FakeWindows {
  // The services are plain function pointers without data of their own, so the state is static. It
  // outlives a test and has to be set at the start of each use.
  static inline int visits = 0;
  static inline int32_t units = 0;
  // One walk makes one call of visit, so visits counts the walks too.
  static int EachFormWindow(void (*visit)(void*), void* data) {
    visit(data);
    ++visits;
    return 0;
  }
  static int32_t GetUnits() { return units; }
  static void SetUnits(int32_t u) { units = u; }
};

TEST_F(SettingsStore, LoadingHandsTheSettingsToTheProgram) {
  ProgramSettingsServices services;
  services.forEachFormWindow = FakeWindows::EachFormWindow;
  services.getRulerUnits = FakeWindows::GetUnits;
  services.setRulerUnits = FakeWindows::SetUnits;
  SetProgramSettingsServices(&services);
  FakeWindows::visits = 0;
  // The units and the text preview start at values other than those in the file, so the checks
  // after the load show that the load changed them.
  FakeWindows::units = 2;
  QELTextPreview(0);
  Put(windows_ + "vokabase.cfg", "vokabasev2.0\n\n\n$WYSIWYG 1 $RulerUnits 1 $ButtonReverse 0 ");
  ASSERT_EQ(LoadSettingsStore(), 1);
  EXPECT_EQ(FakeWindows::visits, 1);
  EXPECT_EQ(FakeWindows::units, 1);
  // The answer comes through the getRulerUnits service, which now returns what the load had set.
  EXPECT_EQ(GetSettingsRulerUnits(), 1);
  EXPECT_EQ(QELGetTextPreview(), 1);
  EXPECT_EQ(QELGetButtonVisibility(), 0);
  // Without the program's services: no windows, inches.
  SetProgramSettingsServices(nullptr);
  // The session still holds 1 for the ruler units, but without a service to ask, the answer is 2,
  // and the count of visits does not move.
  ApplyProgramSettings(GetSessionSettings());
  EXPECT_EQ(FakeWindows::visits, 1);
  EXPECT_EQ(GetSettingsRulerUnits(), 2);
  // These two switches live outside the store and TearDown does not touch them, so they are set
  // back by hand for the tests that follow.
  QELTextPreview(0);
  QELSetButtonVisibility(1);
}

TEST_F(SettingsStore, TheSmallAccessorsAreSafeWithoutAStore) {
  // -1 marks the missing store and cannot be mistaken for the values 0 and 1. GetGoToBrowseSetting
  // answers 0 instead, the same as for a setting that is off.
  EXPECT_EQ(GetButtonReverseSettingForTest(), -1);
  EXPECT_EQ(GetGoToBrowseSetting(), 0);
  // Without a store there is no record to change, so these calls must simply return.
  SetGoToBrowseSettingForTest(1);
  SetGoToRootSettingForTest(1);
  SetShowHostErrorsSetting(1);
  SetFilterSettingForTest(0);
  ASSERT_EQ(LoadSettingsStore(), 1);
  EXPECT_EQ(GetButtonReverseSettingForTest(), 1);
  // The settings changed from here on have the default 1, so writing 0 shows that each setter
  // reaches the record.
  SetGoToBrowseSettingForTest(0);
  EXPECT_EQ(GetGoToBrowseSetting(), 0);
  SetGoToRootSettingForTest(0);
  EXPECT_EQ(GetGoToRootSetting(), 0);
  SetShowHostErrorsSetting(0);
  EXPECT_EQ(GetShowHostErrorsSetting(), 0);
  SetFilterSettingForTest(0);
  EXPECT_EQ(GetSessionSettings()->filter, 0);
}

TEST_F(SettingsStore, RewritingChangesOnlyTheHelpDirectoryLine) {
  const std::string old = home_.Folder("oldhelp") + "/";
  Put(program_ + "vokabase.cfg", "vokabasev2.0\n" + old + "\n\n$Filter 0 $GoToRoot 0 ");
  ASSERT_EQ(LoadSettingsStore(), 1);
  ProgramSettings* p = GetSessionSettings();
  // The session now differs from the file, which still has $Filter 0. This tells a rewrite of one
  // line from a full save.
  p->filter = 1;
  // The user chose the help directory anew.
  ASSERT_EQ(QELSetDirStr(help_.c_str(), kQELDirHelp), 1);
  ASSERT_EQ(RewriteSettingsFile(), 1);
  const std::string text = Get(program_ + "vokabase.cfg");
  // The first empty line follows the help directory, so this cuts out just the first two lines.
  EXPECT_EQ(text.substr(0, text.find("\n\n")), "vokabasev2.0\n" + help_);
  // Still 0: the unsaved change in the session did not get into the file.
  EXPECT_NE(text.find("$Filter 0 "), std::string::npos);
  EXPECT_NE(text.find("$GoToRoot 0 "), std::string::npos);
  // Nor did the file's value get into the session, which keeps its unsaved 1.
  EXPECT_EQ(p->filter, 1);
  EXPECT_EQ(GetCurrentSettingsFileDir(), kQELDirProgram);
  EXPECT_FALSE(std::filesystem::exists(windows_ + "vokabase.cfg"));
}

}  // namespace

// The install engine on a scratch tree: the example install information
// file installed with Yes answers (copies in order, configuration written
// last to first, registration, the program started), the deferral while
// the add-in runs and its silent completion in the next run, the free
// space limit, the version question, and copy failures that must stop the
// install.
#include "addins/vokaaim/install_engine.h"

#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/tests/scratch_home.h"

#include "platform/process.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vokaaim {
namespace {

struct Shown {
  unsigned id;
  std::string text;
};

class InstallEngineTest : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    source_ = Scratch("source") + "/";
    install_ = Scratch("addins") + "/";
    mkdir(source_.c_str(), 0755);
    mkdir(install_.c_str(), 0755);
    programs_.SetHost(true);
    programs_.InitAddInManager(0);
    VokaSetDiskFreeBytesForTesting('C', -1);
  }
  void TearDown() override {
    VokaSetDiskFreeBytesForTesting('C', -1);
    ScratchHome::TearDown();
  }

  void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }
  std::string Profile(const char* section, const char* key) {
    char buf[256] = "";
    GetPrivateProfileString(section, key, "", buf, sizeof buf, "VOKAAIM.INI");
    return buf;
  }

  InstallServices Services() {
    InstallServices s;
    s.drawHost = true;
    s.directory = [this](int code) { return code == 5090 ? install_ : Scratch("host") + "/"; };
    s.loadText = [](unsigned id) {
      static const std::map<unsigned, std::string> texts = {
          {9036, "Version %1 installed. You are installing version %2."}, {9035, "need %1 have %2"},
          {9040, "Installation of %1 is complete."}, {9075, "Read it?"}, {9052, "read-only %1"}};
      auto it = texts.find(id);
      return it == texts.end() ? std::to_string(id) : it->second;
    };
    s.show = [this](unsigned id, unsigned, const std::string& text) {
      shown_.push_back({id, text});
      events_.push_back(std::to_string(id));
      auto it = answers_.find(id);
      return it == answers_.end() ? IDYES : it->second;
    };
    s.runProgram = [this](const std::string& path) { started_.push_back(path); };
    s.openReadMe = [this](const std::string& path, const std::string&) { readMe_.push_back(path); };
    s.programPath = [this](const std::string&) { return install_; };
    s.beginWait = [this] { events_.push_back("wait"); };
    s.endWait = [this] { events_.push_back("arrow"); };
    s.showStatus = [this] { events_.push_back("status"); };
    s.hideStatus = [this] { events_.push_back("no status"); };
    return s;
  }

  // The example: read-me, the file's own copy, two support files, one
  // shared file and two configuration entries with the same key.
  void WriteExample(long version = 202, long size = 0) {
    Write(source_ + "demo.inf", "ID=DEMO\nNAME=Demo\nPROGRAM=DEMOPROG\nVERSION=" + std::to_string(version) +
                                    "\nVERSIONCHECK=true\nSIZE=" + std::to_string(size) +
                                    "\nREADMEFILE=README.TXT\nINSTALLINFFILE=TRUE\n"
                                    "[SUPPORT FILES]\nDEMO1.DAT=\nDEMO2.DAT=\n"
                                    "[SHARED FILES]\nSHARED.DLL=\n"
                                    "[DEFAULT CONFIGURATION]\nColour=red\nColour=blue\n");
    for (const char* name : {"DEMOPROG.EPL", "README.TXT", "DEMO1.DAT", "DEMO2.DAT", "SHARED.DLL"})
      Write(source_ + name, name);
  }

  std::vector<unsigned> ShownIds() {
    std::vector<unsigned> ids;
    for (const Shown& s : shown_) ids.push_back(s.id);
    return ids;
  }

  EnumerationBuffer enumeration_;
  AddInPrograms programs_{"VOKAAIM.INI", &enumeration_};
  std::string source_, install_;
  std::vector<Shown> shown_;
  std::map<unsigned, int> answers_;
  std::vector<std::string> started_, readMe_;
  // The wait cursor's begin ("wait") and end ("arrow") among the messages.
  std::vector<std::string> events_;
};

TEST_F(InstallEngineTest, TheExampleInstallsWithYesAnswers) {
  WriteExample();
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  for (const char* name : {"DEMOPROG.EPL", "README.TXT", "demo.inf", "DEMO1.DAT", "DEMO2.DAT", "SHARED.DLL"})
    EXPECT_TRUE(Exists(install_ + name)) << name;
  EXPECT_EQ(Profile("DEMO", "Colour"), "red");  // written last to first
  EXPECT_TRUE(programs_.IsAddInInstalled("DEMO"));
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0], install_ + "DEMOPROG.EPL");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "Installation of Demo is complete.\nRead it?");
  ASSERT_EQ(readMe_.size(), 1u);
  EXPECT_EQ(readMe_[0], install_ + "README.TXT");
}

TEST_F(InstallEngineTest, FreeSpaceMustExceedSizeAnd1048) {
  WriteExample();
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  VokaSetDiskFreeBytesForTesting('C', 1048);
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  ASSERT_EQ(ShownIds(), std::vector<unsigned>{9035});
  EXPECT_EQ(shown_[0].text, "need 1048 have 1048");
  EXPECT_FALSE(Exists(install_ + "DEMOPROG.EPL"));
  EXPECT_FALSE(programs_.IsAddInInstalled("DEMO"));

  shown_.clear();
  VokaSetDiskFreeBytesForTesting('C', 1049);
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  EXPECT_TRUE(programs_.IsAddInInstalled("DEMO"));
}

// An add-in of 3 GB on a disk with 80 GB free: the check takes the disk's
// real figure, not the 2^31 - 1 that the free-space intrinsic shows.
TEST_F(InstallEngineTest, ALargeAddInFitsALargeDisk) {
  WriteExample(202, 3000000000L);
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  VokaSetDiskFreeBytesForTesting('C', 2999999999LL);
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  ASSERT_EQ(ShownIds(), std::vector<unsigned>{9035});
  EXPECT_EQ(shown_[0].text, "need 3000001048 have 2999999999");
  EXPECT_FALSE(programs_.IsAddInInstalled("DEMO"));

  shown_.clear();
  VokaSetDiskFreeBytesForTesting('C', 80000000000LL);
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  const std::vector<unsigned> ids = ShownIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 9035u), 0);
  EXPECT_TRUE(programs_.IsAddInInstalled("DEMO"));
}

TEST_F(InstallEngineTest, AnOlderVersionAsksWithBothVersions) {
  programs_.RegisterAddInProgram("DEMO", "Demo", "DEMOPROG", false, false, false, 300, "");
  WriteExample(202);
  answers_[9036] = IDNO;
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  ASSERT_EQ(ShownIds(), std::vector<unsigned>{9036});
  EXPECT_EQ(shown_[0].text, "Version 3.0.0 installed. You are installing version 2.0.2.");
  EXPECT_FALSE(Exists(install_ + "DEMOPROG.EPL"));
  AddInRecord record;
  ASSERT_TRUE(programs_.ReadRecord("DEMO", &record));
  EXPECT_EQ(record.number, 300);
}

// While the add-in runs the install goes into "drwinst"; the next run
// installs it silently and removes the directory.
TEST_F(InstallEngineTest, ARunningAddInIsDeferredAndFinishedNextRun) {
  WriteExample();
  programs_.RegisterAddInProgram("DEMO", "Demo", "DEMOPROG", false, false, false, 202, "");
  programs_.SetAddInRunning("DEMO");
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  std::string deferral = install_ + "drwinst/";
  for (const char* name : {"DEMOPROG.EPL", "README.TXT", "demo.inf", "DEMO1.DAT", "SHARED.DLL"})
    EXPECT_TRUE(Exists(deferral + name)) << name;
  EXPECT_FALSE(Exists(install_ + "DEMOPROG.EPL"));
  EXPECT_EQ(Profile("DEMO", "Colour"), "");
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(Profile("Installer", "Deferred Draw installs"), "1");
  // A file beside the deferral directory is none of the cleanup's business.
  Write(install_ + "keep.txt", "mine");

  shown_.clear();
  programs_.ClearAddInRunning("DEMO");
  events_.clear();
  engine.FinishDeferredInstalls();
  EXPECT_TRUE(shown_.empty());
  // The status window and the wait cursor around the work; the silent
  // install nests its own wait.
  EXPECT_EQ(events_, (std::vector<std::string>{"wait", "status", "wait", "arrow", "no status", "arrow"}));
  for (const char* name : {"DEMOPROG.EPL", "README.TXT", "DEMO1.DAT", "SHARED.DLL", "keep.txt"})
    EXPECT_TRUE(Exists(install_ + name)) << name;
  EXPECT_EQ(Profile("DEMO", "Colour"), "red");
  EXPECT_FALSE(Exists(deferral));
  EXPECT_EQ(Profile("Installer", "Deferred Draw installs"), "0");
  EXPECT_EQ(Profile("Installer", "Draw1"), "");
  // With nothing deferred the next run returns at once: no status window.
  events_.clear();
  engine.FinishDeferredInstalls();
  EXPECT_TRUE(events_.empty());
}

// A deferred-install key pointing outside the deferral directory (the
// profile is writable by any PL program) neither installs nor deletes.
TEST_F(InstallEngineTest, TheCleanupStaysInsideTheDeferralDirectory) {
  WriteExample();
  WritePrivateProfileString("Installer", "Deferred Draw installs", "1", "VOKAAIM.INI");
  WritePrivateProfileString("Installer", "Draw1", (source_ + "demo.inf").c_str(), "VOKAAIM.INI");
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  engine.FinishDeferredInstalls();
  EXPECT_TRUE(Exists(source_ + "demo.inf"));
  EXPECT_TRUE(Exists(source_ + "DEMOPROG.EPL"));
  EXPECT_FALSE(programs_.IsAddInInstalled("DEMO"));
  EXPECT_EQ(Profile("Installer", "Deferred Draw installs"), "0");
}

TEST_F(InstallEngineTest, AMissingSupportFileStopsTheInstallAndTakesTheProgramBack) {
  WriteExample();
  remove((source_ + "DEMO2.DAT").c_str());
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  EXPECT_EQ(ShownIds(), std::vector<unsigned>{9053});
  EXPECT_FALSE(Exists(install_ + "DEMOPROG.EPL"));
  EXPECT_FALSE(programs_.IsAddInInstalled("DEMO"));
}

// A copy error of the system (here: the destination is a directory) fails
// with 9038 and never counts as copied.
TEST_F(InstallEngineTest, AnUnclassifiedCopyErrorFailsWith9038) {
  Write(source_ + "A.DAT", "a");
  mkdir((install_ + "A.DAT").c_str(), 0755);
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  // Older destination so the copy is tried.
  EXPECT_EQ(engine.CopyAddInFile(source_ + "A.DAT", install_ + "A.DAT", false), kCopyFailed);
  EXPECT_EQ(ShownIds(), std::vector<unsigned>{9038});
}

TEST_F(InstallEngineTest, AMissingDirectoryIsMadeOnlyWithConsent) {
  Write(source_ + "A.DAT", "a");
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  answers_[9043] = IDNO;
  EXPECT_EQ(engine.CopyAddInFile(source_ + "A.DAT", install_ + "sub/dir/A.DAT", false), kCopyFailed);
  EXPECT_FALSE(Exists(install_ + "sub"));
  answers_[9043] = IDYES;
  EXPECT_EQ(engine.CopyAddInFile(source_ + "A.DAT", install_ + "sub/dir/A.DAT", true), kCopied);
  EXPECT_TRUE(Exists(install_ + "sub/dir/A.DAT"));
  EXPECT_FALSE(Exists(source_ + "A.DAT"));
}

TEST_F(InstallEngineTest, ADeinstallAnsweredNoChangesNothing) {
  WriteExample();
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  ASSERT_TRUE(programs_.IsAddInInstalled("DEMO"));
  std::string before = Profile("VOKA/Draw NmInfo", "DEMO");

  shown_.clear();
  answers_[9057] = IDNO;
  engine.DeinstallAddInFiles(install_ + "demo.inf");
  EXPECT_EQ(ShownIds(), std::vector<unsigned>{9057});
  EXPECT_EQ(shown_[0].text, "9057");
  for (const char* name : {"DEMOPROG.EPL", "README.TXT", "demo.inf", "DEMO1.DAT", "DEMO2.DAT"})
    EXPECT_TRUE(Exists(install_ + name)) << name;
  EXPECT_TRUE(programs_.IsAddInInstalled("DEMO"));
  EXPECT_EQ(Profile("VOKA/Draw NmInfo", "DEMO"), before);

  // Yes removes the program, read-me, the file's copy, the support files
  // and the registration; shared files stay for the other add-ins.
  shown_.clear();
  answers_[9057] = IDYES;
  engine.DeinstallAddInFiles(install_ + "demo.inf");
  EXPECT_EQ(ShownIds(), (std::vector<unsigned>{9057, 9060}));
  for (const char* name : {"DEMOPROG.EPL", "README.TXT", "demo.inf", "DEMO1.DAT", "DEMO2.DAT"})
    EXPECT_FALSE(Exists(install_ + name)) << name;
  EXPECT_TRUE(Exists(install_ + "SHARED.DLL"));
  EXPECT_FALSE(programs_.IsAddInInstalled("DEMO"));
}

// The host's wait cursor is on while an install or a deinstall works,
// from the reading of its file to its last message; a file that cannot be
// read shows 9030 without it.
TEST_F(InstallEngineTest, TheWaitCursorBracketsInstallAndDeinstall) {
  WriteExample();
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  EXPECT_EQ(events_, (std::vector<std::string>{"wait", "9075", "arrow"}));
  events_.clear();
  answers_[9057] = IDNO;
  engine.DeinstallAddInFiles(install_ + "demo.inf");
  EXPECT_EQ(events_, (std::vector<std::string>{"wait", "9057", "arrow"}));
  events_.clear();
  answers_[9057] = IDYES;
  engine.DeinstallAddInFiles(install_ + "demo.inf");
  EXPECT_EQ(events_, (std::vector<std::string>{"wait", "9057", "9060", "arrow"}));
  events_.clear();
  engine.InstallAddIn(source_ + "missing.inf", install_, false);
  EXPECT_EQ(events_, std::vector<std::string>{"9030"});
}

// The deinstall takes the program, the read-me and the file's own copy
// first, then the support files from the last to the first: each
// read-only one is asked about in that order.
TEST_F(InstallEngineTest, TheDeinstallDeletesTheProgramReadMeAndCopyBeforeTheSupportFilesLastFirst) {
  WriteExample();
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  engine.InstallAddIn(source_ + "demo.inf", install_, false);
  const char* names[] = {"DEMOPROG.EPL", "README.TXT", "demo.inf", "DEMO1.DAT", "DEMO2.DAT"};
  for (const char* name : names) ASSERT_EQ(chmod((install_ + name).c_str(), 0444), 0) << name;
  shown_.clear();
  engine.DeinstallAddInFiles(install_ + "demo.inf");
  std::vector<std::string> asked;
  for (const Shown& shown : shown_)
    if (shown.id == 9052) asked.push_back(shown.text.substr(shown.text.find_last_of('/') + 1));
  EXPECT_EQ(asked, (std::vector<std::string>{"DEMOPROG.EPL", "README.TXT", "DEMO.INF", "DEMO2.DAT", "DEMO1.DAT"}));
  for (const char* name : names) EXPECT_FALSE(Exists(install_ + name)) << name;
}

// A self-extracting archive is copied into "qelaim" of the temporary
// directory and run there through the command interpreter; the platform
// starts only the suite's own programs, so it cannot run: 9076 with the
// archive's path, the copy and its folder gone, nothing installed. A
// missing archive or one whose extension is not exactly ".exe" gives
// false without a message.
TEST_F(InstallEngineTest, ASetupArchiveThatCannotRunLeavesNothingBehind) {
  Write(source_ + "setup.exe", "MZ");
  Write(source_ + "upper.EXE", "MZ");
  VokaClearProcessRequests();
  InstallEngine engine(&programs_, "VOKAAIM.INI", Services());
  EXPECT_FALSE(engine.RunSetupArchive(source_ + "missing.exe", install_));
  EXPECT_FALSE(engine.RunSetupArchive(source_ + "upper.EXE", install_));
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(VokaProcessRequests().empty());

  EXPECT_FALSE(engine.RunSetupArchive(source_ + "setup.exe", install_));
  ASSERT_EQ(ShownIds(), std::vector<unsigned>{9076});
  EXPECT_EQ(shown_[0].text, "9076");
  const std::string unpack = Scratch("host") + "/qelaim/";
  ASSERT_EQ(VokaProcessRequests().size(), 1u);
  EXPECT_EQ(VokaProcessRequests()[0].call, "CreateProcess");
  EXPECT_EQ(VokaProcessRequests()[0].parameters, "command.com /c " + unpack + "setup.exe");
  EXPECT_EQ(VokaProcessRequests()[0].directory, unpack);
  EXPECT_FALSE(Exists(unpack + "setup.exe"));
  EXPECT_FALSE(Exists(unpack));
  EXPECT_TRUE(Exists(source_ + "setup.exe"));
  EXPECT_TRUE(programs_.GetFirstAddIn().empty());
}

TEST_F(InstallEngineTest, VersionTexts) {
  EXPECT_EQ(VersionText(202), "2.0.2");
  EXPECT_EQ(VersionText(300), "3.0.0");
  EXPECT_EQ(VersionText(7), "0.0.7");
}

}  // namespace
}  // namespace vokaaim

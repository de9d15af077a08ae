// The install information file: the order entries are staged in, what the
// reader refuses, and lines longer than the reader takes at once.
#include "addins/vokaaim/inf_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vokaaim {
namespace {

using Lines = std::vector<std::string>;

TEST(InfReader, TheExampleStagesEntriesInTheOrderTheInstallUses) {
  const char* text =
      "; comment\r\n"
      "id = DEMO\r\n"
      "NAME=Demo\r\n"
      "PROGRAM=demoprog\r\n"
      "VERSION=202\r\n"
      "READMEFILE=readme.txt\r\n"
      "INSTALLINFFILE=true\r\n"
      "\r\n"
      "[Support Files]\r\n"
      "demo1.dat=\r\n"
      "demo2.dat = APPDIR\r\n"
      "[SHARED FILES]\r\n"
      "shared.dll=SYSTEMDIR\r\n"
      "[DEFAULT CONFIGURATION]\r\n"
      "Colour = red\r\n"
      "Depth=10\r\n"
      "VERSIONCHECK=TRUE\r\n"
      "SIZE=12x\r\n"
      "ENVIRONMENT=voka/draw\r\n"
      "ABOUTCALLBACK=TRUE\r\n"
      "CONFIGCALLBACK=yes\r\n";
  InstallInfo info = ReadInstallInfo(text, "C:\\addins\\DEMO.INF");
  EXPECT_EQ(info.id, "DEMO");
  EXPECT_EQ(info.name, "Demo");
  EXPECT_EQ(info.program, "demoprog");
  EXPECT_EQ(info.version, 202);
  EXPECT_EQ(info.size, 12);
  EXPECT_TRUE(info.versionCheck);
  EXPECT_TRUE(info.aboutCallback);
  EXPECT_FALSE(info.configCallback);
  EXPECT_TRUE(info.needsDraw);
  EXPECT_FALSE(info.needsBase);
  EXPECT_EQ(info.supportFiles, (Lines{"readme.txt=", "DEMO.inf=", "demo1.dat=", "demo2.dat = APPDIR"}));
  EXPECT_EQ(info.sharedFiles, (Lines{"shared.dll=SYSTEMDIR"}));
  // The header key VERSIONCHECK closed the configuration section.
  EXPECT_EQ(info.configEntries, (Lines{"Colour = red", "Depth=10"}));
  EXPECT_FALSE(info.unrecognisedToken);
  EXPECT_FALSE(info.idRefused);
  EXPECT_EQ(info.droppedEntries, 0);
}

TEST(InfReader, FileEntriesThatArePathsAreDropped) {
  InstallInfo info = ReadInstallInfo(
      "ID=X\nREADMEFILE=..\\readme.txt\n[SUPPORT FILES]\n..\\evil.dll=SYSTEMDIR\nsub/x.dat=\nC:boot.ini=\n"
      ". =\nok.dat=C:\\somewhere\\\nnoequals\n[DELETE FILES]\n/etc/passwd=\nold.dat=PREFDIR\n"
      "[DEFAULT CONFIGURATION]\n[Installer] = 1\n;x=1\n =2\nkey=3\n",
      "x.inf");
  EXPECT_EQ(info.supportFiles, (Lines{"ok.dat=C:\\somewhere\\", "noequals"}));
  EXPECT_EQ(info.deleteFiles, (Lines{"old.dat=PREFDIR"}));
  // A comment line is no entry; the others are keys the profile cannot keep.
  EXPECT_EQ(info.configEntries, (Lines{"key=3"}));
  EXPECT_EQ(info.droppedEntries, 8);
}

TEST(InfReader, IdsNamingTheManagersOwnSectionsAreRefused) {
  struct Case {
    const char* id;
    bool refused;
  } cases[] = {{"DEMO", false},
               {"installer", true},
               {"SupportFiles", true},
               {"sharedfiles", true},
               {"ConfigEntries", true},
               {"DeleteFiles", true},
               {"VOKA/Draw Add-in Manager", true},
               {"voka/base Add-in Directories", true},
               {"VOKA/DrawTools", false},
               {"A]B", true},
               {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsReservedAddInId(c.id), c.refused) << c.id;
    EXPECT_EQ(ReadInstallInfo(std::string("ID=") + c.id + "\n", "x.inf").idRefused, c.refused) << c.id;
  }
}

TEST(InfReader, UnknownKeysLongLinesAndOddNumbers) {
  std::string longId(300, 'A');
  InstallInfo info = ReadInstallInfo("ID=" + longId + "\nVERSION=abc\n", "x.inf");
  // 254 characters are read at once: "ID=" and 251 of the value; the rest
  // is a line of its own, a key the format does not know.
  EXPECT_EQ(info.id, std::string(251, 'A'));
  EXPECT_TRUE(info.unrecognisedToken);
  EXPECT_EQ(info.version, 0);

  info = ReadInstallInfo("VERSION=99999999999999999999\nSIZE=-5\nMACMEMORY=1\nSTRANGE=1\n", "x.inf");
  EXPECT_GT(info.version, 0);
  EXPECT_EQ(info.size, -5);
  EXPECT_TRUE(info.unrecognisedToken);

  info = ReadInstallInfo(std::string("ID=A\0B\nNAME=N\n", 14), "x.inf");
  EXPECT_EQ(info.id, "A");
  EXPECT_EQ(info.name, "N");
  EXPECT_FALSE(ReadInstallInfoFile("/no/such/file.inf", &info));
}

}  // namespace
}  // namespace vokaaim

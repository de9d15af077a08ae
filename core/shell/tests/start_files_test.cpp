/*
 * Tests command-line start files, the registry keys of the OLE 1 server and the lookup of partner
 * programs. The start-file tests create real files in a temporary home, parse a line that names
 * them and read the result back through the same getters the program uses. The parsed list is
 * process-wide, so the fixture frees it after each test. The remaining tests need no fixture: they
 * write registry values or open windows themselves and compare what the functions under test make
 * of them.
 */
#include "core/shell/start_files.h"

#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "core/shell/shell_services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

class StartFiles : public ::testing::Test {
 protected:
  // The home_ member is constructed before this runs and destroyed after TearDown, so the
  // directory settings are set up and freed while it exists.
  void SetUp() override {
    QELInitDirectories();
    dir_ = home_.path() + "/docs";
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    QELFreeStartFiles();
    QELFreeDirectories();
  }
  // The temporary stream closes at the end of its statement, so the content is written out before
  // a test goes on to parse.
  std::string Touch(const std::string& name) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << "x\n";
    return path;
  }
  struct Found {
    std::string name;
    int32_t type;
  };
  // Reading the entries has a side effect: each QELGetStartFileInfo call sets the sketch
  // directory, so afterwards it is that of the last file listed.
  std::vector<Found> List() {
    std::vector<Found> out;
    QELSTable list = QELGetStartFileRef(nullptr);
    for (int32_t i = 1; i <= QELGetStartFileCount(nullptr); ++i) {
      char name[257] = {};
      int32_t type = 0;
      QELGetStartFileInfo(list, i, name, &type);
      out.push_back({name, type});
    }
    return out;
  }
  TempHome home_;
  std::string dir_;
};

TEST_F(StartFiles, EmbeddingIsDroppedAndWordsJoinIntoANameWithABlank) {
  std::string path = Touch("two words.skc");
  // Three words: the switch is dropped, ".../two" names no file, and joining the next word gives
  // the file that exists.
  std::string line = "-Embedding " + dir_ + "/two words.skc";
  EXPECT_EQ(qelParseStartFileList(line.c_str()), 1);
  std::vector<Found> found = List();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "two words.skc");
  EXPECT_EQ(found[0].type, kFileTypeSketch);
  char sketches[300] = {};
  // Has to come after List(), because the directory is set when a file's info is read, not when
  // the line is parsed.
  QELGetDirStr(sketches, 91);
  EXPECT_NE(std::string(sketches).find("/docs"), std::string::npos)
      << "the file's directory becomes the sketch directory";
}

TEST_F(StartFiles, TypesMatchWithoutCaseAndNamesKeepTheirs) {
  Touch("X.MOL");
  Touch("r.Rxn");
  Touch("plain");
  Touch("prog.epl");
  // Five words but four files: "/dde" names nothing alone or joined with the word after it, so it
  // is passed over and prog.epl is still found.
  std::string line = dir_ + "/X.MOL " + dir_ + "/r.Rxn " + dir_ + "/plain /dde " + dir_ +
                     "/prog.epl";
  ASSERT_EQ(qelParseStartFileList(line.c_str()), 4);
  std::vector<Found> found = List();
  EXPECT_EQ(found[0].name, "X.MOL");
  EXPECT_EQ(found[0].type, kFileTypeMolfile);
  EXPECT_EQ(found[1].type, kFileTypeRxnfile);
  EXPECT_EQ(found[2].name, "plain");
  EXPECT_EQ(found[2].type, kFileTypeAll) << "no extension: any file";
  EXPECT_EQ(found[3].type, kFileTypePL);
}

TEST_F(StartFiles, OnlyTenWordsCountAndWordsNamingNothingAreSkipped) {
  std::string line;
  // Every word is followed by a blank, the last one too, which must not produce an extra empty
  // word.
  for (int i = 1; i <= 11; ++i) line += dir_ + "/f" + std::to_string(i) + ".skc ";
  for (int i = 1; i <= 11; ++i) Touch("f" + std::to_string(i) + ".skc");
  EXPECT_EQ(qelParseStartFileList(line.c_str()), 10) << "the eleventh word is ignored";
  // A directory and a missing file name no file.
  std::string other = dir_ + " " + dir_ + "/missing.mol /automation " + dir_ + "/f1.skc";
  // Four words, of which only the last names a regular file. The result of 1 also shows that the
  // ten entries of the first parse were replaced, not added to.
  EXPECT_EQ(qelParseStartFileList(other.c_str()), 1);
  EXPECT_EQ(List()[0].name, "f1.skc");
}

TEST_F(StartFiles, RelativeNamesAreTakenInTheCurrentDirectory) {
  Touch("here.tgf");
  // The parser completes a relative name with getcwd, so the process itself has to move to the
  // directory.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  ASSERT_EQ(qelParseStartFileList("here.tgf"), 1);
  EXPECT_EQ(List()[0].type, kFileTypeTgf);
  // An empty line still discards the previous list, hence the count of 0 on the next line.
  EXPECT_EQ(qelParseStartFileList(""), 0);
  EXPECT_EQ(QELGetStartFileCount(nullptr), 0);
}

TEST_F(StartFiles, TheFrameworkParsesThroughTheShellUnlessTheShellSetsItsOwn) {
  Touch("a.skc");
  std::string line = dir_ + "/a.skc";
  // No shell table is installed by this test, so the call falls back to the core's own parser.
  QELParseStartFiles(line.c_str());
  EXPECT_EQ(QELGetStartFileCount(nullptr), 1);
  QELFreeStartFiles();
  EXPECT_EQ(QELGetStartFileCount(nullptr), 0);
}

// Answers "(none)" for a key that cannot be read, which lets a test expect a missing key with the
// same comparison as a value.
std::string ClassValue(const char* key) {
  char value[300] = {};
  LONG size = sizeof value;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return "(none)";
  return value;
}

TEST(Ole1ServerKeys, TheDrawingServerAlsoOpensMolfilesRxnfilesAndTgfFiles) {
  TempHome home;
  ASSERT_EQ(WriteOle1ServerKeys("/opt/voka/vokadraw", "VOKAServer", "VOKA/Draw Sketch", ".skc"), 1);
  EXPECT_EQ(ClassValue("VOKAServer"), "VOKA/Draw Sketch");
  EXPECT_EQ(ClassValue(".skc"), "VOKAServer");
  EXPECT_EQ(ClassValue("VOKAServer\\protocol\\StdFileEditing\\server"), "/opt/voka/vokadraw");
  // The stored command has two blanks before the switch.
  EXPECT_EQ(ClassValue("VOKAServer\\protocol\\StdFileEditing\\DDEServer"),
            "/opt/voka/vokadraw  /dde");
  EXPECT_EQ(ClassValue("VOKAServer\\protocol\\StdFileEditing\\verb\\0"), "Edit");
  for (const char* key : {"VOKAServer\\shell\\open\\command", ".mol\\shell\\open\\command",
                          ".rxn\\shell\\open\\command", ".tgf\\shell\\open\\command"}) {
    EXPECT_EQ(ClassValue(key), "/opt/voka/vokadraw %1") << key;
  }
}

TEST(Ole1ServerKeys, OtherClassesWriteNoExtensionCommandsAndMissingPartsWriteNothing) {
  TempHome home;
  ASSERT_EQ(WriteOle1ServerKeys("/p", "Other", "Other doc", ".oth"), 1);
  // The Molfile command belongs to the drawing server's class alone; any other class registers
  // without it.
  EXPECT_EQ(ClassValue(".mol\\shell\\open\\command"), "(none)");
  EXPECT_EQ(WriteOle1ServerKeys("/p", "", "d", ".x"), 0);
  EXPECT_EQ(WriteOle1ServerKeys(nullptr, "C", "d", ".x"), 0);
  // The call with a null program path had a usable class name, so this shows that the arguments
  // are checked before the first key is written.
  EXPECT_EQ(ClassValue("C"), "(none)");
}

TEST(PartnerPrograms, TheRegisteredCommandRunsOnlyWhenItNamesASuiteProgram) {
  TempHome home;
  std::string marker = home.path() + "/started";
  // A registered command that names another program is not run: the bare
  // name is started instead, which does not exist here.
  std::string foreign = "/usr/bin/touch " + marker;
  HKEY key = 0;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "VOKAServer\\protocol\\StdFileEditing\\DDEServer", &key),
            ERROR_SUCCESS);
  // The size passed counts the terminating NUL.
  RegSetValue(key, nullptr, REG_SZ, foreign.c_str(), static_cast<DWORD>(foreign.size() + 1));
  EXPECT_EQ(QELStartApplication("VOKADRAW.EXE"), 0);
  // The marker would exist if the registered touch command had been run, so its absence proves the
  // command was refused and not merely reported as failed.
  EXPECT_FALSE(std::filesystem::exists(marker));
  // A suite program named there is started with its words.
  std::string program = home.path() + "/vokadraw";
  // The script writes all its arguments into the file named by the first one, so the marker
  // records exactly what the program was given.
  std::ofstream(program) << "#!/bin/sh\necho \"$@\" > \"$1\"\n";
  chmod(program.c_str(), 0755);
  std::string registered = program + " " + marker + "  /dde";
  RegSetValue(key, nullptr, REG_SZ, registered.c_str(), static_cast<DWORD>(registered.size() + 1));
  RegCloseKey(key);
  ASSERT_EQ(QELStartApplication("vokadraw.exe"), 1);
  int status = 0;
  // Waits for the started child to end; otherwise the marker could be read before the script has
  // written it. Any child will do, as the call returns no process id.
  ASSERT_GT(waitpid(-1, &status, 0), 0);
  std::ifstream started(marker);
  std::string words;
  std::getline(started, words);
  // The two blanks before "/dde" in the registered command come back as one: the words were passed
  // as separate arguments and echo joins them with single blanks.
  EXPECT_EQ(words, marker + " /dde") << "the program's words, and no shell between";
}

// "DRAW" after the first letter names the drawing program; a name that
// begins with it, or holds none, names the database program.
TEST(PartnerPrograms, DrawAfterTheFirstLetterLooksForTheDrawingProgram) {
  TempHome home;
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  c.lpszClassName = "VokaPartnerTest";
  RegisterClassA(&c);
  // Both windows stay open through the whole table of cases, so every name has two candidates and
  // the result depends on the name alone.
  HWND draw = CreateWindowExA(0, "VokaPartnerTest", "VOKA/Draw - [Untitled 1]", WS_OVERLAPPED, 0, 0,
                              10, 10, 0, 0, 0, nullptr);
  HWND base = CreateWindowExA(0, "VokaPartnerTest", "voka/base", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0,
                              0, nullptr);
  struct Case {
    const char* name;
    HWND expected;
  } cases[] = {{"VOKADRAW.EXE", draw}, {"vokadraw", draw}, {"xdraw", draw}, {"DRAW", base},
               {"drawing", base},      {"D", base},        {"vokabase", base}, {"", base}};
  for (const Case& k : cases) {
    EXPECT_EQ(QELIsApplicationRunning(k.name), 1) << k.name;
    EXPECT_EQ(QELGetRunningAppWindow(), k.expected) << k.name;
  }
  DestroyWindow(draw);
  // The database window is still open here, so a search for the drawing program does not settle
  // for it, and a failed search clears the remembered window.
  EXPECT_EQ(QELIsApplicationRunning("vokadraw"), 0);
  EXPECT_EQ(QELGetRunningAppWindow(), HWND(0));
  DestroyWindow(base);
}

}  // namespace

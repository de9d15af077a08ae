// ShellExecute and CreateProcess start only the suite's own programs, and
// every request is recorded.
#include "platform/process.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Places the same small script in two folders but names only "bin" as the program folder, so a
// request can point at "elsewhere", outside it. The script creates the file named by its first
// argument, which gives the tests a visible sign that it ran and which argument it got.
class ProcessShell : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    mkdir(Scratch("bin").c_str(), 0755);
    mkdir(Scratch("elsewhere").c_str(), 0755);
    // A "suite program" that leaves a file named by its first argument.
    for (const std::string& dir : {Scratch("bin"), Scratch("elsewhere")}) {
      std::string prog = dir + "/vokademo";
      FILE* f = std::fopen(prog.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fprintf(f, "#!/bin/sh\n: > \"$1\"\n");
      std::fclose(f);
      chmod(prog.c_str(), 0755);
    }
    VokaSetProgramFolderForTesting(Scratch("bin").c_str());
    // The tests count log entries exactly, so requests from earlier tests must be gone.
    VokaClearProcessRequests();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the folder override goes before the base class ends
    // the scratch home it points into.
    VokaSetProgramFolderForTesting(nullptr);
    VokaClearProcessRequests();
    ScratchHome::TearDown();
  }
  int WaitChild() {
    int status = 0;
    if (waitpid(-1, &status, 0) <= 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ProcessShell, ShellExecuteStartsSuiteProgramsAndOpensNoDocument) {
  // The blank in this name makes the quotes in the parameters matter: without them the script
  // would get "started" as the end of its first argument and create another file.
  std::string mark = Scratch("started mark");
  // Whatever folder the request names, the program folder's file runs.
  EXPECT_EQ(ShellExecute(0, "open", (Scratch("elsewhere") + "/vokademo.exe").c_str(),
                         ("\"" + mark + "\"").c_str(), nullptr, 1), 42u);
  EXPECT_EQ(WaitChild(), 0);
  EXPECT_TRUE(Exists(mark));
  std::string readme = Scratch("readme.txt");
  std::fclose(std::fopen(readme.c_str(), "w"));
  // The file exists in the directory passed along, so the answer is "no association", not "not
  // found". A null verb is recorded as "open", as the log check below shows.
  EXPECT_EQ(ShellExecute(0, nullptr, "readme.txt", nullptr, Scratch().c_str(), 1),
            static_cast<HINSTANCE>(SE_ERR_NOASSOC));
  // An existing program outside the program folder is answered like a document.
  EXPECT_EQ(ShellExecute(0, "open", "/bin/sh", "-c true", nullptr, 1), static_cast<HINSTANCE>(SE_ERR_NOASSOC));
  EXPECT_EQ(ShellExecute(0, "open", Scratch("none.txt").c_str(), nullptr, nullptr, 1),
            static_cast<HINSTANCE>(SE_ERR_FNF));
  std::vector<VokaProcessRequest> log = VokaProcessRequests();
  // Refused requests are logged as well: one start and three refusals make four.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].call, "ShellExecute");
  EXPECT_EQ(log[1].verb, "open");
  EXPECT_EQ(log[1].file, "readme.txt");
  EXPECT_EQ(log[1].directory, Scratch());
}

TEST_F(ProcessShell, CreateProcessRunsOnlySuitePrograms) {
  std::string mark = Scratch("made");
  std::string line = "vokademo " + mark;
  PROCESS_INFORMATION pi{};
  // With no application name given, the program is the first word of the line. CreateProcess takes
  // a writable buffer, hence data() on a named string.
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_GT(pi.dwProcessId, 0u);
  EXPECT_EQ(WaitChild(), 0);
  EXPECT_TRUE(Exists(mark));
  std::string shell = "/bin/sh -c true";
  EXPECT_FALSE(CreateProcess(nullptr, shell.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  std::string com = "command.com /c setup.exe";
  EXPECT_FALSE(CreateProcess(nullptr, com.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  std::vector<VokaProcessRequest> log = VokaProcessRequests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].call, "CreateProcess");
  // The recorded parameters are the whole command line, program name included.
  EXPECT_EQ(log[2].parameters, com);
}

}  // namespace

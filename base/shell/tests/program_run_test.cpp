// The program itself in its own process, as the main job and a user run
// it: headless on databases it shows their stored forms and leaves a
// picture, and a second start hands its database to the running one.
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_windows.h"
#include "base/shell/program_entry.h"
#include "base/shell/tests/base_program.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "devtools/plasm/plasm.h"
#include "platform/tests/process_test_support.h"

#include <cstdint>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

// Two ways of testing share the fixture here. Some tests spawn the built program as a child and
// judge it by its exit status and the files it leaves; the others start it inside the test process
// and send QELM_NEWINSTANCE to its frame by hand. That message carries no data, so a database name
// travels only through the file at qelHandOverPath(), written before the message is sent. Tests
// that depend on this file being absent remove it first.
extern char** environ;

namespace {

// Starts the program with args after its own path and returns the child's id, or -1 when the spawn
// fails, so callers test for a value above 0. argv needs writable strings, hence the copies; their
// pointers stay good because the vector is not changed afterwards. The caller has to wait for the
// child.
pid_t SpawnProgram(const std::vector<std::string>& args) {
  std::string program = VOKA_BASE_PROGRAM;
  std::vector<std::string> copies = args;
  std::vector<char*> argv{program.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

TEST_F(BaseProgramTest, HeadlessOnTwoDatabasesTheProgramEndsCleanlyWithItsPicture) {
  std::string a = Database("a.db");
  std::string b = Database("b.db");
  std::string pictures = home_.path() + "/png";
  // The child takes its environment at the spawn, so the variable needs to be set only around that
  // call. Unsetting it at once keeps later children from inheriting it.
  setenv("VOKA_PNG_ON_EXIT", pictures.c_str(), 1);
  pid_t pid = SpawnProgram({a, b});
  unsetenv("VOKA_PNG_ON_EXIT");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(proctest::Reap(pid, 60000), 0);
  // Asserted, not just expected: file_size below throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(pictures + "/VOKA_Base.png"))
      << "pictures: " << pictures;
  EXPECT_GT(std::filesystem::file_size(pictures + "/VOKA_Base.png"), 1000u);
}

// The program's own menu table places its menus' commands: renaming
// Partition Box twice (as the Object menu's states do at every pull-down)
// keeps the item where it is. A table of another program would take the
// item for a submenu entry and drop an item at its place each time.
TEST_F(BaseProgramTest, TheProgramPlacesItsObjectMenuItemsByItsOwnTable) {
  std::string a = Database("a.db");
  std::string out = Doc("probe.txt");
  // Call 4013's answer about item 1291 is kept in byte 5 and decides the output: zero jumps to
  // KEPT and writes "0", another value falls through and writes "1".
  std::string source =
      "stack 512\nproc MAIN 0 0\n  reserve 8\n"
      "  pushi 1291\n  pushs \"Pa&rtition Box...\"\n  xcall 4051\n"
      "  pushi 1291\n  pushs \"Pa&rtition Box...\"\n  xcall 4051\n"
      "  xres 4013\n  pushi 1291\n  xcall 4013\n  storeb 0 5\n"
      "  pushs \"" + out + "\"\n  pushs \"w\"\n  lea 0 1\n  opentext\n  loadi 0 1\n  selfile\n"
      "  loadb 0 5\n  jf KEPT\n  pushi 1\n  writei 1\n  jmp DONE\nKEPT:\n  pushi 0\n  writei 1\n"
      "DONE:\n  writeln\n  endio\n  lea 0 1\n  close\n  ret 0\n";
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile(source, Doc("probe.epl"), &error)) << error;
  pid_t pid = SpawnProgram({a, Doc("probe.epl")});
  ASSERT_GT(pid, 0);
  // The child must have ended before its output file is read, or the line could still be missing.
  EXPECT_EQ(proctest::Reap(pid, 60000), 0);
  std::ifstream in(out);
  std::string line;
  // If the probe never ran, line stays empty and the comparison with "0" fails, so a missing file
  // cannot pass for a kept item.
  std::getline(in, line);
  EXPECT_EQ(line, "0") << "Partition Box is still an item of the Object menu (1: it was dropped)";
}

// This test process is the running program and the spawned child is the second start.
TEST_F(BaseProgramTest, ASecondStartEndsWithZeroAndTheRunningProgramOpensItsDatabase) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_EQ(Windows().size(), 1u);
  std::string b = Database("b.db");
  pid_t pid = SpawnProgram({b});
  ASSERT_GT(pid, 0);
  int status = -1;
  bool ended = proctest::WaitFor(
      [&] {
        // The frame's messages are handled by this same thread, so the wait has to pump; a
        // blocking waitpid would leave the hand-over unserved.
        Pump();
        // With WNOHANG waitpid answers 0 while the child still runs, and its pid once it has ended
        // and status is filled in.
        return waitpid(pid, &status, WNOHANG) == pid;
      },
      60000);
  // A child that outlives the wait is killed so that it does not run on beside later tests.
  if (!ended) kill(pid, SIGKILL);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  Pump();
  ASSERT_EQ(Windows().size(), 2u) << Messages();
  FormWindowRecord record{};
  // The window opened last comes first in the list, so index 0 is b.db and a.db has moved to index
  // 1.
  ASSERT_TRUE(Read(Windows()[0], &record));
  EXPECT_STREQ(record.databaseName, "b.db");
  EXPECT_FALSE(std::filesystem::exists(qelHandOverPath())) << "the hand-over file is gone";
}

TEST_F(BaseProgramTest, TheHandOverMessageWithoutItsFileDoesNothing) {
  ASSERT_EQ(Start(), 1);
  // A file left by an earlier run would be opened and spoil the test; remove does not mind when
  // there is none.
  std::filesystem::remove(qelHandOverPath());
  SendMessageA(QELGetFrameHandle(), QELM_NEWINSTANCE, 0, 0);
  Pump();
  EXPECT_TRUE(Windows().empty());
}

TEST_F(BaseProgramTest, TheHandOverFileIsReadOnceAndRemoved) {
  ASSERT_EQ(Start(), 1);
  std::string a = Database("a.db");
  // Plays the second start's part without a child: write the file, then send the message.
  ASSERT_TRUE(qelWriteHandOverFile(a.c_str()));
  SendMessageA(QELGetFrameHandle(), QELM_NEWINSTANCE, 0, 0);
  Pump();
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(qelHandOverPath()));
  SendMessageA(QELGetFrameHandle(), QELM_NEWINSTANCE, 0, 0);
  Pump();
  EXPECT_EQ(Windows().size(), 1u) << "nothing to read the second time";
}

// A seventh database handed over while six windows are open is refused
// with the window limit's own message; the file is still used up.
TEST_F(BaseProgramTest, AHandOverBeyondSixWindowsSaysTheLimit) {
  std::string line;
  // The blank after each path separates it from the next name on the command line.
  for (int i = 1; i <= 6; ++i) line += Database("db" + std::to_string(i) + ".db") + " ";
  ASSERT_EQ(Start(line), 1);
  ASSERT_EQ(Windows().size(), 6u) << Messages();
  ASSERT_TRUE(qelWriteHandOverFile(Database("db7.db").c_str()));
  SendMessageA(QELGetFrameHandle(), QELM_NEWINSTANCE, 0, 0);
  Pump();
  EXPECT_EQ(Windows().size(), 6u);
  // The two checks belong together: the specific limit text has to appear and the general creation
  // failure must not.
  EXPECT_NE(Messages().find("The maximum number of windows are already open."), std::string::npos) << Messages();
  EXPECT_EQ(Messages().find("Unable to create window"), std::string::npos) << Messages();
  EXPECT_FALSE(std::filesystem::exists(qelHandOverPath()));
}

// The link's target names a database that does exist, so following the link would open a window;
// the empty window list is what shows that it was not followed.
TEST_F(BaseProgramTest, AHandOverFileThatIsALinkIsNotFollowed) {
  ASSERT_EQ(Start(), 1);
  std::string a = Database("a.db");
  std::string target = Doc("named.txt");
  // The temporary stream closes at the end of the statement, so the path is in the file before the
  // message is sent.
  std::ofstream(target) << a;
  std::string path = qelHandOverPath();
  // create_symlink fails when something already stands at the path.
  std::filesystem::remove(path);
  std::filesystem::create_symlink(target, path);
  SendMessageA(QELGetFrameHandle(), QELM_NEWINSTANCE, 0, 0);
  Pump();
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(std::filesystem::exists(target)) << "the link's target stays";
}

}  // namespace

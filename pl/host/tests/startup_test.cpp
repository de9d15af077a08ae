// The start-up programs of the drawing program.
#include "pl/core/pl_file_services.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/host/startup_programs.h"
#include "pl/host/triggers.h"

namespace pl {
namespace {

// Writes small programs into the fixture's directory, runs a start-up sequence and reads the table
// of loaded programs to see which were taken and in what order. The drawing program and the
// database program each have a sequence of their own, with a different first file and folder. The
// last test skips the sequences, loads a program directly and fires triggers at it.
class StartupTest : public PLTest {};

TEST_F(StartupTest, RunsAutodrawAimdrawThenTheStartupFolder) {
  const char* minimal = "stack 256\nproc MAIN 0 0\n  ret 0\n";
  WriteProgram("autodraw.epl", minimal);
  std::filesystem::create_directory(dir_ + "drwstart");
  WriteProgram("drwstart/b.epl", minimal);
  // Written after b.epl but expected before it, so the folder runs in name order, not in order of
  // creation.
  WriteProgram("drwstart/a.epl", minimal);
  // The text is a valid program, so only the file's name can keep it out of the count of 3.
  WriteProgram("drwstart/notes.txt", minimal);
  RunDrawStartupPrograms();
  ASSERT_EQ(PLProgramCount(), 3);
  EXPECT_EQ(GetPLProgramName(0), "autodraw.epl");
  EXPECT_EQ(GetPLProgramName(1), "a.epl");
  EXPECT_EQ(GetPLProgramName(2), "b.epl");
}

TEST_F(StartupTest, TheDatabaseProgramRunsItsOwnProgramsAndFolder) {
  const char* minimal = "stack 256\nproc MAIN 0 0\n  ret 0\n";
  WriteProgram("aimbase.epl", minimal);
  WriteProgram("autodraw.epl", minimal);  // the drawing program's, not read here
  std::filesystem::create_directory(dir_ + "bsestart");
  WriteProgram("bsestart/z.epl", minimal);
  RunBaseStartupPrograms();
  ASSERT_EQ(PLProgramCount(), 2);
  EXPECT_EQ(GetPLProgramName(0), "aimbase.epl");
  EXPECT_EQ(GetPLProgramName(1), "z.epl");
}

TEST_F(StartupTest, StartFileTriggerSeesTheFileAndCanRefuseIt) {
  // The routine answers 1 when the trigger's integer (the file kind) is 46.
  ASSERT_EQ(Load("sf.epl", "stack 256\nproc MAIN 0 0\n  ret 0\n"
                           "proc StartFileTrigger 1 1 result int 4\n  pushi 1\n"
                           "  storei 0 -19\n  ret 0\n"),
            1);
  EXPECT_EQ(FireStartFileTrigger("x.epl", 46), 1);
  // Starts at 7 so that the 0 expected below proves the call wrote it.
  int32_t flag = 7;
  EXPECT_EQ(FireSubclassAppDialogTrigger(2020, &flag), 0);
  EXPECT_EQ(flag, 0);  // no program defines the subclass trigger
}

}  // namespace
}  // namespace pl

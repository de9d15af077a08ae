// PL programs that stop what the program would do: a start-file trigger
// that skips the files after it, a menu trigger that keeps the program
// from ending.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/program_table.h"

#include <string>

namespace {

// A program whose integer function NAME answers value.
std::string Answering(const std::string& name, int value) {
  return "stack 256\nproc MAIN 0 0\n  ret 0\nproc " + name + " 1 1 result int 4\n  pushi " +
         std::to_string(value) + "\n  storei 0 -19\n  ret 0\n";
}

class ProgramTriggers : public DrawProgramTest {
 protected:
  std::string Program(const std::string& name, const std::string& trigger, int value) {
    std::string path = Doc(name), error;
    EXPECT_TRUE(plasm::AssembleToFile(Answering(trigger, value), path, &error)) << error;
    return path;
  }
};

TEST_F(ProgramTriggers, AStartFileTriggerAnsweringYesSkipsTheFilesAfterIt) {
  std::string line = Fixture("benzene.mol") + " " + Program("skip.epl", "StartFileTrigger", 1) + " " +
                     Fixture("aspirin.mol");
  ASSERT_EQ(Start(line), 1);
  ASSERT_EQ(Windows().size(), 1u) << "aspirin was skipped";
  EXPECT_GT(ItemsOf(Windows()[0]), 0) << "benzene came before the program";
}

TEST_F(ProgramTriggers, APreMenuTriggerAnsweringYesStopsExit) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(pl::LoadPLProgram(Program("stay.epl", "PreMenuTrigger", 1).c_str()), 1);
  HWND frame = QELGetFrameHandle();
  SendMessageA(frame, WM_COMMAND, 527, 0);
  Pump();
  EXPECT_TRUE(IsWindow(frame)) << "the program did not end";
  EXPECT_EQ(Windows().size(), 1u);
}

}  // namespace

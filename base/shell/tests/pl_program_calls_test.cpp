// A start-up program of the database program runs, calls and unloads
// another PL program through the run-time library and searches a folder;
// what each call answered is the same as in the drawing program.
#include "base/shell/tests/base_program.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/program_table.h"
#include "pl/core/tests/host_machine_program.h"
#include "pl/core/tests/host_program_calls.h"
#include "pl/core/tests/xil_module/test_xil_module.h"
#include "platform/profile.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST_F(BaseProgramTest, AStartUpProgramRunsCallsAndUnloadsAnother) {
  std::string startup = Doc("bsestart/"), lib = Doc("lib/"), out = Doc("calls.txt"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  mkdir(lib.c_str(), 0755);
  ASSERT_TRUE(plasm::AssembleToFile(pl_host_test::CalleeProgram(), lib + "callee.epl", &error)) << error;
  ASSERT_TRUE(plasm::AssembleToFile(pl_host_test::CallerProgram(lib + "callee.epl", lib, out),
                                    startup + "caller.epl", &error))
      << error;
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "BasePLStartup", startup.c_str()));
  ASSERT_EQ(Start(), 1);
  std::ifstream in(out, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), pl_host_test::CallerOutput());
  EXPECT_GE(pl::FindPLProgram("caller"), 0) << "the start-up program stays loaded";
  EXPECT_LT(pl::FindPLProgram("callee"), 0);
  EXPECT_EQ(Messages(), "") << "a missing program run by a program shows no message";
}

// Start-up programs work every class of instruction and stop on the
// run-time checks; each stop shows its box and the program starts all the
// same, with the other programs' answers written as in the drawing program.
TEST_F(BaseProgramTest, StartUpProgramsWorkTheInstructionsAndReportTheirStops) {
  std::string startup = Doc("bsestart/"), out = Doc("machine.txt"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  ASSERT_TRUE(pl_host_test::WriteMachinePrograms(startup, out, &error)) << error;
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "BasePLStartup", startup.c_str()));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(pl_host_test::MachineRunFaults(out, Messages()), "");
}

// An extension library that calls the program back with numbers that are
// no service: the program reports each in a box and the PL program goes
// on; a damaged library's odd argument and result codes stop their
// programs with a box, as in the drawing program.
TEST_F(BaseProgramTest, MisbehavingExtensionLibrariesAreReportedInBoxes) {
  pl::RegisterTestXILModule();
  std::string startup = Doc("bsestart/"), out = Doc("callback.txt"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  ASSERT_TRUE(pl_host_test::WriteLibraryPrograms(startup, out, &error)) << error;
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "BasePLStartup", startup.c_str()));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(pl_host_test::LibraryRunFaults(out, Messages()), "");
}

// A start-up program that runs a damaged program file: the load fails
// without a box, the call answers 0 and the program goes on.
TEST_F(BaseProgramTest, ADamagedProgramRunByAProgramFailsWithoutABox) {
  std::string startup = Doc("bsestart/"), out = Doc("runbad.txt"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  ASSERT_TRUE(pl_host_test::WriteDamagedCall(startup, Doc("damaged.epl"), out, &error)) << error;
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "BasePLStartup", startup.c_str()));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(pl_host_test::ReadWholeFile(out), "  0\n");
  std::string said = Messages();
  EXPECT_EQ(said.find("damaged.epl"), std::string::npos) << said;
  EXPECT_EQ(said.find("runbad.epl - "), std::string::npos) << said;
}

}  // namespace

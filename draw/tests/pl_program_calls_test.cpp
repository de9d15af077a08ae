// A start-up program of the drawing program runs, calls and unloads another
// PL program through the run-time library and searches a folder; what each
// call answered is the same as in the database program.
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/pl_types.h"
#include "pl/core/program_table.h"
#include "pl/core/tests/host_machine_program.h"
#include "pl/core/tests/host_program_calls.h"
#include "pl/core/tests/xil_module/test_xil_module.h"
#include "platform/file_mapping.h"
#include "platform/profile.h"
#include "sketch/model/obj_factory.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class DrawPLProgramCalls : public DrawProgramTest {};

TEST_F(DrawPLProgramCalls, AStartUpProgramRunsCallsAndUnloadsAnother) {
  pl::ResetPLInterpreterForTest();
  std::string startup = Doc("drwstart/"), lib = Doc("lib/"), out = Doc("calls.txt"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  mkdir(lib.c_str(), 0755);
  ASSERT_TRUE(plasm::AssembleToFile(pl_host_test::CalleeProgram(), lib + "callee.epl", &error)) << error;
  ASSERT_TRUE(plasm::AssembleToFile(pl_host_test::CallerProgram(lib + "callee.epl", lib, out),
                                    startup + "caller.epl", &error))
      << error;
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "DrawPLStartup", startup.c_str()));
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
// same, with the other programs' answers written.
TEST_F(DrawPLProgramCalls, StartUpProgramsWorkTheInstructionsAndReportTheirStops) {
  pl::ResetPLInterpreterForTest();
  std::string startup = Doc("drwstart/"), out = Doc("machine.txt"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  ASSERT_TRUE(pl_host_test::WriteMachinePrograms(startup, out, &error)) << error;
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "DrawPLStartup", startup.c_str()));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(pl_host_test::MachineRunFaults(out, Messages()), "");
}

// An extension library that calls the program back with numbers that are
// no service: the program reports each in a box and the PL program goes
// on; a damaged library's odd argument and result codes stop their
// programs with a box.
TEST_F(DrawPLProgramCalls, MisbehavingExtensionLibrariesAreReportedInBoxes) {
  pl::ResetPLInterpreterForTest();
  pl::RegisterTestXILModule();
  std::string startup = Doc("drwstart/"), out = Doc("callback.txt"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  ASSERT_TRUE(pl_host_test::WriteLibraryPrograms(startup, out, &error)) << error;
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "DrawPLStartup", startup.c_str()));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(pl_host_test::LibraryRunFaults(out, Messages()), "");
}

// The drawing program keeps no database objects and writes no sketch for
// an extension library: the services answer false and write nothing.
TEST_F(DrawPLProgramCalls, TheDatabaseObjectServicesAnswerFalse) {
  ASSERT_EQ(Start(), 1);
  int32_t object = 1, size = 40, id = 1;
  char date[40] = "?", time[40] = "?", description[256] = "?";
  uint8_t answer = 9;
  XILArgs describe{{&object, &size, date, &size, time, &size, description}, &answer};
  XILCallbackFunction(&describe, 11912);
  EXPECT_EQ(answer, 0);
  EXPECT_STREQ(date, "?");
  std::string path = Doc("never.mol");
  for (int32_t service : {11913, 11914}) {
    answer = 9;
    XILArgs write{{const_cast<char*>(path.c_str()), &id}, &answer};
    XILCallbackFunction(&write, service);
    EXPECT_EQ(answer, 0) << service;
  }
  struct stat st;
  EXPECT_NE(stat(path.c_str(), &st), 0) << "nothing written";
  // A picture with a packed structure in "QELMeta" makes no sketch here.
  Sketch* one = NewSketch(4);
  AddAtomObj(one, SkPoint{0, 0});
  int32_t bits = 0, made = -1;
  HANDLE block = pl_host_test::PictureInNamedBlock(one, &bits);
  ASSERT_NE(block, static_cast<HANDLE>(0));
  XILArgs fromPicture{{&bits}, &made};
  XILCallbackFunction(&fromPicture, 11902);
  EXPECT_EQ(made, 0);
  CloseHandle(block);
}

// A start-up program that runs a damaged program file: the load fails
// without a box, the call answers 0 and the program goes on.
TEST_F(DrawPLProgramCalls, ADamagedProgramRunByAProgramFailsWithoutABox) {
  pl::ResetPLInterpreterForTest();
  std::string startup = Doc("drwstart/"), out = Doc("runbad.txt"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  ASSERT_TRUE(pl_host_test::WriteDamagedCall(startup, Doc("damaged.epl"), out, &error)) << error;
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "DrawPLStartup", startup.c_str()));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(pl_host_test::ReadWholeFile(out), "  0\n");
  std::string said = Messages();
  EXPECT_EQ(said.find("damaged.epl"), std::string::npos) << said;
  EXPECT_EQ(said.find("runbad.epl - "), std::string::npos) << said;
}

}  // namespace

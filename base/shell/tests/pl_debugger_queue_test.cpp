// The PL debugger's "show queue" in the database program lists the
// program's PL work queue, which the program hands the debugger at start.
#include "base/shell/tests/base_program.h"
#include "base/triggers/pl_work_queue.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/pl_debugger.h"
#include "pl/debug/pl_debug.h"

#include <fstream>
#include <string>

namespace {

using QueueReportTest = BaseProgramTest;

TEST_F(QueueReportTest, ShowQueueListsTheQueuedRequests) {
  ASSERT_NE(Start(), 0);
  // A program with its source, as the debugger wants it.
  std::ofstream(Doc("q.pls")) << "x = 1\n";
  std::string program = Doc("q.epl");
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile("stack 256\nsource \"q.pls\"\nproc MAIN 0 0\n  line 1 1 0\n  ret 0\n",
                                    program, &error))
      << error;
  pl::StartPLSourceDebugger(program.c_str());
  ASSERT_TRUE(pl::PLDebugWindowActive()) << Messages();
  ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, 2, 0, nullptr), 1);
  pl::PLDebugClearOutputForTest();
  pl::RunPLDebugWindowCommand("show queue", 0);
  std::string said = pl::PLDebugOutputForTest();
  pl::RunPLDebugWindowCommand("quit", 0);
  EXPECT_NE(said.find("current queue\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Change Mode"), std::string::npos) << said;
  EXPECT_EQ(said.find("Queue empty"), std::string::npos) << said;
}

}  // namespace

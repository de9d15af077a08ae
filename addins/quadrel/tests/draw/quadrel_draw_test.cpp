// The add-in in the running drawing program, which has no databases: a PL
// program loads QUADREL.DLL and calls its intrinsics. Every call first asks
// the host for its active database (8076, then 8074); the drawing program
// refuses those numbers with a report and leaves the add-in's presets, so
// the intrinsic gives its own answer and the PL program goes on.
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_message_box.h"
#include "pl/core/program_table.h"
#include "platform/modules.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// NOTICE: 13000 (the notice, with the first-call hook); FIELD: 13010 (the
// table's structure field); TABLE: 13008 (a table from a definition file,
// without a dialog); DIRECT: the program's own call of 8000, a database
// number the drawing program refuses. Each proc sets global 1 after its
// call; WENTON answers it.
std::string Program(const std::string& xls, const std::string& sar) {
  return "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 300\n  ret 0\n"
         "proc NOTICE 1 1 result int 4\n"
         "  reserve 4\n  pushi 200\n  lea 1 20\n  xcall 13000\n  storei 0 -19\n"
         "  pushi 1\n  storei 1 1\n  ret 0\n"
         "proc FIELD 2 1 result int 4\n"
         "  reserve 4\n  xcall 13010\n  storei 0 -19\n  pushi 1\n  storei 1 1\n  ret 0\n"
         "proc TABLE 3 1 result int 4\n"
         "  reserve 4\n  pushi -1\n  pushs \"" + xls + "\"\n  pushs \"" + sar +
         "\"\n  xcall 13008\n  storei 0 -19\n  pushi 1\n  storei 1 1\n  ret 0\n"
         "proc DIRECT 4 1 result int 4\n"
         "  reserve 4\n  xcall 8000\n  storei 1 5\n  pushi 7\n  storei 0 -19\n  pushi 1\n  storei 1 1\n  ret 0\n"
         "proc WENTON 5 1 result int 4\n"
         "  loadi 1 1\n  storei 0 -19\n  pushi 0\n  storei 1 1\n  ret 0\n";
}

class QuadrelInTheDrawingProgram : public DrawProgramTest {
 protected:
  void TearDown() override {
    pl::UnloadPLProgram("sardraw");
    voka::SetModuleSearchDirForTesting("");
    DrawProgramTest::TearDown();
  }
  int32_t Call(const char* name) {
    int32_t result = -99;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &result), 0) << name;
    return result;
  }
  // How many of the boxes shown since the last clear contain the text.
  static int BoxesSaying(const std::string& text) {
    int n = 0;
    for (const pl::PLMessageBoxRecord& r : pl::PLMessageBoxLog())
      if (r.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(QuadrelInTheDrawingProgram, IntrinsicsGiveTheirAnswersWithoutADatabase) {
  voka::SetModuleSearchDirForTesting(VOKA_QUADREL_MODULE_DIR);
  ASSERT_EQ(Start(), 1);
  std::string sar = Doc("table.sar"), xls = Doc("table.xls");
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(Program(xls, sar), &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sardraw", bytes.data(), bytes.size()), 1);

  struct Case {
    const char* proc;
    int32_t answer;
  };
  // 216 is the notice's fixed answer; no structure field is -1; a table
  // that cannot be made writes no rows.
  const Case cases[] = {{"NOTICE", 216}, {"FIELD", -1}, {"TABLE", 0}};
  for (const Case& c : cases) {
    pl::PLClearMessageBoxLog();
    EXPECT_EQ(Call(c.proc), c.answer) << c.proc;
    EXPECT_EQ(Call("WENTON"), 1) << c.proc << ": the program went on after the call";
    // The drawing program's report of the database numbers it refuses.
    EXPECT_GE(BoxesSaying("Undefined Intrinsic called. Number 8076."), 1) << c.proc;
  }
  struct stat st;
  EXPECT_NE(stat(xls.c_str(), &st), 0) << "no worksheet without a database";
}

// The program's own call of a database number is refused the same way: a
// report, and the program goes on.
TEST_F(QuadrelInTheDrawingProgram, AProgramsOwnCallOfADatabaseNumberIsReported) {
  voka::SetModuleSearchDirForTesting(VOKA_QUADREL_MODULE_DIR);
  ASSERT_EQ(Start(), 1);
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(Program(Doc("t.xls"), Doc("t.sar")), &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("sardraw", bytes.data(), bytes.size()), 1);
  pl::PLClearMessageBoxLog();
  EXPECT_EQ(Call("DIRECT"), 7);
  EXPECT_EQ(Call("WENTON"), 1);
  EXPECT_EQ(BoxesSaying("Undefined Intrinsic called. Number 8000."), 1);
}

}  // namespace

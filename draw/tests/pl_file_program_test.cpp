// A PL program's text files in the drawing program: a bare name is taken in
// the PL programs' directory, a written number is padded to its width, and
// the file is read back by the same program.
#include "core/files/directories.h"
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Writes "   12 twelve" to out.txt, reads the number back, and writes it
// doubled as a second file.
const char* kFiles = R"(
stack 1024
proc MAIN 0 0
  reserve 88
  pushs "out.txt"
  pushs "w"
  lea 0 1
  opentext
  loadi 0 1
  selfile
  pushi 12
  writei 5
  pushs " twelve"
  writes 255
  writeln
  endio
  lea 0 1
  close
  pushs "out.txt"
  pushs "r"
  lea 0 1
  opentext
  loadi 0 1
  selfile
  readi
  storei 0 5
  endio
  lea 0 1
  close
  pushs "twice.txt"
  pushs "w"
  lea 0 1
  opentext
  loadi 0 1
  selfile
  loadi 0 5
  pushi 2
  muli
  writei 255
  writeln
  endio
  lea 0 1
  close
  ret 0
)";

class PLFileProgram : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    pl::ResetPLInterpreterForTest();
    ASSERT_EQ(Start(), 1);
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(PLFileProgram, BareNamesLandInThePLDirectoryAndReadBack) {
  std::string program = Doc("files.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kFiles, program, &error)) << error;
  pl::PLClearLastError();
  ASSERT_EQ(pl::LoadPLProgram(program.c_str()), 1);
  EXPECT_EQ(pl::PLGetLastError().id, 0) << pl::PLGetLastError().text;
  char dir[300] = {};
  QELGetDirStr(dir, 94);
  EXPECT_EQ(Read(std::string(dir) + "out.txt"), "   12 twelve\n");
  EXPECT_EQ(Read(std::string(dir) + "twice.txt"), "24\n");
  EXPECT_EQ(Messages(), "");
}

}  // namespace

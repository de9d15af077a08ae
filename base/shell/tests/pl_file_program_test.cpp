// A PL program in the database program writes a text file under a bare
// name: it lands in the PL programs' directory, the number padded to its
// width.
#include "base/shell/tests/base_program.h"
#include "core/files/directories.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/pl_errors.h"
#include "pl/core/program_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST_F(BaseProgramTest, AProgramWritesATextFileUnderABareName) {
  ASSERT_EQ(Start(), 1);
  const char* text =
      "stack 512\nproc MAIN 0 0\n  reserve 8\n  pushs \"base-out.txt\"\n  pushs \"w\"\n  lea 0 1\n"
      "  opentext\n  loadi 0 1\n  selfile\n  pushi 7\n  writei 4\n  writeln\n  endio\n  lea 0 1\n  close\n  ret 0\n";
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  pl::PLClearLastError();
  ASSERT_EQ(pl::LoadPLProgramFromBytes("files", bytes.data(), bytes.size()), 1);
  EXPECT_EQ(pl::PLGetLastError().id, 0) << pl::PLGetLastError().text;
  char dir[300] = {};
  QELGetDirStr(dir, 94);
  std::ifstream in(std::string(dir) + "base-out.txt", std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "   7\n");
}

}  // namespace

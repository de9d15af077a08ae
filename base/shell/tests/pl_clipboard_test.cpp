// A PL program's sketch clipboard in the database program: what it copies
// it (or an add-in's dialog) pastes again, whole.
#include "base/shell/tests/base_program.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Ethanol as a molfile: three atoms, two bonds.
const char kEthanol[] =
    "ethanol\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.5981    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\nM  END\n";

TEST_F(BaseProgramTest, ASketchAProgramCopiesIsPastedWhole) {
  ASSERT_EQ(Start(), 1);
  std::string mol = Doc("ethanol.mol");
  std::ofstream(mol, std::ios::binary) << kEthanol;
  // COUNT reads the molfile and counts its objects; COPYPASTE reads it,
  // selects all, copies it and pastes into a new sketch, whose objects it
  // counts; NOTHINGSELECTED copies with nothing selected and pastes.
  std::string read = "  reserve 4\n  pushs \"" + mol + "\"\n  xcall 5169\n  storei 1 1\n";
  std::string program =
      "stack 4096\nproc MAIN 0 0\n  reserve 16\n  ret 0\n"
      "proc COUNT 1 1 result int 4\n" + read +
      "  reserve 4\n  loadi 1 1\n  xcall 2026\n  storei 0 -19\n  ret 0\n"
      "proc COPYPASTE 2 1 result int 4\n" + read +
      "  loadi 1 1\n  xcall 2035\n  loadi 1 1\n  xcall 2045\n"
      "  reserve 4\n  xcall 2000\n  storei 1 5\n  loadi 1 5\n  xcall 2044\n"
      "  reserve 4\n  loadi 1 5\n  xcall 2026\n  storei 0 -19\n  ret 0\n";
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("clip", bytes.data(), bytes.size()), 1);
  int32_t whole = -1, pasted = -1;
  ASSERT_EQ(pl::CallPLIntFunctionByName("COUNT", &whole), 0);
  ASSERT_EQ(pl::CallPLIntFunctionByName("COPYPASTE", &pasted), 0);
  EXPECT_GT(whole, 0);
  EXPECT_EQ(pasted, whole) << Messages();
  EXPECT_EQ(pl::UnloadPLProgram("clip"), 1);
}

}  // namespace

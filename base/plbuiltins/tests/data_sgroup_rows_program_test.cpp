// The data S-group and sequence built-ins answer from a PL program in the
// database program as they do in the drawing program.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/data_sequence_rows.h"

#include <fstream>
#include <sstream>

namespace {

class DatabaseDataSgroupRows : public BaseProgramTest {};

std::string Text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(DatabaseDataSgroupRows, DataSgroupRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::DataSgroupRows(), Doc("data_rows.epl"));
}

// The residue maps and sequence types the program ships serve its PL
// programs: a sequence is built from codes, walked, written and read back.
TEST_F(DatabaseDataSgroupRows, SequenceRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::SequenceRows(Doc("dash.seq"), Doc("comma.seq")), Doc("sequence_rows.epl"));
  EXPECT_FALSE(Text(Doc("dash.seq")).empty());
  EXPECT_EQ(Text(Doc("dash.seq")), Text(Doc("comma.seq")));
}

}  // namespace

// The data S-group and sequence built-ins run from PL programs loaded
// into the running drawing program.
#include "draw/tests/draw_program.h"
#include "pl/host/tests/data_sequence_rows.h"

#include <fstream>
#include <sstream>

namespace {

std::string Text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(BenzeneWindowTest, DataSgroupRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::DataSgroupRows(), Doc("data_rows.epl"));
}

// The writer takes the sequence type's own delimiter, whatever is passed.
TEST_F(BenzeneWindowTest, SequenceRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::SequenceRows(Doc("dash.seq"), Doc("comma.seq")), Doc("sequence_rows.epl"));
  EXPECT_FALSE(Text(Doc("dash.seq")).empty());
  EXPECT_EQ(Text(Doc("dash.seq")), Text(Doc("comma.seq")));
}

}  // namespace

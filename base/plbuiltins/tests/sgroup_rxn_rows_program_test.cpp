// The reaction-file and S-group correspondence and nesting built-ins
// answer from PL programs in the database program as they do in the
// drawing program.
#include "base/shell/tests/base_program.h"
#include "pl/host/tests/sgroup_rxn_rows.h"

namespace {

class DatabaseSgroupRxnRows : public BaseProgramTest {};

TEST_F(DatabaseSgroupRxnRows, ReactionFileRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::ReactionFileRows(), Doc("rxn_rows.epl"));
}

TEST_F(DatabaseSgroupRxnRows, SgroupCorrespondenceAndNestingRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::SgroupCorrespondenceRows(), Doc("sgroup_rows.epl"));
}

}  // namespace

namespace {

TEST_F(DatabaseSgroupRxnRows, ChiralFlagLayoutRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::ChiralFlagRows(), Doc("chiral_rows.epl"));
}

}  // namespace

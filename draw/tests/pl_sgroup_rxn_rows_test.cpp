// The reaction-file and S-group correspondence and nesting built-ins run
// from PL programs loaded into the running drawing program.
#include "draw/tests/draw_program.h"
#include "pl/host/tests/sgroup_rxn_rows.h"

namespace {

TEST_F(BenzeneWindowTest, ReactionFileRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::ReactionFileRows(), Doc("rxn_rows.epl"));
}

TEST_F(BenzeneWindowTest, SgroupCorrespondenceAndNestingRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::SgroupCorrespondenceRows(), Doc("sgroup_rows.epl"));
}

}  // namespace

namespace {

TEST_F(BenzeneWindowTest, ChiralFlagLayoutRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::ChiralFlagRows(), Doc("chiral_rows.epl"));
}

}  // namespace

// The object-attribute built-ins run from a PL program loaded into the
// running drawing program.
#include "draw/tests/draw_program.h"
#include "pl/host/pl_default_font.h"
#include "pl/host/tests/attribute_rows.h"

namespace {

TEST_F(BenzeneWindowTest, AttributeRowsFromAProgram) {
  pl_rows::RunRows(pl_rows::AttributeRows(), Doc("attribute_rows.epl"));
  pl::PLResetDefaultFontForTest();
}

}  // namespace

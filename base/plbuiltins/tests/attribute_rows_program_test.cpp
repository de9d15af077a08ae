// The object-attribute built-ins answer from a PL program in the database
// program as they do in the drawing program.
#include "base/shell/tests/base_program.h"
#include "pl/host/pl_default_font.h"
#include "pl/host/tests/attribute_rows.h"

namespace {

class DatabaseAttributeRows : public BaseProgramTest {};

TEST_F(DatabaseAttributeRows, AttributeRowsFromAProgram) {
  ASSERT_EQ(Start(Database("rows.db")), 1);
  pl_rows::RunRows(pl_rows::AttributeRows(), Doc("attribute_rows.epl"));
  pl::PLResetDefaultFontForTest();
}

}  // namespace

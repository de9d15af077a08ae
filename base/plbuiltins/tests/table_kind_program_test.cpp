// A PL program in the running program binds the columns of a table box to
// fields under different parents: the table's kind (simple, layered,
// uncoupled) and its map follow each binding.
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/shell/tests/base_program.h"
#include "base/triggers/trigger_form_table.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "vokalib/ds/ds_definition.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class TableKindProgram : public BaseProgramTest {
 protected:
  // Root; ID; A (A_NAME, B (B_NAME)); C (C_NAME).
  std::string TreeDatabase() {
    std::string path = Doc("tree.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    EXPECT_GE(h, 0);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateAddField(h, "A", 8, 0, 0, -1), 2);
    EXPECT_EQ(WSCreateAddField(h, "A_NAME", 1, 20, 2, -1), 3);
    EXPECT_EQ(WSCreateAddField(h, "B", 8, 0, 2, -1), 4);
    EXPECT_EQ(WSCreateAddField(h, "B_NAME", 1, 20, 4, -1), 5);
    EXPECT_EQ(WSCreateAddField(h, "C", 8, 0, 0, -1), 6);
    EXPECT_EQ(WSCreateAddField(h, "C_NAME", 1, 20, 6, -1), 7);
    EXPECT_EQ(WSCreateClose(h), 1);
    return path;
  }
  // Runs one built-in by name with the pushed arguments; its integer
  // result (0 for a built-in without one).
  int32_t Call(const std::string& name, const std::string& pushes, bool result) {
    std::string body = result ? "  xres " + name + "\n" : "";
    body += pushes + "  xcall " + name + "\n" + (result ? "" : "  pushi 0\n") + "  storei 0 -19\n";
    std::string source = "stack 1024\nproc MAIN 0 0\n  ret 0\nproc RUN 1 1 result int 4\n" + body + "  ret 0\n";
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(source, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    std::string program = "tk" + std::to_string(++programs_);
    EXPECT_EQ(pl::LoadPLProgramFromBytes(program.c_str(), bytes.data(), bytes.size()), 1) << name;
    int32_t value = -12345;
    EXPECT_EQ(pl::CallPLIntFunctionByName("RUN", &value), 0) << name;
    EXPECT_EQ(pl::UnloadPLProgram(program.c_str()), 1);
    return value;
  }
  static std::string I(int32_t v) { return "  pushi " + std::to_string(v) + "\n"; }
  static std::string R(double v) { return "  pushr " + std::to_string(v) + "\n"; }

  // Reads the table object of a PL object id.
  template <typename F>
  void WithTable(int32_t objId, F f) {
    QELGlobalHandle handle = GetTriggerFormHandle(PLFormNumberOf(objId));
    ASSERT_NE(handle, 0u);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
    FormObject* table = nullptr;
    for (int32_t i = 0; i < form->count; ++i)
      if (std::abs(FormObjAt(form, i)->id) == PLObjectNumberOf(objId)) table = FormObjAt(form, i);
    ASSERT_NE(table, nullptr);
    f(table);
    QELGlobalUnlock(handle);
  }

  int programs_ = 0;
};

TEST_F(TableKindProgram, SetObjFieldOnAColumnRecomputesTheTablesKind) {
  ASSERT_EQ(Start(TreeDatabase()), 1);
  int32_t form = Call("CreateForm", "", true);
  ASSERT_NE(form, 0);
  int32_t table = Call("CreateFormObj", I(form) + I(kObjTable) + R(0) + R(0) + R(100) + R(60), true);
  ASSERT_NE(table, 0);
  // Two columns more, both of A_NAME's parent at first.
  Call("InsertTableBoxColumn", I(table) + I(2) + I(3) + R(20), false);
  Call("InsertTableBoxColumn", I(table) + I(3) + I(-1) + R(20), false);
  ASSERT_EQ(Call("GetTableBoxColumnCount", I(table), true), 3);

  struct Step {
    int32_t field;  // bound to column 3
    int32_t kind;
  };
  const Step steps[] = {{3, kTableSimple}, {5, kTableLayered}, {7, kTableUncoupled}, {-1, kTableSimple}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.field);
    Call("SetObjField", I(table) + I(3) + I(s.field), false);
    WithTable(table, [&](FormObject* t) {
      EXPECT_EQ(GetColumnField(t, 2), s.field);
      EXPECT_EQ(GetTableKind(t), s.kind);
      EXPECT_EQ((t->flags & kObjUncoupled) != 0, s.kind == kTableUncoupled);
      EXPECT_EQ(GetTableMapSize(t, 0) > 0, s.kind == kTableUncoupled);
    });
  }
}

}  // namespace

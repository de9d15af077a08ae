// The database program's built-ins called from PL programs in the running
// program: forms and objects, attributes, tables, errors, unserved numbers,
// the lock frame and deferral of changes to a shown form.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/plbuiltins/tests/builtin_program.h"
#include "base/settings/apply_settings.h"
#include "base/settings/dialog_values.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/controls/button_lists.h"
#include "base/triggers/pl_work_queue.h"
#include "base/triggers/trigger_form_table.h"
#include "devtools/basedriver/sample_database.h"
#include "devtools/plasm/plasm.h"
#include "platform/memory.h"
#include "pl/core/host_calls.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_resources.h"
#include "pl/core/program_table.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/pl_status_callback.h"
#include "vokalib/corelib/backgrounding.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>

namespace {

enum ResultKind { kInt, kBool, kNone, kReal100, kText };

struct Outcome {
  int32_t value;
  int error;  // the argument error reported, -1 when none
};

class PLBuiltinsProgramTest : public BaseProgramTest {
 protected:
  // Runs one built-in in a PL function of a program of its own: `pushes`
  // put the arguments (globals 1, 5, 9, 13 are integers and 17, 25 reals
  // for by-reference arguments), the function answers the result (a
  // boolean as 0 or 1, a real times 100) unless `tail` leaves another value.
  Outcome Call(const std::string& name, const std::string& pushes, ResultKind kind, const std::string& tail = "") {
    std::string body;
    if (kind != kNone) body += "  xres " + name + "\n";
    body += pushes;
    body += "  xcall " + name + "\n";
    switch (kind) {
      case kInt: break;
      case kBool: body += "  btoi\n"; break;
      case kNone: body += "  pushi 0\n"; break;
      case kReal100: body += "  pushr 100\n  mulr\n  rtoi\n"; break;
      // A text result: 1 when it is the expected text, else 0.
      case kText:
        body += "  tmpref 256\n  pushs " + builtin_test::Quote(expectedText_) + "\n  eqs\n  btoi\n";
        break;
    }
    body += "  storei 0 -19\n" + tail;
    std::string source = "stack 2048\nproc MAIN 0 0\n  reserve 64\n  ret 0\nproc RUN 1 1 result int 4\n" + body +
                         "  ret 0\n";
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(source, &error);
    EXPECT_FALSE(bytes.empty()) << error << "\n" << source;
    std::string program = "pb" + std::to_string(++programs_);
    EXPECT_EQ(pl::LoadPLProgramFromBytes(program.c_str(), bytes.data(), bytes.size()), 1) << name;
    pl::PLClearArgErrorForTest();
    int32_t value = -12345;
    EXPECT_EQ(pl::CallPLIntFunctionByName("RUN", &value), 0) << name;
    Outcome out{value, pl::PLLastArgErrorForTest()};
    EXPECT_EQ(pl::UnloadPLProgram(program.c_str()), 1);
    // No built-in keeps a form locked past its call.
    EXPECT_EQ(PLLockedFormObject().formHandle, 0u) << name;
    return out;
  }

  // Runs a built-in with a text result: 1 when it answered `expected`.
  Outcome CallText(const std::string& name, const std::string& pushes, const std::string& expected,
                   const std::string& tail = "") {
    expectedText_ = expected;
    return Call(name, pushes, kText, tail);
  }
  std::string expectedText_;

  static std::string I(int32_t v) { return "  pushi " + std::to_string(v) + "\n"; }
  static std::string R(double v) { return "  pushr " + std::to_string(v) + "\n"; }
  static std::string S(const std::string& s) { return "  pushs \"" + s + "\"\n"; }
  static std::string Ref(int offset) { return "  lea 1 " + std::to_string(offset) + "\n"; }
  static std::string Global(int offset) { return "  loadi 1 " + std::to_string(offset) + "\n  storei 0 -19\n"; }

  // A database of the sample records with a reaction field besides.
  std::string ReactionDatabase(const std::string& name) {
    std::string path = Doc(name);
    std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/samples/collection.sdf", Doc("rxn.sdf"),
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<SampleField> fields = CollectionFields();
    fields.push_back({"RXN", 10, 0});
    DSInit(10, nullptr);
    std::string error;
    EXPECT_EQ(MakeSampleDatabase(path, fields, Doc("rxn.sdf"), 1, "Sample", &error), 1) << error;
    DSEnd();
    return path;
  }

  FormObject* ObjectOf(FormRecord* form, int32_t objId) {
    for (int32_t i = 0; i < form->count; ++i)
      if (std::abs(FormObjAt(form, i)->id) == PLObjectNumberOf(objId)) return FormObjAt(form, i);
    return nullptr;
  }

  int programs_ = 0;
};

TEST_F(PLBuiltinsProgramTest, FormsObjectsAttributesAndTablesFromPLPrograms) {
  ASSERT_EQ(Start(ReactionDatabase("r.db")), 1);
  // The program's own group lists: 7000 instead of the drawing program's
  // 1000; the group 8000 list is the drawing program's bytes.
  EXPECT_EQ(pl::PLGetHostProgram(), pl::kPLBaseProgram);
  EXPECT_TRUE(pl::IsXILRangeRegistered(7000, 7051));
  EXPECT_TRUE(pl::IsXILRangeRegistered(8000, 8215));
  EXPECT_FALSE(pl::IsXILRangeRegistered(1000, 1014));
  std::vector<uint8_t> window = pl::LoadPLCustomResource("ARGS7LIST", 6116);
  EXPECT_EQ(window.size(), 476u);
  EXPECT_EQ(window, pl::BuildIntrinsicArgList("ARGS7LIST", 6116));
  EXPECT_EQ(pl::LoadPLCustomResource("ARGS8LIST", 6117), pl::BuildIntrinsicArgList("ARGS8LIST", 6117));

  int32_t form = Call("CreateForm", "", kInt).value;
  ASSERT_NE(form, 0);
  EXPECT_EQ(PLObjectNumberOf(form), 0);

  // Six objects: the fifth already fills the first room of five, the
  // sixth grows the form again; ids are distinct and ascending.
  std::string rect = R(0) + R(0) + R(10) + R(10);
  int32_t ids[6] = {};
  for (int i = 0; i < 6; ++i) {
    ids[i] = Call("CreateFormObj", I(form) + I(kObjBox) + rect, kInt).value;
    ASSERT_NE(ids[i], 0);
    EXPECT_EQ(PLFormNumberOf(ids[i]), PLFormNumberOf(form));
    if (i > 0) {
      EXPECT_GT(ids[i], ids[i - 1]);
    }
  }
  int32_t box = ids[0];
  int32_t table = Call("CreateFormObj", I(form) + I(kObjTable) + R(0) + R(20) + R(100) + R(60), kInt).value;
  int32_t line = Call("CreateFormObj", I(form) + I(kObjLine) + R(10) + R(10) + R(0) + R(0), kInt).value;
  int32_t lineBox = Call("CreateFormObj", I(form) + I(kObjBox) + R(10) + R(10) + R(0) + R(0), kInt).value;
  ASSERT_NE(table, 0);
  ASSERT_NE(line, 0);

  int32_t unknownForm = MakePLObjectId(PLFormNumberOf(form) + 100, 1);
  int32_t rxn = DSGetFieldNumber("RXN");
  int32_t source = DSGetFieldNumber("SOURCE");
  ASSERT_GT(rxn, 0);
  ASSERT_GT(source, 0);

  struct Case {
    const char* name;
    std::string pushes;
    ResultKind kind;
    std::string tail;
    int32_t value;
    int error;
  };
  const Case cases[] = {
      {"GetFormObjCount", I(form), kInt, "", 9, -1},
      // An object id names its form too.
      {"GetFormObjCount", I(box), kInt, "", 9, -1},
      {"GetFormObjCount", I(unknownForm), kInt, "", 0, kBuiltinErrFormId},
      {"GetFormObjId", I(form) + I(0), kInt, "", 0, kBuiltinErrIndex},
      {"GetFormObjId", I(form) + I(10), kInt, "", 0, kBuiltinErrIndex},
      {"GetFormObjId", I(form) + I(1), kInt, "", box, -1},
      {"CreateFormObj", I(form) + I(6) + rect, kInt, "", 0, -1},
      {"GetFormObjCount", I(form), kInt, "", 9, -1},
      {"GetObjType", I(table), kInt, "", kObjTable, -1},
      // An unknown form: error 18 and the neutral result; a form id where
      // an object id is expected: the neutral result.
      {"GetObjType", I(unknownForm), kInt, "", 0, kBuiltinErrObjectId},
      {"GetObjType", I(form), kInt, "", 0, -1},
      {"GetObjType", I(MakePLObjectId(PLFormNumberOf(form), 999)), kInt, "", 0, -1},
      // Borders: all four sides drawn; a line has no sides to hide.
      {"SetBorderSides", I(box) + I(15), kNone, "", 0, -1},
      {"GetBorderSides", I(box), kInt, "", 15, -1},
      {"SetBorderSides", I(box) + I(5), kNone, "", 0, -1},
      {"GetBorderSides", I(box), kInt, "", 5, -1},
      {"GetBorderSides", I(line), kInt, "", 15, -1},
      // Targets: a table box without a column, a line.
      {"GetObjField", I(table) + I(0), kInt, "", -1, kBuiltinErrRowColumn},
      {"GetObjField", I(line) + I(1), kInt, "", -1, kBuiltinErrObjectType},
      {"GetObjField", I(box) + I(0), kInt, "", -1, -1},
      {"SetObjField", I(box) + I(0) + I(source), kNone, "", 0, -1},
      {"GetObjField", I(box) + I(0), kInt, "", source, -1},
      // Pens: column 0 of a table box is the table itself.
      {"SetObjLineWidth", I(table) + I(0) + I(7), kNone, "", 0, -1},
      {"GetObjLineWidth", I(table) + I(0), kInt, "", 7, -1},
      {"GetObjLineWidth", I(table) + I(50), kInt, "", 0, kBuiltinErrRowColumn},
      // Structure display: display mode 1-4, a bond longer than 72 units.
      {"SetBondLength", I(box) + I(0) + I(0) + R(1.0), kBool, "", 0, -1},
      {"SetBondLength", I(box) + I(0) + I(5) + R(1.0), kBool, "", 0, -1},
      {"SetBondLength", I(box) + I(0) + I(2) + R(0.0001), kBool, "", 0, -1},
      {"SetBondLength", I(box) + I(0) + I(2) + R(1000.0), kBool, "", 1, -1},
      {"GetBondLength", I(box) + I(0) + Ref(1) + Ref(17), kBool, Global(1), 2, -1},
      {"SetBondLength", I(table) + I(0) + I(2) + R(1.0), kBool, "", 0, kBuiltinErrRowColumn},
      // Floating boxes only for a reaction field, positions 0-5.
      {"SetRxnFloatField", I(box) + I(0) + I(0) + I(source) + S("x"), kBool, "", 0, -1},
      {"SetObjField", I(lineBox) + I(0) + I(rxn), kNone, "", 0, -1},
      {"SetRxnFloatField", I(lineBox) + I(0) + I(5) + I(source) + S("Yield"), kBool, "", 1, -1},
      {"SetRxnFloatField", I(lineBox) + I(0) + I(6) + I(source) + S("x"), kBool, "", 0, kBuiltinErrIndex},
      {"GetRxnFloatField", I(lineBox) + I(0) + I(5) + I(0) + Ref(1), kInt, "", source, -1},
      {"GetFormRxnFloatField", I(form) + I(5), kInt, "", source, -1},
      {"GetFormRxnFloatField", I(form) + I(-1), kInt, "", -1, kBuiltinErrIndex},
      {"GetFormRxnFloatField", I(unknownForm) + I(0), kInt, "", -1, -1},
      {"GetRxnFloatField", I(line) + I(0) + I(0) + I(0) + Ref(1), kInt, "", -1, kBuiltinErrObjectType},
      {"SetRxnFloatFormat", I(lineBox) + I(0) + I(2) + S("%5.2f"), kBool, "", 1, -1},
      {"SetRxnFloatFormat", I(box) + I(0) + I(2) + S("%5.2f"), kBool, "", 0, -1},
      {"SetRxnFloatFont", I(lineBox) + I(0) + I(2) + S("Courier") + I(9) + I(1), kBool, "", 1, -1},
      {"SetRxnFloatFont", I(lineBox) + I(0) + I(7) + S("Courier") + I(9) + I(1), kBool, "", 0, kBuiltinErrIndex},
      // Form-wide: every reaction box of the form takes the position.
      {"SetFormRxnFloatField", I(form) + I(1) + I(source) + S("Temp"), kNone, "", 0, -1},
      {"GetRxnFloatField", I(lineBox) + I(0) + I(1) + I(0) + Ref(1), kInt, "", source, -1},
      {"GetFormRxnFloatField", I(form) + I(1), kInt, "", source, -1},
      // Tables.
      {"InsertTableBoxRow", I(table) + I(0), kBool, "", 0, -1},
      {"InsertTableBoxRow", I(table) + I(1), kBool, "", 1, -1},
      {"InsertTableBoxRow", I(box) + I(1), kBool, "", 0, -1},
      {"WriteRTFTableFile", Ref(1) + I(box), kBool, "", 0, kBuiltinErrObjectType},
      {"GetTableColumnWidth", I(box) + I(1), kReal100, "", 0, kBuiltinErrObjectType},
      {"GetTableBoxColumnCount", I(line), kInt, "", 0, -1},
      // The structure built-ins of group 8000 are the drawing program's.
      {"GetMolWeight", I(987654), kReal100, "", 0, -1},
      {"AreMoleculesEqual", I(987654) + I(987655), kBool, "", 0, pl::kArgErrSketchId},
      // The host the add-in libraries ask for: 0 is the database program.
      {"GetVOKAApplication", "", kInt, "", 0, -1},
  };
  for (const Case& c : cases) {
    Outcome out = Call(c.name, c.pushes, c.kind, c.tail);
    EXPECT_EQ(out.value, c.value) << c.name << "\n" << c.pushes;
    EXPECT_EQ(out.error, c.error) << c.name << "\n" << c.pushes;
  }

  QELGlobalHandle handle = GetTriggerFormHandle(PLFormNumberOf(form));
  ASSERT_NE(handle, 0u);
  auto* record = static_cast<FormRecord*>(QELGlobalLock(handle));
  // A line keeps its direction; a box is normalised.
  EXPECT_EQ(ObjectOf(record, line)->coords.left, PLUnitsToDeciPoints(10));
  EXPECT_EQ(ObjectOf(record, line)->coords.right, 0);
  EXPECT_EQ(ObjectOf(record, lineBox)->coords.left, 0);
  EXPECT_EQ(ObjectOf(record, lineBox)->coords.right, PLUnitsToDeciPoints(10));
  FormObject* shown = ObjectOf(record, box);
  EXPECT_EQ(GetObjSides(shown), 10);  // sides 5 drawn: 2 and 8 hidden
  ASSERT_TRUE(LockFormObj(shown));
  EXPECT_EQ(shown->box->structure.bondScale, 2);
  EXPECT_EQ(shown->box->structure.bondLength, 32000);
  EXPECT_EQ(shown->box->floatBlock, 0u);
  UnlockFormObj(shown);
  FormObject* reaction = ObjectOf(record, lineBox);
  ASSERT_TRUE(LockFormObj(reaction));
  EXPECT_NE(reaction->box->floatBlock, 0u);
  UnlockFormObj(reaction);
  FormObject* tableObject = ObjectOf(record, table);
  EXPECT_EQ(tableObject->penWidth, 7);
  ASSERT_TRUE(LockFormObj(tableObject));
  EXPECT_EQ(tableObject->table->headerWidth, 7);
  UnlockFormObj(tableObject);
  QELGlobalUnlock(handle);

  // A text field frees the floating boxes again.
  Call("SetObjField", I(lineBox) + I(0) + I(source), kNone);
  record = static_cast<FormRecord*>(QELGlobalLock(handle));
  reaction = ObjectOf(record, lineBox);
  ASSERT_TRUE(LockFormObj(reaction));
  EXPECT_EQ(reaction->box->floatBlock, 0u);
  UnlockFormObj(reaction);
  QELGlobalUnlock(handle);

  // The bond length in the ruler's units: 72 units or less is refused.
  int32_t units = GetSettingsRulerUnits();
  double small = LengthToRulerUnits(72, units);
  EXPECT_EQ(Call("SetBondLength", I(box) + I(0) + I(1) + R(small), kBool).value, 0);
  double eleven = units == 1 ? 0.2794 : 0.11;  // 0.11 inch
  EXPECT_EQ(Call("SetBondLength", I(box) + I(0) + I(1) + R(eleven), kBool).value, 1);
  EXPECT_EQ(Call("GetBondLength", I(box) + I(0) + Ref(1) + Ref(17), kBool, Global(1)).value, 1);
  record = static_cast<FormRecord*>(QELGlobalLock(handle));
  shown = ObjectOf(record, box);
  ASSERT_TRUE(LockFormObj(shown));
  EXPECT_EQ(shown->box->structure.bondLength, 79);
  UnlockFormObj(shown);
  QELGlobalUnlock(handle);

  // Columns: position 1 inserts first, beyond the count appends, 0 does
  // nothing.
  int32_t columns = Call("GetTableBoxColumnCount", I(table), kInt).value;
  Call("InsertTableBoxColumn", I(table) + I(1) + I(source) + R(50), kNone);
  EXPECT_EQ(Call("GetObjField", I(table) + I(1), kInt).value, source);
  Call("InsertTableBoxColumn", I(table) + I(99) + I(rxn) + R(40), kNone);
  EXPECT_EQ(Call("GetTableBoxColumnCount", I(table), kInt).value, columns + 2);
  EXPECT_EQ(Call("GetObjField", I(table) + I(columns + 2), kInt).value, rxn);
  Call("InsertTableBoxColumn", I(table) + I(0) + I(source) + R(40), kNone);
  EXPECT_EQ(Call("GetTableBoxColumnCount", I(table), kInt).value, columns + 2);
  EXPECT_EQ(Call("GetTableColumnWidth", I(table) + I(1), kReal100).value, 5000);
  Call("DeleteTableBoxColumn", I(table) + I(0), kNone);
  Call("DeleteTableBoxColumn", I(table) + I(columns + 3), kNone);
  EXPECT_EQ(Call("GetTableBoxColumnCount", I(table), kInt).value, columns + 2);

  // Switches and widths.
  Call("SetTableOptions", I(table) + "  pushb 1\n  pushb 0\n", kNone);
  EXPECT_EQ(Call("GetTableOptions", I(table) + Ref(1) + Ref(5), kNone, "  loadb 1 1\n  btoi\n  storei 0 -19\n").value, 1);
  EXPECT_EQ(Call("GetTableOptions", I(table) + Ref(1) + Ref(5), kNone, "  loadb 1 5\n  btoi\n  storei 0 -19\n").value, 0);
  Call("SetTableColumnWidth", I(table) + I(1) + R(123), kNone);
  EXPECT_EQ(Call("GetTableColumnWidth", I(table) + I(1), kReal100).value, 12300);
  EXPECT_EQ(Call("SetTableColumnWidth", I(table) + I(columns + 3) + R(123), kNone).error, kBuiltinErrRowColumn);

  // Rows of the fixed data set: appended beyond the end, all dropped by a
  // reset; a reset in Query data brings the empty query grid back.
  PLDataSetChoiceState().dataSet = 0;
  Call("ResetTableRows", I(table), kNone);
  EXPECT_EQ(Call("InsertTableBoxRow", I(table) + I(5), kBool).value, 1);
  EXPECT_EQ(Call("InsertTableBoxRow", I(table) + I(1), kBool).value, 1);
  Call("SetTableCurrentCell", I(table) + I(2) + I(2), kNone);
  EXPECT_EQ(Call("GetTableCurrentCell", I(table) + Ref(1) + Ref(5), kNone, Global(5)).value, 2);
  EXPECT_EQ(Call("GetTableCurrentCell", I(table) + Ref(1) + Ref(5), kNone, Global(1)).value, 2);
  Call("SetTableCurrentCell", I(table) + I(1) + I(columns + 3), kNone);
  EXPECT_EQ(Call("GetTableCurrentCell", I(table) + Ref(1) + Ref(5), kNone, Global(5)).value, 2);
  EXPECT_EQ(Call("GetTableCurrentCell", I(table) + Ref(1) + Ref(5), kNone, Global(1)).value, 2);
  Call("DeleteTableBoxRow", I(table) + I(1), kNone);
  {
    FormRecord* locked = static_cast<FormRecord*>(QELGlobalLock(handle));
    EXPECT_EQ(GetTableRowCount(ObjectOf(locked, table), 0), 1);
    QELGlobalUnlock(handle);
  }
  Call("ResetTableRows", I(table), kNone);
  PLDataSetChoiceState().dataSet = 1;
  Call("ResetTableRows", I(table), kNone);
  PLDataSetChoiceState().dataSet = -1;
  {
    FormRecord* locked = static_cast<FormRecord*>(QELGlobalLock(handle));
    EXPECT_EQ(GetTableRowCount(ObjectOf(locked, table), 0), 0);
    EXPECT_EQ(GetTableRowCount(ObjectOf(locked, table), 1), 25) << "the query grid of 25 empty rows";
    QELGlobalUnlock(handle);
  }

  // Names: a column's name is found in any case, with its column.
  Call("SetObjName", I(table) + I(1) + S("Yield"), kNone);
  Outcome found = Call("FindObjByName", I(form) + S("yIELD") + Ref(1), kInt);
  EXPECT_EQ(found.value, table);
  EXPECT_EQ(Call("FindObjByName", I(form) + S("YIELD") + Ref(1), kNone, Global(1)).value, 1);

  // Sequence: outside 1..count nothing changes.
  EXPECT_EQ(Call("GetObjSequence", I(box), kInt).value, 1);
  Call("SetObjSequence", I(box) + I(0), kNone);
  Call("SetObjSequence", I(box) + I(10), kNone);
  EXPECT_EQ(Call("GetObjSequence", I(box), kInt).value, 1);
  Call("SetObjSequence", I(box) + I(3), kNone);
  EXPECT_EQ(Call("GetObjSequence", I(box), kInt).value, 3);
  EXPECT_EQ(Call("GetObjSequence", I(ids[2]), kInt).value, 2);

  // A form no window shows changes at once.
  Call("DeleteFormObj", I(ids[5]), kNone);
  EXPECT_EQ(Call("GetFormObjCount", I(form), kInt).value, 8);
  EXPECT_EQ(Call("GetObjType", I(ids[5]), kInt).value, 0);
  Call("DisposeForm", I(form), kNone);
  EXPECT_EQ(GetTriggerFormHandle(PLFormNumberOf(form)), 0u);
}

TEST_F(PLBuiltinsProgramTest, AShownFormChangesThroughTheQueue) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_EQ(Windows().size(), 1u);
  QELWindowRecord* window = Windows()[0];
  FormWindowRecord before{};
  ASSERT_TRUE(Read(window, &before));
  int32_t shownNumber = GetFormNumber(before.form);
  ASSERT_NE(shownNumber, 0);
  ASSERT_NE(GetTriggerFormShown(shownNumber), 0);
  int32_t shownForm = MakePLObjectId(shownNumber, 0);

  int32_t count = Call("GetFormObjCount", I(shownForm), kInt).value;
  ASSERT_GT(count, 0);
  int32_t first = Call("GetFormObjId", I(shownForm) + I(1), kInt).value;
  // Deleting from a shown form waits for the queue.
  Call("DeleteFormObj", I(first), kNone);
  EXPECT_EQ(GetPLQueueCountForTest(), 1);
  EXPECT_EQ(Call("GetFormObjCount", I(shownForm), kInt).value, count);
  RunPLQueue(0);
  EXPECT_EQ(Call("GetFormObjCount", I(shownForm), kInt).value, count - 1);

  // A shown form cannot be shown again, nor disposed.
  Outcome again = Call("ShowFormInWindow", I(shownForm) + S("Again"), kBool);
  EXPECT_EQ(again.value, 0);
  EXPECT_EQ(again.error, kBuiltinErrFormId);
  Outcome disposed = Call("DisposeForm", I(shownForm), kNone);
  EXPECT_EQ(disposed.error, kBuiltinErrFailed);
  EXPECT_EQ(GetTriggerFormHandle(shownNumber), before.form);

  // A PL form goes into the window when the queue runs.
  int32_t form = Call("CreateForm", "", kInt).value;
  Call("CreateFormObj", I(form) + I(kObjBox) + R(0) + R(0) + R(1) + R(1), kInt);
  EXPECT_EQ(Call("ShowFormInWindow", I(form) + S("Built"), kBool).value, 1);
  EXPECT_EQ(GetTriggerFormShown(PLFormNumberOf(form)), 0);
  SetCurFormWindow(window);
  RunPLQueue(0);
  FormWindowRecord after{};
  ASSERT_TRUE(Read(window, &after));
  EXPECT_EQ(GetFormNumber(after.form), PLFormNumberOf(form));
  EXPECT_STREQ(after.formName, "Built");
  EXPECT_NE(GetTriggerFormShown(PLFormNumberOf(form)), 0);
  EXPECT_EQ(Call("GetCurrentFormId", "", kInt).value, form);
  int32_t made = Call("GetFormObjId", I(form) + I(1), kInt).value;
  Call("SetCurrentFormObj", I(made), kNone);
  EXPECT_EQ(Call("GetCurrentFormObj", "", kInt).value, made);

  // A full queue takes no 101st request: error 0 and false.
  for (int i = 0; i < kPLQueueSize; ++i) ASSERT_EQ(PostPLQueueItem(kQueueChangeMode, 0, -9, 0, nullptr), 1);
  int32_t other = Call("CreateForm", "", kInt).value;
  Outcome full = Call("ShowFormInWindow", I(other) + S("Late"), kBool);
  EXPECT_EQ(full.value, 0);
  EXPECT_EQ(full.error, kBuiltinErrFailed);
  int32_t object = Call("GetFormObjId", I(form) + I(1), kInt).value;
  EXPECT_EQ(Call("BringObjToFront", I(object), kNone).error, kBuiltinErrFailed);
  EXPECT_EQ(GetPLQueueCountForTest(), 100) << "the queue holds a hundred items";
  RunPLQueue(0);
  EXPECT_EQ(GetPLQueueCountForTest(), 0);
  EXPECT_EQ(GetLockedFormCount(), 0);
  Call("DisposeForm", I(other), kNone);
}

TEST_F(PLBuiltinsProgramTest, UnservedNumbersLeaveTheResultAndStringsAreBounded) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  int32_t form = Call("CreateForm", "", kInt).value;
  int32_t box = Call("CreateFormObj", I(form) + I(kObjBox) + R(0) + R(0) + R(1) + R(1), kInt).value;
  ASSERT_NE(box, 0);

  // Indices of the library's own numbers the database core does not carry,
  // above the groups, and the data filter preference do nothing at all.
  for (int index : {100, 108, 114, 136, 145, 161, 165, 178, 192, 214, 215, 400, -1}) {
    int32_t result = 77;
    int32_t arg = box;
    XILArgs record{{&arg, &arg, &arg, &arg, &arg, &arg, &arg, &arg}, &result};
    pl::PLClearArgErrorForTest();
    BaseSpecificDispatcher(&record, index);
    EXPECT_EQ(result, 77) << index;
    EXPECT_EQ(arg, box) << index;
    EXPECT_EQ(pl::PLLastArgErrorForTest(), -1) << index;
  }
  for (int index : {28, 52, 99}) {
    int32_t result = 77;
    XILArgs record{{}, &result};
    BaseWindowDispatcher(&record, index);
    EXPECT_EQ(result, 77) << index;
  }

  // String results and var strings: a var string takes at most its
  // length - 1 characters.
  auto Dispatch = [](int number, std::initializer_list<void*> args, void* result) {
    XILArgs record{};
    int i = 0;
    for (void* a : args) record.args[i++] = a;
    record.result = result;
    pl::PLClearArgErrorForTest();
    if (number >= 8000) BaseSpecificDispatcher(&record, number - 8000);
    else BaseWindowDispatcher(&record, number - 7000);
  };
  int32_t column = 0;
  char name[] = "AVeryLongNameIndeed";
  Dispatch(8021, {&box, &column, name}, nullptr);
  char text[256] = "untouched";
  Dispatch(8022, {&box, &column}, text);
  EXPECT_STREQ(text, "AVeryLongN");  // names hold ten characters
  char face[] = "Helvetica";
  int32_t size = 140, style = 1;
  Dispatch(8027, {&box, &column, face, &size, &style}, nullptr);
  int32_t bufLen = 4;
  char got[8] = "zzzzzzz";
  int32_t gotSize = 0, gotStyle = 0;
  Dispatch(8028, {&box, &column, &bufLen, got, &gotSize, &gotStyle}, nullptr);
  EXPECT_STREQ(got, "Hel");
  EXPECT_EQ(got[4], 'z');
  EXPECT_EQ(gotSize, 140);
  EXPECT_EQ(gotStyle, 1);
  // A failed get clears its var arguments; an unknown object reports 18.
  int32_t unknown = MakePLObjectId(PLFormNumberOf(form) + 50, 1);
  int32_t red = 9, green = 9, blue = 9;
  Dispatch(8010, {&unknown, &column, &red, &green, &blue}, nullptr);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), kBuiltinErrObjectId);
  EXPECT_EQ(red + green + blue, 0);
  // A text object's label is its text.
  int32_t textObject = 0;
  {
    int32_t kind = kObjText;
    double l = 0, t = 0, r = 1, b = 1;
    Dispatch(8049, {&form, &kind, &l, &t, &r, &b}, &textObject);
  }
  ASSERT_NE(textObject, 0);
  char label[] = "Title";
  char labelFace[] = "Arial";
  int32_t labelSize = 120, labelStyle = 0;
  Dispatch(8029, {&textObject, &column, label, labelFace, &labelSize, &labelStyle}, nullptr);
  char read[256] = {};
  Dispatch(8030, {&textObject, &column}, read);
  EXPECT_STREQ(read, "Title");
  EXPECT_EQ(PLLockedFormObject().formHandle, 0u);

  // Attributes read back as they were set.
  {
    int32_t tf = 1, da = 2, la = 4, dec = 3;
    uint8_t sci = 1;
    Dispatch(8033, {&box, &column, &tf, &da, &la, &dec, &sci}, nullptr);
    int32_t out[4] = {-1, -1, -1, -1};
    uint8_t outSci = 9;
    Dispatch(8034, {&box, &column, &out[0], &out[1], &out[2], &out[3], &outSci}, nullptr);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(outSci, 1);
    int32_t r = 10, g = 20, b = 30;
    uint8_t ok = 0;
    Dispatch(8210, {&box, &column, &r, &g, &b}, &ok);
    EXPECT_EQ(ok, 1);
    int32_t rgb[3] = {};
    Dispatch(8209, {&box, &column, &rgb[0], &rgb[1], &rgb[2]}, &ok);
    EXPECT_EQ(rgb[0] * 10000 + rgb[1] * 100 + rgb[2], 102030);
    uint8_t on = 1;
    Dispatch(7037, {&box, &column, &on, &b, &g, &r}, &ok);
    uint8_t gotOn = 0;
    Dispatch(7036, {&box, &column, &gotOn, &rgb[0], &rgb[1], &rgb[2]}, &ok);
    EXPECT_EQ(gotOn, 1);
    EXPECT_EQ(rgb[0] * 10000 + rgb[1] * 100 + rgb[2], 302010);
    int32_t kind = 2;
    char defaultText[] = "abc";
    Dispatch(8035, {&box, &column, &kind, defaultText}, nullptr);
    int32_t gotKind = 0, len = 8;
    char gotText[8] = {};
    Dispatch(8036, {&box, &column, &gotKind, &len, gotText}, nullptr);
    EXPECT_EQ(gotKind, 2);
    EXPECT_STREQ(gotText, "abc");
    // Order: the text object sent to the back comes first.
    Dispatch(8143, {&textObject}, nullptr);
    int32_t first = 0, one = 1;
    Dispatch(8008, {&form, &one}, &first);
    EXPECT_EQ(first, textObject);
    Dispatch(8142, {&textObject}, nullptr);
    Dispatch(8008, {&form, &one}, &first);
    EXPECT_EQ(first, box);
  }

  // A built-in whose trigger runs PL that calls built-ins again keeps its
  // own lock: the inner call neither releases nor replaces it.
  {
    PLFormObjLockFrame outer(box);
    ASSERT_TRUE(outer.ok());
    FormObject* held = outer.object();
    UINT locks = GlobalFlags(outer.formHandle()) & GMEM_LOCKCOUNT;
    int32_t type = 0;
    Dispatch(8040, {&textObject}, &type);
    EXPECT_EQ(type, kObjText);
    int32_t unknownType = 5;
    Dispatch(8040, {&unknown}, &unknownType);
    EXPECT_EQ(unknownType, 0);
    EXPECT_EQ(PLLockedFormObject().object, held);
    EXPECT_EQ(GlobalFlags(outer.formHandle()) & GMEM_LOCKCOUNT, locks);
  }
  EXPECT_EQ(PLLockedFormObject().formHandle, 0u);
  Dispatch(8005, {&form}, nullptr);
}

TEST_F(PLBuiltinsProgramTest, FormsAreStoredWrittenReadAndMarked) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  int32_t form = Call("CreateForm", "", kInt).value;
  int32_t box = Call("CreateFormObj", I(form) + I(kObjBox) + R(100) + R(50) + R(10) + R(20), kInt).value;
  ASSERT_NE(box, 0);

  // Rectangles come back normalised, in the program's units.
  EXPECT_EQ(Call("GetObjRect", I(box) + Ref(17) + Ref(25) + Ref(33) + Ref(41), kNone,
                 "  loadr 1 33\n  rtoi\n  storei 0 -19\n")
                .value,
            100);
  Call("SetObjRect", I(box) + R(300) + R(200) + R(30) + R(40), kNone);
  EXPECT_EQ(Call("GetObjRect", I(box) + Ref(17) + Ref(25) + Ref(33) + Ref(41), kNone,
                 "  loadr 1 17\n  rtoi\n  storei 0 -19\n")
                .value,
            30);
  EXPECT_EQ(Call("SetObjRect", I(MakePLObjectId(PLFormNumberOf(form), 77)) + R(0) + R(0) + R(1) + R(1), kNone).error,
            kBuiltinErrObjectId);

  // Hidden mark, flags and the modified mark.
  Call("SetObjHidden", I(box) + "  pushb 1\n", kNone);
  EXPECT_EQ(Call("GetObjHidden", I(box), kBool).value, 1);
  EXPECT_EQ(Call("TestObjFlags", I(box) + I(0) + I(static_cast<int32_t>(kObjModified)), kBool).value, 1);
  EXPECT_EQ(Call("IsFormModified", I(form), kBool).value, 1);
  Call("SetFormModified", I(form) + "  pushb 0\n", kNone);
  EXPECT_EQ(Call("IsFormModified", I(form), kBool).value, 0);
  EXPECT_EQ(Call("TestObjFlags", I(box) + I(0) + I(static_cast<int32_t>(kObjModified)), kBool).value, 0);
  Call("SetFormModified", I(form) + "  pushb 1\n", kNone);
  EXPECT_EQ(Call("IsFormModified", I(form), kBool).value, 1);
  EXPECT_EQ(Call("IsFormModified", I(MakePLObjectId(PLFormNumberOf(form) + 40, 0)), kBool).error, kBuiltinErrFormId);

  // Stored in the database under a name, loaded back as a new PL form.
  Call("StoreForm", I(form) + S("ByPL") + S("made by a PL program"), kNone);
  EXPECT_EQ(Call("IsFormModified", I(form), kBool).value, 0);
  int32_t loaded = Call("LoadStoredForm", S("ByPL"), kInt).value;
  ASSERT_NE(loaded, 0);
  EXPECT_NE(loaded, form);
  EXPECT_EQ(Call("GetFormObjCount", I(loaded), kInt).value, 1);
  EXPECT_EQ(Call("LoadStoredForm", S("NoSuchForm"), kInt).error, kBuiltinErrFailed);
  // A locked stored form is not replaced, and the form stays modified.
  int32_t number = DSGetObjNumberFromName(-3, "ByPL");
  ASSERT_GE(number, 0);
  ASSERT_EQ(DSSetObjLock(number, 1), 1);
  Call("SetFormModified", I(form) + "  pushb 1\n", kNone);
  EXPECT_EQ(Call("StoreForm", I(form) + S("ByPL") + S("again"), kNone).error, kBuiltinErrLockedObject);
  EXPECT_EQ(Call("IsFormModified", I(form), kBool).value, 1);
  DSSetObjLock(number, 0);

  // Written to a form file and read back.
  std::string file = Doc("pl.frm");
  EXPECT_EQ(Call("WriteFormToFile", I(form) + S(file), kBool).value, 1);
  int32_t read = Call("ReadFormFromFile", S(file), kInt).value;
  ASSERT_NE(read, 0);
  EXPECT_EQ(Call("GetFormObjCount", I(read), kInt).value, 1);
  EXPECT_EQ(Call("ReadFormFromFile", S(Doc("missing.frm")), kInt).error, kBuiltinErrFormId);

  for (int32_t id : {form, loaded, read}) Call("DisposeForm", I(id), kNone);
}

TEST_F(PLBuiltinsProgramTest, AFormHeldLockedIsNotMovedByABuiltIn) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  int32_t form = Call("CreateForm", "", kInt).value;
  std::string rect = R(0) + R(0) + R(1) + R(1);
  int32_t first = Call("CreateFormObj", I(form) + I(kObjBox) + rect, kInt).value;
  ASSERT_NE(first, 0);
  // A caller up the stack (a trigger of the form's window) holds the form
  // and a pointer to one of its objects while the PL program runs.
  QELGlobalHandle handle = GetTriggerFormHandle(PLFormNumberOf(form));
  auto* held = static_cast<FormRecord*>(QELGlobalLock(handle));
  FormObject* object = ObjectOf(held, first);
  ASSERT_NE(object, nullptr);
  int32_t made = 1;
  Outcome out{0, -1};
  for (int i = 0; i < 8 && out.error == -1; ++i) {
    out = Call("CreateFormObj", I(form) + I(kObjLine) + rect, kInt);
    if (out.value != 0) ++made;
  }
  // The objects that fitted were added; the one that needed a larger block
  // was refused, and the held pointers are still good.
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.error, kBuiltinErrFailed);
  EXPECT_EQ(held->count, made);
  EXPECT_EQ(std::abs(object->id), PLObjectNumberOf(first));
  EXPECT_EQ(object->kind, kObjBox);
  QELGlobalUnlock(handle);
  // Released, the form grows again.
  EXPECT_NE(Call("CreateFormObj", I(form) + I(kObjLine) + rect, kInt).value, 0);
  EXPECT_EQ(Call("GetFormObjCount", I(form), kInt).value, made + 1);
  Call("DisposeForm", I(form), kNone);
}


// A PL program ending the update of a record another user changed in the
// meantime: the built-in fails and the user hears that another user changed
// the record, not that the file may be read-only.
TEST_F(PLBuiltinsProgramTest, CommitFormUpdateNamesTheOtherUserWhenItLosesTheRace) {
  std::string path = Database("race.db");
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  DSSetCursorContext(0);
  ASSERT_EQ(DSPutField(DSGetFieldNumber("SOURCE"), "typed here", -1), 1);
  ASSERT_EQ(DSInUpdate(), 1);
  {
    std::unique_ptr<StoreConnection> other;
    std::string error;
    ASSERT_EQ(OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &other, &error), kStoreOk) << error;
    ASSERT_EQ(StoreExecute(other.get(), "UPDATE g0 SET chg = chg + 1"), kStoreOk) << other->ErrorText();
  }
  std::string said;
  AnswerBox(IDOK, &said);
  EXPECT_EQ(Call("CommitFormUpdate", "  pushb 1\n", kBool).value, 0);
  EXPECT_NE(said.find("changed or deleted by another user"), std::string::npos) << said << "|" << Messages();
  EXPECT_EQ(said.find("read-only"), std::string::npos) << said;
}

}  // namespace

// SetAllowBackgrounding hands its boolean to the core library's switch,
// and GetAllowBackgrounding reads that switch back, whoever set it.
TEST_F(PLBuiltinsProgramTest, TheBackgroundingSwitchIsTheLibrarys) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  for (int32_t allow : {1, 0, 1}) {
    Call("SetAllowBackgrounding", "  pushb " + std::to_string(allow) + "\n", kNone);
    EXPECT_EQ(GetAllowBackgroundingFlag(), allow);
    EXPECT_EQ(Call("GetAllowBackgrounding", "", kBool).value, allow);
  }
  SetAllowBackgroundingFlag(0);
  EXPECT_EQ(Call("GetAllowBackgrounding", "", kBool).value, 0) << "the library's value, not a copy";
}

// SetToolbarHeight asks "ResizeToolbarTrigger" with the change in height
// first: a routine that answers non-zero keeps the toolbar as it was.
TEST_F(PLBuiltinsProgramTest, AResizeToolbarTriggerThatRefusesKeepsTheHeight) {
  ASSERT_EQ(Start(Program("keep.epl", "ResizeToolbarTrigger", 1) + " " + Database("a.db")), 1);
  EXPECT_EQ(Call("SetToolbarHeight", I(40), kInt).value, 0);
  EXPECT_EQ(Call("GetFormToolbarHeight", "", kInt).value, 0);
  ASSERT_EQ(pl::UnloadPLProgram("keep"), 1);
  EXPECT_EQ(Call("SetToolbarHeight", I(40), kInt).value, 40) << "without the routine the height changes";
}

// SetModeButtonLabels renames the mode buttons it is given a label for;
// a button a program disabled stays disabled in every mode's toolbar.
TEST_F(PLBuiltinsProgramTest, ModeButtonLabelsChangeAndADisabledButtonStaysDisabled) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  Call("EnableModeButtons", "  pushb 1\n  pushb 1\n  pushb 1\n  pushb 0\n", kNone);
  Call("SetModeButtonLabels", S("Design") + S("") + S("") + S(""), kNone);
  FormWindowRecord record{};
  ASSERT_TRUE(Read(Windows()[0], &record));
  EXPECT_STREQ(record.toolbars[0].label, "Design");
  EXPECT_STREQ(record.toolbars[1].label, "Query");
  for (uint32_t list : record.buttonLists) {
    int32_t update = QELFindButtonNumberFromId(list, 103);
    ASSERT_GE(update, 0);
    EXPECT_EQ(QELGetButtonState(list, update), 2);
  }
}

// GetFormUnits answers the window's ruler units as PL counts them: 1
// inches, 2 centimetres.
TEST_F(PLBuiltinsProgramTest, FormUnitsFollowTheRulerUnits) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  for (int32_t ruler : {0, 1}) {
    FormWindowRecord* record = PushFormWindow(Windows()[0]);
    ASSERT_NE(record, nullptr);
    record->rulers.units = ruler;
    PopFormWindow(record);
    Outcome out = Call("GetFormUnits", "", kInt);
    EXPECT_EQ(out.value, ruler == 1 ? 2 : 1) << ruler;
    EXPECT_EQ(out.error, -1);
  }
}

// UpdateFormWindow paints what waits to be painted at once.
TEST_F(PLBuiltinsProgramTest, UpdateFormWindowPaintsAtOnce) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  HWND window = Windows()[0]->window;
  UpdateWindow(window);
  InvalidateRect(window, nullptr, TRUE);
  RECT pending{};
  ASSERT_TRUE(GetUpdateRect(window, &pending, FALSE));
  Call("UpdateFormWindow", "", kNone);
  EXPECT_FALSE(GetUpdateRect(window, &pending, FALSE));
}

// The reaction floating boxes' formats and fonts read back as they were
// set, per box and form-wide (the form's first reaction box); SetAtomFont
// sets the structure labels' font of the box.
TEST_F(PLBuiltinsProgramTest, ReactionFloatFormatsFontsAndTheAtomFontReadBack) {
  ASSERT_EQ(Start(ReactionDatabase("rf.db")), 1);
  int32_t form = Call("CreateForm", "", kInt).value;
  int32_t box = Call("CreateFormObj", I(form) + I(kObjBox) + R(0) + R(0) + R(10) + R(10), kInt).value;
  ASSERT_NE(box, 0);
  Call("SetObjField", I(box) + I(0) + I(DSGetFieldNumber("RXN")), kNone);
  // The readers are called by a PL program, as a programmer calls them:
  // the text answers are compared there, and the by-reference size and
  // style are globals 5 and 9 that the program answers afterwards.
  ASSERT_EQ(Call("SetRxnFloatFormat", I(box) + I(0) + I(2) + S("%5.2f"), kBool).value, 1);
  EXPECT_EQ(CallText("GetRxnFloatFormat", I(box) + I(0) + I(2), "%5.2f").value, 1);
  EXPECT_EQ(CallText("GetRxnFloatFormat", I(box) + I(0) + I(2), "%d").value, 0);
  ASSERT_EQ(Call("SetRxnFloatFont", I(box) + I(0) + I(2) + S("Courier") + I(9) + I(1), kBool).value, 1);
  const std::string sizeAndStyle = "  loadi 1 5\n  pushi 10\n  muli\n  loadi 1 9\n  addi\n  storei 0 -19\n";
  EXPECT_EQ(CallText("GetRxnFloatFont", I(box) + I(0) + I(2) + Ref(5) + Ref(9), "Courier").value, 1);
  EXPECT_EQ(CallText("GetRxnFloatFont", I(box) + I(0) + I(2) + Ref(5) + Ref(9), "Courier", sizeAndStyle).value,
            91) << "size 9, style 1";

  Call("SetFormRxnFloatFormat", I(form) + I(3) + S("%d"), kNone);
  EXPECT_EQ(CallText("GetFormRxnFloatFormat", I(form) + I(3), "%d").value, 1);
  Call("SetFormRxnFloatFont", I(form) + I(3) + S("Arial") + I(12) + I(2), kNone);
  // The face goes into the string at global 33, at most bufLen - 1 = 3
  // characters of it; the program answers 1 when it reads "Ari", then size
  // and style.
  const std::string face = "  pushs \"zzzzzzz\"\n  stores 8 1 33\n";
  const std::string faceIsAri = "  refv 8 1 33\n  pushs \"Ari\"\n  eqs\n  btoi\n  storei 0 -19\n";
  EXPECT_EQ(Call("GetFormRxnFloatFont", face + I(form) + I(3) + I(4) + "  lea 1 33\n" + Ref(5) + Ref(9), kNone,
                 faceIsAri)
                .value,
            1);
  EXPECT_EQ(Call("GetFormRxnFloatFont", face + I(form) + I(3) + I(4) + "  lea 1 33\n" + Ref(5) + Ref(9), kNone,
                 sizeAndStyle)
                .value,
            122) << "size 12, style 2";

  EXPECT_EQ(Call("SetAtomFont", I(box) + I(0) + S("Helvetica") + I(11) + I(1), kBool).value, 1);
  QELGlobalHandle handle = GetTriggerFormHandle(PLFormNumberOf(form));
  ASSERT_NE(handle, 0u);
  auto* record = static_cast<FormRecord*>(QELGlobalLock(handle));
  FormObject* object = ObjectOf(record, box);
  ASSERT_TRUE(LockFormObj(object));
  EXPECT_STREQ(object->box->structure.atomFont.face, "Helvetica");
  EXPECT_EQ(object->box->structure.atomFont.size, 11);
  EXPECT_EQ(object->box->structure.atomFont.style, 1);
  UnlockFormObj(object);
  QELGlobalUnlock(handle);
}

// SetStatusTrigger hands its text to the library; SetShowHostErrors sets
// the session switch the status callback reads.
TEST_F(PLBuiltinsProgramTest, StatusTriggerTextAndHostErrorSwitchReachTheirOwners) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  Call("SetStatusTrigger", S("OnStatus"), kNone);
  EXPECT_STREQ(pl::GetStatusTriggerStrForTest(), "OnStatus");
  for (int show : {1, 0}) {
    Call("SetShowHostErrors", "  pushb " + std::to_string(show) + "\n", kNone);
    EXPECT_EQ(GetShowHostErrorsSetting(), show);
  }
}

// The database program's data, database, window and print built-ins in the
// running program, called from PL programs and by number as automation
// clients call them.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/plbuiltins/tests/builtin_program.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "core/framework/window_ops.h"
#include "base/triggers/database_pl.h"
#include "base/triggers/pl_work_queue.h"
#include "base/database/tests/read_only_file.h"
#include "core/drawing/drawing_layer.h"
#include "core/controls/button_lists.h"
#include "core/files/resource_strings.h"
#include "core/printing/printing.h"
#include "core/memory/mem_convert.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/textedit/clipboard_text.h"
#include "core/textedit/in_place_edit.h"
#include "pl/core/pl_buffers.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <string>

namespace {

using builtin_test::CallBool;
using builtin_test::CallDirect;
using builtin_test::CallInt;
using builtin_test::CallString;
using builtin_test::Result;
using builtin_test::Row;

constexpr int kNone = -1;

class FamilyBuiltinsTest : public BaseProgramTest {
 protected:
  void StartWithForm(const std::string& name = "fam.db") {
    path_ = Database(name);
    ASSERT_EQ(Start(path_), 1);
    ASSERT_EQ(Windows().size(), 1u);
    window_ = Windows()[0];
    SetCurFormWindow(window_);
  }
  // A new form of its own (no window shows it) with an object of the kind.
  int32_t NewObject(int32_t form, int32_t kind, double l, double t, double r, double b) {
    int32_t id = 0;
    CallDirect(8049, {&form, &kind, &l, &t, &r, &b}, &id);
    return id;
  }
  void Bind(int32_t object, int32_t field) {
    int32_t column = 0;
    CallDirect(8023, {&object, &column, &field}, nullptr);
  }
  std::string Text(int32_t object, int32_t row = 0, int32_t column = 0, int* error = nullptr) {
    return CallString(8042, {&object, &row, &column}, error);
  }
  int PutText(int32_t object, const char* text, int32_t row = 0, int32_t column = 0) {
    return CallDirect(8041, {&object, &row, &column, const_cast<char*>(text)}, nullptr).error;
  }
  void SetDataSet(int32_t set) { CallDirect(8160, {&set}, nullptr); }
  // The PL id of the window form's box bound to the field; -1 when none.
  int32_t WindowBoxId(int32_t form, const char* field) {
    int32_t id = -1;
    FormWindowRecord* record = Push();
    auto* f = static_cast<FormRecord*>(QELGlobalLock(record->form));
    for (int32_t i = 0; i < f->count; ++i)
      if (FormObjAt(f, i)->kind == kObjBox && GetBoxField(FormObjAt(f, i)) == DSGetFieldNumber(field))
        id = MakePLObjectId(PLFormNumberOf(form), std::abs(FormObjAt(f, i)->id));
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
    return id;
  }
  // A new table box on the form whose first column shows SOURCE, inserted
  // as a PL program inserts a column (so the table gets its context).
  int32_t TableOfSource(int32_t form) {
    int32_t table = NewObject(form, kObjTable, 0, 4, 4, 6);
    int32_t one = 1, source = DSGetFieldNumber("SOURCE");
    double width = 1.0;
    CallDirect(8054, {&table, &one, &source, &width}, nullptr);
    return table;
  }
  void WindowMode(int32_t mode) {
    FormWindowRecord* record = Push();
    SetFormWindowModeAndButtons(window_, record, mode);
    PopFormWindow(record);
  }
  FormWindowRecord* Push() { return PushFormWindow(window_); }

  std::string path_;
  QELWindowRecord* window_ = nullptr;
};

TEST_F(FamilyBuiltinsTest, TextsBuffersAndSketchesOfBoxesAndCells) {
  StartWithForm();
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t source = DSGetFieldNumber("SOURCE");
  ASSERT_GT(mol, 0);
  ASSERT_GT(source, 0);
  int32_t form = CallInt(8000, {});
  ASSERT_NE(form, 0);
  int32_t textBox = NewObject(form, kObjBox, 0, 0, 2, 1);
  int32_t molBox = NewObject(form, kObjBox, 0, 1, 2, 3);
  int32_t line = NewObject(form, 4, 0, 3, 2, 3);
  int32_t table = NewObject(form, kObjTable, 0, 4, 4, 6);
  Bind(textBox, source);
  Bind(molBox, mol);
  SetDataSet(1);

  // Text into a text box and back; a structure box takes no text.
  EXPECT_EQ(PutText(textBox, "abc"), kNone);
  EXPECT_EQ(Text(textBox), "abc");
  EXPECT_EQ(PutText(molBox, "C1CC1"), kBuiltinErrFieldType);
  int error = kNone;
  EXPECT_EQ(Text(molBox, 0, 0, &error), "");
  EXPECT_EQ(error, kBuiltinErrFieldType);
  // Wrong targets: a line, a table box without that column, no form.
  EXPECT_EQ(PutText(line, "x"), kBuiltinErrObjectType);
  EXPECT_EQ(PutText(table, "x", 1, 50), kBuiltinErrRowColumn);
  // A cell of a row the table does not hold takes nothing; a row inserted
  // first takes the text.
  int32_t columns = CallInt(8056, {&table});
  ASSERT_GE(columns, 1);
  EXPECT_EQ(PutText(table, "cell", 1, 1), kBuiltinErrRowColumn);
  int32_t first = 1;
  ASSERT_TRUE(CallBool(8052, {&table, &first}));
  EXPECT_EQ(PutText(table, "cell", 1, 1), kNone);
  EXPECT_EQ(Text(table, 1, 1), "cell");
  EXPECT_EQ(PutText(MakePLObjectId(PLFormNumberOf(form) + 50, 1), "x"), kBuiltinErrObjectId);
  // The value being entered exists only inside an entry trigger.
  EXPECT_EQ(Text(-99, 0, 0, &error), "");
  EXPECT_EQ(error, kBuiltinErrObjectId);

  // A buffer holds the text and its terminator.
  int32_t row = 0, column = 0, size = -1;
  int32_t buffer = CallInt(8044, {&textBox, &row, &column, &size});
  ASSERT_NE(buffer, 0);
  EXPECT_EQ(size, 4);
  int32_t n = 0;
  const uint8_t* bytes = pl::PLBufferBytes(buffer, 0, &n);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), std::string("abc\0", 4));
  // Putting a buffer: size 0 takes all of it, a larger size the buffer's.
  EXPECT_EQ(PutText(textBox, "zzzzzz"), kNone);
  for (int32_t wanted : {0, 100}) {
    EXPECT_EQ(CallDirect(8043, {&textBox, &row, &column, &buffer, &wanted}, nullptr).error, kNone);
    EXPECT_EQ(Text(textBox), "abc") << wanted;
  }

  // Sketches: a text box takes none, a structure box a copy.
  int32_t sketch = builtin_test::NewPLSketch();
  ASSERT_NE(sketch, 0);
  EXPECT_EQ(CallDirect(8045, {&textBox, &row, &column, &sketch}, nullptr).error, kBuiltinErrFieldType);
  EXPECT_EQ(CallDirect(8045, {&molBox, &row, &column, &sketch}, nullptr).error, kNone);
  int32_t copy = CallInt(8046, {&molBox, &row, &column});
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, sketch);
  // Fitting a sketch: not into a line.
  EXPECT_FALSE(CallBool(8213, {&line, &column, &sketch}));
  EXPECT_TRUE(CallBool(8213, {&molBox, &column, &sketch}));
  // The highlight request needs a structure field and a sketch.
  int32_t col = 3;
  EXPECT_TRUE(CallBool(8198, {&mol, &sketch, &col}));
  EXPECT_FALSE(CallBool(8198, {&source, &sketch, &col}));

  // The query structure of a box is its structure of data set 1; a table
  // box sends its current query row's cell, nothing without one.
  EXPECT_TRUE(CallBool(8197, {&molBox, &column, &sketch}));
  EXPECT_FALSE(CallBool(8197, {&textBox, &column, &sketch}));
  int32_t molTable = NewObject(form, kObjTable, 0, 7, 4, 9);
  int32_t one = 1;
  CallDirect(8023, {&molTable, &one, &mol}, nullptr);
  EXPECT_FALSE(CallBool(8197, {&molTable, &one, &sketch}));
  ASSERT_TRUE(CallBool(8052, {&molTable, &one}));
  EXPECT_EQ(CallDirect(8045, {&molTable, &one, &one, &sketch}, nullptr).error, kNone);
  CallDirect(8059, {&molTable, &one, &one}, nullptr);
  EXPECT_TRUE(CallBool(8197, {&molTable, &one, &sketch}));

  // The data sets are apart: data set 0 shows nothing of data set 1.
  SetDataSet(0);
  EXPECT_EQ(Text(textBox), "");
  SetDataSet(-1);
}

TEST_F(FamilyBuiltinsTest, EnteredValuesFireTheEntryTriggerAndAreWritten) {
  StartWithForm();
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t form = CallInt(7015, {});
  ASSERT_NE(form, 0);
  // The box of SOURCE on the shown form.
  int32_t count = CallInt(8007, {&form});
  int32_t box = 0;
  for (int32_t i = 1; i <= count && box == 0; ++i) {
    int32_t id = CallInt(8008, {&form, &i});
    int32_t column = 0;
    if (CallInt(8024, {&id, &column}) == source) box = id;
  }
  ASSERT_NE(box, 0);
  FormWindowRecord* record = Push();
  ASSERT_NE(record, nullptr);
  SetFormWindowModeAndButtons(window_, record, kModeUpdate);
  PopFormWindow(record);

  // The trigger keeps the buffer size of the value being entered.
  std::string onEntry =
      "proc ONENTRY 2000 1 result int 4\n  xres 4094\n  xcall 4094\n  pushi 10\n  eqi\n  jf done\n"
      "  xres 8044\n  pushi -99\n  pushi 0\n  pushi 0\n  lea 1 1\n  xcall 8044\n  storei 0 -19\n"
      "  loadi 1 1\n  useshared 0\n  storei 0 0\ndone:\n  pushi 0\n  storei 0 -19\n  ret 0\n";
  std::string text = "stack 1024\nshared LOG int 4\nproc MAIN 0 0\n  reserve 16\n  ret 0\n" +
                     builtin_test::LogProcedures({}) + onEntry;
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile(text, Doc("entry.epl"), &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(Doc("entry.epl").c_str()), 1);
  int32_t column = 0;
  char routine[] = "ONENTRY";
  CallDirect(8019, {&box, &column, routine}, nullptr);

  // Shown only: no trigger.
  SetDataSet(0);
  EXPECT_EQ(PutText(box, "Shown"), kNone);
  EXPECT_EQ(builtin_test::ReadLog(), 0);
  EXPECT_EQ(Text(box), "Shown");
  // Entered: the trigger sees "Entered" (8 bytes) before it is stored.
  SetDataSet(100);
  EXPECT_EQ(PutText(box, "Entered"), kNone);
  EXPECT_EQ(builtin_test::ReadLog(), 8);
  SetDataSet(-1);
  EXPECT_EQ(Text(box), "Entered");
  EXPECT_TRUE(CallBool(8134, {nullptr}));
  // The record holds it.
  QELGlobalHandle stored = DSGetFormattedField(source, "%s", 0);
  ASSERT_NE(stored, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(stored)), "Entered");
  QELGlobalUnlock(stored);
  qelGlobalFree(stored);
}

TEST_F(FamilyBuiltinsTest, AReadOnlyDatabaseTakesNoProgram) {
  std::string path = Database("ro.db");
  ReadOnlyFile closed(path);
  if (!closed.Closed()) GTEST_SKIP() << "the file cannot be closed to writing here";
  ASSERT_EQ(Start(path), 1);
  ASSERT_EQ(Windows().size(), 1u);
  std::string program = Program("p.epl", "ANSWER", 3);
  char name[] = "Prog";
  char description[] = "";
  uint8_t no = 0;
  EXPECT_EQ(CallDirect(8172, {const_cast<char*>(program.c_str()), name, description, &no}, nullptr).error,
            kBuiltinErrReadOnly);
  EXPECT_EQ(CallInt(8168, {}), 0);
}

TEST_F(FamilyBuiltinsTest, StoredObjectsAndTheStartUpProgram) {
  StartWithForm();
  // Stored forms by PL index.
  EXPECT_EQ(CallInt(8068, {}), 1);
  char sample[] = "Sample";
  EXPECT_EQ(CallInt(8069, {sample}), 1);
  char missing[] = "Missing";
  EXPECT_EQ(CallInt(8069, {missing}), 0);
  int32_t one = 1, two = 2;
  EXPECT_EQ(CallString(8070, {&one}), "Sample");
  EXPECT_EQ(CallString(8070, {&two}), "");
  EXPECT_EQ(CallDirect(8073, {&two}, nullptr).error, kBuiltinErrIndex);
  EXPECT_EQ(CallString(8071, {&two}), "") << "no such form";
  // The database's default form by name.
  EXPECT_EQ(CallString(8150, {}), "Sample");
  char other[] = "Other";
  CallDirect(8072, {other}, nullptr);
  EXPECT_EQ(CallString(8150, {}), "Other");
  CallDirect(8072, {sample}, nullptr);
  // The date order of RD and SD files.
  int32_t before = CallInt(8196, {});
  int32_t ymd = 2;
  CallDirect(8195, {&ymd}, nullptr);
  EXPECT_EQ(CallInt(8196, {}), 2);
  CallDirect(8195, {&before}, nullptr);

  // PL objects: a bad name, then a good one.
  std::string program = Program("p.epl", "ANSWER", 3);
  char colon[] = "a:b";
  char good[] = "Prog";
  char description[] = "test";
  uint8_t no = 0;
  EXPECT_EQ(CallDirect(8172, {const_cast<char*>(program.c_str()), colon, description, &no}, nullptr).error,
            kBuiltinErrPLObjectName);
  // A name longer than a database object's twelve characters is no name
  // either (not a read-only database).
  char thirteen[] = "ThirteenChars";
  EXPECT_EQ(CallDirect(8172, {const_cast<char*>(program.c_str()), thirteen, description, &no}, nullptr).error,
            kBuiltinErrPLObjectName);
  EXPECT_EQ(CallInt(8168, {}), 0);
  EXPECT_EQ(CallDirect(8172, {const_cast<char*>(program.c_str()), good, description, &no}, nullptr).error, kNone);
  EXPECT_EQ(CallInt(8168, {}), 1);
  EXPECT_EQ(CallString(8170, {&one}), "Prog");
  // Loaded without keeping: 1, and nothing stays loaded.
  uint8_t keep = 0, enable = 0;
  EXPECT_EQ(CallInt(8174, {&one, &keep, &enable}), 1);
  EXPECT_FALSE(CallBool(8176, {&one}));
  keep = 1;
  EXPECT_EQ(CallInt(8174, {&one, &keep, &enable}), 1);
  EXPECT_TRUE(CallBool(8176, {&one}));
  EXPECT_EQ(CallInt(8175, {&one}), 1);
  EXPECT_FALSE(CallBool(8176, {&one}));

  // The start-up program: none yet; parts without a file name.
  EXPECT_EQ(CallString(7023, {}), "");
  CallDirect(7021, {const_cast<char*>(program.c_str())}, nullptr);
  EXPECT_EQ(CallString(7023, {}), "p.epl");
  ASSERT_GE(DSGetObjNumberFromName(kEmbeddedPLType, "EmbedEPL0"), 0);
  // A file that is no PL program: 26874, and the old program stays.
  std::string junk = Doc("junk.epl");
  std::ofstream(junk) << "not a program";
  AnswerBox(1, &said_);
  CallDirect(7021, {const_cast<char*>(junk.c_str())}, nullptr);
  EXPECT_NE(said_.find("is not a executable PL program"), std::string::npos) << said_;
  EXPECT_EQ(CallString(7023, {}), "p.epl");
  DSDeleteObj(DSGetObjNumberFromName(kEmbeddedPLNameType, "eplfilename"));
  EXPECT_EQ(CallString(7023, {}), "<unavailable>");
  uint8_t lock = 0xEE;
  EXPECT_TRUE(CallBool(7025, {&lock}));
  EXPECT_EQ(lock, 0);

  // Locked, the start-up program cannot be deleted; unlocked it goes, parts
  // and all.
  uint8_t on = 1, off = 0;
  EXPECT_TRUE(CallBool(7024, {&on}));
  EXPECT_TRUE(CallBool(7025, {&lock}));
  EXPECT_EQ(lock, 1);
  EXPECT_EQ(CallDirect(7022, {}, nullptr).error, kBuiltinErrLockedObject);
  EXPECT_GE(DSGetObjNumberFromName(kEmbeddedPLType, "EmbedEPL0"), 0);
  EXPECT_TRUE(CallBool(7024, {&off}));
  EXPECT_EQ(CallDirect(7022, {}, nullptr).error, kNone);
  EXPECT_LT(DSGetObjNumberFromName(kEmbeddedPLType, "EmbedEPL0"), 0);
  EXPECT_EQ(CallString(7023, {}), "");
  EXPECT_FALSE(CallBool(7025, {&lock}));
  EXPECT_FALSE(CallBool(7024, {&on})) << "no embedded program to lock";

  // The PL object by name and its description; deleted by its index, then
  // the index names nothing.
  EXPECT_EQ(CallInt(8169, {good}), 1);
  EXPECT_EQ(CallString(8171, {&one}), "test");
  EXPECT_EQ(CallDirect(8173, {&one}, nullptr).error, kNone);
  EXPECT_EQ(CallInt(8168, {}), 0);
  EXPECT_EQ(CallDirect(8173, {&one}, nullptr).error, kBuiltinErrIndex);
}

TEST_F(FamilyBuiltinsTest, QueriesAndUpdatesNeedAFormWindow) {
  // The database is open without a form window.
  std::string path = Database("q.db");
  ASSERT_EQ(Start(), 1);
  ASSERT_TRUE(Windows().empty());
  int32_t db = DSOpen(path.c_str());
  ASSERT_GE(db, 0);
  ASSERT_EQ(DSPushDB(db), 1);
  // A stored query of the name stays when nothing new is stored.
  uint8_t query[] = {1, 3, 0, 20, 2, 4, 0, 0, 0, 3, 4, 0, 3, 0, 4, 3, 0, 0, 5, 6, 0, 0, 0, 0, 0, 6, 2, 0, 32, 2, 0};
  ASSERT_NE(DSPutObj(-4, "Kept", 0, query, sizeof query, "old"), 0);
  char name[] = "Kept";
  char description[] = "new";
  uint8_t fromContents = 1, permanent = 1;
  EXPECT_FALSE(CallBool(7034, {name, description, &fromContents, &permanent}));
  EXPECT_GE(DSGetObjNumberFromName(-4, "Kept"), 0);
  // Without a form window nothing was committed.
  int error = kNone;
  EXPECT_FALSE(CallBool(8134, {nullptr}, &error));
  EXPECT_EQ(error, kBuiltinErrNoWindow);
  int32_t command = 0, field = 0, buffer = 9, size = 9;
  CallDirect(7019, {&command, &field, &buffer, &size}, nullptr);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), kBuiltinErrNoWindow);
  EXPECT_EQ(command, 1792);
  EXPECT_EQ(field, -1);
  EXPECT_EQ(buffer, 0);
  // A stored query's text into a PL buffer; a missing one gives 0 and 0.
  size = -1;
  char missing[] = "None";
  EXPECT_EQ(CallInt(8130, {missing, &size}), 0);
  EXPECT_EQ(size, 0);
  EXPECT_NE(CallInt(8130, {name, &size}), 0);
  EXPECT_EQ(size, 1);
  // Field choice needs a PL user dialog.
  int32_t v[7] = {0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(CallInt(7029, {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]}), -1);
  DSPopDB();
  DSClose(db);
}

TEST_F(FamilyBuiltinsTest, WindowsModesAndProgramSettings) {
  StartWithForm();
  std::vector<Row> rows = {
      {"open databases", 7040, {}, Result::kInt, 1, kNone},
      {"position 0", 7041, {0}, Result::kInt, -1, kNone},
      {"position count + 1", 7041, {2}, Result::kInt, -1, kNone},
      {"unknown id", 7042, {77}, Result::kInt, 0, kNone},
      {"201 with 5 stores 1", 8200, {201, 5}, Result::kBool, 1, kNone},
      {"405 with 3", 8200, {405, 3}, Result::kBool, 0, kNone},
      {"405 with 1", 8200, {405, 1}, Result::kBool, 1, kNone},
      {"103", 8200, {103, 1}, Result::kBool, 0, kNone},
      {"toolbar height -1", 7026, {-1}, Result::kInt, GetToolbarHeight(), kNone},
      {"toolbar height 40", 7026, {40}, Result::kInt, 40, kNone},
      {"the height read back", 7046, {}, Result::kInt, 40, kNone},
      {"mode of the window", 7011, {}, Result::kInt, Windows().empty() ? 1 : GetWindowFormMode(window_), kNone},
  };
  builtin_test::RunRows(rows, Doc("window.epl"));
  int32_t id = 201, value = -1;
  EXPECT_TRUE(CallBool(8199, {&id, &value}));
  EXPECT_EQ(value, 1);
  id = 405;
  EXPECT_TRUE(CallBool(8199, {&id, &value}));
  EXPECT_EQ(value, 1);
  id = 103;
  EXPECT_FALSE(CallBool(8199, {&id, &value}));
  // The open database by its PL id and back.
  int32_t index = 1;
  int32_t plId = CallInt(7041, {&index});
  EXPECT_GE(plId, 5555);
  EXPECT_EQ(CallInt(7042, {&plId}), 1);
  // No trigger runs: no point.
  double x = 9, y = 9;
  EXPECT_FALSE(CallBool(7051, {&x, &y}));
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  // The program's own settings file is not written over unasked.
  char original[64] = "";
  QELLoadString(5674, original, sizeof original);
  SetCurrentSettingsFile(original, 91);
  char empty[] = "";
  EXPECT_FALSE(CallBool(8203, {empty}));
  std::string saved = Doc("mine.cfg");
  EXPECT_TRUE(CallBool(8203, {const_cast<char*>(saved.c_str())}));
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_NE(std::string(GetCurrentSettingsFileName()).find("mine.cfg"), std::string::npos);
  // A file that cannot be written does not become the current one.
  std::string unwritable = Doc("no-such-folder/other.cfg");
  EXPECT_FALSE(CallBool(8203, {const_cast<char*>(unwritable.c_str())}));
  EXPECT_NE(std::string(GetCurrentSettingsFileName()).find("mine.cfg"), std::string::npos)
      << GetCurrentSettingsFileName();
  EXPECT_TRUE(CallBool(8204, {const_cast<char*>(saved.c_str())}));
  // Queued routine calls: both run with the window current when they run.
  int32_t queued = GetPLQueueCountForTest();
  char routine[] = "LATER";
  CallDirect(8133, {routine}, nullptr);
  CallDirect(8208, {routine}, nullptr);
  ASSERT_EQ(GetPLQueueCountForTest(), queued + 2);
  EXPECT_EQ(GetPLQueueItemForTest(queued)->kind, kQueuePLTriggerCallback);
  EXPECT_STREQ(GetPLQueueItemForTest(queued + 1)->name, "LATER");
  // A mode change and closing the window wait for the queue too.
  int32_t mode = 2;
  CallDirect(7010, {&mode}, nullptr);
  CallDirect(7001, {}, nullptr);
  ASSERT_EQ(GetPLQueueCountForTest(), queued + 4);
  EXPECT_EQ(GetPLQueueItemForTest(queued + 2)->kind, kQueueChangeMode);
  EXPECT_EQ(GetPLQueueItemForTest(queued + 2)->first, 2);
  EXPECT_EQ(GetPLQueueItemForTest(queued + 3)->kind, kQueueCloseFormWindow);
}

TEST_F(FamilyBuiltinsTest, SixOpenDatabasesAreTheMost) {
  StartWithForm("d0.db");
  for (int i = 1; i < 6; ++i) {
    std::string copy = Doc("d" + std::to_string(i) + ".db");
    std::filesystem::copy_file(path_, copy);
    CallDirect(7000, {const_cast<char*>(copy.c_str())}, nullptr);
  }
  ASSERT_EQ(CallInt(7040, {}), 6);
  std::string seventh = Doc("d6.db");
  std::filesystem::copy_file(path_, seventh);
  AnswerBox(1, &said_);
  CallDirect(7000, {const_cast<char*>(seventh.c_str())}, nullptr);
  EXPECT_NE(said_.find("maximum number of windows"), std::string::npos) << said_;
  EXPECT_EQ(CallInt(7040, {}), 6);
}

TEST_F(FamilyBuiltinsTest, PageSetUpAndHeadersAndFootersOfAForm) {
  StartWithForm();
  int32_t form = CallInt(8000, {});
  ASSERT_NE(form, 0);
  QELGlobalHandle handle = PLFormHandleOf(form);
  auto Form = [&]() { return static_cast<FormRecord*>(QELGlobalDereference(handle)); };

  // Margins: PL units 2 are centimetres (stored 1); units 3 change nothing.
  int32_t units = 2;
  double m[6] = {1, 2, 3, 4, 0.5, 0.25};
  EXPECT_EQ(CallDirect(7003, {&form, &units, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]}, nullptr).error, kNone);
  EXPECT_EQ(Form()->marginUnits, 1);
  EXPECT_EQ(Form()->topMargin, 3.0);
  units = 3;
  double other = 9;
  EXPECT_EQ(CallDirect(7003, {&form, &units, &other, &other, &other, &other, &other, &other}, nullptr).error,
            kBuiltinErrValue);
  EXPECT_EQ(Form()->leftMargin, 1.0);
  // Header margins given in inches on a centimetre form.
  units = 1;
  double header = 1.0, footer = 0.5;
  CallDirect(7049, {&form, &units, &header, &footer}, nullptr);
  EXPECT_DOUBLE_EQ(Form()->headerMargin, 2.54);
  EXPECT_DOUBLE_EQ(Form()->footerMargin, 1.27);
  int32_t unknown = MakePLObjectId(PLFormNumberOf(form) + 40, 0);
  EXPECT_EQ(CallDirect(7049, {&unknown, &units, &header, &footer}, nullptr).error, kBuiltinErrFormId);

  // Layouts: 3 is one per page whatever across and down say.
  int32_t layout = 3, across = 4, down = 5, orientation = 1;
  uint8_t enlarge = 1;
  CallDirect(7004, {&form, &layout, &across, &down, &enlarge, &orientation}, nullptr);
  EXPECT_EQ(Form()->formsAcross, 1);
  EXPECT_EQ(Form()->formsDown, 1);
  EXPECT_EQ(Form()->enlargeToFit, 1);
  layout = 4;
  EXPECT_EQ(CallDirect(7004, {&form, &layout, &across, &down, &enlarge, &orientation}, nullptr).error,
            kBuiltinErrPrintOption);
  EXPECT_EQ(Form()->formsAcross, 1);

  // Header and footer items 0-5.
  int32_t item = 6, align = 18, red = 255, green = 0, blue = 0;
  char text[] = "Page &[Page]";
  int error = kNone;
  EXPECT_FALSE(CallBool(7047, {&form, &item, text, &align, &red, &green, &blue}, &error));
  EXPECT_EQ(error, kBuiltinErrValue);
  EXPECT_FALSE(CallBool(7047, {&unknown, &item, text, &align, &red, &green, &blue}, &error));
  EXPECT_EQ(error, kBuiltinErrFormId);
  item = 4;
  EXPECT_TRUE(CallBool(7047, {&form, &item, text, &align, &red, &green, &blue}));
  int32_t bufLen = 8, gotAlign = -1, r = -1, g = -1, b = -1;
  char got[16] = "xxxxxxxxxxxxxxx";
  EXPECT_TRUE(CallBool(7048, {&form, &item, &bufLen, got, &gotAlign, &r, &g, &b}));
  EXPECT_STREQ(got, "Page &[");
  EXPECT_EQ(gotAlign, 18);
  EXPECT_EQ(r, 255);
  // An empty item: true, no text, alignment 0.
  item = 0;
  char nothing[] = "";
  CallBool(7047, {&form, &item, nothing, &align, &red, &green, &blue});
  bufLen = 16;
  EXPECT_TRUE(CallBool(7048, {&form, &item, &bufLen, got, &gotAlign, &r, &g, &b}));
  EXPECT_STREQ(got, "");
  EXPECT_EQ(gotAlign, 0);
}

// The clipboard built-ins on the boxes of the window's form: copying is
// refused in Forms mode and gives the shown text in Browse mode; pasting
// in Query mode puts the clipboard's text into the box's query and leaves
// the form's current object where it was.
TEST_F(FamilyBuiltinsTest, ClipboardBuiltinsCopyWhatABoxShowsAndPasteIntoIt) {
  StartWithForm();
  int32_t form = CallInt(7015, {});
  ASSERT_NE(form, 0);
  int32_t source = WindowBoxId(form, "SOURCE"), mol = WindowBoxId(form, "MOL"), current = -1;
  ASSERT_NE(source, -1);
  ASSERT_NE(mol, -1);
  auto clipboardText = [] {
    std::string text;
    if (!OpenClipboard(0)) return text;
    HANDLE h = GetClipboardData(CF_TEXT);
    if (h != 0) {
      text = static_cast<const char*>(GlobalLock(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
  };
  auto putClipboardText = [](const char* text) {
    QELGlobalHandle h = qelStrToGlobalHandle(text);
    QELCopyTextToClipboard(h);
    qelGlobalFree(h);
  };
  auto mode = [this](int32_t m) { WindowMode(m); };
  int32_t zero = 0;
  putClipboardText("before");
  mode(kModeForms);
  CallDirect(7008, {&source, &zero, &zero}, nullptr);
  EXPECT_EQ(clipboardText(), "before") << "nothing is copied in Forms mode";
  mode(kModeBrowse);
  CallDirect(7008, {&source, &zero, &zero}, nullptr);
  EXPECT_EQ(clipboardText(), "samples");
  CallDirect(7008, {&mol, &zero, &zero}, nullptr);
  EXPECT_NE(clipboardText(), "samples") << "a structure replaces the text";
  EXPECT_NE(CountClipboardFormats(), 0);

  mode(kModeQuery);
  {
    FormWindowRecord* record = Push();
    auto* f = static_cast<FormRecord*>(QELGlobalLock(record->form));
    current = f->current;
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
  }
  putClipboardText("caff*");
  CallDirect(7009, {&source}, nullptr);
  SetDataSet(1);
  EXPECT_EQ(Text(source), "caff*") << "the query of the box";
  SetDataSet(-1);
  FormWindowRecord* record = Push();
  auto* f = static_cast<FormRecord*>(QELGlobalLock(record->form));
  EXPECT_EQ(f->current, current) << "the current object is put back";
  QELGlobalUnlock(record->form);
  PopFormWindow(record);
}

// Record and query built-ins on the window's form: an entry typed in
// Update mode is abandoned by AbortFormUpdate, which shows the first record
// again with its stored value; the query put into a box in Query mode is
// what GetFormQueryBuffer hands back.
TEST_F(FamilyBuiltinsTest, AbortFormUpdateAndTheFormsQueryBuffer) {
  StartWithForm();
  int32_t form = CallInt(7015, {});
  ASSERT_NE(form, 0);
  int32_t source = WindowBoxId(form, "SOURCE");
  ASSERT_NE(source, -1);
  auto mode = [this](int32_t m) { WindowMode(m); };
  mode(kModeUpdate);
  std::string stored = Text(source);
  SetDataSet(100);  // entries, as typed
  EXPECT_EQ(PutText(source, "changed"), kNone);
  SetDataSet(-1);
  ASSERT_EQ(DSInUpdate(), 1);
  CallDirect(8144, {}, nullptr);
  EXPECT_EQ(DSInUpdate(), 0) << "the update is abandoned";
  EXPECT_EQ(Text(source), stored) << "the record shows its stored value again";

  mode(kModeQuery);
  SetDataSet(1);
  EXPECT_EQ(PutText(source, "caff*"), kNone);
  SetDataSet(-1);
  uint8_t levelAware = 0;
  int32_t size = -1, buffer = 0;
  CallDirect(8181, {&form, &levelAware, &size}, &buffer);
  ASSERT_NE(buffer, 0);
  int32_t n = 0;
  const uint8_t* bytes = pl::PLBufferBytes(buffer, 0, &n);
  ASSERT_NE(bytes, nullptr);
  std::string query(reinterpret_cast<const char*>(bytes));
  EXPECT_NE(query.find("caff*"), std::string::npos) << query;
  EXPECT_EQ(size, static_cast<int32_t>(query.size()) + 1);
  int32_t unknown = MakePLObjectId(PLFormNumberOf(form) + 40, 0);
  size = -1;
  EXPECT_EQ(CallDirect(8181, {&unknown, &levelAware, &size}, &buffer).error, kBuiltinErrFormId);
  EXPECT_EQ(size, 0);
}

// SetLastSearch keeps a PL buffer's text as the window's query text, and
// GetLastSearch hands the search kind, field and text back.
TEST_F(FamilyBuiltinsTest, TheLastSearchSetFromABufferComesBackWhole) {
  StartWithForm();
  int32_t form = CallInt(7015, {});
  int32_t source = WindowBoxId(form, "SOURCE");
  ASSERT_NE(source, -1);
  WindowMode(kModeBrowse);
  int32_t row = 0, column = 0, size = 0;
  int32_t buffer = CallInt(8044, {&source, &row, &column, &size});  // "samples" and its terminator
  ASSERT_NE(buffer, 0);
  int32_t command = 1792 + 3, field = DSGetFieldNumber("SOURCE"), unused = 0;
  EXPECT_TRUE(CallBool(7050, {&command, &field, &buffer, &unused}));
  int32_t gotCommand = 0, gotField = 0, gotBuffer = 0, gotSize = 0;
  CallDirect(7019, {&gotCommand, &gotField, &gotBuffer, &gotSize}, nullptr);
  EXPECT_EQ(gotCommand, command);
  EXPECT_EQ(gotField, field);
  ASSERT_NE(gotBuffer, 0);
  int32_t n = 0;
  const uint8_t* bytes = pl::PLBufferBytes(gotBuffer, 0, &n);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(gotSize)),
            std::string("samples\0", 8));
  int32_t missing = buffer + 1000;
  EXPECT_FALSE(CallBool(7050, {&command, &field, &missing, &unused}));
}

// Attributes of a box and of a table column that a PL program sets come
// back through their getters: data, line and label colours, line style,
// label font and fill pattern; a column out of range reports its error.
TEST_F(FamilyBuiltinsTest, AttributesSetOnABoxAndAColumnReadBack) {
  StartWithForm();
  int32_t form = CallInt(8000, {});
  ASSERT_NE(form, 0);
  int32_t box = NewObject(form, kObjBox, 0, 0, 2, 1);
  int32_t table = TableOfSource(form);
  struct Target {
    const char* what;
    int32_t id, column;
  } targets[] = {{"box", box, 0}, {"column", table, 1}};
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    int32_t id = t.id, column = t.column;
    for (int number : {8009, 8013, 8031}) {
      int32_t r = 10 + number % 7, g = 20, b = 200;
      EXPECT_EQ(CallDirect(number, {&id, &column, &r, &g, &b}, nullptr).error, kNone) << number;
      int32_t gr = -1, gg = -1, gb = -1;
      CallDirect(number + 1, {&id, &column, &gr, &gg, &gb}, nullptr);
      EXPECT_EQ(gr, r) << number;
      EXPECT_EQ(gg, g) << number;
      EXPECT_EQ(gb, b) << number;
    }
    int32_t style = 2;
    CallDirect(8015, {&id, &column, &style}, nullptr);
    EXPECT_EQ(CallInt(8016, {&id, &column}), 2);
    char label[] = "Label", arial[] = "Arial";
    int32_t ten = 10, plain = 0;
    CallDirect(8029, {&id, &column, label, arial, &ten, &plain}, nullptr);
    char face[] = "Courier New";
    int32_t size = 14, bold = 1;
    CallDirect(8147, {&id, &column, face, &size, &bold}, nullptr);
    int32_t bufLen = 32, gotSize = -1, gotStyle = -1;
    char gotFace[32] = "";
    CallDirect(8148, {&id, &column, &bufLen, gotFace, &gotSize, &gotStyle}, nullptr);
    EXPECT_STREQ(gotFace, "Courier New");
    EXPECT_EQ(gotSize, 14);
    EXPECT_EQ(gotStyle & 1, 1);
    int32_t pattern = 3, extra = 0;
    EXPECT_TRUE(CallBool(8212, {&id, &column, &pattern}));
    EXPECT_EQ(CallInt(8211, {&id, &column, &extra}), 3);
  }
  int32_t id = table, beyond = 9, r = 1, g = 2, b = 3;
  EXPECT_EQ(CallDirect(8009, {&id, &beyond, &r, &g, &b}, nullptr).error, kNone) << "silently nothing";
  EXPECT_EQ(CallDirect(8010, {&id, &beyond, &r, &g, &b}, nullptr).error, kBuiltinErrRowColumn);
  EXPECT_EQ(r, 0) << "the colour of nothing";
}

// A query saved from the window's form is run again by name: the query
// box gets it back; a missing name runs nothing; deleting the stored query
// by its index leaves nothing to run.
TEST_F(FamilyBuiltinsTest, AStoredQueryRunsAgainByNameUntilItIsDeleted) {
  StartWithForm();
  int32_t form = CallInt(7015, {});
  int32_t source = WindowBoxId(form, "SOURCE");
  ASSERT_NE(source, -1);
  WindowMode(kModeQuery);
  SetDataSet(1);
  ASSERT_EQ(PutText(source, "caff*"), kNone);
  char name[] = "Mine", description[] = "mine";
  uint8_t fromContents = 1, permanent = 1;
  ASSERT_TRUE(CallBool(7034, {name, description, &fromContents, &permanent}));
  ASSERT_EQ(PutText(source, ""), kNone);
  EXPECT_TRUE(CallBool(7035, {name}));
  EXPECT_EQ(Text(source), "caff*") << "the query box gets the stored query";
  char missing[] = "None";
  EXPECT_FALSE(CallBool(7035, {missing}));
  int32_t beyond = 99, error = kNone;
  EXPECT_EQ(CallDirect(8131, {&beyond}, nullptr).error, kBuiltinErrIndex);
  int32_t first = 1;
  EXPECT_EQ(CallDirect(8131, {&first}, nullptr).error, kNone);
  EXPECT_FALSE(CallBool(7035, {name}, &error)) << "deleted";
  SetDataSet(-1);
}

// AddNewRecord in Update mode starts a new record without opening an
// entry; a value put as an entry and CommitFormUpdate store it as a fourth
// record of the sample.
TEST_F(FamilyBuiltinsTest, AddNewRecordThenCommitStoresAFourthRecord) {
  StartWithForm();
  int32_t form = CallInt(7015, {});
  int32_t source = WindowBoxId(form, "SOURCE");
  ASSERT_NE(source, -1);
  WindowMode(kModeUpdate);
  FormWindowRecord* record = Push();
  int32_t before = DSGetCursorTot(0);
  PopFormWindow(record);
  ASSERT_EQ(before, 3);
  CallDirect(8135, {}, nullptr);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), kNone);
  EXPECT_FALSE(QELEditTextActive()) << "no entry is opened";
  SetDataSet(100);
  EXPECT_EQ(PutText(source, "added"), kNone);
  SetDataSet(-1);
  EXPECT_TRUE(CallBool(8134, {nullptr}));
  record = Push();
  EXPECT_EQ(DSGetCursorTot(0), 4);
  PopFormWindow(record);
  EXPECT_EQ(Text(source), "added");
}

// RedrawObj repaints the whole box, frame and all; RedrawObjInterior only
// what lies inside its frame.
TEST_F(FamilyBuiltinsTest, RedrawObjAndRedrawObjInteriorRepaintTheBoxOrItsInside) {
  StartWithForm();
  int32_t form = CallInt(7015, {});
  int32_t source = WindowBoxId(form, "SOURCE");
  ASSERT_NE(source, -1);
  RECT outer{}, inner{};
  FormWindowRecord* record = Push();
  auto* f = static_cast<FormRecord*>(QELGlobalLock(record->form));
  for (int32_t i = 0; i < f->count; ++i)
    if (MakePLObjectId(PLFormNumberOf(form), std::abs(FormObjAt(f, i)->id)) == source) {
      outer = FormObjAt(f, i)->outer;
      GetObjInnerRect(FormObjAt(f, i), &inner);
    }
  QELVirtualToLocalRect(&outer);
  QELVirtualToLocalRect(&inner);
  QELGlobalUnlock(record->form);
  PopFormWindow(record);
  for (int32_t number : {8047, 8048}) {
    SCOPED_TRACE(number);
    UpdateWindow(window_->window);
    RECT pending{};
    ASSERT_FALSE(GetUpdateRect(window_->window, &pending, FALSE));
    CallDirect(number, {&source}, nullptr);
    ASSERT_TRUE(GetUpdateRect(window_->window, &pending, FALSE));
    // What of the box the window shows.
    RECT client{}, want{};
    GetClientRect(window_->window, &client);
    IntersectRect(&want, number == 8047 ? &outer : &inner, &client);
    EXPECT_LE(pending.left, want.left + 1);
    EXPECT_LE(pending.top, want.top + 1);
    EXPECT_GE(pending.right, want.right - 1);
    EXPECT_GE(pending.bottom, want.bottom - 1);
    if (number == 8048) {
      EXPECT_GT(pending.left, outer.left) << "the frame is left alone";
      EXPECT_GT(pending.top, outer.top);
    }
  }
}

// RedisplayRecord shows the record the data source stands on, after a
// program moved its cursor behind the form's back.
TEST_F(FamilyBuiltinsTest, RedisplayRecordShowsTheRecordTheDataSourceStandsOn) {
  StartWithForm();
  CallInt(7015, {});
  WindowMode(kModeBrowse);
  auto formIndex = [this] {
    int32_t index = -1;
    FormWindowRecord* record = Push();
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    if (DSSetPath(form->path) >= 0 && DSSetCursorContext(0)) index = DSGetCursorIndex();
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
    return index;
  };
  ASSERT_EQ(formIndex(), 1);
  FormWindowRecord* record = Push();
  DSSetCursorContext(0);
  ASSERT_EQ(DSSetCursorIndex(3), 1);
  PopFormWindow(record);
  int32_t context = 0;
  uint8_t no = 0;
  CallDirect(8132, {&context, &no, &no}, nullptr);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), kNone);
  EXPECT_EQ(formIndex(), 3);
}

// RefreshObjData empties what a box shows in the query and record data
// sets, so that the next display fetches it again.
TEST_F(FamilyBuiltinsTest, RefreshObjDataEmptiesWhatABoxShows) {
  StartWithForm();
  int32_t form = CallInt(7015, {});
  int32_t source = WindowBoxId(form, "SOURCE");
  ASSERT_NE(source, -1);
  WindowMode(kModeBrowse);
  ASSERT_EQ(Text(source), "samples");
  int32_t zero = 0;
  CallDirect(8109, {&source, &zero, &zero}, nullptr);
  EXPECT_EQ(Text(source), "");
  SetDataSet(1);
  EXPECT_EQ(Text(source), "");
  SetDataSet(-1);
}

// Window built-ins: EnableModeButtons disables a mode's button in all four
// toolbars and presses each toolbar's own; the window's form name; the two
// real program settings; hiding, showing and activating a database's
// window by its id; the form copied to the clipboard as a picture.
TEST_F(FamilyBuiltinsTest, ModeButtonsFormNameRealSettingsAndDatabaseWindows) {
  StartWithForm();
  uint8_t on = 1, off = 0;
  CallDirect(7012, {&on, &on, &off, &on}, nullptr);
  FormWindowRecord r{};
  ASSERT_TRUE(Read(window_, &r));
  for (int32_t list = 0; list < 4; ++list) {
    uint32_t buttons = r.buttonLists[list];
    for (int32_t mode = 0; mode < 4; ++mode) {
      int32_t index = QELFindButtonNumberFromId(buttons, 100 + mode);
      ASSERT_GE(index, 0) << list << " " << mode;
      int32_t wanted = mode == 2 ? 2 : (mode == list ? 1 : 0);
      EXPECT_EQ(QELGetButtonState(buttons, index), wanted) << "toolbar " << list << ", mode " << mode;
    }
  }
  EXPECT_EQ(CallString(8149, {}), "Sample");

  int32_t id = 308;
  double value = 0.75, got = -1;
  EXPECT_TRUE(CallBool(8202, {&id, &value}));
  EXPECT_TRUE(CallBool(8201, {&id, &got}));
  EXPECT_DOUBLE_EQ(got, 0.75);
  id = 307;
  EXPECT_FALSE(CallBool(8202, {&id, &value}));

  int32_t position = 1;
  int32_t db = CallInt(7041, {&position});
  ASSERT_GT(db, 0);
  EXPECT_TRUE(CallBool(7043, {&db, &off}));
  EXPECT_FALSE(IsWindowVisible(window_->window));
  EXPECT_TRUE(CallBool(7043, {&db, &on}));
  EXPECT_TRUE(IsWindowVisible(window_->window));
  EXPECT_TRUE(CallBool(7044, {&db}));
  int32_t none = db + 77;
  EXPECT_FALSE(CallBool(7044, {&none}));

  // The window's form drawn onto the clipboard; an unknown form puts
  // nothing there.
  QELGlobalHandle text = qelStrToGlobalHandle("kept");
  QELCopyTextToClipboard(text);
  qelGlobalFree(text);
  int32_t unknown = MakePLObjectId(PLFormNumberOf(CallInt(7015, {})) + 40, 0);
  CallDirect(7007, {&unknown}, nullptr);
  EXPECT_FALSE(QELClipboardHasMetafile());
  int32_t form = CallInt(7015, {});
  CallDirect(7007, {&form}, nullptr);
  EXPECT_TRUE(QELClipboardHasMetafile());
}

// A PL program writes a table box of its form into a file it opened: one
// RTF row per record of the list, the column's text in its cell; any other
// object is refused.
// The row count of a table box: the rows it holds for the window's data
// set while it is shown and bound to a field; once it is hidden, only the
// rows that fit its rows area from its top row.
TEST_F(FamilyBuiltinsTest, TheRowCountIsTheRowsHeldOrTheRowsThatFit) {
  StartWithForm();
  WindowMode(kModeBrowse);
  int32_t form = 0;
  CallDirect(8000, {}, &form);
  // Four inches wide and two high (lengths in deci-points, the PL units
  // a program starts with), one column of SOURCE.
  int32_t table = NewObject(form, kObjTable, 0, 0, 2880, 1440);
  ASSERT_NE(table, 0);
  int32_t one = 1, source = DSGetFieldNumber("SOURCE");
  double width = 2880;
  CallDirect(8054, {&table, &one, &source, &width}, nullptr);
  SetDataSet(0);
  for (int32_t row = 1; row <= 40; ++row) ASSERT_TRUE(CallBool(8052, {&table, &row}));
  // The fixed data set is not the one counted: the window's mode is.
  SetDataSet(1);
  EXPECT_EQ(CallInt(8111, {&table}), 40);
  SetDataSet(-1);
  uint8_t hidden = 1;
  CallDirect(8140, {&table, &hidden}, nullptr);
  int32_t fit = CallInt(8111, {&table});
  EXPECT_GT(fit, 0);
  EXPECT_LT(fit, 40) << "a table two inches high shows fewer than forty rows";
  int32_t box = NewObject(form, kObjBox, 0, 0, 1, 1);
  EXPECT_EQ(CallInt(8111, {&box}), -1);
  CallDirect(8005, {&form}, nullptr);
}

TEST_F(FamilyBuiltinsTest, AProgramWritesATableBoxAsAnRtfTableIntoItsFile) {
  StartWithForm();
  int32_t form = CallInt(8000, {});
  ASSERT_NE(form, 0);
  int32_t table = TableOfSource(form);
  int32_t box = NewObject(form, kObjBox, 0, 0, 2, 1);
  ASSERT_EQ(DSFindAll(), 1);
  std::string out = Doc("table.rtf");
  auto program = [&](int32_t object) {
    return "stack 1024\nproc MAIN 0 0\n  ret 0\nproc RTF 1 1 result int 4\n  reserve 8\n"
           "  pushi 0\n  storei 0 -19\n  pushs \"" + out + "\"\n  pushs \"w\"\n  lea 1 5\n  opentext\n"
           "  xres 8146\n  lea 1 5\n  pushi " + std::to_string(object) + "\n  xcall 8146\n  storeb 0 -19\n"
           "  lea 1 5\n  close\n  ret 0\n";
  };
  auto run = [&](int32_t object) {
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(program(object), &error);
    EXPECT_FALSE(bytes.empty()) << error;
    EXPECT_EQ(pl::LoadPLProgramFromBytes("rtf", bytes.data(), bytes.size()), 1);
    int32_t result = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName("RTF", &result), 0);
    pl::UnloadPLProgram("rtf");
    std::ifstream in(out, std::ios::binary);
    std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_pair(result, rtf);
  };
  auto [written, rtf] = run(table);
  EXPECT_EQ(written, 1);
  size_t rows = 0;
  for (size_t at = rtf.find("\\row"); at != std::string::npos; at = rtf.find("\\row", at + 1)) ++rows;
  EXPECT_EQ(rows, 3u) << rtf;
  EXPECT_NE(rtf.find("\\pard\\plain\\s1\\intbl  samples\\cell"), std::string::npos) << rtf;
  auto [refused, empty] = run(box);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(empty, "");
}

// A PL program prints the record a window shows and the current list: the
// print runs from the work queue, one form per page as 7004 set it, and
// writes one page for the record and one per record of the list.
TEST_F(FamilyBuiltinsTest, PrintRecordAndPrintListRunFromTheQueue) {
  StartWithForm();
  int32_t form = CallInt(8000, {});
  ASSERT_NE(form, 0);
  int32_t layout = 3, across = 0, down = 0, orientation = 1;
  uint8_t enlarge = 0;
  ASSERT_EQ(CallDirect(7004, {&form, &layout, &across, &down, &enlarge, &orientation}, nullptr).error, kNone);
  QELDisableOpenPrintDialog(1);
  auto pages = [&](int number, std::initializer_list<void*> args) {
    std::filesystem::remove_all(home_.path() + "/print");
    CallDirect(number, args, nullptr);
    // The queue runs as the next event of the window ends.
    SendMessageA(window_->window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    Pump();
    QELClosePrinter();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
      if (entry.path().extension() != ".pdf") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      int n = 0;
      for (size_t at = s.find("/Type /Page"); at != std::string::npos; at = s.find("/Type /Page", at + 1))
        if (s.compare(at, 12, "/Type /Pages") != 0) ++n;
      std::filesystem::remove(entry.path());
      return n;
    }
    return 0;
  };
  WindowMode(kModeBrowse);
  EXPECT_EQ(pages(7006, {}), 1) << Messages();
  ASSERT_EQ(DSFindAll(), 1);
  const int32_t records = 3;  // the sample collection
  int32_t context = 0, object = 0;
  EXPECT_EQ(pages(7005, {&context, &object}), records) << Messages();
  QELDisableOpenPrintDialog(0);
  QELResetPrinter();
}

}  // namespace

// The add-ins a PL program loads reach the open database through the
// database core's own numbers: its group, its numbers inside the program's
// group and its user-data services answer in the program as in a container.
TEST_F(FamilyBuiltinsTest, TheDatabaseCoresOwnNumbersAnswerInTheProgram) {
  StartWithForm("core.db");
  ASSERT_GE(DSGetCurDBID(), 0);
  EXPECT_EQ(CallInt(9004, {}), DSGetFieldTot());  // the field count of the current database
  EXPECT_TRUE(CallBool(8075, {}));                 // a local database
  EXPECT_NE(CallString(8076, {}).find("core"), std::string::npos);
  int32_t before = CallInt(-204, {});
  ASSERT_GE(before, 0);
  int32_t type = 1, reserved = 0, size = 4;
  char name[] = "probe", data[] = "abc", description[] = "a probe";
  EXPECT_TRUE(CallBool(-205, {&type, name, &reserved, data, &size, description}));
  EXPECT_EQ(CallInt(-204, {}), before + 1);
}

// OpenDbFile runs a database's embedded start-up program once the user
// trusts it; OpenDbFileNoCheck opens the database without it.
TEST_F(FamilyBuiltinsTest, OpenDbFileNoCheckLeavesTheEmbeddedProgramAlone) {
  StartWithForm("e.db");
  std::string program = Program("p.epl", "ANSWER", 3);
  CallDirect(7021, {const_cast<char*>(program.c_str())}, nullptr);
  ASSERT_EQ(CallString(7023, {}), "p.epl");
  // File > Close Database writes the database out before it is copied.
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 515, 0);
  ASSERT_EQ(CallInt(7040, {}), 0);
  std::string plain = Doc("plain.db"), checked = Doc("checked.db");
  std::filesystem::copy_file(path_, plain);
  std::filesystem::copy_file(path_, checked);

  // A trust question would be answered Yes: none comes.
  AnswerBox(IDYES, &said_);
  CallDirect(7032, {const_cast<char*>(plain.c_str())}, nullptr);
  ASSERT_EQ(CallInt(7040, {}), 1);
  EXPECT_LT(pl::FindPLProgram("plain.epl"), 0) << "opened without its program";
  EXPECT_EQ(said_, "");
  VokaAgentReset();

  AnswerBox(IDYES, &said_);  // trust the copy's program
  CallDirect(7000, {const_cast<char*>(checked.c_str())}, nullptr);
  ASSERT_EQ(CallInt(7040, {}), 2);
  EXPECT_GE(pl::FindPLProgram("checked.epl"), 0) << said_;
}

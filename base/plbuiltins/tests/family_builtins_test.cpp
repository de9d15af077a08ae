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
#include "base/triggers/database_pl.h"
#include "base/triggers/pl_work_queue.h"
#include "base/database/tests/read_only_file.h"
#include "core/files/resource_strings.h"
#include "pl/core/pl_buffers.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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

  // PL objects: a bad name, then a good one.
  std::string program = Program("p.epl", "ANSWER", 3);
  char colon[] = "a:b";
  char good[] = "Prog";
  char description[] = "test";
  uint8_t no = 0;
  EXPECT_EQ(CallDirect(8172, {const_cast<char*>(program.c_str()), colon, description, &no}, nullptr).error,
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

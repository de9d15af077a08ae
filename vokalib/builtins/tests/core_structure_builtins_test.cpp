// The structure values of a record through the core's built-ins, as the
// add-ins call them: a molecule, reaction or sketch becomes a new PL sketch
// the caller deletes; other kinds of field and empty values fail. Sketches
// go back into structure fields, and records from one database into
// another through an SD file.
#include "vokalib/builtins/core_builtins.h"

#include "pl/host/object_handles.h"
#include "sketch/model/obj_ops.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int32_t kId = 1, kMol = 2, kName = 3, kEmptyMol = 4;

class CoreStructureBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/voka_corestruct_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // The first two records of the sample SD file.
    std::ifstream in(std::string(VOKA_SOURCE_ROOT) + "/testdata/molecules/nci-200.sdf");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    size_t end = 0;
    for (int k = 0; k < 2; ++k) end = text.find("$$$$\n", end) + 5;
    std::string sd = folder_ + "/two.sdf";
    std::ofstream(sd) << text.substr(0, end);
    DSInit(10, nullptr);
    std::string path = folder_ + "/s.db";
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), kId);
    ASSERT_EQ(WSCreateAddField(h, "STRUCTURE", 9, 0, 0, -1), kMol);
    ASSERT_EQ(WSCreateAddField(h, "Name", 1, 20, 0, -1), kName);
    ASSERT_EQ(WSCreateAddField(h, "OTHER", 9, 0, 0, -1), kEmptyMol);
    ASSERT_EQ(WSCreateClose(h), 1);
    db_ = DSOpen(path.c_str());
    ASSERT_GE(db_, 1);
    ASSERT_NE(DSPushDB(db_), 0);
    ASSERT_EQ(DSLoadSDFile(sd.c_str(), 4, 4, 1), 1);
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSSetCursorIndex(1), 1);
  }
  void TearDown() override {
    DSPopDB();
    DSClose(db_);
    DSEnd();
    std::string command = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  // Calls number with (field, out id) and gives the result and the id.
  bool Call(int number, int32_t field, int32_t* id) {
    uint8_t result = 0xAA;
    XILArgs args{};
    args.args[0] = &field;
    args.args[1] = id;
    args.result = &result;
    EXPECT_TRUE(vokalib_builtins::ServeCoreBuiltin(number, &args)) << number;
    return result == 1;
  }
  std::string folder_;
  int32_t db_ = 0;
};

TEST_F(CoreStructureBuiltins, StructuresOfTheRecordByKindOfField) {
  struct Case {
    int number;
    int32_t field;
    bool served;
  } cases[] = {
      {9048, kMol, true},        // GetFieldMol
      {8082, kMol, true},        // GetFieldSketch takes any structure
      {9050, kMol, false},       // GetFieldRxn of a molecule field
      {9048, kName, false},      // a text field
      {9048, kEmptyMol, false},  // no structure in this record
      {9048, 99, false},         // no such field
  };
  for (const Case& c : cases) {
    int32_t id = 0;
    EXPECT_EQ(Call(c.number, c.field, &id), c.served) << c.number << " field " << c.field;
    if (!c.served) {
      EXPECT_EQ(id, 0);
      continue;
    }
    ASSERT_NE(id, 0);
    Sketch* sketch = pl::PLLockSketch(id);
    ASSERT_NE(sketch, nullptr);
    EXPECT_GT(CountAtomsInTree(sketch, 0, 1), 0) << c.number;
    UnlockSketch(sketch);
    EXPECT_TRUE(pl::PLDeleteSketch(id));
  }
  // The mark selects what a caller reads: any field of the database.
  int32_t field = kMol, mark = 1;
  uint8_t result = 0;
  XILArgs args{};
  args.args[0] = &field;
  args.args[1] = &mark;
  args.result = &result;
  ASSERT_TRUE(vokalib_builtins::ServeCoreBuiltin(9051, &args));
  EXPECT_EQ(result, 1);
  field = 99;
  ASSERT_TRUE(vokalib_builtins::ServeCoreBuiltin(9051, &args));
  EXPECT_EQ(result, 0);
}

}  // namespace

namespace {

// The name GetActiveDbName (8076) gives turns back into the database's id
// through GetIdFromDbName (8074), as the add-ins find their home database.
TEST_F(CoreStructureBuiltins, TheActiveDatabasesNameGivesItsId) {
  char name[256] = "";
  XILArgs get{};
  get.result = name;
  ASSERT_TRUE(vokalib_builtins::ServeCoreBuiltin(8076, &get));
  EXPECT_STREQ(name, "s.db");
  std::string path = folder_ + "/s.db";
  struct Case {
    std::string name;
    int32_t id;
  } cases[] = {{name, db_}, {"S.DB", db_}, {path, db_}, {"other.db", -1}, {"", -1}};
  for (const Case& c : cases) {
    int32_t id = 77;
    XILArgs find{};
    find.args[0] = const_cast<char*>(c.name.c_str());
    find.result = &id;
    ASSERT_TRUE(vokalib_builtins::ServeCoreBuiltin(8074, &find));
    EXPECT_EQ(id, c.id) << "'" << c.name << "'";
  }
}

}  // namespace

namespace {

// The add-ins walk the fields from the root: its path name is its name,
// and that name leads back to it.
TEST_F(CoreStructureBuiltins, TheRootsPathNameLeadsBackToIt) {
  struct Case {
    int32_t field;
    const char* path;
  } cases[] = {{0, "Root"}, {kMol, "STRUCTURE"}, {kName, "Name"}};
  for (const Case& c : cases) {
    char path[256] = "";
    int32_t field = c.field;
    XILArgs get{};
    get.args[0] = &field;
    get.result = path;
    ASSERT_TRUE(vokalib_builtins::ServeCoreBuiltin(9013, &get));
    EXPECT_STREQ(path, c.path);
    int32_t back = 77;
    XILArgs find{};
    find.args[0] = path;
    find.result = &back;
    ASSERT_TRUE(vokalib_builtins::ServeCoreBuiltin(9014, &find));
    EXPECT_EQ(back, c.field) << c.path;
  }
  int32_t none = 77;
  char missing[] = "NoSuchField";
  XILArgs find{};
  find.args[0] = missing;
  find.result = &none;
  ASSERT_TRUE(vokalib_builtins::ServeCoreBuiltin(9014, &find));
  EXPECT_EQ(none, -1);
}

}  // namespace

namespace {

// SetFieldSketch (8081) writes a PL sketch into a structure field of the
// current record; the sketch stays the caller's.
TEST_F(CoreStructureBuiltins, ASketchIsWrittenIntoAStructureFieldOnly) {
  int32_t id = 0;
  ASSERT_TRUE(Call(8082, kMol, &id));
  auto put = [](int32_t field, int32_t sketch) {
    uint8_t result = 0xAA;
    XILArgs args{};
    args.args[0] = &field;
    args.args[1] = &sketch;
    args.result = &result;
    EXPECT_TRUE(vokalib_builtins::ServeCoreBuiltin(8081, &args));
    return result == 1;
  };
  ASSERT_EQ(DSUpdateOK(), 1);
  EXPECT_FALSE(put(kName, id));        // a text field
  EXPECT_FALSE(put(99, id));           // no such field
  EXPECT_FALSE(put(kEmptyMol, 0));     // no such sketch
  EXPECT_TRUE(put(kEmptyMol, id));
  ASSERT_EQ(DSEndUpdate(0), 1);
  // Still the caller's, and now in the record.
  ASSERT_NE(pl::PLLockSketch(id), nullptr);
  UnlockSketch(pl::PLLockSketch(id));
  int32_t back = 0;
  ASSERT_TRUE(Call(8082, kEmptyMol, &back));
  Sketch* written = pl::PLLockSketch(back);
  Sketch* original = pl::PLLockSketch(id);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(CountAtomsInTree(written, 0, 1), CountAtomsInTree(original, 0, 1));
  UnlockSketch(written);
  UnlockSketch(original);
  EXPECT_TRUE(pl::PLDeleteSketch(back));
  EXPECT_TRUE(pl::PLDeleteSketch(id));
}

// The add-in copies a record from one database into another through an SD
// file: WriteSDFile (8095) writes the hit list of the current database,
// ReadSDFile (8093) reads it into the current one with the options it
// passes (7, 4, 1).
class CoreSDFileBuiltins : public CoreStructureBuiltins {
 protected:
  bool Write(const std::string& path) {
    uint8_t result = 0xAA;
    XILArgs args{};
    args.args[0] = const_cast<char*>(path.c_str());
    args.result = &result;
    EXPECT_TRUE(vokalib_builtins::ServeCoreBuiltin(8095, &args));
    return result == 1;
  }
  bool Read(const std::string& path, int32_t structures, int32_t ids, int32_t names) {
    uint8_t result = 0xAA;
    XILArgs args{};
    args.args[0] = const_cast<char*>(path.c_str());
    args.args[1] = &structures;
    args.args[2] = &ids;
    args.args[3] = &names;
    args.result = &result;
    EXPECT_TRUE(vokalib_builtins::ServeCoreBuiltin(8093, &args));
    return result == 1;
  }
  // A second database of the same fields, without records, made current.
  int32_t OpenWorking() {
    std::string path = folder_ + "/w.db";
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    EXPECT_GE(h, 0);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    WSCreateAddField(h, "ID", 3, 0, 0, -1);
    WSCreateAddField(h, "STRUCTURE", 9, 0, 0, -1);
    WSCreateAddField(h, "Name", 1, 20, 0, -1);
    WSCreateAddField(h, "OTHER", 9, 0, 0, -1);
    EXPECT_EQ(WSCreateClose(h), 1);
    int32_t db = DSOpen(path.c_str());
    EXPECT_GE(db, 1);
    EXPECT_NE(DSPushDB(db), 0);
    return db;
  }
  int32_t RecordId(int32_t index) {
    int32_t value = -1, field = kId;
    uint8_t result = 0;
    XILArgs args{};
    args.args[0] = &field;
    args.args[1] = &value;
    args.result = &result;
    if (DSSetCursorContext(0) != 1 || DSSetCursorIndex(index) != 1) return -1;
    vokalib_builtins::ServeCoreBuiltin(9042, &args);
    return result == 1 ? value : -1;
  }
};

TEST_F(CoreSDFileBuiltins, TheHitListGoesIntoAnotherDatabaseWithItsStructures) {
  int32_t first = RecordId(1), second = RecordId(2);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  std::string sd = folder_ + "/copy.sdf";
  ASSERT_TRUE(Write(sd));
  std::ifstream in(sd);
  std::stringstream text;
  text << in.rdbuf();
  size_t records = 0;
  for (size_t at = text.str().find("$$$$\n"); at != std::string::npos; at = text.str().find("$$$$\n", at + 1))
    ++records;
  EXPECT_EQ(records, 2u);

  int32_t working = OpenWorking();
  ASSERT_TRUE(Read(sd, 7, 4, 1));
  EXPECT_EQ(DSGetCursorTot(0), 2);
  EXPECT_EQ(RecordId(1), first);
  EXPECT_EQ(RecordId(2), second);
  int32_t sketch = 0;
  ASSERT_TRUE(Call(8082, kMol, &sketch));
  EXPECT_TRUE(pl::PLDeleteSketch(sketch));
  DSPopDB();
  DSClose(working);
}

TEST_F(CoreSDFileBuiltins, FilesThatCannotBeReadOrWrittenFailInTheResult) {
  EXPECT_FALSE(Write(folder_ + "/no/such/folder/x.sdf"));
  EXPECT_FALSE(Write(""));
  int32_t working = OpenWorking();
  EXPECT_FALSE(Read(folder_ + "/missing.sdf", 7, 4, 1));
  EXPECT_FALSE(Read("", 7, 4, 1));
  DSPopDB();
  DSClose(working);
}

}  // namespace

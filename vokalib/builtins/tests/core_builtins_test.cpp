// The core's database built-ins as an automation client calls them: names
// looked up in BaseType, calls run through the automation server onto a
// database made with the layer's own calls (Root 0, ID 1, Name 2).
#include "vokalib/builtins/core_builtins.h"

#include "pl/automation/tests/automation_test_support.h"
#include "pl/core/host_services.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_types.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace automation {
namespace {

// Runs the database built-ins through the automation object and checks what a client gets back.
// SetUp builds a five-record sample file with the layer's own calls and closes it. A typical test
// then opens the file with OpenDb, makes it active with PushDb, moves through records by cursor
// context and index, and ends with PopDb and CloseDb. The active database and its cursor belong to
// the layer, so built-ins and direct DS calls work on the same state. The helpers wrap looking up
// a name, invoking it and unpacking the VARIANT.
class CoreBuiltinsTest : public AutomationTest {
 protected:
  // The core group goes in before the base SetUp and the built-ins after it. The layer is started
  // with DSInit before any WSCreate or DS call is made.
  void SetUp() override {
    vokalib_builtins::InstallCoreSpecificGroupForTest();
    AutomationTest::SetUp();
    ASSERT_TRUE(vokalib_builtins::InstallCoreBuiltins());
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/voka_core_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    DSInit(10, nullptr);
    path_ = folder_ + "/sample.db";
    int32_t h = WSCreateOpen(path_.c_str(), nullptr);
    ASSERT_GE(h, 0);
    // WSCreateAddField returns the new field's number, counting from 0 in order of creation. The
    // tests use these numbers directly, so adding a field before Name would shift them. The
    // arguments after the name are type, width and parent: Name has type 1, width 20 and parent 0,
    // which GetFieldInfo reports back later.
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "Name", 1, 20, 0, -1), 2);
    ASSERT_EQ(WSCreateClose(h), 1);
    int32_t db = DSOpen(path_.c_str());
    ASSERT_GE(db, 1);
    // The query tests depend on these IDs: "ID > 5" must give exactly 8, 9 and 12, in this order,
    // and 21 must stay unused because two tests add it as a new record.
    const std::pair<int32_t, const char*> records[] = {{3, "benzene"}, {5, "toluene"}, {8, "phenol"},
                                                       {9, "aniline"}, {12, "anisole"}};
    for (const auto& r : records) {
      // A new entry is made in the context of field 0, the root, so the context is set again
      // before each record.
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &r.first, sizeof r.first), 1);
      // The integer above is passed by address with its size; a text is passed with -1 in place of
      // a length.
      ASSERT_EQ(DSPutField(2, r.second, -1), 1);
      ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    }
    // Closed here so that each test starts with no database open and has to open the file through
    // the client's own call.
    DSClose(db);
  }
  // The layer is shut down before its folder is deleted, and the dispatcher callback is cleared
  // last, since it is global state that would outlive this fixture.
  void TearDown() override {
    DSEnd();
    std::string command = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    AutomationTest::TearDown();
    pl::SetPLBaseSpecificDispatcherCallback(nullptr);
  }

  // Widens the name one char at a time, which is right for ASCII names only. A failed lookup is
  // reported with the name but does not stop the test.
  DISPID Id(const char* name) {
    std::u16string wide(name, name + strlen(name));
    OLECHAR* names[1] = {reinterpret_cast<OLECHAR*>(wide.data())};
    DISPID id = 0;
    EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
  }
  // Folds a Boolean result to 0 or 1, because VARIANT_TRUE is -1 and would not compare equal to 1.
  // Any other result is read as a long, so this suits only calls that return a number or a
  // Boolean.
  LONG CallLong(const char* name, std::vector<VARIANT> args = {}) {
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(Call(Id(name), std::move(args), &r), S_OK) << name;
    return r.vt == VT_BOOL ? (r.boolVal != 0 ? 1 : 0) : r.lVal;
  }
  std::string CallText(const char* name, std::vector<VARIANT> args) {
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(Call(Id(name), std::move(args), &r), S_OK) << name;
    std::string text = r.vt == VT_BSTR ? Ansi(r.bstrVal) : "<none>";
    VariantClear(&r);
    return text;
  }
  // Returns the database id, or -1 when the open fails. The database is not yet pushed; callers do
  // that with PushDb.
  LONG OpenSample() {
    BSTR file = Text(path_.c_str());
    LONG db = CallLong("OpenDb", {TextArg(file)});
    SysFreeString(file);
    return db;
  }
  // The current record's ID through GetFieldInteger, -1 when it fails.
  LONG CurrentId() {
    LONG value = 0;
    VARIANT ref = Make(VT_BYREF | VT_I4, [&value](VARIANT& x) { x.plVal = &value; });
    return CallLong("GetFieldInteger", {Long(1), ref}) == 1 ? value : -1;
  }
  // GetFieldBuffer hands over a new PL buffer that the caller must free, so it is released here
  // once the text is copied. The reported size counts the terminating NUL: "toluene" has 7
  // characters and gives 8.
  std::string CurrentName() {
    LONG buf = 0, size = 0;
    VARIANT b = Make(VT_BYREF | VT_I4, [&buf](VARIANT& x) { x.plVal = &buf; });
    VARIANT s = Make(VT_BYREF | VT_I4, [&size](VARIANT& x) { x.plVal = &size; });
    if (CallLong("GetFieldBuffer", {Long(2), b, s}) != 1) return "<none>";
    uint32_t bytes = 0;
    const uint8_t* p = pl::PLGetPtrFromBufID(buf, &bytes);
    // strnlen keeps the read inside the buffer even if no terminator is there.
    std::string text = p != nullptr ? std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), bytes)) : "<gone>";
    EXPECT_EQ(static_cast<LONG>(text.size() + 1), size);
    pl::FreePLBuffer(buf, true);
    return text;
  }

  std::string folder_;
  std::string path_;
};

// Walks the basic path of a client: open, push, look up fields, query by ID, step onto the hit and
// read it. Cursor indexes count from 1, so the single hit is index 1 and index 2 is already past
// the end.
TEST_F(CoreBuiltinsTest, OpensADatabaseRunsAnIdQueryAndReadsTheHit) {
  LONG db = OpenSample();
  ASSERT_GE(db, 1);
  EXPECT_EQ(CallLong("PushDb", {Long(db)}), 1);
  EXPECT_EQ(CallLong("IsDbLocal"), 1);
  BSTR path = Text("Name");
  EXPECT_EQ(CallLong("GetFieldFromPathName", {TextArg(path)}), 2);
  SysFreeString(path);
  EXPECT_EQ(CallLong("GetFieldType", {Long(1)}), 3);
  EXPECT_EQ(CallLong("GetFieldParent", {Long(2)}), 0);
  EXPECT_EQ(CallText("GetFieldName", {Long(2)}), "Name");
  EXPECT_EQ(CallLong("SetCursorContext", {Long(0)}), 1);
  BSTR ids = Text("5");
  EXPECT_EQ(CallLong("ExecuteIDQuery", {TextArg(ids)}), 1);
  SysFreeString(ids);
  EXPECT_EQ(CallLong("GetCursorMaxIndex"), 1);
  EXPECT_EQ(CallLong("SetCursorIndex", {Long(1)}), 1);
  EXPECT_EQ(CurrentId(), 5);
  EXPECT_EQ(CurrentName(), "toluene");
  // A text field is no integer; an index past the list moves nothing.
  LONG value = 77;
  // The value starts at 77 so that a failed read which still wrote to the caller's variable would
  // show.
  VARIANT ref = Make(VT_BYREF | VT_I4, [&value](VARIANT& x) { x.plVal = &value; });
  EXPECT_EQ(CallLong("GetFieldInteger", {Long(2), ref}), 0);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(CallLong("SetCursorIndex", {Long(2)}), 0);
  EXPECT_EQ(CallLong("GetCursorIndex"), 1);
  CallLong("PopDb");
  CallLong("CloseDb", {Long(db)});
}

TEST_F(CoreBuiltinsTest, ATextQueryFromABufferGivesAHitListTheCursorWalks) {
  LONG db = OpenSample();
  ASSERT_GE(db, 1);
  ASSERT_EQ(CallLong("PushDb", {Long(db)}), 1);
  const char query[] = "ID > 5";
  int32_t buf = 0;
  // The size includes the terminating NUL, so "ID > 5" takes 7 bytes. The shorter "ID >" written
  // over it later takes 5 and ends at its own NUL, before the bytes left from the first query.
  uint8_t* memory = pl::PLAllocatePLBuffer(sizeof query, &buf);
  ASSERT_NE(memory, nullptr);
  memcpy(memory, query, sizeof query);
  EXPECT_EQ(CallLong("ExecuteQueryFromBuffer", {Long(buf)}), 1);
  // Three of the five records lie above 5; the record with ID 5 itself is not a hit.
  EXPECT_EQ(CallLong("GetCursorMaxIndex"), 3);
  std::vector<std::string> names;
  for (LONG i = 1; i <= 3; ++i) {
    ASSERT_EQ(CallLong("SetCursorIndex", {Long(i)}), 1);
    names.push_back(CurrentName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"phenol", "aniline", "anisole"}));
  // A query that does not parse leaves the list, and its error is kept.
  const char bad[] = "ID >";
  memcpy(memory, bad, sizeof bad);
  EXPECT_EQ(CallLong("ExecuteQueryFromBuffer", {Long(buf)}), 0);
  EXPECT_NE(CallLong("GetQueryError"), 0);
  EXPECT_EQ(CallLong("GetCursorMaxIndex"), 3);
  // A buffer id that names nothing is refused.
  pl::FreePLBuffer(buf, true);
  EXPECT_EQ(CallLong("ExecuteQueryFromBuffer", {Long(buf)}), 0);
  CallLong("PopDb");
  CallLong("CloseDb", {Long(db)});
}

// The failure value depends on the kind of call: -1 where 0 could be a real answer, such as a
// cursor total, and 0 for calls that report success or a count of fields. No call fails at the
// automation level, since the helpers still expect S_OK.
TEST_F(CoreBuiltinsTest, WithoutADatabaseCallsFailInTheirResults) {
  BSTR missing = Text((folder_ + "/none.db").c_str());
  EXPECT_EQ(CallLong("OpenDb", {TextArg(missing)}), -1);
  SysFreeString(missing);
  EXPECT_EQ(CallLong("PushDb", {Long(0)}), 0);
  EXPECT_EQ(CallLong("PushDb", {Long(-1)}), 0);
  EXPECT_EQ(CallLong("IsDbLocal"), 0);
  EXPECT_EQ(CallLong("GetCursorMaxIndex"), -1);
  EXPECT_EQ(CallLong("GetTotalFields"), 0);
  EXPECT_EQ(CallText("GetFieldName", {Long(2)}), "");
  EXPECT_EQ(CurrentId(), -1);
  CallLong("CloseDb", {Long(-1)});  // no id of 1 or more: nothing to close
}

// The copy of the active database's file is whole while the database is
// open: a record committed after the open lives in the write-ahead log
// only, and the copy holds it too; the source keeps every record.
TEST_F(CoreBuiltinsTest, TheActiveDatabaseFileIsCopiedWholeWhileItIsOpen) {
  LONG db = OpenSample();
  ASSERT_GE(db, 1);
  ASSERT_EQ(CallLong("PushDb", {Long(db)}), 1);
  // The record is added with the layer's own calls; they reach the database the client pushed,
  // because both sides share the active one.
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  const int32_t id = 21;
  ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  // Guards the premise of the test: with an empty log, copying the main file alone would be enough
  // and the checks below would prove nothing.
  ASSERT_GT(std::filesystem::file_size(path_ + "-wal"), 0u) << "the record is in the log";
  const std::string copy = folder_ + "/copy.tmp";
  BSTR target = Text(copy.c_str());
  EXPECT_EQ(CallLong("CopyActiveDbFile", {TextArg(target)}), 1);
  SysFreeString(target);
  // The five sample records and the new one, counted in the source, which is still the active
  // database after the copy.
  EXPECT_EQ(CallLong("GetCursorMaxIndex"), 6);
  CallLong("PopDb");
  // DSOpen also makes the copy the active database, so the client's query below runs on it without
  // a PushDb.
  int32_t other = DSOpen(copy.c_str());
  ASSERT_GE(other, 1);
  EXPECT_EQ(DSGetCursorTot(0), 6);
  BSTR ids = Text("21");
  EXPECT_EQ(CallLong("ExecuteIDQuery", {TextArg(ids)}), 1);
  SysFreeString(ids);
  EXPECT_EQ(CallLong("GetCursorMaxIndex"), 1);
  DSClose(other);
  CallLong("CloseDb", {Long(db)});
}

TEST_F(CoreBuiltinsTest, NoCopyIsMadeWithoutADatabaseOrIntoAMissingFolder) {
  BSTR target = Text((folder_ + "/copy.tmp").c_str());
  EXPECT_EQ(CallLong("CopyActiveDbFile", {TextArg(target)}), 0);
  SysFreeString(target);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/copy.tmp"));
  LONG db = OpenSample();
  ASSERT_GE(db, 1);
  ASSERT_EQ(CallLong("PushDb", {Long(db)}), 1);
  // The folders on the way to the target do not exist, and the call fails instead of creating
  // them.
  BSTR missing = Text((folder_ + "/no/such/copy.tmp").c_str());
  EXPECT_EQ(CallLong("CopyActiveDbFile", {TextArg(missing)}), 0);
  SysFreeString(missing);
  BSTR empty = Text("");
  EXPECT_EQ(CallLong("CopyActiveDbFile", {TextArg(empty)}), 0);
  SysFreeString(empty);
  CallLong("PopDb");
  CallLong("CloseDb", {Long(db)});
}

TEST_F(CoreBuiltinsTest, FieldsAreDescribedWrittenAndReadAndRecordsMadeAndDeleted) {
  LONG db = OpenSample();
  ASSERT_GE(db, 1);
  ASSERT_EQ(CallLong("PushDb", {Long(db)}), 1);
  // The field's description: name, type, width, parent.
  BSTR name = nullptr;
  // The parent starts at 9 because its expected value is 0; starting from 0, an unwritten result
  // would pass unnoticed.
  LONG type = 0, width = 0, parent = 9;
  VARIANT n = Make(VT_BYREF | VT_BSTR, [&name](VARIANT& x) { x.pbstrVal = &name; });
  VARIANT t = Make(VT_BYREF | VT_I4, [&type](VARIANT& x) { x.plVal = &type; });
  VARIANT w = Make(VT_BYREF | VT_I4, [&width](VARIANT& x) { x.plVal = &width; });
  VARIANT p = Make(VT_BYREF | VT_I4, [&parent](VARIANT& x) { x.plVal = &parent; });
  EXPECT_EQ(CallLong("GetFieldInfo", {Long(2), n, t, w, p}), 1);
  EXPECT_EQ(Ansi(name), "Name");
  SysFreeString(name);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(parent, 0);
  EXPECT_EQ(CallLong("GetKeyField"), 1);
  // A query by text; the hit's text read back.
  BSTR query = Text("ID = 8");
  EXPECT_EQ(CallLong("ExecuteQuery", {TextArg(query)}), 1);
  SysFreeString(query);
  ASSERT_EQ(CallLong("SetCursorIndex", {Long(1)}), 1);
  BSTR shown = nullptr;
  VARIANT s = Make(VT_BYREF | VT_BSTR, [&shown](VARIANT& x) { x.pbstrVal = &shown; });
  EXPECT_EQ(CallLong("GetFieldText", {Long(2), s}), 1);
  EXPECT_EQ(Ansi(shown), "phenol");
  SysFreeString(shown);
  // The same variable goes into the next call by reference, so it must not still point at the
  // string just freed.
  shown = nullptr;
  EXPECT_EQ(CallLong("GetFieldText", {Long(1), s}), 1);
  EXPECT_EQ(Ansi(shown), "8");
  SysFreeString(shown);
  // Writes go to their own field types only, and last with EndDbUpdate.
  EXPECT_EQ(CallLong("BeginDbUpdate"), 1);
  BSTR renamed = Text("cresol");
  EXPECT_EQ(CallLong("SetFieldText", {Long(2), TextArg(renamed)}), 1);
  EXPECT_EQ(CallLong("SetFieldText", {Long(1), TextArg(renamed)}), 0);  // an integer field
  SysFreeString(renamed);
  EXPECT_EQ(CallLong("SetFieldInteger", {Long(2), Long(4)}), 0);       // a text field
  EXPECT_EQ(CallLong("EndDbUpdate"), 1);
  // The cursor still stands on the hit of "ID = 8", so this reads back the text just written.
  EXPECT_EQ(CurrentName(), "cresol");
  // A new record with its values, then deleted again.
  ASSERT_EQ(CallLong("SetCursorContext", {Long(0)}), 1);
  // Gives the new record's index, counted from 1, and leaves the cursor on that record, so the
  // SetField calls below need no SetCursorIndex.
  LONG index = CallLong("NewRecordWithIndex");
  EXPECT_GE(index, 1);
  EXPECT_EQ(CallLong("SetFieldInteger", {Long(1), Long(21)}), 1);
  BSTR fresh = Text("xylene");
  EXPECT_EQ(CallLong("SetFieldText", {Long(2), TextArg(fresh)}), 1);
  SysFreeString(fresh);
  // This update ends with success although no BeginDbUpdate came before the new record.
  EXPECT_EQ(CallLong("EndDbUpdate"), 1);
  BSTR ids = Text("21");
  EXPECT_EQ(CallLong("ExecuteIDQuery", {TextArg(ids)}), 1);
  ASSERT_EQ(CallLong("SetCursorIndex", {Long(1)}), 1);
  EXPECT_EQ(CurrentName(), "xylene");
  EXPECT_EQ(CallLong("DeleteRecord"), 1);
  // The return value is left unchecked; what counts is that the list is empty afterwards.
  CallLong("ExecuteIDQuery", {TextArg(ids)});
  EXPECT_EQ(CallLong("GetCursorMaxIndex"), 0);
  SysFreeString(ids);
  CallLong("PopDb");
  CallLong("CloseDb", {Long(db)});
  // Without a database every one of them fails.
  EXPECT_EQ(CallLong("GetKeyField"), -1);
  EXPECT_EQ(CallLong("NewRecordWithIndex"), -1);
  EXPECT_EQ(CallLong("EndDbUpdate"), 0);
}

// Calls the host services directly by their negative numbers: -204 counts the entries, -205 stores
// one, -202 finds one by type and name, -203 describes one, -201 gives its data and -207 removes
// it. Entry indexes count from 0, unlike cursor indexes, so the first entry is found at 0.
TEST_F(CoreBuiltinsTest, UserDataEntriesAreKeptWithTheDatabase) {
  vokalib_builtins::InstallCoreHostServices();
  LONG db = OpenSample();
  ASSERT_GE(db, 1);
  ASSERT_EQ(CallLong("PushDb", {Long(db)}), 1);
  XILArgs r{};
  // The lambda holds the record by reference, so each assignment to r sets the arguments and
  // result slot of the next call.
  auto call = [&r](int32_t number) { vokalib_builtins::ServeCoreHostService(&r, number); };
  int32_t count = 7;
  r.result = &count;
  call(-204);
  EXPECT_EQ(count, 0);
  // The size of 6 covers the five letters of "table" and its NUL, so the data can be compared as a
  // C string below.
  int32_t type = 1001, reserved = 0, size = 6;
  uint8_t ok = 0;
  r = XILArgs{{&type, const_cast<char*>("Last SAR Table"), &reserved, const_cast<char*>("table"), &size,
               const_cast<char*>("the last table")},
              &ok};
  call(-205);
  EXPECT_EQ(ok, 1);
  int32_t found = -1;
  r = XILArgs{{&type, const_cast<char*>("Last SAR Table")}, &found};
  call(-202);
  EXPECT_EQ(found, 0);
  int32_t index = 0, bytes = 0, kind = 0, capacity = 256;
  char name[256] = {};
  r = XILArgs{{&index, &bytes, &kind, &capacity, name}, &ok};
  call(-203);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(kind, 1001);
  EXPECT_STREQ(name, "Last SAR Table");
  // The data: the result slot is pointed at the layer's copy.
  char mine[64] = "unchanged";
  r = XILArgs{{&index, &bytes}, mine};
  call(-201);
  // The service replaces the result pointer instead of filling the caller's memory, so the data
  // has to be read through r.result and not through the array.
  ASSERT_NE(r.result, static_cast<void*>(mine));
  EXPECT_STREQ(static_cast<const char*>(r.result), "table");
  EXPECT_GE(bytes, 6);
  index = 0;
  r = XILArgs{{&index}, nullptr};
  call(-207);
  r.result = &count;
  call(-204);
  EXPECT_EQ(count, 0);
  // An entry that is not there: no pointer, size 0.
  r = XILArgs{{&index, &bytes}, mine};
  call(-201);
  EXPECT_EQ(r.result, static_cast<void*>(mine));
  EXPECT_EQ(bytes, 0);
  CallLong("PopDb");
  CallLong("CloseDb", {Long(db)});
  // Takes out the host services installed at the start of this test, which would otherwise stay in
  // place for the tests after it.
  pl::PLSetApplicationHostServices(nullptr);
}


// Every number of the core's group 9000 and every other number the core
// is listed as serving answers through the core (none falls through to
// "not served"), and a client finds each by its name under that number.
TEST_F(CoreBuiltinsTest, EveryNumberOfTheCoreIsServedAndNamed) {
  std::vector<pl::IntrinsicDescriptor> rows;
  // Collects the rows of the whole 9000 group from the descriptor table, so a number added there
  // is tested without a change here.
  for (const pl::IntrinsicDescriptor& d : pl::BuiltinIntrinsicDescriptors())
    if (d.number >= vokalib_builtins::kCoreGroupFirst &&
        d.number < vokalib_builtins::kCoreGroupFirst + vokalib_builtins::kCoreGroupCount)
      rows.push_back(d);
  const int kOtherNumbers[] = {8067, 8074, 8075, 8076, 8081, 8082, 8083, 8087, 8088, 8090,
                               8093, 8095, 8156, 8157, 8182, 8205, 8206, 8207};
  for (int n : kOtherNumbers) {
    const pl::IntrinsicDescriptor* d = pl::FindIntrinsicByNumber(n);
    ASSERT_NE(d, nullptr) << n;
    rows.push_back(*d);
  }
  // The core's own numbers a client calls with an address.
  pl::IntrinsicDescriptor fromCT{9102, "GetSketchFromCT", {}};
  fromCT.codes[1] = pl::kArgInt;
  rows.push_back(fromCT);
  const int kListed[] = {9025, 9034, 9035, 9048, 9050, 9051, 9068, 9069, 9096, 9101, 9102};
  for (int n : kListed) {
    bool found = false;
    for (const pl::IntrinsicDescriptor& d : rows) found = found || d.number == n;
    EXPECT_TRUE(found) << n << " has no row";
  }
  for (const pl::IntrinsicDescriptor& d : rows) {
    // A built-in's DISPID is its intrinsic number, so the lookup by name must give back the number
    // of the row.
    EXPECT_EQ(Id(d.name), d.number) << d.name;
    // Empty arguments of each row's kinds, with no database open.
    int32_t ints[8] = {};
    double reals[8] = {};
    char texts[8][256] = {};
    // Value and reference arguments are both passed as addresses, so one zeroed slot per position
    // serves either kind. Positions of any other kind stay null.
    XILArgs record{};
    for (int i = 0; i < 8; ++i) {
      switch (d.codes[i]) {
        case pl::kArgInt: case pl::kArgIntRef: case pl::kArgBool: case pl::kArgBoolRef:
        case pl::kArgChar: case pl::kArgCharRef: record.args[i] = &ints[i]; break;
        case pl::kArgReal: case pl::kArgRealRef: record.args[i] = &reals[i]; break;
        case pl::kArgStr: case pl::kArgStrRef: record.args[i] = texts[i]; break;
        default: break;
      }
      // An integer just before a text output is taken as that text's capacity and set to the size
      // of the array. GetHviewNameFromRAF, with file, capacity and output, gets 256 at position 1;
      // with 0 it would skip the lookup.
      if (d.codes[i] == pl::kArgInt && i + 1 < 8 && d.codes[i + 1] == pl::kArgStrRef) ints[i] = 256;
    }
    // The result's type differs from row to row, so the memory is aligned for a double and has
    // ample room for a text.
    alignas(double) char result[512] = {};
    record.result = result;
    // True means only that the number was recognised, not that the call succeeded: 9101 is served
    // here even when StructureBuffers returns false.
    EXPECT_TRUE(vokalib_builtins::ServeCoreBuiltin(d.number, &record)) << d.number << " " << d.name;
  }
}

TEST_F(CoreBuiltinsTest, AHitListWrittenToAListFileReadsBackAsTheSameRecords) {
  LONG db = OpenSample();
  ASSERT_GE(db, 1);
  ASSERT_EQ(CallLong("PushDb", {Long(db)}), 1);
  auto query = [&](const char* text) {
    BSTR q = Text(text);
    EXPECT_EQ(CallLong("ExecuteQuery", {TextArg(q)}), 1) << text;
    SysFreeString(q);
  };
  // Collects the IDs by moving the cursor through the list, which leaves it on the last record.
  auto ids = [&] {
    std::vector<LONG> out;
    for (LONG i = 1; i <= CallLong("GetCursorMaxIndex"); ++i) {
      CallLong("SetCursorIndex", {Long(i)});
      out.push_back(CurrentId());
    }
    return out;
  };
  const std::vector<LONG> kHits = {8, 9, 12};
  // The built-in names are put together from the kind, giving WriteListFile with ReadListFile and
  // WriteBinaryListFile with ReadBinaryListFile.
  for (const char* kind : {"ListFile", "BinaryListFile"}) {
    std::string file = folder_ + "/hits." + kind;
    BSTR name = Text(file.c_str());
    query("ID > 5");
    ASSERT_EQ(ids(), kHits);
    EXPECT_EQ(CallLong((std::string("Write") + kind).c_str(), {TextArg(name)}), 1) << kind;
    // Replaces the hits with a different list of one record, so that a read which did nothing
    // could not pass for a successful one.
    query("ID = 3");
    ASSERT_EQ(CallLong("GetCursorMaxIndex"), 1);
    EXPECT_EQ(CallLong((std::string("Read") + kind).c_str(), {TextArg(name)}), 1) << kind;
    EXPECT_EQ(ids(), kHits) << kind;
    SysFreeString(name);
  }
  // A file that is no list, and one that is not there, leave the list.
  std::string junk = folder_ + "/junk.lst";
  FILE* f = fopen(junk.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("\xff\xff\xff\x7f", f);
  fclose(f);
  for (const std::string& file : {junk, folder_ + "/none.lst"}) {
    BSTR name = Text(file.c_str());
    EXPECT_EQ(CallLong("ReadBinaryListFile", {TextArg(name)}), 0) << file;
    SysFreeString(name);
  }
  // The hits are still those read from the binary list file in the last pass of the loop above.
  EXPECT_EQ(ids(), kHits);
  CallLong("PopDb");
  CallLong("CloseDb", {Long(db)});
}

// Follows the order a remote file needs: begin, name the Hview, end, and only then set the
// connection, since the file exists once DbCreateEnd has written it. The results are checked with
// the layer's own calls first and through the client afterwards.
TEST_F(CoreBuiltinsTest, ARemoteDatabaseFileIsCreatedAndKeepsItsConnectionAndHview) {
  std::string raf = folder_ + "/remote.db";
  BSTR file = Text(raf.c_str()), empty = Text(""), hview = Text("SAMPLES");
  LONG id = CallLong("DbCreateBegin", {TextArg(file), TextArg(empty)});
  ASSERT_GE(id, 1);
  CallLong("DbCreateRemoteHView", {Long(id), TextArg(hview)});
  CallLong("DbCreateEnd", {Long(id)});
  ASSERT_TRUE(std::filesystem::exists(raf));
  std::vector<BSTR> connection = {Text("dbhost"), Text("voka"), Text("chemist"), Text("<NO CHANGE>"),
                                  Text("10.0.0.7"), Text("5432")};
  // SetRemoteDbConnection reads seven texts by position, the file first and then the six of the
  // connection, so the order of the vector matters.
  std::vector<VARIANT> args = {TextArg(file)};
  for (BSTR b : connection) args.push_back(TextArg(b));
  CallLong("SetRemoteDbConnection", args);
  char stored[64] = "", node[64] = "", service[64] = "", user[64] = "";
  EXPECT_EQ(DSGetHviewNameFromRAF(raf.c_str(), stored, sizeof stored), 1);
  EXPECT_STREQ(stored, "SAMPLES");
  DSConnBlock block = DSAllocConnBlock();
  char text[1000] = "";
  ASSERT_EQ(DSGetRemoteConfig(raf.c_str(), text, block), 1);
  DSGetConnBlock(block, node, service, user, 0);
  DSFreeConnBlock(block);
  EXPECT_STREQ(node, "dbhost");
  EXPECT_STREQ(service, "voka");
  EXPECT_STREQ(user, "chemist");
  // The Hview read back by name, and changed.
  BSTR out = Text("");
  VARIANT ref = TextRef(&out);
  // The client passes two arguments although the built-in reads three; the capacity at position 1
  // is not the client's to give and is filled in on the way.
  EXPECT_EQ(CallLong("GetHviewNameFromRAF", {TextArg(file), ref}), 1);
  EXPECT_EQ(Ansi(out), "SAMPLES");
  BSTR other = Text("OTHER");
  EXPECT_EQ(CallLong("SetHviewNameInRAF", {TextArg(file), TextArg(other)}), 1);
  EXPECT_EQ(CallLong("GetHviewNameFromRAF", {TextArg(file), ref}), 1);
  EXPECT_EQ(Ansi(out), "OTHER");
  // A local database's file names no Hview.
  BSTR local = Text(path_.c_str());
  EXPECT_EQ(CallLong("GetHviewNameFromRAF", {TextArg(local), ref}), 0);
  // No file named: no creation.
  EXPECT_EQ(CallLong("DbCreateBegin", {TextArg(empty), TextArg(empty)}), 0);
  // The variable out is passed by reference to several calls, so it is freed once, here, with
  // whatever string the last call left in it.
  for (BSTR b : {file, empty, hview, out, other, local}) SysFreeString(b);
  for (BSTR b : connection) SysFreeString(b);
}

}  // namespace
}  // namespace automation

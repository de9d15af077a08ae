// The core's database built-ins as an automation client calls them: names
// looked up in BaseType, calls run through the automation server onto a
// database made with the layer's own calls (Root 0, ID 1, Name 2).
#include "vokalib/builtins/core_builtins.h"

#include "pl/automation/tests/automation_test_support.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_buffers.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace automation {
namespace {

class CoreBuiltinsTest : public AutomationTest {
 protected:
  void SetUp() override {
    vokalib_builtins::InstallCoreSpecificGroup();
    AutomationTest::SetUp();
    ASSERT_TRUE(vokalib_builtins::InstallCoreBuiltins());
    char pattern[] = "/tmp/voka_core_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    DSInit(10, nullptr);
    path_ = folder_ + "/sample.db";
    int32_t h = WSCreateOpen(path_.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "Name", 1, 20, 0, -1), 2);
    ASSERT_EQ(WSCreateClose(h), 1);
    int32_t db = DSOpen(path_.c_str());
    ASSERT_GE(db, 1);
    const std::pair<int32_t, const char*> records[] = {{3, "benzene"}, {5, "toluene"}, {8, "phenol"},
                                                       {9, "aniline"}, {12, "anisole"}};
    for (const auto& r : records) {
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &r.first, sizeof r.first), 1);
      ASSERT_EQ(DSPutField(2, r.second, -1), 1);
      ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    }
    DSClose(db);
  }
  void TearDown() override {
    DSEnd();
    std::string command = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    AutomationTest::TearDown();
    pl::SetPLBaseSpecificDispatcherCallback(nullptr);
  }

  DISPID Id(const char* name) {
    std::u16string wide(name, name + strlen(name));
    OLECHAR* names[1] = {reinterpret_cast<OLECHAR*>(wide.data())};
    DISPID id = 0;
    EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
  }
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
  std::string CurrentName() {
    LONG buf = 0, size = 0;
    VARIANT b = Make(VT_BYREF | VT_I4, [&buf](VARIANT& x) { x.plVal = &buf; });
    VARIANT s = Make(VT_BYREF | VT_I4, [&size](VARIANT& x) { x.plVal = &size; });
    if (CallLong("GetFieldBuffer", {Long(2), b, s}) != 1) return "<none>";
    uint32_t bytes = 0;
    const uint8_t* p = pl::PLGetPtrFromBufID(buf, &bytes);
    std::string text = p != nullptr ? std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), bytes)) : "<gone>";
    EXPECT_EQ(static_cast<LONG>(text.size() + 1), size);
    pl::FreePLBuffer(buf, true);
    return text;
  }

  std::string folder_;
  std::string path_;
};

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
  uint8_t* memory = pl::PLAllocatePLBuffer(sizeof query, &buf);
  ASSERT_NE(memory, nullptr);
  memcpy(memory, query, sizeof query);
  EXPECT_EQ(CallLong("ExecuteQueryFromBuffer", {Long(buf)}), 1);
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

}  // namespace
}  // namespace automation

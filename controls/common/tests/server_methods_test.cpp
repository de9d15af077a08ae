// The client's methods by name: the generated table (every name once, typed
// as the core's type library types it, up to date with its generator),
// calls by name with their checks and conversions, and a generated wrapper.
#include "controls/common/server_method_table.h"
#include "controls/common/vokadispatch.h"
#include "recording_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

using namespace voka_controls;
using testcore::RecordingServer;

namespace {

class ServerMethods : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    ResetClientModuleForTest();
    server_ = new RecordingServer;
    client_.SetServer("Voka.TestCore", 0);
  }
  void TearDown() override {
    client_.ReleaseServer();
    ResetClientModuleForTest();
    delete server_;
    ScratchHome::TearDown();
  }
  RecordingServer& server() { return *server_; }
  CVOKADispatch client_;

 private:
  RecordingServer* server_ = nullptr;
};

VARIANT Long(LONG v) {
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_I4;
  a.lVal = v;
  return a;
}

TEST(ServerMethodTable, HoldsEveryMethodOnceWithCodesForItsArguments) {
  size_t count = 0;
  const ServerMethodRow* rows = ServerMethodRows(&count);
  ASSERT_EQ(count, 619u);
  std::set<std::string> seen;
  size_t typed = 0;
  for (size_t i = 0; i < count; ++i) {
    std::string lower = rows[i].name;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(seen.insert(lower).second) << rows[i].name;
    if (rows[i].count < 0) continue;
    ++typed;
    EXPECT_EQ(static_cast<size_t>(rows[i].count), strlen(rows[i].codes)) << rows[i].name;
    EXPECT_NE(rows[i].number, 0) << rows[i].name;
  }
  EXPECT_GT(typed, 400u);
  // Found without regard to case, as the core finds names.
  const ServerMethodRow* r = FindServerMethod("getatomcoords");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->name, "GetAtomCoords");
  EXPECT_STREQ(r->codes, "\x03\x0a\x0a\x0a");
  EXPECT_EQ(FindServerMethod("NoSuchMethod"), nullptr);
  // A by-reference string drops the capacity the server supplies.
  r = FindServerMethod("GetRemoteDBServiceInfo");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->codes, "\x05\x0b\x0b\x0b");
  EXPECT_EQ(r->result, kResBool);
  // Host services come with their own types.
  r = FindServerMethod("GetOCXPointerFromName");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->number, 11907);
  EXPECT_EQ(r->result, kResDispatch);
}

TEST(ServerMethodTable, TheCommittedWrappersAreWhatTheGeneratorWrites) {
  std::string command = "python3 " VOKA_SOURCE_ROOT "/controls/common/tools/make_server_wrappers.py --check >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run controls/common/tools/make_server_wrappers.py";
}

TEST_F(ServerMethods, ATypedCallConvertsItsValuesAndRefusesWrongShapesBeforeSending) {
  server().Method("SetAtomCoords", 5040);
  server().Method("GetAtomCoords", 5039, [](DISPPARAMS* p, VARIANT*) {
    *p->rgvarg[2].pdblVal = 1.5;
    return S_OK;
  });
  ASSERT_EQ(client_.ConnectToServer(), 1);
  // A text "7" goes out as the 32-bit atom id, the reals as reals.
  VARIANT args[4];
  VariantInit(&args[0]);
  args[0].vt = VT_BSTR;
  args[0].bstrVal = VokaSysAllocStringA("7");
  args[1] = Long(1);
  args[2] = Long(2);
  args[3] = Long(3);
  ASSERT_EQ(client_.CallServerMethodForTest("setatomcoords", nullptr, args, 4), 1);
  const testcore::Call& set = server().calls.back();
  ASSERT_EQ(set.args.size(), 4u);
  EXPECT_EQ(set.args[3].vt, VT_I4);
  EXPECT_EQ(set.args[3].lVal, 7);
  EXPECT_EQ(set.args[0].vt, VT_R8);
  EXPECT_EQ(set.args[0].dblVal, 3.0);
  size_t before = server().calls.size();
  // A wrong count, a value that does not convert and a reference of the
  // wrong type send nothing.
  EXPECT_EQ(client_.CallServerMethodForTest("SetAtomCoords", nullptr, args, 3), 0);
  EXPECT_EQ(client_.GetLastResult(), DISP_E_BADPARAMCOUNT);
  SysFreeString(args[0].bstrVal);
  args[0].bstrVal = VokaSysAllocStringA("seven");
  EXPECT_EQ(client_.CallServerMethodForTest("SetAtomCoords", nullptr, args, 4), 0);
  EXPECT_EQ(client_.GetLastResult(), DISP_E_TYPEMISMATCH);
  VariantClear(&args[0]);
  LONG wrong = 0;
  double y = 0, z = 0;
  VARIANT refs[4];
  refs[0] = Long(4);
  for (int i = 1; i < 4; ++i) {
    VariantInit(&refs[i]);
    refs[i].vt = VT_R8 | VT_BYREF;
  }
  refs[1].vt = VT_I4 | VT_BYREF;
  refs[1].plVal = &wrong;
  refs[2].pdblVal = &y;
  refs[3].pdblVal = &z;
  EXPECT_EQ(client_.CallServerMethodForTest("GetAtomCoords", nullptr, refs, 4), 0);
  EXPECT_EQ(client_.GetLastResult(), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(server().calls.size(), before);
  // With the right references the answer comes back through them.
  double x = 0;
  refs[1].vt = VT_R8 | VT_BYREF;
  refs[1].pdblVal = &x;
  ASSERT_EQ(client_.CallServerMethodForTest("GetAtomCoords", nullptr, refs, 4), 1);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(client_.CallServerMethodForTest("NoSuchMethod", nullptr, nullptr, 0), 0);
  EXPECT_EQ(client_.GetLastResult(), DISP_E_UNKNOWNNAME);
}

TEST_F(ServerMethods, AnUntypedMethodGoesOutAsGivenAndResultsComeInTheirType) {
  // GetFieldTextBlankType is no method of the core's type library: its arguments
  // are the caller's.
  server().Method("GetFieldTextBlankType", 9038, [](DISPPARAMS*, VARIANT* r) {
    r->vt = VT_BSTR;
    r->bstrVal = VokaSysAllocStringA("benzene");
    return S_OK;
  });
  server().Method("GetTotalAtoms", 5001, [](DISPPARAMS*, VARIANT* r) {
    r->vt = VT_I2;  // a narrower answer than the method's
    r->iVal = 12;
    return S_OK;
  });
  server().Method("BeginDbUpdate", 9053, [](DISPPARAMS*, VARIANT* r) {
    r->vt = VT_I4;  // a flag answered as a number
    r->lVal = 1;
    return S_OK;
  });
  ASSERT_EQ(client_.ConnectToServer(), 1);
  VARIANT args[2];
  VariantInit(&args[0]);
  args[0].vt = VT_BSTR;
  args[0].bstrVal = VokaSysAllocStringA("2");
  args[1] = Long(80);
  VARIANT result;
  ASSERT_EQ(client_.CallServerMethodForTest("GetFieldTextBlankType", &result, args, 2), 1);
  EXPECT_EQ(testcore::Text(result), "benzene");
  VariantClear(&result);
  EXPECT_EQ(server().calls.back().args[1].vt, VT_BSTR);  // not converted
  VariantClear(&args[0]);
  VARIANT sketch = Long(3);
  ASSERT_EQ(client_.CallServerMethodForTest("GetTotalAtoms", &result, &sketch, 1), 1);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 12);
  ASSERT_EQ(client_.CallServerMethodForTest("BeginDbUpdate", &result, nullptr, 0), 1);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
}

TEST_F(ServerMethods, AGeneratedWrapperSharesItsCacheSlotWithCallsByName) {
  server().Method("GetAtomRealMass", 5107, [](DISPPARAMS* p, VARIANT* r) {
    r->vt = VT_R8;
    r->dblVal = p->rgvarg[0].lVal * 2.5;
    return S_OK;
  });
  ASSERT_EQ(client_.ConnectToServer(), 1);
  int lookups = server().lookups;
  EXPECT_EQ(client_.GetAtomRealMass(4), 10.0);
  VARIANT mol = Long(2), result;
  ASSERT_EQ(client_.CallServerMethodForTest("GetAtomRealMass", &result, &mol, 1), 1);
  EXPECT_EQ(result.dblVal, 5.0);
  EXPECT_EQ(server().lookups, lookups + 1);  // looked up once
}

}  // namespace

// Registration, named interfaces, client callbacks and the type libraries
// of extension libraries.
#include "pl/automation/tests/automation_test_support.h"

#include "core/files/tests/temp_home.h"

#include "pl/core/xil_libraries.h"
#include "platform/byte_order.h"
#include "platform/debug_output.h"
#include "platform/modules.h"
#include "platform/registry.h"

#include <unistd.h>

#include <fstream>

namespace automation {
namespace {

std::string Value(const std::string& key) {
  char text[400] = {};
  LONG size = sizeof text;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS) return "<none>";
  return text;
}

// The path of the running program, which registration writes both as the in-process server and as
// the type library's file.
std::string ProgramFile() {
  // The zeroed extra byte keeps the path terminated even if it fills MAX_PATH.
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(0, path, MAX_PATH);
  return path;
}

// Inputs of one registration and the names it must produce. Without /progid the ProgID is the
// server name plus "32" in the case given, so "VOKABASE" gives "VOKABASE32". Without /guid the
// name picks the class id, and there letter case makes no difference.
struct RegistrationCase {
  const char* name;
  const char* commandLine;
  const char* progId;
  const char* clsid;
};

// The registration tests write and delete keys that the other suites of
// this program register while they run in processes of their own: each
// keeps a registry of its own.
TEST(AutomationRegistration, WritesTheProgIdClassIdAndTypeLibraryKeys) {
  TempHome home;
  const RegistrationCase cases[] = {
      {"vokabase", "/regserver", "vokabase32", "{D090F402-67C2-11CE-8E00-444553540000}"},
      {"VOKABASE", "", "VOKABASE32", "{D090F402-67C2-11CE-8E00-444553540000}"},
      {"other", "", "other32", "{D090F403-67C2-11CE-8E00-444553540000}"},
      {"vokabase", "/regserver /progid=Mine.Base /guid={12345678-1234-5678-9ABC-DEF012345678}", "Mine.Base",
       "{12345678-1234-5678-9ABC-DEF012345678}"},
  };
  for (const RegistrationCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    ASSERT_EQ(RegisterAutomationServer(c.name, c.commandLine), 1);
    // Registration may open an OLE session but must close it again.
    EXPECT_EQ(VokaOleSessionDepth(), 0);
    std::string p = c.progId;
    EXPECT_EQ(Value(p), p + " OLE Automation Server");
    EXPECT_EQ(Value(p + "\\CLSID"), c.clsid);
    std::string k = std::string("CLSID\\") + c.clsid;
    EXPECT_EQ(Value(k), "IDispatch " + p);
    // Only the ProgID value carries the version suffix: "Mine.Base" gives "Mine.Base.v202" here
    // and plain "Mine.Base" in the next key.
    EXPECT_EQ(Value(k + "\\ProgID"), p + ".v202");
    EXPECT_EQ(Value(k + "\\VersionIndependentProgID"), p);
    EXPECT_EQ(Value(k + "\\InProcServer32"), ProgramFile());
  }
  // This key is found by the library's id, not by a class id, so one check after the loop is
  // enough.
  EXPECT_EQ(Value("TypeLib\\{07EAB7E0-8AC0-11CE-AE13-0020AF04BB6D}\\2.0\\0\\win32"), ProgramFile());
  EXPECT_EQ(Value("TypeLib\\{07EAB7E0-8AC0-11CE-AE13-0020AF04BB6D}\\2.0"), "BaseType");
}

TEST(AutomationRegistration, ARewriteRemovesWhatTheOldKeysHeld) {
  TempHome home;
  ASSERT_EQ(WriteAutomationRegistry("vokabase", ""), 1);
  // Plants a subkey that registration never writes. It can vanish only if the second write clears
  // the old tree before filling it.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "vokabase32\\Stale", REG_SZ, "x", 1), ERROR_SUCCESS);
  ASSERT_EQ(WriteAutomationRegistry("vokabase", ""), 1);
  EXPECT_EQ(Value("vokabase32\\Stale"), "<none>");
  EXPECT_EQ(Value("vokabase32"), "vokabase32 OLE Automation Server");
}

TEST(AutomationStart, WithoutARegisteredTypeLibraryTheStartFailsQuietly) {
  TempHome home;
  ResetAutomationForTest();
  // InitAutomation needs this entry to find the type library; the fixture registers it before its
  // own start for that reason.
  RegDeleteKey(HKEY_CLASSES_ROOT, "TypeLib\\{07EAB7E0-8AC0-11CE-AE13-0020AF04BB6D}\\2.0\\0\\win32");
  EXPECT_EQ(InitAutomation("oldebug"), 0);
  EXPECT_EQ(IsAutomationActive(), 0);
  // The command line's trace option is taken over even though the start then fails.
  EXPECT_EQ(GetAutomationTraceFlags(), kTraceStart);
  ResetAutomationForTest();
}

// Counts its references, as a stored interface must be counted.
class Counted final : public IUnknown {
 public:
  // Answers any interface id with the object itself. That is enough for counting references, but
  // no method beyond IUnknown's may be called through the pointer.
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Never deletes: the objects live on the test's stack, and refs is read after the last release.
  ULONG Release() override { return --refs; }
  // The one reference the test itself holds, so 1 means that nobody else holds the object.
  ULONG refs = 1;
};

TEST_F(AutomationTest, ANamedInterfaceStoredAgainInOtherCaseReplacesAndReleasesTheFirst) {
  Counted first, second;
  StoreNamedInterface("Grid", &first);
  EXPECT_EQ(first.refs, 2u);
  StoreNamedInterface("GRID", &second);
  // Names match without regard to case, so "GRID" takes over the entry of "Grid". The replaced
  // interface gives back the table's reference, and the count of names stays 1.
  EXPECT_EQ(first.refs, 1u);
  EXPECT_EQ(second.refs, 2u);
  EXPECT_EQ(NamedInterfaceCount(), 1);
  IUnknown* found = FindNamedInterface("grid", nullptr);
  EXPECT_EQ(found, &second);
  // Without an index pointer the lookup adds a reference that the caller must release.
  EXPECT_EQ(second.refs, 3u);
  found->Release();
  int32_t index = -1;
  EXPECT_EQ(FindNamedInterface("grid", &index), &second);
  EXPECT_EQ(index, 0);
  // With an index pointer the lookup only reports the place and adds no reference, so there is
  // nothing to release here.
  EXPECT_EQ(second.refs, 2u);
  DeleteNamedInterface("gRiD");
  EXPECT_EQ(second.refs, 1u);
  EXPECT_EQ(FindNamedInterface("grid", nullptr), nullptr);
  StoreNamedInterface("", &first);
  // An empty name is not stored.
  EXPECT_EQ(NamedInterfaceCount(), 0);
}

TEST_F(AutomationTest, TheRegistryHolds200NamesAndReusesAFreedSlot) {
  Counted object;
  // One name more than the table holds; the last store finds no room and must not keep a
  // reference.
  for (int i = 0; i < kMaxNamedInterfaces + 1; ++i) StoreNamedInterface(("n" + std::to_string(i)).c_str(), &object);
  EXPECT_EQ(NamedInterfaceCount(), kMaxNamedInterfaces);
  // The test's own reference plus 200 from the table.
  EXPECT_EQ(object.refs, 1u + kMaxNamedInterfaces);
  DeleteNamedInterface("n7");
  StoreNamedInterface("late", &object);
  int32_t index = -1;
  FindNamedInterface("late", &index);
  // "n7" was the eighth name stored and so sat in slot 7, the only free one when "late" arrives.
  EXPECT_EQ(index, 7);
  VokaDebugCaptureStart();
  // Closing inside the body lets go of the object while it still exists. TearDown closes once
  // more, so a second close has to be harmless.
  CloseAutomation();
  std::string said = VokaDebugCaptureStop();
  EXPECT_EQ(object.refs, 1u);
  // Interfaces still stored at the close are reported by name as well as released.
  EXPECT_NE(said.find("late  NOT FREED!!!!\n"), std::string::npos);
}

TEST_F(AutomationTest, ClientsStoreAndFetchInterfacesThroughTheHostServices) {
  Counted object;
  BSTR name = Text("Sheet");
  VARIANT iface;
  VariantInit(&iface);
  iface.vt = VT_UNKNOWN;
  iface.punkVal = &object;
  VARIANT result;
  VariantInit(&result);
  // The interface is converted to IDispatch through QueryInterface.
  ASSERT_EQ(Call(11906, {TextArg(name), iface}, &result), S_OK);
  // Only the table's reference was added; the one QueryInterface took for the conversion has been
  // given back.
  EXPECT_EQ(object.refs, 2u);
  ASSERT_EQ(Call(11907, {TextArg(name)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  // Counted is no IDispatch, so only the addresses can be compared.
  EXPECT_EQ(static_cast<void*>(result.pdispVal), static_cast<void*>(&object));
  // The fetched interface came with a reference of its own, which clearing the VARIANT releases.
  VariantClear(&result);
  ASSERT_EQ(Call(11908, {TextArg(name)}, &result), S_OK);
  // Back at the test's own reference: fetch and delete balanced the store.
  EXPECT_EQ(object.refs, 1u);
  SysFreeString(name);
}

// An extension library's one built-in (12000) calls the client back.
int32_t g_callbackAnswer = 0;
// The client writes here through the pointer that the callback hands it.
int32_t g_address = 0;
std::string g_firstText, g_lastText;
// Runs as built-in 12000: it makes both kinds of client call and returns the sum of the two
// answers.
void CallbackLibrary(uint16_t, XILArgs* record, XILCallbackProc) {
  // Each text has 300 bytes, which leaves room for the longer text the client sends back.
  char a[300] = "one", b[300] = "two", c[300] = "", d[300] = "", e[300] = "", f[300] = "six";
  char* texts[6] = {a, b, c, d, e, f};
  int32_t number = 5;
  g_callbackAnswer = InvokeClientCallback(7, 8, 9, &g_address);
  int32_t event = InvokeClientEvent(12, texts, &number);
  *static_cast<int32_t*>(record->result) = g_callbackAnswer + event;
  // Read after the event, so the globals show the client's replacements and not the texts sent.
  g_firstText = a;
  g_lastText = f;
}

// Adds an extension library to the started server. Of the members its type library describes, only
// 12000 has code behind it; the others exist to be refused.
class AutomationExtensionTest : public AutomationTest {
 protected:
  void SetUp() override {
    AutomationTest::SetUp();
    // Eight bytes of head, the record length 9 and the number 12000, then the nine-byte record
    // itself, whose last byte gives the result type.
    std::vector<uint8_t> args(8 + 9, 0);
    voka::PutLE32(args.data(), 9);
    voka::PutLE32(args.data() + 4, 12000);
    args[8 + 8] = 3;  // an integer result
    ASSERT_TRUE(pl::RegisterXIL(12000, 12000, args, CallbackLibrary));
    VokaTypeLibDesc d;
    d.libid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    d.name = "Extension";
    d.funcs.push_back({12000, "CallBack", VT_I4, 0, {}});
    VokaTypeLibFunc wide{12001, "TooManySlots", VT_VOID, 0, {}};
    // Five by-reference texts: the declaration is valid, but a call needs more room than the
    // argument record has.
    for (int i = 0; i < 5; ++i) wide.params.push_back({VT_BSTR, PARAMFLAG_FOUT});
    d.funcs.push_back(wide);
    VokaTypeLibFunc many{12002, "SixteenParams", VT_VOID, 0, {}};
    for (int i = 0; i < 16; ++i) many.params.push_back({VT_I4, PARAMFLAG_FIN});
    d.funcs.push_back(many);
    // Declares no parameters, so the count of a call can only come from the caller.
    d.funcs.push_back({-9, "Negative", VT_VOID, 0, {}});
    // The process id keeps test processes that run side by side off each other's file.
    path_ = "/tmp/automation-ext-" + std::to_string(getpid()) + ".tlb";
    std::vector<uint8_t> bytes = VokaWriteTypeLib(d);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before AddXILTypeLib reads it.
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(AddXILTypeLib(path_.c_str()), 1);
  }
  void TearDown() override {
    unlink(path_.c_str());
    AutomationTest::TearDown();
  }
  std::string path_;
};

TEST_F(AutomationExtensionTest, ABuiltInCallsTheClientBackOnlyWhenItsEventsAreOn) {
  FakeClient client;
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_DISPATCH;
  arg.pdispVal = &client;
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Call(11904, {arg}, &result), S_OK);
  // The automation object holds a reference to the client from here until it is released.
  EXPECT_EQ(client.refs, 2u);
  ASSERT_EQ(Call(12000, {}, &result), S_OK);
  // A stored client is not enough: until 11905 turns events on, both calls return 0 without
  // reaching it.
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(result.lVal, 0);
  ASSERT_EQ(Call(11905, {Long(0x101)}, &result), S_OK);  // the low byte counts
  ASSERT_EQ(Call(12000, {}, &result), S_OK);
  // The callback arrives as DISPID 3 and the event as DISPID 4, in the order the library makes
  // them.
  ASSERT_EQ(client.calls, (std::vector<DISPID>{3, 4}));
  // 2048 is LOCALE_SYSTEM_DEFAULT.
  EXPECT_EQ(client.lastLocale, 2048u);
  // The client records these values only for DISPID 3, so the later event leaves them standing.
  EXPECT_EQ(client.lastValues, (std::vector<LONG>{7, 8, 9}));
  EXPECT_EQ(g_address, 4242);
  // These types belong to the event, the last call: the code, six texts and the number.
  EXPECT_EQ(client.lastTypes.size(), 8u);
  EXPECT_EQ(client.lastTypes[0], VT_I4);
  EXPECT_EQ(client.lastTypes[1], VT_BYREF | VT_BSTR);
  EXPECT_EQ(client.lastTypes[7], VT_BYREF | VT_I4);
  // The client answers 77 to each of the two calls.
  EXPECT_EQ(result.lVal, 154);
  EXPECT_EQ(g_firstText, "one+");  // the client's answers replace the texts
  EXPECT_EQ(g_lastText, "six+");
  // Outside a call nothing reaches the client.
  EXPECT_EQ(InvokeClientCallback(999, 0, 0, nullptr), 0);
  object_->Release();
  object_ = nullptr;
  // Releasing the automation object drops its reference to the client, which must happen before
  // the client leaves the stack.
  EXPECT_EQ(client.refs, 1u);
}

TEST_F(AutomationExtensionTest, CallsBeyondTheRecordAreRefused) {
  VARIANT result;
  VariantInit(&result);
  BSTR texts[5] = {};
  std::vector<VARIANT> args;
  for (BSTR& t : texts) args.push_back(TextRef(&t));
  // Five arguments match the declaration, so this refusal comes from the record's limit and not
  // from a wrong count.
  EXPECT_EQ(Call(12001, args, &result), DISP_E_BADPARAMCOUNT);
  std::vector<VARIANT> sixteen(16, Long(1));
  // Sixteen parameters are more than a member record takes, so the member counts as unknown and
  // the direct lookup below fails too.
  EXPECT_EQ(Call(12002, sixteen, &result), DISP_E_MEMBERNOTFOUND);
  AutomationMember m;
  EXPECT_EQ(LookupAutomationMember(12002, &m), 0);
  // A negative DISPID takes the caller's count, which the record limits too.
  std::vector<VARIANT> nine(9, Long(1));
  EXPECT_EQ(Call(-9, nine, &result), DISP_E_BADPARAMCOUNT);
}

}  // namespace
}  // namespace automation

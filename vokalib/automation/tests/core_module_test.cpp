// The controls' client reaches the real core: "vokabase32" is registered by
// the library itself, created by its ProgID from the module loaded by file
// name, and serves the database calls the controls make on a database the
// layer made (Root 0, ID 1, Name 2).
#include "controls/common/server_method_table.h"
#include "controls/common/vokadispatch.h"
#include "platform/com_activation.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/typelib.h"
#include "platform/tests/scratch_home.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

class CoreModule : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(VOKALIB_MODULE_DIR);
    MakeDatabase();
  }
  void TearDown() override {
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }

  void MakeDatabase() {
    path_ = Scratch("sample.db");
    DSInit(10, nullptr);
    int32_t h = WSCreateOpen(path_.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "Name", 1, 20, 0, -1), 2);
    ASSERT_EQ(WSCreateClose(h), 1);
    int32_t db = DSOpen(path_.c_str());
    ASSERT_GE(db, 1);
    const std::pair<int32_t, const char*> records[] = {{3, "benzene"}, {5, "toluene"}, {8, "phenol"}};
    for (const auto& r : records) {
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &r.first, sizeof r.first), 1);
      ASSERT_EQ(DSPutField(2, r.second, -1), 1);
      ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    }
    DSClose(db);
    DSEnd();
  }

  // The module loaded by its file name registers itself and serves the
  // client.
  void ConnectToRegisteredCore(CVOKADispatch* client) {
    HMODULE module = LoadLibraryA("vokalib.dll");
    ASSERT_NE(module, 0u);
    auto reg = reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    client->SetServer("vokabase32", CLSCTX_INPROC_SERVER);
    ASSERT_EQ(client->ConnectToServer(), 1);
  }

  std::string path_;
};

TEST_F(CoreModule, TheClientOpensADatabaseAndReadsAnIdQuerysHitThroughTheRealCore) {
  CVOKADispatch client;
  client.SetServer("vokabase32", CLSCTX_INPROC_SERVER);
  // Not registered yet: no class for the ProgID.
  EXPECT_EQ(client.ConnectToServer(), -1);
  HMODULE module = LoadLibraryA("vokalib.dll");
  ASSERT_NE(module, 0u);
  auto reg = reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  ASSERT_NE(reg, nullptr);
  ASSERT_EQ(reg(), S_OK);
  char server[260] = {};
  LONG size = sizeof server;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "CLSID\\{D090F402-67C2-11CE-8E00-444553540000}\\InProcServer32", server, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(server, "vokalib.dll");

  ASSERT_EQ(client.ConnectToServer(), 1);
  int32_t db = client.OpenDb(path_.c_str());
  ASSERT_GE(db, 1);
  ASSERT_TRUE(client.PushDb(db));
  EXPECT_TRUE(client.IsDbLocal());
  EXPECT_EQ(client.GetFieldFromPathName("Name"), 2);
  EXPECT_EQ(client.GetFieldType(1), 3);
  ASSERT_TRUE(client.SetCursorContext(0));
  ASSERT_TRUE(client.ExecuteIDQuery("5"));
  EXPECT_EQ(client.GetCursorMaxIndex(), 1);
  ASSERT_TRUE(client.SetCursorIndex(1));
  int32_t id = 0;
  EXPECT_TRUE(client.GetFieldInteger(1, &id));
  EXPECT_EQ(id, 5);
  int32_t buffer = 0, bytes = 0;
  ASSERT_TRUE(client.GetFieldBuffer(2, &buffer, &bytes));
  EXPECT_EQ(bytes, 8);
  int32_t length = 0;
  void* text = client.BufIDToVoidPtr(buffer, &length);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(static_cast<const char*>(text), "toluene");
  client.DeleteBuffer(buffer);
  client.PopDb();
  client.CloseDb(db);
  client.ReleaseServer();
}

TEST_F(CoreModule, TheCoreServesTheCallsTheControlsMakeOfItsOtherGroups) {
  CVOKADispatch client;
  ConnectToRegisteredCore(&client);
  // The core knows GetRemoteDBServiceInfo: a level-2 server.
  EXPECT_EQ(client.ServerLevelForTest(), 2);
  testing::internal::CaptureStderr();
  client.SetFontOverride(1);
  client.SetUnits(3);
  client.AllowCursorChanges(FALSE);
  client.AllowCursorChanges(TRUE);
  // A local database's file names no remote connection.
  char hview[256] = "x", service[256] = "x", host[256] = "x";
  EXPECT_FALSE(client.GetRemoteDBServiceInfo(path_.c_str(), hview, service, host));
  EXPECT_STREQ(hview, "x");
  char user[256] = "x";
  EXPECT_FALSE(client.GetRemoteDBUserInfo(path_.c_str(), user));
  // The full-information open (protocol 3, TCP/IP) of a local file opens
  // it as OpenDb does; a file that is no database, or a protocol the layer
  // does not know, gives -1.
  int32_t db = client.OpenDbWithFullInfo(path_.c_str(), 3, "localhost", "me", "pw", "voka", "127.0.0.1", "5432");
  EXPECT_GE(db, 1) << std::hex << client.GetLastResult();
  client.CloseDb(db);
  EXPECT_EQ(client.OpenDbWithFullInfo(path_.c_str(), 0, "localhost", "me", "pw", "voka", "", ""), -1);
  EXPECT_EQ(client.OpenDbWithFullInfo(Scratch("none.db").c_str(), 3, "localhost", "me", "pw", "voka", "", ""), -1);
  // The default font of new molecule labels is the core's default text
  // font, which the PL's default text font starts from.
  client.OLSetDefaultMolFont("Courier New", 140, 3);
  VARIANT font[3];
  char face[64] = {};
  int32_t size = 0, style = 0;
  BSTR faceText = nullptr;
  VariantInit(&font[0]);
  font[0].vt = VT_BSTR | VT_BYREF;
  font[0].pbstrVal = &faceText;
  VariantInit(&font[1]);
  font[1].vt = VT_I4 | VT_BYREF;
  font[1].plVal = &size;
  VariantInit(&font[2]);
  font[2].vt = VT_I4 | VT_BYREF;
  font[2].plVal = &style;
  ASSERT_EQ(client.CallServerMethodForTest("GetDefaultTextFont", nullptr, font, 3), 1);
  VokaBstrToAnsi(faceText, face, sizeof face);
  SysFreeString(faceText);
  EXPECT_STREQ(face, "Courier New");
  EXPECT_EQ(size, 140);
  EXPECT_EQ(style, 3);
  // The built-in of the same work (8067), by name.
  VARIANT mol[3];
  VariantInit(&mol[0]);
  mol[0].vt = VT_BSTR;
  mol[0].bstrVal = VokaSysAllocStringA("Arial");
  mol[1].vt = VT_I4;
  mol[1].lVal = 100;
  mol[2].vt = VT_I4;
  mol[2].lVal = 0;
  EXPECT_EQ(client.CallServerMethodForTest("SetDefaultMolFont", nullptr, mol, 3), 1);
  VariantClear(&mol[0]);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("Undefined Intrinsic"), std::string::npos) << said;
  client.ReleaseServer();
}

// The add-ins' record copy through an SD file, by the methods' names: the
// hit list goes out, and read back with the options 7, 4 and 1 each record
// comes in again as a new record of its own.
// The sequence calls build residues from the residue maps shipped beside
// the program, starting from the built-in sequence type when no map is
// named, and write the sequence out.
TEST_F(CoreModule, TheCoreBuildsASequenceFromTheShippedResidueMaps) {
  CVOKADispatch client;
  ConnectToRegisteredCore(&client);
  int32_t sketch = client.CreateMol();
  ASSERT_GT(sketch, 0);
  int32_t first = client.CreateSequence(sketch, "", "W", 0, 0);
  ASSERT_GT(first, 0);
  EXPECT_GT(client.AppendResidueToSequence(first, "aas.map", "A"), 0);
  std::string written = Scratch("core.seq");
  EXPECT_TRUE(client.WriteSequenceFile(first, written.c_str(), '-'));
  std::ifstream in(written);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  EXPECT_EQ(line, "WA");
  client.ReleaseServer();
}

TEST_F(CoreModule, AHitListGoesOutAsAnSDFileAndComesBackAsNewRecords) {
  CVOKADispatch client;
  ConnectToRegisteredCore(&client);
  int32_t db = client.OpenDb(path_.c_str());
  ASSERT_GE(db, 1);
  ASSERT_TRUE(client.PushDb(db));
  ASSERT_TRUE(client.ExecuteQuery("ID > 4"));
  ASSERT_EQ(client.GetCursorMaxIndex(), 2);
  std::string sd = Scratch("hits.sdf");
  ASSERT_TRUE(client.WriteSDFile(sd.c_str()));
  ASSERT_TRUE(client.ReadSDFile(sd.c_str(), 7, 4, 1));
  EXPECT_EQ(client.GetCursorMaxIndex(), 2);  // what was read
  ASSERT_TRUE(client.ExecuteIDQuery("5"));
  EXPECT_EQ(client.GetCursorMaxIndex(), 2);
  ASSERT_TRUE(client.SetCursorIndex(2));
  char name[64] = {};
  EXPECT_TRUE(client.GetFieldText(2, name));
  EXPECT_STREQ(name, "toluene");
  EXPECT_FALSE(client.ReadSDFile(Scratch("none.sdf").c_str(), 7, 4, 1));
  client.PopDb();
  client.CloseDb(db);
  client.ReleaseServer();
}

// DllUnregisterServer takes back what DllRegisterServer wrote: no class,
// ProgID or type library of the core is left; with nothing registered it
// stops at the type library.
TEST_F(CoreModule, UnregisteringLeavesNoClassProgIdOrTypeLibrary) {
  HMODULE module = LoadLibraryA("vokalib.dll");
  ASSERT_NE(module, 0u);
  auto reg = reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  auto unreg =
      reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
  ASSERT_NE(reg, nullptr);
  ASSERT_NE(unreg, nullptr);
  const char* keys[] = {"vokabase32", "CLSID\\{D090F402-67C2-11CE-8E00-444553540000}",
                        "TypeLib\\{07EAB7E0-8AC0-11CE-AE13-0020AF04BB6D}"};
  auto present = [](const char* key) {
    HKEY h = 0;
    if (RegOpenKey(HKEY_CLASSES_ROOT, key, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
  };
  // Another server's entries stay.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "vokadraw32\\CLSID", REG_SZ, "x", 1), ERROR_SUCCESS);
  ASSERT_EQ(reg(), S_OK);
  for (const char* key : keys) EXPECT_TRUE(present(key)) << key;
  EXPECT_EQ(unreg(), S_OK);
  for (const char* key : keys) EXPECT_FALSE(present(key)) << key;
  EXPECT_TRUE(present("vokadraw32"));
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgIDA("vokabase32", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(unreg(), SELFREG_E_TYPELIB);
  FreeLibrary(module);
}

// The client's table against the real core: every typed method is the
// core's method of that number with those argument types; every untyped
// one is no method of the core; the program-object methods the core leaves
// out are not found.
TEST_F(CoreModule, TheClientsMethodTableMatchesTheCoresTypeLibrary) {
  CVOKADispatch client;
  ConnectToRegisteredCore(&client);
  IDispatch* core = client.Server();
  ITypeInfo* info = nullptr;
  ASSERT_EQ(core->GetTypeInfo(0, 0, &info), S_OK);
  ITypeComp* comp = nullptr;
  ASSERT_EQ(info->GetTypeComp(&comp), S_OK);
  const std::set<std::string> leftOut = {"ExecutePLProgram", "UnloadPLProgram", "IsPLProgramLoaded",
                                         "GetPLStartupProgramName", "GetPLStartupLock", "GetTotalPLObjs",
                                         "GetPLObjIndex", "GetPLObjName", "GetPLObjDescription",
                                         "UnloadPLObj", "IsPLObjLoaded"};
  size_t count = 0;
  const voka_controls::ServerMethodRow* rows = voka_controls::ServerMethodRows(&count);
  for (size_t i = 0; i < count; ++i) {
    const voka_controls::ServerMethodRow& r = rows[i];
    std::u16string wide(r.name, r.name + strlen(r.name));
    LPOLESTR names[1] = {reinterpret_cast<LPOLESTR>(wide.data())};
    DISPID id = 0;
    HRESULT hr = core->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (r.count < 0 || leftOut.count(r.name) != 0) {
      EXPECT_TRUE(FAILED(hr)) << r.name << " is served by the core";
      continue;
    }
    ASSERT_EQ(hr, S_OK) << r.name;
    EXPECT_EQ(id, r.number) << r.name;
    ITypeInfo* bound = nullptr;
    DESCKIND kind = DESCKIND_NONE;
    BINDPTR ptr{};
    ASSERT_EQ(comp->Bind(names[0], 0, INVOKE_FUNC, &bound, &kind, &ptr), S_OK);
    ASSERT_EQ(kind, DESCKIND_FUNCDESC) << r.name;
    ASSERT_EQ(ptr.lpfuncdesc->cParams, r.count) << r.name;
    for (int k = 0; k < r.count; ++k) {
      const ELEMDESC& e = ptr.lpfuncdesc->lprgelemdescParam[k];
      bool out = (e.paramdesc.wParamFlags & PARAMFLAG_FOUT) != 0;
      uint8_t code = static_cast<uint8_t>(r.codes[k]);
      bool reference = code >= 7 && code <= 11;
      EXPECT_EQ(out, reference) << r.name << " argument " << k;
    }
    bound->ReleaseFuncDesc(ptr.lpfuncdesc);
    bound->Release();
  }
  comp->Release();
  info->Release();
  client.ReleaseServer();
}

}  // namespace

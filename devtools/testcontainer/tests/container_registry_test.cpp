// The container as a COM client of modules another program registered:
// objreg32 runs in its own process on the same settings root, and the
// container, which loads nothing itself, reaches every class through the
// registry (ProgID, class id, in-process server) - the controls and the
// core's "vokabase32" that the controls create.
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "devtools/testcontainer/tests/form_fixture.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/typelib.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace testcontainer {
namespace {

class ContainerAfterRegistration : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(CONTAINER_MODULE_DIR);
  }
  void TearDown() override {
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }
  // objreg32 beside the modules, on this test's settings root.
  int RunObjreg(const std::string& switches) {
    std::string command = "cd '" CONTAINER_MODULE_DIR "' && ./objreg32 /s " + switches + " 2>/dev/null";
    return std::system(command.c_str());
  }
  static std::string Value(const char* key) {
    char text[300] = {};
    LONG size = sizeof text;
    return RegQueryValue(HKEY_CLASSES_ROOT, key, text, &size) == ERROR_SUCCESS ? text : "<none>";
  }
};

// One member of a type description: its name, how it is invoked, what it
// returns and its parameters' types.
struct Member {
  std::string name;
  WORD invkind = 0;
  VARTYPE returnVt = VT_EMPTY;
  std::vector<VARTYPE> params;
};

void ReadMembers(ITypeInfo* info, std::map<MEMBERID, Member>* members) {
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  for (WORD i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* desc = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
    Member m;
    BSTR name = nullptr;
    EXPECT_EQ(info->GetDocumentation(desc->memid, &name), S_OK);
    char text[64] = {};
    VokaBstrToAnsi(name, text, sizeof text);
    SysFreeString(name);
    m.name = text;
    m.invkind = static_cast<WORD>(desc->invkind);
    m.returnVt = desc->elemdescFunc.tdesc.vt;
    for (SHORT p = 0; p < desc->cParams; ++p) m.params.push_back(desc->lprgelemdescParam[p].tdesc.vt);
    (*members)[desc->memid] = m;
    info->ReleaseFuncDesc(desc);
  }
  info->ReleaseTypeAttr(attr);
}

TEST_F(ContainerAfterRegistration, ClassesRegisteredByAnotherProcessFillTheForm) {
  ASSERT_EQ(RunObjreg("/cleanup /server=curdir /qeldb=curdir /qelbox=curdir"), 0);
  // The core's class and its type library name the library's file, which
  // any process that loads it resolves, not the program that registered.
  EXPECT_EQ(Value("CLSID\\{D090F402-67C2-11CE-8E00-444553540000}\\InprocServer32"), "vokalib.dll");
  EXPECT_EQ(Value("TypeLib\\{07EAB7E0-8AC0-11CE-AE13-0020AF04BB6D}\\2.0\\0\\win32"), "vokalib.dll");
  std::string database = Scratch("collection.db");
  std::string error;
  ASSERT_TRUE(MakeDatabaseFromSDFile(database, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;

  TestContainer form;
  PlacedControl* box = PlaceDbAndFirstBox(&form, database, "SOURCE");
  ASSERT_NE(box, nullptr);
  PlacedControl* db = form.Find("DB1");
  ASSERT_EQ(db->PutText("QueryString", "ID = 2"), S_OK);
  VARIANT found;
  ASSERT_EQ(db->Call("Search", nullptr, 0, &found), S_OK);
  EXPECT_EQ(found.vt, VT_BOOL);
  EXPECT_NE(found.boolVal, 0);
  EXPECT_EQ(box->GetText("DisplayString"), "samples");
}

// The database control's module starts by loading the OLE 1 server
// library, kept for the rest of the process. Run alone, nothing else here
// has loaded it before.
TEST_F(ContainerAfterRegistration, TheDatabaseModuleLoadsTheOle1ServerLibraryForTheProcess) {
  TestContainer form;
  ASSERT_EQ(form.RegisterModule("qeldb.ocx"), S_OK);
  HMODULE ole1 = GetModuleHandleA("OLESVR32.DLL");
  ASSERT_NE(ole1, 0u);
  EXPECT_NE(GetProcAddress(ole1, "OleRegisterServer"), nullptr);
  EXPECT_EQ(form.UnregisterModule("qeldb.ocx"), S_OK);
}

// The program run on a script, as a user runs it: a form whose editable
// text box put its edit menu on the form ends with status 0 (the form's
// window, which goes last, still reads the form's tables).
TEST_F(ContainerAfterRegistration, TheProgramRunsAFormWithAnEditableBoxAndEndsCleanly) {
  ASSERT_EQ(RunObjreg("/cleanup /server=curdir /qeldb=curdir /qelbox=curdir"), 0);
  const std::string database = Scratch("collection.db");
  const std::string script = Scratch("form.script"), out = Scratch("form.out");
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f,
          "makedb \"%s\" \"%s\"\n"
          "place QELDB.QELDBControl.1 DB1\nset DB1 Database \"%s\"\nset DB1 DataControlName Box1\n"
          "place QELBox.QelBoxCtrl.1 Box1\nset Box1 DBControlName DB1\nset Box1 FieldName SOURCE\n"
          "set Box1 EnableDataEdit True\ncall DB1 Search\nshow Box1 20 20 300 60\n",
          database.c_str(), VOKA_SOURCE_ROOT "/samples/collection.sdf", database.c_str());
  fclose(f);
  const std::string command =
      "cd '" CONTAINER_MODULE_DIR "' && ./testcontainer '" + script + "' > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string printed;
  f = fopen(out.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[512];
  while (fgets(line, sizeof line, f) != nullptr) printed += line;
  fclose(f);
  EXPECT_NE(printed.find("shown Box1"), std::string::npos) << printed;
}

// A property browser asks a placed box for its type information: the
// dispatch interface as registration published it, with every property and
// method the box answers by name, methods with their parameters.
TEST_F(ContainerAfterRegistration, ThePlacedBoxDescribesItsWholeDispatchInterface) {
  ASSERT_EQ(RunObjreg("/cleanup /server=curdir /qeldb=curdir /qelbox=curdir"), 0);
  TestContainer form;
  PlacedControl* box = form.Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  IDispatch* dispatch = box->Dispatch();
  UINT count = 0;
  ASSERT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* extra = nullptr;
  EXPECT_EQ(dispatch->GetTypeInfo(1, 0, &extra), DISP_E_BADINDEX);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
  ASSERT_NE(info, nullptr);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  char iid[40];
  StringFromGUID2A(attr->guid, iid, sizeof iid);
  EXPECT_STREQ(iid, "{38753DA0-EADC-101B-A669-444553540000}");
  info->ReleaseTypeAttr(attr);
  std::map<MEMBERID, Member> members;
  ReadMembers(info, &members);
  info->Release();
  // Properties 1 to 54 and the four stock ones, ten methods and the stock
  // Refresh.
  EXPECT_EQ(members.size(), 69u);
  for (MEMBERID id = 1; id <= 63; ++id) EXPECT_EQ(members.count(id), 1u) << id;
  for (MEMBERID id : {-501, -504, -513, -515, -550, -552}) EXPECT_EQ(members.count(id), 1u) << id;
  const WORD readWrite = INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT;
  const struct {
    MEMBERID id;
    const char* name;
    WORD invkind;
    VARTYPE returnVt;
    std::vector<VARTYPE> params;
  } kCases[] = {
      {14, "MoleculeFont", readWrite, VT_DISPATCH, {}},
      {15, "TextFont", readWrite, VT_DISPATCH, {}},
      {-550, "Refresh", INVOKE_FUNC, VT_VOID, {}},
      {55, "Paste", INVOKE_FUNC, VT_BOOL, {}},
      {56, "Copy", INVOKE_FUNC, VT_BOOL, {}},
      {57, "Cut", INVOKE_FUNC, VT_BOOL, {}},
      {58, "Layout", INVOKE_FUNC, VT_VOID, {}},
      {59, "StartDragDrop", INVOKE_FUNC, VT_VOID, {}},
      {60, "EditData", INVOKE_FUNC, VT_BOOL, {VT_I4}},
      {61, "CancelEditData", INVOKE_FUNC, VT_VOID, {}},
      {62, "Fetch", INVOKE_FUNC, VT_VOID, {VT_BOOL}},
      {63, "Clear", INVOKE_FUNC, VT_BOOL, {}},
      {-552, "AboutBox", INVOKE_FUNC, VT_VOID, {}},
      {13, "TotRecords", INVOKE_PROPERTYGET, VT_I4, {}},
  };
  for (const auto& c : kCases) {
    const Member& m = members[c.id];
    EXPECT_EQ(m.name, c.name) << c.id;
    EXPECT_EQ(m.invkind, c.invkind) << c.name;
    EXPECT_EQ(m.returnVt, c.returnVt) << c.name;
    EXPECT_EQ(m.params, c.params) << c.name;
  }
  // What the library names, the box answers by that name and id.
  for (const auto& [id, m] : members) {
    DISPID byName = 0;
    std::u16string wide(m.name.begin(), m.name.end());
    LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(wide.data())};
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &byName), S_OK) << m.name;
    EXPECT_EQ(byName, id) << m.name;
  }
}

// The same for the database control: its dispatch interface as registered,
// every property with its type and access, every method with its
// parameters, each name answered with its id by the control.
TEST_F(ContainerAfterRegistration, ThePlacedDatabaseControlDescribesItsWholeDispatchInterface) {
  ASSERT_EQ(RunObjreg("/cleanup /server=curdir /qeldb=curdir /qelbox=curdir"), 0);
  TestContainer form;
  PlacedControl* db = form.Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  IDispatch* dispatch = db->Dispatch();
  UINT count = 0;
  ASSERT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* extra = nullptr;
  EXPECT_EQ(dispatch->GetTypeInfo(1, 0, &extra), DISP_E_BADINDEX);
  EXPECT_EQ(extra, nullptr);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
  ASSERT_NE(info, nullptr);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  char iid[40];
  StringFromGUID2A(attr->guid, iid, sizeof iid);
  EXPECT_STREQ(iid, "{41C2CFE1-2D9D-101C-A17D-444553540000}");
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  info->ReleaseTypeAttr(attr);
  std::map<MEMBERID, Member> members;
  ReadMembers(info, &members);
  info->Release();
  const WORD rw = INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT, get = INVOKE_PROPERTYGET, func = INVOKE_FUNC;
  const VARTYPE byRef = VT_BSTR | VT_BYREF;
  const struct {
    MEMBERID id;
    const char* name;
    WORD invkind;
    VARTYPE returnVt;
    std::vector<VARTYPE> params;
  } kCases[] = {
      {1, "Database", rw, VT_BSTR, {}},
      {2, "DBID", rw, VT_I4, {}},
      {3, "DataOrQuery", rw, VT_BOOL, {}},
      {4, "QueryString", rw, VT_BSTR, {}},
      {5, "Filter", rw, VT_BOOL, {}},
      {6, "ShowHostErrors", rw, VT_BOOL, {}},
      {7, "EnableServerEvents", rw, VT_BOOL, {}},
      {8, "ObjLib", get, VT_DISPATCH, {}},
      {9, "DataControlName", rw, VT_BSTR, {}},
      {10, "EventReturnValue", rw, VT_I4, {}},
      {11, "EventHandled", rw, VT_BOOL, {}},
      {12, "RunningAsServer", get, VT_BOOL, {}},
      {13, "OLEErrorCode", get, VT_I4, {}},
      {14, "Debug", rw, VT_I4, {}},
      {15, "Name", rw, VT_BSTR, {}},
      {16, "RecordsBefore", rw, VT_I4, {}},
      {17, "RecordsAfter", rw, VT_I4, {}},
      {18, "LoginDialogOptions", rw, VT_I4, {}},
      {19, "RAFOpenProgressMessage", rw, VT_BSTR, {}},
      {20, "OleAutomationProgID", rw, VT_BSTR, {}},
      {21, "DeferExternalLinking", rw, VT_BOOL, {}},
      {22, "BuildQuery", func, VT_I4, {}},
      {23, "Search", func, VT_BOOL, {}},
      {24, "Interrupt", func, VT_VOID, {}},
      {25, "ReadList", func, VT_BOOL, {VT_BSTR, VT_BOOL}},
      {26, "WriteList", func, VT_BOOL, {VT_BSTR, VT_BOOL}},
      {27, "CheckQuery", func, VT_I4, {}},
      {28, "ReadMolFile", func, VT_I4, {VT_BSTR, byRef, byRef}},
      {29, "ReadRxnFile", func, VT_I4, {VT_BSTR}},
      {30, "StartCache", func, VT_I4, {}},
      {31, "StopCache", func, VT_I4, {}},
      {32, "SetHelpParameters", func, VT_VOID, {VT_BSTR, VT_I4}},
      {33, "ShowLoginDialog", func, VT_VOID, {}},
      {-552, "AboutBox", func, VT_VOID, {}},
  };
  EXPECT_EQ(members.size(), sizeof kCases / sizeof kCases[0]);
  for (const auto& c : kCases) {
    ASSERT_EQ(members.count(c.id), 1u) << c.name;
    const Member& m = members[c.id];
    EXPECT_EQ(m.name, c.name) << c.id;
    EXPECT_EQ(m.invkind, c.invkind) << c.name;
    EXPECT_EQ(m.returnVt, c.returnVt) << c.name;
    EXPECT_EQ(m.params, c.params) << c.name;
  }
  for (const auto& [id, m] : members) {
    DISPID byName = 0;
    std::u16string wide(m.name.begin(), m.name.end());
    LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(wide.data())};
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &byName), S_OK) << m.name;
    EXPECT_EQ(byName, id) << m.name;
  }
}

// The events a container's script answers, as the registered library
// describes them to the container: every event with its parameters, the
// answers by reference.
TEST_F(ContainerAfterRegistration, TheRegisteredDatabaseLibraryDescribesEveryEventWithItsParameters) {
  ASSERT_EQ(RunObjreg("/cleanup /server=curdir /qeldb=curdir /qelbox=curdir"), 0);
  GUID libid{}, events{};
  ASSERT_EQ(CLSIDFromStringA("{41C2CFE3-2D9D-101C-A17D-444553540000}", &libid), S_OK);
  ASSERT_EQ(CLSIDFromStringA("{41C2CFE2-2D9D-101C-A17D-444553540000}", &events), S_OK);
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadRegTypeLib(libid, 1, 30, 0, &lib), S_OK);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(events, &info), S_OK);
  lib->Release();
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_NE(attr->wTypeFlags & TYPEFLAG_FSOURCE, 0);
  info->ReleaseTypeAttr(attr);
  std::map<MEMBERID, Member> found;
  ReadMembers(info, &found);
  info->Release();
  const VARTYPE byRef = VT_BSTR | VT_BYREF;
  const struct {
    MEMBERID id;
    const char* name;
    std::vector<VARTYPE> params;
  } kCases[] = {
      {1, "HostError", {}},
      {2, "FlushParent", {}},
      {3, "Commit", {}},
      {4, "Prompt", {VT_BSTR, byRef, VT_BOOL}},
      {5, "ExtRegPrompt", {VT_BSTR, byRef}},
      {6, "NetworkInfo", {VT_I4, byRef, byRef, byRef, byRef, byRef, byRef}},
      {7, "ConnectPassword", {VT_BSTR, byRef}},
      {8, "DBPassword", {VT_BSTR, byRef}},
      {9, "RemoteOpenDialog", {VT_I4}},
      {10, "CloseDB", {}},
      {11, "Progress", {VT_I4, VT_I4, VT_BSTR}},
      {12, "ExportImport", {VT_I4}},
      {13, "Busy", {}},
      {14, "Interrupt", {}},
  };
  EXPECT_EQ(found.size(), sizeof kCases / sizeof kCases[0]);
  for (const auto& c : kCases) {
    EXPECT_EQ(found[c.id].name, c.name) << c.id;
    EXPECT_EQ(found[c.id].params, c.params) << c.name;
  }
}

}  // namespace
}  // namespace testcontainer

// The database-control module: its type library, the class object and
// self-registration of the control and its property page.
#include "controls/qeldb/qeldb_module.h"

#include "controls/common/control_module.h"
#include "controls/common/ole1_server_library.h"
#include "controls/qeldb/db_control.h"
#include "controls/qeldb/db_ids.h"


namespace qeldb {
namespace {

// Each row gives a member's dispatch id, its name, its result type, then the invoke kind and
// parameter types where the defaults do not serve. The ids are a contract with compiled
// containers, so a member keeps its number and the control's own Invoke must answer to the same
// one. Parameters stand in call order, while DISPPARAMS carries them reversed: for ReadMolFile the
// first VT_BSTR arrives as rgvarg[2].
const voka_controls::TypeLibMember kMembers[] = {
    {1, "Database", VT_BSTR},          {2, "DBID", VT_I4},
    {3, "DataOrQuery", VT_BOOL},       {4, "QueryString", VT_BSTR},
    {5, "Filter", VT_BOOL},            {6, "ShowHostErrors", VT_BOOL},
    {7, "EnableServerEvents", VT_BOOL}, {8, "ObjLib", VT_DISPATCH, INVOKE_PROPERTYGET},
    {9, "DataControlName", VT_BSTR},   {10, "EventReturnValue", VT_I4},
    {11, "EventHandled", VT_BOOL},     {12, "RunningAsServer", VT_BOOL, INVOKE_PROPERTYGET},
    {13, "OLEErrorCode", VT_I4, INVOKE_PROPERTYGET},       {14, "Debug", VT_I4},
    {15, "Name", VT_BSTR},             {16, "RecordsBefore", VT_I4},
    {17, "RecordsAfter", VT_I4},       {18, "LoginDialogOptions", VT_I4},
    {19, "RAFOpenProgressMessage", VT_BSTR}, {20, "OleAutomationProgID", VT_BSTR},
    {21, "DeferExternalLinking", VT_BOOL}, {22, "BuildQuery", VT_I4, INVOKE_FUNC},
    {23, "Search", VT_BOOL, INVOKE_FUNC},           {24, "Interrupt", VT_VOID, INVOKE_FUNC},
    {25, "ReadList", VT_BOOL, INVOKE_FUNC, {VT_BSTR, VT_BOOL}},
    {26, "WriteList", VT_BOOL, INVOKE_FUNC, {VT_BSTR, VT_BOOL}},
    {27, "CheckQuery", VT_I4, INVOKE_FUNC},
    {28, "ReadMolFile", VT_I4, INVOKE_FUNC, {VT_BSTR, VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF}},
    {29, "ReadRxnFile", VT_I4, INVOKE_FUNC, {VT_BSTR}},
    {30, "StartCache", VT_I4, INVOKE_FUNC},
    {31, "StopCache", VT_I4, INVOKE_FUNC},
    {32, "SetHelpParameters", VT_VOID, INVOKE_FUNC, {VT_BSTR, VT_I4}},
    {33, "ShowLoginDialog", VT_VOID, INVOKE_FUNC},  {-552, "AboutBox", VT_VOID, INVOKE_FUNC},
};

// Ids and argument types of the events a container's sink receives; closing an open database, for
// instance, arrives there as id 10 with no arguments. A VT_BYREF string is one the container can
// answer through.
const std::vector<voka_controls::TypeLibEvent> kEvents = {
    {1, "HostError", {}},
    {2, "FlushParent", {}},
    {3, "Commit", {}},
    {4, "Prompt", {VT_BSTR, VT_BSTR | VT_BYREF, VT_BOOL}},
    {5, "ExtRegPrompt", {VT_BSTR, VT_BSTR | VT_BYREF}},
    {6, "NetworkInfo",
     {VT_I4, VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF,
      VT_BSTR | VT_BYREF}},
    {7, "ConnectPassword", {VT_BSTR, VT_BSTR | VT_BYREF}},
    {8, "DBPassword", {VT_BSTR, VT_BSTR | VT_BYREF}},
    {9, "RemoteOpenDialog", {VT_I4}},
    {10, "CloseDB", {}},
    {11, "Progress", {VT_I4, VT_I4, VT_BSTR}},
    {12, "ExportImport", {VT_I4}},
    {13, "Busy", {}},
    {14, "Interrupt", {}},
};

// The version is kept as numbers and written in two ways: minor 30 shows as "1.30" under the class
// but as hexadecimal "1.1e" under the TypeLib key.
VokaTypeLibDesc LibraryDesc() {
  VokaTypeLibDesc d;
  d.libid = kDbTypeLibId;
  d.major = kVersionMajor;
  d.minor = kVersionMinor;
  d.name = "QELDBLib";
  d.iid = kDbDispatchIid;
  d.interfaceName = "_DQELDB";
  d.events.iid = kDbEventsIid;
  d.events.name = "_DQELDBEvents";
  return d;
}

// Must stay below kEvents: that vector is filled when the module loads, in order of definition,
// and would still be empty for an object constructed above it.
const voka_controls::ControlTypeLib g_typeLib(kDbModuleName, LibraryDesc(), kMembers,
                                              sizeof kMembers / sizeof kMembers[0], kEvents);

// The library id and version repeat those of LibraryDesc, so that the class entry points at the
// library registered with it.
VokaControlClassDesc ControlClass() {
  VokaControlClassDesc d;
  d.clsid = kDbClsid;
  d.progId = kDbProgId;
  d.typeName = kDbTypeName;
  d.moduleFile = kDbModuleFile;
  d.bitmapId = 1;
  d.miscStatus = kDbMiscStatus;
  d.libid = kDbTypeLibId;
  d.major = kVersionMajor;
  d.minor = kVersionMinor;
  return d;
}

// A new control starts without a reference, so the one added here belongs to the caller, who must
// release it.
IDispatch* NewControl() {
  auto* control = new CDbctl32Ctrl;
  control->AddRef();
  return control;
}

// One static factory serves every request for the class object; its lock count also keeps the
// module loaded.
voka_controls::ControlClassFactory g_factory(&NewControl);

}  // namespace

const VokaResourceEntry* TypeLibResourceForTest() { return g_typeLib.Resource(); }

}  // namespace qeldb

using namespace qeldb;

// The result is cleared before the class is checked, so a caller asking for another class gets
// null along with the error.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // The property page's class object comes with the page.
  if (!IsEqualCLSID(clsid, kDbClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

// Both counts matter: a container may hold a lock with no control alive, or a control with no
// lock.
HRESULT DllCanUnloadNow() { return LiveControlCount() == 0 && g_factory.Locks() == 0 ? S_OK : S_FALSE; }

// The control's step comes first and its error is passed on unchanged, so a failure there returns
// before the page is written. A failure of the page is reported as SELFREG_E_CLASS.
HRESULT DllRegisterServer() {
  HRESULT hr = voka_controls::RegisterControlModule(kDbModuleName, ControlClass());
  if (FAILED(hr)) return hr;
  return FAILED(VokaRegisterPageClass(kDbPageClsid, kDbPageName, kDbModuleFile)) ? SELFREG_E_CLASS : S_OK;
}

// Same order as registration. With nothing registered the first step already fails, so a second
// call in a row returns an error, not S_OK.
HRESULT DllUnregisterServer() {
  HRESULT hr = voka_controls::UnregisterControlModule(ControlClass());
  if (FAILED(hr)) return hr;
  return FAILED(VokaUnregisterClass(kDbPageClsid, nullptr)) ? SELFREG_E_CLASS : S_OK;
}

// The start-up step runs on process attach alone; other reasons do nothing and still answer TRUE.
BOOL DllMain(HMODULE, DWORD reason, void*) {
  constexpr DWORD kProcessAttach = 1;
  if (reason == kProcessAttach) voka_controls::RunOle1ServerLibraryStep();
  return TRUE;
}

// The automation server of the core: the PL built-ins offered to automation
// clients as the methods of one dispatch interface. A method's DISPID is the
// built-in's number (DISPIDs above 20000 name the host services -1, -2 ...),
// and a call runs through the same intrinsic dispatcher that PL programs
// use. The type library "BaseType" that names the methods is written at
// build time from the PL core's intrinsic descriptor table.
//
// Everything runs on the user-interface thread; an Invoke may nest when a
// built-in calls back into the client and the client calls again.
#pragma once

#include "platform/com.h"
#include "platform/typelib.h"

#include <cstdint>

struct QELShellServices;

namespace automation {

// {07EAB7E0-8AC0-11CE-AE13-0020AF04BB6D} version 2.0, and the IID of its
// dispinterface "vokabase".
extern const GUID kBaseTypeLibId;
extern const IID kBaseDispatchIid;
// The class ids for the registration name "vokabase" and for any other.
extern const CLSID kBaseServerClsid;
extern const CLSID kOtherServerClsid;

constexpr int kMaxArgumentSlots = 8;
constexpr int kMaxMemberParams = 15;
constexpr int kMaxCachedMembers = 100;
constexpr int kMaxNamedInterfaces = 200;
// Texts cross the interface with at most this many bytes.
constexpr int kTextLimit = 256;

constexpr int32_t kTraceDumps = 1;
constexpr int32_t kTraceStart = 4;

struct AutomationMember {
  DISPID id = 0;
  int32_t paramCount = 0;
  VARTYPE returnType = VT_EMPTY;
  VARTYPE paramTypes[kMaxMemberParams] = {};
};

// Registration ("/regserver"): 1 when the class-id key was written.
// The command line's "/progid=" names the ProgID, "/guid=" the class id and
// "/inprocserver=" the file written as the class's in-process server and
// as its type library's file (an in-process library names its own; by
// default the running module's path).
int32_t RegisterAutomationServer(const char* registrationName, const char* commandLine);
int32_t WriteAutomationRegistry(const char* registrationName, const char* commandLine);
// The type library BaseType the module carries, registered under the
// module's file: moduleFile names an in-process library (loaded, with the
// library as its resource); without one, the running program.
HRESULT RegisterModuleTypeLib(const char* name, const char* moduleFile = nullptr);
// The mirror of a registration under its name with the default ProgID and
// class id: the type library BaseType (any version), then the ProgID
// "<name>32" and the class key. SELFREG_E_TYPELIB when the library is not
// registered (the class keys stay), SELFREG_E_CLASS when a class key
// cannot be removed, else S_OK.
HRESULT UnregisterAutomationServer(const char* registrationName);

// The running server.
int32_t InitAutomation(const char* commandLine);
void CloseAutomation();
int IsAutomationActive();
int32_t GetAutomationObjectCount();
int AutomationServerInUse();
int IsInsideAutomationCall();
HRESULT GetAutomationClassObject(REFCLSID clsid, REFIID iid, void** out);

// Type libraries and members.
int32_t LoadAutomationTypeLib();
int32_t AddXILTypeLib(const char* libraryFile);
void FreeAutomationTypeLibs();
int32_t LookupAutomationMember(DISPID id, AutomationMember* out);
HRESULT AutomationGetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids);
// The BaseType type information with a reference added, or null.
ITypeInfo* GetBaseTypeInfo();

// Runs one call on the object (its dispatch part).
HRESULT AutomationInvoke(IDispatch* object, DISPID id, REFIID iid, LCID lcid, WORD flags,
                         DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep, UINT* argErr);

// The client's callback interface and events flag of the object being
// invoked (host services 11904 and 11905).
void SetClientCallback(IDispatch* callback);
void EnableClientCallback(int32_t flag);
int32_t InvokeClientCallback(int32_t a, int32_t b, int32_t c, int32_t* address);
// texts: six buffers of at least kTextLimit bytes each, which the client's
// answers replace.
int32_t InvokeClientEvent(int32_t code, char* texts[6], int32_t* number);

// Named interfaces (host services 11906 to 11908).
void StoreNamedInterface(const char* name, IUnknown* object);
IUnknown* FindNamedInterface(const char* name, int32_t* index);
void DeleteNamedInterface(const char* name);
void FreeNamedInterfaces();
int32_t NamedInterfaceCount();

int32_t SetAutomationTraceFlags(int32_t flags);
// Whether argument index (0 first) of a method carries a password, which the
// call trace writes as "***".
bool IsPasswordArgument(DISPID id, int index);
int32_t GetAutomationTraceFlags();

// Hands the host services 11903 to 11908 and the extension libraries' type
// libraries of the PL core to this server.
void InstallAutomationHostServices();
// Fills the automation entries of the framework's shell table.
void FillAutomationShellServices(QELShellServices* services);

// Forgets every process state (tests).
void ResetAutomationForTest();

}  // namespace automation

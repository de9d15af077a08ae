// Finding and creating in-process COM objects through the registry:
// HKEY_CLASSES_ROOT\<ProgID>\CLSID names the class, and
// HKEY_CLASSES_ROOT\CLSID\{class}\InprocServer32 names the module that
// serves it. The module is loaded through the module table by its file name
// alone (a directory in the value is dropped, so no path from the registry
// is ever loaded), and its "DllGetClassObject" export hands out the class
// factory. A module stays loaded once it has served a class.
#pragma once

#include "platform/com.h"

#define CLSCTX_INPROC_SERVER 0x1u
#define CLSCTX_INPROC_HANDLER 0x2u
#define CLSCTX_LOCAL_SERVER 0x4u

#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154u)
#define CO_E_CLASSSTRING static_cast<HRESULT>(0x800401F3u)
#define CO_E_DLLNOTFOUND static_cast<HRESULT>(0x800401F8u)
#define CO_E_ERRORINDLL static_cast<HRESULT>(0x800401F9u)
#define SELFREG_E_TYPELIB static_cast<HRESULT>(0x80040200u)
#define SELFREG_E_CLASS static_cast<HRESULT>(0x80040201u)

// The class id registered for a ProgID; CO_E_CLASSSTRING when the ProgID is
// not registered or its value is no class id. An OLE 1 server class (a
// "protocol\StdFileEditing\server" key) gets a class id the first time it
// is asked for, written under both names.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* out);
HRESULT CLSIDFromProgIDA(const char* progId, CLSID* out);

// The class factory (or another interface of the class object) of an
// in-process class. REGDB_E_CLASSNOTREG without an InprocServer32 entry,
// CO_E_DLLNOTFOUND when its module is not one of ours, CO_E_ERRORINDLL when
// the module has no DllGetClassObject.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** out);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

// The signatures of an in-process server's exports.
typedef HRESULT (*VokaDllGetClassObjectProc)(REFCLSID clsid, REFIID iid, void** out);
typedef HRESULT (*VokaDllRegisterProc)();
typedef HRESULT (*VokaDllCanUnloadNowProc)();

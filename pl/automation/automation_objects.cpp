// The server object, its dispatch part and the class factory.
#include "pl/automation/automation_objects.h"

#include "pl/automation/automation_state.h"

#include <new>

namespace automation {

// Serves automation clients through three COM objects. GetAutomationClassObject hands out a class
// factory, whose CreateInstance builds a server object together with its dispatch part. The server
// object owns the dispatch part and deletes it, while reference calls on the dispatch part go to
// the controlling unknown: the outer object under aggregation, else the server itself. Name
// lookups and calls pass on to the shared automation functions, and the object and lock counts
// live in State().
const IID kBaseDispatchIid = {0xF30A1040, 0x8AC0, 0x11CE, {0xAE, 0x13, 0x00, 0x20, 0xAF, 0x04, 0xBB, 0x6D}};

namespace {

// A class id that is never served.
const CLSID kRefusedClsid = {0xDF5BE8C0, 0x4ED9, 0x101B, {0xB9, 0x96, 0x02, 0x60, 0x8C, 0x9D, 0x45, 0xB1}};

}  // namespace

CAutomationDispatch::~CAutomationDispatch() {
  // Gives back the reference that SetClientCallback took.
  if (clientCallback != nullptr) clientCallback->Release();
  // Callbacks look up their object through this pointer, so one that follows finds null instead of
  // a deleted object.
  if (State().invoked == this) State().invoked = nullptr;
}

HRESULT CAutomationDispatch::QueryInterface(REFIID riid, void** out) {
  return controlling_->QueryInterface(riid, out);
}

ULONG CAutomationDispatch::AddRef() {
  ++refs_;
  return controlling_->AddRef();
}

// The local count stops at zero rather than wrapping; only the controlling object's count decides
// lifetime, so nothing is deleted here.
ULONG CAutomationDispatch::Release() {
  if (refs_ > 0) --refs_;
  return controlling_->Release();
}

HRESULT CAutomationDispatch::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

// The index and locale are ignored, and the caller receives the reference that GetBaseTypeInfo
// added.
HRESULT CAutomationDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out == nullptr) return E_POINTER;
  *out = GetBaseTypeInfo();
  return *out != nullptr ? S_OK : TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CAutomationDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return AutomationGetIDsOfNames(names, count, ids);
}

HRESULT CAutomationDispatch::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                    DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                    UINT* argErr) {
  return AutomationInvoke(this, id, riid, lcid, flags, params, result, excep, argErr);
}

// The dispatch part only stores the pointer to this half-built object; no call is made on it yet.
CAutomationServer::CAutomationServer(IUnknown* outer)
    : dispatch_(new CAutomationDispatch(outer != nullptr ? outer : this)) {
  ++State().objects;
}

CAutomationServer::~CAutomationServer() {
  delete dispatch_;
  --State().objects;
}

HRESULT CAutomationServer::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (IsEqualIID(riid, IID_IUnknown)) {
    *out = static_cast<IUnknown*>(this);
  } else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kBaseDispatchIid)) {
    *out = static_cast<IDispatch*>(dispatch_);
  } else {
    return E_NOINTERFACE;
  }
  // Counts through the part being returned: a dispatch pointer adds to the controlling object, the
  // IUnknown to this server's own count.
  static_cast<IUnknown*>(*out)->AddRef();
  return S_OK;
}

ULONG CAutomationServer::AddRef() { return ++refs_; }

ULONG CAutomationServer::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CAutomationClassFactory::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
  *out = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG CAutomationClassFactory::AddRef() { return ++refs_; }

ULONG CAutomationClassFactory::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CAutomationClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // An outer object must first get the server's own IUnknown, the one interface here whose calls
  // are not forwarded back to the outer object.
  if (outer != nullptr && !IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
  auto* server = new (std::nothrow) CAutomationServer(outer);
  if (server == nullptr) return E_OUTOFMEMORY;
  // Held for the query, so a refused interface destroys the object.
  server->AddRef();
  // The count goes 1, 2, then 1 on success, leaving the caller's reference; on refusal it goes 1,
  // then 0.
  HRESULT hr = server->QueryInterface(riid, out);
  server->Release();
  return hr;
}

HRESULT CAutomationClassFactory::LockServer(BOOL lock) {
  State().locks += lock ? 1 : -1;
  return S_OK;
}

HRESULT GetAutomationClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (IsEqualCLSID(clsid, kRefusedClsid)) return E_FAIL;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
  // A new factory starts with one reference, which passes to the caller, so no AddRef follows.
  auto* factory = new (std::nothrow) CAutomationClassFactory;
  if (factory == nullptr) return E_OUTOFMEMORY;
  *out = static_cast<IClassFactory*>(factory);
  State().active = 1;
  return S_OK;
}

}  // namespace automation

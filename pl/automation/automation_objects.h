// The COM objects of the server: the server object (its IUnknown), its
// dispatch part and the class factory. Each is reference counted and
// destroys itself at its last Release.
#pragma once

#include "pl/automation/automation_server.h"

namespace automation {

// Splits the server into an identity object and a dispatch part, so that it can be aggregated. The
// server object holds the lifetime count and owns the dispatch part, which sends interface queries
// and counting to its controlling unknown. The factory stands apart and keeps its own count.
class CAutomationServer;

class CAutomationDispatch final : public IDispatch {
 public:
  explicit CAutomationDispatch(IUnknown* controlling) : controlling_(controlling) {}
  ~CAutomationDispatch();
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

  // Holds a reference of its own, or null while no callback is set.
  IDispatch* clientCallback = nullptr;
  // Only the low byte of the flag is kept, so 256 stores 0, which means off.
  int clientEvents = 0;

 private:
  ULONG refs_ = 0;
  // Not counted: a reference to the owner would keep it alive forever.
  IUnknown* controlling_;
};

class CAutomationServer final : public IUnknown {
 public:
  explicit CAutomationServer(IUnknown* outer);
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

 private:
  // Private, so that the object ends through Release.
  ~CAutomationServer();
  CAutomationDispatch* dispatch_;
  ULONG refs_ = 0;
};

class CAutomationClassFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  ~CAutomationClassFactory() = default;
  ULONG refs_ = 1;
};

}  // namespace automation

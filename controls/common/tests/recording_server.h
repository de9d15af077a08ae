// A stand-in for the core's automation object under a test ProgID: methods
// by name (matched without regard to case, like the core's), each answering
// through a handler; every call is recorded with its arguments in the order
// they arrived (last argument first).
#pragma once

#include "platform/com.h"
#include "platform/com_activation.h"
#include "platform/module_registry.h"
#include "platform/registry.h"
#include "platform/tests/scratch_home.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace testcore {

struct Call {
  DISPID id = 0;
  std::vector<VARIANT> args;  // copies; by-reference values as they arrived
};

using Handler = std::function<HRESULT(DISPPARAMS* params, VARIANT* result)>;

// A container's event sink as a form hands it to a control: every event
// comes to OnEvent; the rest of the dispatch interface answers as a plain
// sink does.
class EventSink : public IDispatch {
 public:
  virtual ~EventSink() = default;
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
    OnEvent(id, p);
    return S_OK;
  }

 protected:
  virtual void OnEvent(DISPID id, DISPPARAMS* p) = 0;
};

class RecordingServer final : public IDispatch {
 public:
  static RecordingServer* current;

  RecordingServer() { current = this; }
  ~RecordingServer() {
    if (current == this) current = nullptr;
    for (Call& c : calls)
      for (VARIANT& v : c.args)
        if (v.vt == VT_BSTR) VariantClear(&v);
  }

  void Method(const char* name, DISPID id, Handler handler = nullptr) {
    methods[Lower(name)] = id;
    if (handler) handlers[id] = handler;
  }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // the test owns the object
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    ++lookups;
    char text[200];
    VokaBstrToAnsi(names[0], text, sizeof text);
    auto it = methods.find(Lower(text));
    if (it == methods.end()) return DISP_E_UNKNOWNNAME;
    ids[0] = it->second;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    Call c;
    c.id = id;
    for (UINT i = 0; i < params->cArgs; ++i) {
      VARIANT copy;
      VariantInit(&copy);
      const VARIANT& a = params->rgvarg[i];
      // Interfaces are recorded without a reference of the record's own.
      if ((a.vt & VT_BYREF) != 0 || a.vt == VT_PTR || a.vt == VT_DISPATCH) copy = a;
      else VariantCopy(&copy, &a);
      c.args.push_back(copy);
    }
    calls.push_back(c);
    auto it = handlers.find(id);
    if (it != handlers.end()) return it->second(params, result);
    return failAll;
  }

  static std::string Lower(const char* s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
  }

  std::map<std::string, DISPID> methods;
  std::map<DISPID, Handler> handlers;
  std::vector<Call> calls;
  int lookups = 0;
  ULONG refs = 0;
  HRESULT failAll = S_OK;
};

// A server that each test fixture makes; the class factory hands it out.
class Factory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** out) override {
    if (RecordingServer::current == nullptr) return E_OUTOFMEMORY;
    return RecordingServer::current->QueryInterface(riid, out);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// The class id of the test ProgID "Voka.TestCore".
constexpr const char* kClassText = "{5A1D0002-3333-4444-0102-030405060708}";

// Writes the registry entries of the test ProgID into the scratch settings.
inline void RegisterTestCore() {
  RegSetValue(HKEY_CLASSES_ROOT, "Voka.TestCore\\CLSID", REG_SZ, kClassText, static_cast<DWORD>(strlen(kClassText)));
  std::string key = std::string("CLSID\\") + kClassText + "\\InprocServer32";
  RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, "vokatestcore.dll", 16);
}

// Helpers to read the recorded arguments.
inline std::string Text(const VARIANT& v) {
  char buf[1024] = {};
  BSTR s = v.vt == VT_BSTR ? v.bstrVal : (v.vt == (VT_BSTR | VT_BYREF) ? *v.pbstrVal : nullptr);
  if (s != nullptr) VokaBstrToAnsi(s, buf, sizeof buf);
  return buf;
}

inline void SetResultLong(VARIANT* r, int32_t v) {
  r->vt = VT_I4;
  r->lVal = v;
}
inline void SetResultText(VARIANT* r, const char* text) {
  r->vt = VT_BSTR;
  r->bstrVal = VokaSysAllocStringA(text);
}

}  // namespace testcore

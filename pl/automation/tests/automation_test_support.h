// A started automation server with one object, and helpers that build
// VARIANT arguments and call it as a client would.
#pragma once

#include "pl/automation/automation_server.h"
#include "pl/core/pl_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace automation {

// Gives the tests a running server and plays the client on both sides of it. The small makers wrap
// values as VARIANTs, the fixture's Call hands them to object_, and FakeClient receives the calls
// that come back. Strings made by Text belong to the test, which frees them with SysFreeString;
// the VARIANT makers only borrow them. SetUp must register the type library before InitAutomation,
// which fails without it.
inline BSTR Text(const char* s) { return VokaSysAllocStringA(s); }

inline std::string Ansi(BSTR b) {
  char out[4096];
  VokaBstrToAnsi(b, out, sizeof out);
  return out;
}

// A VARIANT of the type whose value set fills in.
template <typename Set>
VARIANT Make(VARTYPE vt, Set set) {
  VARIANT x;
  VariantInit(&x);
  x.vt = vt;
  set(x);
  return x;
}
inline VARIANT Long(LONG v) { return Make(VT_I4, [v](VARIANT& x) { x.lVal = v; }); }
inline VARIANT Short(SHORT v) { return Make(VT_I2, [v](VARIANT& x) { x.iVal = v; }); }
inline VARIANT TextArg(BSTR b) { return Make(VT_BSTR, [b](VARIANT& x) { x.bstrVal = b; }); }
// Points at the caller's own variable, so a call can replace the string there; the variable must
// outlive the call.
inline VARIANT TextRef(BSTR* b) { return Make(VT_BYREF | VT_BSTR, [b](VARIANT& x) { x.pbstrVal = b; }); }

// A client object that answers its callbacks and records them.
class FakeClient final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Never deletes: a client lives on the test's stack, and refs is read after the server lets go.
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Records each call and answers according to its DISPID: 3 also stores an address through its
  // last argument, 4 also changes the six texts.
  HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    calls.push_back(id);
    lastLocale = lcid;
    // Only the latest call's types are kept, whereas calls grows over the client's life.
    lastTypes.clear();
    // The events' layout: the code at position 0, the answer last.
    for (UINT i = 0; i < dp->cArgs; ++i) lastTypes.push_back(dp->rgvarg[i].vt);
    if (id == 3) {
      lastValues = {dp->rgvarg[0].lVal, dp->rgvarg[1].lVal, dp->rgvarg[2].lVal};
      *dp->rgvarg[3].plVal = 4242;
    }
    if (id == 4) {
      for (int i = 0; i < 6; ++i) {
        BSTR* text = dp->rgvarg[1 + i].pbstrVal;
        // The old text is copied before it is freed. Whoever replaces a by-reference string must
        // free the old one, and the new one then belongs to the caller.
        std::string now = Ansi(*text) + "+";
        SysFreeString(*text);
        *text = Text(now.c_str());
      }
    }
    if (result != nullptr) {
      result->vt = VT_I4;
      result->lVal = answer;
    }
    return S_OK;
  }

  ULONG refs = 1;
  LONG answer = 77;
  LCID lastLocale = 0;
  std::vector<DISPID> calls;
  std::vector<VARTYPE> lastTypes;
  std::vector<LONG> lastValues;
};

class AutomationTest : public ::testing::Test {
 protected:
  // The interpreter comes up first, and automation is reset before its host services are
  // installed, so nothing from an earlier test remains.
  void SetUp() override {
    pl::ResetPLInterpreterForTest();
    ASSERT_TRUE(pl::InitPLInterpreter());
    ResetAutomationForTest();
    InstallAutomationHostServices();
    ASSERT_TRUE(SUCCEEDED(RegisterModuleTypeLib("vokabase")));
    ASSERT_EQ(InitAutomation("/automation"), 1);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(GetAutomationClassObject(kBaseServerClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object_)), S_OK);
    // The object lives on without the factory; keeping only object_ makes the object count start
    // at 1.
    factory->Release();
  }
  void TearDown() override {
    // The object goes before the server closes. A test that has already released it leaves null
    // here.
    if (object_ != nullptr) object_->Release();
    CloseAutomation();
    ResetAutomationForTest();
    pl::ResetPLInterpreterForTest();
  }

  // Arguments in declaration order; they are handed over last first.
  HRESULT Call(DISPID id, std::vector<VARIANT> args, VARIANT* result, UINT* argErr = nullptr) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // Invoke gets a null array when there are no arguments, and never any named ones.
    DISPPARAMS dp{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A value no test uses as an argument index, so an index that Invoke never set stands out.
    UINT err = 99;
    HRESULT hr = object_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, result, nullptr, &err);
    if (argErr != nullptr) *argErr = err;
    return hr;
  }

  // Holds the fixture's one reference.
  IDispatch* object_ = nullptr;
};

}  // namespace automation

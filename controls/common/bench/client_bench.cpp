// A wrapper call whose DISPID is cached: one index lookup, the arguments
// built, one Invoke on an in-process object, the result converted.
#include "controls/common/vokadispatch.h"

#include "platform/com_activation.h"
#include "platform/module_registry.h"
#include "platform/registry.h"
#include "platform/voka_home.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Measures one integer field read through the dispatch wrapper against a stub COM server in the
// same process. The benchmark registers the module, its ProgID and its class in a scratch settings
// folder, connects once, and then times nothing but the repeated call. The factory hands out the
// static core object, which doubles the number it is given, so the answer can be checked after the
// loop.
class Core final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  // The object is static, so the counts are constants and no Release can destroy it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
    ids[0] = 9042;
    return S_OK;
  }
  // DISPPARAMS holds arguments last to first: rgvarg[1] is the first argument, passed by value,
  // and rgvarg[0] the last, passed by reference for the answer. An input of 21 writes 42 through
  // plVal, and the VARIANT result just reports success.
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* r, EXCEPINFO*, UINT*) override {
    *p->rgvarg[0].plVal = p->rgvarg[1].lVal * 2;
    r->vt = VT_BOOL;
    r->boolVal = VARIANT_TRUE;
    return S_OK;
  }
};
Core g_core;

HRESULT GetClassObject(REFCLSID, REFIID, void**);
class Factory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, REFIID, void** out) override {
    *out = static_cast<IDispatch*>(&g_core);
    return S_OK;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};
Factory g_factory;
HRESULT GetClassObject(REFCLSID, REFIID, void** out) {
  *out = &g_factory;
  return S_OK;
}
const VokaModuleExport kExports[] = {
    {"DllGetClassObject", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetClassObject))}};

void CachedWrapperCall(benchmark::State& state) {
  // The class is registered in a settings folder of the run's own.
  char home[] = "/tmp/voka-bench-XXXXXX";
  // mkdtemp replaces the X characters in place, so the path has to be a writable array.
  if (mkdtemp(home) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  // The folder must be in force before the registry writes below, or they would land in another
  // settings folder.
  setenv("VOKA_HOME", home, 1);
  VokaHomeReset();
  VokaRegisterBuiltinModule("vokabenchcore", kExports, 1);
  const char* clsid = "{5A1D0003-5555-6666-0102-030405060708}";
  RegSetValue(HKEY_CLASSES_ROOT, "Voka.BenchCore\\CLSID", REG_SZ, clsid, static_cast<DWORD>(strlen(clsid)));
  // The 17 is the length of the module file name without its terminator, matching the strlen used
  // for the class id above.
  RegSetValue(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + clsid + "\\InprocServer32").c_str(), REG_SZ,
              "vokabenchcore.dll", 17);
  CVOKADispatch client;
  client.SetServer("Voka.BenchCore", 0);
  // Connecting happens before the loop, so its cost stays out of the measured time.
  if (client.ConnectToServer() != 1) {
    state.SkipWithError("no bench core");
    return;
  }
  int32_t value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(client.GetFieldInteger(21, &value));
  }
  // Each pass sends 21 and should leave 42 here; anything else marks the run as failed.
  if (value != 42) state.SkipWithError("wrong answer");
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}
BENCHMARK(CachedWrapperCall);

}  // namespace

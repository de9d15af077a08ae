// The form-box module: its type library (the dispatch interface _DQelbox as
// a TYPELIB resource of the module), the class object and
// self-registration.
#include "controls/qelbox/qelbox_module.h"

#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_ids.h"
#include "platform/control_registration.h"
#include "platform/modules.h"
#include "platform/typelib.h"

#include <atomic>
#include <vector>

namespace qelbox {
namespace {

std::atomic<int> g_locks{0};

std::vector<uint8_t> LibraryBytes() {
  VokaTypeLibDesc d;
  d.libid = kBoxTypeLibId;
  d.major = kVersionMajor;
  d.minor = kVersionMinor;
  d.name = "QELBoxLib";
  d.iid = kBoxDispatchIid;
  d.interfaceName = "_DQelbox";
  struct Row {
    DISPID id;
    const char* name;
    VARTYPE vt;
  } rows[] = {{1, "FieldName", VT_BSTR},       {5, "DataOrQuery", VT_BOOL},     {6, "CursorIndex", VT_I4},
              {7, "CursorContext", VT_I4},     {21, "EventReturnValue", VT_I4}, {22, "EventHandled", VT_BOOL},
              {24, "FormLink", VT_DISPATCH},   {27, "Name", VT_BSTR},           {28, "SameRecordName", VT_BSTR},
              {29, "NextRecordName", VT_BSTR}, {30, "ParentOfName", VT_BSTR},   {33, "DBControlName", VT_BSTR},
              {34, "Debug", VT_I4},            {40, "DisplayString", VT_BSTR},  {53, "OleAutomationProgID", VT_BSTR},
              {54, "DeferExternalLinking", VT_BOOL}};
  for (const Row& r : rows) {
    VokaTypeLibFunc f;
    f.id = r.id;
    f.name = r.name;
    f.returnVt = r.vt;
    d.funcs.push_back(f);
  }
  return VokaWriteTypeLib(d);
}

const std::vector<uint8_t>& Library() {
  static const std::vector<uint8_t>* bytes = new std::vector<uint8_t>(LibraryBytes());
  return *bytes;
}

VokaResourceEntry g_typeLib[1] = {{"TYPELIB", 0, nullptr, 1, nullptr, 0}};

struct RegisterTypeLibResource {
  RegisterTypeLibResource() {
    g_typeLib[0].data = Library().data();
    g_typeLib[0].size = static_cast<uint32_t>(Library().size());
    VokaRegisterResources(kBoxModuleName, g_typeLib, 1);
  }
} const kRegisterTypeLibResource;

class BoxFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    CVOKACtrl* box = new CVOKACtrl;
    box->AddRef();
    HRESULT hr = box->QueryInterface(riid, out);
    box->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    g_locks += lock ? 1 : -1;
    return S_OK;
  }
};

BoxFactory g_factory;

}  // namespace

const VokaResourceEntry* TypeLibResource() { return g_typeLib; }

}  // namespace qelbox

using namespace qelbox;

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, kBoxClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

HRESULT DllCanUnloadNow() { return LiveBoxCount() == 0 && g_locks == 0 ? S_OK : S_FALSE; }

HRESULT DllRegisterServer() {
  ITypeLib* lib = nullptr;
  const OLECHAR name[] = {'q', 'e', 'l', 'b', 'o', 'x', 0};
  // The library is read from the module's own resource; holding the module
  // makes sure it counts as loaded however the caller reached this code.
  HMODULE self = LoadLibraryA(kBoxModuleName);
  HRESULT loaded = LoadTypeLib(name, &lib);
  if (self != 0) FreeLibrary(self);
  if (FAILED(loaded)) return SELFREG_E_TYPELIB;
  const OLECHAR file[] = {'l', 'i', 'b', 'q', 'e', 'l', 'b', 'o', 'x', '.', 's', 'o', 0};
  const OLECHAR noHelp[] = {0};
  HRESULT hr = RegisterTypeLib(lib, file, noHelp);
  lib->Release();
  if (FAILED(hr)) return SELFREG_E_TYPELIB;
  VokaControlClassDesc d;
  d.clsid = kBoxClsid;
  d.progId = kBoxProgId;
  d.typeName = kBoxTypeName;
  d.moduleFile = kBoxModuleFile;
  d.bitmapId = 1;
  d.miscStatus = kBoxMiscStatus;
  d.libid = kBoxTypeLibId;
  d.major = kVersionMajor;
  d.minor = kVersionMinor;
  return FAILED(VokaRegisterControlClass(d)) ? SELFREG_E_CLASS : S_OK;
}

HRESULT DllUnregisterServer() {
  if (FAILED(UnRegisterTypeLib(kBoxTypeLibId, 0, 0, 0, SYS_WIN32))) return SELFREG_E_TYPELIB;
  return FAILED(VokaUnregisterClass(kBoxClsid, kBoxProgId)) ? SELFREG_E_CLASS : S_OK;
}

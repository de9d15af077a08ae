// The sample control and its module.
#include "devtools/testcontainer/tests/sample_control.h"

#include "controls/common/control_module.h"
#include "controls/common/control_object.h"
#include "platform/module_registry.h"

#include <string>
#include <strings.h>

namespace samplectl {
namespace {

const CLSID kClsid = {0x5A1D0003, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kLibId = {0x5A1D0004, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID kDispatchIid = {0x5A1D0005, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID kEventsIid = {0x5A1D0006, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr uint32_t kVersion = 0x10000;
int g_live = 0;

struct Member {
  DISPID id;
  const char* name;
};
// The ids here are the case labels in Invoke, so a member added to one needs the other. Methods
// share the table with properties, which is how GetIDsOfNames finds Ask and Tick too.
const Member kMembers[] = {{1, "Caption"},  {2, "Count"},        {3, "SiteName"}, {4, "SiteUserMode"},
                           {5, "SiteIdentity"}, {10, "Ask"}, {11, "Tick"}};

// Answers IDispatch itself and leaves other interfaces to object_, which reaches back through the
// Owner methods for the control's state, its persistence and its site. Invoke goes the other way,
// calling object_ to announce a changed property or fire an event.
class SampleControl final : public IDispatch, private voka_controls::ControlOwner {
 public:
  // The reference count starts at zero here, so whoever creates the object must call AddRef before
  // handing it out.
  SampleControl() : object_(this, kEventsIid) { ++g_live; }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kDispatchIid)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    if (object_.QueryControlInterface(riid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied to a local because refs_ is gone once the object has deleted itself.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Looks up names[0] only, ignoring case, so "caption" and "CAPTION" both give id 1. Names of
  // named arguments are not resolved.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    char name[64];
    VokaBstrToAnsi(names[0], name, sizeof name);
    for (const Member& m : kMembers)
      if (strcasecmp(m.name, name) == 0) {
        ids[0] = m.id;
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    // Only ids 1 and 2 can be written. A put to SiteName, SiteUserMode or SiteIdentity ends in
    // DISP_E_TYPEMISMATCH, as does a value that will not convert. Text "12" put to Count is
    // converted to the number 12 first.
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
      VARIANT v;
      VariantInit(&v);
      if (p == nullptr || p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      if (id == 1 && SUCCEEDED(VariantChangeType(&v, &p->rgvarg[0], 0, VT_BSTR))) {
        char text[256];
        VokaBstrToAnsi(v.bstrVal, text, sizeof text);
        caption_ = text;
      } else if (id == 2 && SUCCEEDED(VariantChangeType(&v, &p->rgvarg[0], 0, VT_I4))) {
        count_ = v.lVal;
      } else {
        return DISP_E_TYPEMISMATCH;
      }
      // Frees the string made by the conversion; caption_ holds its own copy by now.
      VariantClear(&v);
      modified_ = true;
      // Comes after the value and modified_ are set, so a property read made during the
      // notification gets the new value.
      object_.BoundPropertyChanged(id);
      return S_OK;
    }
    // Reads and method calls alike need a result slot, so Tick without one is refused before its
    // event fires.
    if (result == nullptr) return E_INVALIDARG;
    VariantInit(result);
    switch (id) {
      case 1: return Text(result, caption_);
      case 2: return Long(result, count_);
      case 3: return Text(result, site_ != nullptr ? site_->DisplayName() : "");
      case 4:
        result->vt = VT_BOOL;
        // With no site the control reports user mode as true; otherwise the site decides.
        result->boolVal = site_ == nullptr || site_->UserMode() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      // Reduced to 1 or 0: the caller learns whether the container has an identity, not its value.
      case 5: return Long(result, site_ != nullptr ? static_cast<LONG>(site_->ContainerIdentity() != 0) : 0);
      case 10: {
        if (p == nullptr || p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        BSTR answer = VokaSysAllocStringA("");
        VARIANT args[2];
        VariantInit(&args[0]);
        VariantCopy(&args[0], &p->rgvarg[0]);
        VariantInit(&args[1]);
        args[1].vt = VT_BSTR | VT_BYREF;
        // The handler writes its answer through this pointer into the local. If nothing replaces
        // the string, the one allocated above is returned.
        args[1].pbstrVal = &answer;
        object_.FireEvent(1, args, 2);
        VariantClear(&args[0]);
        result->vt = VT_BSTR;
        // Ownership of the string passes to the caller, so answer is not freed here, while the
        // copied prompt in args[0] is.
        result->bstrVal = answer;
        return S_OK;
      }
      case 11: {
        VARIANT count;
        // The event carries the count from before the increment: with count_ at 4, Ticked gets 4
        // and count_ is then 5.
        Long(&count, count_);
        object_.FireEvent(2, &count, 1);
        ++count_;
        return S_OK;
      }
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // Private, so outside code cannot delete a control or put one on the stack; Release is the way
  // it ends.
  ~SampleControl() { --g_live; }
  static HRESULT Text(VARIANT* r, const std::string& s) {
    r->vt = VT_BSTR;
    r->bstrVal = VokaSysAllocStringA(s.c_str());
    return S_OK;
  }
  // Initializes the variant itself because Tick passes an uninitialized local.
  static HRESULT Long(VARIANT* r, LONG v) {
    VariantInit(r);
    r->vt = VT_I4;
    r->lVal = v;
    return S_OK;
  }
  IDispatch* OwnerDispatch() override { return this; }
  const CLSID& OwnerClassId() override { return kClsid; }
  uint32_t OwnerPropVersion() override { return kVersion; }
  DWORD OwnerMiscStatus() override { return OLEMISC_SETCLIENTSITEFIRST; }
  void OwnerResetState() override {
    caption_ = "Sample";
    count_ = 0;
  }
  // Serves both loading and saving. The exchange works on copies, which are stored only when
  // loading succeeded throughout, so a failed load leaves both fields as they were. The defaults
  // must agree with OwnerResetState.
  bool OwnerExchange(CPropExchange* px) override {
    std::string caption = caption_;
    int32_t count = count_;
    bool ok = px->ok() && px->String("Caption", &caption, "Sample") && px->Long("Count", &count, 0);
    if (px->IsLoading() && ok) {
      caption_ = caption;
      count_ = count;
    }
    return ok;
  }
  // The site is kept as a plain pointer without a reference, and may be null; each use in Invoke
  // tests for that.
  void OwnerSiteChanged(IVokaClientSite* site) override { site_ = site; }
  bool OwnerModified() override { return modified_; }
  void OwnerClearModified() override { modified_ = false; }

  ULONG refs_ = 0;
  std::string caption_ = "Sample";
  int32_t count_ = 0;
  bool modified_ = false;
  IVokaClientSite* site_ = nullptr;
  // Declared last, so the other fields are built before it and outlive it.
  voka_controls::ControlObject object_;
};

// The returned pointer carries one reference, which belongs to the caller.
IDispatch* NewControl() {
  auto* c = new SampleControl;
  c->AddRef();
  return c;
}
voka_controls::ControlClassFactory g_factory(&NewControl);

VokaTypeLibDesc Library() {
  VokaTypeLibDesc d;
  d.libid = kLibId;
  d.name = "SampleLib";
  d.iid = kDispatchIid;
  d.interfaceName = "_DSample";
  d.events.iid = kEventsIid;
  d.events.name = "_DSampleEvents";
  return d;
}
const voka_controls::TypeLibMember kLibMembers[] = {{1, "Caption", VT_BSTR}, {2, "Count", VT_I4}};
// The 2 is the length of kLibMembers. The event ids 1 and 2 and their argument lists must match
// the FireEvent calls in Invoke.
const voka_controls::ControlTypeLib g_typeLib("vokasamplectl", Library(), kLibMembers, 2,
                                              {{1, "Prompt", {VT_BSTR, VT_BSTR | VT_BYREF}}, {2, "Ticked", {VT_I4}}});

VokaControlClassDesc ClassDesc() {
  VokaControlClassDesc d;
  d.clsid = kClsid;
  d.progId = kProgId;
  d.typeName = "Sample Control";
  d.moduleFile = kModule;
  d.miscStatus = OLEMISC_SETCLIENTSITEFIRST;
  d.libid = kLibId;
  return d;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!IsEqualCLSID(clsid, kClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}
HRESULT Register() { return voka_controls::RegisterControlModule("vokasamplectl", ClassDesc()); }
HRESULT Unregister() { return voka_controls::UnregisterControlModule(ClassDesc()); }

const VokaModuleExport kExports[] = {
    {"DllGetClassObject", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetClassObject))},
    {"DllRegisterServer", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Register))},
    {"DllUnregisterServer", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Unregister))},
};
// The constructor runs during static initialization, so the module is registered without a call
// from the test program. The 3 must equal the number of entries in kExports.
struct RegisterModule {
  RegisterModule() { VokaRegisterBuiltinModule("vokasamplectl", kExports, 3); }
} const kRegisterModule;

}  // namespace

int LiveControls() { return g_live; }

}  // namespace samplectl

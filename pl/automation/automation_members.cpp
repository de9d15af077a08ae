// The loaded type libraries (BaseType first, then those of extension
// libraries) and the cache of member descriptions that Invoke reads.
#include "pl/automation/automation_state.h"

#include "platform/charset.h"

#include <cstring>
#include <string>

namespace automation {

const GUID kBaseTypeLibId = {0x07EAB7E0, 0x8AC0, 0x11CE, {0xAE, 0x13, 0x00, 0x20, 0xAF, 0x04, 0xBB, 0x6D}};

namespace {

// Takes over the caller's reference to the library: the list keeps it on success, and it is
// released on failure. Only the library's first type info is used.
bool AddEntry(ITypeLib* library) {
  TypeLibEntry e;
  e.library = library;
  if (FAILED(library->GetTypeInfo(0, &e.info)) || FAILED(e.info->GetTypeComp(&e.comp))) {
    if (e.info != nullptr) e.info->Release();
    library->Release();
    return false;
  }
  State().typeLibs.push_back(e);
  return true;
}

// Out-only parameters are passed by reference.
VARTYPE WithDirection(const ELEMDESC& e) {
  VARTYPE vt = e.tdesc.vt;
  // The flags must equal PARAMFLAG_FOUT exactly, so an in-out parameter keeps its declared type.
  // An out-only VT_I4 becomes VT_BYREF | VT_I4.
  return e.paramdesc.wParamFlags == PARAMFLAG_FOUT ? static_cast<VARTYPE>(vt | VT_BYREF) : vt;
}

bool Describe(const FUNCDESC& f, AutomationMember* m) {
  // A record keeps at most 15 parameter types; a longer member is refused
  // rather than read past its end.
  if (f.cParams < 0 || f.cParams > kMaxMemberParams) return false;
  m->id = f.memid;
  m->paramCount = f.cParams;
  m->returnType = WithDirection(f.elemdescFunc);
  for (int i = 0; i < f.cParams; ++i) m->paramTypes[i] = WithDirection(f.lprgelemdescParam[i]);
  return true;
}

}  // namespace

int32_t LoadAutomationTypeLib() {
  // Clearing first lets a repeated call start afresh and puts the base library at index 0, where
  // GetBaseTypeInfo expects it.
  FreeAutomationTypeLibs();
  State().members.reserve(kMaxCachedMembers);
  ITypeLib* library = nullptr;
  if (FAILED(LoadRegTypeLib(kBaseTypeLibId, 2, 0, GetUserDefaultLCID(), &library))) return 0;
  return AddEntry(library) ? 1 : 0;
}

int32_t AddXILTypeLib(const char* libraryFile) {
  // Refused until the base library is loaded, since an extension would otherwise take index 0.
  if (libraryFile == nullptr || State().typeLibs.empty()) return 0;
  std::u16string wide = VokaToUtf16(libraryFile);
  ITypeLib* library = nullptr;
  if (FAILED(LoadTypeLib(reinterpret_cast<LPCOLESTR>(wide.c_str()), &library))) return 0;
  return AddEntry(library) ? 1 : 0;
}

void FreeAutomationTypeLibs() {
  for (TypeLibEntry& e : State().typeLibs) {
    if (e.comp != nullptr) e.comp->Release();
    if (e.info != nullptr) e.info->Release();
    if (e.library != nullptr) e.library->Release();
  }
  State().typeLibs.clear();
  // The cached descriptions came from these libraries and must go with them.
  State().members.clear();
}

ITypeInfo* GetBaseTypeInfo() {
  if (State().typeLibs.empty()) return nullptr;
  ITypeInfo* info = State().typeLibs[0].info;
  // The caller gets its own reference and must release it.
  info->AddRef();
  return info;
}

// Looks in the cache, then asks the libraries in load order. Bind works by name, so the id is
// first turned into its name; a library that doesn't know the id or can't bind it as a method is
// passed over.
int32_t LookupAutomationMember(DISPID id, AutomationMember* out) {
  std::vector<AutomationMember>& cache = State().members;
  for (size_t i = cache.size(); i-- > 0;) {
    if (cache[i].id == id) {
      *out = cache[i];
      return 1;
    }
  }
  for (TypeLibEntry& e : State().typeLibs) {
    BSTR name = nullptr;
    UINT count = 0;
    if (FAILED(e.info->GetNames(id, &name, 1, &count)) || count == 0) continue;
    ULONG hash = LHashValOfNameSys(SYS_WIN32, 0, name);
    ITypeInfo* bound = nullptr;
    DESCKIND kind = DESCKIND_NONE;
    BINDPTR ptr{};
    HRESULT hr = e.comp->Bind(name, hash, INVOKE_FUNC, &bound, &kind, &ptr);
    SysFreeString(name);
    if (FAILED(hr) || kind != DESCKIND_FUNCDESC) continue;
    AutomationMember m;
    bool ok = Describe(*ptr.lpfuncdesc, &m);
    bound->ReleaseFuncDesc(ptr.lpfuncdesc);
    bound->Release();
    // A member with too many parameters ends the search; later libraries aren't tried.
    if (!ok) return 0;
    // Once the cache is full, further members are still found but are described anew at each call.
    if (cache.size() < static_cast<size_t>(kMaxCachedMembers)) cache.push_back(m);
    *out = m;
    return 1;
  }
  return 0;
}

HRESULT AutomationGetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) {
  HRESULT hr = DISP_E_UNKNOWNNAME;
  for (TypeLibEntry& e : State().typeLibs) {
    // Each library gets the whole array, so one library must know all the names. If none does, the
    // last one's error is returned.
    hr = e.info->GetIDsOfNames(names, count, ids);
    if (SUCCEEDED(hr)) return hr;
  }
  return hr;
}

}  // namespace automation

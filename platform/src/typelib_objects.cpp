// Loaded type libraries: the library, the type information of its dispatch
// interface, its event interface and its enumerations, and the binding
// interface of each, all over one shared, read-only description. Loading,
// registration and name hashing.
#include "platform/atomic_file.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/typelib.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

using Desc = std::shared_ptr<const VokaTypeLibDesc>;

std::string Narrow(LPCOLESTR text) {
  if (text == nullptr) return std::string();
  size_t n = 0;
  while (text[n] != 0) ++n;
  return VokaFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), n));
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

template <class Base>
class RefCounted : public Base {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~RefCounted() = default;
  ULONG refs_ = 1;
};

class TypeInfo;

class TypeComp final : public RefCounted<ITypeComp> {
 public:
  explicit TypeComp(TypeInfo* info);
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_ITypeComp)) return E_NOINTERFACE;
    *out = static_cast<ITypeComp*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT Bind(LPOLESTR name, ULONG hash, WORD flags, ITypeInfo** info, DESCKIND* kind,
               BINDPTR* bound) override;

 private:
  ~TypeComp() override;
  TypeInfo* info_;
};

// Which entry of the library a type information describes.
struct Entry {
  TYPEKIND kind = TKIND_DISPATCH;
  GUID guid{};
  const std::string* name = nullptr;
  const std::vector<VokaTypeLibFunc>* funcs = nullptr;
  const VokaTypeLibEnum* enumeration = nullptr;
  WORD flags = 0;
};

UINT EntryCount(const VokaTypeLibDesc& d) {
  return 1 + (d.events.name.empty() ? 0 : 1) + static_cast<UINT>(d.enums.size());
}

bool EntryAt(const VokaTypeLibDesc& d, UINT index, Entry* e) {
  if (index == 0) {
    *e = Entry{TKIND_DISPATCH, d.iid, &d.interfaceName, &d.funcs, nullptr, TYPEFLAG_FDISPATCHABLE};
    return true;
  }
  --index;
  if (!d.events.name.empty()) {
    if (index == 0) {
      *e = Entry{TKIND_DISPATCH, d.events.iid, &d.events.name, &d.events.funcs, nullptr,
                 TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FSOURCE};
      return true;
    }
    --index;
  }
  if (index >= d.enums.size()) return false;
  *e = Entry{TKIND_ENUM, GUID{}, &d.enums[index].name, nullptr, &d.enums[index], 0};
  return true;
}

class TypeInfo final : public RefCounted<ITypeInfo> {
 public:
  TypeInfo(Desc desc, const Entry& entry) : desc_(std::move(desc)), entry_(entry) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_ITypeInfo)) return E_NOINTERFACE;
    *out = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT GetTypeComp(ITypeComp** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new (std::nothrow) TypeComp(this);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetFuncDesc(UINT index, FUNCDESC** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (entry_.funcs == nullptr || index >= entry_.funcs->size()) return TYPE_E_ELEMENTNOTFOUND;
    *out = MakeFuncDesc((*entry_.funcs)[index]);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    // Only the member's own name is looked up; parameter names are not kept.
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    std::string name = Narrow(names[0]);
    if (const VokaTypeLibFunc* f = Find(name, INVOKE_FUNC | INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT)) {
      ids[0] = f->id;
    } else if (entry_.enumeration != nullptr) {
      const auto& values = entry_.enumeration->values;
      size_t i = 0;
      while (i < values.size() && !SameName(values[i].name, name)) ++i;
      if (i == values.size()) return DISP_E_UNKNOWNNAME;
      ids[0] = static_cast<MEMBERID>(i);
    } else {
      return DISP_E_UNKNOWNNAME;
    }
    if (count > 1) hr = DISP_E_UNKNOWNNAME;
    return hr;
  }
  HRESULT GetNames(MEMBERID id, BSTR* names, UINT max, UINT* count) override {
    if (names == nullptr || count == nullptr) return E_INVALIDARG;
    *count = 0;
    const std::string* name = MemberName(id);
    if (name == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    if (max == 0) return S_OK;
    names[0] = VokaSysAllocStringA(name->c_str());
    *count = 1;
    return S_OK;
  }
  void ReleaseFuncDesc(FUNCDESC* desc) override {
    if (desc == nullptr) return;
    delete[] desc->lprgelemdescParam;
    delete desc;
  }
  HRESULT GetTypeAttr(TYPEATTR** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new (std::nothrow) TYPEATTR{};
    if (*out == nullptr) return E_OUTOFMEMORY;
    (*out)->guid = entry_.guid;
    (*out)->typekind = entry_.kind;
    (*out)->cFuncs = static_cast<WORD>(entry_.funcs != nullptr ? entry_.funcs->size() : 0);
    (*out)->cVars = static_cast<WORD>(entry_.enumeration != nullptr ? entry_.enumeration->values.size() : 0);
    (*out)->wTypeFlags = entry_.flags;
    return S_OK;
  }
  void ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
  HRESULT GetVarDesc(UINT index, VARDESC** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (entry_.enumeration == nullptr || index >= entry_.enumeration->values.size()) return TYPE_E_ELEMENTNOTFOUND;
    auto* d = new (std::nothrow) VARDESC{};
    auto* value = new (std::nothrow) VARIANT;
    if (d == nullptr || value == nullptr) {
      delete d;
      delete value;
      return E_OUTOFMEMORY;
    }
    VariantInit(value);
    value->vt = VT_I4;
    value->lVal = entry_.enumeration->values[index].value;
    d->memid = static_cast<MEMBERID>(index);
    d->lpvarValue = value;
    d->varkind = VAR_CONST;
    *out = d;
    return S_OK;
  }
  void ReleaseVarDesc(VARDESC* desc) override {
    if (desc == nullptr) return;
    delete desc->lpvarValue;
    delete desc;
  }
  HRESULT GetDocumentation(MEMBERID id, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    const std::string* found = id == MEMBERID_NIL ? entry_.name : MemberName(id);
    if (found == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    *name = VokaSysAllocStringA(found->c_str());
    return S_OK;
  }

  // The member of that name whose invoke kinds meet the asked ones.
  const VokaTypeLibFunc* Find(const std::string& name, WORD kinds) const {
    if (entry_.funcs == nullptr) return nullptr;
    for (const VokaTypeLibFunc& f : *entry_.funcs)
      if ((f.invkind & kinds) != 0 && SameName(f.name, name)) return &f;
    return nullptr;
  }
  static FUNCDESC* MakeFuncDesc(const VokaTypeLibFunc& f) {
    auto* d = new (std::nothrow) FUNCDESC{};
    if (d == nullptr) return nullptr;
    d->memid = f.id;
    d->funckind = FUNC_DISPATCH;
    d->invkind = static_cast<INVOKEKIND>(f.invkind);
    d->cParams = static_cast<SHORT>(f.params.size());
    d->elemdescFunc.tdesc.vt = f.returnVt;
    d->elemdescFunc.paramdesc.wParamFlags = f.returnFlags;
    if (!f.params.empty()) {
      d->lprgelemdescParam = new (std::nothrow) ELEMDESC[f.params.size()];
      if (d->lprgelemdescParam == nullptr) {
        delete d;
        return nullptr;
      }
      for (size_t i = 0; i < f.params.size(); ++i) {
        d->lprgelemdescParam[i].tdesc.vt = f.params[i].vt;
        d->lprgelemdescParam[i].paramdesc.wParamFlags = f.params[i].flags;
      }
    }
    return d;
  }

 private:
  ~TypeInfo() override = default;
  const std::string* MemberName(MEMBERID id) const {
    if (entry_.funcs != nullptr) {
      for (const VokaTypeLibFunc& f : *entry_.funcs)
        if (f.id == id) return &f.name;
    } else if (entry_.enumeration != nullptr && id >= 0 &&
               static_cast<size_t>(id) < entry_.enumeration->values.size()) {
      return &entry_.enumeration->values[static_cast<size_t>(id)].name;
    }
    return nullptr;
  }

  Desc desc_;  // keeps the entry's strings and tables alive
  Entry entry_;
};

TypeComp::TypeComp(TypeInfo* info) : info_(info) { info_->AddRef(); }
TypeComp::~TypeComp() { info_->Release(); }

HRESULT TypeComp::Bind(LPOLESTR name, ULONG, WORD flags, ITypeInfo** info, DESCKIND* kind,
                       BINDPTR* bound) {
  if (info == nullptr || kind == nullptr || bound == nullptr) return E_POINTER;
  *info = nullptr;
  *kind = DESCKIND_NONE;
  bound->lpfuncdesc = nullptr;
  const VokaTypeLibFunc* f = info_->Find(Narrow(name), flags);
  if (f == nullptr) return S_OK;
  bound->lpfuncdesc = TypeInfo::MakeFuncDesc(*f);
  if (bound->lpfuncdesc == nullptr) return E_OUTOFMEMORY;
  *kind = DESCKIND_FUNCDESC;
  info_->AddRef();
  *info = info_;
  return S_OK;
}

class TypeLib final : public RefCounted<ITypeLib> {
 public:
  explicit TypeLib(Desc desc) : desc_(std::move(desc)) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_ITypeLib)) return E_NOINTERFACE;
    *out = static_cast<ITypeLib*>(this);
    AddRef();
    return S_OK;
  }
  UINT GetTypeInfoCount() override { return EntryCount(*desc_); }
  HRESULT GetTypeInfo(UINT index, ITypeInfo** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    Entry entry;
    if (!EntryAt(*desc_, index, &entry)) return TYPE_E_ELEMENTNOTFOUND;
    *out = new (std::nothrow) TypeInfo(desc_, entry);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    Entry entry;
    for (UINT i = 0; EntryAt(*desc_, i, &entry); ++i)
      if (entry.kind == TKIND_DISPATCH && IsEqualGUID(entry.guid, guid)) return GetTypeInfo(i, out);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetDocumentation(INT index, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    Entry entry;
    if (index == -1) {
      *name = VokaSysAllocStringA(desc_->name.c_str());
      return S_OK;
    }
    if (index < 0 || !EntryAt(*desc_, static_cast<UINT>(index), &entry)) return TYPE_E_ELEMENTNOTFOUND;
    *name = VokaSysAllocStringA(entry.name->c_str());
    return S_OK;
  }
  HRESULT GetGuid(GUID* out) override {
    if (out == nullptr) return E_POINTER;
    *out = desc_->libid;
    return S_OK;
  }
  const VokaTypeLibDesc& Description() const { return *desc_; }

 private:
  ~TypeLib() override = default;
  Desc desc_;
};

HRESULT FromBytes(const uint8_t* bytes, size_t size, ITypeLib** out) {
  auto desc = std::make_shared<VokaTypeLibDesc>();
  if (!VokaReadTypeLib(bytes, size, desc.get())) return TYPE_E_CANTLOADLIBRARY;
  *out = new (std::nothrow) TypeLib(std::move(desc));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

std::string VersionKey(REFGUID libid, WORD major, WORD minor) {
  char guid[40];
  StringFromGUID2A(libid, guid, sizeof guid);
  char key[80];
  snprintf(key, sizeof key, "TypeLib\\%s\\%x.%x", guid, major, minor);
  return key;
}

}  // namespace

HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  std::string path = Narrow(file);
  if (path.empty()) return TYPE_E_CANTLOADLIBRARY;
  // A module of ours carries its library as resource 1 of type "TYPELIB".
  if (HMODULE module = GetModuleHandleA(path.c_str()); module != 0) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(1), "TYPELIB");
    if (found == 0) return TYPE_E_CANTLOADLIBRARY;
    HGLOBAL data = LoadResource(module, found);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(data));
    if (bytes == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return FromBytes(bytes, SizeofResource(module, found), out);
  }
  std::string data;
  if (!voka::ReadWholeFile(VokaTranslatePath(path.c_str()), &data, 16u * 1024u * 1024u))
    return TYPE_E_CANTLOADLIBRARY;
  return FromBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size(), out);
}

HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir) {
  if (lib == nullptr || fullPath == nullptr) return E_INVALIDARG;
  const VokaTypeLibDesc& d = static_cast<TypeLib*>(lib)->Description();
  std::string key = VersionKey(d.libid, d.major, d.minor);
  std::string path = Narrow(fullPath);
  std::string help = Narrow(helpDir);
  bool ok = RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, d.name.c_str(),
                        static_cast<DWORD>(d.name.size())) == ERROR_SUCCESS;
  ok = ok && RegSetValue(HKEY_CLASSES_ROOT, (key + "\\0\\win32").c_str(), REG_SZ, path.c_str(),
                         static_cast<DWORD>(path.size())) == ERROR_SUCCESS;
  ok = ok && RegSetValue(HKEY_CLASSES_ROOT, (key + "\\HELPDIR").c_str(), REG_SZ, help.c_str(),
                         static_cast<DWORD>(help.size())) == ERROR_SUCCESS;
  return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  char path[MAX_PATH + 1] = {};
  LONG size = sizeof path;
  std::string key = VersionKey(libid, major, minor) + "\\0\\win32";
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), path, &size) != ERROR_SUCCESS || path[0] == '\0')
    return TYPE_E_LIBNOTREGISTERED;
  std::u16string wide = VokaToUtf16(path);
  return LoadTypeLib(reinterpret_cast<LPCOLESTR>(wide.c_str()), out);
}

ULONG LHashValOfNameSys(SYSKIND kind, LCID lcid, LPCOLESTR name) {
  uint32_t h = 2166136261u ^ static_cast<uint32_t>(kind) ^ (lcid & 0xffffu);
  for (const OLECHAR* p = name; p != nullptr && *p != 0; ++p) {
    OLECHAR c = *p;
    if (c >= 'a' && c <= 'z') c = static_cast<OLECHAR>(c - 32);
    h = (h ^ c) * 16777619u;
  }
  return h;
}

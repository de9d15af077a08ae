// In-process activation through the registry and the module table.
#include "platform/com_activation.h"

#include "platform/charset.h"
#include "platform/modules.h"
#include "platform/registry.h"

#include <strings.h>

#include <cstdint>
#include <string>

namespace {

// The default value of a key below HKEY_CLASSES_ROOT; false when missing.
bool ClassesRootText(const std::string& key, std::string* out) {
  char buf[1024] = {};
  LONG size = sizeof buf;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &size) != ERROR_SUCCESS) return false;
  *out = buf;
  return true;
}

std::string Narrow(LPCOLESTR text) {
  std::string out;
  if (text == nullptr) return out;
  for (const OLECHAR* p = text; *p != 0; ++p) {
    // Names of classes are ASCII; anything else cannot name a registered key.
    if (*p > 0x7E) return std::string();
    out.push_back(static_cast<char>(*p));
  }
  return out;
}

void WriteClassesRootText(const std::string& key, const std::string& value) {
  HKEY handle = 0;
  if (RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), &handle) != ERROR_SUCCESS) return;
  RegSetValue(handle, nullptr, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
}

// An OLE 1 server class has no class id of its own: the first time one is
// asked for, it gets one of the OLE 1 range {0003xxxx-0000-0000-C000-
// 000000000046}, written both ways so that every process finds the same.
bool AssignOle1ClassId(const std::string& progId, std::string* text) {
  std::string server;
  if (!ClassesRootText(progId + "\\protocol\\StdFileEditing\\server", &server)) return false;
  uint32_t hash = 2166136261u;
  for (char c : progId) hash = (hash ^ static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c)) * 16777619u;
  for (uint32_t probe = 0; probe < 0x10000u; ++probe) {
    CLSID id = {0x00030000u | ((hash + probe) & 0xFFFFu), 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    char name[40];
    StringFromGUID2A(id, name, sizeof name);
    std::string owner;
    if (ClassesRootText(std::string("CLSID\\") + name + "\\ProgID", &owner) &&
        strcasecmp(owner.c_str(), progId.c_str()) != 0)
      continue;
    WriteClassesRootText(std::string("CLSID\\") + name + "\\ProgID", progId);
    WriteClassesRootText(progId + "\\CLSID", name);
    *text = name;
    return true;
  }
  return false;
}

}  // namespace

HRESULT CLSIDFromProgIDA(const char* progId, CLSID* out) {
  if (progId == nullptr || out == nullptr) return E_INVALIDARG;
  std::string text;
  if (progId[0] == '\0' || (!ClassesRootText(std::string(progId) + "\\CLSID", &text) &&
                            !AssignOle1ClassId(progId, &text)))
    return CO_E_CLASSSTRING;
  CLSID id{};
  if (FAILED(CLSIDFromStringA(text.c_str(), &id))) return CO_E_CLASSSTRING;
  *out = id;
  return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* out) {
  if (progId == nullptr || out == nullptr) return E_INVALIDARG;
  std::string narrow = Narrow(progId);
  if (narrow.empty()) return CO_E_CLASSSTRING;
  return CLSIDFromProgIDA(narrow.c_str(), out);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  char name[40];
  StringFromGUID2A(clsid, name, sizeof name);
  std::string file;
  if (!ClassesRootText(std::string("CLSID\\") + name + "\\InprocServer32", &file) || file.empty())
    return REGDB_E_CLASSNOTREG;
  HMODULE module = LoadLibraryA(file.c_str());
  if (module == 0) return CO_E_DLLNOTFOUND;
  auto get = reinterpret_cast<VokaDllGetClassObjectProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "DllGetClassObject")));
  if (get == nullptr) {
    FreeLibrary(module);
    return CO_E_ERRORINDLL;
  }
  HRESULT hr = get(clsid, iid, out);
  if (FAILED(hr)) {
    *out = nullptr;
    FreeLibrary(module);
  }
  return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, out);
  factory->Release();
  if (FAILED(hr)) *out = nullptr;
  return hr;
}

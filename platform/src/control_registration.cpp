// Self-registration entries of control classes and their type libraries.
#include "platform/control_registration.h"

#include "platform/registry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The braced text form has 38 characters, so 40 bytes hold it with its terminator.
std::string GuidText(REFGUID g) {
  char text[40];
  StringFromGUID2A(g, text, sizeof text);
  return text;
}

// Writes the unnamed value of a key below HKEY_CLASSES_ROOT; RegSetValue creates the key when it
// is missing.
bool Set(const std::string& key, const std::string& value) {
  return RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size())) ==
         ERROR_SUCCESS;
}

bool SetNamed(const std::string& key, const char* name, const char* value) {
  HKEY h = 0;
  if (RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), &h) != ERROR_SUCCESS) return false;
  // The size of a REG_SZ value includes the terminator here: "Apartment" is stored as 10 bytes.
  LONG rc = RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

}  // namespace

// RegDeleteKey refuses a key that still has subkeys, so the tree goes from the leaves up. The
// first failure ends the walk, and what was deleted before it stays deleted.
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY h = 0;
  LONG rc = RegOpenKey(key, subKey, &h);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> children;
  char name[256];
  // The names are collected before anything is deleted, since removing a key during the
  // enumeration would shift the indexes and skip some.
  for (DWORD i = 0; RegEnumKey(h, i, name, sizeof name) == ERROR_SUCCESS; ++i) children.push_back(name);
  RegCloseKey(h);
  for (const std::string& child : children) {
    rc = RegDeleteTreeA(key, (std::string(subKey) + "\\" + child).c_str());
    if (rc != ERROR_SUCCESS) return rc;
  }
  return RegDeleteKey(key, subKey);
}

HRESULT VokaRegisterControlClass(const VokaControlClassDesc& d) {
  std::string cls = "CLSID\\" + GuidText(d.clsid);
  char misc[16];
  snprintf(misc, sizeof misc, "%lu", static_cast<unsigned long>(d.miscStatus));
  char version[16];
  snprintf(version, sizeof version, "%u.%u", d.major, d.minor);
  char bitmap[300];
  snprintf(bitmap, sizeof bitmap, "%s, %d", d.moduleFile, d.bitmapId);
  // The entries are written in order, and the chain stops at the first failure; those already
  // written remain. `!d.insertable || ...` skips the optional key without breaking the chain.
  bool ok = Set(cls, d.typeName) && Set(cls + "\\InprocServer32", d.moduleFile) &&
            SetNamed(cls + "\\InprocServer32", "ThreadingModel", "Apartment") && Set(cls + "\\ProgID", d.progId) &&
            Set(cls + "\\Control", "") && (!d.insertable || Set(cls + "\\Insertable", "")) &&
            Set(cls + "\\MiscStatus", "0") && Set(cls + "\\MiscStatus\\1", misc) &&
            Set(cls + "\\ToolboxBitmap32", bitmap) && Set(cls + "\\TypeLib", GuidText(d.libid)) &&
            Set(cls + "\\Version", version) && Set(std::string(d.progId), d.typeName) &&
            Set(std::string(d.progId) + "\\CLSID", GuidText(d.clsid)) &&
            (!d.insertable || Set(std::string(d.progId) + "\\Insertable", ""));
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT VokaRegisterPageClass(REFCLSID clsid, const char* name, const char* moduleFile) {
  std::string cls = "CLSID\\" + GuidText(clsid);
  // Null names are written as empty text, because Set takes std::string, which cannot be built
  // from a null pointer.
  bool ok = Set(cls, name != nullptr ? name : "") && Set(cls + "\\InprocServer32", moduleFile != nullptr ? moduleFile : "") &&
            SetNamed(cls + "\\InprocServer32", "ThreadingModel", "Apartment");
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT VokaUnregisterClass(REFCLSID clsid, const char* progId) {
  LONG rc = RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidText(clsid)).c_str());
  // A key that is already missing counts as removed, so unregistering twice succeeds.
  bool ok = rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  // An empty name would stand for HKEY_CLASSES_ROOT itself, so it must not reach the tree
  // deletion. The ProgID is removed even when the class key failed, and the result covers both.
  if (progId != nullptr && progId[0] != '\0') {
    rc = RegDeleteTreeA(HKEY_CLASSES_ROOT, progId);
    ok = ok && (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND);
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) {
  std::string lib = "TypeLib\\" + GuidText(libid);
  HKEY h = 0;
  if (RegOpenKey(HKEY_CLASSES_ROOT, lib.c_str(), &h) != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
  RegCloseKey(h);
  // Major version 0 skips this block and removes the library with all its versions.
  if (major != 0) {
    char version[16];
    // Version keys are hexadecimal: version 1.10 is looked for under "1.a".
    snprintf(version, sizeof version, "%x.%x", major, minor);
    if (RegDeleteTreeA(HKEY_CLASSES_ROOT, (lib + "\\" + version).c_str()) != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
    char name[64];
    if (RegOpenKey(HKEY_CLASSES_ROOT, lib.c_str(), &h) == ERROR_SUCCESS) {
      bool more = RegEnumKey(h, 0, name, sizeof name) == ERROR_SUCCESS;
      RegCloseKey(h);
      // Another version or subkey is still registered, so the library's key has to stay. When none
      // is left, the code falls through and deletes the key.
      if (more) return S_OK;
    }
  }
  return RegDeleteTreeA(HKEY_CLASSES_ROOT, lib.c_str()) == ERROR_SUCCESS ? S_OK : TYPE_E_REGISTRYACCESS;
}

#include "tools/objreg32/registry_cleanup.h"

#include <strings.h>

#include <vector>

#include "platform/com.h"
#include "platform/com_activation.h"

namespace objreg {

const char kServerTypeLibKey[] = "Typelib\\{07eab7e0-8ac0-11ce-ae13-0020af04bb6d}";
const char kServerClassKey[] = "CLSID\\{d090f402-67c2-11CE-8e00-444553540000}";

namespace {

// The unnamed value of a key, "" when it has none.
std::string DefaultValue(const std::string& key) {
  char text[300] = {};
  LONG size = sizeof text - 1;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS) return std::string();
  return text;
}

// Deletes a tree; a key that is not there is no failure.
bool Delete(const std::string& key, CleanupFailure* failure) {
  LONG rc = DeleteRegistryTree(HKEY_CLASSES_ROOT, key.c_str());
  if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) return true;
  failure->key = key;
  failure->error = rc;
  return false;
}

// The class keys whose in-process server is the module file.
std::vector<std::string> ClassesOfModule(const std::string& moduleFile) {
  std::vector<std::string> classes;
  HKEY all = 0;
  if (moduleFile.empty() || RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &all) != ERROR_SUCCESS) return classes;
  char name[257];
  for (DWORD i = 0; RegEnumKey(all, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    std::string key = std::string("CLSID\\") + name;
    if (strcasecmp(DefaultValue(key + "\\InprocServer32").c_str(), moduleFile.c_str()) == 0) classes.push_back(key);
  }
  RegCloseKey(all);
  return classes;
}

}  // namespace

LONG DeleteRegistryTree(HKEY root, const char* name) {
  if (name == nullptr || name[0] == '\0') return ERROR_BADKEY;
  HKEY key = 0;
  LONG rc = RegOpenKeyEx(root, name, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key);
  if (rc != ERROR_SUCCESS) return rc;
  char sub[257];
  while ((rc = RegEnumKey(key, 0, sub, sizeof sub)) == ERROR_SUCCESS) {
    rc = DeleteRegistryTree(key, sub);
    if (rc != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS && rc != ERROR_NO_MORE_ITEMS) return rc;
  return RegDeleteKey(root, name);
}

CleanupFailure UnregisterProgID(const char* progId) {
  CleanupFailure failure;
  CLSID clsid{};
  if (FAILED(CLSIDFromProgIDA(progId, &clsid))) return failure;
  char text[50];
  if (StringFromGUID2A(clsid, text, sizeof text) == 0) return failure;
  std::string classKey = std::string("CLSID\\") + text;
  std::string lib = DefaultValue(classKey + "\\TypeLib");
  std::string moduleFile = DefaultValue(classKey + "\\InprocServer32");
  if (!lib.empty() && !Delete(std::string("TypeLib\\") + lib, &failure)) return failure;
  if (!Delete(progId, &failure) || !Delete(classKey, &failure)) return failure;
  // The control's property pages are classes of their own in the same
  // module; left behind they would name a module no longer registered.
  for (const std::string& page : ClassesOfModule(moduleFile))
    if (!Delete(page, &failure)) return failure;
  return failure;
}

CleanupFailure DeleteFixedRegistryKeys() {
  CleanupFailure failure;
  // The ProgIDs that name the server's class go with it, so that no
  // "vokabase32" is left pointing at a class that is gone.
  std::vector<std::string> progIds;
  for (const char* value : {"\\VersionIndependentProgID", "\\ProgID"}) {
    std::string progId = DefaultValue(std::string(kServerClassKey) + value);
    if (!progId.empty() && strcasecmp(DefaultValue(progId + "\\CLSID").c_str(), kServerClassKey + 6) == 0)
      progIds.push_back(progId);
  }
  if (!Delete(kServerTypeLibKey, &failure) || !Delete(kServerClassKey, &failure)) return failure;
  for (const std::string& progId : progIds)
    if (!Delete(progId, &failure)) return failure;
  return failure;
}

}  // namespace objreg

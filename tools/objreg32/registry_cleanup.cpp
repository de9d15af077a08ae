#include "tools/objreg32/registry_cleanup.h"

#include <string>

#include "platform/com.h"
#include "platform/com_activation.h"

namespace objreg {

const char kServerTypeLibKey[] = "Typelib\\{07eab7e0-8ac0-11ce-ae13-0020af04bb6d}";
const char kServerClassKey[] = "CLSID\\{d090f402-67c2-11CE-8e00-444553540000}";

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

void UnregisterProgID(const char* progId) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgIDA(progId, &clsid))) return;
  char text[50];
  if (StringFromGUID2A(clsid, text, sizeof text) == 0) return;
  std::string classKey = std::string("CLSID\\") + text;
  char lib[81];
  LONG size = 80;
  if (RegQueryValue(HKEY_CLASSES_ROOT, (classKey + "\\TypeLib").c_str(), lib, &size) == ERROR_SUCCESS &&
      lib[0] != '\0')
    DeleteRegistryTree(HKEY_CLASSES_ROOT, (std::string("TypeLib\\") + lib).c_str());
  DeleteRegistryTree(HKEY_CLASSES_ROOT, progId);
  DeleteRegistryTree(HKEY_CLASSES_ROOT, classKey.c_str());
}

void DeleteFixedRegistryKeys() {
  DeleteRegistryTree(HKEY_CLASSES_ROOT, kServerTypeLibKey);
  DeleteRegistryTree(HKEY_CLASSES_ROOT, kServerClassKey);
}

}  // namespace objreg

// The OLE 1 server registration of a program: keys under
// HKEY_CLASSES_ROOT, each written as the key's default value.
#include "core/shell/start_files.h"

#include "platform/platform.h"

#include <cstring>
#include <string>

namespace {

// A null subkey name sets the default value of the opened key itself, and the size includes the
// closing NUL. A key that cannot be created is skipped and later ones are still tried.
void WriteKey(const std::string& key, const std::string& value) {
  HKEY handle = 0;
  if (RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), &handle) != ERROR_SUCCESS) return;
  RegSetValue(handle, nullptr, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
}

bool Missing(const char* text) { return text == nullptr || text[0] == '\0'; }

}  // namespace

int WriteOle1ServerKeys(const char* program_path, const char* class_name, const char* description,
                        const char* extension) {
  // Checked before the first write, so a missing argument leaves the registry unchanged.
  if (Missing(program_path) || Missing(class_name) || Missing(description) || Missing(extension)) {
    return 0;
  }
  const std::string cls = class_name;
  const std::string path = program_path;
  // The shell puts the chosen file's path in place of %1.
  const std::string open = path + " %1";
  WriteKey(cls, description);
  // The extension's default value names the class, which leads the shell from a file to the
  // class's open command.
  WriteKey(extension, cls);
  WriteKey(cls + "\\protocol\\StdFileEditing\\server", path);
  WriteKey(cls + "\\protocol\\StdFileEditing\\DDEServer", path + "  /dde");
  WriteKey(cls + "\\protocol\\StdFileEditing\\verb\\0", "Edit");
  WriteKey(cls + "\\shell\\open\\command", open);
  if (cls == "VOKAServer") {
    for (const char* ext : {".mol", ".rxn", ".tgf"}) {
      WriteKey(std::string(ext) + "\\shell\\open\\command", open);
    }
  }
  return 1;
}

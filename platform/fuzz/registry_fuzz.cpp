// Feeds arbitrary bytes to the registry loader as its file, then walks every
// key and value it made of them.
#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "platform/voka_home.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Goes through a key's values first, then recurses into its subkeys; a root starts at depth 0, so
// keys down to depth 32 are read and deeper ones return at once.
void Walk(HKEY key, int depth) {
  if (depth > 32) return;
  for (DWORD i = 0;; ++i) {
    char name[300];
    // Both sizes are in-out arguments, so each pass sets them back to the full buffer.
    DWORD name_size = sizeof name;
    DWORD type = 0;
    BYTE value[64];
    DWORD value_size = sizeof value;
    // Only the end of the list stops this loop; a value too big for the buffers is passed over.
    if (RegEnumValue(key, i, name, &name_size, nullptr, &type, value, &value_size) ==
        ERROR_NO_MORE_ITEMS) {
      break;
    }
  }
  for (DWORD i = 0;; ++i) {
    char name[300];
    if (RegEnumKey(key, i, name, sizeof name) != ERROR_SUCCESS) break;
    HKEY child = 0;
    if (RegOpenKey(key, name, &child) == ERROR_SUCCESS) {
      Walk(child, depth + 1);
      RegCloseKey(child);
    }
  }
}

const std::string& RegistryPath() {
  static const std::string path = [] {
    // Static and writable because mkdtemp replaces the X's in place.
    static char folder[] = "/tmp/voka-registry-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) abort();
    // The variable must be set before the reset and the path lookup that follow.
    setenv("VOKA_HOME", folder, 1);
    VokaHomeReset();
    return VokaRegistryPath();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!voka::WriteFileAtomically(RegistryPath(),
                                 std::string(reinterpret_cast<const char*>(data), size))) {
    return 0;
  }
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    Walk(root, 0);
  }
  return 0;
}

// Feeds arbitrary bytes to the INI reader as a private profile file, lists
// and reads everything in it, and checks that a value written reads back.
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/voka_home.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes the fuzzer's bytes as a profile file, then walks it through the public calls: section
// names, the keys of each, and each key's value as text and number. Last it writes a known entry
// and reads it back. Split turns the zero-separated lists into strings, and IniPath sets up the
// folder once per process.
std::vector<std::string> Split(const std::vector<char>& buffer, DWORD length) {
  std::vector<std::string> items;
  // For "ab", "c" with length 5, i goes 0, 3, 5 and stops. An empty item also ends the list.
  for (DWORD i = 0; i < length && buffer[i] != '\0'; i += static_cast<DWORD>(strlen(&buffer[i])) + 1) {
    items.emplace_back(&buffer[i]);
  }
  return items;
}

const std::string& IniPath() {
  static const std::string path = [] {
    static char folder[] = "/tmp/voka-ini-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) abort();
    // The home must be set and reset before VokaWindowsDir is asked, so the file lands in the
    // temporary folder.
    setenv("VOKA_HOME", folder, 1);
    VokaHomeReset();
    return VokaWindowsDir() + "/fuzz.ini";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = IniPath();
  if (!voka::WriteFileAtomically(path, std::string(reinterpret_cast<const char*>(data), size))) {
    return 0;
  }
  std::vector<char> buffer(4096);
  DWORD n = GetPrivateProfileSectionNames(buffer.data(), 4096, "fuzz.ini");
  for (const std::string& section : Split(buffer, n)) {
    std::vector<char> keys(4096);
    DWORD k = GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), 4096, "fuzz.ini");
    for (const std::string& key : Split(keys, k)) {
      // Kept small so that long values meet the truncation path.
      char value[64];
      GetPrivateProfileString(section.c_str(), key.c_str(), "d", value, sizeof value, "fuzz.ini");
      GetPrivateProfileInt(section.c_str(), key.c_str(), 7, "fuzz.ini");
    }
    // Seven bytes force truncation here too. Reusing the buffer is fine, as Split has already
    // copied the section names.
    GetPrivateProfileSection(section.c_str(), buffer.data(), 7, "fuzz.ini");
  }
  if (WritePrivateProfileString("Fuzz", "Key", "value", "fuzz.ini")) {
    char value[16];
    // Read back in other letter case, so the check also covers case-insensitive lookup, whatever
    // the input left in the file. A failed write skips it.
    GetPrivateProfileString("fuzz", "KEY", "", value, sizeof value, "fuzz.ini");
    if (strcmp(value, "value") != 0) __builtin_trap();
  }
  return 0;
}

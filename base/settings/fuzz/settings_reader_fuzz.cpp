// Fuzz target of the settings file reader: the input is read as
// "vokabase.cfg" into a record. Seeds are in fuzz/corpus/settings_reader.
#include "base/settings/settings_files.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::string path = "/tmp/voka_base_settings_fuzz_" + std::to_string(getpid());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ProgramSettings record{};
    ReadSettingsFile(&record, path.c_str(), 92);
    std::remove(path.c_str());
  }
  return 0;
}

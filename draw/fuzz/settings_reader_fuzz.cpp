// Fuzz target of the drawing settings reader: the input is read as a
// settings file in the text form and as the settings block of a sketch
// file in the binary form. Seeds are in fuzz/corpus.
#include "draw/draw_settings.h"
#include "draw/settings_file.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  InitDrawSettingsOnce();
  std::string path = "/tmp/voka_settings_fuzz_" + std::to_string(getpid());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ReadDrawSettingsFile(path.c_str(), 92);
    ReadSketchFileSettings(path.c_str(), 91);
    std::remove(path.c_str());
  }
  return 0;
}

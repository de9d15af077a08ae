// Fuzz target of the form-defaults file reader: the input is read as
// "baseform.cfg" into a record, whose texts are freed afterwards. Seeds
// are in fuzz/corpus/form_defaults_reader.
#include "base/seams/admin_seam.h"
#include "base/settings/settings_files.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::string path = "/tmp/voka_base_form_defaults_fuzz_" + std::to_string(getpid());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    FormDefaults record{};
    ReadFormDefaultsFile(&record, path.c_str(), 92);
    DeleteHeaderFooterTexts(record.headerFooter);
    std::remove(path.c_str());
  }
  return 0;
}

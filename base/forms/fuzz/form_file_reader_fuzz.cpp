// Fuzz target of the form file reader: the input is read as a "*.frm"
// file in the symbolic rendering. Seeds are in corpus/form_file_reader.
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::string path = "/tmp/voka_form_fuzz_" + std::to_string(getpid()) + ".frm";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    FreeForm(ReadFormFile(path.c_str()));
    std::remove(path.c_str());
  }
  return 0;
}

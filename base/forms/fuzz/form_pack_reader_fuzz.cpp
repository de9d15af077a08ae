// Fuzz target of the binary form pack reader: the input is read as a form
// stored in a database. Seeds are in corpus/form_pack_reader.
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"

#include <cstdint>
#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  QELGlobalHandle form = UnpackFormFromBuffer(data, static_cast<int32_t>(size));
  FreeForm(form);
  return 0;
}

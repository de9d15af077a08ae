// Fuzz target of the "tpl.cfg" reader: every section, from a fresh page
// table each time.
#include "sketch/residues/sequence_types.h"
#include "sketch/tools/template_config.h"
#include "sketch/tools/template_pages.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  InitTemplatePages();
  ParseTemplateConfig(data, size);
  BuildTemplateConfig();
  FreeTemplatePages();
  FreeSequenceTypes();
  return 0;
}

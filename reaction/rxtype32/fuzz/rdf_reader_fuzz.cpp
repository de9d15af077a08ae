// Fuzz target: RDfile and rxnfile text through the reader, product by
// product, with ring perception on every delivered reaction.
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/work_areas.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rxtype::setupWorkAreas();
  rxtype::useWorkAreas();
  rxtype::resetRdfReader();
  std::vector<char> text(data, data + size);
  FILE* f = fmemopen(text.empty() ? nullptr : text.data(), text.size(), "r");
  if (!f) return 0;
  int32_t counter = 0;
  for (size_t deliveries = 0; deliveries <= size && rxtype::readRdf(f, counter, 2); ++deliveries) {
  }
  std::fclose(f);
  return 0;
}

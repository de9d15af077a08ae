// The program's descriptor-list resources, made from the reviewed table of
// intrinsic descriptors (intrinsic_descriptors.inc), so that the lists the
// machine reads and the table the test assembler uses are the same bytes.
#include "pl/core/pl_resources.h"

#include "pl/core/intrinsic_descriptors.h"

namespace pl {

std::vector<uint8_t> LoadPLCustomResource(const char* type, int id) {
  return BuildIntrinsicArgList(type, id);
}

}  // namespace pl

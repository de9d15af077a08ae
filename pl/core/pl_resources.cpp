// The descriptor lists are resources of the program (generated at build
// time from the reviewed descriptor table into pl_descriptors.rc).
#include "pl/core/pl_resources.h"

#include "platform/resources.h"

namespace pl {

std::vector<uint8_t> LoadPLCustomResource(const char* type, int id) {
  HRSRC found = FindResourceA(0, MAKEINTRESOURCE(id), type);
  if (found == 0) return {};
  HGLOBAL loaded = LoadResource(0, found);
  const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(loaded));
  DWORD size = SizeofResource(0, found);
  std::vector<uint8_t> copy;
  if (bytes != nullptr) copy.assign(bytes, bytes + size);
  FreeResource(loaded);
  return copy;
}

}  // namespace pl

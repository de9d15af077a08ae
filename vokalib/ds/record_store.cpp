// The variable-length record store: byte blocks kept in memory by id for
// the program's own use (values shown across a New Record), never in a file.
#include "vokalib/ds/ds_records.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

std::map<int32_t, std::vector<unsigned char>>& Blocks() {
  static std::map<int32_t, std::vector<unsigned char>> blocks;
  return blocks;
}

}  // namespace

int32_t VPutRL(const void* bytes, int32_t size) {
  static int32_t next = 1;
  if (size < 0 || (size > 0 && !bytes)) return 0;
  const auto* p = static_cast<const unsigned char*>(bytes);
  Blocks()[next] = std::vector<unsigned char>(p, p + size);
  return next++;
}

QELGlobalHandle VBlockMem(int32_t id) {
  auto it = Blocks().find(id);
  if (it == Blocks().end()) return 0;
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(it->second.size()));
  if (!handle) return 0;
  if (!it->second.empty()) std::memcpy(QELGlobalLock(handle), it->second.data(), it->second.size());
  QELGlobalUnlock(handle);
  return handle;
}

int32_t VRAddRL(int32_t id, const void* bytes, int32_t size) {
  auto it = Blocks().find(id);
  if (it == Blocks().end() || size < 0 || (size > 0 && !bytes)) return -1;
  const auto* p = static_cast<const unsigned char*>(bytes);
  it->second.insert(it->second.end(), p, p + size);
  return static_cast<int32_t>(it->second.size());
}

void VBlockFree(int32_t id) { Blocks().erase(id); }

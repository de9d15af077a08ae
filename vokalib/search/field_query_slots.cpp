// Per-field query slots: a text block and its block count that the query
// text builders fill field by field and compose. The layer keeps them for
// the current database; freeing a slot frees its block.
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_query.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Slot {
  QELGlobalHandle handle = 0;
  int32_t blocks = 0;
};

std::map<int32_t, Slot>& Slots() {
  static std::map<int32_t, Slot> slots;
  return slots;
}

void FreeSlot(int32_t field) {
  auto it = Slots().find(field);
  if (it == Slots().end()) return;
  if (it->second.handle) qelGlobalFree(it->second.handle);
  Slots().erase(it);
}

}  // namespace

QELGlobalHandle DSGetFieldQryHandle(int32_t field) {
  auto it = Slots().find(field);
  return it == Slots().end() ? 0 : it->second.handle;
}

void DSSetFieldQryHandle(int32_t field, QELGlobalHandle handle) { Slots()[field].handle = handle; }

int32_t DSGetFieldQryBlocks(int32_t field) {
  auto it = Slots().find(field);
  return it == Slots().end() ? 0 : it->second.blocks;
}

void DSSetFieldQryBlocks(int32_t field, int32_t blocks) { Slots()[field].blocks = blocks; }

QELGlobalHandle DSGrowFieldQryHandle(int32_t field, int32_t blocks, int32_t blockSize) {
  if (field < 0 || blocks < 1 || blockSize < 1 || blocks > 100000 / blockSize + 1) return 0;
  Slot& slot = Slots()[field];
  int32_t size = blocks * blockSize + 1;
  if (!slot.handle) {
    slot.handle = qelGlobalAlloc(size);
  } else if (QELGlobalSize(slot.handle) < size) {
    QELGlobalHandle grown = qelGlobalReAlloc(slot.handle, size);
    if (!grown) return 0;
    slot.handle = grown;
  }
  if (slot.handle) slot.blocks = std::max(slot.blocks, blocks);
  return slot.handle;
}

void DSFreeFieldQryHandle(int32_t field) { FreeSlot(field); }

// Every field below field (not field itself); with 0 every field but the root.
void DSFreeChildrenQueries(int32_t field) {
  std::vector<int32_t> below;
  for (const auto& entry : Slots())
    if (entry.first != field && (field == 0 ? entry.first != 0 : DSIsParent(field, entry.first) != 0))
      below.push_back(entry.first);
  for (int32_t id : below) FreeSlot(id);
}

// The fields above field, the root included; with 0 the root's own slot.
void DSFreeParentsQueries(int32_t field) {
  if (field == 0) {
    FreeSlot(0);
    return;
  }
  for (int32_t at = DSGetFieldParent(field), guard = 0; at >= 0 && guard < kDSMaxFields; ++guard) {
    FreeSlot(at);
    if (at == 0) break;
    at = DSGetFieldParent(at);
  }
}

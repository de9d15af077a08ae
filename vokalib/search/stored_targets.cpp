// The kept structures are keyed by database, field and entry and checked
// against the stored bytes on every use, so an edited record only costs a
// fresh read. What is kept is bounded
// by its stored bytes (an unpacked molecule takes about ten times its
// packed size): an eighth of the machine's memory once unpacked, at least
// 24 MB of stored bytes; past the bound structures are read as before.
#include "vokalib/search/stored_targets.h"

#include "vokalib/ds/fit_form.h"

#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

constexpr size_t kMinKeptBytes = 24u << 20;
constexpr size_t kUnpackedPerStoredByte = 10;
size_t g_keptBytes = 0;

size_t MaxKeptBytes() {
  static const size_t bound = [] {
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kMinKeptBytes;
    size_t memory = static_cast<size_t>(pages) * static_cast<size_t>(pageSize);
    return std::max(kMinKeptBytes, memory / 8 / kUnpackedPerStoredByte);
  }();
  return bound;
}

using KeptKey = std::tuple<const void*, int32_t, int64_t>;

struct Kept {
  std::vector<unsigned char> bytes;
  OwnedSketch sketch;
};

// Never destroyed: a sketch must not be freed after the memory layer has
// gone at exit. Closing the database or ending the layer empties it.
std::map<KeptKey, Kept>& KeptTargets() {
  static auto* kept = new std::map<KeptKey, Kept>();
  return *kept;
}

bool HoldsReactionItems(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjRxnArrow || s->items[i].type == kObjSchemeGroup) return true;
  return false;
}

bool SameBytes(const Kept& k, const unsigned char* bytes, int32_t size) {
  return k.bytes.size() == static_cast<size_t>(size) && std::memcmp(k.bytes.data(), bytes, k.bytes.size()) == 0;
}

}  // namespace

OwnedSketch StoredTargetForFit(const unsigned char* bytes, int32_t size) {
  if (!bytes || size <= 0) return nullptr;
  // The fit ungroups a molecule's fragments again, so a molecule is read
  // without grouping them; reading perceived its rings on that level.
  OwnedSketch read(UnpackSketchFromBufferUngrouped(bytes, size));
  if (!read || !HoldsReactionItems(read.get())) return read;
  OwnedSketch reaction = UnpackStructure(bytes, size);
  if (reaction) PerceiveRings(reaction.get(), kPerceiveFull);
  return reaction;
}

Sketch* KeptTargetForTest(const void* database, int32_t field, int64_t entry, const unsigned char* bytes, int32_t size) {
  if (!bytes || size <= 0) return nullptr;
  auto& kept = KeptTargets();
  auto found = kept.find({database, field, entry});
  if (found != kept.end() && SameBytes(found->second, bytes, size)) return found->second.sketch.get();
  size_t before = found == kept.end() ? 0 : found->second.bytes.size();
  if (g_keptBytes - before + static_cast<size_t>(size) > MaxKeptBytes()) return nullptr;
  // Normalised once here instead of at every test.
  OwnedSketch copy = FitReadyTarget(bytes, size);
  if (!copy) return nullptr;
  Kept& slot = kept[{database, field, entry}];
  g_keptBytes = g_keptBytes - before + static_cast<size_t>(size);
  slot.bytes.assign(bytes, bytes + size);
  slot.sketch = std::move(copy);
  return slot.sketch.get();
}

void ForgetStoredTargets() {
  KeptTargets().clear();
  g_keptBytes = 0;
}

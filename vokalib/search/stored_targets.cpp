// The kept structures are keyed by field and entry and checked against the
// stored bytes on every use, so an edited record, or another database with
// the same entry numbers, only costs a fresh read. What is kept is bounded
// by its stored bytes (an unpacked molecule takes about ten times its
// packed size); past the bound structures are read as before.
#include "vokalib/search/stored_targets.h"

#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr size_t kMaxKeptBytes = 24u << 20;
size_t g_keptBytes = 0;

struct Kept {
  std::vector<unsigned char> bytes;
  OwnedSketch sketch;
};

// Never destroyed: a sketch must not be freed after the memory layer has
// gone at exit. Closing the database or ending the layer empties it.
std::map<std::pair<int32_t, int64_t>, Kept>& KeptTargets() {
  static auto* kept = new std::map<std::pair<int32_t, int64_t>, Kept>();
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

OwnedSketch StoredTargetForFit(int32_t field, int64_t entry, const unsigned char* bytes, int32_t size) {
  if (!bytes || size <= 0) return nullptr;
  auto& kept = KeptTargets();
  auto found = kept.find({field, entry});
  if (found != kept.end() && SameBytes(found->second, bytes, size))
    return OwnedSketch(CopySketchForMatch(found->second.sketch.get()));
  // The fit ungroups a molecule's fragments again, so a molecule is read
  // without grouping them; reading perceived its rings on that level.
  OwnedSketch read(UnpackSketchFromBufferUngrouped(bytes, size));
  if (!read) return nullptr;
  if (HoldsReactionItems(read.get())) {
    OwnedSketch reaction = UnpackStructure(bytes, size);
    if (reaction) PerceiveRings(reaction.get(), kPerceiveFull);
    return reaction;
  }
  size_t before = found == kept.end() ? 0 : found->second.bytes.size();
  if (g_keptBytes - before + static_cast<size_t>(size) > kMaxKeptBytes) return read;
  OwnedSketch copy(CopySketchForMatch(read.get()));
  if (!copy) return read;
  Kept& slot = kept[{field, entry}];
  g_keptBytes = g_keptBytes - before + static_cast<size_t>(size);
  slot.bytes.assign(bytes, bytes + size);
  slot.sketch = std::move(read);
  return copy;
}

void ForgetStoredTargets() {
  KeptTargets().clear();
  g_keptBytes = 0;
}

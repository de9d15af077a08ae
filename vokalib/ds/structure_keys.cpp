// The exact key is a hash of the structure's formula (hydrogens counted,
// so drawn and implicit hydrogens agree), which every structure the exact
// comparison calls identical shares; the comparison itself is the
// chemistry's identity test. The screening bits stay empty: the match
// perception's keys lose hits of queries drawn with hydrogens, and an
// empty screen only costs time.
#include "vokalib/ds/structure_keys.h"

#include "core/memory/small_alloc.h"
#include "sketch/chem/perception/compact_molecule.h"
#include "sketch/chem/perception/formula_counts.h"
#include "sketch/chem/perception/packed_formula.h"
#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/file/tagged_sketch_file.h"

#include <memory>

namespace {

struct SketchDeleter {
  void operator()(Sketch* s) const { DisposeSketchAndMatchData(s); }
};
using SketchPtr = std::unique_ptr<Sketch, SketchDeleter>;

SketchPtr Unpack(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return nullptr;
  return SketchPtr(UnpackSketchFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
}

int64_t ByteHash(const std::vector<unsigned char>& bytes) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return static_cast<int64_t>(hash & 0x7fffffffffffffffull);
}

}  // namespace

void ComputeStructureKeys(const std::vector<unsigned char>& packed, StructureKeys* keys) {
  *keys = StructureKeys();
  SketchPtr sketch = Unpack(packed);
  if (!sketch) {
    keys->exactKey = ByteHash(packed);
    return;
  }
  int32_t length = 0;
  if (uint8_t* code = PackCompactMolecule(sketch.get(), &length)) {
    keys->compactCode.assign(code, code + length);
    qelfree(code);
  }
  SketchPtr normal(CopySketchForMatch(sketch.get()));
  ElementCounts counts{};
  if (normal) {
    NormalizeSketchStructure(normal.get());
    CountTreeElements(normal.get(), &counts, nullptr, 0, 1);
  }
  // The formula hash, widened so that it never meets a byte hash's range
  // by chance more often than any two hashes do.
  keys->exactKey = (static_cast<int64_t>(static_cast<uint32_t>(FormulaHash(counts.data()))) << 8) | 1;
  std::vector<int32_t> scratch(counts.begin(), counts.end());
  keys->packedFormula.assign(kPackedFormulaBytes, 0);
  if (!PackFormula(scratch.data(), keys->packedFormula.data())) keys->packedFormula.clear();
}

int32_t StructuresMatchExactly(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  if (a == b) return 1;
  SketchPtr sa = Unpack(a), sb = Unpack(b);
  if (!sa || !sb) return 0;
  return ExactMatch(sa.get(), sb.get()) == 1 ? 1 : 0;
}

int32_t QueryFeatureCount(Sketch* query) {
  return query ? CountQueryFeatures(query, 0, 0, 0) : 0;
}

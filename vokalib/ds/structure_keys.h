// The chemistry a stored structure carries beside its packed bytes: its
// compact code, its exact key and packed formula, and the exact comparison
// and query-feature count the layer asks of the chemistry code.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct Sketch;

// A sketch the layer owns, freed with its match data.
struct OwnedSketchDeleter {
  void operator()(Sketch* sketch) const;
};
using OwnedSketch = std::unique_ptr<Sketch, OwnedSketchDeleter>;
// Null for bytes that do not unpack.
OwnedSketch UnpackStructure(const std::vector<unsigned char>& packed);
OwnedSketch UnpackStructure(const void* bytes, int32_t size);
// False when the sketch cannot be packed.
bool PackStructure(Sketch* sketch, std::vector<unsigned char>* packed);

struct StructureKeys {
  std::vector<unsigned char> compactCode;  // empty when the structure cannot be coded
  uint64_t screen[4] = {0, 0, 0, 0};       // substructure keys; see kScreenMade
  int64_t exactKey = 0;                    // equal for structures that may be identical
  std::vector<unsigned char> packedFormula;
};

// Bit 0 of the first screening word (a byte no key uses) marks keys that
// were made. A stored row without it (written before the keys, or its
// perception failed and it holds every bit) passes every screen.
constexpr uint64_t kScreenMade = 1;
// Bits 1-15 of the first word, which the match keys leave empty too, are
// the layer's own keys, for what the match keys cannot tell: how many
// non-aromatic ring bonds of each kind (C-C, C-N, C-O single, C=C, others)
// a structure has, so a cyclohexane is not a benzene ring; and whether an
// oxygen or nitrogen that holds hydrogens is singly bonded to a carbon
// (aromatic, or holding a C=O), so a hydroxyl is not an ether; and four
// carbons in a row joined by non-aromatic single bonds. A query's
// ring bond lies on a ring of every hit, and a query atom's drawn
// hydrogens are hydrogens every hit's atom holds. Bit 1 marks rows whose
// layer keys were made: rows stored before them pass that part.
constexpr uint64_t kLayerKeysMade = 2;
constexpr uint64_t kLayerKeyBits = 0xFFFC;

// The exact key of structures with these element counts (hydrogens
// counted); what a formula condition with exact counts looks up.
int64_t FormulaExactKey(const int32_t* counts);
// Element counts from a stored packed formula; false when it is missing or
// did not fit (bit 63), then the structure must be counted.
bool PackedFormulaCounts(const unsigned char* packed, int32_t size, int32_t* counts256);
// Element counts of a stored structure's packed sketch; false when the
// bytes do not unpack.
bool StructureElementCounts(const unsigned char* sketch, int32_t size, int32_t* counts256);

// Keys of a structure, made from its packed sketch bytes. Bytes that do
// not unpack get a key of the bytes themselves, so only identical bytes
// share it.
void ComputeStructureKeys(const std::vector<unsigned char>& packed, StructureKeys* keys);
// Exact comparisons compare the geometry of every double bond not drawn
// as "either", as the tetrahedral centres they compare: each such bond of
// the query copy asks for it (stereo care), which a substructure query
// leaves to its drawer.
void AskDoubleBondGeometry(Sketch* sketch);
// 1 when two stored structures are the same structure, their stereo
// included (each asked of the other).
int32_t StructuresMatchExactly(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);
// The substructure keys every hit of the query shares, from a screening
// copy: drawn hydrogens with one bond removed (the matcher checks them,
// and stored structures mostly draw none), isotope -19 read as none, and
// the four-bond keys dropped when the time limit cut the key pass short.
// All zero (no screen) when the keys cannot be made.
void QueryScreenKeys(Sketch* query, uint64_t out[4]);
// Non-zero when a query sketch has query features.
int32_t QueryFeatureCount(Sketch* query);

// Packed structures for the form boxes (a structure's packed sketch with its
// keys and formula, and a sketch made of such bytes) and the match that
// highlights a structure and turns it as the query was drawn.
#include "vokalib/builtins/core_builtin_parts.h"

#include "core/memory/small_alloc.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/rtl_args.h"
#include "pl/host/object_handles.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/structure_keys.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace vokalib_builtins {
namespace {

// A new PL buffer holding the bytes; 0 when memory runs out.
int32_t BufferOf(const unsigned char* bytes, size_t length) {
  int32_t id = 0;
  uint8_t* memory = pl::PLAllocatePLBuffer(static_cast<uint32_t>(length > 0 ? length : 1), &id);
  if (memory == nullptr) return 0;
  if (length > 0) memcpy(memory, bytes, length);
  return id;
}

void PutLE64(std::vector<unsigned char>* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// GetCTFromSketch: the packed connection table, its screening keys (four
// 64-bit words, little-endian) and its formula text, each in a new buffer
// the caller deletes; the weight and the exact key (folded to 32 bits).
bool StructureBuffers(const pl::RtlArgs& a) {
  int32_t* ct = a.IntRef(1);
  int32_t* keysOut = a.IntRef(2);
  int32_t* formulaOut = a.IntRef(3);
  double* weightOut = static_cast<double*>(a.r->args[4]);
  int32_t* exactOut = a.IntRef(5);
  if (ct == nullptr || keysOut == nullptr || formulaOut == nullptr) return false;
  Sketch* sketch = pl::PLLockSketch(a.Int(0));
  if (sketch == nullptr) return false;
  int32_t length = 0;
  uint8_t* packed = PackSketchToBuffer(sketch, &length);
  // One size for the three texts: the weight and mass of many parts are as
  // long as their formula.
  char formula[256] = "", weight[256] = "", mass[256] = "";
  if (packed != nullptr) CalcSketchMolValues(sketch, formula, sizeof formula - 1, weight, mass, 0);
  UnlockSketch(sketch);
  if (packed == nullptr || length <= 0) {
    if (packed != nullptr) qelfree(packed);
    return false;
  }
  std::vector<unsigned char> bytes(packed, packed + length);
  qelfree(packed);
  StructureKeys keys;
  ComputeStructureKeys(bytes, &keys);
  std::vector<unsigned char> keyBytes;
  for (uint64_t word : keys.screen) PutLE64(&keyBytes, word);
  int32_t ids[3] = {BufferOf(bytes.data(), bytes.size()), BufferOf(keyBytes.data(), keyBytes.size()),
                    BufferOf(reinterpret_cast<const unsigned char*>(formula), strlen(formula) + 1)};
  if (ids[0] == 0 || ids[1] == 0 || ids[2] == 0) {
    for (int32_t id : ids)
      if (id != 0) pl::FreePLBuffer(id, true);
    return false;
  }
  *ct = ids[0];
  *keysOut = ids[1];
  *formulaOut = ids[2];
  if (weightOut != nullptr) *weightOut = std::strtod(weight, nullptr);
  if (exactOut != nullptr)
    *exactOut = static_cast<int32_t>(static_cast<uint32_t>(keys.exactKey) ^ static_cast<uint32_t>(keys.exactKey >> 32));
  return true;
}

// GetSketchFromCT: a new sketch of packed bytes, its id; 0 for bytes that
// do not unpack.
int32_t SketchOfPacked(const void* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) return 0;
  Sketch* sketch = UnpackSketchFromBuffer(bytes, length);
  if (sketch == nullptr) return 0;
  UpdateChangedObjs(sketch);
  int32_t id = pl::PLSketchID(sketch);
  if (id == 0) {
    DisposeSketch(sketch);
    return 0;
  }
  UnlockSketch(sketch);
  return id;
}

// One intrinsic through the interpreter's table, as a client calls it.
void Call(int number, std::initializer_list<void*> in, void* result = nullptr) {
  XILArgs record{};
  int i = 0;
  for (void* p : in) record.args[i++] = p;
  record.result = result;
  XILCallbackFunction(&record, number);
}

int32_t AtomId(int32_t sketch, int32_t index) {
  int32_t id = 0;
  Call(5018, {&sketch, &index}, &id);
  return id;
}

int32_t Corresponding(int32_t target, int32_t query, int32_t atom) {
  int32_t id = 0;
  Call(8154, {&target, &query, &atom}, &id);
  return id;
}

void Coords(int32_t atom, double* x, double* y) {
  double z = 0;
  Call(5039, {&atom, x, y, &z});
}

double Direction(int32_t from, int32_t to) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Coords(to, &x1, &y1);
  Coords(from, &x2, &y2);
  return std::atan2(y1 - y2, x1 - x2);
}

double SignedArea(int32_t a1, int32_t a2, int32_t a3) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
  Coords(a1, &x1, &y1);
  Coords(a2, &x2, &y2);
  Coords(a3, &x3, &y3);
  return (y1 - y2) * (x3 - x1) + (x1 - x2) * (y1 - y3);
}

// The molecule a box's sketch holds (its first object's), for the atom
// calls; an id that names atoms itself is its own molecule.
int32_t MoleculeOf(int32_t id) {
  if (AtomId(id, 1) != 0) return id;
  int32_t index = 1, object = 0, molecule = 0;
  Call(2027, {&id, &index}, &object);
  if (object == 0) return id;
  Call(5008, {&object}, &molecule);
  return molecule != 0 ? molecule : id;
}

// HighlightAndOrientMolecule (field, target, query): the field's match
// marks the target; with three matched query atoms the target turns (and
// is mirrored when it was drawn the other way round) so that the matched
// part lies as the query was drawn. The target itself comes back.
int32_t OrientMatched(int32_t field, int32_t target, int32_t targetMol, int32_t queryMol) {
  uint8_t matched = 0;
  Call(8102, {&field, &targetMol, &queryMol}, &matched);
  if (matched == 0) return target;
  int32_t a1 = AtomId(queryMol, 1), a2 = AtomId(queryMol, 2), a3 = AtomId(queryMol, 3);
  if (a2 == 0 || a3 == 0) return target;
  int32_t b1 = Corresponding(targetMol, queryMol, a1), b2 = Corresponding(targetMol, queryMol, a2);
  int32_t b3 = Corresponding(targetMol, queryMol, a3);
  if (b2 == 0 || b3 == 0) return target;
  double x = 0, y = 0;
  Coords(b1, &x, &y);
  double tq = Direction(a2, a1);
  double angle = (tq - Direction(b2, b1)) * 360 / 6.28;
  Call(2075, {&target, &x, &y, &angle});
  if (SignedArea(a1, a2, a3) * SignedArea(b1, b2, b3) < 0) {
    int32_t flip = 1;
    Call(2076, {&target, &x, &y, &flip});
    angle = (tq - Direction(b2, b1)) * 360 / 6.28;
    Call(2075, {&target, &x, &y, &angle});
  }
  return target;
}

int32_t HighlightAndOrient(int32_t field, int32_t target, int32_t query) {
  int32_t targetMol = MoleculeOf(target), queryMol = MoleculeOf(query);
  // The caller prepared the sketches it passed for the match; molecules
  // found inside them are prepared here, for this match alone.
  bool inner = targetMol != target || queryMol != query;
  if (inner) {
    int32_t symmetry = 1;
    Call(8152, {&targetMol, &queryMol, &symmetry});
  }
  int32_t result = OrientMatched(field, target, targetMol, queryMol);
  if (inner) Call(8153, {&queryMol});
  return result;
}

}  // namespace

bool ServeCoreStructureBuiltin(int number, XILArgs* args) {
  const pl::RtlArgs a{args};
  switch (number) {
    case 9096: a.SetInt(HighlightAndOrient(a.Int(0), a.Int(1), a.Int(2))); return true;
    case 9101: a.SetBool(StructureBuffers(a)); return true;
    // GetSketchFromCT (bytes, length): the bytes are the pointer itself.
    case 9102: a.SetInt(SketchOfPacked(args->args[0], a.Int(1))); return true;
    default: return false;
  }
}

}  // namespace vokalib_builtins

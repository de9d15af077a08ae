// Decomposition per hit: benzene with R1 mapped onto substituted benzenes,
// first complete mapping (the default) and every mapping.
#include "addins/quadrel/rgroup/rgroup_decomposition.h"

#include "addins/quadrel/structure/host_calls_seam.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/pl_types.h"
#include "pl/host/host_groups.h"
#include "pl/host/object_handles.h"
#include "sketch/chem/perception/ring_perception.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>
#include <vector>

using namespace quadrel;

namespace {

// Times CRgroupDecomposition::Decompose for a benzene core with two R atoms against a benzene hit
// built in memory. Int packs argument pointers into an XILArgs and dispatches by number, and Atom,
// Bond, Ring and Hit build the sketches through it. Decompose sets up the interpreter and the host
// callback before the first of these calls and resets both at the end. LocalDbHost answers number
// 8075 itself with 1 and passes other numbers on.
void LocalDbHost(XILArgs* r, int32_t number) {
  if (number == 8075) {
    *static_cast<uint8_t*>(r->result) = 1;
    return;
  }
  XILCallbackFunction(r, number);
}

// Arguments go by address, so the caller's variables must live until the call returns. The result
// is 0 when the call writes none.
int32_t Int(int32_t number, std::initializer_list<void*> args) {
  XILArgs r{};
  int i = 0;
  for (void* p : args) r.args[i++] = p;
  int32_t result = 0;
  r.result = &result;
  XILCallbackFunction(&r, number);
  return result;
}

int32_t Atom(int32_t mol, int32_t type, double x, double y) {
  double z = 0;
  int32_t a = Int(5013, {&mol, &x, &y, &z});
  SetAtomType(a, type);
  return a;
}

void Bond(int32_t a, int32_t b, int32_t code = 1) {
  int32_t bond = Int(5015, {&a, &b});
  Int(5022, {&bond, &code});
}

std::vector<int32_t> Ring(int32_t mol) {
  std::vector<int32_t> ring;
  // 1.047 is about a sixth of a full turn in radians, so the atoms lie on a hexagon of radius 1.
  for (int i = 0; i < 6; ++i) ring.push_back(Atom(mol, 6, std::cos(i * 1.047), std::sin(i * 1.047)));
  // Codes 2 and 1 alternate around the ring, and % 6 closes it from atom 5 back to atom 0.
  for (int i = 0; i < 6; ++i) Bond(ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1);
  return ring;
}

// Benzene with a chain of `length` carbons on one atom and a chlorine
// opposite, rings perceived.
int32_t Hit(int length) {
  int32_t mol = Int(5006, {});
  auto ring = Ring(mol);
  int32_t at = ring[0];
  for (int k = 0; k < length; ++k) {
    int32_t c = Atom(mol, 6, 2 + k, 0);
    Bond(at, c);
    at = c;
  }
  Bond(ring[3], Atom(mol, 17, -2, 0));
  Sketch* s = pl::PLLockSketch(mol);
  PerceiveRings(s, kPerceiveFull);
  pl::PLUnlockSketches(s, nullptr);
  return mol;
}

void Decompose(benchmark::State& state) {
  pl::PLInstallHostIntrinsicGroups();
  pl::ResetPLInterpreterForTest();
  pl::InitPLInterpreter();
  pl::SetPLUnits(3);
  SetPendingHostCallback(LocalDbHost);
  int32_t q = Int(5006, {});
  auto ring = Ring(q);
  int32_t r = Atom(q, 275, 3, 3);
  AddRGroupToLabel(r, 1);
  Bond(r, ring[0]);
  int32_t r2 = Atom(q, 275, -3, 3);
  AddRGroupToLabel(r2, 2);
  Bond(r2, ring[3]);
  int32_t sketch = Int(2000, {});
  Int(5009, {&q, &sketch});
  CRgroupDecomposition d;
  d.core().Prepare(sketch, 0);
  d.mappingMode = static_cast<uint16_t>(state.range(0));
  int32_t hit = Hit(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    // Dropping the previous pass's mappings makes each pass start from the same state; this
    // removal is part of the measured time.
    d.RemoveAllMappings();
    benchmark::DoNotOptimize(d.Decompose(hit));
  }
  d.RemoveAllMappings();
  SetPendingHostCallback(nullptr);
  pl::ResetPLInterpreterForTest();
}
// The first argument of a pair is the mapping mode, the second the length of the hit's carbon
// chain.
BENCHMARK(Decompose)->Args({0, 1})->Args({0, 8})->Args({2, 1})->Args({2, 8})->Unit(benchmark::kMicrosecond);

}  // namespace

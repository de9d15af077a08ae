// Ring perception against the size of the ring system: fused rings (linear
// acenes and patches of a honeycomb) and bridged cages (prisms: two rings
// joined atom by atom), 10 to 60 ring atoms. The time per molecule must
// grow polynomially with the ring atoms.
#include <benchmark/benchmark.h>

#include <vector>

#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"

namespace {

struct Edge {
  int a, b;
};

void Build(int atoms, const std::vector<Edge>& edges) {
  QvxMem(1, 1, atoms, static_cast<int32_t>(edges.size()));
  MolHeader* h = QvxHeader(1);
  for (int i = 1; i <= atoms; ++i) QvxAtom(1, ++h->atom_count)->atom_code = 0x8006;
  for (const Edge& e : edges) {
    BondRec* b = QvxBond(1, ++h->bond_count);
    b->atom1 = static_cast<uint16_t>(e.a);
    b->atom2 = static_cast<uint16_t>(e.b);
    b->bond_type = 1;
  }
  QvxBuildConnections(1);
}

// k fused hexagons in a row: 4k + 2 atoms; two chains 1..2k+1 and
// 2k+2..4k+2 joined at every second atom.
int Acene(int atoms, std::vector<Edge>* e) {
  int k = (atoms - 2) / 4;
  int n = 2 * k + 1;
  for (int i = 1; i < n; ++i) {
    e->push_back({i, i + 1});
    e->push_back({n + i, n + i + 1});
  }
  for (int i = 1; i <= n; i += 2) e->push_back({i, n + i});
  return 2 * n;
}

// A patch of a honeycomb, rows x columns atoms (brick-wall drawing).
int Honeycomb(int atoms, std::vector<Edge>* e) {
  int rows = atoms >= 40 ? 6 : 4;
  int cols = atoms / rows;
  auto at = [cols](int r, int c) { return r * cols + c + 1; };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (c + 1 < cols) e->push_back({at(r, c), at(r, c + 1)});
      if (r + 1 < rows && (r + c) % 2 == 0) e->push_back({at(r, c), at(r + 1, c)});
    }
  }
  return rows * cols;
}

// Two rings of n atoms joined atom by atom: every face a square, the two
// n-rings bridged n times.
int Prism(int atoms, std::vector<Edge>* e) {
  int n = atoms / 2;
  for (int i = 1; i <= n; ++i) {
    e->push_back({i, i % n + 1});
    e->push_back({n + i, n + i % n + 1});
    e->push_back({i, n + i});
  }
  return 2 * n;
}

template <int (*Make)(int, std::vector<Edge>*)>
void BM_Findring(benchmark::State& state) {
  std::vector<Edge> edges;
  int atoms = Make(static_cast<int>(state.range(0)), &edges);
  Build(atoms, edges);
  for (auto _ : state) {
    Findring(1);
    benchmark::DoNotOptimize(QvxHeader(1)->ring_atom_count);
  }
  state.counters["ring_atoms"] = QvxHeader(1)->ring_atom_count;
  state.counters["rings"] = QvxMaxRingNumber(1);
}
BENCHMARK_TEMPLATE(BM_Findring, Acene)->DenseRange(10, 58, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Findring, Honeycomb)->DenseRange(12, 60, 12)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Findring, Prism)->DenseRange(10, 60, 10)->Unit(benchmark::kMicrosecond);

}  // namespace

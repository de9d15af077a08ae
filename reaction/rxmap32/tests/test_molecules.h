// Small molecules for the mapping library's tests, built as caller records:
// elements, hydrogens and bonds; the bond table gets both directions, sorted.
#pragma once

#include "reaction/rxmap32/rx_alloc.h"
#include "reaction/rxmap32/rxmap32.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

namespace rxtest {

struct Bond {
  int a, b, order;
};

struct TestMolecule {
  std::vector<int> elements;   // atoms 1..n
  std::vector<int> hydrogens;  // empty: all 0
  std::vector<Bond> bonds;     // each bond once
  bool oneWay = false;         // store each bond in one direction only
};

// Fills record `m` (arrays allocated here, kept for the test's life).
inline void build(RxMolRecord* m, const TestMolecule& t) {
  std::memset(m, 0, sizeof *m);
  rxmap::RxMolCapacity cap;
  cap.comps = 1;
  cap.atoms = 300;
  cap.bonds = 600;
  rxmap::allocMolArrays(m, cap);
  int n = static_cast<int>(t.elements.size());
  m->natoms = static_cast<int16_t>(n);
  m->ncomp = 1;
  for (int a = 1; a <= n; ++a) {
    m->attyp[a] = static_cast<int16_t>(t.elements[a - 1]);
    m->nhydro[a] = static_cast<int16_t>(t.hydrogens.empty() ? 0 : t.hydrogens[a - 1]);
    m->val[a] = -1;
  }
  std::vector<std::array<int, 3>> rows;
  for (const Bond& b : t.bonds) {
    rows.push_back({b.a, b.b, b.order});
    if (!t.oneWay) rows.push_back({b.b, b.a, b.order});
  }
  std::sort(rows.begin(), rows.end(),
            [](const auto& x, const auto& y) { return x[0] * 300 + x[1] < y[0] * 300 + y[1]; });
  m->nbonds = static_cast<int16_t>(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    int r = static_cast<int>(i) + 1;
    m->blist[0][r] = static_cast<int16_t>(rows[i][0]);
    m->blist[1][r] = static_cast<int16_t>(rows[i][1]);
    m->blist[2][r] = static_cast<int16_t>(rows[i][2]);
    int a = rows[i][0];
    if (m->bfirst[a] == 0) m->bfirst[a] = static_cast<int16_t>(r);
    m->blast[a] = static_cast<int16_t>(r);
  }
}

inline void freeRecord(RxMolRecord* m) {
  for (auto p : {(void*)m->kafirst, (void*)m->kalast, (void*)m->kbfirst, (void*)m->kblast,
                 (void*)m->kbond[0], (void*)m->kbond[1], (void*)m->kbond[2], (void*)m->attyp,
                 (void*)m->chrg, (void*)m->nhydro, (void*)m->val, (void*)m->mass, (void*)m->radical,
                 (void*)m->npiel, (void*)m->bfirst, (void*)m->blast, (void*)m->stereo,
                 (void*)m->stereo_rel, (void*)m->acoor[0], (void*)m->acoor[1], (void*)m->blist[0],
                 (void*)m->blist[1], (void*)m->blist[2], (void*)m->bd_stereo, (void*)m->st_bond,
                 (void*)m->aro_bond, (void*)m->bondbuf1, (void*)m->mbexcess})
    std::free(p);
}

// A reaction of molecule records: record 0 the product, 1..n the educts,
// with the caller's output blocks.
struct TestReaction {
  std::vector<RxMolRecord> mols;
  RxReactionRecord rxn{};
  std::vector<int16_t> maps;
  std::vector<unsigned char> flags;

  TestReaction(const TestMolecule& product, const std::vector<TestMolecule>& educts) {
    mols.resize(educts.size() + 1);
    build(&mols[0], product);
    for (size_t i = 0; i < educts.size(); ++i) build(&mols[i + 1], educts[i]);
    rxn.neduct = static_cast<int16_t>(educts.size());
    rxn.nproduct = 1;
    maps.assign(300 * mols.size(), 0);
    flags.assign(900 * mols.size(), 0);
  }
  ~TestReaction() {
    for (RxMolRecord& m : mols) freeRecord(&m);
  }
  TestReaction(const TestReaction&) = delete;
  TestReaction& operator=(const TestReaction&) = delete;

  int32_t map(int32_t trace = 0) {
    return autoMap(trace, mols.data(), &rxn, maps.data(), flags.data());
  }
};

inline TestMolecule chain(int length, int element = 6) {
  TestMolecule t;
  t.elements.assign(static_cast<size_t>(length), element);
  for (int a = 1; a < length; ++a) t.bonds.push_back({a, a + 1, 1});
  return t;
}

inline TestMolecule benzeneKekule() {
  TestMolecule t;
  t.elements.assign(6, 6);
  t.hydrogens.assign(6, 1);
  for (int a = 1; a <= 6; ++a) t.bonds.push_back({a, a % 6 + 1, a % 2 == 1 ? 2 : 1});
  return t;
}

}  // namespace rxtest

// Shared pieces of the R-group tests: a host that serves a local database
// and molecules drawn atom by atom (rings with Kekulé bonds, R atoms).
#pragma once

#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/tests/quadrel_host_fixture.h"

#include <cmath>
#include <vector>

namespace quadrel_test {

inline void LocalDbHost(XILArgs* r, int32_t number) {
  if (number == 8075) {
    *static_cast<uint8_t*>(r->result) = 1;
    return;
  }
  XILCallbackFunction(r, number);
}

class RgroupHostTest : public QuadrelHostTest {
 protected:
  void SetUp() override {
    QuadrelHostTest::SetUp();
    quadrel::SetPendingHostCallback(LocalDbHost);
  }
  // A benzene ring (Kekulé bonds); its six atoms.
  std::vector<int32_t> Ring(int32_t mol) {
    std::vector<int32_t> ring;
    for (int i = 0; i < 6; ++i) ring.push_back(AddAtom(mol, 6, std::cos(i * 1.047), std::sin(i * 1.047)));
    for (int i = 0; i < 6; ++i) AddBond(ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1);
    return ring;
  }
  // An R atom with the labels, bonded to the atoms.
  int32_t RAtom(int32_t mol, std::vector<int32_t> labels, std::vector<int32_t> to) {
    int32_t r = AddAtom(mol, 275, 3, 3);
    for (int32_t n : labels) quadrel::AddRGroupToLabel(r, n);
    for (int32_t a : to) AddBond(r, a);
    return r;
  }
  // Benzene with R1 as a query sketch.
  int32_t BenzeneR1() {
    int32_t q = NewMol();
    auto ring = Ring(q);
    RAtom(q, {1}, {ring[0]});
    return InSketch(q);
  }
  // Benzene with the substituent atoms (types) on its first atom, each
  // bonded to the ring; rings perceived as a database's structures are.
  int32_t Hit(std::vector<int32_t> substituents) {
    int32_t mol = NewMol();
    auto ring = Ring(mol);
    double x = 4;
    for (int32_t type : substituents) AddBond(ring[0], AddAtom(mol, type, x++, 4));
    PerceiveRingsOf(mol);
    return mol;
  }
};

}  // namespace quadrel_test

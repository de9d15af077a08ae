// A fixture for the add-in's chemistry: the host chemistry fixture of the
// add-ins with the add-in's libraries calling the host through the same
// callback, their last error cleared, and ring perception on demand.
#pragma once

#include "addins/common/tests/host_chemistry_fixture.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "pl/host/object_handles.h"
#include "sketch/chem/perception/ring_perception.h"

#include <gtest/gtest.h>

namespace quadrel_test {

class QuadrelHostTest : public addins_test::HostChemistryTest {
 protected:
  void SetUp() override {
    HostChemistryTest::SetUp();
    quadrel::SetPendingHostCallback(XILCallbackFunction);
    quadrel::ResetLastError();
  }
  void TearDown() override {
    quadrel::SetPendingHostCallback(nullptr);
    HostChemistryTest::TearDown();
  }

  // Rings perceived, as on a structure the database hands out; molecules
  // built atom by atom have none until then.
  static void PerceiveRingsOf(int32_t id) {
    Sketch* s = pl::PLLockSketch(id);
    if (s == nullptr) return;
    PerceiveRings(s, kPerceiveFull);
    pl::PLUnlockSketches(s, nullptr);
  }
};

}  // namespace quadrel_test

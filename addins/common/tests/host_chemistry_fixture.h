// A fresh PL interpreter with the host's intrinsic groups, reached through
// the host callback as an add-in reaches it, and helpers that build
// molecules and sketches atom by atom through host calls.
#pragma once

#include "core/framework/window_table.h"
#include "pl/core/pl_interpreter.h"
#include "platform/windows.h"
#include "pl/core/pl_types.h"
#include "pl/host/host_groups.h"
#include "pl/host/object_handles.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace addins_test {

class HostChemistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pl::PLInstallHostIntrinsicGroups();
    pl::ResetPLInterpreterForTest();
    ASSERT_TRUE(pl::InitPLInterpreter());
    pl::SetPLUnits(3);
    // The host measures sketches (bond ends, boxes, the picture's frame)
    // in the drawing context of its frame window; a program always has
    // one, so the fixture gives the host one too.
    frame_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 800, 600, 0, 0, 0, nullptr);
    ASSERT_NE(frame_, 0u);
    QELMasterWindow()->window = frame_;
  }
  void TearDown() override {
    QELMasterWindow()->window = 0;
    DestroyWindow(frame_);
    pl::ResetPLInterpreterForTest();
  }

  HWND frame_ = 0;

  static constexpr XILCallbackProc kHost = XILCallbackFunction;

  static int32_t Int(int32_t number, std::initializer_list<void*> args) {
    XILArgs r{};
    int i = 0;
    for (void* p : args) r.args[i++] = p;
    int32_t result = 0;
    r.result = &result;
    XILCallbackFunction(&r, number);
    return result;
  }
  static void Set(int32_t number, int32_t id, int32_t value) { Int(number, {&id, &value}); }
  static int32_t NewMol() { return Int(5006, {}); }
  static int32_t NewSketch() { return Int(2000, {}); }
  // An atom of the type at (x, y); charge and radical when given.
  static int32_t AddAtom(int32_t mol, int32_t type, double x = 0, double y = 0, int32_t charge = 0,
                         int32_t radical = 0) {
    double z = 0;
    int32_t atom = Int(5013, {&mol, &x, &y, &z});
    Set(5027, atom, type);
    if (charge != 0) Set(5036, atom, charge);
    if (radical != 0) Set(5038, atom, radical);
    return atom;
  }
  static int32_t AddBond(int32_t a, int32_t b, int32_t code = 1) {
    int32_t bond = Int(5015, {&a, &b});
    Int(5022, {&bond, &code});
    return bond;
  }
  // A new sketch holding a copy of the molecule as one molecule object.
  static int32_t InSketch(int32_t mol) {
    int32_t sketch = NewSketch();
    Int(5009, {&mol, &sketch});
    return sketch;
  }
};

}  // namespace addins_test

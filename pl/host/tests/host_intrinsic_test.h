// A fixture for the host intrinsic groups: a fresh interpreter with the
// host's groups installed, a fake shell, and calls by number through
// XILCallbackFunction as the automation path makes them.
#pragma once

#include "pl/core/tests/pl_test_support.h"
#include "pl/host/host_groups.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/object_handles.h"
#include "pl/host/tests/fake_shell.h"
#include "sketch/tools/selection_handles.h"

#include <initializer_list>

namespace pl {

class HostIntrinsicTest : public PLTest {
 protected:
  void SetUp() override {
    PLInstallHostIntrinsicGroups();
    shell_.RecordMessages();
    PLTest::SetUp();
    PLClearArgErrorForTest();
    SetPLUnits(3);
  }
  // A window the calls drew in or made current sized the selection-handle
  // unit by its zoom; later tests measure hits with a fresh program's.
  void TearDown() override {
    PLTest::TearDown();
    ResetHandleUnitForTest();
  }

  // Calls intrinsic n with argument pointers; the argument error reported
  // by the call (-1 when none).
  int Call(int n, std::initializer_list<void*> args, void* result = nullptr) {
    PLClearArgErrorForTest();
    XILArgs r{};
    int i = 0;
    for (void* p : args) r.args[i++] = p;
    r.result = result;
    XILCallbackFunction(&r, n);
    return PLLastArgErrorForTest();
  }
  int32_t CallInt(int n, std::initializer_list<void*> args, int* error = nullptr) {
    int32_t v = -12345;
    int e = Call(n, args, &v);
    if (error != nullptr) *error = e;
    return v;
  }
  bool CallBool(int n, std::initializer_list<void*> args, int* error = nullptr) {
    uint8_t v = 0xEE;
    int e = Call(n, args, &v);
    if (error != nullptr) *error = e;
    return v != 0;
  }

  FakeShell shell_;
};

}  // namespace pl

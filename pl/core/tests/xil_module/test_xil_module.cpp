// The test extension library: a module built into the test program with its
// "XILDispatcherProc" export and its "ARGS" resource.
#include "pl/core/tests/xil_module/test_xil_module.h"

#include "pl/core/pl_types.h"
#include "platform/module_registry.h"

#include <cstring>

namespace pl {
namespace {

// Serves two small intrinsic libraries to the tests from inside the test program.
// RegisterTestXILModule hands the platform each module's export table and ARGS resource; the
// dispatcher then gets numbers counted from the module's first one, so 13502 arrives as 2.
// Arguments and result travel as pointers in XILArgs, and two of the services call back into the
// host. g_calls counts the dispatched calls of both modules.
int g_calls = 0;

extern "C" void TestXILDispatcherProc(uint16_t local, XILArgs* r, XILCallbackProc callback) {
  ++g_calls;
  switch (local) {
    case 0:
      *static_cast<int32_t*>(r->result) =
          *static_cast<int32_t*>(r->args[0]) + *static_cast<int32_t*>(r->args[1]);
      break;
    case 1: {
      int32_t capacity = *static_cast<int32_t*>(r->args[0]);
      char* text = static_cast<char*>(r->args[1]);
      int32_t count = *static_cast<int32_t*>(r->args[2]);
      // One byte is kept for the terminator: capacity 10 with count 20 writes nine x's and a zero
      // at index 9. Capacity 0 makes count -1, and nothing is written.
      if (count > capacity - 1) count = capacity - 1;
      for (int32_t i = 0; i < count; ++i) text[i] = 'x';
      if (count >= 0) text[count] = '\0';
      break;
    }
    case 2: {
      int32_t id = *static_cast<int32_t*>(r->args[0]);
      int32_t size = 0;
      void* memory = nullptr;
      XILArgs host{};
      host.args[0] = &id;
      host.args[1] = &size;
      host.result = &memory;
      // The host answers through the pointers in host; if memory is still null afterwards, the
      // result is -1.
      callback(&host, -2);
      *static_cast<int32_t*>(r->result) = memory != nullptr ? size : -1;
      break;
    }
    case 3: {
      int32_t number = *static_cast<int32_t*>(r->args[0]);
      XILArgs host{};
      int32_t result = 0;
      host.result = &result;
      // No arguments are set, so this suits only host intrinsics that take none.
      callback(&host, number);
      *static_cast<int32_t*>(r->result) = 1;
      break;
    }
    default: break;
  }
}

// byte count 36, first number 13500, then four descriptors.
const unsigned char kArgs[8 + 36] = {
    36, 0, 0, 0, 0xBC, 0x34, 0, 0,
    3, 3, 0, 0, 0, 0, 0, 0, 3,
    3, 11, 3, 0, 0, 0, 0, 0, 0,
    3, 0, 0, 0, 0, 0, 0, 0, 3,
    3, 0, 0, 0, 0, 0, 0, 0, 3,
};

const VokaResourceEntry kResources[] = {
    {"ARGS", 0, nullptr, static_cast<uint16_t>(kTestXilFirst), kArgs, sizeof kArgs},
};

const VokaModuleExport kExports[] = {
    {"XILDispatcherProc", 0,
     reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(TestXILDispatcherProc))},
};

// A damaged library: two intrinsics from 13600 whose descriptors hold an
// argument code (6) and a result code (6) that no value has.
const unsigned char kBadArgs[8 + 18] = {
    18, 0, 0, 0, 0x20, 0x35, 0, 0,
    6, 0, 0, 0, 0, 0, 0, 0, 3,
    0, 0, 0, 0, 0, 0, 0, 0, 6,
};

const VokaResourceEntry kBadResources[] = {
    {"ARGS", 0, nullptr, static_cast<uint16_t>(kBadXilFirst), kBadArgs, sizeof kBadArgs},
};

}  // namespace

void RegisterTestXILModule() {
  static bool done = false;
  // VmStopTest calls this for each of its cases, so later calls must register nothing.
  if (done) return;
  done = true;
  VokaRegisterBuiltinModule("plxtest", kExports, 1);
  VokaRegisterResources("plxtest", kResources, 1);
  VokaRegisterBuiltinModule("plxbad", kExports, 1);
  VokaRegisterResources("plxbad", kBadResources, 1);
}

int TestXILCallCount() { return g_calls; }

}  // namespace pl

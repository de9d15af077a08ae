// The test extension library.
#include "pl/core/tests/xil_module/test_xil_module.h"

#include "pl/core/pl_types.h"
#include "pl/core/xil_libraries.h"
#include "platform/byte_order.h"

#include <cstring>

namespace pl {
namespace {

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
      callback(&host, -2);
      *static_cast<int32_t*>(r->result) = memory != nullptr ? size : -1;
      break;
    }
    case 3: {
      int32_t number = *static_cast<int32_t*>(r->args[0]);
      XILArgs host{};
      int32_t result = 0;
      host.result = &result;
      callback(&host, number);
      *static_cast<int32_t*>(r->result) = 1;
      break;
    }
    default: break;
  }
}

std::vector<uint8_t> ArgsResource() {
  const uint8_t rows[4][9] = {
      {3, 3, 0, 0, 0, 0, 0, 0, 3},
      {3, 11, 3, 0, 0, 0, 0, 0, 0},
      {3, 0, 0, 0, 0, 0, 0, 0, 3},
      {3, 0, 0, 0, 0, 0, 0, 0, 3},
  };
  std::vector<uint8_t> bytes(8 + sizeof rows);
  voka::PutLE32(bytes.data(), sizeof rows);
  voka::PutLE32(bytes.data() + 4, kTestXilFirst);
  memcpy(bytes.data() + 8, rows, sizeof rows);
  return bytes;
}

}  // namespace

void RegisterTestXILModule() {
  XILModule m;
  m.name = "plxtest.dll";
  m.dispatcher = TestXILDispatcherProc;
  m.argsResources[kTestXilFirst] = ArgsResource();
  RegisterBuiltinXILModule(m);
}

int TestXILCallCount() { return g_calls; }

}  // namespace pl

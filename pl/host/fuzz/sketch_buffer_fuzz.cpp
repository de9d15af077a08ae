// Fuzz target: a packed sketch read from a PL buffer by intrinsic 2073
// (ReadSketchFromBuffer), then its bounding box (2071) and its release.
// The interpreter starts afresh for every input.
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/pl_types.h"
#include "pl/core/program_table.h"
#include "pl/host/host_groups.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  pl::PLInstallHostIntrinsicGroups();
  pl::ResetPLInterpreterForTest();
  pl::InitPLInterpreter();
  int32_t buffer = 0;
  uint8_t* bytes = pl::PLAllocatePLBuffer(static_cast<uint32_t>(size == 0 ? 1 : size), &buffer);
  if (bytes != nullptr) {
    if (size > 0) memcpy(bytes, data, size);
    int32_t sketch = 0;
    XILArgs read{};
    read.args[0] = &buffer;
    read.result = &sketch;
    XILCallbackFunction(&read, 2073);
    if (sketch > 0) {
      double box[4] = {};
      XILArgs bounds{};
      bounds.args[0] = &sketch;
      for (int i = 0; i < 4; ++i) bounds.args[i + 1] = &box[i];
      XILCallbackFunction(&bounds, 2071);
      XILArgs release{};
      release.args[0] = &sketch;
      XILCallbackFunction(&release, 2001);
    }
  }
  pl::ResetPLInterpreterForTest();
  return 0;
}

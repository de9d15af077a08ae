// Fuzz target: the bytes of a PL buffer read as a packed sketch by
// intrinsic 2073 (ReadSketchFromBuffer), then its bounding box (2071) and
// its release; the same bytes read as a metafile picture (2068) and as a
// picture item of a new sketch (2069). The interpreter starts afresh for
// every input.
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
    int32_t length = static_cast<int32_t>(size);
    int32_t picture = 0;
    XILArgs fromPicture{};
    fromPicture.args[0] = &buffer;
    fromPicture.args[1] = &length;
    fromPicture.result = &picture;
    XILCallbackFunction(&fromPicture, 2068);
    int32_t holder = 0, item = 0;
    XILArgs create{};
    create.result = &holder;
    XILCallbackFunction(&create, 2000);
    XILArgs intoSketch{};
    intoSketch.args[0] = &holder;
    intoSketch.args[1] = &buffer;
    intoSketch.args[2] = &length;
    intoSketch.result = &item;
    XILCallbackFunction(&intoSketch, 2069);
    for (int32_t id : {picture, holder}) {
      if (id <= 0) continue;
      XILArgs release{};
      release.args[0] = &id;
      XILCallbackFunction(&release, 2001);
    }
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

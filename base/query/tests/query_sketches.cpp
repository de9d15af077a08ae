/*
 * Builds one small structure, carbon single-bonded to chlorine, from molfile text read through an
 * in-memory stream, and gives it out as a handle, 0 when the reader fails, or as packed bytes.
 */
#include "base/query/tests/query_sketches.h"

#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/file/tagged_sketch_file.h"
#include "core/memory/small_alloc.h"

#include <cstdio>
#include <cstring>

QELGlobalHandle CarbonChlorine() {
  const char* molfile =
      "carbon-chlorine\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "   -0.7500    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.7500   -0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\nM  END\n";
  FILE* f = fmemopen(const_cast<char*>(molfile), std::strlen(molfile), "r");
  Sketch* sketch = ReadMolfileStream(f, 0);
  std::fclose(f);
  return sketch ? UnlockSketch(sketch) : 0;
}

std::vector<uint8_t> PackedCarbonChlorine() {
  QELGlobalHandle handle = CarbonChlorine();
  Sketch* sketch = LockSketch(handle);
  int32_t length = 0;
  uint8_t* bytes = PackSketchToBuffer(sketch, &length);
  // Copied out first, because qelfree releases the packer's buffer on the next step.
  std::vector<uint8_t> out(bytes, bytes + length);
  qelfree(bytes);
  DisposeSketch(sketch);
  return out;
}

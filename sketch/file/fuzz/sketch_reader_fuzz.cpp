// Fuzz target of the sketch reader: the input is read as a packed binary
// sketch and, when its first byte is odd, also as the text form. Seeds are
// in fuzz/corpus; a text-form seed starts with a tab, which is odd and
// blank to the text reader.
#include "sketch/model/sketch.h"
#include "sketch/file/tagged_sketch_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  if (Sketch* s = UnpackSketchFromBuffer(data, static_cast<int32_t>(size))) DisposeSketch(s);
  if (size > 0 && (data[0] & 1)) {
    std::string path = "/tmp/voka_sketch_fuzz_" + std::to_string(getpid()) + ".tgf";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(data, 1, size, f);
      std::fclose(f);
      if (Sketch* s = ReadSketchText(path.c_str())) DisposeSketch(s);
      std::remove(path.c_str());
    }
  }
  return 0;
}

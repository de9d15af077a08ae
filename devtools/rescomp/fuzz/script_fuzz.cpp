// Fuzz target: any script text either compiles or stops with an error.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "devtools/rescomp/compiler.h"

// The process id in the file name keeps parallel fuzz processes from overwriting each other's
// script. A CompileError is an accepted outcome and is swallowed; another exception escapes, which
// the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/rescomp_fuzz_" + std::to_string(getpid()) + ".rc";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  rescomp::CompileOptions options;
  options.script = path;
  try {
    rescomp::CompileOutput out = rescomp::CompileScript(options);
    rescomp::WriteCppSource(out.resources, "fuzz", path);
  } catch (const rescomp::CompileError&) {
  }
  std::remove(path.c_str());
  return 0;
}

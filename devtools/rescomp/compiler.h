// The resource compiler as a library: script in, resources and the C++
// source that registers them out.
#pragma once

#include <string>
#include <vector>

#include "devtools/rescomp/resource_set.h"

namespace rescomp {

struct CompileOptions {
  std::string script;
  std::vector<std::string> include_dirs;
  std::vector<std::string> defines;  // NAME or NAME=value
  uint16_t image_base = 1;           // first id of icon and cursor images
};

struct CompileOutput {
  std::vector<Resource> resources;
  std::vector<std::string> dependencies;  // every file read, the script first
};

// Throws CompileError ("file:line: message") at the first fault.
CompileOutput CompileScript(const CompileOptions& options);

// The generated C++ source: the bytes as arrays and a static registration
// of the module's resource directory. An empty module name stands for the
// program the code is linked into. With shared_library the source instead
// exports VokaModuleResources(), through which the module table registers
// the directory of a shared library when it loads the library.
std::string WriteCppSource(const std::vector<Resource>& resources, const std::string& module,
                           const std::string& script_label, bool shared_library = false);

// A make-style dependency file naming target and every file read.
std::string WriteDepfile(const std::string& target, const std::vector<std::string>& files);

}  // namespace rescomp

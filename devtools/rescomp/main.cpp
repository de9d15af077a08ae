// rescomp: compiles a resource script into a C++ source that registers the
// resources with the module table at start-up.
//
//   rescomp [-I dir]... [-D NAME[=value]]... [--module NAME] [--shared]
//           [--image-base N] [--depfile FILE] -o OUT.cpp SCRIPT.rc
//
// --shared: the source goes into a shared library of ours and exports its
// resource directory to the module table that loads the library, instead of
// registering it at start-up.
//
// Errors go to standard error as "file:line: message"; the exit status is
// then 1 and no output file is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/rescomp/compiler.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rescomp [-I dir]... [-D NAME[=value]]... [--module NAME] [--shared]\n"
               "               [--image-base N] [--depfile FILE] -o OUT.cpp SCRIPT.rc\n");
  return 2;
}

// Writes through a temporary file so that a failed run never leaves a
// half-written output behind.
bool WriteFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.close();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  rescomp::CompileOptions options;
  std::string output, depfile, module;
  bool shared_library = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "-o") {
      if (!value(&output)) return Usage();
    } else if (a == "--depfile") {
      if (!value(&depfile)) return Usage();
    } else if (a == "--image-base") {
      if (!value(&v)) return Usage();
      char* end = nullptr;
      long base = std::strtol(v.c_str(), &end, 10);
      if (*end != 0 || base < 1 || base > 65000) return Usage();
      options.image_base = static_cast<uint16_t>(base);
    } else if (a == "--shared") {
      shared_library = true;
    } else if (a == "--module") {
      if (!value(&module)) return Usage();
    } else if (a == "-I") {
      if (!value(&v)) return Usage();
      options.include_dirs.push_back(v);
    } else if (a.rfind("-I", 0) == 0) {
      options.include_dirs.push_back(a.substr(2));
    } else if (a == "-D") {
      if (!value(&v)) return Usage();
      options.defines.push_back(v);
    } else if (a.rfind("-D", 0) == 0) {
      options.defines.push_back(a.substr(2));
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else if (options.script.empty()) {
      options.script = a;
    } else {
      return Usage();
    }
  }
  if (options.script.empty() || output.empty()) return Usage();

  try {
    rescomp::CompileOutput result = rescomp::CompileScript(options);
    if (!WriteFile(output, rescomp::WriteCppSource(result.resources, module, options.script,
                                                   shared_library))) {
      std::fprintf(stderr, "%s: cannot write\n", output.c_str());
      return 1;
    }
    if (!depfile.empty() &&
        !WriteFile(depfile, rescomp::WriteDepfile(output, result.dependencies))) {
      std::fprintf(stderr, "%s: cannot write\n", depfile.c_str());
      return 1;
    }
  } catch (const rescomp::CompileError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", options.script.c_str(), e.what());
    return 1;
  }
  return 0;
}

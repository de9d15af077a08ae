// Errors of the resource compiler. Every error names the script position it
// concerns ("file:line: message"); the compiler stops at the first one.
#pragma once

#include <stdexcept>
#include <string>

namespace rescomp {

struct SourcePos {
  std::string file;
  int line = 0;
};

class CompileError : public std::runtime_error {
 public:
  CompileError(const SourcePos& pos, const std::string& message)
      : std::runtime_error(pos.file + ":" + std::to_string(pos.line) + ": " + message) {}
  explicit CompileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace rescomp

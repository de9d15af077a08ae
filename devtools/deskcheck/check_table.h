// The check's table: the commands it does not choose and why, and the
// faults it finds that are known and being mended elsewhere.
#pragma once

#include <string>
#include <vector>

namespace deskcheck {

struct SkipRow {
  const char* program;
  const char* path;  // "File > Exit": menu texts without their "&" and accelerator
  const char* why;
};

struct KnownRow {
  const char* program;
  const char* pattern;  // a part of the failure line
  const char* owner;    // who mends it
};

const std::vector<SkipRow>& SkipTable();
const std::vector<KnownRow>& KnownTable();

// The reason a command is not chosen, or null.
const char* SkipReason(const std::string& program, const std::string& path);
// Why an item of the menu at path comes and goes with what the commands
// before it did (a window list), or null.
const char* ComesAndGoes(const std::string& program, const std::string& path);
// The known fault a failure line is, or null.
const KnownRow* KnownFault(const std::string& program, const std::string& failure);

}  // namespace deskcheck

#include "devtools/deskcheck/check_table.h"

namespace deskcheck {

const std::vector<SkipRow>& SkipTable() {
  static const std::vector<SkipRow> rows = {
      // File > Print... is chosen: the platform's printer writes a PDF and
      // waits on nothing.
      {"vokadraw", "File > Exit", "ends the program"},
      {"vokabase", "File > Exit", "ends the program"},
  };
  return rows;
}

const std::vector<KnownRow>& KnownTable() {
  static const std::vector<KnownRow> rows = {};
  return rows;
}

const char* SkipReason(const std::string& program, const std::string& path) {
  for (const SkipRow& r : SkipTable())
    if (program == r.program && path == r.path) return r.why;
  return nullptr;
}

const KnownRow* KnownFault(const std::string& program, const std::string& failure) {
  for (const KnownRow& r : KnownTable())
    if (program == r.program && failure.find(r.pattern) != std::string::npos) return &r;
  return nullptr;
}

}  // namespace deskcheck

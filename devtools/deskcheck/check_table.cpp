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
  static const std::vector<KnownRow> rows = {
  };
  return rows;
}

const char* SkipReason(const std::string& program, const std::string& path) {
  for (const SkipRow& r : SkipTable())
    if (program == r.program && path == r.path) return r.why;
  return nullptr;
}

const char* ComesAndGoes(const std::string& program, const std::string& path) {
  // The Window menu lists the open windows after its commands, numbered:
  // a window an earlier command opened is gone once the program started
  // anew or the window was closed.
  if (program == "vokadraw" && path.rfind("Window > ", 0) == 0 && path.size() > 10 && path[9] >= '1' &&
      path[9] <= '9' && path[10] == ' ')
    return "the window list names the windows open now";
  // Undo and Repeat items name the last command done, which the commands
  // walked since the menu was read have changed.
  std::string item = path.substr(path.rfind(" > ") == std::string::npos ? 0 : path.rfind(" > ") + 3);
  for (const char* lead : {"Undo", "Can't Undo", "Repeat", "Can't Repeat"})
    if (item.rfind(lead, 0) == 0) return "the item names the last command done";
  return nullptr;
}

const KnownRow* KnownFault(const std::string& program, const std::string& failure) {
  for (const KnownRow& r : KnownTable())
    if (program == r.program && failure.find(r.pattern) != std::string::npos) return &r;
  return nullptr;
}

}  // namespace deskcheck

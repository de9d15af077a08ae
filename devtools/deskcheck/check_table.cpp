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
      // The modeless Attach Data dialog gives the activation back to the
      // drawing it serves after each of its commands, a field's focus
      // notice included: the Tab that reaches its name field sends the
      // focus to the drawing, and a later Enter reaches the drawing too.
      {"vokadraw", "\"Attach Data to Objects\": Tab took the focus out of the window",
       "not yet mended: the modeless dialog and the frame's keys"},
      {"vokadraw", "\"Attach Data to Objects\": Enter did not press", "not yet mended: the modeless dialog and the frame's keys"},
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
  return nullptr;
}

const KnownRow* KnownFault(const std::string& program, const std::string& failure) {
  for (const KnownRow& r : KnownTable())
    if (program == r.program && failure.find(r.pattern) != std::string::npos) return &r;
  return nullptr;
}

}  // namespace deskcheck

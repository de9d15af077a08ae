// Starting the drawing program for the database program.
#include "core/shell/start_files.h"

#include "platform/platform.h"
#include "platform/process.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* kServerCommandKey = "VOKAServer\\protocol\\StdFileEditing\\DDEServer";

// The registered command line runs only when its program is one of the
// suite's: the value is outside input (any program may write the key).
bool NamesSuiteProgram(const std::string& line) {
  std::vector<std::string> words = VokaSplitCommandLine(line.c_str());
  if (words.empty()) return false;
  std::string program = VokaTranslatePath(words[0].c_str());
  size_t slash = program.find_last_of('/');
  std::string base = slash == std::string::npos ? program : program.substr(slash + 1);
  if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".exe") == 0) {
    base.resize(base.size() - 4);
  }
  return strcasecmp(base.c_str(), "vokadraw") == 0 || strcasecmp(base.c_str(), "vokabase") == 0;
}

}  // namespace

int QELStartApplication(const char* program) {
  if (program == nullptr || program[0] == '\0') return 0;
  std::string line = program;
  if (strcasecmp(program, "vokadraw.exe") == 0) {
    char value[kQELStartNameMax + 1] = {};
    LONG size = sizeof value;
    if (RegQueryValue(HKEY_CLASSES_ROOT, kServerCommandKey, value, &size) == ERROR_SUCCESS &&
        value[0] != '\0' && NamesSuiteProgram(value)) {
      line = value;
    }
  }
  return WinExec(line.c_str(), SW_SHOWNOACTIVATE) >= 32 ? 1 : 0;
}

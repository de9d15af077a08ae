// Start-up programs: "autodraw.epl", "aimdraw.epl" and the start-up folder.
#include "pl/host/startup_programs.h"

#include "pl/core/pl_file_services.h"
#include "pl/core/pl_framework.h"
#include "pl/core/program_table.h"
#include "pl/debug/pl_debug.h"
#include "pl/host/pl_menus.h"

#include <sys/stat.h>

#include <string>

namespace pl {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void RunDrawStartupPrograms() {
  for (const char* name : {"autodraw.epl", "aimdraw.epl"}) {
    std::string path = PLGetDirStr(90) + name;
    if (Exists(path)) LoadPLProgram(path.c_str());
  }
  LoadPLInStartupDir(GetPLStartupDir(0).c_str());
}

int RunPLProgramFromFileDialog(int kind) {
  std::string name = PLFrameworkGetFile(46);
  if (name.empty()) return 0;
  std::string path = PLResolveFileName(name, 91);
  if (!Exists(path)) return 0;
  if (kind == 2 && !PLTerminalDebuggerOpen()) {
    StartPLSourceDebugger(path.c_str());
    return PLDebugWindowActive() ? 1 : 0;
  }
  if (FindPLProgram(path.c_str()) >= 0) UnloadPLProgram(path.c_str());
  if (kind == 2) DebugNextPLLoad();
  return LoadPLProgram(path.c_str());
}

}  // namespace pl

// Start-up programs: two named programs of the program directory, then the
// program's start-up folder.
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

// Only a regular file counts: a directory of that name, or a path that cannot be read, answers
// false.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// which: 0 the drawing program, 1 the database program.
void RunStartupPrograms(const char* first, const char* second, int which) {
  // The two programs load in the order given, before the start-up folder. One that is missing is
  // skipped silently.
  for (const char* name : {first, second}) {
    std::string path = PLGetDirStr(90) + name;
    if (Exists(path)) LoadPLProgram(path.c_str());
  }
  LoadPLInStartupDir(GetPLStartupDir(which).c_str());
}

}  // namespace

void RunDrawStartupPrograms() { RunStartupPrograms("autodraw.epl", "aimdraw.epl", 0); }

void RunBaseStartupPrograms() { RunStartupPrograms("autobase.epl", "aimbase.epl", 1); }

int RunPLProgramFromFileDialog(int kind) {
  std::string name = PLFrameworkGetFile(46);
  if (name.empty()) return 0;
  std::string path = PLResolveFileName(name, 91);
  if (!Exists(path)) return 0;
  // Without the terminal debugger the source debugger takes over the file, and the result tells
  // whether its window is active.
  if (kind == 2 && !PLTerminalDebuggerOpen()) {
    StartPLSourceDebugger(path.c_str());
    return PLDebugWindowActive() ? 1 : 0;
  }
  // A program already loaded is unloaded first, so that the file is loaded anew.
  if (FindPLProgram(path.c_str()) >= 0) UnloadPLProgram(path.c_str());
  // The request applies to the next load, so it is made after the unload and directly before the
  // load it is meant for.
  if (kind == 2) DebugNextPLLoad();
  return LoadPLProgram(path.c_str());
}

}  // namespace pl

// Enabling, disabling and unloading add-ins through their own PL programs:
// the manager calls the program's routines "<id>Disable", "<id>Enable" and
// "DeinstallAddInProgram" by name and reads the leading integer of their
// answers; it finds an add-in's program in the PL start-up directory or in
// the add-in directories and starts or unloads it through the host.
#pragma once

#include "addins/vokaaim/addin_programs.h"

#include <functional>
#include <string>
#include <vector>

namespace vokaaim {

constexpr long kAddInNotUnloaded = -8;
constexpr long kAddInEnabledByRoutine = -9;
constexpr long kAddInRoutineStopped = -10;
constexpr long kAddInUnloadMe = -11;
constexpr long kAddInRefused = -12;
constexpr long kAddInKeepLoaded = -13;
constexpr long kAddInLocked = -17;
constexpr long kAddInNotStarted = -18;

// What the protocol asks of the host.
struct AddInHostServices {
  // CallPLRoutine: runs program's routine with the text as its argument and
  // replaces the text with its answer; false when it could not be called.
  std::function<bool(const std::string& program, const std::string& routine, std::string* text)> callRoutine;
  std::function<bool(const std::string& program)> isLoaded;  // IsPLProgramLoaded
  // TerminatePLProgram: -1 not loaded, 0 one use released, 1 unloaded, -2
  // cannot be unloaded now.
  std::function<long(const std::string& program)> terminate;
  // RunPLProgram(path, keep loaded): 0 when loading failed.
  std::function<long(const std::string& path)> run;
  // The host's PL start-up directory (with its separator).
  std::function<std::string()> startupDirectory;
  // The add-in directories that can be reached now, in list order (a
  // network entry through its connected drive), each with its separator.
  std::function<std::vector<std::string>()> addInDirectories;
  // Shows the lock text of a locked add-in as a warning.
  std::function<void(const std::string& text)> warn;
};

class AddInProgramControl {
 public:
  AddInProgramControl(AddInPrograms* programs, AddInHostServices services);

  // 12011: the directory holding the add-in's program file, empty when none.
  std::string GetAddInProgramPath(const std::string& id);
  // 12018; 12154 passes "TRUE" to the routine (byUser) and no lock.
  long DisableAddIn(const std::string& id, bool lock, const std::string& lockText, bool byUser = false);
  long DisableAddInEx(const std::string& id) { return DisableAddIn(id, false, std::string(), true); }
  bool DisableAllAddIns();  // 12019
  // 12020 passes unlock true; the add-in list page false.
  long EnableAddIn(const std::string& id, bool unlock);
  bool EnableAllAddIns();  // 12021
  // Asks the add-in's program to let go and unloads it (the deinstall of a
  // running add-in): 0 unloaded, -12/-10 the program's answer, -8 not
  // unloaded, -5/-7 no record or program.
  long DeinstallAddIn(const std::string& id);

 private:
  // The program's file in the first place that holds it, empty when none.
  std::string FindProgramFile(const std::string& program);
  // TerminatePLProgram until it answers non-zero; its last answer.
  long UnloadProgram(const std::string& program);
  bool CallRoutine(const std::string& program, const std::string& routine, std::string text, long* answer);
  std::vector<std::string> RegisteredIds();

  AddInPrograms* programs_;
  AddInHostServices services_;
};

}  // namespace vokaaim

#include "tools/objreg32/registration.h"

#include <cstdio>
#include <vector>
#include <strings.h>

#include "platform/com.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "tools/objreg32/registry_cleanup.h"
#include "tools/objreg32/switch_parser.h"

namespace objreg {
namespace {

const RegistrationTarget kTargets[] = {
    {"/system", "mfc40.dll", kLineSystem, nullptr, true},
    {"/server", "vokalib.dll", kLineServer, nullptr, false},
    {"/qeldb", "qeldb.ocx", kLineDatabase, "QELDB.QELDBControl.1", false},
    {"/qelbox", "qelbox.ocx", kLineFormBox, "QELBox.QELBoxCtrl.1", false},
    {"/qelquery", "qelquery.ocx", kLineQuery, "QELQUERY.QELQueryCtrl.1", false},
    {"/oltools", "oltools.dll", kLineBuildingBlocks, "VOKA.OLTools", false},
    {"/qelgrid", "qelgrid.ocx", kLineGrid, "QELGrid.QELGridCtrl.1", false},
};

const char* const kCleanupProgIds[] = {"QELDB.QELDBControl.1", "QELBox.QELBoxCtrl.1", "QELQUERY.QELQueryCtrl.1",
                                       "VOKA.OLTools", "QELGrid.QELGridCtrl.1"};

typedef HRESULT (*RegisterProc)();

constexpr char kTitle[] = "Object Library Registration";
// The system's code for a file that is not a module that can be loaded.
constexpr long kNotAModule = 193;

std::string Folder(bool system) {
  char buf[MAX_PATH + 1] = {};
  if (system) {
    GetSystemDirectory(buf, sizeof buf);
  } else {
    GetCurrentDirectory(sizeof buf, buf);
  }
  return buf;
}

}  // namespace

const char kUsage[] =
    "Usage: objreg32 [/s ] [/cleanup] [/system|/server|/qeldb|/qelbox|/qelquery|/oltools|/qelgrid[=curdir|=path]]...\n"
    "  /s        run without the progress window (a blank must follow)\n"
    "  /cleanup  remove the suite's old registry entries\n"
    "  /qelbox   register a library from the system folder; =curdir from the current folder;\n"
    "            =path (in double quotes when it holds blanks) that file";

const RegistrationTarget* FindRegistrationTarget(const std::string& switchName) {
  for (const RegistrationTarget& t : kTargets)
    if (strcasecmp(t.switchName, switchName.c_str()) == 0) return &t;
  return nullptr;
}

RegistrationRun::RegistrationRun(HWND dialog, bool silent) : dialog_(dialog), silent_(silent) {}

void RegistrationRun::EnableLine(int id, bool on) {
  if (dialog_ == 0 || silent_) return;
  HWND line = GetDlgItem(dialog_, id);
  if (line == 0) return;
  EnableWindow(line, on ? TRUE : FALSE);
  UpdateWindow(line);
}

void RegistrationRun::Report(const std::string& text) {
  // The box shows in silent runs too; without a display the platform writes
  // it to standard error, once, for a setup script that runs without anyone
  // watching.
  MessageBoxA(dialog_, text.c_str(), kTitle, MB_OK);
}

std::string RegistrationRun::RegistryTrouble() const {
  std::string path, reason;
  LONG error = VokaRegistryFileError(&path, &reason);
  if (error == ERROR_BADDB) return "The registry file " + path + " is damaged; it was left as it is.";
  if (error == ERROR_CANTWRITE)
    return "The registry file " + path + " cannot be written" + (reason.empty() ? "." : " (" + reason + ").");
  return std::string();
}

bool RegistrationRun::RegistryUsable() {
  // A damaged registry is said once and kept for the user to mend or
  // remove, never replaced by a new file; the switches that need it are
  // skipped.
  if (VokaRegistryFileError(nullptr, nullptr) != ERROR_BADDB) return true;
  if (!registryDamageShown_) {
    Report(RegistryTrouble());
    ++failures_;
  }
  registryDamageShown_ = true;
  return false;
}

bool RegistrationRun::Cleanup() {
  CleanupFailure failure = DeleteFixedRegistryKeys();
  for (const char* progId : kCleanupProgIds) {
    if (failure.failed()) break;
    failure = UnregisterProgID(progId);
  }
  if (!failure.failed()) return true;
  std::string path;
  VokaRegistryFileError(&path, nullptr);
  char text[MAX_PATH + 600];
  std::snprintf(text, sizeof text, "Unable to remove %s from the registry %s (%ld)", failure.key.c_str(),
                path.c_str(), static_cast<long>(failure.error));
  std::string trouble = RegistryTrouble();
  Report(trouble.empty() ? text : std::string(text) + "\n" + trouble);
  ++failures_;
  return false;
}

void RegistrationRun::ReportSwitch(const std::string& name, bool unknown) {
  std::string text = unknown ? "Unknown switch " + name : std::string();
  if (!usageShown_) text += (text.empty() ? "" : "\n\n") + std::string(kUsage);
  usageShown_ = true;
  if (!text.empty()) Report(text);
  if (unknown) ++failures_;
}

std::string RegistrationRun::LibraryPath(const RegistrationTarget& target, const std::string& value) const {
  if (value.empty()) return systemDir_ + "/" + target.fileName;
  if (strcasecmp(value.c_str(), "curdir") == 0) return currentDir_ + "/" + target.fileName;
  return value;
}

bool RegistrationRun::RegisterServerFile(const RegistrationTarget& target, const std::string& value) {
  EnableLine(target.line, true);
  std::string path = LibraryPath(target, value);
  // The module table loads only the suite's own libraries, by file name:
  // a path names its module and never has a file at that path loaded. A
  // path that names no file is refused as a load of it would be, so that
  // the module of another folder is not registered in its place.
  const bool explicitPath = !value.empty() && strcasecmp(value.c_str(), "curdir") != 0;
  HMODULE module = 0;
  if (explicitPath && GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) SetLastError(ERROR_MOD_NOT_FOUND);
  else module = LoadLibraryA(path.c_str());
  if (module == 0) {
    // The control registered before stays: it is unregistered only once
    // its replacement has loaded.
    long code = static_cast<long>(GetLastError());
    // A file that is there but names none of the suite's modules is no
    // module that can be loaded, which is not the same as one not found.
    const bool fileThere = explicitPath && code == ERROR_MOD_NOT_FOUND &&
                           GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (fileThere) code = kNotAModule;
    char text[MAX_PATH + 64];
    std::snprintf(text, sizeof text, "Unable to load %s (%ld,%lx)", path.c_str(), code,
                  static_cast<unsigned long>(code));
    std::string said = text;
    if (fileThere)
      said += "\nThe file is not one of the suite's modules: a module is named by its file name, such as " +
              std::string(target.fileName) + ".";
    Report(said);
    ++failures_;
    EnableLine(target.line, false);
    return false;
  }
  if (target.progId != nullptr) {
    EnableLine(kLineControls, true);
    UnregisterProgID(target.progId);
  }
  bool ok = true;
  auto proc = reinterpret_cast<RegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  if (proc != nullptr) {
    HRESULT hr = proc();
    if (hr < 0) {
      // The file that was loaded (a value names the suite's module, not a
      // file at that path), and the registry when it is what failed.
      char loaded[MAX_PATH + 1] = {};
      if (GetModuleFileNameA(module, loaded, MAX_PATH) == 0) std::snprintf(loaded, sizeof loaded, "%s", path.c_str());
      char text[MAX_PATH + 64];
      std::snprintf(text, sizeof text, "Registration of %s failed: %lx", loaded,
                    static_cast<unsigned long>(static_cast<uint32_t>(hr)));
      std::string trouble = RegistryTrouble();
      Report(trouble.empty() ? text : std::string(text) + "\n" + trouble);
      ++failures_;
      ok = false;
    }
  }
  if (target.keepLoaded) {
    if (keptSystem_ != 0) FreeLibrary(keptSystem_);
    keptSystem_ = module;
  } else {
    FreeLibrary(module);
  }
  return ok;
}

void RegistrationRun::ProcessCommandLine(const std::string& line) {
  systemDir_ = Folder(true);
  currentDir_ = Folder(false);
  std::vector<CommandLineSwitch> switches;
  std::string rest = line;
  for (CommandLineSwitch sw = TakeNextSwitch(rest); !sw.name.empty(); sw = TakeNextSwitch(rest)) switches.push_back(sw);
  // A line with a switch this program does not know is a usage error, said
  // with the usage: nothing of it is done, so that a mistyped setup line
  // neither cleans up nor registers half of what it meant.
  bool unknown = false;
  for (const CommandLineSwitch& sw : switches) {
    if (sw.name == "/?" || sw.name == "--help" || strcasecmp(sw.name.c_str(), "/cleanup") == 0 ||
        strcasecmp(sw.name.c_str(), "/s") == 0 || FindRegistrationTarget(sw.name) != nullptr)
      continue;
    ReportSwitch(sw.name, true);
    unknown = true;
  }
  if (unknown) return;
  for (const CommandLineSwitch& sw : switches) {
    if (sw.name == "/?" || sw.name == "--help") {
      ReportSwitch(sw.name, false);
      continue;
    }
    const bool cleanup = strcasecmp(sw.name.c_str(), "/cleanup") == 0;
    const RegistrationTarget* target = FindRegistrationTarget(sw.name);
    if (!cleanup && target == nullptr) continue;  // "/s"
    if (!RegistryUsable()) continue;
    if (cleanup) {
      Cleanup();
      continue;
    }
    RegisterServerFile(*target, sw.value);
  }
  if (keptSystem_ != 0) {
    FreeLibrary(keptSystem_);
    keptSystem_ = 0;
  }
}

}  // namespace objreg

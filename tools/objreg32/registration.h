// One run of the registration program over its command line: old entries
// removed ("/cleanup"), the suite's libraries loaded and their
// DllRegisterServer called, progress shown on the dialog's lines.
#pragma once

#include <string>

#include "platform/windows.h"

namespace objreg {

// Progress lines of dialog 101.
enum : int {
  kLineSystem = 1001,
  kLineControls = 1002,
  kLineServer = 1003,
  kLineDone = 1004,
  kLineDatabase = 1005,
  kLineFormBox = 1006,
  kLineQuery = 1007,
  kLineBuildingBlocks = 1008,
  kLineGrid = 1009,
};

struct RegistrationTarget {
  const char* switchName;  // "/qelbox"
  const char* fileName;    // "qelbox.ocx"
  int line;                // progress line
  const char* progId;      // unregistered first (null: none)
  bool keepLoaded;         // "/system": until the end of the line
};

// The targets in the order the switches are tested; null for another name.
const RegistrationTarget* FindRegistrationTarget(const std::string& switchName);

class RegistrationRun {
 public:
  // dialog may be 0 (no progress shown).
  RegistrationRun(HWND dialog, bool silent);

  // Acts on every switch of the line; the folders are read first. While
  // the registry file is damaged (it is left as it is) the switches that
  // need it are skipped, said once; a line with an unknown switch is
  // reported with the usage and nothing of it is done; "/?" and "--help"
  // show the usage.
  void ProcessCommandLine(const std::string& line);

  // Loads one target's library and registers it, the target's ProgID
  // unregistered first once the library has loaded; false (with a message
  // box, which a run without a display writes to standard error) when it
  // cannot be loaded or its registration fails; a registration that failed
  // because the registry file could not be written names that file.
  bool RegisterServerFile(const RegistrationTarget& target, const std::string& value);

  // The library path a value names: the system folder's file when empty,
  // the current folder's with "curdir", else the value itself.
  std::string LibraryPath(const RegistrationTarget& target, const std::string& value) const;

  int failures() const { return failures_; }
  // 0 when every library loaded and registered, 1 otherwise.
  int ExitCode() const { return failures_ == 0 ? 0 : 1; }

 private:
  void EnableLine(int id, bool on);
  void Report(const std::string& text);
  // The registry file's trouble as a sentence naming the file ("" when
  // none).
  std::string RegistryTrouble() const;
  // False (said once) while the registry file is damaged.
  bool RegistryUsable();
  // "/cleanup"; false (reported) when a deletion failed.
  bool Cleanup();
  void ReportSwitch(const std::string& name, bool unknown);

  HWND dialog_;
  bool silent_;
  std::string systemDir_;
  std::string currentDir_;
  HMODULE keptSystem_ = 0;
  int failures_ = 0;
  bool usageShown_ = false;
  bool registryDamageShown_ = false;
};

// The usage text shown for "/?", "--help" and an unknown switch.
extern const char kUsage[];

}  // namespace objreg

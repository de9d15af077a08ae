// The add-in install engine: reads an add-in's install information file and
// installs the add-in into a directory (its program, support and shared
// files, default configuration and registration), or, while the add-in or
// one of its shared files is in use, copies everything into the deferral
// directory for FinishDeferredInstalls to install silently in the next run
// of the host.
#pragma once

#include "addins/vokaaim/addin_programs.h"
#include "addins/vokaaim/inf_reader.h"

#include <functional>
#include <string>

namespace vokaaim {

// What the engine asks of the host and the user.
struct InstallServices {
  bool drawHost = true;
  // The host's directories by code (90 program, 92 preferences, 94 current,
  // 95 help, 5090 PL start-up), each with its trailing separator.
  std::function<std::string(int code)> directory;
  // The text of a string of the library.
  std::function<std::string(unsigned id)> loadText;
  // Shows a message (the text of string id, %1 and %2 replaced); the
  // pressed button.
  std::function<int(unsigned id, unsigned style, const std::string& text)> show;
  // RunPLProgram(path, keep loaded).
  std::function<void(const std::string& path)> runProgram;
  // The directory the add-in's program lies in now, empty when none.
  std::function<std::string(const std::string& id)> programPath;
  // Opens the read-me with the shell verb "open" in the directory.
  std::function<void(const std::string& path, const std::string& directory)> openReadMe;
  std::function<void(int line, const std::string& text)> status;
  // DeinstallAddIn of a running add-in: 0 unloaded, -12 the program
  // refused, anything else a restart is needed.
  std::function<long(const std::string& id)> unloadRunning;
  // The host's wait cursor while an install or deinstall works (a nesting
  // count: each begin has its end).
  std::function<void()> beginWait;
  std::function<void()> endWait;
  // The host's status window while deferred installs are finished.
  std::function<void()> showStatus;
  std::function<void()> hideStatus;
};

enum : int {
  kCopyFailed = 0,
  kCopied = 1,
};

// The host's wait cursor for the life of the object.
class HostWait {
 public:
  explicit HostWait(const InstallServices& services);
  ~HostWait();
  HostWait(const HostWait&) = delete;
  HostWait& operator=(const HostWait&) = delete;

 private:
  const InstallServices& services_;
};

class InstallEngine {
 public:
  InstallEngine(AddInPrograms* programs, std::string profile, InstallServices services);

  void InstallAddIn(const std::string& infPath, const std::string& installDirectory, bool silent);
  // 1 when the destination holds the file afterwards, 0 after a failure
  // already reported.
  int CopyAddInFile(const std::string& source, const std::string& destination, bool deleteSource);
  bool EnsureDirectory(const std::string& directory);
  // False (out untouched) for an empty token.
  bool ExpandDirectoryToken(const std::string& token, std::string* out) const;
  // Removes the add-in the file describes, after the user's Yes.
  void DeinstallAddInFiles(const std::string& infPath);
  // Unpacks a self-extracting archive (".exe") in a private folder of the
  // temporary directory by running it, then installs the first install
  // information file it left there into the install directory. False when
  // the archive is missing, not an ".exe", or could not be copied or run
  // (9076 for the last).
  bool RunSetupArchive(const std::string& archivePath, const std::string& installDirectory);
  // 12170: installs silently what an earlier run deferred.
  void FinishDeferredInstalls();

  // The install directory of the host kind (InstallDir, else the PL
  // start-up directory) and its deferral directory.
  std::string InstallDirectory() const;
  std::string DeferralDirectory(const std::string& installDirectory) const;

 private:
  std::string Format(unsigned id, const std::string& p1 = std::string(), const std::string& p2 = std::string()) const;
  int Message(unsigned id, unsigned style, const std::string& p1 = std::string(),
              const std::string& p2 = std::string());
  bool CopyEntries(const std::vector<std::string>& entries, const std::string& sourceDirectory,
                   const std::string& installDirectory, bool deferred);
  // Deletes a file of the add-in, asking first about a read-only one;
  // false when the user kept it or it could not be made writable.
  bool DeleteAddInFile(const std::string& path);
  std::string Destination(const std::string& token, const std::string& installDirectory) const;

  AddInPrograms* programs_;
  std::string profile_;
  InstallServices services_;
};

// Version number 202 as "2.0.2".
std::string VersionText(long version);
bool PathExists(const std::string& path);
// A file (no directory) at the path.
bool FileExists(const std::string& path);
// Creates the directory and those above it; an existing one is fine.
bool CreateDirectoryPath(const std::string& directory);
// Negative when the first file is older, 0 the same time, positive newer.
int CompareFileWriteTimes(const std::string& first, const std::string& second);

}  // namespace vokaaim

// The install information file (".inf") of an add-in: what it names, the
// entries of its four file sections in the order read, and what the
// install must refuse. The file comes from outside the suite, so the reader
// takes nothing on trust: lines are cut at 254 characters, unknown keys are
// flagged, file entries that are not bare file names are dropped and an ID
// that names one of the manager's own profile sections is refused.
#pragma once

#include <string>
#include <vector>

namespace vokaaim {

enum class InfEnvironment { kAny, kDraw, kBase };

struct InstallInfo {
  std::string id;
  std::string name;
  std::string program;  // without ".EPL"
  std::string readMeFile;
  // The name of the file's own copy ("<name>.inf") when INSTALLINFFILE is
  // true, else empty.
  std::string infCopy;
  std::string addInSet;
  long version = 0;
  long size = 0;
  bool versionCheck = false;
  bool aboutCallback = false;
  bool configCallback = false;
  bool disableCallback = false;
  bool needsDraw = false;  // ENVIRONMENT=VOKA/DRAW
  bool needsBase = false;  // ENVIRONMENT=VOKA/BASE
  // Entries as staged: the whole trimmed line ("name=destination",
  // "key = value"). The read-me and the file's own copy are support
  // entries at the place their keys were read.
  std::vector<std::string> supportFiles;
  std::vector<std::string> sharedFiles;
  std::vector<std::string> configEntries;
  std::vector<std::string> deleteFiles;
  // A line outside any section with a key the format does not know (the
  // install asks 9033 before it goes on).
  bool unrecognisedToken = false;
  // Entries dropped because their file name was a path or their
  // configuration key could not be written as a key.
  int droppedEntries = 0;
  // The ID names a profile section of the manager itself (9030).
  bool idRefused = false;
};

// Reads the text of an install information file. infFileName is the file's
// own name (with or without a directory), used for INSTALLINFFILE=TRUE.
InstallInfo ReadInstallInfo(const std::string& text, const std::string& infFileName);

// Reads the file at path; false when it cannot be opened.
bool ReadInstallInfoFile(const std::string& path, InstallInfo* info);

// True when name is a file name alone: not empty, no directory separator
// or drive, not "." or "..".
bool IsBareFileName(const std::string& name);

// True when an ID would name one of the manager's own sections of
// VOKAAIM.INI ([Installer], the staging sections, "VOKA/Draw ..." and
// "VOKA/Base ...") or could not be written as a section name.
bool IsReservedAddInId(const std::string& id);

// Splits an entry at its first "=" into the trimmed name and destination;
// false for an entry without "=".
bool SplitFileEntry(const std::string& entry, std::string* name, std::string* destination);

}  // namespace vokaaim

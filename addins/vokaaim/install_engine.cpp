/*
 * Installs an add-in from its information file: a row of checks, then the copying, and after that
 * the registration. When files may be in use, the install is deferred: everything is copied to a
 * separate directory and its path noted in the profile's [Installer] section.
 * FinishDeferredInstalls later walks those notes and runs InstallAddIn again, silently, with that
 * directory as the source. The host is reached through the InstallServices callbacks, each of
 * which may be absent and is tested before use.
 */
#include "addins/vokaaim/install_engine.h"

#include "addins/common/file_utilities.h"
#include "addins/vokaaim/disk_space.h"
#include "addins/vokaaim/network_drives.h"
#include "addins/vokaaim/text_intrinsics.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/profile.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <utility>

namespace vokaaim {

namespace {

constexpr char kInstaller[] = "Installer";
constexpr long kSpaceReserve = 1048;
constexpr unsigned kReadMeQuestion = 9075;
// These are codes passed to services_.directory, which answers with a directory of the host.
constexpr int kProgramDirectory = 90;
constexpr int kPreferencesDirectory = 92;
constexpr int kCurrentDirectory = 94;
constexpr int kHelpDirectory = 95;
constexpr int kStartupDirectory = 5090;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WithSeparator(std::string directory) {
  // An empty directory stays empty; a lone separator would turn it into the root.
  if (!directory.empty() && !IsSeparator(directory.back())) directory += '\\';
  return directory;
}

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The directory (with drive) of a path, with its trailing separator.
std::string DirectoryOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  // A bare file name gives an empty string, which InstallAddIn replaces by the host's current
  // directory.
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

std::string VersionText(long version) {
  char text[64];
  // 123 gives "1.2.3" and 1205 gives "12.0.5": the last two digits are the minor parts and all
  // before them is the major one.
  std::snprintf(text, sizeof text, "%li.%li.%li", version / 100, version % 100 / 10, version % 10);
  return text;
}

bool PathExists(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && IsSeparator(trimmed.back())) trimmed.pop_back();
  // Trailing separators are taken off before the query, but a path that is only a separator keeps
  // it and still means the root.
  return GetFileAttributes(trimmed.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CreateDirectoryPath(const std::string& directory) {
  std::string path;
  // Grows the path one character at a time and creates a level at each separator and at the end:
  // "C:\a\b" creates "C:\a", then "C:\a\b". The bare drive "C:" is skipped, as it cannot be
  // created. Levels already made stay when a deeper one fails.
  for (size_t i = 0; i < directory.size(); ++i) {
    path += directory[i];
    bool end = i + 1 == directory.size();
    if ((IsSeparator(directory[i]) || end) && path.size() > 1 && path.back() != ':') {
      std::string level = path;
      while (level.size() > 1 && IsSeparator(level.back())) level.pop_back();
      if (level.size() == 2 && level[1] == ':') continue;
      if (!PathExists(level) && !CreateDirectory(level.c_str(), nullptr)) return false;
    }
  }
  return PathExists(directory);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int CompareFileWriteTimes(const std::string& first, const std::string& second) {
  struct stat a, b;
  if (stat(VokaHostPath(first.c_str()).c_str(), &a) != 0 || stat(VokaHostPath(second.c_str()).c_str(), &b) != 0)
    return -1;
  // Seconds decide first and nanoseconds only break a tie. The -1 above also means that a file
  // could not be read, so a caller that must tell the two apart checks first that both exist, as
  // CopyAddInFile does.
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec ? -1 : 1;
  if (a.st_mtim.tv_nsec != b.st_mtim.tv_nsec) return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec ? -1 : 1;
  return 0;
}

InstallEngine::InstallEngine(AddInPrograms* programs, std::string profile, InstallServices services)
    : programs_(programs), profile_(std::move(profile)), services_(std::move(services)) {}

std::string InstallEngine::Format(unsigned id, const std::string& p1, const std::string& p2) const {
  std::string text = services_.loadText ? services_.loadText(id) : std::string();
  std::string out;
  // One pass over the text: inserted parameters are not searched again, so a path containing "%1"
  // stays whole. Any other percent sign is copied as it is.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? p1 : p2;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

int InstallEngine::Message(unsigned id, unsigned style, const std::string& p1, const std::string& p2) {
  // Without a show callback the answer is IDNO, so questions count as declined.
  return services_.show ? services_.show(id, style, Format(id, p1, p2)) : IDNO;
}

bool InstallEngine::ExpandDirectoryToken(const std::string& token, std::string* out) const {
  if (token.empty()) return false;
  auto host = [&](int code) { return services_.directory ? services_.directory(code) : std::string(); };
  // Tokens match only in capitals. Any other text is taken literally as a directory.
  if (token == "APPDIR") {
    *out = host(kProgramDirectory);
  } else if (token == "SYSTEMDIR") {
    char dir[256] = "";
    GetWindowsDirectory(dir, sizeof dir);
    *out = WithSeparator(dir);
  } else if (token == "HELPDIR") {
    *out = host(kHelpDirectory);
  } else if (token == "PREFDIR") {
    *out = host(kPreferencesDirectory);
  } else {
    *out = token;
  }
  return true;
}

std::string InstallEngine::Destination(const std::string& token, const std::string& installDirectory) const {
  std::string directory;
  // An entry with nothing after its "=" goes to the install directory.
  return ExpandDirectoryToken(token, &directory) ? directory : installDirectory;
}

// Creates a missing directory only after the user agrees; a refusal and a failed creation both
// return false, and the copy is then given up.
bool InstallEngine::EnsureDirectory(const std::string& directory) {
  if (PathExists(directory)) return true;
  if (Message(9043, MB_YESNO | MB_ICONQUESTION, directory) != IDYES) return false;
  if (CreateDirectoryPath(directory)) return true;
  Message(9044, MB_OK);
  return false;
}

int InstallEngine::CopyAddInFile(const std::string& source, const std::string& destination, bool deleteSource) {
  // A destination as new as the source or newer is kept and reported as copied, so an install does
  // not replace a newer file with an older one. The existence tests come first because the
  // comparison gives -1 for unreadable files too.
  if (FileExists(destination) && FileExists(source) && CompareFileWriteTimes(source, destination) <= 0) {
    if (deleteSource) DeleteFile(source.c_str());
    return kCopied;
  }
  if (!EnsureDirectory(DirectoryOf(destination))) return kCopyFailed;
  // Only code 13, after the read-only attribute has been cleared, goes round again; every other
  // code returns.
  for (;;) {
    int32_t code = CopyFileWithCode(source.c_str(), destination.c_str());
    switch (code) {
      case 0:
        if (deleteSource) DeleteFile(source.c_str());
        return kCopied;
      case 13: {
        if (Message(9052, MB_YESNO | MB_ICONQUESTION, destination) != IDYES) {
          Message(9055, MB_OK);
          return kCopyFailed;
        }
        // The attribute is read back after it is cleared. Without that test a file that stays
        // read-only could bring the same question again and again.
        DWORD attributes = GetFileAttributes(destination.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            !SetFileAttributes(destination.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) ||
            IsFileReadOnly(destination.c_str())) {
          Message(9053, MB_OK);
          return kCopyFailed;
        }
        if (!EnsureDirectory(DirectoryOf(destination))) return kCopyFailed;
        continue;
      }
      case 1: Message(9053, MB_OK); return kCopyFailed;
      case 5: Message(9054, MB_OK); return kCopyFailed;
      default:
        // 6, and 11 or any other error: the file is not there, so the
        // install must not go on as if it were.
        Message(9038, MB_OK);
        return kCopyFailed;
    }
  }
}

// Stops at the first failure and leaves the files copied so far to the caller. Names are appended
// directly to the directories, which must therefore end with a separator.
bool InstallEngine::CopyEntries(const std::vector<std::string>& entries, const std::string& sourceDirectory,
                                const std::string& installDirectory, bool deferred) {
  for (const std::string& entry : entries) {
    std::string name, token;
    if (!SplitFileEntry(entry, &name, &token)) continue;
    // A deferred install gathers all files in one directory whatever their destination; the tokens
    // remain in the copied information file and are resolved by the silent run.
    std::string directory = deferred ? installDirectory : Destination(token, installDirectory);
    if (CopyAddInFile(sourceDirectory + name, directory + name, false) != kCopied) return false;
  }
  return true;
}

std::string InstallEngine::InstallDirectory() const {
  char buf[256] = "";
  const char* section = services_.drawHost ? "VOKA/Draw Add-in Manager" : "VOKA/Base Add-in Manager";
  GetPrivateProfileString(section, "InstallDir", "", buf, sizeof buf, profile_.c_str());
  // The profile's setting comes first; the host's directory is used only when it is empty or
  // missing.
  if (buf[0] != '\0') return buf;
  return services_.directory ? services_.directory(kStartupDirectory) : std::string();
}

std::string InstallEngine::DeferralDirectory(const std::string& installDirectory) const {
  // Each host has its own subdirectory, so finishing the installs of one does not clear those of
  // the other.
  return WithSeparator(installDirectory) + (services_.drawHost ? "drwinst\\" : "bseinst\\");
}

// Constructor and destructor bracket the host's wait state, so the many early returns of
// InstallAddIn all end it.
HostWait::HostWait(const InstallServices& services) : services_(services) {
  if (services_.beginWait) services_.beginWait();
}

HostWait::~HostWait() {
  if (services_.endWait) services_.endWait();
}

void InstallEngine::InstallAddIn(const std::string& infPath, const std::string& installDirectoryGiven, bool silent) {
  // For notices only: in silent mode it shows nothing and answers IDOK, which is not IDYES.
  // Questions therefore test silent themselves and call Message. Messages from CopyAddInFile and
  // EnsureDirectory do not pass through here and can appear in a silent run as well.
  auto say = [&](unsigned id, unsigned style, const std::string& p1 = std::string(),
                 const std::string& p2 = std::string()) { return silent ? IDOK : Message(id, style, p1, p2); };
  std::string hostDirectory = services_.directory ? services_.directory(kCurrentDirectory) : std::string();
  std::string sourceDirectory = DirectoryOf(infPath);
  if (sourceDirectory.empty()) sourceDirectory = WithSeparator(hostDirectory);
  InstallInfo info;
  // A refused ID is handled like an unreadable file, before anything is written to disk or
  // profile.
  if (!ReadInstallInfoFile(infPath, &info) || info.idRefused) {
    say(9030, MB_OK);
    return;
  }
  HostWait wait(services_);
  if (silent && services_.status) services_.status(1, "  Processing: " + (info.addInSet.empty() ? info.name : info.addInSet));
  if (info.needsBase && services_.drawHost) {
    say(9031, MB_OK);
    return;
  }
  if (info.needsDraw && !services_.drawHost) {
    say(9032, MB_OK);
    return;
  }
  if (info.unrecognisedToken && !silent && Message(9033, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  std::string installDirectory = installDirectoryGiven;
  // Source and target must differ, or the files would be copied onto themselves.
  if (!silent && SameText(sourceDirectory, installDirectory)) {
    Message(9049, MB_OK);
    return;
  }
  std::string owner = programs_->FindAddInByName(info.name);
  // The same name under another ID is refused; under the same ID it is a reinstall.
  if (!owner.empty() && !SameText(owner, info.id)) {
    say(9050, MB_OK);
    return;
  }
  std::string members = programs_->GetAddInSetMembers(info.program);
  if (!members.empty() && members.find(Upper(info.id)) == std::string::npos) {
    say(9051, MB_OK);
    return;
  }
  // The check takes the disk's real free space: the capped figure would
  // refuse any add-in larger than 2 GB on a disk of any size.
  long long freeBytes = GetDiskFreeBytesUncapped(installDirectory);
  // -1 means the free space is unknown and does not stop the install. With SIZE 5000 the limit is
  // 5000 + 1048 = 6048: 6048 free bytes are refused, 6049 are enough.
  if (freeBytes != -1 && freeBytes <= static_cast<long long>(info.size) + kSpaceReserve) {
    say(9035, MB_OK, std::to_string(info.size + kSpaceReserve), std::to_string(freeBytes));
    return;
  }
  // The silent run skips the version questions, since the user answered them when the install was
  // deferred.
  bool versionCheck = info.versionCheck && !silent;
  AddInRecord installed;
  // -1 marks an add-in that is not installed, which skips both questions below.
  long installedVersion = programs_->ReadRecord(info.id, &installed) ? installed.number : -1;
  if (versionCheck && installedVersion >= 0) {
    if (info.version < installedVersion &&
        Message(9036, MB_YESNO | MB_ICONQUESTION, VersionText(installedVersion), VersionText(info.version)) != IDYES)
      return;
    // An equal version is questioned only while the host still finds the program; if it is gone,
    // the reinstall goes ahead unasked.
    if (info.version == installedVersion && services_.programPath && !services_.programPath(info.id).empty() &&
        Message(9037, MB_YESNO | MB_ICONQUESTION, info.name) != IDYES)
      return;
  }

  // An install is deferred when the add-in is running or when one of its shared files already
  // exists at its destination. A silent run is never deferred, or finishing would only put the
  // install off again.
  bool deferred = false;
  if (!silent) {
    deferred = programs_->IsAddInRunning(info.id);
    for (auto it = info.sharedFiles.rbegin(); !deferred && it != info.sharedFiles.rend(); ++it) {
      std::string name, token;
      if (!SplitFileEntry(*it, &name, &token)) continue;
      deferred = FileExists(Destination(token, installDirectory) + name);
    }
  }
  if (deferred) {
    // From here on installDirectory is the deferral directory, so the program, the support files
    // and the read-me below all go there.
    installDirectory = DeferralDirectory(installDirectory);
    CreateDirectoryPath(installDirectory);
    std::string copy = installDirectory + GetPathFileName(infPath.c_str()) + ".inf";
    // The silent run reads this copy, so it must exist before its path is noted in the profile.
    if (CopyAddInFile(infPath, copy, false) != kCopied) return;
    const char* countKey = services_.drawHost ? "Deferred Draw installs" : "Deferred Base installs";
    // With two installs already waiting on the draw host, count becomes 3 and the path is stored
    // under "Draw3". FinishDeferredInstalls counts through the same keys from 1.
    long count = GetPrivateProfileInt(kInstaller, countKey, 0, profile_.c_str()) + 1;
    WritePrivateProfileString(kInstaller, countKey, std::to_string(count).c_str(), profile_.c_str());
    char key[32];
    std::snprintf(key, sizeof key, services_.drawHost ? "Draw%ld" : "Base%ld", count);
    WritePrivateProfileString(kInstaller, key, copy.c_str(), profile_.c_str());
  } else {
    // Written only by a direct install; a deferred one leaves this to its silent run. Going
    // backwards means that of two entries with the same key the first in the file is written last
    // and stays.
    for (auto it = info.configEntries.rbegin(); it != info.configEntries.rend(); ++it) {
      size_t eq = it->find('=');
      if (eq == std::string::npos) continue;
      WritePrivateProfileString(info.id.c_str(), it->substr(0, eq).c_str(), it->substr(eq + 1).c_str(),
                                profile_.c_str());
    }
  }

  std::string program = installDirectory + info.program + ".EPL";
  if (CopyAddInFile(sourceDirectory + info.program + ".EPL", program, false) != kCopied) return;
  // Only the program is removed after a failure; support and shared files already copied remain.
  if (!CopyEntries(info.supportFiles, sourceDirectory, installDirectory, deferred) ||
      !CopyEntries(info.sharedFiles, sourceDirectory, installDirectory, deferred)) {
    DeleteFile(program.c_str());
    return;
  }
  const std::string& shownName = info.addInSet.empty() ? info.name : info.addInSet;
  unsigned completion = 9040;
  if (deferred) {
    completion = services_.drawHost ? 9042 : 9041;
    if (info.readMeFile.empty()) say(completion, MB_OK, shownName);
  } else {
    // Add-ins that belong to a set are not registered here. For the others registration follows
    // the copying, so a failed copy does not leave a registered program behind.
    if (info.addInSet.empty() &&
        !programs_->RegisterAddInProgram(info.id, info.name, info.program, info.aboutCallback, info.configCallback,
                                         info.disableCallback, info.version, info.addInSet)) {
      say(9039, MB_OK);
      DeleteFile(program.c_str());
      return;
    }
    if (!silent && services_.runProgram) services_.runProgram(program);
    // Old files go only after the new ones are in place. A deferred install deletes nothing here;
    // its silent run does.
    for (const std::string& entry : info.deleteFiles) {
      std::string name, token;
      if (!SplitFileEntry(entry, &name, &token)) continue;
      DeleteFile((Destination(token, installDirectory) + name).c_str());
    }
    // With a read-me the completion text becomes part of the question below, so it is not shown
    // twice.
    if (!silent && info.readMeFile.empty()) Message(9040, MB_OK, shownName);
  }
  if (!info.readMeFile.empty() && !silent) {
    // The question is the completion text, a line break and 9075.
    std::string question = Format(completion, shownName) + "\n" + Format(kReadMeQuestion);
    int answer = services_.show ? services_.show(kReadMeQuestion, MB_YESNO | MB_ICONQUESTION, question) : IDNO;
    if (answer == IDYES && services_.openReadMe)
      services_.openReadMe(installDirectory + info.readMeFile, installDirectory);
  }
}

void InstallEngine::FinishDeferredInstalls() {
  const char* countKey = services_.drawHost ? "Deferred Draw installs" : "Deferred Base installs";
  long count = GetPrivateProfileInt(kInstaller, countKey, 0, profile_.c_str());
  if (count <= 0) return;
  HostWait wait(services_);
  if (services_.showStatus) services_.showStatus();
  if (services_.status) services_.status(0, "Please wait... finishing installation of new Add-ins");
  // A network install directory is reached through its connected drive,
  // as the Installation page reached it when it deferred the installs.
  std::string installDirectory;
  NetworkPathThroughDrive(InstallDirectory(), &installDirectory);
  std::string deferral = DeferralDirectory(installDirectory);
  // Runs in the order the installs were deferred.
  for (long i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, services_.drawHost ? "Draw%ld" : "Base%ld", i);
    char path[256] = "";
    GetPrivateProfileString(kInstaller, key, "", path, sizeof path, profile_.c_str());
    // The note is removed before the install starts, so an install that fails is not tried again
    // at the next start.
    WritePrivateProfileString(kInstaller, key, nullptr, profile_.c_str());
    // Only copies the engine itself made: a file in the deferral directory.
    if (path[0] == '\0' || !SameText(DirectoryOf(path), deferral)) continue;
    // The source directory is taken from path, so the files come from the deferral directory and
    // go to the real install directory.
    InstallAddIn(path, installDirectory, true);
    DeleteFile(path);
  }
  // Reset only after the loop; the next deferred install then starts at 1 again.
  WritePrivateProfileString(kInstaller, countKey, "0", profile_.c_str());
  // The deferral directory holds nothing but the engine's copies; nothing
  // outside it is touched.
  WIN32_FIND_DATA found;
  HANDLE search = FindFirstFile((deferral + "*.*").c_str(), &found);
  // Clears the program and support files that the silent installs copied from but did not remove.
  // Subdirectories are passed over, "." and ".." among them.
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        DeleteFile((deferral + found.cFileName).c_str());
    } while (FindNextFile(search, &found));
    FindClose(search);
  }
  // DeferralDirectory always ends with a separator, so cutting one character is valid.
  // RemoveDirectory succeeds only on an empty directory, so one that still holds something stays.
  std::string directory = deferral.substr(0, deferral.size() - 1);
  RemoveDirectory(directory.c_str());
  if (services_.hideStatus) services_.hideStatus();
}

}  // namespace vokaaim

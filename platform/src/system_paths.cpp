// Full path names, the current directory, the directories of the system
// under VOKA_HOME, temporary file names and the drives.
#include "platform/src/file_internal.h"
#include "platform/voka_home.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The documented answer of the calls that fill a caller's buffer: the length
// without the NUL when it fits, else the size needed with the NUL (and the
// buffer is left alone).
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  // A text of 11 characters needs a size of 12: size 11 returns 12 and copies nothing, size 12
  // copies and returns 11. A null buffer just asks for the size.
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

std::string CurrentDirectory() {
  std::string buffer(4096, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.c_str());
    // ERANGE means the buffer was too short and is worth doubling, up to a limit. Any other error
    // ends in an empty string, which GetCurrentDirectory reports through errno.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  // Cleared before the checks, so a failed or too short call leaves no stale pointer.
  if (lpFilePart != nullptr) *lpFilePart = nullptr;
  if (lpFileName == nullptr || lpFileName[0] == '\0') {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string full = voka::files::Absolute(voka::files::HostPath(lpFileName));
  if (full.empty()) {
    SetLastError(ERROR_GEN_FAILURE);
    return 0;
  }
  full = voka::files::NameFromHost(full);
  DWORD result = CopyOut(full, lpBuffer, nBufferLength);
  // CopyOut returns exactly the length only when it copied; otherwise the buffer holds no name to
  // point into. For "/a/b.txt" the pointer lands on "b.txt", while a name ending in a slash has no
  // file part.
  if (result == full.size() && lpFilePart != nullptr && full.back() != '/') {
    *lpFilePart = lpBuffer + full.rfind('/') + 1;
  }
  return result;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string cwd = CurrentDirectory();
  if (cwd.empty()) {
    voka::files::SetLastErrorFromErrno(errno);
    return 0;
  }
  return CopyOut(voka::files::NameFromHost(cwd), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectory(LPCSTR lpPathName) {
  if (lpPathName == nullptr || lpPathName[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string path = voka::files::HostPath(lpPathName);
  // The current directory belongs to the whole process, so this changes how relative names resolve
  // in its other threads too.
  if (chdir(path.c_str()) != 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                       : voka::files::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
  return CopyOut(voka::files::NameFromHost(VokaWindowsDir()), lpBuffer, uSize);
}

UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize) {
  return CopyOut(voka::files::NameFromHost(VokaSystemDir()), lpBuffer, uSize);
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
  // The slash is added before copying, so the length or the needed size includes it.
  return CopyOut(voka::files::NameFromHost(VokaTempDir()) + "/", lpBuffer, nBufferLength);
}

UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                     LPSTR lpTempFileName) {
  if (lpPathName == nullptr || lpTempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // An empty path means the current directory.
  std::string folder = voka::files::HostPath(lpPathName[0] == '\0' ? "." : lpPathName);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  std::string prefix =
      lpPrefixString == nullptr ? std::string() : std::string(lpPrefixString).substr(0, 3);
  prefix = voka::files::PathToHost(prefix.c_str());
  auto name_for = [&](UINT number) {
    char digits[16];
    // Only the low 16 bits enter the name: prefix "abc" with 0x1A2B3 gives "abcA2B3.TMP".
    snprintf(digits, sizeof digits, "%X", number & 0xFFFFu);
    return (folder == "/" ? std::string("/") : folder + "/") + prefix + digits + ".TMP";
  };
  auto hand_out = [&](const std::string& path) -> bool {
    std::string ansi = voka::files::NameFromHost(path);
    // The length is checked after conversion, since that is the text copied; the caller's buffer
    // must hold MAX_PATH bytes.
    if (ansi.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    memcpy(lpTempFileName, ansi.c_str(), ansi.size() + 1);
    return true;
  };
  // With a number given, the name is only composed: no file is created and an existing one is not
  // looked for.
  if (uUnique != 0) {
    std::string path = name_for(uUnique);
    return hand_out(path) ? (uUnique & 0xFFFFu) : 0;
  }
  // A fresh file, never one that exists: O_EXCL makes taking a name and
  // creating the file one step.
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Time and process id spread the starting points, so processes asking together seldom try the
  // same names.
  UINT start = static_cast<UINT>((now.tv_nsec / 1000) ^ getpid()) & 0xFFFFu;
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT number = (start + i) & 0xFFFFu;
    // Zero is the failure answer, so it cannot be handed out as a number.
    if (number == 0) continue;
    std::string path = name_for(number);
    if (path.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // The empty file stays behind to hold the name; the caller opens it again by that name.
      close(fd);
      if (!hand_out(path)) {
        // The file exists by now, so a name that cannot be handed out must not leave it behind.
        unlink(path.c_str());
        return 0;
      }
      return number;
    }
    // Only a taken name is worth another number; an error such as a missing permission would most
    // likely meet the next one too.
    if (errno != EEXIST) {
      voka::files::SetLastErrorFromErrno(errno);
      return 0;
    }
  }
  // Reached when the numbers 1 to 0xFFFF are all taken.
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}


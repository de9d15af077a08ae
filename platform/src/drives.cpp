// Drive letters, free space and network connections (platform/drives.h).
#include "platform/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <strings.h>

#include "file_internal.h"

namespace {

// Models drive letters on a system that has none. The calls answer from one table, filled by the
// testing functions and WNetAddConnection, and turn to the host file system for paths that are not
// a bare drive root and for the real space of C. VokaDriveLetterOf turns the caller's text into
// the upper-case letter that keys the maps. Every use of the maps holds the table's lock, and a
// share must be declared before it can be connected.
struct DriveTable {
  std::mutex lock;
  std::map<char, UINT> added;            // letters a test made
  std::map<char, long long> freeBytes;   // free space a test set
  std::map<char, std::string> remote;    // connections: letter -> share
  std::set<std::string> shares;          // declared shares, lower case
};

DriveTable& Table() {
  // Allocated once and not freed, so calls made while the program exits still find it.
  static DriveTable* table = new DriveTable;
  return *table;
}

std::string Lower(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The type of a letter while the table is held.
UINT LetterType(DriveTable& t, char letter) {
  // A connection hides a type set for the same letter until it is cancelled. C is fixed unless a
  // test gave it another type.
  if (t.remote.count(letter) != 0) return DRIVE_REMOTE;
  auto it = t.added.find(letter);
  if (it != t.added.end()) return it->second;
  if (letter == 'C') return DRIVE_FIXED;
  return DRIVE_NO_ROOT_DIR;
}

}  // namespace

// Accepts only a bare root: "c:" and "C:\" both give 'C', while "C:\dir" gives 0. The checks run
// left to right, so no byte past the terminator is read.
char VokaDriveLetterOf(LPCSTR root) {
  if (root == nullptr || !std::isalpha(static_cast<unsigned char>(root[0])) || root[1] != ':') return 0;
  if (root[2] != '\0' && !((root[2] == '\\' || root[2] == '/') && root[3] == '\0')) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
}

UINT GetDriveType(LPCSTR lpRootPathName) {
  char letter = VokaDriveLetterOf(lpRootPathName);
  if (letter != 0) {
    DriveTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    return LetterType(t, letter);
  }
  // Anything but a bare root is looked up on the host. Null or empty text means the current
  // directory, and only an existing directory counts as fixed.
  std::string path = lpRootPathName == nullptr ? std::string(".") : voka::files::HostPath(lpRootPathName);
  if (path.empty()) path.assign(1, '.');
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DRIVE_NO_ROOT_DIR;
  return DRIVE_FIXED;
}

BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  char letter = VokaDriveLetterOf(lpRootPathName);
  {
    DriveTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    // Paths without a letter use the amount set for C. A set amount is answered before the
    // letter's type is looked at, so it also works for a letter with no drive.
    auto set = t.freeBytes.find(letter != 0 ? letter : 'C');
    if (set != t.freeBytes.end()) {
      // One byte a cluster, so a count set to the byte shows as it is.
      DWORD count = static_cast<DWORD>(set->second > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : set->second);
      if (lpSectorsPerCluster != nullptr) *lpSectorsPerCluster = 1;
      if (lpBytesPerSector != nullptr) *lpBytesPerSector = 1;
      if (lpNumberOfFreeClusters != nullptr) *lpNumberOfFreeClusters = count;
      if (lpTotalNumberOfClusters != nullptr) *lpTotalNumberOfClusters = count;
      return TRUE;
    }
    // Without a set amount only C has real figures; a known letter is reported as not ready, an
    // unknown one as missing.
    if (letter != 0 && letter != 'C') {
      SetLastError(LetterType(t, letter) == DRIVE_NO_ROOT_DIR ? ERROR_PATH_NOT_FOUND : ERROR_NOT_READY);
      return FALSE;
    }
  }
  std::string path = letter != 0 ? std::string("/")
                     : lpRootPathName == nullptr ? std::string(".")
                                                 : voka::files::HostPath(lpRootPathName);
  if (path.empty()) path.assign(1, '.');
  struct statvfs fs;
  if (statvfs(path.c_str(), &fs) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : voka::files::ErrorFromErrno(errno));
    return FALSE;
  }
  // Sizes are given in clusters of 8 sectors of 512 bytes, 4096 bytes each, so 1000 host blocks of
  // 1024 bytes become 250 clusters. Counts too large for a DWORD stop at its maximum.
  const uint64_t cluster = 8u * 512u;
  auto clusters = [&](uint64_t blocks) {
    uint64_t count = blocks * static_cast<uint64_t>(fs.f_frsize) / cluster;
    return static_cast<DWORD>(count > 0xFFFFFFFFu ? 0xFFFFFFFFu : count);
  };
  if (lpSectorsPerCluster != nullptr) *lpSectorsPerCluster = 8;
  if (lpBytesPerSector != nullptr) *lpBytesPerSector = 512;
  if (lpNumberOfFreeClusters != nullptr) *lpNumberOfFreeClusters = clusters(fs.f_bavail);
  if (lpTotalNumberOfClusters != nullptr) *lpTotalNumberOfClusters = clusters(fs.f_blocks);
  return TRUE;
}

DWORD WNetAddConnection(LPCSTR lpRemoteName, LPCSTR /*lpPassword*/, LPCSTR lpLocalName) {
  char letter = VokaDriveLetterOf(lpLocalName);
  // The local name must be the letter and colon alone; index 2 can be read because a letter was
  // found.
  if (letter == 0 || lpLocalName[2] != '\0' || lpRemoteName == nullptr || lpRemoteName[0] == '\0')
    return ERROR_INVALID_PARAMETER;
  DriveTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  // Declared shares are kept in lower case, so the name matches in any case; the connection keeps
  // the caller's spelling.
  if (t.shares.count(Lower(lpRemoteName)) == 0) return ERROR_BAD_NET_NAME;
  if (LetterType(t, letter) != DRIVE_NO_ROOT_DIR) return ERROR_ALREADY_ASSIGNED;
  t.remote[letter] = lpRemoteName;
  return 0;
}

DWORD WNetCancelConnection(LPCSTR lpName, BOOL /*fForce*/) {
  if (lpName == nullptr || lpName[0] == '\0') return ERROR_NOT_CONNECTED;
  DriveTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  char letter = VokaDriveLetterOf(lpName);
  // A bare "F:" names the letter; other text, "F:\" included, is compared with the connected share
  // names.
  if (letter != 0 && lpName[2] == '\0') return t.remote.erase(letter) != 0 ? 0 : ERROR_NOT_CONNECTED;
  for (auto it = t.remote.begin(); it != t.remote.end(); ++it) {
    if (strcasecmp(it->second.c_str(), lpName) == 0) {
      t.remote.erase(it);
      return 0;
    }
  }
  return ERROR_NOT_CONNECTED;
}

DWORD WNetGetConnection(LPCSTR lpLocalName, LPSTR lpRemoteName, LPDWORD lpnLength) {
  char letter = VokaDriveLetterOf(lpLocalName);
  if (letter == 0 || lpnLength == nullptr) return ERROR_INVALID_PARAMETER;
  DriveTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.remote.find(letter);
  if (it == t.remote.end()) return ERROR_NOT_CONNECTED;
  // Counts the terminator: a share name of 7 characters needs 8. A null or short buffer gets only
  // this size back.
  DWORD need = static_cast<DWORD>(it->second.size() + 1);
  if (lpRemoteName == nullptr || *lpnLength < need) {
    *lpnLength = need;
    return ERROR_MORE_DATA;
  }
  std::memcpy(lpRemoteName, it->second.c_str(), need);
  return 0;
}

void VokaSetDriveForTesting(char letter, UINT type) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  DriveTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  // DRIVE_NO_ROOT_DIR removes the entry instead of storing it, so C goes back to fixed.
  if (type == DRIVE_NO_ROOT_DIR) {
    t.added.erase(letter);
  } else {
    t.added[letter] = type;
  }
}

void VokaSetDiskFreeBytesForTesting(char letter, long long bytes) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  DriveTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  // A negative amount brings back the normal answer; 0 is kept and reports a full disk.
  if (bytes < 0) {
    t.freeBytes.erase(letter);
  } else {
    t.freeBytes[letter] = bytes;
  }
}

void VokaDeclareNetworkShareForTesting(LPCSTR remoteName) {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  t.shares.insert(Lower(remoteName));
}

void VokaResetDrivesForTesting() {
  DriveTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  t.added.clear();
  t.freeBytes.clear();
  t.remote.clear();
  t.shares.clear();
}

/*
 * Carries out single file operations on paths given as C strings. The operations built on POSIX
 * calls first turn the path into its host form with Host, while the name search goes through the
 * Win32-style find calls. Failures are reported by the return value: false, an empty text or a
 * code. The operations are independent of each other except for the search, which keeps its handle
 * in g_search: FindFirstFileName has to run before FindNextFileName, and a new search ends the one
 * before it.
 */
#include "addins/common/file_operations.h"

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

std::string Host(const char* path) { return VokaHostPath(path); }

// Accepts regular files only: for a directory or a missing path it returns false and leaves *out
// as it was.
bool LocalWriteTime(const char* path, std::tm* out) {
  struct stat st;
  if (stat(Host(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  time_t when = st.st_mtime;
  return localtime_r(&when, out) != nullptr;
}

// A path of one character is kept, so the root "/" does not become empty. Only one separator goes:
// "a//" becomes "a/".
std::string WithoutTrailingSeparator(const char* path) {
  std::string p = path;
  if (p.size() > 1 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  return p;
}

// Directory (with its separator), name and extension (with its dot).
void Split(const std::string& path, std::string* directory, std::string* name, std::string* extension) {
  // The colon counts as a separator too, so "C:b.txt" splits into "C:", "b" and ".txt".
  size_t slash = path.find_last_of("/\\:");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  *directory = path.substr(0, start);
  size_t dot = path.rfind('.');
  // A dot in front of the name belongs to a directory: in "a.b/c" the dot is at 1 and the name
  // starts at 4, so the extension stays empty.
  if (dot == std::string::npos || dot < start) dot = path.size();
  *name = path.substr(start, dot - start);
  *extension = path.substr(dot);
}

bool Rename(const std::string& from, const std::string& to) {
  return std::rename(Host(from.c_str()).c_str(), Host(to.c_str()).c_str()) == 0;
}

HANDLE g_search = INVALID_HANDLE_VALUE;

}  // namespace

std::string GetFileDateText(const char* path) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {" Jan", " Feb", " Mar", " Apr", " May", " Jun",
                                        " Jul", " Aug", " Sep", " Oct", " Nov", " Dec"};
  std::tm t{};
  if (!LocalWriteTime(path, &t)) return std::string();
  char text[64];
  // The month texts bring their own leading space, and tm_year counts from 1900, so 96 prints as
  // 1996.
  std::snprintf(text, sizeof text, "%s%s %.2ld, %ld", kDays[t.tm_wday], kMonths[t.tm_mon], static_cast<long>(t.tm_mday),
                static_cast<long>(t.tm_year) + 1900);
  return text;
}

std::string GetFileTimeText(const char* path) {
  std::tm t{};
  if (!LocalWriteTime(path, &t)) return std::string();
  char text[48];
  std::snprintf(text, sizeof text, "%.2ld:%.2ld:%.2ld", static_cast<long>(t.tm_hour), static_cast<long>(t.tm_min),
                static_cast<long>(t.tm_sec));
  return text;
}

bool RenameFileName(const char* path, const char* newName) {
  std::string directory, name, extension;
  Split(path, &directory, &name, &extension);
  return Rename(path, directory + newName + extension);
}

bool ChangeFileExtension(const char* path, const char* newExtension) {
  std::string directory, name, extension;
  Split(path, &directory, &name, &extension);
  std::string added = newExtension;
  // An empty newExtension gets the dot as well: "a.txt" becomes "a.".
  if (added.empty() || added[0] != '.') added.insert(0, ".");
  return Rename(path, directory + name + added);
}

int32_t WriteBufferToFile(const void* data, size_t size, int32_t count, const char* path) {
  int fd = open(Host(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 2;
  // A negative count still creates or empties the file and then reports 0.
  size_t wanted = count < 0 ? 0 : static_cast<size_t>(count);
  if (wanted > size) wanted = size;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  // write may take fewer bytes than asked for, so the loop goes on from where the last call
  // stopped.
  while (done < wanted) {
    ssize_t n = write(fd, p + done, wanted - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Closed after a failed write as well, so the descriptor is released on each path.
  bool closed = close(fd) == 0;
  return done == wanted && closed ? 0 : 6;
}

int32_t CompareFileWriteTimesCode(const char* first, const char* second) {
  struct stat a, b;
  if (stat(Host(first).c_str(), &a) != 0 || stat(Host(second).c_str(), &b) != 0) return 0;
  if (b.st_mtim.tv_sec != a.st_mtim.tv_sec) return b.st_mtim.tv_sec > a.st_mtim.tv_sec ? 1 : -1;
  if (b.st_mtim.tv_nsec != a.st_mtim.tv_nsec) return b.st_mtim.tv_nsec > a.st_mtim.tv_nsec ? 1 : -1;
  return 0;
}

bool SetFileReadOnly(const char* path, bool readOnly) {
  std::string host = Host(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return false;
  // Protecting 0644 gives 0444, as the write bit goes for owner, group and others. Lifting it
  // gives the bit back to the owner alone, so 0666 comes back as 0644.
  mode_t mode = readOnly ? (st.st_mode & ~static_cast<mode_t>(0222)) : (st.st_mode | S_IWUSR);
  return chmod(host.c_str(), mode & 07777) == 0;
}

bool RemoveDirectoryPath(const char* path) { return rmdir(Host(WithoutTrailingSeparator(path).c_str()).c_str()) == 0; }

bool RenamePath(const char* oldPath, const char* newPath) {
  return Rename(WithoutTrailingSeparator(oldPath), WithoutTrailingSeparator(newPath));
}

std::string FindFirstFileName(const char* directory, const char* pattern) {
  if (g_search != INVALID_HANDLE_VALUE) FindClose(g_search);
  g_search = INVALID_HANDLE_VALUE;
  std::string searchPath = std::string(directory) + pattern;
  // The old search is already closed here, so after this refusal FindNextFileName returns an empty
  // text too.
  if (searchPath.size() > 255) return std::string();
  WIN32_FIND_DATA found;
  g_search = FindFirstFile(searchPath.c_str(), &found);
  if (g_search == INVALID_HANDLE_VALUE) return std::string();
  while (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) {
    if (!FindNextFile(g_search, &found)) return std::string();
  }
  return found.cFileName;
}

std::string FindNextFileName() {
  WIN32_FIND_DATA found;
  if (g_search == INVALID_HANDLE_VALUE || !FindNextFile(g_search, &found)) return std::string();
  return found.cFileName;
}

// File utilities. Temporary files are created with O_EXCL in the
// platform's private temporary directory, never in a shared or root folder,
// and keep the case of their names.
#include "converter/store/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <errno.h>

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "converter/store/file_buffer.h"
#include "converter/store/messages.h"
#include "converter/store/program_dir.h"

// Opens, creates, copies, lists and names files for the rest of the converter. Flag bits become a
// stdio mode here, and FILE_open passes that mode on. The two creators of new files draw random
// names and let an exclusive open decide whether a name is free, so no separate existence test is
// involved. Directory searches share one global state, which FILE_findfirst refills and
// FILE_findnext walks, so a new search ends the one before it.
std::string FILE_mode(int flags) {
  char mode[3] = {'r', 0, 0};
  if (flags & kFileWrite) mode[0] = 'w';
  // Append is tested after write and wins when both bits are set: 0x12 gives "wb", 0x16 gives
  // "ab".
  if (flags & kFileAppend) mode[0] = 'a';
  if (flags & kFileBinary) mode[1] = 'b';
  return std::string(mode);
}

FILE* FILE_open(const char* path, int flags) {
  if (!path || !*path) return nullptr;
  return std::fopen(path, FILE_mode(flags).c_str());
}

int FILE_exists(const char* path) {
  // A file that exists but cannot be read still exists: it must not be
  // taken for a free name.
  struct stat st;
  return path && *path && stat(path, &st) == 0 ? 1 : 0;
}

// Copies up to count bytes through two registered buffers and stops early when the source ends.
int FILE_copy(FILE* source, FILE* target, long count) {
  FileBuffer* in = HbRegisterFileBuffer(source, 1);
  FileBuffer* out = HbRegisterFileBuffer(target, 0);
  if (in && out) {
    for (long i = 0; i < count; ++i) {
      int c = HbGetByte(in);
      if (c < 0) break;
      HbPutByte(out, c);
    }
  }
  // Each buffer is released on its own, since one may have been registered when the other was not.
  // Releasing the output buffer also flushes its cached bytes to the target.
  if (in) HbUnregister(in);
  if (out) HbUnregister(out);
  return 1;
}

int FILE_tempdir(char* out, size_t out_size) {
  std::string dir = FyTempDir();
  // The 2 covers the added slash and the terminator.
  if (dir.empty() || dir.size() + 2 > out_size) {
    if (out_size) out[0] = 0;
    return 0;
  }
  std::snprintf(out, out_size, "%s/", dir.c_str());
  return 1;
}

FILE* FILE_temp(char* path, size_t path_size, int flags) {
  static std::mt19937 rng(static_cast<unsigned>(std::time(nullptr)) ^
                          static_cast<unsigned>(getpid()));
  const char* mode = (flags & kFileBinary) ? "wb" : "w";
  std::string dir = FyTempDir();
  if (!dir.empty()) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "/%04x%04x.$TM", static_cast<unsigned>(rng() & 0xFFFF),
                    static_cast<unsigned>(rng() & 0xFFFF));
      std::string full = dir + name;
      // Every name drawn has the same length, so a path that does not fit now would not fit on
      // another attempt.
      if (full.size() + 1 > path_size) break;
      int fd = open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (fd < 0) continue;
      FILE* f = fdopen(fd, mode);
      if (!f) {
        close(fd);
        // The file already exists at this point, so it is removed before another name is tried.
        unlink(full.c_str());
        continue;
      }
      std::snprintf(path, path_size, "%s", full.c_str());
      return f;
    }
  }
  HmError("HFILEUTL: Cannot create temporary file.");
  return nullptr;
}

// For "a/b.txt" the name has the form "a/.b.txt.0012ab34.$TM". Staying in the same folder keeps
// the later rename within one file system, where it can replace the target in one step.
int FILE_create_beside(const std::string& path, std::string* temp) {
  static std::mt19937 rng(std::random_device{}());
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 20; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(rng()));
    *temp = dir + "." + file + suffix + ".$TM";
    int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name clash is worth another draw; any other error, such as a missing folder, would
    // recur and is returned at once as -1.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The folder is locked, not the file, because a rename puts a new file under the name and a lock
// on the old one would no longer keep others out.
FolderLock::FolderLock(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Without the lock the file is still replaced whole, only not in turn.
  if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

FolderLock::~FolderLock() {
  // Closing the descriptor gives up the lock.
  if (fd_ >= 0) close(fd_);
}

int FILE_printf(FILE* f, const char* format, ...) {
  char text[kFilePrintfSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return 0;
  // Measured on the text as cut, because vsnprintf returns the length the full text would have
  // had: 200 characters yield 127 here.
  int len = static_cast<int>(std::strlen(text));
  if (len > 0 && f) std::fwrite(text, 1, len, f);
  return len;
}

namespace {
// A name against a mask of "*" (any run) and "?" (any one character),
// without regard to case; every other character, "[" included, stands for
// itself, as in the platform's file search.
bool MaskMatches(const char* mask, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*mask == '*') {
      star = mask++;
      resume = name;
    } else if (*mask == '?' ||
               (*mask && std::tolower(static_cast<unsigned char>(*mask)) ==
                             std::tolower(static_cast<unsigned char>(*name)))) {
      ++mask;
      ++name;
    } else if (star) {
      // On a mismatch the last "*" takes one more character and matching restarts behind it. With
      // "*ab" and "aab", "b" fails on the second "a", then "ab" matches from there.
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == 0;
}

// Names are collected in full before the first is handed out, so files created or deleted by the
// caller's loop do not disturb the listing.
struct FindState {
  std::vector<std::string> names;
  size_t next = 0;
};
FindState g_find;
}  // namespace

int FILE_findfirst(const char* pattern, char* name, size_t name_size) {
  g_find = FindState{};
  std::string pat(pattern ? pattern : "");
  size_t slash = pat.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? "." : pat.substr(0, slash);
  if (dir.empty()) dir.assign(1, '/');
  std::string mask = slash == std::string::npos ? pat : pat.substr(slash + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (MaskMatches(mask.c_str(), e->d_name)) g_find.names.push_back(e->d_name);
  }
  closedir(d);
  if (g_find.names.empty()) return -1;
  return FILE_findnext(name, name_size) == 0 ? 0 : -1;
}

int FILE_findnext(char* name, size_t name_size) {
  if (g_find.next >= g_find.names.size()) return 1;
  std::snprintf(name, name_size, "%s", g_find.names[g_find.next++].c_str());
  return 0;
}

// "a.b/mol.tar.gz" gives "mol", and a name that starts with a dot gives an empty string. The
// result is the length after any cut to out_size.
int FyBaseName(const char* path, char* out, size_t out_size) {
  // The final component up to its first ".": a dot in a folder name (common
  // on Linux) must not cut the name.
  std::string p(path ? path : "");
  size_t last = p.find_last_of("\\/:");
  std::string name = last == std::string::npos ? p : p.substr(last + 1);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  std::snprintf(out, out_size, "%s", name.c_str());
  return static_cast<int>(std::strlen(out));
}

// Whole-file writes through a temporary file and rename.
#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voka {
namespace {

// Replaces a file's whole contents so that readers see either the old bytes or the new ones. The
// data goes to a temporary file beside the target, is synced, and is then renamed over it. The
// counterpart reader loads a regular file up to a size limit. The shared counter makes a chosen
// number of writes fail just before the rename, so tests can check that the old file survives.
std::atomic<int> g_fail_writes{0};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked, so the loop goes on with the rest.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Where a path really lives: the target of a symbolic link, so that the
// link stays and the file behind it is replaced.
std::string TargetOf(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  // realpath also fails when the file does not exist yet; the path is then used as given.
  return path;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& data) {
  std::string target = TargetOf(path);
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // The temporary shares the target's folder because rename cannot cross file systems. For
  // "/a/b.txt" the template is "/a/.b.txt.XXXXXX".
  std::string temp = folder + "/." + name + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;

  mode_t mode = 0644;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data.data(), data.size()) && fsync(fd) == 0;
  // Later close and unlink calls may overwrite errno.
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok) {
    int pending = g_fail_writes.load();
    // A failed exchange reloads pending, so concurrent writers each use up one count.
    while (pending > 0 && !g_fail_writes.compare_exchange_weak(pending, pending - 1)) {
    }
    if (pending > 0) {
      ok = false;
      saved = EIO;
    }
  }
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = saved;
    return false;
  }
  // Make the rename itself durable.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new contents are already in place, so a failure here is not reported.
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* data, size_t max_bytes) {
  data->clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) > max_bytes) {
    close(fd);
    errno = EINVAL;
    return false;
  }
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    if (n == 0) break;
    // The file may have grown since fstat, so the limit is checked again.
    if (data->size() + static_cast<size_t>(n) > max_bytes) {
      close(fd);
      errno = EFBIG;
      return false;
    }
    data->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

namespace testing {
void FailNextAtomicWrites(int count) { g_fail_writes.store(count < 0 ? 0 : count); }
}  // namespace testing

}  // namespace voka

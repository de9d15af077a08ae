// The files this process holds open, with their access and sharing, so that
// an open that conflicts with another handle's sharing is refused.
#include "platform/src/file_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace voka::files {
namespace {

// Opens, tracks and closes host files under Windows sharing rules. OpenHostFile opens or creates
// the file, tests the request against this process's entries in g_open and against byte locks left
// by other opens, and only then truncates and hands out a handle. The handle table owns the
// entries while g_open borrows pointers to them, so both change together under g_mutex.
// CloseOpenFile takes an entry out of both, and the errno helpers turn Linux failures into Windows
// error codes.
std::mutex g_mutex;
std::vector<OpenFileEntry*> g_open;  // guarded by g_mutex

HandleTable<OpenFileEntry>& Table() {
  // Created on first use and never deleted, so no destructor takes the table away at exit.
  static HandleTable<OpenFileEntry>* table = new HandleTable<OpenFileEntry>(HandleKind::File);
  return *table;
}

// Sharing must fit both ways: the holder must share what the newcomer wants, and the newcomer must
// share what the holder has. A holder that reads and shares only reading refuses a writer at the
// second test, and a reader that does not share reading at the third.
bool Conflicts(const OpenFileEntry& held, const OpenRequest& request) {
  if (request.read && !held.share_read) return true;
  if (request.write && !held.share_write) return true;
  if (held.can_read && !request.share_read) return true;
  if (held.can_write && !request.share_write) return true;
  return false;
}

// Other processes learn of an open through shared locks on single bytes far
// past any real end of file: one byte each for "reads", "writes", "refuses
// readers" and "refuses writers". An open that conflicts with a byte held by
// another open is refused, wherever that open lives. Open file description
// locks are used, so each open is its own owner even inside one process.
constexpr off_t kLockBase = static_cast<off_t>(0x7FFFFFFF00000000LL);
enum LockSlot { kReads = 0, kWrites = 1, kRefusesReaders = 2, kRefusesWriters = 3 };

bool OthersHold(int fd, int slot) {
  struct flock lock = {};
  // A write lock clashes with shared locks, so this probe finds an announcer where a read lock
  // would not. F_OFD_GETLK takes no lock, and it needs l_pid to be 0, which the empty initializer
  // provides.
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + slot;
  lock.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

bool Announce(int fd, int slot) {
  struct flock lock = {};
  // Shared, so that several opens can announce the same slot at once.
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + slot;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A descriptor of its own for the locks, open for reading (shared locks need
// that). -1 when the file cannot be read; such an open is then not shown to
// other processes.
int OpenLockDescriptor(int fd) {
  // Going through /proc gives a new open file description of the same file; dup would share the
  // old one and its lock ownership.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return open(self.c_str(), O_RDONLY | O_CLOEXEC);
}

bool ConflictsElsewhere(int lock_fd, const OpenRequest& request) {
  return (request.read && OthersHold(lock_fd, kRefusesReaders)) ||
         (request.write && OthersHold(lock_fd, kRefusesWriters)) ||
         (!request.share_read && OthersHold(lock_fd, kReads)) ||
         (!request.share_write && OthersHold(lock_fd, kWrites));
}

void AnnounceOpen(int lock_fd, const OpenRequest& request) {
  if (request.read) Announce(lock_fd, kReads);
  if (request.write) Announce(lock_fd, kWrites);
  if (!request.share_read) Announce(lock_fd, kRefusesReaders);
  if (!request.share_write) Announce(lock_fd, kRefusesWriters);
}

}  // namespace

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ELOOP: return ERROR_INVALID_NAME;
    default: return ERROR_GEN_FAILURE;
  }
}

void SetLastErrorFromErrno(int err) { SetLastError(ErrorFromErrno(err)); }

// ENOENT alone does not tell a missing file from a missing folder. For /a/b/c.txt the error is
// ERROR_PATH_NOT_FOUND if /a/b is not a directory, else ERROR_FILE_NOT_FOUND.
void SetLastErrorForMissing(const std::string& host_path, int err) {
  if (err == ENOENT) {
    struct stat st;
    std::string folder = DirectoryOf(host_path);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return;
    }
  }
  SetLastErrorFromErrno(err);
}

void ToFileTime(const struct timespec& ts, FILETIME* ft) {
  // 100-nanosecond intervals since 1 January 1601.
  uint64_t ticks = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                   static_cast<uint64_t>(ts.tv_nsec) / 100u;
  // Zero seconds and nanoseconds give 116444736000000000 ticks: high half 0x019DB1DE, low half
  // 0xD53E8000.
  ft->dwLowDateTime = static_cast<DWORD>(ticks);
  ft->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

HANDLE OpenHostFile(const std::string& host_path, const OpenRequest& request) {
  if (host_path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  int access_flags = request.write ? (request.read ? O_RDWR : O_WRONLY) : O_RDONLY;
  int flags = access_flags | O_CLOEXEC;
  mode_t mode = (request.attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  bool existed = true;
  int fd = -1;
  // Open the existing file first, never truncating it before the sharing
  // test has passed; create only when it is absent.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    if (request.disposition != CREATE_NEW) {
      fd = open(host_path.c_str(), flags);
      if (fd >= 0) {
        existed = true;
        break;
      }
      if (errno != ENOENT || request.disposition == OPEN_EXISTING ||
          request.disposition == TRUNCATE_EXISTING) {
        SetLastErrorForMissing(host_path, errno);
        return 0;
      }
    }
    // O_EXCL proves that this call made the file, which later decides whether a refused open may
    // unlink it.
    fd = open(host_path.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
      existed = false;
      break;
    }
    // EEXIST here means the name appeared after the first open failed, so the loop goes back to
    // opening it.
    if (errno != EEXIST || request.disposition == CREATE_NEW) {
      SetLastErrorForMissing(host_path, errno);
      return 0;
    }
  }
  // Reached when the eight attempts run out, as with a dangling symbolic link: the plain open
  // reports ENOENT and the exclusive create EEXIST each time.
  if (fd < 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return 0;
  }
  struct stat st;
  // A read-only open of a directory succeeds on Linux, so directories have to be turned away here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  auto entry = std::make_unique<OpenFileEntry>();
  entry->fd = fd;
  // Device and inode identify the file, so opens through different names or hard links are still
  // compared.
  entry->dev = st.st_dev;
  entry->ino = st.st_ino;
  entry->can_read = request.read;
  entry->can_write = request.write;
  entry->share_read = request.share_read;
  entry->share_write = request.share_write;
  entry->share_delete = request.share_delete;
  entry->delete_on_close = (request.attributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  entry->host_path = host_path;

  // Held until return, so no other thread can register a conflicting open between the test and the
  // push_back.
  std::lock_guard<std::mutex> lock(g_mutex);
  bool conflict = false;
  for (const OpenFileEntry* held : g_open) {
    if (held->dev == entry->dev && held->ino == entry->ino && Conflicts(*held, request)) {
      conflict = true;
    }
  }
  entry->lock_fd = OpenLockDescriptor(fd);
  if (!conflict && entry->lock_fd >= 0) conflict = ConflictsElsewhere(entry->lock_fd, request);
  if (conflict) {
    if (entry->lock_fd >= 0) close(entry->lock_fd);
    close(fd);
    if (!existed) unlink(host_path.c_str());
    SetLastError(ERROR_SHARING_VIOLATION);
    return 0;
  }
  if (entry->lock_fd >= 0) AnnounceOpen(entry->lock_fd, request);
  bool truncate = existed && (request.disposition == CREATE_ALWAYS ||
                              request.disposition == TRUNCATE_EXISTING);
  if (truncate && ftruncate(fd, 0) != 0) {
    // Saved first because close may overwrite errno.
    int err = errno;
    if (entry->lock_fd >= 0) close(entry->lock_fd);
    close(fd);
    SetLastErrorFromErrno(err);
    return 0;
  }
  // Both copies are taken before the move, since entry is empty afterwards and a failed Add
  // destroys the object.
  OpenFileEntry* raw = entry.get();
  int lock_fd = entry->lock_fd;
  HANDLE h = Table().Add(std::move(entry));
  if (h == 0) {  // the table has destroyed the entry
    if (lock_fd >= 0) close(lock_fd);
    close(fd);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return 0;
  }
  g_open.push_back(raw);
  // The last error is set on success too: ERROR_ALREADY_EXISTS comes with a valid handle and tells
  // the caller the file was there before.
  bool reports_existing = existed && (request.disposition == OPEN_ALWAYS ||
                                      request.disposition == CREATE_ALWAYS);
  SetLastError(reports_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

// The table keeps ownership; the pointer must not be used after CloseOpenFile on the same handle.
OpenFileEntry* FindOpenFile(HANDLE h) { return Table().Get(h); }

// Gives the position an offset is added to: the current one, the file size, or 0 for other values
// of whence. A failed call gives -1.
off_t SeekBase(int fd, int whence) {
  if (whence == SEEK_CUR) return lseek(fd, 0, SEEK_CUR);
  if (whence == SEEK_END) {
    struct stat st;
    return fstat(fd, &st) == 0 ? st.st_size : -1;
  }
  return 0;
}

bool CloseOpenFile(HANDLE h) {
  std::unique_ptr<OpenFileEntry> entry;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    entry = Table().Remove(h);
    if (!entry) return false;
    // The borrowed pointer must leave g_open before the entry is freed, or later conflict tests
    // would read freed memory.
    for (size_t i = 0; i < g_open.size(); ++i) {
      if (g_open[i] == entry.get()) {
        g_open.erase(g_open.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  // Closing this descriptor releases the announced bytes, so other processes stop seeing the open.
  if (entry->lock_fd >= 0) close(entry->lock_fd);
  bool ok = close(entry->fd) == 0;
  if (entry->delete_on_close) unlink(entry->host_path.c_str());
  return ok;
}

// Looks only at opens of this process, since share_delete has no lock byte. A path that cannot be
// examined counts as not held.
bool HeldAgainstDelete(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const OpenFileEntry* held : g_open) {
    if (held->dev == st.st_dev && held->ino == st.st_ino && !held->share_delete) return true;
  }
  return false;
}

}  // namespace voka::files

size_t VokaOpenFileCount() { return voka::HandleCount(voka::HandleKind::File); }

// The handle-based file calls (CreateFile and its companions) and CloseHandle.
#include "platform/src/file_internal.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <unistd.h>

using voka::files::OpenFileEntry;

namespace {

// Carries out the Win32 file calls on Linux descriptors. CreateFile turns its flags into an
// OpenRequest and lets OpenHostFile issue the handle; the calls that use an open file find it
// through Entry and work on its fd. CloseHandle closes files directly and passes other kinds of
// handle to the closer registered for them with VokaRegisterCloseHandler. The mutex guards only
// the map of closers.
std::mutex g_closers_mutex;
std::map<voka::HandleKind, BOOL (*)(HANDLE)>& Closers() {
  static auto* closers = new std::map<voka::HandleKind, BOOL (*)(HANDLE)>();
  return *closers;
}

// Sets the last error itself, so callers only return their own failure value.
OpenFileEntry* Entry(HANDLE h) {
  OpenFileEntry* entry = voka::files::FindOpenFile(h);
  if (entry == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return entry;
}

}  // namespace

HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                  DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
  if (lpFileName == nullptr || lpFileName[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The dispositions are consecutive numbers, so a range test finds unknown ones.
  // TRUNCATE_EXISTING is refused without GENERIC_WRITE.
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
      (dwCreationDisposition == TRUNCATE_EXISTING && !(dwDesiredAccess & GENERIC_WRITE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  voka::files::OpenRequest request;
  // Generic rights and single data rights both count; an access of 0 asks for neither reading nor
  // writing.
  request.read = (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0 ||
                 (dwDesiredAccess & 0x0001u) != 0;  // FILE_READ_DATA
  request.write = (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0 ||
                  (dwDesiredAccess & 0x0006u) != 0;  // FILE_WRITE_DATA, FILE_APPEND_DATA
  request.share_read = (dwShareMode & FILE_SHARE_READ) != 0;
  request.share_write = (dwShareMode & FILE_SHARE_WRITE) != 0;
  request.share_delete = (dwShareMode & FILE_SHARE_DELETE) != 0;
  request.disposition = dwCreationDisposition;
  request.attributes = dwFlagsAndAttributes;
  HANDLE h = voka::files::OpenHostFile(voka::files::HostPath(lpFileName), request);
  // OpenHostFile reports failure as 0, but callers of CreateFile test for INVALID_HANDLE_VALUE;
  // the last error is already set.
  return h == 0 ? INVALID_HANDLE_VALUE : h;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED /*lpOverlapped*/) {
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return FALSE;
  if (!entry->can_read) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (lpBuffer == nullptr && nNumberOfBytesToRead > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  char* out = static_cast<char*>(lpBuffer);
  // One read may return fewer bytes than asked, so this goes on until the request is filled or the
  // file ends. Asking for 10 bytes with 6 left returns TRUE and a count of 6.
  while (done < nNumberOfBytesToRead) {
    ssize_t n = read(entry->fd, out + done, nNumberOfBytesToRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      voka::files::SetLastErrorFromErrno(errno);
      // Bytes read before the error have already moved the file position, so their count is
      // reported.
      if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED /*lpOverlapped*/) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return FALSE;
  if (!entry->can_write) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (lpBuffer == nullptr && nNumberOfBytesToWrite > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  const char* in = static_cast<const char*>(lpBuffer);
  // A partial write goes on with the rest, so TRUE means that the whole buffer was accepted.
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(entry->fd, in + done, nNumberOfBytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      voka::files::SetLastErrorFromErrno(errno);
      if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh,
                     DWORD dwMoveMethod) {
  OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return INVALID_SET_FILE_POINTER;
  int64_t distance = lDistanceToMove;
  if (lpDistanceToMoveHigh != nullptr) {
    // With a high half the distance is a signed 64-bit number, and the low half must be taken as
    // unsigned or its sign bits would overwrite the high half. High -1 and low -10 give -10; high
    // 0 and low 0x80000000 give 2147483648.
    distance = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                    static_cast<uint32_t>(lDistanceToMove));
  }
  int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET
               : dwMoveMethod == FILE_CURRENT ? SEEK_CUR
               : dwMoveMethod == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The target is worked out before the seek, so a negative one gets its own error and leaves the
  // position where it was.
  off_t base = voka::files::SeekBase(entry->fd, whence);
  if (base < 0 || static_cast<int64_t>(base) + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target = static_cast<int64_t>(base) + distance;
  // Without a high half the result must fit a positive LONG: moving to the end of a 3 GiB file is
  // refused.
  if (lpDistanceToMoveHigh == nullptr && target > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  off_t result = lseek(entry->fd, static_cast<off_t>(target), SEEK_SET);
  if (result < 0) {
    voka::files::SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh != nullptr) {
    *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(result) >> 32);
  }
  // A valid low half can equal INVALID_SET_FILE_POINTER when a high half is in use; the cleared
  // last error tells the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(result));
}

BOOL SetEndOfFile(HANDLE hFile) {
  OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return FALSE;
  if (!entry->can_write) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The current position becomes the size: the file is cut there or grows with zero bytes.
  off_t position = lseek(entry->fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(entry->fd, position) != 0) {
    voka::files::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(entry->fd, &st) != 0) {
    voka::files::SetLastErrorFromErrno(errno);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  // Cleared because a low half of all ones equals INVALID_FILE_SIZE. A 5 GiB file gives high 1 and
  // low 0x40000000.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime) {
  OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return FALSE;
  struct stat st;
  if (fstat(entry->fd, &st) != 0) {
    voka::files::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // stat has no creation time, so the time of the last write is given for both.
  if (lpCreationTime != nullptr) voka::files::ToFileTime(st.st_mtim, lpCreationTime);
  if (lpLastAccessTime != nullptr) voka::files::ToFileTime(st.st_atim, lpLastAccessTime);
  if (lpLastWriteTime != nullptr) voka::files::ToFileTime(st.st_mtim, lpLastWriteTime);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return FALSE;
  if (fsync(entry->fd) != 0) {
    voka::files::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  voka::HandleKind kind = voka::HandleKindOf(hObject);
  if (kind == voka::HandleKind::File) {
    if (!voka::files::CloseOpenFile(hObject)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    return TRUE;
  }
  BOOL (*closer)(HANDLE) = nullptr;
  {
    // The closer is copied under the lock and called after its release. File mapping registers its
    // closer while holding its own table lock, which that closer also takes; calling it under this
    // lock could leave two threads waiting for each other.
    std::lock_guard<std::mutex> lock(g_closers_mutex);
    auto it = Closers().find(kind);
    if (it != Closers().end()) closer = it->second;
  }
  // A closer that returns FALSE ends in the same error as a kind without a closer.
  if (kind != voka::HandleKind::None && closer != nullptr && closer(hObject)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

void VokaRegisterCloseHandler(voka::HandleKind kind, BOOL (*closer)(HANDLE)) {
  std::lock_guard<std::mutex> lock(g_closers_mutex);
  // A null closer removes the kind; a second registration replaces the first.
  if (closer == nullptr) {
    Closers().erase(kind);
  } else {
    Closers()[kind] = closer;
  }
}

// The numbered-handle file calls (_lopen family and OpenFile). An HFILE is
// the number of a file handle, so the handle-based calls accept it too.
#include "platform/charset.h"
#include "platform/modules.h"
#include "platform/src/file_internal.h"
#include "platform/voka_home.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Offers files under small signed numbers, which are the file handles themselves. The open calls
// turn their arguments into an OpenRequest for OpenHostFile, and the read, write and seek calls
// find the open file again through Entry and work on its descriptor. OpenFile adds a search for
// bare names and a buffer that remembers the full path for a later reopen. Failures return
// HFILE_ERROR with the reason in the last error.
voka::files::OpenRequest RequestFromStyle(UINT style) {
  voka::files::OpenRequest request;
  // The low two bits choose the access and bits 4 to 6 the sharing: 0x22 asks for reading and
  // writing while others may only read. An access value of 3 gives neither right.
  UINT access = style & 0x3u;
  request.read = access == OF_READ || access == OF_READWRITE;
  request.write = access == OF_WRITE || access == OF_READWRITE;
  switch (style & 0x70u) {
    case OF_SHARE_EXCLUSIVE:
      request.share_read = false;
      request.share_write = false;
      break;
    case OF_SHARE_DENY_WRITE:
      request.share_read = true;
      request.share_write = false;
      break;
    case OF_SHARE_DENY_READ:
      request.share_read = false;
      request.share_write = true;
      break;
    default:  // compatibility mode and deny-none share both ways
      request.share_read = true;
      request.share_write = true;
      break;
  }
  return request;
}

// The handle calls report failure as 0, the numbered calls as HFILE_ERROR.
HFILE ToHfile(HANDLE h) { return h == 0 ? HFILE_ERROR : static_cast<HFILE>(h); }

voka::files::OpenFileEntry* Entry(HFILE hFile) {
  // Catches HFILE_ERROR passed on from a failed open before it is converted to a handle. The last
  // error is set on both failure paths, so callers just return.
  if (hFile <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  voka::files::OpenFileEntry* entry = voka::files::FindOpenFile(static_cast<HANDLE>(hFile));
  if (entry == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return entry;
}

// Repeats short reads, so a result below count means the end of the file was reached.
int64_t ReadFully(int fd, char* out, uint64_t count) {
  uint64_t done = 0;
  while (done < count) {
    ssize_t n = read(fd, out + done, count - done);
    if (n < 0) {
      // A signal interrupted the call before it moved any bytes, so it is simply tried again.
      if (errno == EINTR) continue;
      voka::files::SetLastErrorFromErrno(errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(done);
}

// write may accept only part of the data; the loop goes on from there until all of it is written
// or an error gives -1.
int64_t WriteFully(int fd, const char* in, uint64_t count) {
  uint64_t done = 0;
  while (done < count) {
    ssize_t n = write(fd, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      voka::files::SetLastErrorFromErrno(errno);
      return -1;
    }
    done += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(done);
}

// A write of no bytes cuts the file at the current position, as the
// numbered-handle calls always did.
int64_t WriteOrTruncate(HFILE hFile, const char* buffer, uint64_t count) {
  voka::files::OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return -1;
  if (!entry->can_write) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  // Comes before the buffer check, since cutting needs no buffer. At position 100 a file of 500
  // bytes keeps 100; at position 800 it grows to 800.
  if (count == 0) {
    off_t position = lseek(entry->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(entry->fd, position) != 0) {
      voka::files::SetLastErrorFromErrno(errno);
      return -1;
    }
    return 0;
  }
  if (buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return WriteFully(entry->fd, buffer, count);
}

int64_t ReadChecked(HFILE hFile, void* buffer, uint64_t count) {
  voka::files::OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return -1;
  if (!entry->can_read) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  // A null buffer is accepted for a read of no bytes, which returns 0.
  if (buffer == nullptr && count > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return ReadFully(entry->fd, static_cast<char*>(buffer), count);
}

// A colon counts as well, so "c:name" is not searched for.
bool HasDirectoryPart(const char* name) {
  return strchr(name, '/') != nullptr || strchr(name, '\\') != nullptr ||
         strchr(name, ':') != nullptr;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramDirectory() {
  char path[4096];
  DWORD n = GetModuleFileName(0, path, sizeof path);
  // A result as large as the buffer means the path was cut. The empty string tells SearchForFile
  // to skip this directory.
  if (n == 0 || n >= sizeof path) return std::string();
  return voka::files::DirectoryOf(voka::files::HostPath(path));
}

// Where OpenFile finds a bare name, in the documented order: the program's
// directory, the current directory, the system directory, the Windows
// directory (the search path is left out: data files are never taken from
// wherever PATH happens to point). A name with a directory part is taken as
// it is; a name found nowhere stays in the current directory.
std::string SearchForFile(const char* name) {
  std::string here = voka::files::HostPath(name);
  if (HasDirectoryPart(name)) return here;
  std::string program = ProgramDirectory();
  if (!program.empty()) {
    std::string candidate = voka::files::HostPath((program + "/" + name).c_str());
    if (IsRegularFile(candidate)) return candidate;
  }
  if (IsRegularFile(here)) return here;
  for (std::string folder : {VokaSystemDir(), VokaWindowsDir()}) {
    std::string candidate = voka::files::HostPath((folder + "/" + name).c_str());
    if (IsRegularFile(candidate)) return candidate;
  }
  // Nothing was found, so the caller's open or delete fails on this path and reports why.
  return here;
}

void FillReOpenBuffer(LPOFSTRUCT ofs, const std::string& host_path) {
  if (ofs == nullptr) return;
  ofs->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
  ofs->fFixedDisk = 1;
  // The absolute name is stored, so a later OF_REOPEN finds the same file even if the current
  // directory has changed.
  std::string full = voka::files::NameFromHost(voka::files::Absolute(host_path));
  // Longer names are cut to fit, terminator included.
  lstrcpynA(ofs->szPathName, full.c_str(), OFS_MAXPATHNAME);
}

HFILE OpenFileFailed(LPOFSTRUCT ofs) {
  // Must follow the failed call directly, before anything else replaces the last error.
  if (ofs != nullptr) ofs->nErrCode = static_cast<WORD>(GetLastError());
  return HFILE_ERROR;
}

}  // namespace

HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
  if (lpPathName == nullptr || lpPathName[0] == '\0') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return HFILE_ERROR;
  }
  voka::files::OpenRequest request = RequestFromStyle(static_cast<UINT>(iReadWrite));
  // A missing file is an error here; _lcreat is the call that makes one.
  request.disposition = OPEN_EXISTING;
  return ToHfile(voka::files::OpenHostFile(voka::files::HostPath(lpPathName), request));
}

HFILE _lcreat(LPCSTR lpPathName, int iAttribute) {
  if (lpPathName == nullptr || lpPathName[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return HFILE_ERROR;
  }
  voka::files::OpenRequest request;
  request.read = true;
  request.write = true;
  // An existing file is emptied, not refused.
  request.disposition = CREATE_ALWAYS;
  // Only the read-only attribute is passed on; the other bits are dropped.
  request.attributes = static_cast<DWORD>(iAttribute) & FILE_ATTRIBUTE_READONLY;
  return ToHfile(voka::files::OpenHostFile(voka::files::HostPath(lpPathName), request));
}

UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
  int64_t n = ReadChecked(hFile, lpBuffer, uBytes);
  // In an unsigned result HFILE_ERROR becomes 0xFFFFFFFF, which is what callers compare with.
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes) {
  int64_t n = WriteOrTruncate(hFile, lpBuffer, uBytes);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _hread(HFILE hFile, LPVOID lpBuffer, LONG lBytes) {
  // Refused before the conversion to an unsigned 64-bit count, where -1 would become an enormous
  // length.
  if (lBytes < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  int64_t n = ReadChecked(hFile, lpBuffer, static_cast<uint64_t>(lBytes));
  return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

LONG _hwrite(HFILE hFile, LPCSTR lpBuffer, LONG lBytes) {
  if (lBytes < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  int64_t n = WriteOrTruncate(hFile, lpBuffer, static_cast<uint64_t>(lBytes));
  return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  voka::files::OpenFileEntry* entry = Entry(hFile);
  if (entry == nullptr) return HFILE_ERROR;
  int whence = iOrigin == 0 ? SEEK_SET : iOrigin == 1 ? SEEK_CUR : iOrigin == 2 ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  // The target is worked out and checked before lseek moves anything. In a file of 100 bytes, -150
  // from the end gives -50 and is refused.
  off_t base = voka::files::SeekBase(entry->fd, whence);
  int64_t target = static_cast<int64_t>(base) + lOffset;
  // The upper limit is the largest position a LONG result can report.
  if (base < 0 || target < 0 || target > 0x7FFFFFFF) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return HFILE_ERROR;
  }
  off_t result = lseek(entry->fd, static_cast<off_t>(target), SEEK_SET);
  if (result < 0) {
    voka::files::SetLastErrorFromErrno(errno);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(result);
}

HFILE _lclose(HFILE hFile) {
  if (hFile <= 0 || !voka::files::CloseOpenFile(static_cast<HANDLE>(hFile))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HFILE_ERROR;
  }
  return 0;
}

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle) {
  if (lpReOpenBuff != nullptr) lpReOpenBuff->nErrCode = 0;
  const char* name = lpFileName;
  std::string reopen_name;
  if (uStyle & OF_REOPEN) {
    if (lpReOpenBuff == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return HFILE_ERROR;
    }
    // Copied because FillReOpenBuffer later overwrites the same field, and bounded because the
    // field may hold no terminator.
    reopen_name.assign(lpReOpenBuff->szPathName,
                       strnlen(lpReOpenBuff->szPathName, OFS_MAXPATHNAME));
    name = reopen_name.c_str();
  }
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return OpenFileFailed(lpReOpenBuff);
  }

  // Only the buffer is filled in; no file is opened and the 0 returned is not a usable number.
  // This flag wins over delete, create and exist.
  if (uStyle & OF_PARSE) {
    FillReOpenBuffer(lpReOpenBuff, voka::files::Translate(name));
    SetLastError(ERROR_SUCCESS);
    return 0;
  }

  bool creating = (uStyle & OF_CREATE) != 0;
  // A new file goes exactly where the name says; searching could pick an existing file of that
  // name in another directory and empty it.
  std::string path = creating ? voka::files::HostPath(name) : SearchForFile(name);
  // Filled before the file is touched, so the caller learns the path tried even when the open
  // fails.
  FillReOpenBuffer(lpReOpenBuff, path);

  if (uStyle & OF_DELETE) {
    if (!DeleteFile(path.c_str())) return OpenFileFailed(lpReOpenBuff);
    // Nothing is open after a delete; 1 only says that it worked.
    return 1;
  }

  // The sharing bits of the style apply to created files too; only the access bits are overridden.
  voka::files::OpenRequest request = RequestFromStyle(uStyle);
  if (creating) {
    // A file made by OpenFile is always open for writing, whatever the
    // access bits say.
    request.read = true;
    request.write = true;
    request.disposition = CREATE_ALWAYS;
  } else {
    request.disposition = OPEN_EXISTING;
  }
  HANDLE h = voka::files::OpenHostFile(path, request);
  if (h == 0) return OpenFileFailed(lpReOpenBuff);
  if (uStyle & OF_EXIST) {
    // Only the existence was asked: the file is closed again at once, and
    // the (no longer valid) number is the answer.
    voka::files::CloseOpenFile(h);
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<HFILE>(h);
}

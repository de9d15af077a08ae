// Whole-file and directory operations: delete, copy, move, directories and
// attributes.
#include "platform/src/file_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Carries out the Win32 calls for whole files and directories with Linux calls. The public calls
// reject a null or empty name through NameMissing, translate the others into host paths, and set
// the last error on failure, often from errno through Fail. DeleteFile and MoveFile ask
// HeldAgainstDelete before they remove or rename a file. CopyFile writes its target through
// OpenHostFile, so the sharing rules apply to it, and MoveFile falls back on CopyFile between file
// systems.
bool NameMissing(LPCSTR name) {
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return true;
  }
  return false;
}

// Returns false so that a caller can set the error and return in one statement.
bool Fail(int err) {
  voka::files::SetLastErrorFromErrno(err);
  return false;
}

// Copies the bytes of one open file to another.
bool CopyBytes(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    // write may take only part of the buffer: if 65536 bytes were read and 40000 written, the next
    // call sends the other 25536.
    ssize_t done = 0;
    while (done < n) {
      ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

}  // namespace

BOOL DeleteFile(LPCSTR lpFileName) {
  if (NameMissing(lpFileName)) return FALSE;
  bool exists = false;
  std::string path = voka::files::HostPathExisting(lpFileName, &exists);
  struct stat st;
  // lstat and unlink both act on a symbolic link itself, so a link can be deleted even when its
  // target is gone.
  if (lstat(path.c_str(), &st) != 0) {
    voka::files::SetLastErrorForMissing(path, errno);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (voka::files::HeldAgainstDelete(path)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  // A read-only file is protected from deletion, as it always was.
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(path.c_str()) != 0) return Fail(errno);
  return TRUE;
}

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  if (NameMissing(lpExistingFileName) || NameMissing(lpNewFileName)) return FALSE;
  std::string source = voka::files::HostPath(lpExistingFileName);
  std::string target = voka::files::HostPath(lpNewFileName);
  int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    voka::files::SetLastErrorForMissing(source, errno);
    return FALSE;
  }
  struct stat from_st;
  if (fstat(from, &from_st) != 0 || S_ISDIR(from_st.st_mode)) {
    close(from);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat to_st;
  if (stat(target.c_str(), &to_st) == 0) {
    // Tested here for its own error code; CREATE_NEW below still refuses a file that appears in
    // between.
    if (bFailIfExists) {
      close(from);
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if (to_st.st_dev == from_st.st_dev && to_st.st_ino == from_st.st_ino) {
      // Copying a file onto itself would truncate it first.
      close(from);
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  voka::files::OpenRequest request;
  request.write = true;
  // Sharing is refused while the copy is incomplete.
  request.share_read = false;
  request.share_write = false;
  request.disposition = bFailIfExists ? CREATE_NEW : CREATE_ALWAYS;
  HANDLE out = voka::files::OpenHostFile(target, request);
  if (out == 0) {
    close(from);
    return FALSE;
  }
  voka::files::OpenFileEntry* entry = voka::files::FindOpenFile(out);
  bool ok = CopyBytes(from, entry->fd);
  // Saved at once, since fchmod and the closes can change errno.
  int err = errno;
  // The permissions are set on the open descriptor after the writing, so a read-only source gives
  // a read-only copy.
  fchmod(entry->fd, from_st.st_mode & 07777);
  close(from);
  voka::files::CloseOpenFile(out);
  if (!ok) {
    // A target that was only partly written is removed.
    unlink(target.c_str());
    return Fail(err);
  }
  // When CREATE_ALWAYS meets an existing file, OpenHostFile leaves ERROR_ALREADY_EXISTS set
  // although it succeeded.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  if (NameMissing(lpExistingFileName) || NameMissing(lpNewFileName)) return FALSE;
  bool exists = false;
  std::string source = voka::files::HostPathExisting(lpExistingFileName, &exists);
  if (!exists) {
    voka::files::SetLastErrorForMissing(source, ENOENT);
    return FALSE;
  }
  bool target_exists = false;
  std::string target = voka::files::HostPathExisting(lpNewFileName, &target_exists);
  if (target_exists) {
    struct stat a;
    struct stat b;
    // A change of case only is a rename of the same file.
    bool same = stat(source.c_str(), &a) == 0 && stat(target.c_str(), &b) == 0 &&
                a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (!same) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // The lookup ignores case and found the name already on disk, so the new spelling is taken
    // from the caller's text. Moving a.txt to A.txt would otherwise rename a.txt to itself.
    target = voka::files::DirectoryOf(source) + "/" +
             voka::files::NameOf(voka::files::Translate(lpNewFileName));
  }
  if (voka::files::HeldAgainstDelete(source)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (rename(source.c_str(), target.c_str()) == 0) return TRUE;
  if (errno != EXDEV) return Fail(errno);
  // Across file systems: copy, then delete the original.
  if (!CopyFile(source.c_str(), target.c_str(), TRUE)) return FALSE;
  // The original goes only after the copy has succeeded.
  if (unlink(source.c_str()) != 0) return Fail(errno);
  return TRUE;
}

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/) {
  if (NameMissing(lpPathName)) return FALSE;
  bool exists = false;
  std::string path = voka::files::HostPathExisting(lpPathName, &exists);
  if (exists) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (mkdir(path.c_str(), 0777) != 0) {
    // The directory can still appear between the lookup and mkdir.
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // mkdir gives ENOENT when a parent is missing; parents are not created here.
    if (errno == ENOENT) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
    return Fail(errno);
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
  if (NameMissing(lpPathName)) return FALSE;
  std::string path = voka::files::HostPath(lpPathName);
  if (rmdir(path.c_str()) != 0) {
    if (errno == ENOTDIR) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    if (errno == ENOENT) {
      // Tells a missing directory apart from a missing parent, which has its own error.
      voka::files::SetLastErrorForMissing(path, errno);
      return FALSE;
    }
    return Fail(errno);
  }
  return TRUE;
}

DWORD GetFileAttributes(LPCSTR lpFileName) {
  if (NameMissing(lpFileName)) return INVALID_FILE_ATTRIBUTES;
  std::string path = voka::files::HostPath(lpFileName);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    voka::files::SetLastErrorForMissing(path, errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // Goes by the owner's write bit, not by whether this process may write.
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL stands alone: a file of mode 0644 gets it, while one of mode 0444 gets
  // only the read-only attribute.
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  return attributes;
}

BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes) {
  if (NameMissing(lpFileName)) return FALSE;
  std::string path = voka::files::HostPath(lpFileName);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    voka::files::SetLastErrorForMissing(path, errno);
    return FALSE;
  }
  // Only the read-only attribute has a meaning here: it takes away the
  // write permission, and clearing it gives the owner's back.
  mode_t mode = st.st_mode & 07777;
  if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    // Mode 0664 becomes 0444; clearing the attribute later gives 0644, as only the owner's bit
    // comes back.
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  if (chmod(path.c_str(), mode) != 0) return Fail(errno);
  return TRUE;
}

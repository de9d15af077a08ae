#include "core/files/replacing_write.h"

#include "platform/files.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

int QELIsReadOnlyFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  DWORD attributes = GetFileAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
  // The attribute is the owner's write permission; a file of another user
  // that is not ours to write is refused as well.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return 1;
  return VokaFileAccess(path, 2) == 0 ? 0 : 1;
}

ReplacingWrite QELWriteReplacing(const std::string& target, const std::function<int(const char*)>& write) {
  // A rename would replace a read-only file as readily as any other: the
  // protection the user gave it is honoured here.
  if (QELIsReadOnlyFile(target.c_str())) return ReplacingWrite::kReadOnly;
  std::string temporary = target + ".voka-save";
  std::string hostTemporary = VokaHostPath(temporary.c_str());
  std::string hostTarget = VokaHostPath(target.c_str());
  std::remove(hostTemporary.c_str());
  bool ok = write(temporary.c_str()) != 0;
  struct stat old;
  if (ok && stat(hostTarget.c_str(), &old) == 0) ok = chmod(hostTemporary.c_str(), old.st_mode & 07777) == 0;
  if (ok && std::rename(hostTemporary.c_str(), hostTarget.c_str()) != 0) ok = false;
  if (!ok) std::remove(hostTemporary.c_str());
  return ok ? ReplacingWrite::kWritten : ReplacingWrite::kFailed;
}

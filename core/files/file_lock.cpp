// Write permission of an existing file for the current user.
#include "core/files/file_lock.h"

#include <sys/stat.h>
#include <unistd.h>

bool QELFileLocked(const char* path) {
  if (!path || !*path) return false;
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return access(path, W_OK) != 0;
}

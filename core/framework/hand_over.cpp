// The hand-over file that passes a second instance's command line to the
// running one. It lies in the user's private temporary folder and is made
// afresh for each hand-over, readable by the user only, never through a
// link that someone planted under its name.
#include "core/framework/startup.h"

#include "platform/voka_home.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string qelHandOverPath() {
  std::string name = VokaTempDir() + "/" + kQELHandOverFile;
  return VokaTranslatePath(name.c_str());
}

bool qelWriteHandOverFile(const char* text) {
  if (text == nullptr) return false;
  std::string path = qelHandOverPath();
  if (path.empty()) return false;
  // A file (or link) left from before is removed, not written through.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t size = std::strlen(text) + 1;  // with its NUL
  const char* at = text;
  bool ok = true;
  while (size > 0) {
    ssize_t n = write(fd, at, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  if (close(fd) != 0) ok = false;
  return ok;
}

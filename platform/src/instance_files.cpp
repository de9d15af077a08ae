// Private files of the runtime folder (see instance_files.h).
#include "instance_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace voka {

bool WritePrivateFileAtomically(const std::string& path, const std::string& data) {
  static std::atomic<unsigned> counter{0};
  // The temporary file sits beside the target because rename replaces a file in one step only
  // within a file system. Pid and counter keep the names of concurrent writers apart.
  std::string tmp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // close comes first in the test so that the descriptor is released even after a short write.
  bool ok = close(fd) == 0 && done == data.size();
  if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

bool ReadPrivateFile(const std::string& path, std::string* data, size_t max_bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The checks use the open descriptor, not the path, so they describe the very file that is read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      static_cast<size_t>(st.st_size) > max_bytes) {
    close(fd);
    return false;
  }
  data->assign(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < data->size()) {
    ssize_t n = read(fd, data->data() + done, data->size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  // A file that ends early, or a failed read, yields the bytes obtained so far and still counts as
  // success.
  data->resize(done);
  return true;
}

std::vector<std::array<std::string, 3>> SplitThreeFields(const std::string& data) {
  std::vector<std::array<std::string, 3>> rows;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(pos, end - pos);
    pos = end + 1;
    size_t t1 = line.find('\t');
    // Only the first two tabs split: "a, tab, b, tab, c, tab, d" keeps its last tab inside the
    // third field.
    size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    rows.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
  }
  return rows;
}

}  // namespace voka

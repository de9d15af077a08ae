#include "addins/vokaaim/disk_space.h"

#include "platform/files.h"

namespace vokaaim {

long long GetDiskFreeBytesUncapped(const std::string& path) {
  if (path.empty()) return -1;
  std::string root;
  if (path.size() <= 3) {
    root = std::string(1, path[0]) + ":\\";
  } else if (path[1] == ':') {
    root = path.substr(0, 2) + "\\";
  } else {
    // No drive: the file system the folder lies on, which need not be the
    // root's.
    root = path;
  }
  DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  if (!GetDiskFreeSpace(root.c_str(), &sectors, &bytes, &freeClusters, &total)) return -1;
  return static_cast<long long>(static_cast<unsigned long long>(freeClusters) * sectors * bytes);
}

long GetDiskFreeBytes(const std::string& path) {
  long long amount = GetDiskFreeBytesUncapped(path);
  if (amount < 0) return -1;
  return amount > 2147483647LL ? 2147483647L : static_cast<long>(amount);
}

}  // namespace vokaaim

#include "addins/vokaaim/disk_space.h"

#include "platform/files.h"

namespace vokaaim {

long GetDiskFreeBytes(const std::string& path) {
  if (path.empty()) return -1;
  std::string root;
  if (path.size() <= 3) {
    root = std::string(1, path[0]) + ":\\";
  } else if (path[1] == ':') {
    root = path.substr(0, 2) + "\\";
  } else {
    // No drive: the current drive, which is the root file system's.
    root = "C:\\";
  }
  DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  if (!GetDiskFreeSpace(root.c_str(), &sectors, &bytes, &freeClusters, &total)) return -1;
  unsigned long long amount = static_cast<unsigned long long>(freeClusters) * sectors * bytes;
  return amount > 2147483647ull ? 2147483647L : static_cast<long>(amount);
}

}  // namespace vokaaim

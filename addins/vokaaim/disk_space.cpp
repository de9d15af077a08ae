#include "addins/vokaaim/disk_space.h"

#include "platform/files.h"

namespace vokaaim {

namespace {

// The free bytes of the file system at a root or folder; -1 when the
// system cannot tell.
long long FreeBytesAt(const std::string& where) {
  DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  if (!GetDiskFreeSpace(where.c_str(), &sectors, &bytes, &freeClusters, &total)) return -1;
  return static_cast<long long>(static_cast<unsigned long long>(freeClusters) * sectors * bytes);
}

}  // namespace

long long GetDiskFreeBytesUncapped(const std::string& path) {
  if (path.empty()) return -1;
  if (path.size() <= 3) return FreeBytesAt(std::string(1, path[0]) + ":\\");
  if (path[1] == ':') return FreeBytesAt(path.substr(0, 2) + "\\");
  // No drive: the file system the folder lies on, which need not be the
  // root's; a folder not made yet lies where its nearest parent does.
  std::string folder = path;
  for (;;) {
    long long amount = FreeBytesAt(folder);
    if (amount >= 0) return amount;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    size_t cut = folder.find_last_of("/\\");
    if (cut == std::string::npos) return -1;
    std::string parent = cut == 0 ? folder.substr(0, 1) : folder.substr(0, cut);
    if (parent == folder) return -1;
    folder = parent;
  }
}

long GetDiskFreeBytes(const std::string& path) {
  long long amount = GetDiskFreeBytesUncapped(path);
  if (amount < 0) return -1;
  return amount > 2147483647LL ? 2147483647L : static_cast<long>(amount);
}

}  // namespace vokaaim

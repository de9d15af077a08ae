#include "addins/vokaaim/system_info_items.h"

#include <cstdio>

#include "addins/vokaaim/disk_space.h"
#include "addins/vokaaim/process_lists.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/system_info.h"

namespace vokaaim {
namespace {

std::string Drives(size_t size, const std::string& separator) {
  std::string text;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char root[4] = {letter, ':', '\\', '\0'};
    UINT type = GetDriveType(root);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) continue;
    char line[80] = {};
    const char* kind = type == DRIVE_FIXED ? "Fixed" : type == DRIVE_REMOTE ? "Remote" : type == DRIVE_CDROM ? "CD-ROM" : nullptr;
    if (type == DRIVE_REMOVABLE) {
      std::snprintf(line, sizeof line, "%c:   Removable", letter);
    } else if (kind != nullptr) {
      long free = GetDiskFreeBytes(root);
      if (free > 0) {
        std::snprintf(line, sizeof line, "%c:   %s %s bytes available", letter, kind,
                      GroupDigits(static_cast<unsigned long long>(free)).c_str());
      } else {
        std::snprintf(line, sizeof line, "%c:   %s", letter, kind);
      }
    }
    std::string entry = std::string(line) + separator;
    // An entry that does not fit is left out; later ones may still fit.
    if (text.size() + entry.size() < size) text += entry;
  }
  return text;
}

// The running processes (codes 8 and 10). Windows 95's tool-help lists are
// not available here: that branch gives an empty item.
std::string Processes(bool applications, size_t size, const std::string& separator) {
  std::string text;
  if (!UsesPerformanceData()) return text;
  for (const std::string& name : PerfProcessNames()) {
    std::string entry = (applications ? "  " : "") + name + separator;
    if (text.size() + entry.size() < size) text += entry;
  }
  return text;
}

std::string Display() {
  char driver[80] = {};
  GetPrivateProfileString("boot.description", "display.drv", "", driver, sizeof driver, "system.ini");
  std::string text = driver;
  HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  if (ic == 0) return text;
  if (text.empty()) text = "  **** Driver name unavailable ****";
  char res[64];
  std::snprintf(res, sizeof res, "   %d X %d", GetDeviceCaps(ic, HORZRES), GetDeviceCaps(ic, VERTRES));
  DeleteDC(ic);
  return text + res;
}

std::string Memory(bool total) {
  MEMORYSTATUS m{};
  m.dwLength = sizeof m;
  GlobalMemoryStatus(&m);
  unsigned long long n = total ? m.dwTotalPhys : m.dwAvailPhys;
  if (n == 0) return std::string();
  return GroupDigits(n) + (total ? " bytes installed" : " bytes available");
}

}  // namespace

std::string GroupDigits(unsigned long long n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string GetSystemInfoItem(int code, size_t size, const std::string& separator) {
  if (size == 0) return std::string();
  std::string text;
  switch (code) {
    case kInfoOperatingSystem: {
      DWORD v = GetVersion();
      char buf[64];
      std::snprintf(buf, sizeof buf, "Windows %s: %d.%d.%d", (v & 0x80000000u) != 0 ? "95" : "NT",
                    static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                    static_cast<int>((v >> 16) & 0x7FFF));
      text = buf;
      break;
    }
    case kInfoProcessor: {
      SYSTEM_INFO info{};
      GetSystemInfo(&info);
      switch (info.dwProcessorType) {
        case 386: text = "80386"; break;
        case 486: text = "80486"; break;
        case 586: text = "Pentium"; break;
        case 4000: text = "MIPS"; break;
        case 21064: text = "Alpha"; break;
        default: break;
      }
      break;
    }
    case kInfoPhysicalMemory: text = Memory(true); break;
    case kInfoAvailableMemory: text = Memory(false); break;
    case kInfoDiskDrives: return Drives(size, separator);
    case kInfoModules: return Processes(false, size, separator);
    case kInfoApplications: return Processes(true, size, separator);
    case kInfoDefaultPrinter: {
      char device[256] = {};
      GetProfileString("windows", "device", "", device, sizeof device);
      text = device;
      break;
    }
    case kInfoDisplay: text = Display(); break;
    case kInfoWindowsDirectory: {
      char dir[256] = {};
      GetWindowsDirectory(dir, sizeof dir);
      text = dir;
      break;
    }
    default: break;
  }
  if (text.size() > size - 1) text.resize(size - 1);
  return text;
}

}  // namespace vokaaim

#include "addins/vokaaim/system_info_items.h"

#include <cstdio>

#include "addins/vokaaim/disk_space.h"
#include "addins/vokaaim/process_lists.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/system_info.h"

namespace vokaaim {
namespace {

// The drive letters this system has beyond its root (C:, the root file
// system): removable, remote and CD-ROM drives. The root is listed as the
// disk of the add-ins' install folder, named by that folder, since a
// letter would say where the add-ins do not lie; its free space is the
// disk's own, not the 2 GB that the programs' call stops at.
std::string Drives(size_t size, const std::string& separator, const std::string& installFolder) {
  std::string text;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char root[4] = {letter, ':', '\\', '\0'};
    UINT type = GetDriveType(root);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) continue;
    std::string name = std::string(1, letter) + ":";
    std::string where = root;
    if (letter == 'C' && type == DRIVE_FIXED && !installFolder.empty()) {
      where = installFolder;
      name = installFolder;
    }
    std::string line;
    const char* kind = type == DRIVE_FIXED ? "Fixed" : type == DRIVE_REMOTE ? "Remote" : type == DRIVE_CDROM ? "CD-ROM" : nullptr;
    if (type == DRIVE_REMOVABLE) {
      line = name + "   Removable";
    } else if (kind != nullptr) {
      long long free = GetDiskFreeBytesUncapped(where);
      line = name + "   " + kind;
      if (free > 0) line += " " + GroupDigits(static_cast<unsigned long long>(free)) + " bytes available";
    }
    std::string entry = line + separator;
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
  // The machine's own figures: the programs' memory status stops at 4 GB.
  VokaMachineFacts machine;
  VokaGetMachineFacts(&machine);
  unsigned long long n = total ? machine.totalPhys : machine.availPhys;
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

std::string GetSystemInfoItem(int code, size_t size, const std::string& separator, const std::string& installFolder) {
  if (size == 0) return std::string();
  std::string text;
  switch (code) {
    case kInfoOperatingSystem: {
      // The system the suite runs on, not the Windows NT 4.0 that
      // GetVersion answers the programs: its name and the three numbers
      // of its release.
      VokaMachineFacts machine;
      VokaGetMachineFacts(&machine);
      int major = 0, minor = 0, patch = 0;
      std::sscanf(machine.release.c_str(), "%d.%d.%d", &major, &minor, &patch);
      char buf[128];
      std::snprintf(buf, sizeof buf, "%s: %d.%d.%d", machine.system.c_str(), major, minor, patch);
      if (!machine.system.empty()) text = buf;
      break;
    }
    case kInfoProcessor: {
      VokaMachineFacts machine;
      VokaGetMachineFacts(&machine);
      text = machine.processor;
      break;
    }
    case kInfoPhysicalMemory: text = Memory(true); break;
    case kInfoAvailableMemory: text = Memory(false); break;
    case kInfoDiskDrives: return Drives(size, separator, installFolder);
    case kInfoModules: return Processes(false, size, separator);
    case kInfoApplications: return Processes(true, size, separator);
    case kInfoDefaultPrinter: {
      // The profile's value as it stands; without one, the printer the
      // layer prints to when the profile names none.
      char device[256] = {}, driver[256] = {}, port[256] = {};
      GetProfileString("windows", "device", "", device, sizeof device);
      text = device;
      if (text.empty() && VokaGetDefaultPrinter(device, sizeof device, driver, sizeof driver, port, sizeof port))
        text = std::string(device) + "," + driver + "," + port;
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

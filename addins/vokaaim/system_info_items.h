// The items of the system-information report, each as text (12126): the
// operating system, processor, memory, drives, printer, display and the
// Windows directory, the running processes. A list item ends every entry with the separator.
#pragma once

#include <string>

namespace vokaaim {

enum SystemInfoCode : int {
  kInfoOperatingSystem = 1,
  kInfoProcessor = 2,
  kInfoPhysicalMemory = 3,
  kInfoAvailableMemory = 4,
  kInfoDiskDrives = 6,
  kInfoDefaultPrinter = 7,
  kInfoModules = 8,
  kInfoDisplay = 9,
  kInfoApplications = 10,
  kInfoWindowsDirectory = 14,
};

// Decimal with commas between groups of three digits: 1234567 is
// "1,234,567", 999 stays "999".
std::string GroupDigits(unsigned long long n);

// The item's text, at most size - 1 characters (empty for size 0). Codes
// without an item give "". The drive list names the root's disk by the
// add-ins' install folder when one is given.
std::string GetSystemInfoItem(int code, size_t size, const std::string& separator,
                              const std::string& installFolder = std::string());

}  // namespace vokaaim

/*
 * Builds the system report as one string and, when asked, writes it to a file. SystemInfoText
 * appends its sections in a fixed order, taking the host's and the add-ins' facts from the caller
 * and the machine's from GetSystemInfoItem at the time of the call. WriteSystemInfoReport puts a
 * title and a creation line before that same text and reports success only if the write, the flush
 * and the close all succeed.
 */
#include "addins/vokaaim/system_report.h"

#include "addins/vokaaim/install_engine.h"
#include "addins/vokaaim/system_info_items.h"
#include "platform/files.h"

#include <cstdio>

namespace vokaaim {

namespace {
constexpr size_t kListSize = 8192;
constexpr size_t kItemSize = 256;
}  // namespace

std::string SystemInfoText(const ReportFacts& f, const std::string& eol, bool fileForm) {
  // Also written once before each list, so the first entry gets a tabbed line of its own like the
  // rest.
  std::string listSeparator = eol + "\t";
  char line[512];
  std::string text;
  std::snprintf(line, sizeof line, "%s version %li.%li.%li", f.drawHost ? "VOKA/Draw" : "VOKA/Base", f.hostMajor,
                f.hostMinor, f.hostRelease);
  text += line;
  // Zero means no letter; appending it would put a NUL inside the text. Version 7.0.1 with 'b'
  // gives "7.0.1b, 32-bit".
  if (f.hostLetter != 0) text += f.hostLetter;
  text += ", 32-bit" + eol;
  text += "VOKA Add-in Manager version " + VersionText(f.managerVersion) + eol;
  text += f.aboutText + eol;
  struct {
    const char* label;
    int code;
  } items[] = {{"Processor", kInfoProcessor},         {"Operating system", kInfoOperatingSystem},
               {"Available memory", kInfoAvailableMemory}, {"Physical memory", kInfoPhysicalMemory},
               {"Display", kInfoDisplay},             {"Default printer", kInfoDefaultPrinter}};
  for (const auto& item : items)
    text += std::string(item.label) + ": " + GetSystemInfoItem(item.code, kItemSize, listSeparator) + eol;
  char windows[256] = "";
  GetWindowsDirectory(windows, sizeof windows);
  std::string system = windows;
  // A Linux path ends in its own separator, a Windows-form one in a backslash.
  const char separator = system.find('/') != std::string::npos ? '/' : '\\';
  // An empty directory stays empty, and a root that already ends in a separator gets no second
  // one.
  if (!system.empty() && system.back() != '\\' && system.back() != '/') system += separator;
  text += "System directory: " + system + eol;
  text += "Disk drives:" + listSeparator + GetSystemInfoItem(kInfoDiskDrives, kListSize, listSeparator, f.installFolder) + eol;
  text += "Applications running:" + listSeparator + GetSystemInfoItem(kInfoApplications, kListSize, listSeparator) + eol;
  text += "EXEs and DLLs loaded:" + listSeparator + GetSystemInfoItem(kInfoModules, kListSize, listSeparator) + eol;
  text += "Add-ins installed:" + eol;
  for (const InstalledAddIn& a : f.addIns) {
    if (!a.hasProgram) continue;
    text += "\t" + a.name + " " + VersionText(a.version) + eol;
    if (fileForm) text += eol;
  }
  text += eol + "Currently running Add-ins:" + eol;
  // Tests only the running mark, so a running add-in without a program appears here though the
  // list above skips it.
  for (const InstalledAddIn& a : f.addIns)
    if (a.running) text += "\t" + a.name + eol;
  return text;
}

bool WriteSystemInfoReport(const std::string& path, const ReportFacts& facts) {
  FILE* file = std::fopen(VokaHostPath(path.c_str()).c_str(), "wb");
  if (file == nullptr) return false;
  std::string text = "VOKA Add-in Manager System Information\r\n";
  text += "Created " + facts.date + " at " + facts.time + "\r\n";
  text += SystemInfoText(facts, "\r\n", true);
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The flush stands first so that it runs even after a short write; buffered bytes may meet a
  // full disk only here.
  written = std::fflush(file) == 0 && written;
  // Closed whatever happened before, so the handle is released on failure too.
  bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace vokaaim

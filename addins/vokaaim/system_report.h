// The system-information report: the page text (CR LF lines, list entries
// on lines of their own after a tab) and the report file written from it.
#pragma once

#include <string>
#include <vector>

namespace vokaaim {

struct InstalledAddIn {
  std::string name;
  long version = 0;
  bool hasProgram = false;  // a program path: listed among the installed
  bool running = false;
};

// What the report needs of the host and the manager.
struct ReportFacts {
  bool drawHost = true;
  long hostMajor = 0, hostMinor = 0, hostRelease = 0;
  char hostLetter = 0;
  long managerVersion = 0;
  std::string aboutText;
  std::string date, time;
  // The folder add-ins are installed into: the disk the report names.
  std::string installFolder;
  std::vector<InstalledAddIn> addIns;
};

// The page text with the given line end; fileForm puts an empty line after
// each installed add-in, as the file has it.
std::string SystemInfoText(const ReportFacts& facts, const std::string& lineEnd, bool fileForm);

// 12128: writes the report file (CR LF lines). False when the file cannot
// be made or any write or the close fails: a report cut short on a full
// disk is not reported as saved.
bool WriteSystemInfoReport(const std::string& path, const ReportFacts& facts);

}  // namespace vokaaim

// Removing an installed add-in with the help of its install information
// file.
#include "addins/common/file_utilities.h"
#include "addins/vokaaim/install_engine.h"

#include "platform/dialogs.h"
#include "platform/files.h"

#include <cctype>
#include <string>
#include <vector>

namespace vokaaim {

bool InstallEngine::DeleteAddInFile(const std::string& path) {
  if (IsFileReadOnly(path.c_str())) {
    std::string upper = path;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (Message(9052, MB_YESNO | MB_ICONQUESTION, upper) != IDYES) return false;
    DWORD attributes = GetFileAttributes(path.c_str());
    if (!SetFileAttributes(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) ||
        IsFileReadOnly(path.c_str()))
      return false;
  }
  DeleteFile(path.c_str());  // a missing file is no error
  return true;
}

void InstallEngine::DeinstallAddInFiles(const std::string& infPath) {
  InstallInfo info;
  if (!ReadInstallInfoFile(infPath, &info) || info.idRefused) {
    Message(9030, MB_OK);
    return;
  }
  HostWait wait(services_);
  if (Message(9057, MB_YESNO | MB_ICONQUESTION, info.name) != IDYES) return;
  if (info.needsBase && services_.drawHost) {
    Message(9031, MB_OK);
    return;
  }
  if (info.needsDraw && !services_.drawHost) {
    Message(9032, MB_OK);
    return;
  }
  std::string directory = services_.programPath ? services_.programPath(info.id) : std::string();
  if (directory.empty()) {
    Message(9063, MB_OK);
    return;
  }
  bool restart = false;
  if (programs_->IsAddInRunning(info.id)) {
    long r = services_.unloadRunning ? services_.unloadRunning(info.id) : -1;
    if (r == -12) return;
    restart = r != 0;
  }
  // The program, the read-me and the file's own copy, then the support
  // entries from the last to the first (the read-me and the copy are
  // among them as the install staged them: missing by then, no error).
  std::vector<std::string> first{directory + info.program + ".EPL"};
  if (!info.readMeFile.empty()) first.push_back(directory + info.readMeFile);
  if (!info.infCopy.empty()) first.push_back(directory + info.infCopy);
  for (const std::string& path : first) {
    if (!DeleteAddInFile(path)) {
      Message(9058, MB_OK);
      return;
    }
  }
  for (auto it = info.supportFiles.rbegin(); it != info.supportFiles.rend(); ++it) {
    std::string name, token;
    if (!SplitFileEntry(*it, &name, &token)) continue;
    std::string target = token.empty() ? directory : Destination(token, directory);
    if (!DeleteAddInFile(target + name)) {
      Message(9058, MB_OK);
      return;
    }
  }
  const std::string& shownName = info.addInSet.empty() ? info.name : info.addInSet;
  if (programs_->RemoveAddInSet(info.id) != kAddInOk) {
    Message(9059, MB_OK);
    return;
  }
  Message(restart ? (services_.drawHost ? 9062u : 9061u) : 9060u, MB_OK, shownName);
}

}  // namespace vokaaim

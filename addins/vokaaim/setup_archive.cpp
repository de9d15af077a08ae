// Self-extracting add-in archives: the archive is copied into its own
// unpack folder under the temporary directory and run there through the
// command interpreter; the install information file it leaves is
// installed, and the folder is emptied and removed afterwards.
#include "addins/common/file_operations.h"
#include "addins/common/file_utilities.h"
#include "addins/vokaaim/install_engine.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/windows.h"

#include <string>
#include <vector>

namespace vokaaim {
namespace {

constexpr int kTemporaryDirectoryCode = 96;
constexpr size_t kCommandLineMax = 260;

// The name after the last separator, without its extension; and the
// extension with its dot.
std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
std::string Extension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return path.substr(dot);
}

// Deletes every file of the folder (read-only ones made writable first)
// and the folder itself.
void RemoveUnpackFolder(const std::string& folder) {
  std::vector<std::string> names;
  for (std::string name = FindFirstFileName(folder.c_str(), "*"); !name.empty(); name = FindNextFileName())
    names.push_back(name);
  for (const std::string& name : names) {
    std::string path = folder + name;
    DWORD attributes = GetFileAttributes(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      SetFileAttributes(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    DeleteFile(path.c_str());
  }
  RemoveDirectory(folder.c_str());
}

}  // namespace

bool InstallEngine::RunSetupArchive(const std::string& archivePath, const std::string& installDirectory) {
  if (!FileExists(archivePath) || Extension(archivePath) != ".exe") return false;
  std::string temporary = services_.directory ? services_.directory(kTemporaryDirectoryCode) : std::string();
  if (temporary.empty()) return false;
  const char separator = temporary.back() == '\\' ? '\\' : '/';
  std::string unpack = temporary + "qelaim" + separator;
  if (!CreateDirectoryPath(unpack)) return false;
  std::string copy = unpack + Stem(archivePath) + ".exe";
  if (CopyFileWithCode(archivePath.c_str(), copy.c_str()) != 0) return false;

  std::string line = ("command.com /c " + copy).substr(0, kCommandLineMax - 1);
  std::vector<char> command(line.begin(), line.end());
  command.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!CreateProcess(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, unpack.c_str(), &startup,
                     &process)) {
    Message(9076, MB_OK, archivePath);
    DeleteFile(copy.c_str());
    RemoveDirectory(unpack.c_str());
    return false;
  }
  // The platform's processes run on their own: there is no handle to wait
  // on or to close.
  std::string inf = FindFirstFileName(unpack.c_str(), "*.inf");
  InstallAddIn(unpack + inf, installDirectory, false);
  RemoveUnpackFolder(unpack);
  return true;
}

}  // namespace vokaaim

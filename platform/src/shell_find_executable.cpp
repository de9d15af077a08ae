// FindExecutable over the profile's [extensions] section; see shell.h.
#include "platform/shell.h"

#include "platform/files.h"
#include "platform/profile.h"

#include <cstring>
#include <string>

// Finds the program for an existing file by looking up its extension in the profile. The result is
// emptied first, so failures leave an empty string, and the error code tells a missing file from a
// missing association.
HINSTANCE FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult) {
  if (lpResult != nullptr) lpResult[0] = '\0';
  if (lpFile == nullptr || lpFile[0] == '\0' || lpResult == nullptr) return SE_ERR_FNF;
  std::string file = lpFile;
  bool hasDirectory = file.find_first_of("/\\:") != std::string::npos;
  if (!hasDirectory && lpDirectory != nullptr && lpDirectory[0] != '\0') {
    file = std::string(lpDirectory) + "/" + file;
  }
  if (GetFileAttributes(file.c_str()) == INVALID_FILE_ATTRIBUTES) return SE_ERR_FNF;
  size_t slash = file.find_last_of("/\\");
  size_t dot = file.rfind('.');
  // A dot before the last slash belongs to a folder, as in "/a.b/readme".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return SE_ERR_NOASSOC;
  std::string extension = file.substr(dot + 1);
  if (extension.empty()) return SE_ERR_NOASSOC;
  char value[MAX_PATH + 1] = {0};
  GetProfileString("extensions", extension.c_str(), "", value, sizeof value);
  // The program is the value up to the blank before its "^.ext" pattern.
  std::string program = value;
  size_t caret = program.find(" ^");
  // "edit.exe ^.txt" leaves "edit.exe".
  if (caret != std::string::npos) program.erase(caret);
  while (!program.empty() && program.back() == ' ') program.pop_back();
  if (program.empty()) return SE_ERR_NOASSOC;
  // Leaves room for the NUL; the caller's buffer must hold MAX_PATH bytes.
  if (program.size() >= MAX_PATH) program.resize(MAX_PATH - 1);
  std::memcpy(lpResult, program.c_str(), program.size() + 1);
  // Callers of this Windows function take values above 32 as success.
  return 42;
}

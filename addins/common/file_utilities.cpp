// The add-ins' file utilities over the platform's file layer; see the header.
#include "addins/common/file_utilities.h"

#include "platform/errors.h"
#include "platform/files.h"

#include <sys/stat.h>

namespace {

// The four parts joined in this order give the path back unchanged, since separators and the dot
// stay in their parts.
struct PathParts {
  std::string drive;
  std::string directory;
  std::string name;
  std::string extension;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

PathParts SplitPath(const char* path) {
  PathParts parts;
  std::string p = path != nullptr ? path : "";
  size_t at = 0;
  // Only a single letter before the colon makes a drive; in "1:x" the colon stays in the name.
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    parts.drive = p.substr(0, 2);
    at = 2;
  }
  size_t last = std::string::npos;
  for (size_t i = at; i < p.size(); ++i)
    if (IsSeparator(p[i])) last = i;
  if (last != std::string::npos) {
    parts.directory = p.substr(at, last + 1 - at);
    at = last + 1;
  }
  std::string rest = p.substr(at);
  // The last dot after the directory decides: "a.b/c.tar.gz" gives the name "c.tar" and the
  // extension ".gz". A name that starts with its only dot is all extension.
  size_t dot = rest.rfind('.');
  if (dot == std::string::npos) {
    parts.name = rest;
  } else {
    parts.name = rest.substr(0, dot);
    parts.extension = rest.substr(dot);
  }
  return parts;
}

}  // namespace

std::string GetTempFileNameText() {
  char folder[MAX_PATH + 1] = {0};
  if (GetTempPath(sizeof folder, folder) == 0) return std::string();
  char name[MAX_PATH + 1] = {0};
  // With the number 0 the call picks a unique name and creates the file itself, hence the deletion
  // afterwards.
  if (GetTempFileName(folder, "VOKA", 0, name) == 0) return std::string();
  DeleteFile(name);
  return name;
}

std::string GetPathFileName(const char* path) { return SplitPath(path).name; }

std::string GetPathExtension(const char* path) { return SplitPath(path).extension; }

std::string GetPathDrive(const char* path, const char* hostDirectory) {
  PathParts parts = SplitPath(path);
  if (!parts.drive.empty()) return parts.drive;
  return SplitPath(hostDirectory).drive;
}

std::string GetPathDirectory(const char* path, const char* hostDirectory) {
  PathParts parts = SplitPath(path);
  // A path such as "C:a.txt" has a drive, so it does not borrow the directory and the result is
  // empty.
  if (parts.drive.empty() && parts.directory.empty()) {
    PathParts host = SplitPath(hostDirectory);
    // A host directory given without a final separator is a directory all
    // the same.
    std::string h = hostDirectory != nullptr ? hostDirectory : "";
    // For "C:\work" SplitPath takes "work" as a file name and would give only "\". Cutting off the
    // two drive characters and adding "/" gives "\work/".
    if (!h.empty() && !IsSeparator(h.back())) {
      size_t start = host.drive.size();
      return h.substr(start) + "/";
    }
    return host.directory;
  }
  return parts.directory;
}

bool IsFileReadOnly(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::string host = VokaHostPath(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int32_t CopyFileWithCode(const char* source, const char* destination) {
  // Tested before the copy, so a protected destination is not touched. A destination that does not
  // exist yet passes.
  if (IsFileReadOnly(destination)) return 13;
  if (CopyFile(source, destination, FALSE)) {
    std::string host = VokaHostPath(destination);
    struct stat st;
    // A copy that comes out as 0444 becomes 0644; otherwise the next copy over it would be refused
    // with 13.
    if (stat(host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
      chmod(host.c_str(), st.st_mode | S_IWUSR);
    return 0;
  }
  return CopyErrorCode(static_cast<uint32_t>(GetLastError()));
}

int32_t CopyErrorCode(uint32_t lastError) {
  // 0x80070002 is cut down to 2 and so becomes code 1.
  uint32_t error = lastError & 0xFFFF;
  switch (error) {
    case 2: return 1;
    case 110: return 5;
    case 3: case 5: case 15: case 19: case 29: case 32: case 111: case 112: return 6;
    case 4: case 39: return 11;
    case 123: return 13;
    default: return static_cast<int32_t>(error);
  }
}

bool IsInPrivateTempFolder(const std::string& path) {
  char dir[260] = "";
  if (GetTempPath(sizeof dir, dir) == 0 || dir[0] == 0) return false;
  std::string folder = dir;
  // With the folder "/t/", the path "/t/a.tmp" passes, while "/t/" itself, "/t/d/a.tmp" and
  // "/t/.." do not. The comparison is by exact characters, so a difference in case fails too.
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  std::string rest = path.substr(folder.size());
  return rest.find('/') == std::string::npos && rest.find('\\') == std::string::npos && rest != "." &&
         rest != "..";
}

// Windows-form paths to Linux paths, and lookup of names without regard to
// case where the exact name is absent.
#include "platform/charset.h"
#include "platform/src/file_internal.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace voka::files {
namespace {

// Whether text is well-formed UTF-8 holding at least one multi-byte character.
bool LooksLikeUtf8(const std::string& text) {
  bool multi = false;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    multi = true;
    i += extra + 1;
  }
  return multi;
}

bool IsAsciiOnly(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Folds ASCII letters and the Latin-1 letters of UTF-8 (C3 80..9E) to lower
// case, the letters file names of this suite use.
std::string FoldName(const std::string& name) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      unsigned char d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
      ++i;
    }
  }
  return out;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case; the
// first in byte order when several do. Empty when none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::string();
  std::string folded = FoldName(name);
  std::string best;
  while (struct dirent* entry = readdir(dir)) {
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (FoldName(candidate) == folded && (best.empty() || candidate < best)) best = candidate;
  }
  closedir(dir);
  return best;
}

// Splits a translated path into its components; tells whether it is absolute
// and whether it ended in '/'.
std::vector<std::string> Components(const std::string& path, bool* absolute, bool* trailing) {
  std::vector<std::string> parts;
  *absolute = !path.empty() && path[0] == '/';
  *trailing = path.size() > 1 && path.back() == '/';
  size_t pos = 0;
  while (pos < path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    if (next > pos) parts.push_back(path.substr(pos, next - pos));
    pos = next + 1;
  }
  return parts;
}

}  // namespace

std::string PathToHost(const char* path) {
  if (path == nullptr) return std::string();
  std::string text = path;
  if (IsAsciiOnly(text) || LooksLikeUtf8(text)) return text;
  return VokaToUtf8(text);
}

std::string NameFromHost(const std::string& name) {
  if (IsAsciiOnly(name)) return name;
  std::string ansi = VokaFromUtf8(name);
  if (VokaToUtf8(ansi) == name) return ansi;
  return name;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return FoldName(a) == FoldName(b);
}

std::string Translate(const char* path) {
  std::string text = PathToHost(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  // A drive letter stands for the root; "c:name" (relative to the drive's
  // current directory) is relative to ours.
  if (text.size() >= 2 && text[1] == ':' &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    text.erase(0, 2);
    if (text.empty()) text.assign(1, '/');
  }
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  if (!text.empty() && text[0] == '/') out.assign(1, '/');
  while (pos < text.size()) {
    size_t next = text.find('/', pos);
    if (next == std::string::npos) next = text.size();
    std::string part = text.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty()) continue;
    // "name." is "name" on the old file system; "." and ".." stay.
    if (part.find_first_not_of('.') != std::string::npos) {
      while (!part.empty() && part.back() == '.') part.pop_back();
    }
    if (!out.empty() && out.back() != '/') out += '/';
    out += part;
  }
  if (out.size() > 1 && !text.empty() && text.back() == '/') out += '/';
  return out;
}

std::string HostPathExisting(const char* path, bool* exists) {
  std::string translated = Translate(path);
  *exists = false;
  if (translated.empty()) return translated;
  if (Exists(translated)) {
    *exists = true;
    return translated;
  }
  bool absolute = false;
  bool trailing = false;
  std::vector<std::string> parts = Components(translated, &absolute, &trailing);
  std::string current = absolute ? "/" : "";
  bool found_all = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string candidate = current + part;
    if (found_all && part != "." && part != ".." && !Exists(candidate)) {
      std::string match = FindIgnoringCase(current.empty() ? "." : current, part);
      if (!match.empty()) {
        candidate = current + match;
      } else {
        found_all = false;
      }
    }
    current = candidate;
    if (i + 1 < parts.size()) current += '/';
  }
  if (trailing && !current.empty() && current.back() != '/') current += '/';
  *exists = found_all && Exists(current);
  return current;
}

std::string HostPath(const char* path) {
  bool exists = false;
  return HostPathExisting(path, &exists);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Absolute(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return std::string();
    full = std::string(cwd) + "/" + full;
  }
  bool absolute = false;
  bool trailing = false;
  std::vector<std::string> parts = Components(full, &absolute, &trailing);
  std::vector<std::string> kept;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (const std::string& part : kept) out += "/" + part;
  if (out.empty()) return "/";
  if (trailing) out += '/';
  return out;
}

}  // namespace voka::files

std::string VokaTranslatePath(LPCSTR lpPath) { return voka::files::Translate(lpPath); }
std::string VokaHostPath(LPCSTR lpPath) { return voka::files::HostPath(lpPath); }

FILE* VokaFileOpen(LPCSTR lpPath, LPCSTR lpMode) {
  if (lpPath == nullptr || lpMode == nullptr || lpPath[0] == '\0') {
    errno = ENOENT;
    return nullptr;
  }
  std::string host = voka::files::HostPath(lpPath);
  // The commit flag of "wbc+" and "abc+" asks that the data reach the disk
  // when the file is flushed or closed; fclose writes it out, so the flag
  // is dropped (the C library would take it for a flag of its own).
  std::string mode;
  for (const char* m = lpMode; *m != '\0'; ++m)
    if (*m != 'c' && *m != 'n') mode += *m;
  return fopen(host.c_str(), mode.c_str());
}

int VokaFileAccess(LPCSTR lpPath, int iMode) {
  if (lpPath == nullptr || lpPath[0] == '\0') return -1;
  std::string host = voka::files::HostPath(lpPath);
  return access(host.c_str(), iMode) == 0 ? 0 : -1;
}

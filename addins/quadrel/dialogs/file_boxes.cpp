// The file boxes over the common file dialog. The filter's "|" separators
// become the zero bytes the dialog reads; the save box gives the name the
// extension of the file type the user picked when the dialog added the
// default one.
#include "addins/quadrel/dialogs/file_boxes.h"

#include "platform/common_dialogs.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

bool SameNoCase(const std::string& a, size_t at, const std::string& b) {
  if (at > a.size() || a.size() - at < b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[at + i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The pattern of the n-th (1-based) type, empty when there is none.
std::string PatternOfType(const std::string& filter, int n) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= filter.size()) {
    size_t bar = filter.find('|', at);
    if (bar == std::string::npos) bar = filter.size();
    parts.push_back(filter.substr(at, bar - at));
    at = bar + 1;
  }
  size_t i = size_t(n) * 2 - 1;
  return n >= 1 && i < parts.size() ? parts[i] : std::string();
}

std::vector<char> DialogFilter(const std::string& filter) {
  std::vector<char> f(filter.begin(), filter.end());
  for (char& c : f)
    if (c == '|') c = '\0';
  f.push_back('\0');
  f.push_back('\0');
  return f;
}

struct Box {
  OPENFILENAMEA ofn = {};
  std::vector<char> filter;
  std::string defExt;
  char path[1024] = {};
};

void SetUp(Box& b, const char* title, const char* initialDir, const char* defaultPattern, const char* initialName,
           const char* filter) {
  std::string pattern = defaultPattern != nullptr ? defaultPattern : "";
  std::string f = filter != nullptr ? filter : "";
  b.defExt = pattern.size() > 2 ? pattern.substr(2) : "";
  b.filter = DialogFilter(f);
  if (initialName != nullptr) std::strncpy(b.path, initialName, sizeof b.path - 1);
  b.ofn.lStructSize = sizeof b.ofn;
  // The box belongs to the window that asked (the active one): in front of
  // it, which takes no input while the box is up.
  b.ofn.hwndOwner = GetActiveWindow();
  b.ofn.lpstrFilter = b.filter.data();
  b.ofn.nFilterIndex = DWORD(PreselectedFileType(f, pattern));
  b.ofn.lpstrFile = b.path;
  b.ofn.nMaxFile = sizeof b.path;
  b.ofn.lpstrInitialDir = initialDir;
  b.ofn.lpstrTitle = title;
  b.ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  b.ofn.lpstrDefExt = b.defExt.c_str();
}

bool CopyOut(const std::string& path, char* out, size_t outSize) {
  if (out == nullptr || path.size() + 1 > outSize) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

int PreselectedFileType(const std::string& filter, const std::string& defaultPattern) {
  int type = 1, chosen = 1;
  size_t at = 0;
  bool pattern = false;  // segments alternate: description, pattern
  while (at < filter.size()) {
    size_t bar = filter.find('|', at);
    if (bar == std::string::npos) break;
    at = bar + 1;
    pattern = !pattern;
    if (pattern && !defaultPattern.empty() && SameNoCase(filter, at, defaultPattern)) chosen = type;
    if (!pattern) ++type;
  }
  return chosen;
}

std::string ApplyChosenTypeExtension(const std::string& path, const std::string& defaultExtension,
                                     const std::string& filter, int chosenType) {
  size_t bars = 0;
  for (char c : filter) bars += c == '|';
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  std::string ext = path.substr(dot + 1);
  if (bars < 3 || ext.size() != defaultExtension.size() || !SameNoCase(ext, 0, defaultExtension)) return path;
  std::string pattern = PatternOfType(filter, chosenType);
  size_t star = pattern.find('*');
  if (star == std::string::npos || star + 1 >= pattern.size() || pattern[star + 1] != '.') return path;
  std::string wanted = pattern.substr(star + 2, 256);
  // "All Files (*.*)": the name keeps what the box gave it, never "name.*".
  if (wanted.empty() || wanted.find_first_of("*?;") != std::string::npos) return path;
  return path.substr(0, dot + 1) + wanted;
}

int OpenFileBox(const char* title, const char* initialDir, const char* defaultPattern, const char* initialName,
                const char* filter, char* out, size_t outSize) {
  Box b;
  SetUp(b, title, initialDir, defaultPattern, initialName, filter);
  if (!GetOpenFileNameA(&b.ofn)) return 0;
  return CopyOut(b.path, out, outSize) ? 1 : 0;
}

int SaveFileBox(const char* title, const char* initialDir, const char* defaultPattern, const char* initialName,
                const char* filter, char* out, size_t outSize) {
  if (defaultPattern == nullptr || defaultPattern[0] != '*' || filter == nullptr || filter[0] == '\0') return -1;
  Box b;
  SetUp(b, title, initialDir, defaultPattern, initialName, filter);
  if (!GetSaveFileNameA(&b.ofn)) return -1;
  int type = int(b.ofn.nFilterIndex);
  std::string path = ApplyChosenTypeExtension(b.path, b.defExt, filter, type);
  return CopyOut(path, out, outSize) ? type : -1;
}

// Directory enumeration with DOS wildcards (FindFirstFile family).
#include "platform/src/file_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <vector>

namespace voka::files {
namespace {

// Splits UTF-8 text into characters, ASCII letters folded to lower case, so
// that '?' stands for one character of a name.
std::vector<std::string> FoldedCharacters(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence: 0xC3 means 2 bytes, 0xE2 means 3, 0xF0 means
    // 4. A stray continuation byte (0x80 to 0xBF) counts as 1, so the loop moves on over invalid
    // input too.
    size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A sequence cut short by the end of the text is taken byte by byte, so a unit of length 2
    // below really has a second byte.
    if (i + length > text.size()) length = 1;
    std::string unit = text.substr(i, length);
    if (length == 1 && c >= 'A' && c <= 'Z') unit[0] = static_cast<char>(c + 32);
    // The capitals U+00C0 to U+00DE are C3 80 to C3 9E, and their small forms lie 0x20 higher: C3
    // 84 becomes C3 A4. C3 97 is the multiplication sign, which has no small form and would turn
    // into the division sign.
    if (length == 2 && c == 0xC3) {
      unsigned char d = static_cast<unsigned char>(unit[1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) unit[1] = static_cast<char>(d + 0x20);
    }
    out.push_back(unit);
    i += length;
  }
  return out;
}

// Matches with one remembered star, since an earlier star never needs to grow once a later one is
// reached. For "a*c" against "abcc" the star first takes nothing, then "b", then "bc", and the
// last "c" matches. Both sides must come from FoldedCharacters, as units are compared exactly.
bool Glob(const std::vector<std::string>& p, const std::vector<std::string>& n) {
  size_t pi = 0;
  size_t ni = 0;
  size_t star = std::string::npos;
  size_t star_n = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == "?" || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == "*") {
      // The star starts out empty: the name position is kept and not advanced.
      star = pi++;
      star_n = ni;
    } else if (star != std::string::npos) {
      // On a mismatch the star takes one more character, and the pattern restarts just behind it.
      pi = star + 1;
      ni = ++star_n;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == "*") ++pi;
  // Anything but stars left in the pattern means the name was too short: "ab?" fails on "ab".
  return pi == p.size();
}

bool HasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

// A snapshot of one search. FindFirstFile fills the whole list, and next is the index FindNextFile
// hands out, so files created later do not show up in a running search.
struct FindState {
  std::vector<WIN32_FIND_DATA> entries;
  size_t next = 0;
};

HandleTable<FindState>& Table() {
  // Never deleted, so the table is still there for calls made while the process shuts down.
  static auto* table = new HandleTable<FindState>(HandleKind::FindFile);
  return *table;
}

// Builds the record of one name. A false result makes FindFirstFile leave the entry out instead of
// failing the search.
bool Fill(const std::string& folder, const std::string& name, WIN32_FIND_DATA* data) {
  std::string ansi = NameFromHost(name);
  // The name and its terminating zero must fit in MAX_PATH bytes, counted after conversion and not
  // in the host's UTF-8.
  if (ansi.size() >= MAX_PATH) return false;
  struct stat st;
  std::string full = folder == "/" ? "/" + name : folder + "/" + name;
  // stat follows symbolic links: a link is described by its target, and a dangling one is left
  // out.
  if (stat(full.c_str(), &st) != 0) return false;
  memset(data, 0, sizeof *data);
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL is valid only alone, so it is used just when no other bit is set.
  data->dwFileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  // struct stat has no portable creation time, so the modification time stands in.
  ToFileTime(st.st_mtim, &data->ftCreationTime);
  ToFileTime(st.st_atim, &data->ftLastAccessTime);
  ToFileTime(st.st_mtim, &data->ftLastWriteTime);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  // A size of 5 GiB (0x140000000) is stored as high 1 and low 0x40000000.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  memcpy(data->cFileName, ansi.c_str(), ansi.size() + 1);
  return true;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::vector<std::string> n = FoldedCharacters(name);
  // "readme.*" finds "readme" through the shortened pattern and "readme.txt" through the full one
  // at the end. "*.*" is shortened to "*" and so matches every name.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
    // "x.*" also matches "x" itself: a name without an extension.
    if (Glob(FoldedCharacters(pattern.substr(0, pattern.size() - 2)), n)) return true;
  } else if (!pattern.empty() && pattern.back() == '.' &&
             pattern.find_first_not_of('.') != std::string::npos) {
    // A pattern ending in '.' asks for names without an extension.
    if (name.find('.') != std::string::npos) return false;
    // For "read*." the stem is "read*": "readme" matches, while "readme.txt" was already turned
    // down for its dot.
    std::string stem = pattern;
    while (!stem.empty() && stem.back() == '.') stem.pop_back();
    return Glob(FoldedCharacters(stem), n);
  }
  return Glob(FoldedCharacters(pattern), n);
}

}  // namespace voka::files

using voka::files::FindState;

// Reads, filters and sorts the whole folder at once, then returns its first entry. The handle owns
// the rest of the list until FindClose.
HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
  if (lpFileName == nullptr || lpFileName[0] == '\0' || lpFindFileData == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The pattern is the last component as written (a trailing '.' means
  // something in a pattern); the folder before it is translated and found.
  std::string text = voka::files::PathToHost(lpFileName);
  size_t cut = text.find_last_of("/\\");
  // In a text such as "C:*.txt" the colon ends the folder part, giving "C:" and "*.txt".
  if (cut == std::string::npos && text.size() >= 2 && text[1] == ':') cut = 1;
  std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
  // The separator stays with the folder, so "/x" gives the folder "/" and not an empty text.
  std::string folder_text = cut == std::string::npos ? std::string(".") : text.substr(0, cut + 1);
  bool folder_exists = false;
  std::string folder = voka::files::HostPathExisting(folder_text.c_str(), &folder_exists);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) folder.assign(1, '/');
  struct stat st;
  // A bad folder is told apart from a folder without a match, which gives ERROR_FILE_NOT_FOUND.
  if (!folder_exists || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  bool wildcard = voka::files::HasWildcard(pattern);
  if (!wildcard) {
    // A plain name: "name." is "name", as when opening it.
    while (pattern.size() > 1 && pattern.back() == '.' &&
           pattern.find_first_not_of('.') != std::string::npos) {
      // "name.." loses both dots, while "." and ".." consist of dots only and are kept.
      pattern.pop_back();
    }
  }

  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    voka::files::SetLastErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // A root folder has no dot entries, as on a DOS drive.
    if ((name == "." || name == "..") && folder == "/") continue;
    // A plain name is also looked up by scanning, because the host may tell case apart. Names that
    // differ only in case can then all match.
    bool match = wildcard ? voka::files::WildcardMatch(pattern, name)
                          : voka::files::SameNameIgnoringCase(pattern, name);
    if (match) names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order, so the names are sorted, with the two dot entries first.
  auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    std::string fa = a;
    std::string fb = b;
    for (char& c : fa) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (char& c : fb) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    // Names equal after folding are ordered by their raw bytes ("A" before "a"), which keeps the
    // order strict.
    return fa != fb ? fa < fb : a < b;
  });

  auto state = std::make_unique<FindState>();
  for (const std::string& name : names) {
    WIN32_FIND_DATA data;
    if (voka::files::Fill(folder, name, &data)) state->entries.push_back(data);
  }
  // Tested after Fill, so it covers both no match and matches that were all left out.
  if (state->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = state->entries[0];
  // Entry 0 has just been handed out.
  state->next = 1;
  HANDLE h = voka::files::Table().Add(std::move(state));
  // The table's 0 is turned into INVALID_HANDLE_VALUE, the failure value of this function family.
  if (h == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
  FindState* state = voka::files::Table().Get(hFindFile);
  if (state == nullptr || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // next stays at the end, so further calls keep answering ERROR_NO_MORE_FILES.
  if (state->next >= state->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = state->entries[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!voka::files::Table().Free(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

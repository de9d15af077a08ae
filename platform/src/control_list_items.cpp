/*
 * Keeps rows of text and data for list controls: sorted placement, insertion, a wrapping search
 * and copying a row out, with rows counted from 0 and -1 as the failure answer. The second part
 * turns a file pattern and DDL_ attributes into names, then sends them to a window one message at
 * a time, so that the window's own handler stores them.
 */
#include "control_list_items.h"

#include "platform/controls.h"
#include "platform/files.h"
#include "platform/windows.h"

#include <cstring>

#include <strings.h>

namespace voka {

// Passes rows that compare less or equal, ignoring case, so a duplicate goes after its equals: "b"
// into a, B, c gives 2. The rows must already be sorted, as the scan stops at the first greater
// one.
int ListItems::SortedIndex(const std::string& text) const {
  int i = 0;
  while (i < Count() && strcasecmp(items[static_cast<size_t>(i)].text.c_str(), text.c_str()) <= 0) ++i;
  return i;
}

int ListItems::Insert(int index, const std::string& text, ULONG_PTR data) {
  if (index < 0 || index > Count()) index = Count();
  ListItem it;
  if (has_strings) it.text = text;
  it.data = data;
  items.insert(items.begin() + index, it);
  return index;
}

int ListItems::Find(int start, const std::string& s, bool exact) const {
  int n = Count();
  if (n == 0) return -1;
  if (start < -1 || start >= n) start = -1;
  // The row after start comes first and start itself last: with 3 rows and start 1 the order is 2,
  // 0, 1. A start of -1 gives 0, 1, 2.
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const std::string& t = items[static_cast<size_t>(i)].text;
    if (exact ? strcasecmp(t.c_str(), s.c_str()) == 0
              : (t.size() >= s.size() && strncasecmp(t.c_str(), s.c_str(), s.size()) == 0))
      return i;
  }
  return -1;
}

LRESULT ListItems::CopyText(int i, LPARAM dest) const {
  if (!Valid(i) || dest == 0) return -1;
  const ListItem& it = items[static_cast<size_t>(i)];
  if (!has_strings) {
    memcpy(reinterpret_cast<void*>(dest), &it.data, sizeof it.data);
    return sizeof it.data;
  }
  // The terminating zero is copied but not counted in the result, so dest needs TextLength + 1
  // bytes.
  memcpy(reinterpret_cast<char*>(dest), it.text.c_str(), it.text.size() + 1);
  return static_cast<LRESULT>(it.text.size());
}

LRESULT ListItems::TextLength(int i) const {
  if (!Valid(i)) return -1;
  return has_strings ? static_cast<LRESULT>(items[static_cast<size_t>(i)].text.size())
                     : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

// A file is listed when every special attribute it has (read-only,
// hidden, system) was asked for. With DDL_EXCLUSIVE only files having one
// of the attributes asked for are, or plain files when no attribute and no
// folders are asked for. Folders need DDL_DIRECTORY.
bool DirectoryListing(UINT attributes, const char* spec, std::vector<std::string>* names) {
  if (names == nullptr) return false;
  names->clear();
  std::string pattern = spec != nullptr && *spec != '\0' ? spec : "*.*";
  if (pattern.back() == '/' || pattern.back() == '\\') pattern += "*.*";
  const DWORD kSpecial = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const DWORD kKinds = kSpecial | FILE_ATTRIBUTE_ARCHIVE;
  bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
  DWORD asked = attributes & kKinds;
  std::vector<std::string> folders;
  WIN32_FIND_DATA fd;
  HANDLE f = FindFirstFile(pattern.c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) {
    // A folder that exists but holds nothing matching is an empty listing.
    std::string folder = pattern;
    size_t slash = folder.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    DWORD a = GetFileAttributes(folder.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  do {
    std::string name = fd.cFileName;
    DWORD a = fd.dwFileAttributes;
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
      // The parent entry stays, listed as "[..]".
      if (name != "." && (attributes & DDL_DIRECTORY)) folders.push_back("[" + name + "]");
      continue;
    }
    bool take;
    // For a read-only hidden file with only hidden asked for, the exclusive test takes it; the
    // other test skips it, since read-only is left over.
    if (exclusive) take = (a & asked) != 0 || (asked == 0 && (attributes & DDL_DIRECTORY) == 0 && (a & kSpecial) == 0);
    else take = (a & kSpecial & ~asked) == 0;
    if (take) names->push_back(name);
  } while (FindNextFile(f, &fd));
  FindClose(f);
  names->insert(names->end(), folders.begin(), folders.end());
  return true;
}

LRESULT AddDirectoryNames(HWND h, UINT add_msg, UINT attributes, const char* spec, LRESULT error) {
  std::vector<std::string> names;
  if (!DirectoryListing(attributes, spec, &names)) return error;
  // An empty listing also returns error.
  LRESULT last = error;
  for (const std::string& n : names) {
    LRESULT i = SendMessageA(h, add_msg, 0, reinterpret_cast<LPARAM>(n.c_str()));
    // Names added before a refusal stay in the control.
    if (i < 0) return i;
    last = i;
  }
  return last;
}

}  // namespace voka

#include "control_list_items.h"

#include <cstring>

#include <strings.h>

namespace voka {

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
  memcpy(reinterpret_cast<char*>(dest), it.text.c_str(), it.text.size() + 1);
  return static_cast<LRESULT>(it.text.size());
}

LRESULT ListItems::TextLength(int i) const {
  if (!Valid(i)) return -1;
  return has_strings ? static_cast<LRESULT>(items[static_cast<size_t>(i)].text.size())
                     : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

}  // namespace voka

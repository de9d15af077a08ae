// The item list that list boxes and combo boxes share: texts (or item
// data alone for owner-drawn lists without strings), sorted insertion and
// the two documented searches.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <vector>

namespace voka {

struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // rows of variable height: this row's (0: the list's)
};

class ListItems {
 public:
  std::vector<ListItem> items;
  bool has_strings = true;

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  // The application value of item i; false (nothing read or stored) for
  // an index outside the list.
  bool GetData(int i, ULONG_PTR* data) const {
    if (!Valid(i)) return false;
    *data = items[static_cast<size_t>(i)].data;
    return true;
  }
  bool SetData(int i, ULONG_PTR data) {
    if (!Valid(i)) return false;
    items[static_cast<size_t>(i)].data = data;
    return true;
  }
  // Sorted place for text (case-insensitive, stable: after equal items).
  int SortedIndex(const std::string& text) const;
  // Inserts at index (-1: the end); returns the index.
  int Insert(int index, const std::string& text, ULONG_PTR data);
  // First item from after start (wrapping) whose text begins with (prefix)
  // or equals (exact) s, case-insensitively; -1 when none.
  int Find(int start, const std::string& s, bool exact) const;
  // Copies item i's text (or its item data, in lists without strings) to
  // dest and answers its length; -1 for a bad index or no buffer.
  LRESULT CopyText(int i, LPARAM dest) const;
  // Length of item i's text (the item data's size without strings); -1 for
  // a bad index.
  LRESULT TextLength(int i) const;
};

// The names LB_DIR and CB_DIR add for a path with wildcards and DDL_*
// attributes: matching files, then matching folders as "[name]" (no "."
// entry); there are no drives to add. False when the folder cannot be
// read (or the path is missing).
bool DirectoryListing(UINT attributes, const char* spec, std::vector<std::string>* names);

// LB_DIR and CB_DIR: adds those names through the control's own add
// message (so a sorted list sorts them); the last name's index, the add
// message's error as soon as one fails, or `error` when the folder cannot
// be read or nothing is added.
LRESULT AddDirectoryNames(HWND h, UINT add_msg, UINT attributes, const char* spec, LRESULT error);

}  // namespace voka

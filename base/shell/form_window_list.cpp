// The open form windows by database, most recently activated first; an
// entry with database id -1 ends the list.
#include "base/shell/form_windows.h"

#include "core/framework/window_ops.h"

namespace {

// Keeps a fixed table of database and window pairs, packed from index 0, in which the first id of
// -1 marks the end. Lookups by database go through FindFormWindowEntry, and moves and removals
// keep the table packed, so an index holds good only until the next such change. The list never
// frees a window; it only passes the stored pointers on.
struct Entry {
  int32_t databaseId;
  QELWindowRecord* window;
};

struct List {
  Entry entries[kMaxFormWindows];
  List() {
    for (Entry& e : entries) e = {-1, nullptr};
  }
  int32_t Count() const {
    int32_t n = 0;
    while (n < kMaxFormWindows && entries[n].databaseId != -1) ++n;
    return n;
  }
};

List& L() {
  static List list;
  return list;
}

}  // namespace

int32_t FindFormWindowEntry(int32_t databaseId) {
  if (databaseId == -1) return -1;
  List& l = L();
  for (int32_t i = 0; i < l.Count(); ++i)
    if (l.entries[i].databaseId == databaseId) return i;
  return -1;
}

// A new entry goes to the end, so it ranks last until MoveFormWindowEntryToFront is called for it.
// An id of -1, a database already listed and a full table give 0.
int32_t AddFormWindowEntry(int32_t databaseId, QELWindowRecord* window) {
  List& l = L();
  int32_t n = l.Count();
  if (databaseId == -1 || FindFormWindowEntry(databaseId) >= 0 || n >= kMaxFormWindows) return 0;
  l.entries[n] = {databaseId, window};
  return 1;
}

int32_t MoveFormWindowEntryToFront(int32_t databaseId) {
  int32_t at = FindFormWindowEntry(databaseId);
  if (at < 0) return 0;
  List& l = L();
  Entry moved = l.entries[at];
  // The entries ahead of the found one move back one place and keep their order: ids 5, 7, 9
  // become 9, 5, 7 when 9 is moved.
  for (int32_t i = at; i > 0; --i) l.entries[i] = l.entries[i - 1];
  l.entries[0] = moved;
  return 1;
}

int32_t RemoveFormWindowEntry(int32_t databaseId) {
  int32_t at = FindFormWindowEntry(databaseId);
  if (at < 0) return 0;
  List& l = L();
  // Closing the gap matters because an id of -1 in the middle would hide the entries behind it
  // from Count.
  for (int32_t i = at; i + 1 < kMaxFormWindows; ++i) l.entries[i] = l.entries[i + 1];
  l.entries[kMaxFormWindows - 1] = {-1, nullptr};
  return 1;
}

int32_t GetFormWindowEntryDB(int32_t index) {
  List& l = L();
  if (index < 0 || index >= l.Count()) return -1;
  return l.entries[index].databaseId;
}

QELWindowRecord* GetFormWindowEntryWindow(int32_t index) {
  List& l = L();
  if (index < 0 || index >= l.Count()) return nullptr;
  return l.entries[index].window;
}

int32_t ActivateFormWindowOfDB(int32_t databaseId) {
  int32_t at = FindFormWindowEntry(databaseId);
  if (at < 0) return 0;
  QELMakeWindowActive(L().entries[at].window);
  return 1;
}

int32_t ShowFormWindowOfDB(int32_t databaseId, int32_t show) {
  int32_t at = FindFormWindowEntry(databaseId);
  if (at < 0) return 0;
  QELShowWindow(L().entries[at].window, show);
  return 1;
}

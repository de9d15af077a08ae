// The global atom table, shared by the user's suite processes: one private
// file in the runtime folder, changed under an exclusive lock. Without a
// runtime folder the table is the process's own.
#include "instance_files.h"
#include "platform/dde.h"
#include "platform/voka_home.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace voka {
namespace {

constexpr size_t kMaxTable = 1 << 20;
constexpr size_t kMaxName = 255;

struct Row {
  ATOM atom;
  uint32_t count;
  std::string name;
};

// Allocated once and never deleted, so the lock and the rows stay usable while static destructors
// run at exit.
std::mutex& LocalMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<Row>& LocalRows() {
  static auto* rows = new std::vector<Row>;
  return *rows;
}

// Rows with a zero count or an atom outside 0xC000 to 0xFFFF are dropped. Text that is no number
// reads as 0 and drops out the same way.
std::vector<Row> Parse(const std::string& data) {
  std::vector<Row> rows;
  for (const auto& f : SplitThreeFields(data)) {
    unsigned long atom = strtoul(f[0].c_str(), nullptr, 10);
    unsigned long count = strtoul(f[1].c_str(), nullptr, 10);
    if (atom < 0xC000 || atom > 0xFFFF || count == 0) continue;
    rows.push_back(Row{static_cast<ATOM>(atom), static_cast<uint32_t>(count), f[2]});
  }
  return rows;
}

std::string Format(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows)
    out += std::to_string(r.atom) + "\t" + std::to_string(r.count) + "\t" + r.name + "\n";
  return out;
}

// Runs the change on the table; it answers whether it changed the rows.
template <typename F>
auto WithTable(F change) {
  // Held for the whole change, so a change must not call WithTable again: the mutex is not
  // recursive.
  std::lock_guard<std::mutex> guard(LocalMutex());
  std::string dir = VokaRuntimeDir();
  // Here the change edits the live rows directly, so its changed flag has no use.
  if (dir.empty()) return change(LocalRows()).second;
  int lock = open((dir + "/atoms.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock >= 0) flock(lock, LOCK_EX);
  std::string data;
  std::vector<Row> rows;
  if (ReadPrivateFile(dir + "/atoms", &data, kMaxTable)) rows = Parse(data);
  auto [changed, result] = change(rows);
  if (changed) WritePrivateFileAtomically(dir + "/atoms", Format(rows));
  // Closing the descriptor gives up the flock, so it must come after the write.
  if (lock >= 0) close(lock);
  return result;
}

// "#n" names the integer atom n.
ATOM IntegerAtom(LPCSTR name) {
  if (name == nullptr) return 0;
  // Such a pointer is itself the number and points at nothing, so this test must come before
  // name[0] is read.
  if (IS_INTRESOURCE(name)) return static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  if (name[0] != '#') return 0;
  char* end = nullptr;
  unsigned long v = strtoul(name + 1, &end, 10);
  // "#123" gives 123; "#", "#12x", "#0" and "#49152" give 0, and the callers go on to treat them
  // as string names.
  return end != name + 1 && *end == '\0' && v > 0 && v < 0xC000 ? static_cast<ATOM>(v) : 0;
}

// A tab or newline inside a name would break the row format that Format writes and Parse splits.
bool Usable(LPCSTR name) { return name != nullptr && name[0] != '\0' && strlen(name) <= kMaxName && !strchr(name, '\n') && !strchr(name, '\t'); }

}  // namespace
}  // namespace voka

using namespace voka;

ATOM GlobalAddAtomA(LPCSTR name) {
  if (ATOM a = IntegerAtom(name)) return a;
  if (!Usable(name)) return 0;
  return WithTable([&](std::vector<Row>& rows) -> std::pair<bool, ATOM> {
    for (Row& r : rows) {
      // Case is ignored and the first spelling stays: adding "Foo", then "FOO", gives one atom
      // with count 2.
      if (strcasecmp(r.name.c_str(), name) == 0) {
        ++r.count;
        return {true, r.atom};
      }
    }
    // Takes the lowest free atom. The counter is wider than ATOM because a 16-bit one would wrap
    // after 0xFFFF and never end the loop.
    for (uint32_t a = 0xC000; a <= 0xFFFF; ++a) {
      bool used = false;
      for (const Row& r : rows) used = used || r.atom == a;
      if (used) continue;
      rows.push_back(Row{static_cast<ATOM>(a), 1, name});
      return {true, static_cast<ATOM>(a)};
    }
    return {false, 0};
  });
}

ATOM GlobalFindAtomA(LPCSTR name) {
  if (ATOM a = IntegerAtom(name)) return a;
  if (!Usable(name)) return 0;
  return WithTable([&](std::vector<Row>& rows) -> std::pair<bool, ATOM> {
    for (const Row& r : rows)
      if (strcasecmp(r.name.c_str(), name) == 0) return {false, r.atom};
    return {false, 0};
  });
}

ATOM GlobalDeleteAtom(ATOM atom) {
  // Integer atoms have no row and no count, so deleting one succeeds at once.
  if (atom < 0xC000) return 0;
  return WithTable([&](std::vector<Row>& rows) -> std::pair<bool, ATOM> {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].atom != atom) continue;
      if (--rows[i].count == 0) rows.erase(rows.begin() + static_cast<long>(i));
      return {true, 0};
    }
    // An unknown atom comes back as the failure value; 0 means success.
    return {false, atom};
  });
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0 || atom == 0) return 0;
  std::string name;
  if (atom < 0xC000) {
    name = "#" + std::to_string(atom);
  } else {
    bool found = WithTable([&](std::vector<Row>& rows) -> std::pair<bool, bool> {
      for (const Row& r : rows) {
        if (r.atom == atom) {
          // Copied out because rows read from the file are gone once WithTable returns.
          name = r.name;
          return {false, true};
        }
      }
      return {false, false};
    });
    if (!found) {
      buffer[0] = '\0';
      return 0;
    }
  }
  // Leaves room for the terminator: "Atoms" with size 4 yields "Ato" and returns 3.
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

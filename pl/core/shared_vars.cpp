// The global table of shared variables and their pool.
#include "pl/core/shared_vars.h"

#include "pl/core/pl_errors.h"
#include "pl/core/program_table.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

// Shared variables are records in one vector, with their bytes packed back to back in one pool,
// both held in the file-wide state g. Registering finds a name or appends a record at the end of
// the pool, and the address lookups turn a record plus a byte offset into a PL address. Ending a
// scope or removing a name sets the record's scope to 0 and compacts, which shifts later indices
// and offsets down.
struct PLSharedVar {
  char name[33];
  uint8_t type;
  uint16_t size;
  int scope;  // 0 marks an entry to be removed
  int32_t offset;
};

struct SharedState {
  bool created = false;
  std::vector<PLSharedVar> vars;
  std::vector<uint8_t> pool;
  int32_t used = 0;
  // Starts at 1 because scope 0 is the removal mark.
  int scope = 1;
};

SharedState g;

void Compact() {
  std::vector<PLSharedVar> kept;
  int32_t total = 0;
  for (PLSharedVar v : g.vars) {
    if (v.scope == 0) continue;
    // Records stand in pool order, so total never exceeds v.offset and bytes only move down; the
    // ranges can overlap, hence memmove. With sizes 4, 8 and 4 and the middle one removed, the
    // last moves from offset 12 to 4.
    memmove(g.pool.data() + total, g.pool.data() + v.offset, v.size);
    v.offset = total;
    total += v.size;
    kept.push_back(v);
  }
  g.vars = kept;
  g.used = total;
  g.pool.resize(static_cast<size_t>(total));
}

}  // namespace

bool InitSharedVarTable(int flag) {
  if (flag == 0) {
    g = SharedState();
    return true;
  }
  if (!g.created) {
    g.vars.reserve(kMaxSharedVars);
    g.created = true;
  }
  g.vars.clear();
  g.used = 0;
  return true;
}

int RegisterSharedVar(const char* name, int type, int size, int* state) {
  int existing = FindSharedVar(name);
  if (existing > 0) {
    PLSharedVar& v = g.vars[existing - 1];
    if (v.type != type)
      PLReportError(kErrFormatted, "Shared Variable Error - Not compatible variable TYPE");
    if (v.size != size)
      PLReportError(kErrFormatted, "Shared Variable Error - Not compatible variable SIZE");
    *state = 1;
    // A mismatch is only reported: the caller still gets the existing variable, with its first
    // type and size.
    return existing - 1;
  }
  if (static_cast<int>(g.vars.size()) >= kMaxSharedVars) {
    PLReportError(kErrSharedTableFull);
    *state = -2;
    return -1;
  }
  if (size < 0 || g.used + size > kSharedPoolMax) {
    PLReportError(kErrSharedNoRoom);
    *state = -2;
    return -1;
  }
  PLSharedVar v{};
  // At most 32 characters are kept; the zeroed record supplies the terminator.
  size_t n = strnlen(name, 32);
  memcpy(v.name, name, n);
  v.type = static_cast<uint8_t>(type);
  v.size = static_cast<uint16_t>(size);
  v.scope = g.scope;
  v.offset = g.used;
  g.used += size;
  // Resizing may move the pool, so a pointer taken from SharedPool earlier must be fetched again.
  g.pool.resize(static_cast<size_t>(g.used), 0);
  g.vars.push_back(v);
  *state = 0;
  return static_cast<int>(g.vars.size()) - 1;
}

int FindSharedVar(const char* name) {
  for (size_t i = 0; i < g.vars.size(); ++i)
    if (strncasecmp(g.vars[i].name, name, 32) == 0) return static_cast<int>(i) + 1;
  return 0;
}

int GetSharedVarIndex(int number) {
  PLProgram* p = CurrentPLProgram();
  if (p == nullptr || number < 0 || number >= static_cast<int>(p->sharedMap.size())) return -1;
  return p->sharedMap[static_cast<size_t>(number)];
}

int32_t SharedVarAddress(int number, int32_t offset, int32_t len) {
  int index = GetSharedVarIndex(number - 1);
  if (index < 0 || index >= static_cast<int>(g.vars.size())) return 0;
  const PLSharedVar& v = g.vars[static_cast<size_t>(index)];
  // A program may declare the variable larger than it is stored: accesses
  // are held to the stored size.
  if (offset < 0 || len < 0 || static_cast<int64_t>(offset) + len > v.size) return 0;
  // Pool offsets stay far below the base, so a valid address is negative and 0 can only mean
  // failure. Byte 2 of a variable at offset 4 gives 4 + 2 - 131069 = -131063.
  return v.offset + offset - kSharedBase;
}

int32_t SharedVarAddressByIndex(int index1, int32_t offset) {
  if (index1 < 1 || index1 > static_cast<int>(g.vars.size())) return 0;
  const PLSharedVar& v = g.vars[static_cast<size_t>(index1 - 1)];
  if (offset < 0 || offset >= v.size) return 0;
  return v.offset + offset - kSharedBase;
}

int BeginSharedVarScope() { return ++g.scope; }

void EndSharedVarScope() {
  // A variable found again in an inner scope keeps the scope it was created in, so it outlives the
  // inner one.
  for (PLSharedVar& v : g.vars)
    if (v.scope == g.scope) v.scope = 0;
  Compact();
  if (g.scope > 1) --g.scope;
}

void RemoveSharedVar(const char* name) {
  int i = FindSharedVar(name);
  if (i == 0) return;
  g.vars[static_cast<size_t>(i - 1)].scope = 0;
  Compact();
}

void ResetSharedVars() {
  g.vars.clear();
  g.used = 0;
  g.scope = 1;
}

uint8_t* SharedPool() { return g.pool.data(); }
int32_t SharedPoolUsed() { return g.used; }
int SharedVarCount() { return static_cast<int>(g.vars.size()); }

}  // namespace pl

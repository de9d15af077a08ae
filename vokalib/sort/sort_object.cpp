// Sort objects and their instructions. Every call locks the block itself
// (locks nest), so a caller may hold its own lock; only SrtResizeObj and a
// full add move the block.
#include "vokalib/sort/sort_object.h"
#include "vokalib/sort/srt_layer.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Keeps a whole sort in one global memory block: a header, then capacity slots of which the first
// count are in use. Each access goes through Lock, which checks the header against the block's
// real size before At computes slot addresses. Inserting and removing shift the slots so that the
// used ones stay contiguous, and both set the modified mark. ReadSortObject and MakeSortObject
// convert between the block and SortContents, the form used for comparing and packing. Addresses
// inside the block hold only until it is unlocked or resized.
constexpr int32_t kInitialCapacity = 4;

// Four slots take 72 + 4 * 536 = 2216 bytes.
int32_t BlockSize(int32_t capacity) {
  return static_cast<int32_t>(sizeof(SortObjectHeader) + sizeof(SortInstruction) * static_cast<size_t>(capacity));
}

// The header of a locked block when the block is as large as it says.
SortObjectHeader* Lock(QELGlobalHandle sort) {
  // A null result leaves no lock behind, so callers unlock only after a non-null one.
  if (!sort) return nullptr;
  auto* header = static_cast<SortObjectHeader*>(QELGlobalLock(sort));
  if (!header) return nullptr;
  int32_t size = QELGlobalSize(sort);
  // Dividing the size avoids the overflow that multiplying a damaged capacity could cause. A block
  // of 2216 bytes allows (2216 - 72) / 536 = 4 slots.
  if (size < static_cast<int32_t>(sizeof(SortObjectHeader)) || header->capacity < 0 || header->count < 0 ||
      header->count > header->capacity || header->capacity > (size - 72) / 536) {
    QELGlobalUnlock(sort);
    return nullptr;
  }
  return header;
}

// Does not check the index; callers keep it within the used slots, or one past them as the end of
// a move.
SortInstruction* At(SortObjectHeader* header, int32_t index) {
  return reinterpret_cast<SortInstruction*>(reinterpret_cast<char*>(header) + 72 + 536 * static_cast<size_t>(index));
}

// Clearing the field first leaves no remains of a longer earlier text and guarantees the closing
// zero. Text beyond size - 1 bytes is cut, and a null text empties the field.
void CopyField(char* out, size_t size, const char* text) {
  std::memset(out, 0, size);
  if (text) std::strncpy(out, text, size - 1);
}

// A null level path is allowed and means the root, but the field path is required. The limit of
// 263 leaves room for the closing zero in a 264-byte field.
bool Fits(const char* each, const char* by) {
  return (!each || std::strlen(each) <= kSortPathMax) && by && std::strlen(by) <= kSortPathMax;
}

}  // namespace

QELGlobalHandle SrtNewObj() {
  QELGlobalHandle sort = qelGlobalAlloc(BlockSize(kInitialCapacity));
  if (!sort) return 0;
  auto* header = static_cast<SortObjectHeader*>(QELGlobalLock(sort));
  header->capacity = kInitialCapacity;
  QELGlobalUnlock(sort);
  return sort;
}

QELGlobalHandle SrtCopyObj(QELGlobalHandle sort) {
  SortObjectHeader* header = Lock(sort);
  if (!header) return 0;
  // Sized by capacity rather than count, so the copy keeps the spare slots, as well as the name
  // and the modified mark.
  int32_t size = BlockSize(header->capacity);
  QELGlobalHandle copy = qelGlobalAlloc(size);
  if (copy) {
    std::memcpy(QELGlobalLock(copy), header, static_cast<size_t>(size));
    QELGlobalUnlock(copy);
  }
  QELGlobalUnlock(sort);
  return copy;
}

void SrtDeleteObj(QELGlobalHandle sort) {
  if (sort) qelGlobalFree(sort);
}

int32_t SrtKeyCnt(QELGlobalHandle sort) {
  SortObjectHeader* header = Lock(sort);
  if (!header) return 0;
  int32_t count = header->count;
  QELGlobalUnlock(sort);
  return count;
}

// The second argument is the number of slots to add, not the new total.
QELGlobalHandle SrtResizeObj(QELGlobalHandle sort, int32_t more) {
  SortObjectHeader* header = Lock(sort);
  if (!header || more < 0 || more > 10000) {
    if (header) QELGlobalUnlock(sort);
    return 0;
  }
  int32_t capacity = header->capacity + more;
  // The lock is released first because reallocating may move the block; the old header pointer is
  // stale afterwards and is fetched again.
  QELGlobalUnlock(sort);
  if (!qelGlobalReAlloc(sort, BlockSize(capacity))) return 0;
  header = static_cast<SortObjectHeader*>(QELGlobalLock(sort));
  header->capacity = capacity;
  QELGlobalUnlock(sort);
  return sort;
}

// Valid positions run from 0 to count, where count appends. Returns the position, or -1 with no
// instruction added.
int32_t SrtInsertInstruction(QELGlobalHandle sort, int32_t index, const char* each, const char* by,
                             int32_t ascending) {
  if (!Fits(each, by)) return -1;
  SortObjectHeader* header = Lock(sort);
  if (!header) return -1;
  bool full = header->count >= header->capacity;
  int32_t count = header->count;
  // Growing may move the block, so what is needed is noted and the lock released before
  // SrtResizeObj runs.
  QELGlobalUnlock(sort);
  if (index < 0 || index > count) return -1;
  if (full && !SrtResizeObj(sort, kInitialCapacity)) return -1;
  header = Lock(sort);
  // Opens a gap at index: with three instructions and index 1, the last two move up one slot. The
  // ranges overlap, hence memmove.
  std::memmove(At(header, index + 1), At(header, index), sizeof(SortInstruction) * static_cast<size_t>(count - index));
  SortInstruction* instruction = At(header, index);
  CopyField(instruction->each, sizeof instruction->each, each);
  CopyField(instruction->by, sizeof instruction->by, by);
  instruction->ascending = ascending ? 1 : 0;
  instruction->kept = 0;
  header->count = count + 1;
  header->modified = 1;
  QELGlobalUnlock(sort);
  return index;
}

int32_t SrtAddInstruction(QELGlobalHandle sort, const char* each, const char* by, int32_t ascending) {
  return SrtInsertInstruction(sort, SrtKeyCnt(sort), each, by, ascending);
}

int32_t SrtRemoveInstruction(QELGlobalHandle sort, int32_t index) {
  SortObjectHeader* header = Lock(sort);
  if (!header) return 0;
  bool ok = index >= 0 && index < header->count;
  if (ok) {
    // Closes the gap: with four instructions and index 1, the last two move down one slot. The
    // vacated last slot is then cleared.
    std::memmove(At(header, index), At(header, index + 1),
                 sizeof(SortInstruction) * static_cast<size_t>(header->count - index - 1));
    std::memset(At(header, header->count - 1), 0, sizeof(SortInstruction));
    --header->count;
    header->modified = 1;
  }
  QELGlobalUnlock(sort);
  return ok ? 1 : 0;
}

// Answers two questions. With a field path it gives the index of the first match, or -1; without
// one it counts the level's instructions, or gives 0. A null level path means the root.
int32_t SrtFindInstruction(QELGlobalHandle sort, const char* each, const char* by) {
  SortObjectHeader* header = Lock(sort);
  if (!header) return by ? -1 : 0;
  int32_t result = by ? -1 : 0;
  for (int32_t i = 0; i < header->count; ++i) {
    SortInstruction* instruction = At(header, i);
    if (strcasecmp(instruction->each, each ? each : "") != 0) continue;
    if (!by) {
      ++result;
    } else if (strcasecmp(instruction->by, by) == 0) {
      result = i;
      break;
    }
  }
  QELGlobalUnlock(sort);
  return result;
}

// Order and direction count, letter case, names and descriptions do not. Two unreadable sorts are
// not the same.
int32_t SrtIsSame(QELGlobalHandle a, QELGlobalHandle b) {
  SortContents x, y;
  if (!ReadSortObject(a, &x) || !ReadSortObject(b, &y) || x.keys.size() != y.keys.size()) return 0;
  for (size_t i = 0; i < x.keys.size(); ++i)
    if (strcasecmp(x.keys[i].each.c_str(), y.keys[i].each.c_str()) != 0 ||
        strcasecmp(x.keys[i].by.c_str(), y.keys[i].by.c_str()) != 0 || x.keys[i].ascending != y.keys[i].ascending)
      return 0;
  return 1;
}

int32_t SrtIsModified(QELGlobalHandle sort) {
  SortObjectHeader* header = Lock(sort);
  if (!header) return 0;
  int32_t modified = header->modified ? 1 : 0;
  QELGlobalUnlock(sort);
  return modified;
}

// The result lives in one static buffer that the next call overwrites, so copy it to keep it.
const char* SrtObjName(QELGlobalHandle sort) {
  static char name[13];
  name[0] = '\0';
  if (SortObjectHeader* header = Lock(sort)) {
    std::memcpy(name, header->name, 12);
    name[12] = '\0';
    QELGlobalUnlock(sort);
  }
  return name;
}

void SrtSetObjID(QELGlobalHandle sort, const char* name, const char* description) {
  SortObjectHeader* header = Lock(sort);
  if (!header) return;
  // A single null argument leaves its field alone; two nulls clear both fields.
  if (name || !description) CopyField(header->name, sizeof header->name, name);
  if (description || !name) CopyField(header->description, sizeof header->description, description);
  QELGlobalUnlock(sort);
}

bool ReadSortObject(QELGlobalHandle sort, SortContents* out) {
  SortObjectHeader* header = Lock(sort);
  if (!header) return false;
  // The bounded length keeps the read inside the field even when no closing zero is there.
  out->name.assign(header->name, strnlen(header->name, 12));
  out->description.assign(header->description, strnlen(header->description, 40));
  out->keys.clear();
  for (int32_t i = 0; i < header->count; ++i) {
    SortInstruction* instruction = At(header, i);
    out->keys.push_back(SortKey{std::string(instruction->each, strnlen(instruction->each, kSortPathMax)),
                                std::string(instruction->by, strnlen(instruction->by, kSortPathMax)),
                                instruction->ascending != 0});
  }
  QELGlobalUnlock(sort);
  return true;
}

QELGlobalHandle MakeSortObject(const SortContents& contents) {
  QELGlobalHandle sort = SrtNewObj();
  if (!sort) return 0;
  SrtSetObjID(sort, contents.name.substr(0, 12).c_str(), contents.description.substr(0, 40).c_str());
  for (const SortKey& key : contents.keys)
    if (SrtAddInstruction(sort, key.each.c_str(), key.by.c_str(), key.ascending) < 0) {
      // One refused instruction, such as an overlong path, discards the whole object, so no
      // partial sort is returned.
      SrtDeleteObj(sort);
      return 0;
    }
  auto* header = static_cast<SortObjectHeader*>(QELGlobalLock(sort));
  // Each add above set the mark, so it can only be cleared once they are done.
  header->modified = 0;
  QELGlobalUnlock(sort);
  return sort;
}

// Object ID registry: a growing table with a doubly linked free list.
#include "sketch/model/obj_ids.h"

#include "core/memory/small_alloc.h"
#include "sketch/model/sketch.h"

namespace {
// Hands out object IDs from one growing table, where an ID is simply the entry's position. Entries
// in use hold an owner and an item index; free ones have owner 0 and use the same two integers as
// backward and forward links of the free list. NewSkObjID takes from the head and FreeSkObjID
// appends at the tail, so a freed number is reused as late as possible. The table is set up on
// first use.
SkObjIDEntry* g_table = nullptr;
int32_t g_size = 0;
int32_t g_free = 0;
int32_t g_head = -1;
int32_t g_tail = -1;
bool g_init = false;

bool Grow(int32_t by) {
  int64_t bytes = static_cast<int64_t>(g_size + by) * static_cast<int64_t>(sizeof(SkObjIDEntry));
  if (bytes > 0x7FFF0000) return false;
  // Work is done on a copy of the pointer, so a failed reallocation leaves the table and its
  // counters as they were.
  void* p = g_table;
  if (!p) {
    p = qelmalloc(static_cast<int32_t>(bytes));
    if (!p) return false;
  } else if (!qelrealloc(&p, static_cast<int32_t>(bytes))) {
    return false;
  }
  g_table = static_cast<SkObjIDEntry*>(p);
  int32_t firstNew = g_size;
  int32_t lastNew = g_size + by - 1;
  for (int32_t id = firstNew; id <= lastNew; ++id) {
    g_table[id].owner = 0;
    g_table[id].index = id - 1;
    g_table[id].link = id == lastNew ? -1 : id + 1;
  }
  // The new run is chained to itself by the loop; here its first entry is tied to the old tail, or
  // to -1 if the list was empty.
  g_table[firstNew].index = g_tail;
  if (g_head == -1)
    g_head = firstNew;
  else
    g_table[g_tail].link = firstNew;
  g_tail = lastNew;
  g_free += by;
  g_size += by;
  return true;
}
}  // namespace

int ReserveSkObjIDs(int32_t n) {
  if (!g_init) return InitSkObjIDTable() && (n <= g_free || ReserveSkObjIDs(n));
  if (n < 0) n = 0;
  if (g_free < n) {
    // Growth is by at least 500 entries. If that much memory is refused, exactly n is tried.
    int32_t by = n > 500 ? n : 500;
    if (!Grow(by) && !(g_table && Grow(n))) return 0;
    return 1;
  }
  if (g_head == -1 && g_free != 0) {
    int32_t walked = 0;
    int32_t id = g_tail;
    int32_t last = -1;
    // The head is rebuilt by walking back from the tail, and the free count is set to the entries
    // met.
    while (id > 0) {
      last = id;
      ++walked;
      id = g_table[id].index;
    }
    g_free = walked;
    g_head = last;
  }
  return 1;
}

int InitSkObjIDTable() {
  if (g_init) return 1;
  g_table = nullptr;
  g_size = 0;
  g_free = 0;
  g_head = g_tail = -1;
  if (!Grow(500)) return 0;
  g_init = true;
  // Entry 0 is never handed out.
  g_head = g_table[0].link;
  // Entry 1 becomes the head and 499 entries stay free. Keeping 0 out lets a zero objectID mean
  // that no ID was given yet.
  g_table[g_head].index = -1;
  g_table[0].owner = 0;
  g_table[0].link = -1;
  g_free -= 1;
  return 1;
}

void FreeSkObjIDTable() {
  qelfree(g_table);
  g_table = nullptr;
  g_size = g_free = 0;
  g_head = g_tail = -1;
  g_init = false;
}

int32_t NewSkObjID(QELGlobalHandle owner, int32_t index, int32_t link) {
  if (!g_init || g_head == -1) {
    if (!ReserveSkObjIDs(1)) return -1;
  }
  int32_t id = g_head;
  if (id < 1) return -1;
  g_head = g_table[id].link;
  if (g_head != -1)
    g_table[g_head].index = -1;
  else
    g_tail = -1;
  g_table[id].owner = owner;
  g_table[id].index = index;
  g_table[id].link = link;
  --g_free;
  return id;
}

void SetSkObjIDEntry(int32_t id, QELGlobalHandle owner, int32_t index, int32_t link) {
  // A free entry is left alone, since overwriting its links would break the free list.
  if (id < 1 || id >= g_size || g_table[id].owner == 0) return;
  g_table[id].owner = owner;
  g_table[id].index = index;
  g_table[id].link = link;
}

void FreeSkObjID(int32_t id) {
  // A free entry has no owner; freeing it again would corrupt the list.
  if (id < 1 || id >= g_size || g_table[id].owner == 0) return;
  g_table[id].owner = 0;
  g_table[id].index = g_tail;
  g_table[id].link = -1;
  if (g_tail == -1)
    g_head = id;
  else
    g_table[g_tail].link = id;
  g_tail = id;
  ++g_free;
}

int ValidSkObjID(int32_t id, QELGlobalHandle* owner, int32_t* index) {
  if (id < 1 || id >= g_size) return 0;
  // The index is written even when the answer is 0, so callers may use it just after a result of
  // 1. Sketch IDs answer 0 as well.
  if (index) *index = g_table[id].index;
  if (g_table[id].index == kSketchIDIndex) return 0;
  if (owner) *owner = g_table[id].owner;
  return g_table[id].owner != 0 ? 1 : 0;
}

int IsSkObjIDAt(int32_t id, int32_t index) {
  return id >= 1 && id < g_size && g_table[id].index == index && g_table[id].owner != 0;
}

int32_t GetSketchID(Sketch* sketch) {
  if (!sketch) return 0;
  if (sketch->objectID == 0) sketch->objectID = NewSkObjID(sketch->self, kSketchIDIndex, 0);
  return sketch->objectID;
}

int32_t GetObjID(Sketch* sketch, int32_t item) {
  if (!sketch || item < 0 || item >= sketch->itemCount || !sketch->items[item].rec) return 0;
  if (sketch->objectID == 0) GetSketchID(sketch);
  SkObjHeader* h = SkHeader(sketch, item);
  // IDs are made on first request, so items nobody asks about use no entry.
  if (h->objectID == 0) h->objectID = NewSkObjID(sketch->self, item, item);
  return h->objectID;
}

int32_t GetObjIndexFromID(Sketch* sketch, int32_t id) {
  QELGlobalHandle owner = 0;
  int32_t index = -1;
  if (!sketch || id <= 0 || !ValidSkObjID(id, &owner, &index)) return -1;
  // An ID that belongs to another sketch answers -1.
  return owner == sketch->self ? index : -1;
}

const SkObjIDEntry* GetSkObjIDTable() { return g_table; }
int32_t GetSkObjIDTableSize() { return g_size; }
int32_t GetSkObjIDFreeCountForTest() { return g_free; }

// Record sets: a header block and a records block that grows by the
// set's growth step.
#include "core/records/record_set.h"

#include "core/memory/byte_ops.h"

#include <cstring>

namespace {

// Lives alone in the block named by the set's handle; the records sit in a second block, so that
// one can be reallocated while the set's handle stays the same. capacity counts records, not
// bytes, and records stays 0 until the first append.
struct SetHeader {
  int32_t first;
  int32_t record_size;
  int32_t capacity;
  int32_t last;  // number of records - 1
  int32_t growth;
  QELGlobalHandle records;
};

// Copies the header out, so callers work on a local copy that goes stale once another call writes
// the set. False for a null handle or a block that cannot be locked.
bool Read(QELRecordSet set, SetHeader* header) {
  if (set == 0) return false;
  const void* bytes = QELGlobalLock(set);
  if (bytes == nullptr) return false;
  std::memcpy(header, bytes, sizeof *header);
  QELGlobalUnlock(set);
  return true;
}

void Write(QELRecordSet set, const SetHeader& header) {
  void* bytes = QELGlobalLock(set);
  if (bytes == nullptr) return;
  std::memcpy(bytes, &header, sizeof header);
  QELGlobalUnlock(set);
}

// Index of the first record equal to record, -1 when none.
int32_t Find(const SetHeader& header, const void* record) {
  if (header.records == 0 || header.last < 0) return -1;
  const char* records = static_cast<const char*>(QELGlobalLock(header.records));
  if (records == nullptr) return -1;
  int32_t found = -1;
  for (int32_t i = 0; i <= header.last; ++i) {
    // Whole records are compared, so padding bytes inside a record count too.
    if (std::memcmp(records + static_cast<int64_t>(i) * header.record_size, record,
                    static_cast<size_t>(header.record_size)) == 0) {
      found = i;
      break;
    }
  }
  QELGlobalUnlock(header.records);
  return found;
}

// Adds room for growth more records and changes only the caller's header copy, which the caller
// must then Write. A new set of 4-byte records goes from capacity 0 to 16, a block of 64 bytes.
bool Grow(SetHeader* header) {
  int64_t capacity = static_cast<int64_t>(header->capacity) + header->growth;
  int64_t bytes = capacity * header->record_size;
  // The product is formed in 64 bits, so an oversized request is refused before the cast to
  // int32_t could cut it.
  if (bytes >= INT32_MAX) return false;
  QELGlobalHandle records = header->records == 0
                                ? qelGlobalAlloc(static_cast<int32_t>(bytes))
                                : qelGlobalReAlloc(header->records, static_cast<int32_t>(bytes));
  if (records == 0) return false;
  header->records = records;
  header->capacity = static_cast<int32_t>(capacity);
  return true;
}

// Copies record i of the set out of or into the records block.
bool Transfer(const SetHeader& header, int32_t offset, void* out, const void* in) {
  // Callers check offset against last first; nothing here does. Get passes only out and Put only
  // in.
  char* records = static_cast<char*>(QELGlobalLock(header.records));
  if (records == nullptr) return false;
  char* at = records + static_cast<int64_t>(offset) * header.record_size;
  if (out != nullptr) QELmemmove(out, at, header.record_size);
  if (in != nullptr) QELmemmove(at, in, header.record_size);
  QELGlobalUnlock(header.records);
  return true;
}

// Calls visit on the records in order until it returns false. The visitor must not add to or
// remove from source, because the count and the pointer are taken once at the start. An empty set
// is a success.
int ForEach(QELRecordSet source, bool (*visit)(const void* record, void* context),
            void* context) {
  SetHeader header;
  if (!Read(source, &header)) return 0;
  if (header.records == 0 || header.last < 0) return 1;
  const char* records = static_cast<const char*>(QELGlobalLock(header.records));
  if (records == nullptr) return 0;
  bool ok = true;
  for (int32_t i = 0; i <= header.last && ok; ++i) {
    ok = visit(records + static_cast<int64_t>(i) * header.record_size, context);
  }
  QELGlobalUnlock(header.records);
  return ok ? 1 : 0;
}

// Add answers 0 for a duplicate, which counts as going on here, so repeated records do not end the
// walk.
bool AddTo(const void* record, void* target) {
  return QELRecordSetAdd(*static_cast<QELRecordSet*>(target), record) >= 0;
}

struct IntersectContext {
  QELRecordSet other;
  QELRecordSet target;
};

bool AddIfInOther(const void* record, void* context) {
  auto* c = static_cast<IntersectContext*>(context);
  if (QELRecordSetContains(c->other, record)) QELRecordSetAdd(c->target, record);
  return true;
}

}  // namespace

QELRecordSet QELNewRecordSet(int32_t record_size) {
  if (record_size <= 0) return 0;
  QELRecordSet set = qelGlobalAlloc(static_cast<int32_t>(sizeof(SetHeader)));
  if (set == 0) return 0;
  // No records block yet: last is -1, and capacity 0 makes the first append allocate.
  Write(set, SetHeader{0, record_size, 0, -1, 16, 0});
  return set;
}

void QELFreeRecordSet(QELRecordSet set) {
  SetHeader header;
  if (!Read(set, &header)) return;
  qelGlobalFree(header.records);
  qelGlobalFree(set);
}

int QELRecordSetSetFirst(QELRecordSet set, int32_t index) {
  SetHeader header;
  if (!Read(set, &header)) return 0;
  header.first = index;
  Write(set, header);
  return 1;
}

int QELRecordSetSetGrowth(QELRecordSet set, int32_t growth) {
  SetHeader header;
  if (growth <= 0 || !Read(set, &header)) return 0;
  header.growth = growth;
  Write(set, header);
  return 1;
}

int QELRecordSetGet(QELRecordSet set, int32_t index, void* record) {
  SetHeader header;
  if (record == nullptr || !Read(set, &header) || header.records == 0) return 0;
  // With first 10 and two records, index 11 gives offset 1 and is valid, while 12 gives 2, past
  // last. The 64-bit difference cannot wrap.
  int64_t offset = static_cast<int64_t>(index) - header.first;
  if (offset < 0 || offset > header.last) return 0;
  return Transfer(header, static_cast<int32_t>(offset), record, nullptr) ? 1 : 0;
}

int QELRecordSetPut(QELRecordSet set, int32_t index, const void* record) {
  SetHeader header;
  if (record == nullptr || !Read(set, &header) || header.records == 0) return 0;
  int64_t offset = static_cast<int64_t>(index) - header.first;
  if (offset < 0 || offset > header.last) return 0;
  return Transfer(header, static_cast<int32_t>(offset), nullptr, record) ? 1 : 0;
}

int QELRecordSetGetFirst(QELRecordSet set, void* record) {
  // On an empty set offset 0 exceeds last, which is -1, so Get answers 0.
  return QELRecordSetGet(set, QELRecordSetFirstIndex(set), record);
}

int QELRecordSetAppend(QELRecordSet set, const void* record) {
  SetHeader header;
  if (record == nullptr || !Read(set, &header)) return 0;
  if (header.last + 1 >= header.capacity && !Grow(&header)) return 0;
  // The header is written before the record because Put reads it afresh and refuses an offset
  // beyond the stored last.
  header.last += 1;
  Write(set, header);
  return QELRecordSetPut(set, header.first + header.last, record);
}

int32_t QELRecordSetFirstIndex(QELRecordSet set) {
  SetHeader header;
  return Read(set, &header) ? header.first : 0;
}

int32_t QELRecordSetLastIndex(QELRecordSet set) {
  SetHeader header;
  return Read(set, &header) ? header.first + header.last : -1;
}

int32_t QELRecordSetCount(QELRecordSet set) {
  SetHeader header;
  return Read(set, &header) ? header.last + 1 : 0;
}

void QELRecordSetClear(QELRecordSet set) {
  SetHeader header;
  if (!Read(set, &header)) return;
  // The records block and its capacity are kept for later appends.
  header.last = -1;
  Write(set, header);
}

int QELRecordSetContains(QELRecordSet set, const void* record) {
  SetHeader header;
  if (record == nullptr || !Read(set, &header)) return 0;
  return Find(header, record) >= 0 ? 1 : 0;
}

int QELRecordSetAdd(QELRecordSet set, const void* record) {
  if (QELRecordSetContains(set, record)) return 0;
  return QELRecordSetAppend(set, record);
}

int QELRecordSetRemove(QELRecordSet set, const void* record) {
  SetHeader header;
  if (record == nullptr || !Read(set, &header)) return 0;
  int32_t index = Find(header, record);
  if (index < 0) return 0;
  char* records = static_cast<char*>(QELGlobalLock(header.records));
  if (records == nullptr) return 0;
  int64_t size = header.record_size;
  // Closes the gap by moving the later records down one place, which keeps their order. Removing
  // index 20 of forty 4-byte records moves 19 of them, 76 bytes; removing the last moves none.
  QELmemmove(records + index * size, records + (index + 1) * size,
             static_cast<int32_t>((header.last - index) * size));
  QELGlobalUnlock(header.records);
  header.last -= 1;
  Write(set, header);
  return 1;
}

int QELRecordSetCopy(QELRecordSet destination, QELRecordSet source) {
  SetHeader to;
  SetHeader from;
  if (!Read(destination, &to) || !Read(source, &from)) return 0;
  if (to.record_size != from.record_size) return 0;
  // Clearing the destination would empty the source when both are the same set.
  if (destination == source) return 1;
  QELRecordSetClear(destination);
  // Going through Add drops repeats, so {5, 5, 6} arrives as {5, 6}. The destination keeps its own
  // first index and growth.
  return ForEach(source, AddTo, &destination);
}

QELRecordSet QELRecordSetUnion(QELRecordSet a, QELRecordSet b) {
  SetHeader ha;
  SetHeader hb;
  if (!Read(a, &ha) || !Read(b, &hb) || ha.record_size != hb.record_size) return 0;
  QELRecordSet result = QELNewRecordSet(ha.record_size);
  if (result == 0) return 0;
  // From {1, 2} and {2, 3} the first walk adds 1 and 2, the second only 3. The result is numbered
  // from 0 whatever the first indexes of a and b.
  if (!ForEach(a, AddTo, &result) || !ForEach(b, AddTo, &result)) {
    QELFreeRecordSet(result);
    return 0;
  }
  return result;
}

QELRecordSet QELRecordSetIntersection(QELRecordSet a, QELRecordSet b) {
  SetHeader ha;
  SetHeader hb;
  if (!Read(a, &ha) || !Read(b, &hb) || ha.record_size != hb.record_size) return 0;
  QELRecordSet result = QELNewRecordSet(ha.record_size);
  if (result == 0) return 0;
  IntersectContext from_a{b, result};
  IntersectContext from_b{a, result};
  // The first walk puts the common records in a's order; those met again in the second are already
  // there and Add refuses them. For {1, 2} and {2, 3} that leaves {2}.
  ForEach(a, AddIfInOther, &from_a);
  ForEach(b, AddIfInOther, &from_b);
  return result;
}

// Record stacks: the header lives in a movable block, the records in a
// second one, record 0 the oldest.
#include "core/records/record_stack.h"

#include "core/memory/byte_ops.h"

#include <cstring>

namespace {

// Both blocks keep their size for the stack's life; capacity counts records and top is the index
// of the newest one.
struct StackHeader {
  int32_t capacity;
  int32_t record_size;
  int32_t top;  // -1 when empty
  int32_t flags;
  QELGlobalHandle records;
};

bool Read(QELStack stack, StackHeader* header) {
  if (stack == 0) return false;
  const void* bytes = QELGlobalLock(stack);
  if (bytes == nullptr) return false;
  std::memcpy(header, bytes, sizeof *header);
  QELGlobalUnlock(stack);
  return true;
}

void Write(QELStack stack, const StackHeader& header) {
  void* bytes = QELGlobalLock(stack);
  if (bytes == nullptr) return;
  std::memcpy(bytes, &header, sizeof header);
  QELGlobalUnlock(stack);
}

}  // namespace

QELStack QELCreateStack(int32_t record_size, int32_t capacity, int32_t flags) {
  if (record_size <= 0 || capacity <= 0) return 0;
  // Keeping the total below INT32_MAX also bounds the int32_t offsets that push and pop compute.
  int64_t total = static_cast<int64_t>(record_size) * capacity;
  if (total >= INT32_MAX) return 0;
  QELStack stack = qelGlobalAlloc(static_cast<int32_t>(sizeof(StackHeader)));
  if (stack == 0) return 0;
  QELGlobalHandle records = qelGlobalAlloc(static_cast<int32_t>(total));
  // The header block is already allocated here and must go back, as the caller gets no handle to
  // free it with.
  if (records == 0) {
    qelGlobalFree(stack);
    return 0;
  }
  Write(stack, StackHeader{capacity, record_size, -1, flags, records});
  return stack;
}

void QELFreeStack(QELStack stack) {
  StackHeader header;
  if (!Read(stack, &header)) return;
  qelGlobalFree(header.records);
  qelGlobalFree(stack);
}

int QELPushStack(QELStack stack, const void* record) {
  StackHeader header;
  if (record == nullptr || !Read(stack, &header)) return 0;
  char* records = static_cast<char*>(QELGlobalLock(header.records));
  if (records == nullptr) return 0;
  // With capacity 3 holding A, B, C, a push of D moves B and C down and lowers top from 2 to 1;
  // the code below then stores D at index 2. At capacity 1 nothing is moved and top becomes -1.
  if (header.top + 1 == header.capacity && (header.flags & kQELStackDropOldest)) {
    QELmemmove(records, records + header.record_size,
               (header.capacity - 1) * header.record_size);
    header.top -= 1;
  }
  int result = 0;
  // Still false for a full stack without the flag, which leaves the records as they were and
  // answers 0.
  if (header.top + 1 < header.capacity) {
    header.top += 1;
    QELmemmove(records + header.top * header.record_size, record, header.record_size);
    result = 1;
  }
  QELGlobalUnlock(header.records);
  Write(stack, header);
  return result;
}

int QELPopStack(QELStack stack, void* record) {
  StackHeader header;
  if (!Read(stack, &header) || header.top < 0) return 0;
  const char* records = static_cast<const char*>(QELGlobalLock(header.records));
  if (records == nullptr) return 0;
  // A null record pops the top without copying it out.
  if (record != nullptr) {
    QELmemmove(record, records + header.top * header.record_size, header.record_size);
  }
  QELGlobalUnlock(header.records);
  header.top -= 1;
  Write(stack, header);
  return 1;
}

int QELIsStackEmpty(QELStack stack) {
  StackHeader header;
  // A stack that cannot be read counts as empty, in line with pop answering 0 for it.
  if (!Read(stack, &header)) return 1;
  return header.top < 0 ? 1 : 0;
}

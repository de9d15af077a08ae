// The record pool: a chain of movable blocks from which the variable-size
// item records of a sketch are carved. Records are named by numbers that
// never repeat within a pool (32 bits wide), never span blocks, and start
// at addresses aligned for any record struct. Blocks normally grow in
// steps up to 32000 bytes of records and then new blocks are chained; a
// record too large for such a block gets a block of its own.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// Header at the start of every pool block; the record area follows.
struct SkPoolBlock {
  int32_t blockSize;    // record area bytes (the block's capacity)
  int32_t growthStep;   // bytes added when the block or pool grows
  void* lastAddress;    // where the block lay when last locked
  QELGlobalHandle ownHandle;
  QELGlobalHandle nextHandle;  // 0 for the last block
  SkPoolBlock* next;    // valid while the chain is locked
  int32_t firstRecord;  // offset of the first record, -1 when none
  int32_t lastRecord;   // offset of the last record, -1 when none
  int32_t end;          // first free byte of the record area
  uint32_t nextNumber;  // first block only; starts at 1
  int32_t freedBytes;   // released from the middle since the last squeeze
  int32_t moved;        // record addresses may have changed
  uint32_t serial;      // names the block within its pool for its lifetime
  uint32_t nextSerial;  // first block only
  int32_t squeezed;     // record offsets changed since last cleared
};

// Header in front of every record's payload.
struct SkPoolRecHeader {
  uint32_t number;
  int32_t length;  // payload bytes (rounded) + header
  int32_t next;    // offset of the next record in this block, 0 = none
  int32_t reserved;
};

constexpr int32_t kPoolBlockHeader = 80;
constexpr int32_t kPoolRecHeader = static_cast<int32_t>(sizeof(SkPoolRecHeader));
constexpr int32_t kPoolMaxBlockBytes = 32000;
constexpr int32_t kPoolSqueezeBytes = 5000;
constexpr int32_t kSketchPoolStep = 2960;

static_assert(sizeof(SkPoolBlock) <= kPoolBlockHeader, "block header fits");

// A new pool made for `bytes` bytes of records; unlocked. 0 on failure.
QELGlobalHandle NewRecordPool(int32_t bytes, int32_t step);
// Locks every block of the chain; the first block, or null.
SkPoolBlock* LockRecordPool(QELGlobalHandle pool);
void UnlockRecordPool(SkPoolBlock* first);
void FreeRecordPool(QELGlobalHandle pool);
QELGlobalHandle DuplicateRecordPool(QELGlobalHandle pool);
// Adds a record of `length` payload bytes copied from src (zero-filled when
// src is null). Answers its number and payload address, or 0 on failure.
// The pool handle may change. The pool must not be locked by the caller.
uint32_t AddPoolRecord(QELGlobalHandle* pool, const void* src, int32_t length, void** out);
// The same, also answering where the record lies: its block's serial and
// its offset in the block's record area.
uint32_t AddPoolRecordAt(QELGlobalHandle* pool, const void* src, int32_t length, void** out,
                         uint32_t* serial, int32_t* offset);
// The same on a pool whose whole chain the caller holds locked (as a
// locked sketch does): blocks that grow are moved under the hold, *first
// follows the first block and its moved flag tells that records moved.
uint32_t AddHeldPoolRecord(QELGlobalHandle* pool, SkPoolBlock** first, const void* src, int32_t length,
                           void** out, uint32_t* serial, int32_t* offset);
// Releases a record known to lie in the block with the given serial.
void FreeLockedPoolRecordIn(SkPoolBlock* first, uint32_t serial, uint32_t number);
// The payload address of the record at an offset of a block, or null when
// the block is not in the locked chain.
void* PoolRecordAddress(SkPoolBlock* first, uint32_t serial, int32_t offset);
void FreePoolRecord(QELGlobalHandle* pool, uint32_t number);
void FreeLockedPoolRecord(SkPoolBlock* first, uint32_t number);
// Finds a record in a locked pool, starting in *cursor at *hint (an offset
// + 1, 0 for the block's first record). Null when the number is unknown.
void* LookupPoolRecord(SkPoolBlock** cursor, SkPoolBlock* first, uint32_t number, int32_t* hint);
// The offset of a payload address inside its block's record area.
int32_t PoolRecordOffset(const SkPoolBlock* block, const void* payload);
// Squeezes every block and shrinks those with more than `percent` free.
void CompactRecordPool(QELGlobalHandle* pool, int32_t percent);

// Introspection for tests and benchmarks.
int32_t RecordPoolBlockCountForTest(QELGlobalHandle pool);
// Record-area capacity of block i (0-based), -1 when there is none.
int32_t RecordPoolBlockBytesForTest(QELGlobalHandle pool, int32_t i);

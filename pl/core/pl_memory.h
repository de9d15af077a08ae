// The PL address space and dynamic memory: New'd blocks, temporaries and
// host blocks live in one memory table and are reached through negative PL
// addresses (-131070 and below); the stack, string constants and shared
// pool have bands of their own. PLAddressToPointer is the only way from a
// PL address to memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pl {

inline constexpr int32_t kDynamicBase = 131070;
inline constexpr uint32_t kMaxNewSize = 65535;

bool InitPLMemoryTable(int flag);

// Memory of len bytes at a PL address, all of them inside one area. Nil
// reports 26896, anything else outside every area 26897; both stop the run
// (outside a run they answer null).
uint8_t* PLResolve(int32_t address, uint32_t len);
uint8_t* PLAddressToPointer(int32_t address);
// Memory at address and the number of bytes from it to the end of its area
// (for terminated texts, which are read up to their terminator or that end).
uint8_t* PLResolveSpan(int32_t address, uint32_t* available);
// The same without a report: null for an address that names no memory.
uint8_t* PLPeekSpan(int32_t address, uint32_t* available);
// The same without any report: null when the address is not valid.
uint8_t* PLPeekAddress(int32_t address, uint32_t len);

// New of size bytes into the pointer variable at varAddress.
void PLNew(int32_t varAddress, uint32_t size);
// New whose address is returned (0 when refused).
int32_t PLNewBlock(uint32_t size);
void PLDispose(int32_t varAddress);
void PLDisposeAddress(int32_t blockAddress);
void PLRegisterHostBlock(int32_t varAddress, uint8_t* memory, uint32_t size);
// Makes a temporary holding a copy of the bytes; its PL address (the caller
// pushes the reference). Stops the run when no temporary can be made.
int32_t PLMakeTempBlock(const uint8_t* bytes, uint32_t size);
// A temporary of size bytes that starts with the first count of the bytes
// (at most size) and is zero after them.
int32_t PLMakeTempBlockPadded(const uint8_t* bytes, uint32_t count, uint32_t size);
void ReleasePLMemoryAbove(int slot, int level);
void FreePLProgramMemory(int slot);
void FlushTempBlocks();
void CompactPLMemoryTable();
// Flushes the release queue when more than five temporaries wait in it.
void ReleaseQueuedTemps();
int PLQueuedTempCountForTest();
size_t PLMemoryEntryCount();

// Moves the running total forward (tests of the address limit).
void PLSetMemoryTotalForTest(uint64_t total);

}  // namespace pl

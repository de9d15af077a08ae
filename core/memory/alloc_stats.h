// Allocation statistics for debugging: counts of allocation, reallocation
// and zero-size allocation calls and of requested sizes in 16-byte buckets,
// written to the debugger output when switched off. Passive until switched
// on.
#pragma once

#include <cstdint>

// Non-zero switches the statistics on afresh; 0 switches them off and
// writes the report.
void qelAllocStatistics(int on);

// Read access for tests and tools; bucket 200 holds every request of 3200
// bytes and more. All zero while the statistics are off.
struct QELAllocStatisticsView {
  int32_t on;
  int32_t alloc_calls;
  int32_t realloc_calls;
  int32_t zero_calls;
  int32_t bucket[201];
};
QELAllocStatisticsView qelGetAllocStatistics();

// Called by the block allocator.
void qelCountAllocCall(int32_t n);
void qelCountReAllocCall(int32_t n);

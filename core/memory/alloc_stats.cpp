// Allocation statistics. The bucket array is itself taken from the small
// allocator, so the flag is cleared while it is allocated and freed, to keep
// the statistics' own blocks out of the counts.
#include "core/memory/alloc_stats.h"

#include "core/memory/small_alloc.h"
#include "platform/platform.h"

#include <cstdio>

namespace {

constexpr int32_t kBuckets = 201;

struct Statistics {
  int32_t on = 0;
  int32_t alloc_calls = 0;
  int32_t realloc_calls = 0;
  int32_t zero_calls = 0;
  int32_t* buckets = nullptr;
};

Statistics g_stats;

void CountBucket(int32_t n) {
  if (n < 0 || g_stats.buckets == nullptr) return;
  int32_t bucket = n / 16;
  if (bucket > 200) bucket = 200;
  g_stats.buckets[bucket] += 1;
}

void WriteLine(const char* format, int32_t a, int32_t b = 0, int32_t c = 0) {
  char line[200];
  std::snprintf(line, sizeof line, format, a, b, c);
  OutputDebugString(line);
}

}  // namespace

void qelCountAllocCall(int32_t n) {
  if (!g_stats.on) return;
  g_stats.alloc_calls += 1;
  // Zero-size requests are worth knowing about: they usually mean a caller
  // allocates before it knows what it will hold.
  if (n == 0) g_stats.zero_calls += 1;
  CountBucket(n);
}

void qelCountReAllocCall(int32_t n) {
  if (!g_stats.on) return;
  g_stats.realloc_calls += 1;
  CountBucket(n);
}

void qelAllocStatistics(int on) {
  if (on) {
    g_stats.on = 0;
    g_stats.alloc_calls = 0;
    g_stats.realloc_calls = 0;
    g_stats.zero_calls = 0;
    qelfree(g_stats.buckets);
    g_stats.buckets = static_cast<int32_t*>(qelcalloc(4, kBuckets));
    g_stats.on = g_stats.buckets != nullptr ? 1 : 0;
    return;
  }
  g_stats.on = 0;
  if (g_stats.buckets == nullptr) return;
  WriteLine("QELGlobalAllocCall: %d\n", g_stats.alloc_calls);
  WriteLine("QELGlobalReAllocCall: %d\n", g_stats.realloc_calls);
  WriteLine("AllocZeroCalls: %d\n", g_stats.zero_calls);
  // The last bucket collects every large request and is not listed.
  for (int32_t b = 0; b < kBuckets - 1; ++b) {
    if (g_stats.buckets[b] > 0) {
      WriteLine("From %d to %d: %d\n", 16 * b, 16 * b + 15, g_stats.buckets[b]);
    }
  }
  qelfree(g_stats.buckets);
  g_stats.buckets = nullptr;
}

QELAllocStatisticsView qelGetAllocStatistics() {
  QELAllocStatisticsView view{};
  if (!g_stats.on) return view;
  view.on = 1;
  view.alloc_calls = g_stats.alloc_calls;
  view.realloc_calls = g_stats.realloc_calls;
  view.zero_calls = g_stats.zero_calls;
  for (int32_t b = 0; b < kBuckets; ++b) view.bucket[b] = g_stats.buckets[b];
  return view;
}

// The performance data of the registry: RegQueryValueEx on
// HKEY_PERFORMANCE_DATA answers a block in the documented binary layout
// (data block, object type, counter definitions, instances with their
// counter blocks), little-endian, built afresh on each query. It serves one
// object, "Process" (title index 230), over the processes of this user, with
// the counters "Working Set" (180) and "ID Process" (784); the last instance
// is "_Total" with id 0. Other object indexes answer a block without
// objects. The title names live in the value "Counters" of
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Perflib\009,
// which the registry provides when it is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

#define HKEY_PERFORMANCE_DATA ((HKEY)0x80000004u)

// Byte sizes and offsets of the layout, for readers that walk it.
#define PERF_DATA_BLOCK_SIZE 88u
#define PERF_OBJECT_TYPE_SIZE 64u
#define PERF_COUNTER_DEFINITION_SIZE 40u
#define PERF_INSTANCE_DEFINITION_SIZE 24u
#define PERF_NO_INSTANCES (-1)
#define PERF_NO_UNIQUE_ID (-1)
#define PERF_COUNTER_RAWCOUNT 0x00010000u
#define PERF_COUNTER_LARGE_RAWCOUNT 0x00010100u
#define PERF_DETAIL_NOVICE 100u

namespace voka {

// One process as the performance data reports it.
struct PerfProcess {
  uint32_t id = 0;
  std::string name;  // UTF-8, the program's file name without folder
  uint64_t working_set = 0;
};

// The processes of this user, by ascending id.
std::vector<PerfProcess> PerfUserProcesses();

// The block for a query text ("Global", "230", "230 232", ...) over the
// given processes.
std::vector<uint8_t> PerfDataBlock(const std::string& query, const std::vector<PerfProcess>& processes);

// The "Counters" text: index, name, ..., each NUL-terminated, then a NUL.
std::string PerfCounterTitles();

// The registry's side: the query of HKEY_PERFORMANCE_DATA.
LONG PerfQueryValue(LPCSTR value_name, LPDWORD type, LPBYTE data, LPDWORD size);

}  // namespace voka

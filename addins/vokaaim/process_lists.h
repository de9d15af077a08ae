// The running programs as the add-in manager sees them: on Windows NT the
// "Process" object of the registry's performance data, on Windows 95 the
// tool-help functions of KERNEL32 (which this system does not have, so that
// branch gives its empty items). Used by the applications and modules items
// of the system report and by IsProgramRunning (12073).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vokaaim {

// True on Windows NT (GetVersion's top bit clear): the performance data
// branch. Tests may pretend to run on either system.
bool UsesPerformanceData();
void SetWindowsVersionForTesting(int nt);  // 1 NT, 0 Windows 95, -1 as reported

// The pairs of the value "Counters" of the performance titles (language 009):
// index text and name, in their order. False when the key or value cannot
// be read.
bool ReadCounterTitles(std::vector<std::pair<std::string, std::string>>* titles);

// HKEY_PERFORMANCE_DATA queried by an object's index text into a zeroed
// buffer of the first size, grown by step while the answer is
// ERROR_MORE_DATA. False on any other failure or without the "PERF"
// signature.
bool QueryPerformanceObject(const std::string& index, size_t first_size, size_t step, std::vector<uint8_t>* block);

struct PerfInstance {
  std::u16string name;
  bool has_id = false;  // the counter asked for was found
  uint32_t id = 0;
};

// The instances of the block's first object, with the value of the counter
// whose title index is given (a 32-bit value). False when the block is
// malformed or holds no object.
bool ReadPerfInstances(const std::vector<uint8_t>& block, uint32_t counter_index, std::vector<PerfInstance>* instances);

// 12073: a program with a top-level window whose process name contains the
// name (ignoring case).
bool IsProgramRunning(const std::string& name);

// The process names (for the applications and modules items): the user's
// own programs, each converted name of at most 16 characters as the system
// gives it ("unknown" when it cannot be converted, empty when longer), the
// total of all processes left out; at most 255 entries.
std::vector<std::string> PerfProcessNames();

}  // namespace vokaaim

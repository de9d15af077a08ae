// The performance data block of HKEY_PERFORMANCE_DATA, built from /proc.
#include "platform/performance_data.h"

#include "platform/byte_order.h"
#include "platform/charset.h"
#include "platform/errors.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace voka {
namespace {

// Builds a Windows performance data block describing the user's processes. PerfQueryValue gathers
// them from /proc through PerfUserProcesses, has PerfDataBlock lay them out as one byte vector,
// and copies that to the caller under the registry's size rules. The vector grows from front to
// back, so places in it are kept as offsets and the total lengths are filled in last. The title
// numbers tie the block to the names that PerfCounterTitles lists.
constexpr uint32_t kProcessTitle = 230;
constexpr uint32_t kWorkingSetTitle = 180;
constexpr uint32_t kIdProcessTitle = 784;
constexpr uint32_t kCounterBlockSize = 24;  // length, padding, working set (8), id (4), padding
// Counted from the start of an instance's counter block; the padding before it puts the 64-bit
// value on an 8-byte boundary.
constexpr uint32_t kWorkingSetOffset = 8;
constexpr uint32_t kIdProcessOffset = 16;

// Rounds up to a multiple of 8: 98 becomes 104, and 104 stays.
size_t Align8(size_t n) { return (n + 7) & ~static_cast<size_t>(7); }

// The caller must already have sized out for the text and its zero, 2 * (length + 1) bytes from
// at.
void PutWide(std::vector<uint8_t>& out, size_t at, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) PutLE16(&out[at + 2 * i], static_cast<uint16_t>(text[i]));
  PutLE16(&out[at + 2 * text.size()], 0);
}

// Reads to the end instead of asking for a size, because files in /proc usually report 0. A file
// that cannot be opened gives an empty string, which callers take as a process that is gone.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's file name: the executable's, else the kernel's short name.
std::string ProcessName(const std::string& dir) {
  char target[4096];
  // readlink writes no terminating zero, so one byte is kept free for it.
  ssize_t n = readlink((dir + "/exe").c_str(), target, sizeof target - 1);
  if (n > 0) {
    target[n] = '\0';
    std::string path = target;
    // Linux adds this suffix to the link when the executable has been removed or replaced;
    // "/opt/app (deleted)" must still give "app".
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
      path.resize(path.size() - deleted.size());
    }
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!base.empty()) return base;
  }
  std::string comm = ReadSmallFile(dir + "/comm");
  while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
  return comm;
}

// Which objects a query asks for: "Global" all, else a list of indexes.
bool WantsProcess(const std::string& query) {
  if (query.empty() || strcasecmp(query.c_str(), "Global") == 0) return true;
  std::istringstream words(query);
  std::string word;
  while (words >> word) {
    char* end = nullptr;
    unsigned long index = std::strtoul(word.c_str(), &end, 10);
    // The whole word must be a number: "2 230" matches at its second word, while "230x" stops at
    // the x and does not.
    if (end != word.c_str() && *end == '\0' && index == kProcessTitle) return true;
  }
  return false;
}

// Writes 40 bytes from at, which out must already hold. The offset is the value's place inside
// each instance's counter block, so it has to agree with where PerfDataBlock stores the value.
void PutCounter(std::vector<uint8_t>& out, size_t at, uint32_t title, uint32_t type, uint32_t size,
                uint32_t offset) {
  PutLE32(&out[at + 0], PERF_COUNTER_DEFINITION_SIZE);
  PutLE32(&out[at + 4], title);
  PutLE32(&out[at + 8], 0);
  PutLE32(&out[at + 12], title + 1);  // the help text's index
  PutLE32(&out[at + 16], 0);
  PutLE32(&out[at + 20], 0);  // default scale
  PutLE32(&out[at + 24], PERF_DETAIL_NOVICE);
  PutLE32(&out[at + 28], type);
  PutLE32(&out[at + 32], size);
  PutLE32(&out[at + 36], offset);
}

}  // namespace

std::vector<PerfProcess> PerfUserProcesses() {
  std::vector<PerfProcess> list;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return list;
  uid_t me = getuid();
  long page = sysconf(_SC_PAGESIZE);
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    unsigned long id = std::strtoul(entry->d_name, &end, 10);
    // Keeps only the entries named by a process id; names such as "self" or "meminfo" fail the
    // number test.
    if (end == entry->d_name || *end != '\0' || id == 0 || id > UINT32_MAX) continue;
    std::string dir = std::string("/proc/") + entry->d_name;
    struct stat st;
    // A process can end between readdir and here, so a failed stat skips it and is no error.
    if (stat(dir.c_str(), &st) != 0 || st.st_uid != me) continue;
    // Kernel threads (and processes that have ended) have no command line:
    // they are no program of the user's, even for root.
    if (ReadSmallFile(dir + "/cmdline").empty()) continue;
    PerfProcess p;
    p.id = static_cast<uint32_t>(id);
    p.name = ProcessName(dir);
    if (p.name.empty()) continue;  // ended while it was read
    unsigned long long pages_total = 0, resident = 0;
    std::istringstream statm(ReadSmallFile(dir + "/statm"));
    // The second field of statm is the resident size in pages: 512 pages of 4096 bytes give
    // 2097152.
    if (statm >> pages_total >> resident) p.working_set = resident * static_cast<unsigned long long>(page);
    list.push_back(std::move(p));
  }
  closedir(proc);
  // readdir promises no order, so sorting by id keeps the instances in a repeatable one.
  std::sort(list.begin(), list.end(), [](const PerfProcess& a, const PerfProcess& b) { return a.id < b.id; });
  return list;
}

std::vector<uint8_t> PerfDataBlock(const std::string& query, const std::vector<PerfProcess>& processes) {
  const std::u16string system_name = u"VOKA";
  // The four letters and their zero take 10 bytes after the fixed part; rounding up lets the
  // object that follows start on an 8-byte boundary.
  size_t header = Align8(PERF_DATA_BLOCK_SIZE + 2 * (system_name.size() + 1));
  std::vector<uint8_t> out(header, 0);
  const char16_t signature[] = u"PERF";
  // Four UTF-16 units without a zero fill bytes 0 to 7, right up to the next field at 8.
  for (int i = 0; i < 4; ++i) PutLE16(&out[2 * i], static_cast<uint16_t>(signature[i]));
  PutLE32(&out[8], 1);   // little-endian
  PutLE32(&out[12], 1);  // version
  PutLE32(&out[16], 1);  // revision
  PutLE32(&out[24], static_cast<uint32_t>(header));
  PutLE32(&out[32], kProcessTitle);  // default object
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm utc;
  gmtime_r(&now.tv_sec, &utc);
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions; the weekday is 0 for
  // Sunday in both forms.
  const uint16_t system_time[8] = {static_cast<uint16_t>(utc.tm_year + 1900), static_cast<uint16_t>(utc.tm_mon + 1),
                                   static_cast<uint16_t>(utc.tm_wday),        static_cast<uint16_t>(utc.tm_mday),
                                   static_cast<uint16_t>(utc.tm_hour),        static_cast<uint16_t>(utc.tm_min),
                                   static_cast<uint16_t>(utc.tm_sec),         static_cast<uint16_t>(now.tv_nsec / 1000000)};
  for (int i = 0; i < 8; ++i) PutLE16(&out[36 + 2 * i], system_time[i]);
  struct timespec mono;
  clock_gettime(CLOCK_MONOTONIC, &mono);
  // The monotonic clock is not moved when the wall clock is set, so two samples can be subtracted.
  // 2.5 seconds give 25000000 counts.
  uint64_t ticks = static_cast<uint64_t>(mono.tv_sec) * 10000000u + static_cast<uint64_t>(mono.tv_nsec) / 100u;
  PutLE64(&out[56], ticks);       // performance time, in 100 ns counts
  PutLE64(&out[64], 10000000u);   // its frequency
  // 100 ns since 1601, as the system time in file-time units.
  uint64_t file_time = (static_cast<uint64_t>(now.tv_sec) + 11644473600ull) * 10000000u +
                       static_cast<uint64_t>(now.tv_nsec) / 100u;
  PutLE64(&out[72], file_time);
  PutLE32(&out[80], static_cast<uint32_t>(2 * (system_name.size() + 1)));
  PutLE32(&out[84], PERF_DATA_BLOCK_SIZE);
  PutWide(out, PERF_DATA_BLOCK_SIZE, system_name);

  uint32_t objects = 0;
  // When the query names other objects only, the block is just the header with an object count of
  // 0.
  if (WantsProcess(query)) {
    objects = 1;
    // An offset and not a pointer, because each later resize may move the bytes.
    size_t object = out.size();
    const uint32_t counters = 2;
    uint32_t definition = PERF_OBJECT_TYPE_SIZE + counters * PERF_COUNTER_DEFINITION_SIZE;
    out.resize(object + definition, 0);
    std::vector<PerfProcess> instances = processes;
    PerfProcess total;
    total.name = "_Total";
    // The extra instance carries the sum of the working sets, so three processes are reported as
    // four instances.
    for (const PerfProcess& p : processes) total.working_set += p.working_set;
    instances.push_back(total);
    PutLE32(&out[object + 4], definition);
    PutLE32(&out[object + 8], PERF_OBJECT_TYPE_SIZE);
    PutLE32(&out[object + 12], kProcessTitle);
    PutLE32(&out[object + 20], kProcessTitle + 1);
    PutLE32(&out[object + 28], PERF_DETAIL_NOVICE);
    PutLE32(&out[object + 32], counters);
    PutLE32(&out[object + 36], 0);
    PutLE32(&out[object + 40], static_cast<uint32_t>(instances.size()));
    PutLE32(&out[object + 44], 0);  // names in UTF-16
    PutLE64(&out[object + 48], ticks);
    PutLE64(&out[object + 56], 10000000u);
    size_t at = object + PERF_OBJECT_TYPE_SIZE;
    PutCounter(out, at, kWorkingSetTitle, PERF_COUNTER_LARGE_RAWCOUNT, 8, kWorkingSetOffset);
    PutCounter(out, at + PERF_COUNTER_DEFINITION_SIZE, kIdProcessTitle, PERF_COUNTER_RAWCOUNT, 4, kIdProcessOffset);
    for (const PerfProcess& p : instances) {
      std::u16string name = VokaToUtf16(p.name, CP_UTF8);
      uint32_t name_bytes = static_cast<uint32_t>(2 * (name.size() + 1));
      // Padding after the name keeps the counter block aligned; "_Total" needs 14 bytes with its
      // zero.
      uint32_t length = static_cast<uint32_t>(Align8(PERF_INSTANCE_DEFINITION_SIZE + name_bytes));
      size_t instance = out.size();
      // The space must exist before the writes below, and its zero fill supplies the fields and
      // padding they leave out.
      out.resize(instance + length + kCounterBlockSize, 0);
      PutLE32(&out[instance + 0], length);
      PutLE32(&out[instance + 12], static_cast<uint32_t>(PERF_NO_UNIQUE_ID));
      PutLE32(&out[instance + 16], PERF_INSTANCE_DEFINITION_SIZE);
      PutLE32(&out[instance + 20], name_bytes);
      PutWide(out, instance + PERF_INSTANCE_DEFINITION_SIZE, name);
      size_t block = instance + length;
      PutLE32(&out[block], kCounterBlockSize);
      PutLE64(&out[block + kWorkingSetOffset], p.working_set);
      PutLE32(&out[block + kIdProcessOffset], p.id);
    }
    // Known only after the last instance has been added; a reader steps over the object by this
    // length.
    PutLE32(&out[object + 0], static_cast<uint32_t>(out.size() - object));
  }
  PutLE32(&out[20], static_cast<uint32_t>(out.size()));
  PutLE32(&out[28], objects);
  return out;
}

// Each number and title ends in a zero, and one more zero closes the list. The text therefore
// holds zeros inside and must be handled by its size. The entries 180, 230 and 784 must match the
// constants used in the block.
std::string PerfCounterTitles() {
  const char* const pairs[][2] = {{"1", "1847"},        {"2", "System"},           {"4", "Memory"},
                                  {"6", "% Processor Time"}, {"180", "Working Set"}, {"230", "Process"},
                                  {"784", "ID Process"}};
  std::string text;
  for (const auto& pair : pairs) {
    text += pair[0];
    text += '\0';
    text += pair[1];
    text += '\0';
  }
  text += '\0';
  return text;
}

// A null data pointer asks for the size alone, and a buffer that is too small gets ERROR_MORE_DATA
// with the size needed. The block is built anew on each call, so it may have grown since the size
// was asked for and callers should be ready to retry. A null value name acts as an empty query,
// which includes the process object.
LONG PerfQueryValue(LPCSTR value_name, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<uint8_t> block = PerfDataBlock(value_name == nullptr ? std::string() : value_name, PerfUserProcesses());
  if (type != nullptr) *type = REG_BINARY;
  if (size == nullptr) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(block.size());
  if (data == nullptr) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  memcpy(data, block.data(), block.size());
  *size = needed;
  return ERROR_SUCCESS;
}

}  // namespace voka

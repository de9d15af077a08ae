// GetSystemInfo and GlobalMemoryStatus from the machine (platform/system_info.h).
#include "platform/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Answers questions about the processor, memory and system from uname, sysconf and /proc, gathered
// anew on each call unless a test has stored a substitute. Each flag says whether the value beside
// it holds such a substitute, and this lock guards the flags and values. The getters check their
// flag first and return the stored copy; otherwise they release the lock before probing the
// machine. Passing null to a setter brings the real figures back.
std::mutex g_lock;
bool g_hasInfo = false;
SYSTEM_INFO g_info;
bool g_hasMemory = false;
MEMORYSTATUS g_memory;
bool g_hasMachine = false;
VokaMachineFacts g_machine;

// Stops at 4 GiB less one byte: 8 GiB cut to 32 bits would read as 0.
SIZE_T Capped(unsigned long long bytes) {
  return static_cast<SIZE_T>(bytes > 0xFFFFFFFFull ? 0xFFFFFFFFull : bytes);
}

// A /proc/meminfo line's amount in bytes; 0 when the key is missing.
unsigned long long MemInfo(const char* text, const char* key) {
  const char* at = std::strstr(text, key);
  if (at == nullptr) return 0;
  unsigned long long kb = 0;
  if (std::sscanf(at + std::strlen(key), " %llu", &kb) != 1) return 0;
  // The file counts in units of 1024 bytes, so "MemTotal: 2048 kB" gives 2097152.
  return kb * 1024ull;
}

// The text of a small /proc file.
std::string ProcText(const char* path) {
  std::string text;
  if (FILE* f = std::fopen(path, "r")) {
    // Read piece by piece until the end, because /proc files do not announce their size. The loop
    // stops once about 1 MiB is collected; a file that cannot be opened gives an empty text.
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20)) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// The first "key : value" line's value of /proc/cpuinfo among the keys
// the architectures use for the model.
std::string ProcessorModel() {
  const std::string info = ProcText("/proc/cpuinfo");
  // The order is the preference: the whole text is searched for one key before the next is tried.
  for (const char* key : {"model name", "Model", "cpu model", "Processor", "cpu"}) {
    size_t at = 0;
    while ((at = info.find(key, at)) != std::string::npos) {
      // The key must begin a line and have only blanks before the colon, so "cpu MHz : 2000" does
      // not count as "cpu".
      bool lineStart = at == 0 || info[at - 1] == '\n';
      size_t colon = info.find(':', at);
      size_t end = info.find('\n', at);
      if (lineStart && colon != std::string::npos && colon < end &&
          info.find_first_not_of(" \t", at + strlen(key)) == colon) {
        std::string value = info.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
        // A value of blanks alone is erased entirely here, and the search goes on.
        value.erase(0, value.find_first_not_of(" \t"));
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        if (!value.empty()) return value;
      }
      at += strlen(key);
    }
  }
  return std::string();
}

}  // namespace

void VokaGetMachineFacts(VokaMachineFacts* facts) {
  if (facts == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_hasMachine) {
      *facts = g_machine;
      return;
    }
  }
  VokaMachineFacts out;
  struct utsname name;
  if (uname(&name) == 0) {
    out.system = name.sysname;
    out.release = name.release;
  }
  out.processor = ProcessorModel();
  // Without a model name, the machine's architecture name has to do.
  if (out.processor.empty() && uname(&name) == 0) out.processor = name.machine;
  const std::string mem = ProcText("/proc/meminfo");
  out.totalPhys = MemInfo(mem.c_str(), "MemTotal:");
  out.availPhys = MemInfo(mem.c_str(), "MemAvailable:");
  // Kernels that do not report MemAvailable still report MemFree, a lower figure since it leaves
  // out reclaimable cache.
  if (out.availPhys == 0) out.availPhys = MemInfo(mem.c_str(), "MemFree:");
  *facts = out;
}

void VokaSetMachineFactsForTesting(const VokaMachineFacts* facts) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_hasMachine = facts != nullptr;
  if (facts != nullptr) g_machine = *facts;
}

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  if (lpSystemInfo == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_hasInfo) {
      *lpSystemInfo = g_info;
      return;
    }
  }
  SYSTEM_INFO info{};
  long page = sysconf(_SC_PAGESIZE);
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  // sysconf answers -1 when it cannot tell, hence the fallbacks here and for the processor count.
  info.dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096u;
  info.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFEFFFF);
  info.dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1u;
  // One bit per processor: four give 0xF. From 32 on the mask is simply full, which avoids a shift
  // as wide as a 32-bit type.
  info.dwActiveProcessorMask =
      info.dwNumberOfProcessors >= 32 ? 0xFFFFFFFFu : ((DWORD_PTR{1} << info.dwNumberOfProcessors) - 1);
  info.dwProcessorType = PROCESSOR_INTEL_PENTIUM;
  info.dwAllocationGranularity = 65536;
  info.wProcessorLevel = 5;
  *lpSystemInfo = info;
}

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
  if (lpBuffer == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_hasMemory) {
      *lpBuffer = g_memory;
      // Set on the copy, so a test need not fill in the length.
      lpBuffer->dwLength = sizeof(MEMORYSTATUS);
      return;
    }
  }
  // One byte is kept for the NUL that the string search relies on. If the file cannot be opened,
  // the text stays empty and the physical and page file figures come out 0.
  char text[8192] = {};
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    size_t n = std::fread(text, 1, sizeof text - 1, f);
    text[n] = '\0';
    std::fclose(f);
  }
  unsigned long long total = MemInfo(text, "MemTotal:");
  unsigned long long avail = MemInfo(text, "MemAvailable:");
  if (avail == 0) avail = MemInfo(text, "MemFree:");
  unsigned long long swapTotal = MemInfo(text, "SwapTotal:");
  unsigned long long swapFree = MemInfo(text, "SwapFree:");
  MEMORYSTATUS m{};
  m.dwLength = sizeof(MEMORYSTATUS);
  // 1000 in total with 250 available gives 75 percent. Limiting the available amount to the total
  // keeps the unsigned subtraction from wrapping.
  m.dwMemoryLoad = total > 0 ? static_cast<DWORD>((total - (avail < total ? avail : total)) * 100 / total) : 0;
  m.dwTotalPhys = Capped(total);
  m.dwAvailPhys = Capped(avail);
  // Memory and swap are added in 64 bits and only then capped.
  m.dwTotalPageFile = Capped(total + swapTotal);
  m.dwAvailPageFile = Capped(avail + swapFree);
  // The size of the address range GetSystemInfo reports, from 0x10000 through 0x7FFEFFFF.
  m.dwTotalVirtual = 0x7FFE0000u;
  m.dwAvailVirtual = 0x7FFE0000u;
  *lpBuffer = m;
}

void VokaSetSystemInfoForTesting(const SYSTEM_INFO* info) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_hasInfo = info != nullptr;
  if (info != nullptr) g_info = *info;
}

void VokaSetMemoryStatusForTesting(const MEMORYSTATUS* status) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_hasMemory = status != nullptr;
  if (status != nullptr) g_memory = *status;
}

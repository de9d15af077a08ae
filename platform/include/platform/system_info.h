// The machine as the system reports it: processor and memory facts.
// Tests may put their own facts in place of the machine's.
#pragma once

#include "platform/win_types.h"

#include <string>

#define PROCESSOR_INTEL_386 386u
#define PROCESSOR_INTEL_486 486u
#define PROCESSOR_INTEL_PENTIUM 586u
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_AMD64 9

typedef struct _SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

// The programs were written for 32-bit counts: amounts beyond 4 GB are
// reported as 0xFFFFFFFF.
typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent in use
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

// The processor count, page size and a Pentium-class processor type (the
// programs know no later type).
void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
// Physical memory and swap of the machine (/proc/meminfo).
void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);

// Tests: facts to report instead of the machine's (null: the machine's).
void VokaSetSystemInfoForTesting(const SYSTEM_INFO* info);
void VokaSetMemoryStatusForTesting(const MEMORYSTATUS* status);

// The machine as it is, for reports about it: GetVersion and GetSystemInfo
// answer what the programs expect (Windows NT 4.0, a Pentium) and
// GlobalMemoryStatus stops at 4 GB. The operating system's name and release
// ("Linux", "6.1.0-18-amd64"), the processor's model name (empty when the
// system does not say), physical memory in bytes.
struct VokaMachineFacts {
  std::string system;
  std::string release;
  std::string processor;
  unsigned long long totalPhys = 0;
  unsigned long long availPhys = 0;
};
void VokaGetMachineFacts(VokaMachineFacts* facts);
// Tests: facts to report instead of the machine's (null: the machine's).
void VokaSetMachineFactsForTesting(const VokaMachineFacts* facts);

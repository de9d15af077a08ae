// Routing of intrinsic numbers and the moving of arguments and results
// between the PL stack and the XILArgs record.
#include "pl/core/intrinsic_calls.h"

#include "pl/core/direct_intrinsics.h"
#include "pl/core/host_services.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_memory.h"
#include "pl/core/pl_resources.h"
#include "pl/core/vm.h"
#include "pl/core/vm_state.h"
#include "pl/core/vm_values.h"
#include "platform/byte_order.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pl {
namespace {

struct XILRange {
  int first = 0;
  int last = 0;
  std::vector<uint8_t> resource;  // byte count, first number, descriptors
  PLGroupDispatcher internal = nullptr;
  XILDispatcherProcType external = nullptr;
  const uint8_t* Descriptor(int local) const { return resource.data() + 8 + local * kDescriptorSize; }
};

struct HookRecord {
  int handle;
  int first, last;
  PLHookCallback callback;
  int flags;
};

struct XILState {
  bool created = false;
  std::vector<XILRange> ranges;
  int groupMap[13];
  std::vector<HookRecord> hooks;
  int nextHook = 1;
};

XILState g_xil;
PLGroupDispatcher g_groupDispatchers[kMaxIntrinsicGroups] = {PLRuntimeLibraryDispatcher};
// The descriptor lists the running program loads; the drawing program's
// until the program names its own.
PLHostProgram g_hostProgram = kPLDrawProgram;
// Set when a fatal error was caught at the XILCallbackFunction boundary; the
// run's own intrinsic call raises it again once the dispatcher has returned.
bool g_callbackAbort = false;

// Call cells shared by every call.
uint8_t g_boolCells[8], g_charCells[8];
int32_t g_intCells[8];
double g_realCells[8];
uint8_t g_boolResult, g_charResult;
int32_t g_intResult;
double g_realResult;
char g_stringResult[4096];

void ResetGroupMap() {
  for (int& m : g_xil.groupMap) m = -1;
}

const XILRange* Route(int32_t n, bool lastFirst) {
  if (n < 0) return nullptr;
  if (n < 12000) {
    int index = g_xil.groupMap[n / 1000];
    if (index < 0) return nullptr;
    const XILRange& r = g_xil.ranges[static_cast<size_t>(index)];
    return (n >= r.first && n <= r.last) ? &r : nullptr;
  }
  int count = static_cast<int>(g_xil.ranges.size());
  for (int k = 0; k < count; ++k) {
    const XILRange& r = g_xil.ranges[static_cast<size_t>(lastFirst ? count - 1 - k : k)];
    if (n >= r.first && n <= r.last) return &r;
  }
  return nullptr;
}

void Dispatch(const XILRange& r, XILArgs* record, int32_t n) {
  int local = n - r.first;
  if (r.internal != nullptr) {
    r.internal(record, local);
  } else if (r.external != nullptr) {
    r.external(static_cast<uint16_t>(local), record, XILCallbackFunction);
  } else {
    // A built-in group that no work has filled yet.
    PLRunErrorNumber(kErrUndefinedIntrinsic, n);
    PLFatalError();
  }
}

// The direct forms follow the routing: a number keeps its direct form only
// while it routes to the run-time library's own dispatcher with the
// descriptor that form was written for.
void RebuildDirectIntrinsics() {
  for (int32_t n = 0; n < kDirectIntrinsicLimit; ++n) {
    PLDirectIntrinsic& d = g_directIntrinsics[n];
    d = PLDirectIntrinsic{};
    PLDirectRun run = RtlStringsDirect(n);
    if (run == nullptr) run = RtlSystemDirect(n);
    const IntrinsicDescriptor* known = FindIntrinsicByNumber(n);
    const XILRange* range = Route(n, true);
    if (run == nullptr || known == nullptr || range == nullptr ||
        range->internal != PLRuntimeLibraryDispatcher || range->external != nullptr ||
        memcmp(range->Descriptor(n - range->first), known->codes, kDescriptorSize) != 0)
      continue;
    int32_t args = 0;
    for (int i = 0; i < 8; ++i) args += ArgSlotSize(known->codes[i]);
    d.run = run;
    d.argBytes = args;
    d.resultBytes = ResultSlotSize(known->codes[8]);
  }
}

}  // namespace

PLDirectIntrinsic g_directIntrinsics[kDirectIntrinsicLimit];

const char* DirectText(const uint8_t* at) {
  uint32_t available = 0;
  const uint8_t* m = PLPeekSpan(GetInt(at + 4), &available);
  if (m == nullptr || memchr(m, 0, available) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(m);
}

void PutDirectText(uint8_t* slot, const char* s, size_t n) {
  n = std::min(n, static_cast<size_t>(kStringResultSize - 1));
  memmove(slot, s, n);
  slot[n] = 0;
}

void PLSetGroupDispatcher(int groupIndex, PLGroupDispatcher dispatcher) {
  if (groupIndex >= 0 && groupIndex < kMaxIntrinsicGroups)
    g_groupDispatchers[groupIndex] = groupIndex == 0 && dispatcher == nullptr
                                         ? PLRuntimeLibraryDispatcher
                                         : dispatcher;
}

namespace {

bool SetDispatcherOfGroup(const char* resourceType, PLGroupDispatcher dispatcher) {
  const std::vector<IntrinsicGroup>& groups = BuiltinIntrinsicGroups();
  for (size_t i = 0; i < groups.size() && i < static_cast<size_t>(kMaxIntrinsicGroups); ++i) {
    if (strcmp(groups[i].resourceType, resourceType) != 0) continue;
    PLSetGroupDispatcher(static_cast<int>(i), dispatcher);
    return true;
  }
  return false;
}

}  // namespace

bool SetPLBaseSpecificDispatcherCallback(PLGroupDispatcher dispatcher) {
  return SetDispatcherOfGroup("ARGS8LIST", dispatcher);
}

bool SetPLBaseWindowDispatcherCallback(PLGroupDispatcher dispatcher) {
  return SetDispatcherOfGroup("ARGS7LIST", dispatcher);
}

bool InitXILTable(int flag) {
  if (flag == 0) {
    g_xil.ranges.clear();
    g_xil.hooks.clear();
    ResetGroupMap();
    g_xil.created = false;
    RebuildDirectIntrinsics();
    return true;
  }
  if (!g_xil.created) {
    g_xil.ranges.reserve(50);
    ResetGroupMap();
    g_xil.created = true;
  }
  return LoadIntrinsicArgLists();
}

void PLSetHostProgram(PLHostProgram program) { g_hostProgram = program; }
PLHostProgram PLGetHostProgram() { return g_hostProgram; }

bool PLHostCarriesGroup(const char* resourceType) {
  // The drawing program has the sketch-window group 1000, the database
  // program the form-window group 7000 instead; the rest they share.
  if (strcmp(resourceType, "ARGS6LIST") == 0) return g_hostProgram == kPLDrawProgram;
  if (strcmp(resourceType, "ARGS7LIST") == 0) return g_hostProgram == kPLBaseProgram;
  // The database core's own group is registered by the core library.
  if (strcmp(resourceType, "ARGS9LIST") == 0) return false;
  return true;
}

bool LoadIntrinsicArgLists() {
  const std::vector<IntrinsicGroup>& groups = BuiltinIntrinsicGroups();
  int loaded = 0;
  for (size_t i = 0; i < groups.size() && i < static_cast<size_t>(kMaxIntrinsicGroups); ++i) {
    if (!PLHostCarriesGroup(groups[i].resourceType)) continue;
    // The library takes at most eight lists from a program.
    if (++loaded > 8) return false;
    if (!LoadIntrinsicArgList(groups[i].resourceType, groups[i].resourceId,
                              g_groupDispatchers[i]))
      return false;
  }
  return true;
}

bool LoadIntrinsicArgList(const char* resourceType, int id, PLGroupDispatcher dispatcher) {
  std::vector<uint8_t> resource = LoadPLCustomResource(resourceType, id);
  if (resource.size() < 8) return false;
  uint32_t bytes = voka::GetLE32(resource.data());
  int32_t first = voka::GetLE32s(resource.data() + 4);
  if (bytes % kDescriptorSize != 0 || bytes == 0 || bytes > resource.size() - 8) return false;
  int last = first + static_cast<int>(bytes / kDescriptorSize) - 1;
  return RegisterIntrinsicGroup(first, last, std::move(resource), dispatcher);
}

bool RegisterIntrinsicGroup(int first, int last, std::vector<uint8_t> resource,
                            PLGroupDispatcher dispatcher) {
  if (static_cast<int>(g_xil.ranges.size()) >= kMaxXILRanges) return false;
  if (first < 0 || last < first) return false;
  XILRange r;
  r.first = first;
  r.last = last;
  r.resource = std::move(resource);
  // A group without a dispatcher of its own is served by none: calls stop.
  r.internal = dispatcher;
  g_xil.ranges.push_back(std::move(r));
  if (first < 12000) g_xil.groupMap[first / 1000] = static_cast<int>(g_xil.ranges.size()) - 1;
  RebuildDirectIntrinsics();
  return true;
}

bool RegisterExternalRange(int first, int last, std::vector<uint8_t> resource,
                           XILDispatcherProcType entry) {
  if (static_cast<int>(g_xil.ranges.size()) >= kMaxXILRanges) return false;
  XILRange r;
  r.first = first;
  r.last = last;
  r.resource = std::move(resource);
  r.external = entry;
  g_xil.ranges.push_back(std::move(r));
  RebuildDirectIntrinsics();
  return true;
}

int XILRangeCount() { return static_cast<int>(g_xil.ranges.size()); }

int FindXILRange(int first, int last) {
  for (size_t i = 0; i < g_xil.ranges.size(); ++i) {
    const XILRange& r = g_xil.ranges[i];
    if (r.first == first && r.last == last) return static_cast<int>(i);
  }
  for (const XILRange& r : g_xil.ranges)
    if (first <= r.last && r.first <= last) return -2;
  return -1;
}

int IsIntrinsicDefined(int number) {
  for (const XILRange& r : g_xil.ranges)
    if (number >= r.first && number <= r.last) return 1;
  return 0;
}

bool IsXILRangeRegistered(int first, int last) {
  for (const XILRange& r : g_xil.ranges)
    if (r.first == first && r.last == last) return true;
  return false;
}

int AddPLHook(int first, int last, PLHookCallback callback, int flags) {
  int h = g_xil.nextHook++;
  g_xil.hooks.push_back({h, first, last, callback, flags});
  return h;
}

void RemovePLHook(int handle) {
  std::erase_if(g_xil.hooks, [&](const HookRecord& r) { return r.handle == handle; });
}

int CallIntrinsicHooks(int32_t number, XILArgs* record, int phase) {
  int32_t result = 1;
  std::vector<HookRecord> hooks = g_xil.hooks;  // a hook may change the table
  for (const HookRecord& h : hooks) {
    if (h.callback == nullptr || (h.flags & phase) == 0) continue;
    if (h.first >= 0 && (number < h.first || number > h.last)) continue;
    if (h.callback(number, record, &result) == 0) break;
  }
  return result;
}

namespace {

// The arguments' bytes on the stack when every code is a known one and the
// stack holds them all; -1 otherwise (the pops then check one by one and
// report as they always have).
int32_t ArgumentBytesInPlace(const uint8_t* codes) {
  int32_t bytes = 0;
  for (int i = 0; i < 8; ++i) {
    if (codes[i] == kArgNone) continue;
    int size = ArgSlotSize(codes[i]);
    if (size == 0) return -1;
    bytes += size;
  }
  const PLProgram* p = g_vm.prog;
  if (p == nullptr || g_vm.top < bytes || g_vm.top > p->stackSize) return -1;
  return bytes;
}

// Pops of arguments whose bytes ArgumentBytesInPlace found on the stack.
const uint8_t* TakeInPlace(int32_t n) {
  g_vm.top -= n;
  return g_vm.prog->stack.data() + g_vm.top + 1;
}

}  // namespace

void CallIntrinsic(int32_t n) {
  const XILRange* range = Route(n, true);
  if (range == nullptr) PLStopRunNumber(kErrUndefinedIntrinsic, n);
  int local = n - range->first;
  uint8_t codes[kDescriptorSize];
  memcpy(codes, range->Descriptor(local), kDescriptorSize);
  XILArgs record{};
  const bool inPlace = ArgumentBytesInPlace(codes) >= 0;
  // By-value texts are handed over as terminated copies, so that a callee
  // reading up to the terminator never runs past the PL area. They share
  // one block, pointed at once all are in (it may move while it grows).
  std::string texts;
  size_t textAt[8] = {};
  bool anyText = false;
  int32_t refAddress[8] = {};
  bool byReference = false;  // only then the passes over the references
  for (int i = 7; i >= 0; --i) {
    uint8_t c = codes[i];
    if (c == kArgNone) continue;
    switch (c) {
      case kArgBool:
        g_boolCells[i] = inPlace ? *TakeInPlace(1) : PopByte();
        record.args[i] = &g_boolCells[i];
        break;
      case kArgChar:
        g_charCells[i] = inPlace ? *TakeInPlace(1) : PopByte();
        record.args[i] = &g_charCells[i];
        break;
      case kArgInt:
        g_intCells[i] = inPlace ? GetInt(TakeInPlace(4)) : PopInt();
        record.args[i] = &g_intCells[i];
        break;
      case kArgReal:
        g_realCells[i] = inPlace ? GetReal(TakeInPlace(8)) : PopReal();
        record.args[i] = &g_realCells[i];
        break;
      case kArgStr: {
        int32_t address = inPlace ? GetInt(TakeInPlace(4)) : PopInt();
        if (inPlace) {
          TakeInPlace(4);  // the reference's size
        } else {
          PopInt();
        }
        uint32_t available = 0;
        uint8_t* m = PLResolveSpan(address, &available);
        if (m == nullptr) PLEndLoop();
        const void* end = memchr(m, 0, available);
        size_t len = end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - m) : available;
        textAt[i] = texts.size();
        texts.append(reinterpret_cast<const char*>(m), len);
        texts.push_back('\0');
        anyText = true;
        break;
      }
      case kArgBoolRef:
      case kArgCharRef:
      case kArgIntRef:
      case kArgRealRef:
      case kArgStrRef:
        refAddress[i] = inPlace ? GetInt(TakeInPlace(4)) : PopInt();
        byReference = true;
        break;
      default: PLStopRun(kErrBadArgType);
    }
  }
  for (int i = 0; anyText && i < 8; ++i)
    if (codes[i] == kArgStr) record.args[i] = texts.data() + textAt[i];
  // Variables by reference: each must lie wholly inside PL memory; a string
  // variable for the capacity its preceding integer gives. Numbers are
  // handed over in aligned copies that are written back after the call,
  // since PL memory keeps them at any byte address.
  int32_t refInts[8] = {};
  double refReals[8] = {};
  uint8_t refBytes[8] = {};
  for (int i = 0; byReference && i < 8; ++i) {
    uint32_t len = 0;
    switch (codes[i]) {
      case kArgBoolRef:
      case kArgCharRef: len = 1; break;
      case kArgIntRef: len = 4; break;
      case kArgRealRef: len = 8; break;
      case kArgStrRef:
        len = (i > 0 && codes[i - 1] == kArgInt && g_intCells[i - 1] > 0)
                  ? static_cast<uint32_t>(g_intCells[i - 1])
                  : 1;
        break;
      default: continue;
    }
    uint8_t* m = PLResolve(refAddress[i], len);
    if (m == nullptr) PLEndLoop();
    switch (codes[i]) {
      case kArgBoolRef:
      case kArgCharRef:
        refBytes[i] = *m;
        record.args[i] = &refBytes[i];
        break;
      case kArgIntRef:
        refInts[i] = voka::GetLE32s(m);
        record.args[i] = &refInts[i];
        break;
      case kArgRealRef: {
        uint64_t bits = voka::GetLE64(m);
        memcpy(&refReals[i], &bits, 8);
        record.args[i] = &refReals[i];
        break;
      }
      default: record.args[i] = m; break;
    }
  }
  uint8_t rc = codes[8];
  switch (rc) {
    case kArgNone: break;
    case kArgBool: g_boolResult = 0; record.result = &g_boolResult; break;
    case kArgChar: g_charResult = 0; record.result = &g_charResult; break;
    case kArgInt: g_intResult = 0; record.result = &g_intResult; break;
    case kArgReal: g_realResult = 0.0; record.result = &g_realResult; break;
    case kArgStr:
      g_stringResult[0] = '\0';
      record.result = g_stringResult;
      break;
    default: PLStopRun(kErrBadResultType);
  }
  g_callbackAbort = false;
  Dispatch(*range, &record, n);
  if (g_callbackAbort) {
    g_callbackAbort = false;
    PLAbortRun(2);
    PLEndLoop();
  }
  if (PLTakeAbortPending()) PLEndLoop();
  for (int i = 0; byReference && i < 8; ++i) {
    uint8_t c = codes[i];
    if (c != kArgBoolRef && c != kArgCharRef && c != kArgIntRef && c != kArgRealRef) continue;
    uint8_t* m = PLPeekAddress(refAddress[i], c == kArgIntRef ? 4 : c == kArgRealRef ? 8 : 1);
    if (m == nullptr) continue;
    if (c == kArgIntRef) {
      voka::PutLE32(m, static_cast<uint32_t>(refInts[i]));
    } else if (c == kArgRealRef) {
      uint64_t bits;
      memcpy(&bits, &refReals[i], 8);
      voka::PutLE64(m, bits);
    } else {
      *m = refBytes[i];
    }
  }
  int size = ResultSlotSize(rc);
  if (size == 0) return;
  // The slot lies on the stack below the top; anywhere else it is resolved
  // (and reported) as an address.
  int32_t slotAt = g_vm.top - size + 1;
  uint8_t* slot = g_vm.prog != nullptr && slotAt >= 1 && g_vm.top <= g_vm.prog->stackSize
                      ? g_vm.prog->stack.data() + slotAt
                      : PLResolve(slotAt, static_cast<uint32_t>(size));
  if (slot == nullptr) PLEndLoop();
  switch (rc) {
    case kArgBool: *slot = g_boolResult; break;
    case kArgChar: *slot = g_charResult; break;
    case kArgInt: voka::PutLE32(slot, static_cast<uint32_t>(g_intResult)); break;
    case kArgReal: {
      uint64_t bits;
      memcpy(&bits, &g_realResult, 8);
      voka::PutLE64(slot, bits);
      break;
    }
    case kArgStr: {
      g_stringResult[sizeof g_stringResult - 1] = '\0';
      size_t len = strnlen(g_stringResult, 255);
      memcpy(slot, g_stringResult, len);
      slot[len] = 0;
      break;
    }
    default: break;
  }
}

}  // namespace pl

extern "C" void XILCallbackFunction(XILArgs* record, int32_t number) {
  using namespace pl;
  int32_t n = static_cast<int16_t>(static_cast<uint16_t>(number));
  try {
    if (CallIntrinsicHooks(n, record, 2) == 0) return;
    if (n < 0 || (n >= 11900 && n <= 11999)) {
      CallHostService(record, n);
      return;
    }
    const XILRange* range = Route(n, false);
    if (range == nullptr) {
      PLRunErrorNumber(kErrXilCallback, n);
      return;
    }
    Dispatch(*range, record, n);
    CallIntrinsicHooks(n, record, 4);
  } catch (const PLRunAbort&) {
    // Never across this boundary: the run's own intrinsic call ends it.
    g_callbackAbort = PLRecoveryDepth() > 0;
  } catch (const PLLoopEnd&) {
    g_callbackAbort = PLRecoveryDepth() > 0;
  }
}

// Run-time library: buffers, bit sets, programs and system (intrinsics 43,
// 47 to 60, 62, 63, 65 to 71, 74, 75, 77, 78).
#include "pl/core/host_calls.h"
#include "pl/core/direct_intrinsics.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_file_services.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_memory.h"
#include "pl/core/pl_strings.h"
#include "pl/core/program_table.h"
#include "pl/core/rtl_args.h"
#include "pl/core/vm_values.h"
#include "pl/core/vm.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

// Serves memory marks, buffers, bit sets, program loading and system queries by number, and offers
// direct forms of three buffer calls. Buffers are named by id; a case that touches their bytes
// first turns the id into a pointer and size and reports a null pointer. Bit sets held in a
// buffer, a string or an integer all end up in SetOperation. A file search spans several calls:
// number 66 fills g_search and returns the first name, then each 67 returns the next, so 66 has to
// come first.
struct FileSearch {
  bool started = false;
  std::vector<std::string> names;
  // Index of the name that number 67 returns next; it starts at 1 after a successful 66, which has
  // already returned names[0].
  size_t next = 0;
};
// There is one search at a time: a program that starts its own between another's 66 and 67
// replaces the list.
FileSearch g_search;

// A set operation on L bytes at data; the result of the intrinsic.
int32_t SetOperation(uint8_t* data, int64_t available, int32_t offset, int32_t op,
                     int32_t member, int32_t setSize) {
  // Each failed check has its own negative result, -1 to -5, so a caller can tell them from the
  // answers of the operations, which are never negative.
  if (data == nullptr) {
    ErrDiagMesWithType(2);
    return -1;
  }
  int64_t size = setSize;
  // Size 0 means all of the storage, 32 members for 4 bytes, and is accepted only from offset 0.
  if (size == 0) {
    if (offset != 0) {
      ErrDiagMesWithType(9);
      return -2;
    }
    size = 8 * available;
  }
  // Rounded up to whole bytes, so 10 members need 2. The 64-bit sum in the next test cannot
  // overflow.
  int64_t bytes = (size + 7) / 8;
  if (offset < 0 || size < 0 || offset + bytes > available) {
    ErrDiagMesWithType(9);
    return -3;
  }
  // Checked for every operation, even for counting, clearing and filling, which do not use it;
  // such calls still have to pass a valid member, for instance 0.
  if (member < 0 || member >= size) {
    ErrDiagMesWithType(9);
    return -4;
  }
  uint8_t* set = data + offset;
  // Members count from the lowest bit of each byte: member 10 is in byte 1 with mask 4.
  auto bit = [&](int64_t m) { return static_cast<uint8_t>(1u << (m % 8)); };
  switch (op) {
    case 1: set[member / 8] ^= bit(member); return 1;
    case 2: set[member / 8] |= bit(member); return 1;
    case 3: set[member / 8] &= static_cast<uint8_t>(~bit(member)); return 1;
    // Returns the masked bit and not 1, so member 10 answers 4 when present; test it against zero.
    case 4: return set[member / 8] & bit(member);
    case 5:
      // Starts after the given member, so each answer can be passed back to walk the set. The
      // set's size as answer means that no further member exists.
      for (int64_t m = member + 1; m < size; ++m)
        if (set[m / 8] & bit(m)) return static_cast<int32_t>(m);
      return static_cast<int32_t>(size);
    case 6: {
      int32_t n = 0;
      for (int64_t m = 0; m < size; ++m) n += (set[m / 8] & bit(m)) ? 1 : 0;
      return n;
    }
    // Clearing and filling work on whole bytes: a set of 10 members changes all 16 bits of its two
    // bytes.
    case 7: memset(set, 0, static_cast<size_t>(bytes)); return 1;
    case 8: memset(set, 0xFF, static_cast<size_t>(bytes)); return 1;
    default: ErrDiagMesWithType(9); return -5;
  }
}

// The text's length in a buffer, terminator included: the whole buffer
// and one when it holds no terminator.
int32_t BufferTextSize(const uint8_t* b, uint32_t size) {
  uint32_t n = 0;
  while (n < size && b[n] != 0) ++n;
  return static_cast<int32_t>(n) + 1;
}

std::string Limit(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// Answers -1 if the program was already loaded and only gained a use, 1 if it was loaded now, and
// 0 on failure. A resident program gains a use after loading; any other is freed at once when
// CanFreePLProgram permits it.
int32_t ExecuteProgram(const char* name, bool resident) {
  int slot = FindPLProgram(name);
  if (slot >= 0) {
    AddPLProgramUse(slot);
    return -1;
  }
  int before = PLProgramCount();
  PLSetNestedLoad(1);
  int ok = LoadPLProgram(name);
  // Reset before the outcome is examined, so the failure return cannot leave the flag set.
  PLSetNestedLoad(0);
  // The load has to answer nonzero and also change the program count; either sign alone is not
  // enough.
  if (ok == 0 || PLProgramCount() == before) {
    ErrDiagMesWithType(0);
    return 0;
  }
  slot = FindPLProgram(name);
  if (resident) AddPLProgramUse(slot);
  else if (CanFreePLProgram(slot)) FreePLProgramSlot(slot);
  return 1;
}

}  // namespace

bool DispatchRtlSystem(const RtlArgs& a, int number) {
  switch (number) {
    case 43: a.SetBool(PLUserInterrupt()); return true;
    case 47: {
      PLProgram* p = CurrentPLProgram();
      if (p != nullptr && p->memLevel < 65535) ++p->memLevel;
      a.SetInt(p != nullptr ? p->memLevel : 0);
      return true;
    }
    case 48: {
      PLProgram* p = CurrentPLProgram();
      int32_t mark = a.Int(0);
      if (p == nullptr || mark < 0 || mark > p->memLevel) {
        ErrDiagMesWithType(9);
        return true;
      }
      ReleasePLMemoryAbove(GetCurrentPLProgram(), mark);
      // Undoes the mark as well: from level 2, number 47 gives 3, and releasing 3 brings the level
      // back to 2. Mark 0 goes to level 0.
      p->memLevel = mark == 0 ? 0 : mark - 1;
      return true;
    }
    case 49: {
      // Stays 0 for a size of zero or less, so a refused size and an allocation that yields no id
      // share one report.
      int32_t id = 0;
      if (a.Int(0) > 0) PLAllocatePLBuffer(static_cast<uint32_t>(a.Int(0)), &id);
      if (id == 0) ErrDiagMesWithType(0);
      a.SetInt(id);
      return true;
    }
    case 50:
      if (PLGetPtrFromBufID(a.Int(0), nullptr) == nullptr) ErrDiagMesWithType(2);
      else FreePLBuffer(a.Int(0), true);
      return true;
    case 51: a.SetInt(ExecuteProgram(a.Str(0), a.Byte(1) != 0)); return true;
    case 52: a.SetBool(CallPLProcByName(Limit(a.Str(0), 50).c_str()) == 0); return true;
    case 53: {
      int32_t result = 0;
      bool ok = CallPLIntFunctionByName(Limit(a.Str(0), 50).c_str(), &result) == 0;
      // The variable is written only after a successful call and otherwise keeps its value.
      if (ok && a.IntRef(1) != nullptr) *a.IntRef(1) = result;
      a.SetBool(ok);
      return true;
    }
    case 54: SetPLHaltRequest(true); return true;
    case 55: a.SetStr(PLTimeString()); return true;
    case 56: a.SetStr(PLDateString()); return true;
    case 57: {
      int32_t capacity = a.Int(2);
      char* arg = a.StrRef(3);
      if (arg == nullptr || capacity <= 0) {
        a.SetBool(false);
        return true;
      }
      std::string text(arg, strnlen(arg, static_cast<size_t>(capacity)));
      // The called function works on a zero-filled copy with 256 spare bytes, and the text is
      // copied back only for code 0, so a failed call leaves the caller's variable unchanged.
      std::vector<char> buffer(static_cast<size_t>(capacity) + 256, 0);
      memcpy(buffer.data(), text.data(), text.size());
      int code = CallPLFunctionWithText(a.Str(0), a.Str(1), buffer.data(),
                                        static_cast<size_t>(capacity));
      if (code == 0) {
        // The variable may have moved with the stack only if it is a
        // temporary; it is re-read through the same pointer, which stays
        // valid for the call.
        size_t n = strnlen(buffer.data(), static_cast<size_t>(capacity - 1));
        memcpy(arg, buffer.data(), n);
        arg[n] = '\0';
      }
      a.SetBool(code == 0);
      return true;
    }
    case 58: {
      uint32_t size = 0;
      uint8_t* b = PLGetPtrFromBufID(a.Int(0), &size);
      if (b == nullptr) {
        ErrDiagMesWithType(2);
        a.SetInt(0);
        return true;
      }
      a.SetInt(BufferTextSize(b, size));
      return true;
    }
    case 59: {
      uint32_t size = 0;
      uint8_t* b = PLGetPtrFromBufID(a.Int(0), &size);
      if (b == nullptr) ErrDiagMesWithType(2);
      else memset(b, a.Int(1) & 0xFF, size);
      return true;
    }
    case 60: {
      uint32_t srcSize = 0, dstSize = 0;
      uint8_t* src = PLGetPtrFromBufID(a.Int(0), &srcSize);
      uint8_t* dst = PLGetPtrFromBufID(a.Int(1), &dstSize);
      // An empty target is refused here because dstSize - 1 would wrap to a huge number further
      // down.
      if (src == nullptr || dst == nullptr || dstSize == 0) {
        ErrDiagMesWithType(2);
        return true;
      }
      uint32_t srcLen = 0;
      while (srcLen < srcSize && src[srcLen] != 0) ++srcLen;
      uint32_t at = 0;
      while (at < dstSize && dst[at] != 0) ++at;
      if (at < dstSize) {
        // One byte is kept for the terminator: a 10-byte target holding "abcdef" has at = 6 and
        // room = 3, so "wxyz" adds "wxy". The copy is a memmove because both ids may name the same
        // buffer.
        uint32_t room = dstSize - 1 > at ? dstSize - 1 - at : 0;
        uint32_t n = std::min(room, srcLen);
        memmove(dst + at, src, n);
      }
      dst[dstSize - 1] = 0;
      return true;
    }
    case 62: a.SetInt(UnloadPLProgram(a.Str(0))); return true;
    case 63: a.SetBool(FindPLProgram(a.Str(0)) >= 0); return true;
    case 65: PLMessageBeep(a.Int(0)); return true;
    case 66: {
      std::string dir = PLNormalizePath(a.Str(0));
      char pattern[40];
      // The pattern comes from a string resource; if that cannot be loaded, no search runs and the
      // result is empty.
      if (PLLoadString(a.Int(1), pattern, sizeof pattern) == 0) pattern[0] = '\0';
      // Clears the previous names and position first, so a search without matches cannot continue
      // an old list.
      g_search = FileSearch();
      g_search.started = true;
      if (pattern[0] != '\0') g_search.names = PLFindFiles(dir, pattern);
      if (g_search.names.empty()) {
        a.SetStr("");
      } else {
        a.SetStr(g_search.names[0].substr(0, 260));
        g_search.next = 1;
      }
      return true;
    }
    case 67:
      if (!g_search.started || g_search.next >= g_search.names.size()) {
        g_search.names.clear();
        g_search.next = 0;
        a.SetStr("");
      } else {
        a.SetStr(g_search.names[g_search.next++].substr(0, 260));
      }
      return true;
    case 68: {
      int32_t first = a.Int(0), high = a.Int(1);
      // A second argument of 0 asks about one intrinsic number, any other about the range from
      // first to high.
      a.SetBool(high == 0 ? IsIntrinsicDefined(first) != 0 : IsXILRangeRegistered(first, high));
      return true;
    }
    case 69: {
      uint32_t size = 0;
      uint8_t* b = PLGetPtrFromBufID(a.Int(0), &size);
      a.SetInt(SetOperation(b, size, a.Int(1), a.Int(2), a.Int(3), a.Int(4)));
      return true;
    }
    case 70: {
      int32_t capacity = a.Int(0);
      // The string's last byte is kept out of the set, so capacity 256 offers 255 bytes. The set
      // size is argument 3 here, ahead of the operation and member, while number 69 takes it last.
      a.SetInt(SetOperation(reinterpret_cast<uint8_t*>(a.StrRef(1)), capacity > 0 ? capacity - 1 : 0,
                            a.Int(2), a.Int(4), a.Int(5), a.Int(3)));
      return true;
    }
    case 71: {
      int32_t* value = a.IntRef(0);
      if (value == nullptr) {
        a.SetInt(-1);
        return true;
      }
      uint8_t bytes[4];
      uint32_t u = static_cast<uint32_t>(*value);
      // Split by shifts, low byte first, so member m is bit m of the integer on any host: adding
      // member 10 to 0 gives 1024.
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
      a.SetInt(SetOperation(bytes, 4, 0, a.Int(1), a.Int(2), 32));
      u = 0;
      for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[i]) << (8 * i);
      *value = static_cast<int32_t>(u);
      return true;
    }
    case 74:
      if (a.IntRef(0)) *a.IntRef(0) = 2;
      if (a.IntRef(1)) *a.IntRef(1) = 1;
      if (a.IntRef(2)) *a.IntRef(2) = 4020;
      if (a.ByteRef(3)) *a.ByteRef(3) = ' ';
      return true;
    case 75: {
      int32_t count = 0;
      uint32_t total = GetPLBufferTotals(a.Byte(1) != 0, &count);
      if (a.IntRef(0)) *a.IntRef(0) = count;
      a.SetInt(static_cast<int32_t>(total));
      return true;
    }
    case 77:
    case 78: {
      uint32_t size = 0;
      uint8_t* b = PLGetPtrFromBufID(a.Int(0), &size);
      int32_t pos = a.Int(1);
      if (b == nullptr) {
        ErrDiagMesWithType(2);
        // -1 cannot be mistaken for a byte, which is 0 to 255. Number 78 has no result to set.
        if (number == 77) a.SetInt(-1);
        return true;
      }
      // Positions count from 1, so a 10-byte buffer takes 1 to 10. The test for less than 1 comes
      // first, which keeps a negative position out of the unsigned comparison.
      if (pos < 1 || static_cast<uint32_t>(pos) > size) {
        ErrDiagMesWithType(9);
        if (number == 77) a.SetInt(-1);
        return true;
      }
      if (number == 77) a.SetInt(b[pos - 1]);
      else b[pos - 1] = static_cast<uint8_t>(a.Int(2));
      return true;
    }
    default: return false;
  }
}

namespace {

// GetByteFromBuffer and SetByteInBuffer straight on the stack; a bad buffer
// id or position is left to the checked path, which reports it.
uint8_t* DirectBufferByte(const uint8_t* args) {
  // The arguments lie as 4-byte integers: id at 0, position at 4 and, for DirectSetByte, the value
  // at 8.
  uint32_t size = 0;
  uint8_t* b = PLGetPtrFromBufID(GetInt(args), &size);
  int32_t pos = GetInt(args + 4);
  if (b == nullptr || pos < 1 || static_cast<uint32_t>(pos) > size) return nullptr;
  return b + pos - 1;
}

bool DirectGetByte(const uint8_t* args, uint8_t* result) {
  const uint8_t* at = DirectBufferByte(args);
  if (at == nullptr) return false;
  PutInt(result, *at);
  return true;
}

// A bad buffer id is reported by the checked path.
bool DirectBufferTextSize(const uint8_t* args, uint8_t* result) {
  uint32_t size = 0;
  uint8_t* b = PLGetPtrFromBufID(GetInt(args), &size);
  // Nothing has been written to the result yet, so the checked path can take over the call from
  // the start.
  if (b == nullptr) return false;
  PutInt(result, BufferTextSize(b, size));
  return true;
}

bool DirectSetByte(const uint8_t* args, uint8_t*) {
  uint8_t* at = DirectBufferByte(args);
  if (at == nullptr) return false;
  *at = static_cast<uint8_t>(GetInt(args + 8));
  return true;
}

}  // namespace

// Only these three have a direct form; null sends any other number to DispatchRtlSystem, whose
// cases 58, 77 and 78 have to keep the same limits as the functions here.
PLDirectRun RtlSystemDirect(int32_t number) {
  switch (number) {
    case 58: return DirectBufferTextSize;
    case 77: return DirectGetByte;
    case 78: return DirectSetByte;
    default: return nullptr;
  }
}

}  // namespace pl

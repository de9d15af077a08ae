// Reads a compiled program's hunks into its program slot. Every size is
// checked against the bytes that are really there before anything is
// allocated or copied, so a damaged or hostile file only produces its load
// error.
#include "pl/core/epl_format.h"

#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/program_table.h"
#include "pl/core/shared_vars.h"
#include "pl/core/xil_libraries.h"
#include "platform/byte_order.h"

#include <cstring>
#include <vector>

namespace pl {
namespace {

// A name that fills its field has no terminator, so the scan stops at the first zero byte or after
// n bytes and never reads past the field.
std::string FieldName(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

// FieldName gives back at most 32 characters, so the terminator lands at index 32 at worst, the
// last byte of dst.
void CopyName(char (&dst)[33], const uint8_t* p) {
  std::string s = FieldName(p, 32);
  memcpy(dst, s.data(), s.size());
  dst[s.size()] = '\0';
}

// The signature part shared by procedure and external records.
void ReadSignature(const uint8_t* r, int* paramCount, uint8_t* resultType, uint16_t* resultSize,
                   uint8_t* types, uint16_t* sizes) {
  *resultType = r[44];
  *resultSize = voka::GetLE16(r + 45);
  // The list ends at the first descriptor whose type code is 0.
  int count = 16;
  // Each descriptor is three bytes from offset 47 on, a type code and a little-endian size. The
  // sixteenth ends at byte 94, which fills the 95-byte record exactly.
  for (int i = 0; i < 16; ++i) {
    if (r[47 + 3 * i] == 0) {
      count = i;
      break;
    }
  }
  // Entries from the count on are zeroed, so bytes left over behind the list's end never reach the
  // tables.
  for (int i = 0; i < 16; ++i) {
    types[i] = i < count ? r[47 + 3 * i] : 0;
    sizes[i] = i < count ? voka::GetLE16(r + 48 + 3 * i) : 0;
  }
  *paramCount = count;
}

// The sections follow in a fixed order, procedures, externals, shared variables, and a marker
// switches to the next one. The shared marker is also accepted straight after the procedures, so
// the externals may be absent. An empty hunk is read successfully and adds nothing.
bool ReadProcedureHunk(PLProgram* prog, const uint8_t* h, size_t size) {
  enum { kProcs, kExternals, kShared } section = kProcs;
  size_t pos = 0;
  prog->procs.reserve(256);
  while (pos < size) {
    size_t left = size - pos;
    // Markers are looked for before the record size is tested: a marker takes 32 bytes, and less
    // than a 95-byte procedure record may follow it. Within the shared section every 35 bytes are
    // a record.
    if (section != kShared && left >= kMarkerSize) {
      std::string name = FieldName(h + pos, kMarkerSize);
      if (section == kProcs && name == kExternalMarker) {
        section = kExternals;
        pos += kMarkerSize;
        continue;
      }
      if (name == kSharedMarker) {
        section = kShared;
        pos += kMarkerSize;
        continue;
      }
    }
    size_t need = section == kShared ? kSharedRecordSize : kProcRecordSize;
    if (left < need) {
      PLReportError(kErrProcHunk);
      return false;
    }
    const uint8_t* r = h + pos;
    if (section == kProcs) {
      PLProcInfo p{};
      CopyName(p.name, r);
      p.number = voka::GetLE16(r + 32);
      p.entry = voka::GetLE32s(r + 34);
      p.level = r[38];
      p.firstLine = voka::GetLE16(r + 40);
      p.lineCount = static_cast<uint8_t>(voka::GetLE16(r + 42) - p.firstLine);
      ReadSignature(r, &p.paramCount, &p.resultType, &p.resultSize, p.paramTypes, p.paramSizes);
      if (p.level == 0) prog->mainProc = p.number;
      if (p.number > prog->highProc) prog->highProc = p.number;
      prog->procs.push_back(p);
    } else if (section == kExternals) {
      PLExternalProc e{};
      CopyName(e.name, r);
      e.entry = voka::GetLE16(r + 32);
      // The -1 values mean not yet resolved; ExecuteExternalCall looks the procedure up when it
      // finds a negative slot.
      e.slot = -1;
      e.procIndex = -1;
      ReadSignature(r, &e.paramCount, &e.resultType, &e.resultSize, e.paramTypes, e.paramSizes);
      prog->externals.push_back(e);
    } else {
      std::string name = FieldName(r, 32);
      int state = 0;
      int index = RegisterSharedVar(name.c_str(), r[32], voka::GetLE16(r + 33), &state);
      if (index < 0) {
        PLReportError(kErrSharedAlloc);
        return false;
      }
      // The map holds at most 256 declarations; later ones are unreachable
      // by the one-byte operand of the prefix instruction anyway.
      if (prog->sharedMap.size() < 256) prog->sharedMap.push_back(static_cast<uint8_t>(index));
    }
    pos += need;
  }
  prog->procs.shrink_to_fit();
  prog->externals.shrink_to_fit();
  return true;
}

// Each procedure's run of symbol records: a "T", "U" or "V" record names
// its procedure (byte 3 is the number plus 1); a record naming another
// procedure than the current run's starts that procedure's run, except for
// the first entry of the procedure table, whose records stay in the run.
void GroupSymbolRuns(PLProgram* prog) {
  const std::vector<uint8_t>& s = prog->symbols;
  size_t count = s.size() / kSymbolRecordSize;
  int current = -1;
  for (PLProcInfo& p : prog->procs) p.symbolFirst = p.symbolEnd = 0;
  for (size_t r = 0; r < count; ++r) {
    const uint8_t* rec = s.data() + r * kSymbolRecordSize;
    if (rec[0] != 'T' && rec[0] != 'U' && rec[0] != 'V') continue;
    int number = rec[3] - 1;
    int index = -1;
    for (size_t i = 0; i < prog->procs.size(); ++i)
      if (prog->procs[i].number == number) index = static_cast<int>(i);
    if (index < 0 || index == current || index == 0) continue;
    // symbolEnd is exclusive. With 10 records and runs starting at records 2 and 6, the procedures
    // get 2 to 6 and 6 to 10; the last run has no successor and is closed after the loop.
    if (current >= 0) prog->procs[static_cast<size_t>(current)].symbolEnd = static_cast<int32_t>(r);
    current = index;
    prog->procs[static_cast<size_t>(current)].symbolFirst = static_cast<int32_t>(r);
  }
  if (current >= 0) prog->procs[static_cast<size_t>(current)].symbolEnd = static_cast<int32_t>(count);
}

bool ReadDebugHunks(PLProgram* prog, const uint8_t* p, size_t left, const int64_t sizes[4]) {
  for (int i = 0; i < 4; ++i) {
    // Each size is taken off what is left, so the four together must fit. With 100 bytes left,
    // sizes 60 and 50 fail at the second, before any hunk has been read.
    if (sizes[i] < 0 || static_cast<uint64_t>(sizes[i]) > left) {
      PLReportError(kErrDebugHunk);
      return false;
    }
    left -= static_cast<size_t>(sizes[i]);
  }
  size_t n0 = static_cast<size_t>(sizes[0]);
  // Only whole records are read; a shorter remainder at the hunk's end is passed over, here and in
  // the line records.
  for (size_t at = 0; at + kSourceRecordSize <= n0; at += kSourceRecordSize)
    prog->sourceFiles.push_back(FieldName(p + at, kSourceRecordSize));
  p += n0;
  size_t n1 = static_cast<size_t>(sizes[1]);
  uint32_t base = 0;
  uint16_t previous = 0;
  for (size_t at = 0; at + kLineRecordSize <= n1; at += kLineRecordSize) {
    uint16_t raw = voka::GetBE16(p + at);
    // The offsets are stored modulo 16 bits, so each fall back means the
    // code has passed another 65536 bytes.
    if (at > 0 && raw < previous) base += 65536u;
    previous = raw;
    // Stored offsets 65520 and then 16 become 65520 and 65552, since the fall raises base to
    // 65536.
    prog->lines.push_back({base + raw, p[at + 2], voka::GetBE16(p + at + 3), p[at + 5]});
  }
  p += n1;
  prog->symbols.assign(p, p + sizes[2]);
  GroupSymbolRuns(prog);
  p += sizes[2];
  prog->symbolNames.assign(p, p + sizes[3]);
  if (!PLDebugRegisterSources(prog)) {
    PLReportError(kErrDebugLoad, prog->name.c_str());
    return false;
  }
  // Set only once the sources are registered, so a load that fails above does not mark the program
  // as debugged.
  prog->debugged = true;
  return true;
}

}  // namespace

int CheckEPLVersionInBuffer(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 4 || memcmp(bytes, "PLEX", 4) != 0) return 1;
  // Four to seven bytes with the right magic answer 2, because the version cannot be complete;
  // null or fewer than four bytes answer 1.
  if (size < 8 || memcmp(bytes + 4, "200z", 4) != 0) return 2;
  return 0;
}

bool RevEPLFile(FILE* input, FILE* output) {
  if (input == nullptr || output == nullptr) return false;
  rewind(input);
  rewind(output);
  // The old header is 36 bytes and the new one 44: it gains a XIL size of 0 at offset 20 and a
  // stack size of 32767 at offset 24. The old header's last 16 bytes are not carried over, so the
  // four debug sizes stay 0 and the reader finds no debug information.
  uint8_t old[4 + 4 + 12 + 16];
  if (fread(old, 1, sizeof old, input) != sizeof old) return false;
  uint8_t header[kEplHeaderSize] = {};
  memcpy(header, old, 4);
  memcpy(header + 4, "200z", 4);
  memcpy(header + 8, old + 8, 12);
  voka::PutLE32(header + 20, 0);
  voka::PutLE32(header + 24, 32767);
  if (fwrite(header, 1, sizeof header, output) != sizeof header) return false;
  uint8_t block[10000];
  size_t n;
  while ((n = fread(block, 1, sizeof block, input)) > 0)
    if (fwrite(block, 1, n, output) != n) return false;
  // Flushing here lets a failure to write buffered bytes show in the result. Both streams stay
  // open for the caller.
  return fflush(output) == 0;
}

int ReadEPLProgram(PLProgram* prog, const uint8_t* bytes, size_t size, bool debug) {
  const char* fileName = prog->name.c_str();
  if (size < 4 || memcmp(bytes, "PLEX", 4) != 0) {
    PLReportError(kErrNotExecutable, fileName);
    return -1;
  }
  if (size < 8 || memcmp(bytes + 4, "200z", 4) != 0) {
    PLReportError(kErrBadVersion, fileName);
    return -1;
  }
  if (size < kEplHeaderSize) {
    PLReportError(kErrHeader);
    return -1;
  }
  // Sizes are signed 32-bit numbers; widen them so sums cannot wrap.
  int64_t procSize = voka::GetLE32s(bytes + 8);
  int64_t codeSize = voka::GetLE32s(bytes + 12);
  int64_t stringSize = voka::GetLE32s(bytes + 16);
  int64_t xilSize = voka::GetLE32s(bytes + 20);
  int64_t stackSize = voka::GetLE32s(bytes + 24);
  int64_t debugSizes[4] = {voka::GetLE32s(bytes + 28), voka::GetLE32s(bytes + 32),
                           voka::GetLE32s(bytes + 36), voka::GetLE32s(bytes + 40)};
  size_t left = size - kEplHeaderSize;
  const uint8_t* p = bytes + kEplHeaderSize;

  // Refuse what cannot be read or addressed before allocating anything.
  if (procSize < 0) {
    PLReportError(kErrProcHunk);
    return -1;
  }
  // The tests run in file order and stop at the first failure, so a negative size is caught before
  // the sum is cast to unsigned, where it would look huge.
  if (codeSize < 0 || static_cast<uint64_t>(procSize + codeSize) > left) {
    // The hunk that first passes the end is the one reported. With 100 bytes left, a procedure
    // hunk of 120 is blamed itself; 80 followed by 30 bytes of code blames the code.
    if (static_cast<uint64_t>(procSize) > left) PLReportError(kErrProcHunk);
    else PLReportError(kErrCodeHunk);
    return -1;
  }
  if (stringSize < 0 || static_cast<uint64_t>(procSize + codeSize + stringSize) > left) {
    PLReportError(kErrStringHunk);
    return -1;
  }
  if (stackSize < 17 || stackSize > kMaxPLStackSize) {
    PLReportError(kErrStackAlloc, fileName);
    return -1;
  }
  // From here on the slot is being filled, and a later -1 does not undo what has been stored.
  prog->code.assign(p + procSize, p + procSize + codeSize);
  // Dispatch bytes are derived from the code, so those of earlier code must not outlive it.
  prog->dispatch.clear();
  prog->strings.assign(p + procSize + codeSize, p + procSize + codeSize + stringSize);
  prog->stackSize = static_cast<int32_t>(stackSize);
  // The extra byte makes every index from 0 up to and including stackSize valid.
  prog->stack.assign(static_cast<size_t>(stackSize) + 1, 0);

  if (!ReadProcedureHunk(prog, p, static_cast<size_t>(procSize))) return -1;
  size_t used = static_cast<size_t>(procSize + codeSize + stringSize);
  p += used;
  left -= used;
  // The hunk must be a whole number of 84-byte records, so the loop below never reads a partial
  // one.
  if (xilSize < 0 || static_cast<uint64_t>(xilSize) > left || xilSize % kXilRecordSize != 0) {
    PLReportError(kErrXilHunk);
    return -1;
  }
  for (int64_t at = 0; at < xilSize; at += kXilRecordSize) {
    std::string lib = FieldName(p + at, 80);
    LoadXIL(lib.c_str(), voka::GetLE16(p + at + 80), voka::GetLE16(p + at + 82));
  }
  p += xilSize;
  left -= static_cast<size_t>(xilSize);
  if (!debug) return 1;
  // An empty source file hunk counts as no debug information. That is an error only when
  // PLDebugEveryLoad answers false; otherwise the program loads without it.
  if (debugSizes[0] == 0) {
    if (PLDebugEveryLoad()) return 1;
    PLReportError(kErrNoDebugInfo, fileName);
    return -1;
  }
  return ReadDebugHunks(prog, p, left, debugSizes) ? 1 : -1;
}

}  // namespace pl

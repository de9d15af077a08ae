// Instances, string handles and data handles of the DDE management
// library.
#include <algorithm>
#include <cstring>
#include <map>

#include "ddeml_internal.h"
#include "platform/memory.h"
#include "platform/memory_size.h"

namespace voka::ddeml {
namespace {

// Payload bytes only: the flags and format that lead a DDE memory block are split off by
// DataFromBlock and put back by BlockFromData. The instance id ties the record to its owner, so
// FreeInstanceData can find it.
struct DataRecord {
  DWORD instance = 0;
  std::vector<BYTE> bytes;
  ATOM item = 0;
  UINT format = 0;
  bool appOwned = false;
};

// Allocated once and never deleted, so no destructor runs at exit while other code may still look
// up an instance. Map nodes don't move, so a pointer from FindInstance survives later inserts and
// dies only when that entry is erased.
std::map<DWORD, Instance>& Instances() {
  static auto* m = new std::map<DWORD, Instance>;
  return *m;
}

// Data handle numbers start well above the flag values callbacks answer
// in their place (TRUE, DDE_FACK, DDE_FBUSY), so neither is taken for the
// other.
constexpr uintptr_t kFirstData = 0x100000;

std::map<uintptr_t, DataRecord>& Data() {
  static auto* m = new std::map<uintptr_t, DataRecord>;
  return *m;
}

DataRecord* FindData(HDDEDATA h) {
  auto it = Data().find(static_cast<uintptr_t>(h));
  return it == Data().end() ? nullptr : &it->second;
}

}  // namespace

Instance* FindInstance(DWORD id) {
  auto it = Instances().find(id);
  return it == Instances().end() ? nullptr : &it->second;
}

void SetLastError(DWORD instance, UINT error) {
  if (Instance* i = FindInstance(instance)) i->lastError = error;
}

// Takes one more reference on an atom by reading its name and adding that name again. The
// reference goes into the instance's list, to be given back by DdeFreeStringHandle or
// ReleaseInstanceStrings.
ATOM KeepAtom(DWORD instance, ATOM atom) {
  if (atom == 0) return 0;
  char name[256];
  if (GlobalGetAtomNameA(atom, name, sizeof name) == 0) return 0;
  ATOM again = GlobalAddAtomA(name);
  if (again != 0) {
    if (Instance* i = FindInstance(instance)) i->strings.push_back(again);
  }
  return again;
}

// The list holds one entry per reference, duplicates included, so a string created twice is
// deleted twice here and the global count balances.
void ReleaseInstanceStrings(Instance* inst) {
  for (ATOM a : inst->strings) GlobalDeleteAtom(a);
  inst->strings.clear();
}

// Copies the bytes, so the caller keeps its own buffer. Null bytes with a nonzero size give a
// zero-filled record, which DdeCreateDataHandle relies on before it writes at an offset.
HDDEDATA NewData(DWORD instance, const void* bytes, size_t size, ATOM item, UINT format, bool appOwned) {
  static uintptr_t next = kFirstData;
  DataRecord r;
  r.instance = instance;
  if (bytes != nullptr && size > 0) {
    const BYTE* b = static_cast<const BYTE*>(bytes);
    r.bytes.assign(b, b + size);
  } else {
    r.bytes.assign(size, 0);
  }
  r.item = item;
  r.format = format;
  r.appOwned = appOwned;
  // Numbers count upward and aren't returned to a pool, so a freed handle doesn't come to mean a
  // newer record.
  uintptr_t id = next++;
  Data()[id] = std::move(r);
  return static_cast<HDDEDATA>(id);
}

bool IsDataHandle(HDDEDATA h) { return FindData(h) != nullptr; }

// The result points into the record itself: freeing the handle invalidates it, and DdeAddData can
// change what it holds.
const std::vector<BYTE>* DataBytes(HDDEDATA h, UINT* format) {
  DataRecord* r = FindData(h);
  if (r == nullptr) return nullptr;
  if (format != nullptr) *format = r->format;
  return &r->bytes;
}

bool DataAppOwned(HDDEDATA h) {
  DataRecord* r = FindData(h);
  return r != nullptr && r->appOwned;
}

void FreeInstanceData(DWORD instance) {
  // erase returns the following iterator, which keeps the walk valid after a removal.
  for (auto it = Data().begin(); it != Data().end();)
    it = it->second.instance == instance ? Data().erase(it) : std::next(it);
}

// Builds a new global block that the caller then owns. An unknown handle still yields a block,
// holding just the header with no payload.
HGLOBAL BlockFromData(HDDEDATA h, WORD flags, UINT format) {
  UINT own = 0;
  const std::vector<BYTE>* bytes = DataBytes(h, &own);
  size_t size = bytes != nullptr ? bytes->size() : 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, DDE_DATA_OFFSET + size);
  if (block == 0) return 0;
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  // Flags and format are stored low byte first: flags 0x8000 become p[0] = 0x00 and p[1] = 0x80.
  p[0] = static_cast<BYTE>(flags & 0xFF);
  p[1] = static_cast<BYTE>(flags >> 8);
  // A format of 0 means "use the one recorded with the data".
  UINT f = format != 0 ? format : own;
  p[2] = static_cast<BYTE>(f & 0xFF);
  p[3] = static_cast<BYTE>((f >> 8) & 0xFF);
  if (size > 0) std::memcpy(p + DDE_DATA_OFFSET, bytes->data(), size);
  GlobalUnlock(block);
  return block;
}

// Reverse of BlockFromData. The payload is copied and the block is left allocated, so freeing it
// stays with the caller. flags and format are written only on success.
HDDEDATA DataFromBlock(DWORD instance, HGLOBAL block, ATOM item, WORD* flags, UINT* format) {
  SIZE_T size = VokaGlobalDataSize(block);
  if (size < DDE_DATA_OFFSET) return 0;
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
  if (p == nullptr) return 0;
  WORD f = static_cast<WORD>(p[0] | (p[1] << 8));
  UINT fmt = static_cast<UINT>(p[2] | (p[3] << 8));
  // Must run before GlobalUnlock, since p is only good while the block is locked.
  HDDEDATA h = NewData(instance, p + DDE_DATA_OFFSET, size - DDE_DATA_OFFSET, item, fmt, false);
  GlobalUnlock(block);
  if (flags != nullptr) *flags = f;
  if (format != nullptr) *format = fmt;
  return h;
}

}  // namespace voka::ddeml

using namespace voka::ddeml;

UINT DdeInitializeA(LPDWORD pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD) {
  if (pidInst == nullptr || pfnCallback == nullptr) return DMLERR_INVALIDPARAMETER;
  if (*pidInst != 0) {
    // Re-initialising changes the filters of an existing instance.
    Instance* i = FindInstance(*pidInst);
    if (i == nullptr) return DMLERR_INVALIDPARAMETER;
    // Only the flags change here; the callback passed in must be non-null but doesn't replace the
    // stored one.
    i->flags = afCmd;
    i->filterInits = (afCmd & APPCMD_FILTERINITS) != 0;
    return DMLERR_NO_ERROR;
  }
  if (!RegisterDdemlClasses()) return DMLERR_SYS_ERROR;
  static DWORD next = 1;
  Instance inst;
  inst.id = next++;
  inst.callback = pfnCallback;
  inst.flags = afCmd;
  inst.filterInits = (afCmd & APPCMD_FILTERINITS) != 0;
  // Stored before the name window is created, so a lookup by id already succeeds during
  // CreateNameWindow. If that fails, the entry is erased again.
  Instances()[inst.id] = inst;
  if (!(afCmd & APPCMD_CLIENTONLY)) {
    HWND w = CreateNameWindow(inst.id);
    if (w == 0) {
      Instances().erase(inst.id);
      return DMLERR_SYS_ERROR;
    }
    // The map holds a copy of inst, so the window must be set on the stored entry.
    Instances()[inst.id].nameWindow = w;
  }
  *pidInst = inst.id;
  return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD idInst) {
  Instance* i = FindInstance(idInst);
  if (i == nullptr) return FALSE;
  EndInstanceConversations(idInst);
  // Looked up afresh because the earlier pointer would dangle if the entry were erased while
  // conversations were ending.
  i = FindInstance(idInst);
  if (i == nullptr) return FALSE;
  if (i->nameWindow != 0) DestroyWindow(i->nameWindow);
  // Strings and data go before the erase, as the atom list lives inside the instance.
  ReleaseInstanceStrings(i);
  FreeInstanceData(idInst);
  Instances().erase(idInst);
  return TRUE;
}

// Reading clears the error, so a second call in a row returns DMLERR_NO_ERROR.
UINT DdeGetLastError(DWORD idInst) {
  Instance* i = FindInstance(idInst);
  if (i == nullptr) return DMLERR_DLL_NOT_INITIALIZED;
  UINT e = i->lastError;
  i->lastError = DMLERR_NO_ERROR;
  return e;
}

HSZ DdeCreateStringHandleA(DWORD idInst, LPCSTR psz, int) {
  Instance* i = FindInstance(idInst);
  // 255 characters plus the terminator exactly fill the 256-byte name buffers used when atoms are
  // read back.
  if (i == nullptr || psz == nullptr || psz[0] == '\0' || std::strlen(psz) > 255) {
    if (i != nullptr) i->lastError = DMLERR_INVALIDPARAMETER;
    return 0;
  }
  ATOM a = GlobalAddAtomA(psz);
  if (a == 0) {
    i->lastError = DMLERR_SYS_ERROR;
    return 0;
  }
  i->strings.push_back(a);
  return AtomToHsz(a);
}

BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz) {
  Instance* i = FindInstance(idInst);
  ATOM a = HszToAtom(hsz);
  if (i == nullptr || a == 0) return FALSE;
  // Drops a single entry, so a string created and then kept once needs two frees. A handle this
  // instance holds no reference to is refused.
  auto it = std::find(i->strings.begin(), i->strings.end(), a);
  if (it == i->strings.end()) return FALSE;
  i->strings.erase(it);
  GlobalDeleteAtom(a);
  return TRUE;
}

BOOL DdeKeepStringHandle(DWORD idInst, HSZ hsz) { return KeepAtom(idInst, HszToAtom(hsz)) != 0 ? TRUE : FALSE; }

// A null psz asks for the length without the terminator. Otherwise the text is cut to fit: a
// 10-character name with cchMax 5 copies 4 characters, adds the terminator and returns 4.
DWORD DdeQueryStringA(DWORD idInst, HSZ hsz, LPSTR psz, DWORD cchMax, int) {
  if (FindInstance(idInst) == nullptr) return 0;
  char name[256];
  UINT n = GlobalGetAtomNameA(HszToAtom(hsz), name, sizeof name);
  if (n == 0) return 0;
  if (psz == nullptr) return n;
  if (cchMax == 0) return 0;
  DWORD copy = std::min<DWORD>(n, cchMax - 1);
  std::memcpy(psz, name, copy);
  psz[copy] = '\0';
  return copy;
}

int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2) {
  // Atoms are shared and compared without regard to case, so equal names
  // are equal handles.
  uintptr_t a = static_cast<uintptr_t>(hsz1), b = static_cast<uintptr_t>(hsz2);
  // The order is that of the atom numbers, not alphabetical.
  return a == b ? 0 : (a < b ? -1 : 1);
}

HDDEDATA DdeCreateDataHandle(DWORD idInst, const BYTE* pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt,
                             UINT afCmd) {
  if (FindInstance(idInst) == nullptr) return 0;
  // Sized for offset plus data and zeroed: cb 4 at cbOff 2 makes 6 bytes, the first two staying 0.
  HDDEDATA h = NewData(idInst, nullptr, cbOff + cb, HszToAtom(hszItem), wFmt, (afCmd & HDATA_APPOWNED) != 0);
  if (pSrc != nullptr && cb > 0) DdeAddData(h, pSrc, cb, cbOff);
  return h;
}

HDDEDATA DdeAddData(HDDEDATA hData, const BYTE* pSrc, DWORD cb, DWORD cbOff) {
  DataRecord* r = FindData(hData);
  if (r == nullptr) return 0;
  size_t end = static_cast<size_t>(cbOff) + cb;
  // Grows but never shrinks, zeroing any gap: 2 bytes at offset 6 of a 4-byte record give 8, with
  // bytes 4 and 5 zero. Growth may move the buffer, invalidating pointers from DdeAccessData.
  if (end > r->bytes.size()) r->bytes.resize(end, 0);
  if (pSrc != nullptr && cb > 0) std::memcpy(r->bytes.data() + cbOff, pSrc, cb);
  return hData;
}

DWORD DdeGetData(HDDEDATA hData, LPBYTE pDst, DWORD cbMax, DWORD cbOff) {
  DataRecord* r = FindData(hData);
  // Rejecting offsets past the end keeps the unsigned subtraction below from wrapping; an offset
  // equal to the size leaves 0.
  if (r == nullptr || cbOff > r->bytes.size()) return 0;
  DWORD left = static_cast<DWORD>(r->bytes.size() - cbOff);
  // Without a destination the answer is the bytes remaining from cbOff, regardless of cbMax.
  if (pDst == nullptr) return left;
  DWORD n = std::min(left, cbMax);
  if (n > 0) std::memcpy(pDst, r->bytes.data() + cbOff, n);
  return n;
}

// Gives the record's own storage, not a copy, so the address lasts only until the handle is freed
// or its data grows.
LPBYTE DdeAccessData(HDDEDATA hData, LPDWORD pcbDataSize) {
  DataRecord* r = FindData(hData);
  if (r == nullptr) return nullptr;
  if (pcbDataSize != nullptr) *pcbDataSize = static_cast<DWORD>(r->bytes.size());
  // An empty record still gives a valid address.
  if (r->bytes.empty()) r->bytes.reserve(1);
  return r->bytes.data();
}

// Access takes no lock or count, so there is nothing to undo; the result only tells whether the
// handle exists.
BOOL DdeUnaccessData(HDDEDATA hData) { return FindData(hData) != nullptr ? TRUE : FALSE; }

BOOL DdeFreeDataHandle(HDDEDATA hData) {
  auto it = Data().find(static_cast<uintptr_t>(hData));
  if (it == Data().end()) return FALSE;
  Data().erase(it);
  return TRUE;
}

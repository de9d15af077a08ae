// Metafile handles: making them from a metafile DC or from bytes, reading
// and writing them as files, with or without the placeable header.
#include "gdi_objects_internal.h"
#include "metafile_internal.h"

#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/handles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace voka {
namespace {

// Stored low byte first, so the file begins D7 CD C6 9A. A file that starts otherwise is read as a
// bare metafile without the 22-byte header.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;

// Allocated once and not deleted, so the table still works for code that runs while static objects
// are being destroyed.
HandleTable<MetaFileObject>& MetaFiles() {
  static auto* t = new HandleTable<MetaFileObject>(HandleKind::Metafile);
  return *t;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = VokaFileOpen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too. fclose
  // stands left of && so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

bool ReadFile(LPCSTR path, std::vector<uint8_t>* bytes) {
  FILE* f = VokaFileOpen(path, "rb");
  if (f == nullptr) return false;
  bytes->clear();
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // The 22 extra bytes leave room for a placeable header in front of a metafile of the largest
    // size.
    if (bytes->size() + n > kMaxMetaBytes + 22) {
      std::fclose(f);
      return false;
    }
    bytes->insert(bytes->end(), buf, buf + n);
  }
  std::fclose(f);
  return true;
}

// The header and the EOF record around the records of a metafile DC.
std::vector<uint8_t> Assemble(const MetaDc* m, uint16_t type) {
  // The 18 header bytes are reserved first and filled in last, because the size field needs the
  // finished length.
  std::vector<uint8_t> out(18);
  out.insert(out.end(), m->records.begin(), m->records.end());
  uint8_t eof[6] = {3, 0, 0, 0, 0, 0};
  out.insert(out.end(), eof, eof + 6);
  PutLE16(&out[0], type);
  PutLE16(&out[2], 9);
  PutLE16(&out[4], 0x0300);
  // Sizes are in 16-bit words and include header and EOF record: a DC with no records gives 18 + 6
  // = 24 bytes, stored as 12.
  PutLE32(&out[6], uint32_t(out.size() / 2));
  PutLE16(&out[10], uint16_t(std::min<size_t>(m->slots.size(), 0xFFFF)));
  // MetaEmit does not see the EOF record, which is 3 words long, so 3 is the least the largest
  // record can be.
  PutLE32(&out[12], std::max<uint32_t>(m->max_record, 3));
  PutLE16(&out[16], 0);
  return out;
}

}  // namespace

// Walks the records with a visitor that does nothing, so only the header and the record sizes are
// checked, not the parameters.
bool MetaValid(const uint8_t* data, size_t size) {
  return size <= kMaxMetaBytes && MetaWalk(data, size, [](uint16_t, const uint8_t*, size_t) {});
}

// Does not check the bytes; callers pass bytes that passed MetaValid, came from Assemble or belong
// to an existing metafile.
HMETAFILE MetaIssue(std::vector<uint8_t> bytes) {
  auto obj = std::make_unique<MetaFileObject>();
  obj->bytes = std::move(bytes);
  return MetaFiles().Add(std::move(obj));
}

MetaFileObject* MetaFileGet(HMETAFILE h) { return MetaFiles().Get(h); }

}  // namespace voka

using namespace voka;

HDC CreateMetaFileA(LPCSTR file) {
  MetaEnsureEscapeHook();
  auto rec = std::make_unique<MetaDc>();
  rec->kind = DcKind::Metafile;
  if (file != nullptr && file[0] != 0) rec->file = VokaHostPath(file);
  MetaDc* raw = rec.get();
  HDC h = DcIssue(std::move(rec));
  // raw may be used only when a handle came back, since the record was moved into DcIssue.
  // MetaDc's destructor takes it off the list again.
  if (h != 0) MetaTrack(raw, true);
  return h;
}

// Everything needed from the DC is copied out before DcDelete, as m must not be used afterwards.
// The DC is gone even when recording had failed or the file can't be written; the caller then gets
// 0.
HMETAFILE CloseMetaFile(HDC hdc) {
  MetaDc* m = MetaGet(hdc);
  if (m == nullptr) return 0;
  bool failed = m->failed;
  // Type 1 marks a metafile in memory, type 2 one on disk.
  std::vector<uint8_t> bytes = Assemble(m, m->file.empty() ? 1 : 2);
  std::string file = m->file;
  DcDelete(hdc);
  if (failed) return 0;
  if (!file.empty() && !WriteFile(file, bytes)) return 0;
  return MetaIssue(std::move(bytes));
}

BOOL DeleteMetaFile(HMETAFILE hmf) { return MetaFiles().Free(hmf) ? TRUE : FALSE; }

// A null buffer asks for the size needed. A buffer that is too small gets nothing and the result
// is 0, not a partial copy.
UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT size, LPVOID out) {
  MetaFileObject* m = MetaFileGet(hmf);
  if (m == nullptr) return 0;
  if (out == nullptr) return UINT(m->bytes.size());
  if (size < m->bytes.size()) return 0;
  std::memcpy(out, m->bytes.data(), m->bytes.size());
  return UINT(m->bytes.size());
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
  if (!MetaValid(data, size)) return 0;
  return MetaIssue(std::vector<uint8_t>(data, data + size));
}

HMETAFILE VokaReadPlaceableMetaFile(LPCSTR path, RECT* bounds, WORD* inch) {
  std::vector<uint8_t> bytes;
  // The outputs are cleared before anything can fail, so they read as zero on failure and for a
  // file without the placeable header.
  if (bounds != nullptr) *bounds = {0, 0, 0, 0};
  if (inch != nullptr) *inch = 0;
  if (path == nullptr || !ReadFile(path, &bytes)) return 0;
  size_t skip = 0;
  // The box is four signed words from offset 6 and the units per inch follow at 14. The int16_t
  // casts keep negative edges: 0xFFF6 becomes -10, not 65526.
  if (bytes.size() >= 22 && GetLE32(bytes.data()) == kPlaceableKey) {
    skip = 22;
    if (bounds != nullptr)
      *bounds = {int16_t(GetLE16(&bytes[6])), int16_t(GetLE16(&bytes[8])), int16_t(GetLE16(&bytes[10])),
                 int16_t(GetLE16(&bytes[12]))};
    if (inch != nullptr) *inch = GetLE16(&bytes[14]);
  }
  // Passing this check also means at least 18 bytes remain, which makes the write to body[0] below
  // valid.
  if (!MetaValid(bytes.data() + skip, bytes.size() - skip)) return 0;
  std::vector<uint8_t> body(bytes.begin() + int64_t(skip), bytes.end());
  PutLE16(&body[0], 1);  // in memory now
  return MetaIssue(std::move(body));
}

HMETAFILE GetMetaFileA(LPCSTR path) { return VokaReadPlaceableMetaFile(path, nullptr, nullptr); }

// The new handle has its own bytes, so either can be deleted without the other. Only the file's
// copy is marked type 2; a null or empty path writes no file.
HMETAFILE CopyMetaFileA(HMETAFILE hmf, LPCSTR path) {
  MetaFileObject* m = MetaFileGet(hmf);
  if (m == nullptr) return 0;
  std::vector<uint8_t> bytes = m->bytes;
  if (path != nullptr && path[0] != 0) {
    std::vector<uint8_t> disk = bytes;
    PutLE16(&disk[0], 2);
    if (!WriteFile(VokaHostPath(path), disk)) return 0;
  }
  return MetaIssue(std::move(bytes));
}

BOOL VokaWritePlaceableMetaFile(HMETAFILE hmf, LPCSTR path, const RECT* bounds, WORD inch) {
  MetaFileObject* m = MetaFileGet(hmf);
  if (m == nullptr || path == nullptr || bounds == nullptr) return FALSE;
  std::vector<uint8_t> out(22, 0);
  PutLE32(&out[0], kPlaceableKey);
  PutLE16(&out[4], 0);
  int32_t box[4] = {bounds->left, bounds->top, bounds->right, bounds->bottom};
  // Edges outside 16 bits are clamped, not wrapped: 40000 is stored as 32767.
  for (int i = 0; i < 4; ++i)
    PutLE16(&out[6 + 2 * i], uint16_t(int16_t(std::clamp<int32_t>(box[i], INT16_MIN, INT16_MAX))));
  PutLE16(&out[14], inch);
  PutLE32(&out[16], 0);
  uint16_t sum = 0;
  // The checksum is the XOR of the ten words before it, so it must come after the other header
  // fields are set.
  for (int i = 0; i < 10; ++i) sum ^= GetLE16(&out[2 * i]);
  PutLE16(&out[20], sum);
  out.insert(out.end(), m->bytes.begin(), m->bytes.end());
  // Offset 22 is the type word of the metafile's own header, now behind the placeable one; the
  // handle's bytes keep their type.
  PutLE16(&out[22], 2);
  return WriteFile(VokaHostPath(path), out) ? TRUE : FALSE;
}

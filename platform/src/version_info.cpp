// The version resource of a PE image: the DOS stub's pointer to the PE
// header, the resource data directory, the section that holds it, then
// the three levels of the resource tree (type 16, the first name, the
// first language). Every offset and length read from the file is checked
// against the image before it is used; the file is read whole but only up
// to a size no program file reaches.
#include "platform/version.h"

#include "platform/byte_order.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resources.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using voka::GetLE16;
using voka::GetLE32;
using voka::PutLE16;

namespace {

constexpr uint32_t kVersionType = 16;  // RT_VERSION
constexpr size_t kMaxImage = 256u << 20;

bool Has(size_t size, size_t at, size_t n) { return at <= size && n <= size - at; }

// The file offset of an address of the loaded image and how many bytes
// of its section follow it on file.
bool RvaSpan(const uint8_t* img, size_t size, size_t sections, unsigned count, uint32_t rva, size_t* out,
             size_t* avail) {
  for (unsigned i = 0; i < count; ++i) {
    size_t s = sections + size_t(i) * 40;
    if (!Has(size, s, 40)) return false;
    uint32_t vsize = GetLE32(img + s + 8), va = GetLE32(img + s + 12);
    uint32_t raw = GetLE32(img + s + 16), ptr = GetLE32(img + s + 20);
    uint32_t extent = vsize != 0 && vsize < raw ? vsize : raw;
    if (rva < va || uint64_t(rva) - va >= extent) continue;
    uint64_t off = uint64_t(ptr) + (uint64_t(rva) - va);
    uint64_t end = uint64_t(ptr) + extent;
    if (end > size) end = size;
    if (off >= end) return false;
    *out = size_t(off);
    *avail = size_t(end - off);
    return true;
  }
  return false;
}

// The entry of a resource directory (at dir inside the resource section of
// rsize bytes starting at base) for the id, or the first one for any id.
bool DirEntry(const uint8_t* img, size_t base, size_t rsize, size_t dir, bool any, uint32_t id, uint32_t* target) {
  if (!Has(rsize, dir, 16)) return false;
  size_t named = GetLE16(img + base + dir + 12), ids = GetLE16(img + base + dir + 14);
  for (size_t i = 0; i < named + ids; ++i) {
    size_t e = dir + 16 + i * 8;
    if (!Has(rsize, e, 8)) return false;
    uint32_t name = GetLE32(img + base + e);
    if (any || (!(name & 0x80000000u) && name == id)) {
      *target = GetLE32(img + base + e + 4);
      return true;
    }
  }
  return false;
}

bool ReadFileBytes(LPCSTR name, std::vector<uint8_t>* out) {
  if (name == nullptr) return false;
  FILE* f = VokaFileOpen(name, "rb");
  if (f == nullptr) return false;
  uint8_t chunk[65536];
  size_t n;
  bool ok = true;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (out->size() + n > kMaxImage) {
      ok = false;
      break;
    }
    out->insert(out->end(), chunk, chunk + n);
  }
  fclose(f);
  return ok;
}

// A node of the version block: wLength, wValueLength, wType, the key in
// UTF-16, then the value and the children, each on a 4-byte boundary.
struct Node {
  size_t at = 0;
  size_t end = 0;  // at + wLength, inside the parent
  size_t value = 0;
  size_t valueBytes = 0;
  bool text = false;
  size_t children = 0;
  std::string key;  // ASCII of the key (others as '?')
};

size_t Align4(size_t v) { return (v + 3) & ~size_t(3); }

bool ReadNode(const uint8_t* b, size_t at, size_t limit, Node* n) {
  if (!Has(limit, at, 6)) return false;
  size_t len = GetLE16(b + at);
  if (len < 6 || len > limit - at) return false;
  n->at = at;
  n->end = at + len;
  size_t vlen = GetLE16(b + at + 2);
  n->text = GetLE16(b + at + 4) == 1;
  n->key.clear();
  size_t p = at + 6;
  for (;;) {
    if (!Has(n->end, p, 2)) return false;
    uint16_t c = GetLE16(b + p);
    p += 2;
    if (c == 0) break;
    n->key += c < 0x80 ? char(c) : '?';
  }
  n->value = Align4(p);
  n->valueBytes = n->text ? vlen * 2 : vlen;
  if (n->value > n->end || n->valueBytes > n->end - n->value) {
    n->value = n->end;
    n->valueBytes = 0;
  }
  n->children = Align4(n->value + n->valueBytes);
  if (n->children > n->end) n->children = n->end;
  return true;
}

bool SameKey(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool VokaFindVersionResource(const uint8_t* img, size_t size, size_t* offset, size_t* length) {
  if (img == nullptr || size < 0x40 || img[0] != 'M' || img[1] != 'Z') return false;
  size_t pe = GetLE32(img + 0x3C);
  if (!Has(size, pe, 24) || std::memcmp(img + pe, "PE\0\0", 4) != 0) return false;
  unsigned sectionCount = GetLE16(img + pe + 6);
  size_t optSize = GetLE16(img + pe + 20);
  size_t opt = pe + 24;
  if (!Has(size, opt, optSize) || optSize < 2) return false;
  uint16_t magic = GetLE16(img + opt);
  size_t countAt, dirs;
  if (magic == 0x10B) {
    countAt = 92;
    dirs = 96;
  } else if (magic == 0x20B) {
    countAt = 108;
    dirs = 112;
  } else {
    return false;
  }
  if (optSize < dirs + 3 * 8 || GetLE32(img + opt + countAt) < 3) return false;
  uint32_t rsrcRva = GetLE32(img + opt + dirs + 16), rsrcSize = GetLE32(img + opt + dirs + 20);
  if (rsrcRva == 0 || rsrcSize < 16) return false;
  size_t sections = opt + optSize;
  size_t base, rsize;
  // The resource section may be shorter on file than the directory says.
  if (!RvaSpan(img, size, sections, sectionCount, rsrcRva, &base, &rsize)) return false;
  if (rsize > rsrcSize) rsize = rsrcSize;
  uint32_t t;
  if (!DirEntry(img, base, rsize, 0, false, kVersionType, &t) || !(t & 0x80000000u)) return false;
  uint32_t n;
  if (!DirEntry(img, base, rsize, t & 0x7FFFFFFFu, true, 0, &n) || !(n & 0x80000000u)) return false;
  uint32_t l;
  if (!DirEntry(img, base, rsize, n & 0x7FFFFFFFu, true, 0, &l) || (l & 0x80000000u)) return false;
  if (!Has(rsize, l, 16)) return false;
  uint32_t dataRva = GetLE32(img + base + l), dataSize = GetLE32(img + base + l + 4);
  size_t at, avail;
  if (dataSize < 6 || !RvaSpan(img, size, sections, sectionCount, dataRva, &at, &avail) || dataSize > avail)
    return false;
  *offset = at;
  *length = dataSize;
  return true;
}

DWORD GetFileVersionInfoSizeA(LPCSTR name, LPDWORD handle) {
  if (handle != nullptr) *handle = 0;
  std::vector<uint8_t> img;
  size_t at, len;
  if (!ReadFileBytes(name, &img) || !VokaFindVersionResource(img.data(), img.size(), &at, &len)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return DWORD(len);
}

BOOL GetFileVersionInfoA(LPCSTR name, DWORD, DWORD dwLen, LPVOID data) {
  std::vector<uint8_t> img;
  size_t at, len;
  if (data == nullptr || dwLen < 6 || !ReadFileBytes(name, &img) ||
      !VokaFindVersionResource(img.data(), img.size(), &at, &len)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  size_t n = len < dwLen ? len : dwLen;
  std::memcpy(data, img.data() + at, n);
  // A walk of the copy must end where the copy ends.
  uint8_t* b = static_cast<uint8_t*>(data);
  if (GetLE16(b) > n) PutLE16(b, uint16_t(n));
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR sub, LPVOID* out, PUINT outLen) {
  if (block == nullptr || sub == nullptr || out == nullptr) return FALSE;
  const uint8_t* b = static_cast<const uint8_t*>(block);
  Node node;
  if (!ReadNode(b, 0, GetLE16(b), &node)) return FALSE;
  std::string path(sub);
  size_t p = 0;
  for (;;) {
    while (p < path.size() && (path[p] == '\\' || path[p] == '/')) ++p;
    if (p >= path.size()) break;
    size_t q = path.find_first_of("\\/", p);
    if (q == std::string::npos) q = path.size();
    std::string want = path.substr(p, q - p);
    p = q;
    bool found = false;
    Node child;
    for (size_t c = node.children; c < node.end; c = Align4(child.end)) {
      if (!ReadNode(b, c, node.end, &child)) break;
      if (SameKey(child.key, want)) {
        found = true;
        break;
      }
    }
    if (!found) return FALSE;
    node = child;
  }
  if (node.text || node.valueBytes == 0) return FALSE;
  if (node.at == 0) {
    // The fixed part, recognised by its signature.
    if (node.valueBytes < sizeof(VS_FIXEDFILEINFO) || GetLE32(b + node.value) != VS_FFI_SIGNATURE) return FALSE;
  }
  *out = const_cast<uint8_t*>(b + node.value);
  if (outLen != nullptr) *outLen = UINT(node.valueBytes);
  return TRUE;
}

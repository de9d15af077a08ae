// The stored layout of a type library, little-endian:
//   "VTLB", u16 layout version 1, LIBID (16 bytes), u16 major, u16 minor,
//   name, IID, interface name, u32 function count, then per function:
//   i32 DISPID, name, u16 return VARTYPE, u16 return flags, u8 parameter
//   count, per parameter u16 VARTYPE and u16 flags.
// A name is a u8 length and that many bytes (ANSI code page).
#include "platform/byte_order.h"
#include "platform/typelib.h"

#include <cstring>

namespace {

constexpr uint16_t kLayoutVersion = 1;

void PutGuid(std::vector<uint8_t>* out, const GUID& g) {
  uint8_t b[16];
  voka::PutLE32(b, g.Data1);
  voka::PutLE16(b + 4, g.Data2);
  voka::PutLE16(b + 6, g.Data3);
  memcpy(b + 8, g.Data4, 8);
  out->insert(out->end(), b, b + 16);
}
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  uint8_t b[2];
  voka::PutLE16(b, v);
  out->insert(out->end(), b, b + 2);
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  uint8_t b[4];
  voka::PutLE32(b, v);
  out->insert(out->end(), b, b + 4);
}
void PutName(std::vector<uint8_t>* out, const std::string& s) {
  size_t n = s.size() < 255 ? s.size() : 255;
  out->push_back(static_cast<uint8_t>(n));
  out->insert(out->end(), s.begin(), s.begin() + static_cast<long>(n));
}

struct Reader {
  const uint8_t* p;
  size_t left;
  bool ok = true;
  const uint8_t* Take(size_t n) {
    if (!ok || n > left) {
      ok = false;
      return nullptr;
    }
    const uint8_t* at = p;
    p += n;
    left -= n;
    return at;
  }
  uint8_t U8() {
    const uint8_t* b = Take(1);
    return b != nullptr ? b[0] : 0;
  }
  uint16_t U16() {
    const uint8_t* b = Take(2);
    return b != nullptr ? voka::GetLE16(b) : 0;
  }
  uint32_t U32() {
    const uint8_t* b = Take(4);
    return b != nullptr ? voka::GetLE32(b) : 0;
  }
  GUID Guid() {
    GUID g{};
    const uint8_t* b = Take(16);
    if (b == nullptr) return g;
    g.Data1 = voka::GetLE32(b);
    g.Data2 = voka::GetLE16(b + 4);
    g.Data3 = voka::GetLE16(b + 6);
    memcpy(g.Data4, b + 8, 8);
    return g;
  }
  std::string Name() {
    uint8_t n = U8();
    const uint8_t* b = Take(n);
    return b != nullptr ? std::string(reinterpret_cast<const char*>(b), n) : std::string();
  }
};

}  // namespace

std::vector<uint8_t> VokaWriteTypeLib(const VokaTypeLibDesc& d) {
  // Grown from an empty vector: g++ 12 warns wrongly about inserting into
  // one that starts from a four-byte list.
  static const uint8_t kMagic[] = {'V', 'T', 'L', 'B'};
  std::vector<uint8_t> out;
  out.reserve(256);
  out.insert(out.end(), kMagic, kMagic + 4);
  Put16(&out, kLayoutVersion);
  PutGuid(&out, d.libid);
  Put16(&out, d.major);
  Put16(&out, d.minor);
  PutName(&out, d.name);
  PutGuid(&out, d.iid);
  PutName(&out, d.interfaceName);
  Put32(&out, static_cast<uint32_t>(d.funcs.size()));
  for (const VokaTypeLibFunc& f : d.funcs) {
    Put32(&out, static_cast<uint32_t>(f.id));
    PutName(&out, f.name);
    Put16(&out, f.returnVt);
    Put16(&out, f.returnFlags);
    size_t n = f.params.size() < 255 ? f.params.size() : 255;
    out.push_back(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) {
      Put16(&out, f.params[i].vt);
      Put16(&out, f.params[i].flags);
    }
  }
  return out;
}

bool VokaReadTypeLib(const uint8_t* bytes, size_t size, VokaTypeLibDesc* out) {
  if (bytes == nullptr || out == nullptr || size < 6 || memcmp(bytes, "VTLB", 4) != 0) return false;
  Reader r{bytes + 4, size - 4};
  if (r.U16() != kLayoutVersion) return false;
  VokaTypeLibDesc d;
  d.libid = r.Guid();
  d.major = r.U16();
  d.minor = r.U16();
  d.name = r.Name();
  d.iid = r.Guid();
  d.interfaceName = r.Name();
  uint32_t count = r.U32();
  // Each function takes at least 12 bytes, so a count beyond what is left
  // is refused before anything is reserved.
  if (!r.ok || count > r.left / 12) return false;
  d.funcs.reserve(count);
  for (uint32_t i = 0; i < count && r.ok; ++i) {
    VokaTypeLibFunc f;
    f.id = static_cast<DISPID>(r.U32());
    f.name = r.Name();
    f.returnVt = r.U16();
    f.returnFlags = r.U16();
    uint8_t n = r.U8();
    for (uint8_t k = 0; k < n && r.ok; ++k) {
      VokaTypeLibParam p;
      p.vt = r.U16();
      p.flags = r.U16();
      f.params.push_back(p);
    }
    d.funcs.push_back(std::move(f));
  }
  if (!r.ok || r.left != 0) return false;
  *out = std::move(d);
  return true;
}

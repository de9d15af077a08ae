// The stored layout of a type library, little-endian:
//   "VTLB", u16 layout version (2; 1 is still read), LIBID (16 bytes),
//   u16 major, u16 minor, name, IID, interface name, functions; then in
//   version 2 the event interface's name (empty: none), and when there is
//   one its IID and functions; then u16 enumeration count, per enumeration
//   its name, u16 constant count and per constant a name and an i32 value.
// Functions are a u32 count, then per function: i32 DISPID, name, u16
// return VARTYPE, u16 return flags, u8 parameter count, per parameter u16
// VARTYPE and u16 flags, and in version 2 the u16 invoke kind.
// A name is a u8 length and that many bytes (ANSI code page).
#include "platform/byte_order.h"
#include "platform/typelib.h"

#include <cstring>

namespace {

constexpr uint16_t kLayoutVersion = 2;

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

void PutFuncs(std::vector<uint8_t>* out, const std::vector<VokaTypeLibFunc>& funcs) {
  Put32(out, static_cast<uint32_t>(funcs.size()));
  for (const VokaTypeLibFunc& f : funcs) {
    Put32(out, static_cast<uint32_t>(f.id));
    PutName(out, f.name);
    Put16(out, f.returnVt);
    Put16(out, f.returnFlags);
    size_t n = f.params.size() < 255 ? f.params.size() : 255;
    out->push_back(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) {
      Put16(out, f.params[i].vt);
      Put16(out, f.params[i].flags);
    }
    Put16(out, f.invkind);
  }
}

// False when the count cannot fit in what is left (each function takes at
// least minSize bytes), so nothing is reserved for a damaged count.
bool ReadFuncs(Reader* r, uint16_t version, std::vector<VokaTypeLibFunc>* funcs) {
  uint32_t count = r->U32();
  size_t minSize = version >= 2 ? 12 : 10;
  if (!r->ok || count > r->left / minSize) return false;
  funcs->reserve(count);
  for (uint32_t i = 0; i < count && r->ok; ++i) {
    VokaTypeLibFunc f;
    f.id = static_cast<DISPID>(r->U32());
    f.name = r->Name();
    f.returnVt = r->U16();
    f.returnFlags = r->U16();
    uint8_t n = r->U8();
    for (uint8_t k = 0; k < n && r->ok; ++k) {
      VokaTypeLibParam p;
      p.vt = r->U16();
      p.flags = r->U16();
      f.params.push_back(p);
    }
    if (version >= 2) f.invkind = r->U16();
    funcs->push_back(std::move(f));
  }
  return r->ok;
}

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
  PutFuncs(&out, d.funcs);
  PutName(&out, d.events.name);
  if (!d.events.name.empty()) {
    PutGuid(&out, d.events.iid);
    PutFuncs(&out, d.events.funcs);
  }
  size_t enums = d.enums.size() < 0xffff ? d.enums.size() : 0xffff;
  Put16(&out, static_cast<uint16_t>(enums));
  for (size_t e = 0; e < enums; ++e) {
    const VokaTypeLibEnum& en = d.enums[e];
    PutName(&out, en.name);
    size_t n = en.values.size() < 0xffff ? en.values.size() : 0xffff;
    Put16(&out, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
      PutName(&out, en.values[i].name);
      Put32(&out, static_cast<uint32_t>(en.values[i].value));
    }
  }
  return out;
}

bool VokaReadTypeLib(const uint8_t* bytes, size_t size, VokaTypeLibDesc* out) {
  if (bytes == nullptr || out == nullptr || size < 6 || memcmp(bytes, "VTLB", 4) != 0) return false;
  Reader r{bytes + 4, size - 4};
  uint16_t version = r.U16();
  if (version != 1 && version != kLayoutVersion) return false;
  VokaTypeLibDesc d;
  d.libid = r.Guid();
  d.major = r.U16();
  d.minor = r.U16();
  d.name = r.Name();
  d.iid = r.Guid();
  d.interfaceName = r.Name();
  if (!ReadFuncs(&r, version, &d.funcs)) return false;
  if (version >= 2) {
    d.events.name = r.Name();
    if (!d.events.name.empty()) {
      d.events.iid = r.Guid();
      if (!ReadFuncs(&r, version, &d.events.funcs)) return false;
    }
    uint16_t enums = r.U16();
    // An enumeration takes at least 3 bytes, a constant 5.
    if (!r.ok || enums > r.left / 3) return false;
    for (uint16_t e = 0; e < enums && r.ok; ++e) {
      VokaTypeLibEnum en;
      en.name = r.Name();
      uint16_t n = r.U16();
      if (!r.ok || n > r.left / 5) return false;
      for (uint16_t i = 0; i < n && r.ok; ++i) {
        VokaTypeLibEnumValue v;
        v.name = r.Name();
        v.value = static_cast<int32_t>(r.U32());
        en.values.push_back(std::move(v));
      }
      d.enums.push_back(std::move(en));
    }
  }
  if (!r.ok || r.left != 0) return false;
  *out = std::move(d);
  return true;
}

// The byte forms the OLE 1 libraries exchange: framed payloads, pictures,
// link data and commands. Every reader checks lengths against what it was
// given.
#include "ole1_internal.h"

#include "platform/byte_order.h"
#include "platform/memory.h"
#include "platform/metafile.h"

#include <cctype>
#include <cstring>

namespace voka::ole1 {

// Turns item names, pictures, link data, payloads and commands into byte strings or global memory
// blocks and back. The decoders that return bool fill their output only after the input has passed
// its checks, so a caller's value survives a false result. Nothing is kept between calls; what
// ties the functions together is that both sides of a pair must agree on the layout, so a change
// to one needs the same change to the other.
std::string WireItem(const std::string& item) { return "@" + item; }
bool UnwireItem(const std::string& wire, std::string* item) {
  if (wire.empty() || wire[0] != '@') return false;
  *item = wire.substr(1);
  return true;
}

// Registering the same name again yields the same id, so these can be called each time without
// caching the result.
UINT NativeFormat() { return RegisterClipboardFormatA("Native"); }
UINT OwnerLinkFormat() { return RegisterClipboardFormatA("OwnerLink"); }
UINT ObjectLinkFormat() { return RegisterClipboardFormatA("ObjectLink"); }
UINT NotifyFormat() { return RegisterClipboardFormatA(kNotifyFormat); }

std::string EncodePicture(const Picture& p) {
  std::string out(12, '\0');
  PutLE32(&out[0], static_cast<uint32_t>(p.mm));
  PutLE32(&out[4], static_cast<uint32_t>(p.xExt));
  PutLE32(&out[8], static_cast<uint32_t>(p.yExt));
  return out + p.bits;
}

// The fixed header is three little-endian 32-bit values, 12 bytes, and the rest is bits: 20 bytes
// in means 8 bytes of bits. The size test comes first, so the subtraction cannot wrap.
bool DecodePicture(const std::string& bytes, Picture* p) {
  if (bytes.size() < 12 || bytes.size() - 12 > kMaxBlob) return false;
  p->mm = GetLE32s(&bytes[0]);
  p->xExt = GetLE32s(&bytes[4]);
  p->yExt = GetLE32s(&bytes[8]);
  p->bits = bytes.substr(12);
  return true;
}

// The block holds a metafile handle, not the bits, so whoever disposes of it must delete the
// metafile as well as free the block.
HGLOBAL PictureToBlock(const Picture& p) {
  if (p.Empty()) return 0;
  HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(p.bits.size()), reinterpret_cast<const BYTE*>(p.bits.data()));
  if (!mf) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  auto* mfp = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  if (!mfp) {
    if (block) GlobalFree(block);
    DeleteMetaFile(mf);
    return 0;
  }
  mfp->mm = p.mm;
  mfp->xExt = p.xExt;
  mfp->yExt = p.yExt;
  mfp->hMF = mf;
  GlobalUnlock(block);
  return block;
}

bool PictureFromBlock(HGLOBAL block, Picture* p) {
  if (!block || GlobalSize(block) < sizeof(METAFILEPICT)) return false;
  auto* mfp = static_cast<const METAFILEPICT*>(GlobalLock(block));
  if (!mfp) return false;
  Picture got;
  got.mm = mfp->mm;
  got.xExt = mfp->xExt;
  got.yExt = mfp->yExt;
  // The first call only asks for the size; the second copies the bits. The metafile itself stays
  // with the block.
  UINT n = GetMetaFileBitsEx(mfp->hMF, 0, nullptr);
  if (n > 0 && n <= kMaxBlob) {
    got.bits.resize(n);
    if (GetMetaFileBitsEx(mfp->hMF, n, &got.bits[0]) != n) got.bits.clear();
  }
  GlobalUnlock(block);
  if (got.bits.empty()) return false;
  *p = got;
  return true;
}

std::string BlockBytes(HGLOBAL block) {
  if (!block) return {};
  SIZE_T n = GlobalSize(block);
  const void* p = GlobalLock(block);
  std::string out = p && n <= kMaxBlob ? std::string(static_cast<const char*>(p), n) : std::string();
  GlobalUnlock(block);
  return out;
}

HGLOBAL BytesBlock(const std::string& bytes) {
  // A moveable block of size zero cannot be locked, so empty input still gets one byte.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size() ? bytes.size() : 1);
  void* p = h ? GlobalLock(h) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    return 0;
  }
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

std::string EncodeLinkData(const LinkData& d) {
  std::string out = d.cls;
  out += '\0';
  out += d.doc;
  out += '\0';
  out += d.item;
  out += '\0';
  out += '\0';
  return out;
}

// Reads three zero-terminated parts and ignores what follows, including padding of the block. Doc
// and item may be empty, the class may not.
bool DecodeLinkData(const std::string& bytes, LinkData* d) {
  std::string parts[3];
  size_t pos = 0;
  for (std::string& part : parts) {
    size_t end = bytes.find('\0', pos);
    if (end == std::string::npos || end - pos > kMaxName) return false;
    part = bytes.substr(pos, end - pos);
    pos = end + 1;
  }
  if (parts[0].empty()) return false;
  d->cls = parts[0];
  d->doc = parts[1];
  d->item = parts[2];
  return true;
}

std::string Framed(const std::string& bytes) {
  std::string out(4, '\0');
  PutLE32(&out[0], static_cast<uint32_t>(bytes.size()));
  return out + bytes;
}

bool Unframed(const BYTE* data, DWORD size, std::string* bytes) {
  if (!data || size < 4) return false;
  uint32_t n = GetLE32(data);
  // The size was found to be at least 4, so size - 4 cannot wrap. Extra bytes behind the payload
  // are allowed: n = 5 in a 16-byte block gives 5 bytes.
  if (n > size - 4 || n > kMaxBlob) return false;
  bytes->assign(reinterpret_cast<const char*>(data) + 4, n);
  return true;
}

bool ParseCommand(const std::string& text, Command* out) {
  size_t end = text.find('\0');
  std::string s = text.substr(0, end);
  if (s.size() > kMaxName + 64 || s.size() < 3 || s.front() != '[' || s.back() != ']') return false;
  s = s.substr(1, s.size() - 2);
  Command c;
  size_t open = s.find('(');
  if (open == std::string::npos) {
    c.name = s;
  } else {
    if (s.back() != ')') return false;
    c.name = s.substr(0, open);
    // For Open("a",1) the parenthesis is at 4 and the length 11, so 11 - 4 - 2 = 5 characters
    // remain: "a",1.
    std::string args = s.substr(open + 1, s.size() - open - 2);
    size_t i = 0;
    while (i < args.size()) {
      std::string arg;
      if (args[i] == '"') {
        size_t close = args.find('"', i + 1);
        if (close == std::string::npos) return false;
        arg = args.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        size_t comma = args.find(',', i);
        arg = args.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        if (arg.empty() || (!std::isdigit(static_cast<unsigned char>(arg[0])) && arg[0] != '-')) return false;
        i = comma == std::string::npos ? args.size() : comma;
      }
      c.args.push_back(arg);
      if (i < args.size()) {
        if (args[i] != ',') return false;
        ++i;
        // A comma must be followed by another argument, while empty parentheses simply give none.
        if (i == args.size()) return false;
      }
    }
  }
  if (c.name.empty()) return false;
  for (char ch : c.name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) return false;
  *out = c;
  return true;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace voka::ole1

// Reading PackedCT bytes. They come from outside (a database column of
// another program, the clipboard, a drop), so every length is checked
// against the bytes before it is used.
#include "controls/qelbox/packed_ct.h"

#include "platform/byte_order.h"
#include "platform/ole_storage.h"

#include <cstring>

namespace packedct {

namespace {

constexpr size_t kFieldHeader = 20;
constexpr char kServerClass[] = "VOKAServer";

}  // namespace

Kind Read(const uint8_t* bytes, size_t size, std::vector<uint8_t>* out) {
  out->clear();
  if (bytes == nullptr || size < 2) return Kind::kNone;
  if (bytes[0] != 0x15 || bytes[1] != 0x1C) {
    out->assign(bytes, bytes + size);
    return Kind::kConnectionTable;
  }
  if (size < kFieldHeader) return Kind::kNone;
  const size_t start = kFieldHeader + voka::GetLE16(bytes + 8) + voka::GetLE16(bytes + 10);
  if (start >= size) return Kind::kNone;
  VokaMemoryStorage storage;
  if (FAILED(VokaOle1StreamToStorage(bytes + start, size - start, &storage))) return Kind::kNone;
  std::vector<uint8_t> native(kMaxNativeRead);
  const size_t got = storage.ReadStream(kOle10NativeStream, 0, native.data(), native.size());
  if (got <= 4) return Kind::kNone;
  out->assign(native.begin() + 4, native.begin() + static_cast<std::ptrdiff_t>(got));
  return Kind::kPackedSketch;
}

std::vector<uint8_t> MakeOleFieldForTest(const std::vector<uint8_t>& packedSketch) {
  // The header, the two names (with their zeros), then the OLE 1 stream.
  static const char kName[] = "Structure";
  const std::vector<uint8_t> stream = VokaOle1StreamFromNative(kServerClass, packedSketch);
  std::vector<uint8_t> out(kFieldHeader + sizeof kName + sizeof kServerClass + stream.size(), 0);
  out[0] = 0x15;
  out[1] = 0x1C;
  voka::PutLE16(out.data() + 8, static_cast<uint16_t>(sizeof kName));
  voka::PutLE16(out.data() + 10, static_cast<uint16_t>(sizeof kServerClass));
  memcpy(out.data() + kFieldHeader, kName, sizeof kName);
  memcpy(out.data() + kFieldHeader + sizeof kName, kServerClass, sizeof kServerClass);
  memcpy(out.data() + kFieldHeader + sizeof kName + sizeof kServerClass, stream.data(), stream.size());
  return out;
}

}  // namespace packedct

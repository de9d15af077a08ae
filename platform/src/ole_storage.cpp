// Storage in memory and the OLE 1 object stream conversion.
#include "platform/ole_storage.h"

#include "platform/byte_order.h"
#include "platform/com_activation.h"

#include <cstring>

size_t VokaMemoryStorage::ReadStream(const std::string& name, size_t offset, void* out, size_t max) const {
  auto it = streams_.find(name);
  if (it == streams_.end() || offset >= it->second.size()) return 0;
  const size_t n = std::min(max, it->second.size() - offset);
  if (n > 0) memcpy(out, it->second.data() + offset, n);
  return n;
}

size_t VokaMemoryStorage::StreamSize(const std::string& name) const {
  auto it = streams_.find(name);
  return it == streams_.end() ? 0 : it->second.size();
}

std::vector<std::string> VokaMemoryStorage::StreamNames() const {
  std::vector<std::string> names;
  for (const auto& s : streams_) names.push_back(s.first);
  return names;
}

namespace {

// A reader that never passes the end of its bytes.
struct Reader {
  const uint8_t* p;
  size_t left;
  bool U32(uint32_t* v) {
    if (left < 4) return false;
    *v = voka::GetLE32(p);
    p += 4;
    left -= 4;
    return true;
  }
  bool Name(std::string* out) {
    uint32_t n = 0;
    if (!U32(&n) || n > left) return false;
    // The length counts the terminating zero; the text ends at the first.
    out->assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), n));
    p += n;
    left -= n;
    return true;
  }
};

constexpr uint32_t kEmbedded = 2;

}  // namespace

HRESULT VokaOle1StreamToStorage(const uint8_t* bytes, size_t size, VokaMemoryStorage* storage,
                                std::string* className) {
  if (storage == nullptr) return E_POINTER;
  storage->Clear();
  if (bytes == nullptr) return CONVERT10_E_OLESTREAM_FMT;
  Reader r{bytes, size};
  uint32_t version = 0, format = 0, nativeSize = 0;
  std::string cls, topic, item;
  if (!r.U32(&version) || !r.U32(&format) || format != kEmbedded || !r.Name(&cls) || cls.empty() ||
      !r.Name(&topic) || !r.Name(&item) || !r.U32(&nativeSize) || nativeSize > r.left)
    return CONVERT10_E_OLESTREAM_FMT;
  std::vector<uint8_t> stream(4 + nativeSize);
  voka::PutLE32(stream.data(), nativeSize);
  if (nativeSize > 0) memcpy(stream.data() + 4, r.p, nativeSize);
  storage->WriteStream(kOle10NativeStream, stream);
  CLSID clsid{};
  if (SUCCEEDED(CLSIDFromProgIDA(cls.c_str(), &clsid))) storage->SetClassId(clsid);
  if (className != nullptr) *className = cls;
  return S_OK;
}

std::vector<uint8_t> VokaOle1StreamFromNative(const std::string& className, const std::vector<uint8_t>& native) {
  // Sized once and written by offset: version, format, three names (the
  // class and two empty ones, each with its zero), the size and the data.
  const size_t nameBytes = 4 + className.size() + 1 + 2 * (4 + 1);
  std::vector<uint8_t> out(8 + nameBytes + 4 + native.size(), 0);
  size_t at = 0;
  auto u32 = [&out, &at](uint32_t v) {
    voka::PutLE32(out.data() + at, v);
    at += 4;
  };
  auto name = [&](const std::string& text) {
    u32(static_cast<uint32_t>(text.size() + 1));
    if (!text.empty()) memcpy(out.data() + at, text.data(), text.size());
    at += text.size() + 1;
  };
  u32(0x00000501);  // the version OLE 1 servers write
  u32(kEmbedded);
  name(className);
  name("");
  name("");
  u32(static_cast<uint32_t>(native.size()));
  if (!native.empty()) memcpy(out.data() + at, native.data(), native.size());
  return out;
}

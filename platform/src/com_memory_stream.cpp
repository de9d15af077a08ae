// The identifiers of the control interfaces, colour translation, and a
// byte stream in memory, which containers save control property sets into.
#include "platform/ole_control.h"
#include "platform/windows.h"

#include <cstring>
#include <new>
#include <vector>

const IID IID_IOleClientSite = {0x00000118, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleContainer = {0x0000011B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleObject = {0x00000112, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersist = {0x0000010C, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStreamInit = {0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
const IID IID_IStream = {0x0000000C, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IViewObject = {0x0000010D, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceFrame = {0x00000116, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceActiveObject = {0x00000117, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleControl = {0xB196B288, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

namespace {

constexpr uint64_t kMaxBytes = 256u * 1024u * 1024u;

class MemoryStream final : public IStream {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IStream)) return E_NOINTERFACE;
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Read(void* data, ULONG size, ULONG* done) override {
    if (done != nullptr) *done = 0;
    if (data == nullptr && size > 0) return E_POINTER;
    uint64_t left = pos_ < bytes_.size() ? bytes_.size() - pos_ : 0;
    ULONG n = left < size ? static_cast<ULONG>(left) : size;
    if (n > 0) memcpy(data, bytes_.data() + pos_, n);
    pos_ += n;
    if (done != nullptr) *done = n;
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* data, ULONG size, ULONG* done) override {
    if (done != nullptr) *done = 0;
    if (data == nullptr && size > 0) return E_POINTER;
    if (pos_ + size > kMaxBytes) return STG_E_MEDIUMFULL;
    if (pos_ + size > bytes_.size()) bytes_.resize(static_cast<size_t>(pos_ + size));
    if (size > 0) memcpy(bytes_.data() + pos_, data, size);
    pos_ += size;
    if (done != nullptr) *done = size;
    return S_OK;
  }
  HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) override {
    int64_t base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<int64_t>(pos_); break;
      case STREAM_SEEK_END: base = static_cast<int64_t>(bytes_.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    if ((move < 0 && -move > base) || (move > 0 && static_cast<uint64_t>(base + move) > kMaxBytes))
      return STG_E_INVALIDFUNCTION;
    pos_ = static_cast<uint64_t>(base + move);
    if (position != nullptr) *position = pos_;
    return S_OK;
  }
  HRESULT SetSize(uint64_t size) override {
    if (size > kMaxBytes) return STG_E_MEDIUMFULL;
    bytes_.resize(static_cast<size_t>(size));
    return S_OK;
  }

  std::vector<uint8_t> bytes_;

 private:
  ~MemoryStream() = default;
  ULONG refs_ = 1;
  uint64_t pos_ = 0;
};

}  // namespace

HRESULT OleTranslateColor(OLE_COLOR color, HANDLE, COLORREF* out) {
  COLORREF rgb = 0;
  switch (color >> 24) {
    case 0x00: rgb = color; break;
    case 0x80: {
      DWORD index = color & 0x00FFFFFFu;
      if (index > COLOR_INFOBK) return E_INVALIDARG;
      rgb = GetSysColor(static_cast<int>(index));
      break;
    }
    default: return E_INVALIDARG;
  }
  if (out != nullptr) *out = rgb;
  return S_OK;
}

HRESULT VokaCreateMemoryStream(const void* data, size_t size, IStream** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (data == nullptr) size = 0;
  if (size > kMaxBytes) return E_OUTOFMEMORY;
  auto* stream = new (std::nothrow) MemoryStream;
  if (stream == nullptr) return E_OUTOFMEMORY;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size > 0) stream->bytes_.assign(bytes, bytes + size);
  *out = stream;
  return S_OK;
}

bool VokaStreamContent(IStream* stream, std::vector<uint8_t>* out) {
  if (stream == nullptr || out == nullptr) return false;
  uint64_t here = 0, end = 0;
  if (FAILED(stream->Seek(0, STREAM_SEEK_CUR, &here)) || FAILED(stream->Seek(0, STREAM_SEEK_END, &end))) return false;
  if (end > kMaxBytes || FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr))) return false;
  out->assign(static_cast<size_t>(end), 0);
  ULONG done = 0;
  bool ok = end == 0 || SUCCEEDED(stream->Read(out->data(), static_cast<ULONG>(end), &done));
  ok = ok && done == end;
  stream->Seek(static_cast<int64_t>(here), STREAM_SEEK_SET, nullptr);
  return ok;
}

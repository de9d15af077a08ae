// The buffer forms of a picture (sketch files, PL buffers, OLE 1), picture
// files, placeable metafile files and RTF pictures.
#include "core/drawing/drawing_layer.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/metafile_pictures/picture_device.h"
#include "platform/byte_order.h"

#include <cstring>
#include <string>
#include <vector>

using voka::GetLE16s;
using voka::GetLE32;
using voka::GetLE32s;
using voka::PutLE16;
using voka::PutLE32;

namespace {

constexpr int32_t kWideHeader = 16;
constexpr int32_t kNarrowHeader = 8;
// Largest picture read from a buffer or file.
constexpr int64_t kMaxPictureBytes = int64_t(256) << 20;

// The metafile bits of a picture; false for 0 or no metafile.
bool Bits(QELGlobalHandle picture, METAFILEPICT* record, std::vector<uint8_t>* bits) {
  if (!qelReadMetafilePict(picture, record)) return false;
  UINT size = GetMetaFileBitsEx(record->hMF, 0, nullptr);
  if (size == 0) return false;
  bits->resize(size);
  return GetMetaFileBitsEx(record->hMF, size, bits->data()) == size;
}

struct Form {
  int32_t header;
  int32_t mm, x_ext, y_ext;
};

QELGlobalHandle Make(const uint8_t* p, int32_t size, const Form& f) {
  if (size <= f.header) return 0;
  HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(size - f.header), p + f.header);
  if (mf == 0) return 0;
  METAFILEPICT record{f.mm, f.x_ext, f.y_ext, mf};
  QELGlobalHandle h = qelNewMetafilePict(record);
  if (h == 0) DeleteMetaFile(mf);
  return h;
}

bool WriteAll(const char* file, const std::vector<uint8_t>& bytes) {
  FILE* f = file != nullptr ? std::fopen(file, "wb") : nullptr;
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The size of a buffer form: the metafile bits after a header.
int32_t BufSize(QELGlobalHandle picture, int32_t header) {
  METAFILEPICT record{};
  if (!qelReadMetafilePict(picture, &record)) return 0;
  UINT bits = GetMetaFileBitsEx(record.hMF, 0, nullptr);
  return bits != 0 ? static_cast<int32_t>(bits) + header : 0;
}

// Writes a buffer form: the 32-bit METAFILEPICT as it stands, or the
// 16-bit fields with the vertical extent first; then the bits.
int32_t WriteBuf(QELGlobalHandle picture, void* buffer, bool wide) {
  METAFILEPICT record{};
  std::vector<uint8_t> bits;
  if (buffer == nullptr || !Bits(picture, &record, &bits)) return 0;
  auto* p = static_cast<uint8_t*>(buffer);
  if (wide) {
    PutLE32(p, static_cast<uint32_t>(record.mm));
    PutLE32(p + 4, static_cast<uint32_t>(record.xExt));
    PutLE32(p + 8, static_cast<uint32_t>(record.yExt));
    PutLE32(p + 12, static_cast<uint32_t>(record.hMF));
  } else {
    PutLE16(p, static_cast<uint16_t>(record.mm));
    PutLE16(p + 2, static_cast<uint16_t>(record.yExt));
    PutLE16(p + 4, static_cast<uint16_t>(record.xExt));
    PutLE16(p + 6, 0);
  }
  int32_t header = wide ? kWideHeader : kNarrowHeader;
  std::memcpy(p + header, bits.data(), bits.size());
  return static_cast<int32_t>(bits.size()) + header;
}

}  // namespace

int32_t QELGetMetafileBufSize(QELGlobalHandle picture) { return BufSize(picture, kWideHeader); }
int32_t QELMetafileToBuf(QELGlobalHandle picture, void* buffer) { return WriteBuf(picture, buffer, true); }
int32_t QELOleGetMetafileBufSize(QELGlobalHandle picture) { return BufSize(picture, kNarrowHeader); }
int32_t QELOleMetafileToBuf(QELGlobalHandle picture, void* buffer) { return WriteBuf(picture, buffer, false); }

// The header form comes from the first words. Each form reads its extents
// in the order its writer wrote them (the 32-bit form horizontal first, the
// 16-bit form vertical first). A buffer that passes the tests of both forms
// takes the one whose bits are a metafile.
QELGlobalHandle QELBufToMetafile(const void* buffer, int32_t size) {
  if (buffer == nullptr || size < kNarrowHeader || size > kMaxPictureBytes) return 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  int16_t w0 = GetLE16s(p), w1 = GetLE16s(p + 2), w2 = GetLE16s(p + 4), w3 = GetLE16s(p + 6);
  uint32_t d0 = GetLE32(p);
  const Form narrow{kNarrowHeader, w0, w2, w1};
  bool is_narrow = (w0 != 0 && w1 != 0) || (w0 == 8 && w2 == 0 && w3 != 0);
  bool is_wide = w0 == 0 || w1 == 0 ? d0 >= 1 && d0 <= 8 : false;
  std::vector<Form> forms;
  if (is_wide && size >= kWideHeader)
    forms.push_back({kWideHeader, GetLE32s(p), GetLE32s(p + 4), GetLE32s(p + 8)});
  if (is_narrow) forms.push_back(narrow);
  for (const Form& f : forms)
    if (QELGlobalHandle h = Make(p, size, f)) return h;
  return 0;
}

int WriteMetafilePictFile(const char* file, QELGlobalHandle picture) {
  std::vector<uint8_t> bytes(static_cast<size_t>(QELGetMetafileBufSize(picture)));
  if (bytes.empty() || QELMetafileToBuf(picture, bytes.data()) == 0) return 0;
  return WriteAll(file, bytes) ? 1 : 0;
}

QELGlobalHandle ReadMetafilePictFile(const char* file) {
  FILE* f = file != nullptr ? std::fopen(file, "rb") : nullptr;
  if (f == nullptr) return 0;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (static_cast<int64_t>(bytes.size() + n) > kMaxPictureBytes) {
      std::fclose(f);
      return 0;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  std::fclose(f);
  if (bytes.size() <= static_cast<size_t>(kWideHeader)) return 0;
  const uint8_t* p = bytes.data();
  return Make(p, static_cast<int32_t>(bytes.size()), {kWideHeader, GetLE32s(p), GetLE32s(p + 4), GetLE32s(p + 8)});
}

int WritePlaceableMetafile(const char* file, QELGlobalHandle picture) {
  METAFILEPICT record{};
  if (file == nullptr || !qelReadMetafilePict(picture, &record)) return 0;
  RECT bounds{};
  qelLastRecordedRect(&bounds);
  // Units per inch: one inch of the output device in sketch units.
  int32_t res_x = 0, res_y = 0;
  QELQueryRes(&res_x, &res_y);
  WORD inch = static_cast<WORD>(QELXVirtual(res_x));
  return VokaWritePlaceableMetaFile(record.hMF, file, &bounds, inch) ? 1 : 0;
}

void QELMetafileToRTF(FILE* stream, QELGlobalHandle picture) {
  METAFILEPICT record{};
  std::vector<uint8_t> bits;
  if (stream == nullptr || !Bits(picture, &record, &bits)) return;
  std::fprintf(stream, "\\pict\\wmetafile%d", record.mm < 0 ? -record.mm : record.mm);
  std::fprintf(stream, "\\picw%d\\pich%d", static_cast<int>(record.xExt), static_cast<int>(record.yExt));
  std::fprintf(stream, "\\picwgoal%d\\pichgoal%d\n", static_cast<int>(int64_t(record.xExt) * 567 / 1000),
               static_cast<int>(int64_t(record.yExt) * 567 / 1000));
  for (size_t i = 0; i < bits.size(); ++i) {
    std::fprintf(stream, "%02x", bits[i]);
    if ((i + 1) % 70 == 0) std::fputc('\n', stream);
  }
}

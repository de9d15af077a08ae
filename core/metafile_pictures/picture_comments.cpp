// Reading the data a picture carries in its comment records, and moving
// pictures between the clipboard and the program.
#include "core/clipboard/custom_data.h"
#include "core/clipboard/data_formats.h"
#include "core/dialogs/message_boxes.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/strings/string_search.h"
#include "platform/byte_order.h"

#include <cstring>
#include <string>

namespace {

// State of one pass over a metafile, handed to the callback through its LPARAM. The block holds
// exactly length bytes of joined data, and both grow together with each matching comment.
struct Collect {
  std::string prefix;  // the format's name, cut to the comment's name bytes
  QELGlobalHandle block = 0;
  int32_t length = 0;
  // Set when the size limit or an allocation stops the pass; block may then still hold earlier
  // data that has to be freed.
  bool failed = false;
};

// Largest data collected from one picture.
constexpr int64_t kMaxCommentData = int64_t(256) << 20;

}  // namespace

// Appends the data of one comment of the wanted format.
int CALLBACK QELMetafileCommentProc(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  auto* c = reinterpret_cast<Collect*>(data);
  // rdSize counts 16-bit words, three of which are the record's size and function. Five words is
  // the least that also holds the escape number and its byte count. Returning 1 goes on to the
  // next record.
  if (record->rdFunction != META_ESCAPE || record->rdSize < 5) return 1;
  const auto* params = reinterpret_cast<const uint8_t*>(record->rdParm);
  // A record of 5 words has (5 - 3) * 2 = 4 parameter bytes, so the subtraction of 4 below cannot
  // go under zero.
  size_t param_bytes = (static_cast<size_t>(record->rdSize) - 3) * 2;
  if (voka::GetLE16(params) != MFCOMMENT) return 1;
  size_t count = voka::GetLE16(params + 2);
  const char* bytes = reinterpret_cast<const char*>(params + 4);
  // The escape's byte count never reaches past its record.
  if (count > param_bytes - 4) count = param_bytes - 4;
  if (count < static_cast<size_t>(kQELCommentNameBytes)) return 1;
  // The extra zero byte terminates the name, which fills its seven bytes without a NUL.
  char name[kQELCommentNameBytes + 1] = {};
  std::memcpy(name, bytes, kQELCommentNameBytes);
  // Only the first seven characters take part, so formats whose names agree that far share their
  // comments.
  if (!QELNCbegins(name, c->prefix.c_str())) return 1;
  int32_t n = static_cast<int32_t>(count) - kQELCommentNameBytes;
  // Added in 64 bits, so that the sum cannot overflow before it is compared with the limit.
  if (c->length + int64_t(n) > kMaxCommentData) {
    c->failed = true;
    return 0;
  }
  // Kept apart from c->block until it is known to be good: after a failed reallocation the old
  // handle is still there for the caller to free.
  QELGlobalHandle grown = c->block == 0 ? qelGlobalAlloc(n) : qelGlobalReAlloc(c->block, c->length + n);
  if (grown == 0) {
    c->failed = true;
    return 0;
  }
  c->block = grown;
  auto* p = static_cast<char*>(QELGlobalLock(grown));
  // Data is appended in record order, which puts together again what was split over several
  // comments.
  std::memcpy(p + c->length, bytes + kQELCommentNameBytes, static_cast<size_t>(n));
  QELGlobalUnlock(grown);
  c->length += n;
  return 1;
}

QELGlobalHandle QELGetMetafileCommentData(QELGlobalHandle picture, int32_t format, int32_t* length) {
  if (length != nullptr) *length = 0;
  METAFILEPICT record{};
  const char* name = qelDataFormatName(format);
  if (name == nullptr || !qelReadMetafilePict(picture, &record)) return 0;
  Collect c;
  c.prefix = std::string(name).substr(0, kQELCommentNameBytes);
  // No DC is needed, because the callback only reads the records and plays none. Its failures come
  // back through c.failed, not through the result here.
  EnumMetaFile(0, record.hMF, QELMetafileCommentProc, reinterpret_cast<LPARAM>(&c));
  if (c.failed) {
    if (c.block != 0) qelGlobalFree(c.block);
    return 0;
  }
  if (length != nullptr) *length = c.length;
  // The block now belongs to the caller, who frees it with qelGlobalFree; it is 0 when no comment
  // matched.
  return c.block;
}

int QELClipboardHasMetafile() { return IsClipboardFormatAvailable(CF_METAFILEPICT) ? 1 : 0; }

QELGlobalHandle QELGetClipboardMetafile(RECT* rect) {
  if (rect != nullptr) *rect = RECT{0, 0, 0, 0};
  if (!OpenClipboard(0)) return 0;
  // The clipboard keeps ownership of its handle, so the picture is copied before CloseClipboard.
  QELGlobalHandle copy = QELCopyMetafile(GetClipboardData(CF_METAFILEPICT));
  CloseClipboard();
  if (copy != 0 && rect != nullptr) QELGetMetafileSize(copy, rect);
  return copy;
}

int QELCopyMetafileToClipboard(QELGlobalHandle picture, int32_t format, QELGlobalHandle data) {
  if (!OpenClipboard(0)) {
    QELMessageDialog(nullptr, kQELClipboardOpenFailed, nullptr, nullptr, MB_OK);
    return 0;
  }
  EmptyClipboard();
  if (picture != 0) {
    QELGlobalHandle copy = QELCopyMetafile(picture);
    // A handle the clipboard accepts belongs to it from then on; the copy is deleted only when it
    // was refused.
    if (copy != 0 && SetClipboardData(CF_METAFILEPICT, copy) == 0) QELDeleteMetafile(copy);
  }
  UINT clip = QELGetDataFormat(format);
  if (data != 0 && clip != 0) {
    SIZE_T size = GlobalSize(data);
    // The clipboard gets a block of its own, so data stays with the caller, and the new block is
    // freed here only if it is refused.
    HGLOBAL shared = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (shared != 0) {
      std::memcpy(GlobalLock(shared), GlobalLock(data), size);
      GlobalUnlock(data);
      GlobalUnlock(shared);
      if (SetClipboardData(clip, shared) == 0) GlobalFree(shared);
    }
  }
  CloseClipboard();
  return 1;
}

/*
 * Moves raw bytes to and from the clipboard in global memory blocks. Writing copies the caller's
 * bytes into a new block and passes it to the clipboard, while CF_TEXT put as the only data takes
 * the route of the text clipboard. Reading returns a copy that the caller must free.
 */
#include "core/clipboard/custom_data.h"

#include "core/dialogs/message_boxes.h"
#include "core/textedit/clipboard_text.h"

#include <cstring>

namespace {

HGLOBAL Copy(const void* bytes, int32_t length, UINT flags) {
  if (length < 0 || (bytes == nullptr && length > 0)) return 0;
  // A length of zero still allocates one byte, since a movable block of size 0 would be a
  // discarded one without memory to lock.
  HGLOBAL h = GlobalAlloc(flags | GMEM_ZEROINIT, length == 0 ? 1 : static_cast<SIZE_T>(length));
  if (h != 0 && length > 0) {
    std::memcpy(GlobalLock(h), bytes, static_cast<size_t>(length));
    GlobalUnlock(h);
  }
  return h;
}

int SetData(const void* bytes, int32_t length, uint32_t format, bool empty) {
  // Copied before the clipboard is opened, so bad arguments or lack of memory leave its contents
  // alone.
  HGLOBAL h = Copy(bytes, length, GMEM_MOVEABLE | GMEM_DDESHARE);
  if (h == 0) return 0;
  if (!OpenClipboard(0)) {
    GlobalFree(h);
    return 0;
  }
  if (empty) EmptyClipboard();
  // The clipboard owns the block once it is set.
  int ok = SetClipboardData(format, h) != 0;
  if (!ok) GlobalFree(h);
  CloseClipboard();
  return ok;
}

}  // namespace

int QELPutCustomDataToClipboard(const void* bytes, int32_t length, uint32_t format) {
  if (format != CF_TEXT) return SetData(bytes, length, format, true);
  HGLOBAL h = Copy(bytes, length, GMEM_MOVEABLE);
  if (h == 0) return 0;
  int ok = QELCopyTextToClipboard(h);
  GlobalFree(h);
  return ok;
}

int QELAddCustomDataToClipboard(const void* bytes, int32_t length, uint32_t format) {
  return SetData(bytes, length, format, false);
}

HGLOBAL QELGetCustomDataFromClipboard(uint32_t format, int32_t* length) {
  if (length != nullptr) *length = 0;
  if (!OpenClipboard(0)) return 0;
  HGLOBAL copy = 0;
  HANDLE data = GetClipboardData(format);
  const void* p = data != 0 ? GlobalLock(data) : nullptr;
  if (p != nullptr) {
    // The data handle belongs to the clipboard, so its bytes are copied out before CloseClipboard.
    // GlobalSize may exceed the length originally put there.
    SIZE_T size = GlobalSize(data);
    copy = Copy(p, static_cast<int32_t>(size), GMEM_MOVEABLE);
    GlobalUnlock(data);
    if (copy != 0 && length != nullptr) *length = static_cast<int32_t>(size);
  }
  CloseClipboard();
  return copy;
}

int QELIsDataFormatAvailable(uint32_t format) { return IsClipboardFormatAvailable(format) ? 1 : 0; }

int QELEmptyClipboard() {
  if (!OpenClipboard(0)) {
    QELMessageDialog(nullptr, kQELClipboardOpenFailed, nullptr, nullptr, MB_OK);
    return 0;
  }
  EmptyClipboard();
  CloseClipboard();
  return 1;
}

// Plain-text clipboard helpers.
#include "core/textedit/clipboard_text.h"

#include "core/memory/mem_convert.h"
#include "platform/platform.h"

#include <cstring>
#include <vector>

int QELClipboardHasText() { return IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0; }

// The data handle belongs to the clipboard, so the text is copied out before CloseClipboard and
// the handle is never freed here.
QELGlobalHandle QELGetClipboardText() {
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(0)) return 0;
  QELGlobalHandle copy = 0;
  HANDLE data = GetClipboardData(CF_TEXT);
  if (data != 0) {
    const char* text = static_cast<const char*>(GlobalLock(data));
    int32_t size = static_cast<int32_t>(GlobalSize(data));
    if (text != nullptr) {
      // The block may be larger than its text or lack a NUL, so the search for the end stays
      // within the block's size.
      int32_t n = static_cast<int32_t>(strnlen(text, size_t(size)));
      if (n > kQELMaxClipboardText) n = kQELMaxClipboardText;
      copy = qelGlobalAlloc(n);
      if (copy != 0) {
        std::memcpy(QELGlobalLock(copy), text, size_t(n));
        QELGlobalUnlock(copy);  // the block's slack byte terminates it
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return copy;
}

QELGlobalHandle qelToClipboardLineEnds(const char* text, int32_t size) {
  std::vector<char> out;
  out.reserve(size_t(size) + 16);
  for (int32_t i = 0; i < size && text[i] != 0; ++i) {
    char ch = text[i];
    // A line feed that follows a carriage return is copied as it is, which keeps existing pairs
    // from doubling. "a\nb\r\nc\r" becomes "a\r\nb\r\nc\r\n"; a carriage return at the very end
    // counts as lone.
    if (ch == '\n' && (i == 0 || text[i - 1] != '\r')) {
      out.push_back('\r');
      out.push_back('\n');
    } else if (ch == '\r' && !(i + 1 < size && text[i + 1] == '\n')) {
      out.push_back('\r');
      out.push_back('\n');
    } else {
      out.push_back(ch);
    }
  }
  return qelBufferToGlobalHandle2(out.data(), static_cast<int32_t>(out.size()));
}

namespace {

// With empty_first the text gets paired line ends and replaces what the clipboard held; without it
// a plain copy is added beside the other formats.
int Place(QELGlobalHandle block, bool empty_first) {
  if (block == 0 || !OpenClipboard(0)) return 0;
  const char* text = static_cast<const char*>(QELGlobalLock(block));
  QELGlobalHandle copy =
      empty_first && text != nullptr ? qelToClipboardLineEnds(text, QELGlobalSize(block)) : 0;
  QELGlobalUnlock(block);
  // This also serves as the fallback when the conversion gives 0, and the text then keeps its bare
  // line feeds.
  if (copy == 0) copy = qelCopyMemToShared(block);
  if (empty_first) EmptyClipboard();
  // Once SetClipboardData succeeds the system owns the copy, so it must not be freed here.
  int ok = copy != 0 && SetClipboardData(CF_TEXT, copy) != 0;
  CloseClipboard();
  return ok;
}

}  // namespace

int QELCopyTextToClipboard(QELGlobalHandle block) { return Place(block, true); }
int QELAddTextToClipboard(QELGlobalHandle block) { return Place(block, false); }

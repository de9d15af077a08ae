// The growing text of a query build. A piece is never cut: the buffer grows
// by as many 500-byte blocks as the piece needs.
#include "base/query/query_text.h"

#include "base/forms/form_record.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

// Keeps a zero-terminated text in a global handle and lengthens it at either end. The length is
// not stored but measured from the text each time, so a new buffer must start with a terminator.
// Appending and prepending first make room, which may replace the handle, and only then lock it. A
// finished text is handed to the form, which owns it from then on.
int NewQueryTextBuffer(QueryTextBuffer* buffer) {
  buffer->handle = qelGlobalAlloc(kQueryBlock + 1);
  buffer->blocks = buffer->handle ? 1 : 0;
  if (buffer->handle) static_cast<char*>(QELGlobalLock(buffer->handle))[0] = 0, QELGlobalUnlock(buffer->handle);
  return buffer->handle != 0;
}

int32_t QueryTextLength(const QueryTextBuffer* buffer) {
  if (!buffer->handle) return 0;
  const char* text = static_cast<const char*>(QELGlobalLock(buffer->handle));
  int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  QELGlobalUnlock(buffer->handle);
  return n;
}

// Makes room for `extra` more characters; 0 when memory runs out.
static int GrowFor(QueryTextBuffer* buffer, int32_t extra) {
  // A zeroed buffer is valid: its first piece allocates it.
  if (!buffer->handle && !NewQueryTextBuffer(buffer)) return 0;
  // Summed in 64 bits so it cannot overflow. With 480 characters held and 30 more, 510 exceeds 500
  // and the buffer goes to 2 blocks, 1001 bytes.
  int64_t need = static_cast<int64_t>(QueryTextLength(buffer)) + extra;
  int32_t blocks = buffer->blocks;
  while (need > static_cast<int64_t>(blocks) * kQueryBlock) ++blocks;
  if (blocks == buffer->blocks) return 1;
  if (static_cast<int64_t>(blocks) * kQueryBlock + 1 > INT32_MAX / 2) return 0;
  QELGlobalHandle grown = qelGlobalReAlloc(buffer->handle, blocks * kQueryBlock + 1);
  // The buffer's fields change only after success, so a failure leaves them as they were.
  if (!grown) return 0;
  buffer->handle = grown;
  buffer->blocks = blocks;
  return 1;
}

int AppendQueryPiece(QueryTextBuffer* buffer, const char* piece) {
  int32_t n = static_cast<int32_t>(std::strlen(piece));
  if (!GrowFor(buffer, n)) return 0;
  char* text = static_cast<char*>(QELGlobalLock(buffer->handle));
  std::strcat(text, piece);
  QELGlobalUnlock(buffer->handle);
  return 1;
}

int PrependQueryPiece(QueryTextBuffer* buffer, const char* piece) {
  int32_t n = static_cast<int32_t>(std::strlen(piece));
  if (!GrowFor(buffer, n)) return 0;
  char* text = static_cast<char*>(QELGlobalLock(buffer->handle));
  // Joined in a separate string because the old text would be overwritten while it is still being
  // read.
  std::string joined = std::string(piece) + text;
  std::memcpy(text, joined.c_str(), joined.size() + 1);
  QELGlobalUnlock(buffer->handle);
  return 1;
}

// Case is ignored, but a blank is needed on both sides, so "brand" does not count.
int HasAndOr(const char* text) {
  if (!text) return 0;
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(" AND ") != std::string::npos || upper.find(" OR ") != std::string::npos;
}

void SetFormQueryText(QELGlobalHandle formHandle, QELGlobalHandle text) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (!form) {
    // The text belongs to this function once passed, so it is freed when no form can take it.
    if (text) qelGlobalFree(text);
    return;
  }
  if (form->queryText && form->queryText != text) qelGlobalFree(form->queryText);
  form->queryText = text;
  QELGlobalUnlock(formHandle);
}

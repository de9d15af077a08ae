/*
 * Keeps the server's class name and the source of document names, and builds and reads link data
 * blocks from them. The class name goes first into each block made here, which is how a reader of
 * the clipboard can tell this program's data from another's.
 */
#include "core/ole/ole1_link_data.h"

#include "platform/platform.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kClassNameSize = 50;
char g_class[kClassNameSize] = "VOKAServer";
int (*g_document)(void*, char*, int32_t) = nullptr;

}  // namespace

const char* Ole1ServerClassName() { return g_class; }

void SetOle1ServerClassName(const char* name) {
  // Null becomes an empty name, and a name is cut to 49 characters. strncpy adds no zero byte when
  // it fills its limit, so the next line sets the last one.
  std::strncpy(g_class, name != nullptr ? name : "", kClassNameSize - 1);
  g_class[kClassNameSize - 1] = '\0';
}

void SetOle1DocumentSource(int (*documentName)(void*, char*, int32_t)) { g_document = documentName; }

int Ole1DocumentName(void* window, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  out[0] = '\0';
  if (window == nullptr || g_document == nullptr || g_document(window, out, size) == 0) {
    // The source may have written something before answering 0, so the buffer is emptied again.
    out[0] = '\0';
    return 0;
  }
  out[size - 1] = '\0';
  return 1;
}

QELGlobalHandle MakeOle1LinkData(void* window, const char* format, const char* item) {
  char document[MAX_PATH] = "";
  bool titled = window != nullptr && g_document != nullptr && g_document(window, document, sizeof document) != 0;
  if (!titled) document[0] = '\0';
  document[sizeof document - 1] = '\0';
  // Only "ObjectLink" needs a saved document; other formats get a block with an empty document
  // string.
  if (format != nullptr && std::strcmp(format, "ObjectLink") == 0 && !titled) return 0;
  std::string block = g_class;
  block.push_back('\0');
  block += document;
  block.push_back('\0');
  block += item != nullptr ? item : "";
  block.push_back('\0');
  block.push_back('\0');
  // Class "VOKAServer", document "a.skc" and item "1" take 11 + 6 + 2 + 1 = 20 bytes.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, block.size());
  if (h == 0) return 0;
  std::memcpy(GlobalLock(h), block.data(), block.size());
  GlobalUnlock(h);
  return h;
}

void Ole1LinkClassName(const void* block, int32_t length, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = '\0';
  if (block == nullptr || length <= 0) return;
  const char* p = static_cast<const char*>(block);
  int32_t n = 0;
  // Also stops at length, since a foreign block need not contain a zero byte.
  while (n < length && n < size - 1 && p[n] != '\0') {
    out[n] = p[n];
    ++n;
  }
  out[n] = '\0';
}

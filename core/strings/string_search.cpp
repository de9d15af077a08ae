// Comparison and search.
#include "core/strings/string_search.h"

#include "core/locale/country.h"
#include "core/memory/small_alloc.h"
#include "core/strings/char_class.h"
#include "core/strings/string_edit.h"
#include "platform/platform.h"

#include <cctype>
#include <cstring>

namespace {

bool DoubleByte() { return QELIsJapanese() != 0; }

unsigned char LowerAscii(char c) {
  return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

// Length in bytes of the character at text (1 or 2).
int32_t CharLength(const char* text) {
  if (DoubleByte() && QELIsLeadByte(static_cast<unsigned char>(*text)) && text[1] != '\0') {
    return 2;
  }
  return 1;
}

}  // namespace

int QELstrcmp(const char* a, const char* b) { return std::strcmp(a, b); }

int QELNCstrcmp(const char* a, const char* b) { return lstrcmpi(a, b); }

int QELNCstrncmp(const char* a, const char* b, int32_t n) {
  int32_t i = 0;
  while (i < n) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    int32_t step = 1;
    if (DoubleByte() && QELIsLeadByte(ca) && a[i + 1] != '\0') {
      // A double-byte character compares byte for byte, never folded.
      if (ca != cb) return ca < cb ? -1 : 1;
      if (i + 1 >= n) return 0;
      unsigned char ta = static_cast<unsigned char>(a[i + 1]);
      unsigned char tb = static_cast<unsigned char>(b[i + 1]);
      if (ta != tb) return ta < tb ? -1 : 1;
      step = 2;
    } else {
      unsigned char la = qelFoldLower(ca);
      unsigned char lb = qelFoldLower(cb);
      if (la != lb) return la < lb ? -1 : 1;
      if (ca == '\0') return 0;
    }
    i += step;
  }
  return 0;
}

int QELNCequal(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 0;
  return lstrcmpi(a, b) == 0 ? 1 : 0;
}

int QELNCprefix(const char* text, const char* prefix) {
  if (text == nullptr || prefix == nullptr) return 0;
  for (size_t i = 0; prefix[i] != '\0'; ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return 0;
  }
  return 1;
}

int32_t qelFindNoCase(const char* text, const char* sub) {
  if (text == nullptr || sub == nullptr || sub[0] == '\0') return -1;
  for (int32_t i = 0; text[i] != '\0'; ++i) {
    int32_t j = 0;
    while (sub[j] != '\0' && LowerAscii(text[i + j]) == LowerAscii(sub[j])) ++j;
    if (sub[j] == '\0') return i;
  }
  return -1;
}

int32_t QELindex(const char* text, const char* sub) {
  if (!DoubleByte()) return qelFindNoCase(text, sub);
  if (text == nullptr || sub == nullptr) return -1;
  if (sub[0] == '\0') return 0;
  size_t sub_length = std::strlen(sub);
  for (int32_t i = 0; text[i] != '\0'; i += CharLength(text + i)) {
    if (std::strncmp(text + i, sub, sub_length) == 0) return i;
  }
  return -1;
}

int32_t QELNCindex(const char* text, const char* sub) {
  if (text == nullptr || sub == nullptr) return -1;
  if (!DoubleByte()) return qelFindNoCase(text, sub);
  int32_t text_length = static_cast<int32_t>(std::strlen(text));
  int32_t sub_length = static_cast<int32_t>(std::strlen(sub));
  char* text_copy = static_cast<char*>(qelmalloc(text_length + 1));
  char* sub_copy = static_cast<char*>(qelmalloc(sub_length + 1));
  int32_t found = -1;
  if (text_copy != nullptr && sub_copy != nullptr) {
    std::memcpy(text_copy, text, static_cast<size_t>(text_length) + 1);
    std::memcpy(sub_copy, sub, static_cast<size_t>(sub_length) + 1);
    QELlower(text_copy);
    QELlower(sub_copy);
    found = QELindex(text_copy, sub_copy);
  }
  qelfree(text_copy);
  qelfree(sub_copy);
  return found;
}

int QELNCbegins(const char* text, const char* prefix) {
  return QELNCindex(text, prefix) == 0 ? 1 : 0;
}

int QELbegins(const char* text, const char* prefix) { return QELindex(text, prefix) == 0 ? 1 : 0; }

char* QELstrchr(const char* text, int32_t ch) {
  if (text == nullptr) return nullptr;
  if (!DoubleByte()) {
    if (ch == 0) return nullptr;
    return const_cast<char*>(std::strchr(text, ch & 0xFF));
  }
  int32_t position = 0;
  while (true) {
    int32_t at = position;
    int32_t code = QELGetChar(text, &position);
    if (code == ch) return const_cast<char*>(text + at);
    if (code == 0) return nullptr;
  }
}

char* QELstrrchr(const char* text, int32_t ch) {
  if (text == nullptr) return nullptr;
  if (!DoubleByte()) {
    if (ch == 0) return nullptr;
    return const_cast<char*>(std::strrchr(text, ch & 0xFF));
  }
  const char* last = nullptr;
  int32_t position = 0;
  while (text[position] != '\0') {
    int32_t at = position;
    if (QELGetChar(text, &position) == ch) last = text + at;
  }
  return const_cast<char*>(last);
}

int32_t QELrindex(const char* text, int32_t ch) {
  const char* found = QELstrrchr(text, ch);
  return found == nullptr ? -1 : static_cast<int32_t>(found - text);
}

char* QELstrpbrk(const char* text, const char* set) {
  if (text == nullptr || set == nullptr) return nullptr;
  return const_cast<char*>(std::strpbrk(text, set));
}

char* QELstrstr(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return nullptr;
  return const_cast<char*>(std::strstr(text, pattern));
}

// In-place string edits.
#include "core/strings/string_edit.h"

#include "core/locale/country.h"
#include "core/strings/char_class.h"

#include <cstring>

namespace {

// Folds every single-byte character; double-byte characters (Japanese
// systems only) are left alone.
void Fold(char* text, unsigned char (*fold)(unsigned char)) {
  if (text == nullptr) return;
  bool double_byte = QELIsJapanese() != 0;
  for (char* p = text; *p != '\0';) {
    unsigned char b = static_cast<unsigned char>(*p);
    if (double_byte && QELIsLeadByte(b) && p[1] != '\0') {
      p += 2;
      continue;
    }
    *p = static_cast<char>(fold(b));
    ++p;
  }
}

}  // namespace

char* QELljust(char* text) {
  if (text == nullptr) return nullptr;
  // Blanks and tabs are single bytes in every code page, so skipping them
  // byte by byte also steps by characters.
  size_t skip = std::strspn(text, " \t");
  if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
  return text;
}

void QELtrim(char* text) {
  if (text == nullptr) return;
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\n' ||
                        text[length - 1] == '\r')) {
    --length;
  }
  text[length] = '\0';
}

void QELlower(char* text) { Fold(text, qelFoldLower); }
void QELupper(char* text) { Fold(text, qelFoldUpper); }

int32_t QELmbTruncate(char* text, int32_t count) {
  if (text == nullptr || count <= 0 || count >= 0x80000 || text[0] == '\0') return 0;
  enum { kSingle, kAfterLead } state = kSingle;
  int32_t i = 0;
  for (; i < count && text[i] != '\0'; ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (state == kAfterLead) {
      if (!QELIsTrailByte(b)) return 0;
      state = kSingle;
    } else if (b >= 0x80 && !(b >= 0xA1 && b <= 0xDF)) {
      if (!QELIsLeadByte(b)) return 0;
      state = kAfterLead;
    }
  }
  if (state == kAfterLead) --i;
  text[i] = '\0';
  return i;
}

// Character classes and stepping. Double-byte characters exist only on
// Japanese systems; there a lead byte followed by the terminating NUL is
// taken as a single byte so that no walk runs past the end.
#include "core/strings/char_class.h"

#include "core/locale/country.h"
#include "platform/platform.h"

namespace {

unsigned char Byte(const char* text, int32_t position) {
  return static_cast<unsigned char>(text[position]);
}

bool DoubleByte() { return QELIsJapanese() != 0; }

// The position of the character that holds position: walks from the start
// so that a trail byte is never taken for a lead byte.
int32_t CharStart(const char* text, int32_t position) {
  int32_t i = 0;
  while (i < position && text[i] != '\0') {
    int32_t step = (QELIsLeadByte(Byte(text, i)) && text[i + 1] != '\0') ? 2 : 1;
    if (i + step > position) return i;
    i += step;
  }
  return i;
}

}  // namespace

unsigned char qelFoldLower(unsigned char byte) {
  char one[2] = {static_cast<char>(byte), '\0'};
  CharLowerBuff(one, 1);
  return static_cast<unsigned char>(one[0]);
}

unsigned char qelFoldUpper(unsigned char byte) {
  char one[2] = {static_cast<char>(byte), '\0'};
  CharUpperBuff(one, 1);
  return static_cast<unsigned char>(one[0]);
}

int QELisalpha(int32_t ch) {
  return ch >= 0 && ch < 256 && IsCharAlpha(static_cast<CHAR>(ch)) ? 1 : 0;
}
int QELisalnum(int32_t ch) {
  return ch >= 0 && ch < 256 && IsCharAlphaNumeric(static_cast<CHAR>(ch)) ? 1 : 0;
}
int QELislower(int32_t ch) {
  return ch >= 0 && ch < 256 && IsCharLower(static_cast<CHAR>(ch)) ? 1 : 0;
}
int QELisupper(int32_t ch) {
  return ch >= 0 && ch < 256 && IsCharUpper(static_cast<CHAR>(ch)) ? 1 : 0;
}
int QELisdigit(int32_t ch) { return ch >= '0' && ch <= '9' ? 1 : 0; }
int QELisspace(int32_t ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r' ? 1 : 0;
}
int32_t QELToUpper(int32_t ch) {
  return ch >= 0 && ch < 256 ? qelFoldUpper(static_cast<unsigned char>(ch)) : ch;
}
int32_t QELToLower(int32_t ch) {
  return ch >= 0 && ch < 256 ? qelFoldLower(static_cast<unsigned char>(ch)) : ch;
}

int QELIsLeadByte(int32_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 1 : 0;
}
int QELIsTrailByte(int32_t byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC) ? 1 : 0;
}

int QELIsMBLeadAt(const char* text, int32_t position) {
  if (text == nullptr || position < 0 || !DoubleByte()) return 0;
  if (CharStart(text, position) != position) return 0;
  return QELIsLeadByte(Byte(text, position)) && text[position + 1] != '\0' ? 1 : 0;
}

int QELIsMBTrailAt(const char* text, int32_t position) {
  if (text == nullptr || position <= 0 || !DoubleByte()) return 0;
  return CharStart(text, position) != position ? 1 : 0;
}

int QELCharKind(const char* byte) {
  if (!DoubleByte()) return 1;
  unsigned char b = static_cast<unsigned char>(*byte);
  return 1 + (QELIsLeadByte(b) ? 2 : 0) + (QELIsTrailByte(b) ? 4 : 0);
}

int QELCharKindAt(const char* text, int32_t position) {
  if (!DoubleByte()) return 1;
  if (QELIsMBTrailAt(text, position)) return 4;
  if (QELIsMBLeadAt(text, position)) return 2;
  return 1;
}

char* qelCharNext(const char* text) {
  char* p = const_cast<char*>(text);
  if (p == nullptr || *p == '\0') return p;
  if (DoubleByte() && QELIsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') return p + 2;
  return p + 1;
}

int32_t QELGetChar(const char* text, int32_t* position) {
  int32_t at = *position;
  unsigned char b = Byte(text, at);
  if (DoubleByte() && QELIsLeadByte(b) && text[at + 1] != '\0') {
    *position = at + 2;
    return b | (Byte(text, at + 1) << 8);
  }
  *position = at + 1;
  return b;
}

int32_t QELGetCharAt(const char* text, int32_t position) {
  unsigned char b = Byte(text, position);
  if (QELIsMBLeadAt(text, position)) return b | (Byte(text, position + 1) << 8);
  return b;
}

int32_t QELGetCharAround(const char* text, int32_t* position) {
  int32_t at = *position;
  if (QELIsMBTrailAt(text, at)) {
    *position = at + 1;
    return Byte(text, at - 1) | (Byte(text, at) << 8);
  }
  if (QELIsMBLeadAt(text, at)) {
    *position = at + 2;
    return Byte(text, at) | (Byte(text, at + 1) << 8);
  }
  *position = at + 1;
  return Byte(text, at);
}

void QELPutChar(char* buffer, int32_t* position, int32_t code) {
  int32_t at = *position;
  if (DoubleByte() && code >= 256) {
    buffer[at] = static_cast<char>(code & 0xFF);
    buffer[at + 1] = static_cast<char>((code >> 8) & 0xFF);
    *position = at + 2;
    return;
  }
  buffer[at] = static_cast<char>(code & 0xFF);
  *position = at + 1;
}

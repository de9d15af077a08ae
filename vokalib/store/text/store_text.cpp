/*
 * Converts text between the system's code page and UTF-8 on its way into and out of a database.
 * Pure ASCII is the same in both and skips the converter in either direction. Writing refuses what
 * it cannot keep, while reading never fails.
 */
#include "vokalib/store/text/store_text.h"

#include "platform/charset.h"

namespace {

bool Ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool ValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    // Refuses stray continuation bytes, the overlong leads C0 and C1, and a sequence cut off by
    // the end: a lone C3 at index 0 needs one more byte, and 0 + 1 >= 1 fails.
    if (extra == 9 || (extra == 1 && c < 0xC2) || i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

bool SystemTextToStore(std::string_view text, std::string* stored, std::string* why) {
  if (text.find('\0') != std::string_view::npos) {
    *why = "a text value holds a NUL character, which text cannot keep";
    return false;
  }
  if (Ascii(text)) {
    stored->assign(text);
    return true;
  }
  *stored = VokaToUtf8(text);
  // The code page has no U+FFFD: the converter writes it only for bytes
  // that are no character.
  if (stored->find("\xEF\xBF\xBD") != std::string::npos) {
    stored->clear();
    *why = "a text value holds bytes that are no character of the system's code page";
    return false;
  }
  return true;
}

std::string StoreTextToSystem(std::string_view stored) {
  if (Ascii(stored) || !ValidUtf8(stored)) return std::string(stored);
  return VokaFromUtf8(stored);
}

int32_t SystemTextCharacters(std::string_view text) {
  int32_t count = 0;
  // A lead byte at the very end has no partner and counts as one character.
  for (size_t i = 0; i < text.size(); ++count)
    i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
  return count;
}

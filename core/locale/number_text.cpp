// Number text and decimal conversion.
#include "core/locale/number_text.h"

#include "core/locale/locale_settings.h"
#include "core/strings/char_class.h"

namespace {

char DecimalOf(int32_t mode) { return mode == 2 ? QELGetDecimalChar() : '.'; }

}  // namespace

// Counts kinds of characters and ignores their positions, so "1-2" passes as well as "-12".
int QELIsNumberText(const char* text, int32_t mode) {
  if (text == nullptr || text[0] == '\0') return 0;
  char decimal = DecimalOf(mode);
  int32_t digits = 0;
  int32_t decimals = 0;
  int32_t minus = 0;
  int32_t exponents = 0;
  for (int32_t position = 0; text[position] != '\0';) {
    // QELGetChar moves position past the character, which is why the loop has no step of its own.
    int32_t ch = QELGetChar(text, &position);
    if (QELisdigit(ch)) {
      ++digits;
    } else if (ch == static_cast<unsigned char>(decimal)) {
      ++decimals;
    } else if (ch == '-') {
      ++minus;
    } else if (ch == 'd' || ch == 'D' || ch == 'e' || ch == 'E') {
      ++exponents;
    } else {
      return 0;
    }
  }
  // Two minus signs are allowed, one for the number and one for its exponent, as in "-1e-5".
  return digits >= 1 && decimals <= 1 && minus <= 2 && exponents <= 1 ? 1 : 0;
}

int QELConvertDecimal(char* text, int32_t mode) {
  // The whole text is tested before the first write, so refused text stays unchanged.
  if (!QELIsNumberText(text, mode)) return 0;
  char from = mode == 2 ? QELGetDecimalChar() : '.';
  char to = mode == 2 ? '.' : QELGetDecimalChar();
  for (int32_t position = 0; text[position] != '\0';) {
    // Keeps the character's own index, since position has moved on by the time of the write.
    int32_t at = position;
    int32_t ch = QELGetChar(text, &position);
    if (ch == static_cast<unsigned char>(from)) text[at] = to;
  }
  return 1;
}

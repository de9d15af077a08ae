// Reading a box font property into the core's font description.
#include "controls/common/font_description.h"

namespace {

constexpr int64_t kCurrencyScale = 10000;

// Floors first, so that the remainder is never negative and one rounding rule serves both signs.
// 25000 gives 2 and 35000 gives 4; -25000 becomes -3 with remainder 5000, and the odd -3 moves up
// to -2.
int16_t CurrencyToShort(int64_t value) {
  int64_t whole = value / kCurrencyScale;
  int64_t rest = value % kCurrencyScale;
  if (rest < 0) {
    rest += kCurrencyScale;
    --whole;
  }
  if (rest > kCurrencyScale / 2 || (rest == kCurrencyScale / 2 && (whole & 1) != 0)) ++whole;
  if (whole > INT16_MAX) return INT16_MAX;
  if (whole < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(whole);
}

void SetBit(int32_t* bits, int32_t bit, bool on) { *bits = on ? (*bits | bit) : (*bits & ~bit); }

}  // namespace

void ReadFontDescription(const VokaFontDesc& font, std::string* face, int16_t* size, int32_t* style) {
  if (face != nullptr) *face = font.name;
  if (size != nullptr) *size = CurrencyToShort(font.size);
  // The style is modified in place, so the caller must have initialised it.
  if (style != nullptr) {
    SetBit(style, kFontStyleBold, font.weight >= 700);
    SetBit(style, kFontStyleItalic, font.italic);
    SetBit(style, kFontStyleUnderline, font.underline);
  }
}

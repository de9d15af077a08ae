// Bounded writers of the caller's output texts.
#include "reaction/rxtype32/code_texts.h"

#include "reaction/rxtype32/rxtype32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rxtype {

// Builds the code and status texts in the caller's buffers, cutting whatever does not fit and
// keeping room for the terminator. A null buffer or zero capacity turns a write into a no-op. The
// first product replaces old text and later ones append to it, so products must be written in
// order.
void TextSink::set(const char* text) {
  if (!valid()) return;
  size_t n = std::min(std::strlen(text), cap_ - 1);
  std::memcpy(buf_, text, n);
  buf_[n] = '\0';
}

void TextSink::append(const char* text) {
  if (!valid()) return;
  // The bounded length keeps the subtraction below from wrapping: capacity 8 holding 5 characters
  // leaves room for 2.
  size_t used = strnlen(buf_, cap_ - 1);
  size_t n = std::min(std::strlen(text), cap_ - 1 - used);
  std::memcpy(buf_ + used, text, n);
  buf_[used + n] = '\0';
}

CodeTexts CodeTexts::forProducts(int32_t products, char* err, char* c0, char* c1, char* c2) {
  // Zero or negative counts are sized as one product.
  size_t p = static_cast<size_t>(std::max(products, 1));
  size_t codeCap = RX_CODE_TEXT_PER_PRODUCT * p + 1;
  size_t errCap = RX_ERROR_TEXT_HEAD + RX_ERROR_TEXT_PER_PRODUCT * p + 1;
  return CodeTexts{TextSink(err, errCap),
                   {TextSink(c0, codeCap), TextSink(c1, codeCap), TextSink(c2, codeCap)}};
}

void CodeTexts::clearCodes() {
  for (TextSink& t : code) t.clear();
}

void CodeTexts::writeCode(int level, const LevelCode& value, bool first) {
  if (level < 0 || level > 2) return;
  char text[32];
  formatCode(value, text, sizeof text);
  if (first) {
    code[level].set(text);
  } else {
    code[level].append(" ");
    code[level].append(text);
  }
}

void CodeTexts::writeStatus(int32_t status, bool first) {
  char text[32];
  if (first) {
    std::snprintf(text, sizeof text, "Error(s): %d", status);
    error.set(text);
  } else {
    std::snprintf(text, sizeof text, ", %d", status);
    error.append(text);
  }
}

}  // namespace rxtype

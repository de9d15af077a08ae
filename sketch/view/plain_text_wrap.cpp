// Plain-text wrapping and line helpers.
#include "sketch/view/plain_text_wrap.h"

#include "core/controls/scroll_bars.h"
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"

#include <cstring>
#include <string>

namespace {

bool IsBreak(char c) { return c == kSoftBreak || c == '\n' || c == '\r'; }

// Past a break: a CR or LF right after a break belongs to it.
const char* SkipBreak(const char* p) {
  // Only a differing second character joins the break: CR LF is one break, while two LFs remain
  // two and keep the empty line between them.
  char first = *p++;
  if ((*p == '\n' || *p == '\r') && *p != first) ++p;
  return p;
}

}  // namespace

// Works on a copy: old soft breaks and escaping backslashes are dropped, new breaks inserted, and
// the result written back. The block may be reallocated on the way, so callers must go on with the
// returned handle.
QELGlobalHandle WrapPlainText(const RECT* rect, PlainTextWrap* wrap, QELGlobalHandle text) {
  if (!rect || !wrap || !text || wrap->mode != 1) return text;
  if (!wrap->font) wrap->font = QELLoadFontName(wrap->faceName, wrap->fontSize, static_cast<uint32_t>(wrap->fontStyle));
  QELSetFont(wrap->font);
  std::string s;
  {
    const char* p = static_cast<const char*>(QELGlobalLock(text));
    if (!p) return text;
    for (; *p; ++p) {
      if (*p == kSoftBreak) continue;
      // An escaping backslash goes; the character it escapes stays.
      if (*p == '\\' && p[1]) ++p;
      s += *p;
    }
    QELGlobalUnlock(text);
  }
  int32_t width = QELWidthRect(rect);
  size_t line = 0;
  size_t space = std::string::npos;
  for (size_t k = 0; k < s.size(); ++k) {
    char c = s[k];
    if (c == '\n' || c == '\r') {
      line = k + 1;
      space = std::string::npos;
      continue;
    }
    bool afterBreak = k > 0 && IsBreak(s[k - 1]);
    // Measures from the start of the line through this character. Requiring k > line leaves at
    // least one character on each line, so even a box narrower than one glyph cannot stall the
    // loop.
    if (k > line && !afterBreak &&
        QELTextWidth(s.c_str(), static_cast<int32_t>(line), static_cast<int32_t>(k + 1)) > width) {
      size_t at = k;
      // The break goes behind the last run of spaces, which stays on the upper line: "ab cd"
      // overflowing at d becomes "ab ", break, "cd". A word with no space before it on the line is
      // cut at the character that does not fit.
      if (space != std::string::npos) {
        at = space;
        while (at < s.size() && s[at] == ' ') ++at;
      }
      s.insert(at, 1, kSoftBreak);
      line = at + 1;
      space = std::string::npos;
      // Characters between the break and the overflow are measured again as part of the new line.
      k = at;  // the loop moves past the break
      continue;
    }
    if (c == ' ') space = k;
  }
  int32_t need = static_cast<int32_t>(s.size());
  // The inserted breaks can make the text longer than its block; the extra byte is the terminator.
  if (QELGlobalSize(text) < need + 1) {
    QELGlobalHandle grown = qelGlobalReAlloc(text, need + 20);
    if (!grown) return 0;
    text = grown;
  }
  char* out = static_cast<char*>(QELGlobalLock(text));
  if (!out) return 0;
  std::memcpy(out, s.c_str(), s.size() + 1);
  QELGlobalUnlock(text);
  return text;
}

int32_t CountPlainTextLines(QELGlobalHandle text) {
  if (!text) return 0;
  const char* p = static_cast<const char*>(QELGlobalLock(text));
  if (!p) return 0;
  int32_t n = 0;
  if (*p) {
    n = 1;
    while (*p) {
      if (!IsBreak(*p)) {
        ++p;
        continue;
      }
      p = SkipBreak(p);
      // A break at the very end opens no further line: "a\n" counts 1, "a\nb" counts 2.
      if (*p) ++n;
    }
  }
  QELGlobalUnlock(text);
  return n;
}

const char* FindPlainTextLine(const char* text, int32_t n) {
  if (!text || n < 0) return nullptr;
  const char* p = text;
  for (int32_t i = 0; i < n; ++i) {
    while (*p && !IsBreak(*p)) ++p;
    if (!*p) return nullptr;
    p = SkipBreak(p);
    if (!*p) return nullptr;
  }
  return *p || n == 0 ? p : nullptr;
}

const char* CopyPlainTextLine(char* buffer, int32_t size, const char* line) {
  if (!line) return nullptr;
  int32_t k = 0;
  const char* p = line;
  while (*p && !IsBreak(*p)) {
    // A line too long for the buffer is cut to size - 1 characters, yet p still runs to its break
    // so the next line is found.
    if (buffer && k < size - 1) buffer[k++] = *p;
    ++p;
  }
  if (buffer && size > 0) buffer[k] = 0;
  if (!*p) return nullptr;
  p = SkipBreak(p);
  return *p ? p : nullptr;
}

void SetPlainTextScrollBar(QELWindowRecord* window, int32_t bar, int32_t first, int32_t last, int32_t lineCount,
                           int32_t position) {
  if (!window) return;
  int32_t shown = last >= first ? last - first + 1 : 0;
  if (lineCount <= shown || shown <= 0) {
    QELDisableScrollBar(window, bar);
    return;
  }
  // The last first line that still fills the box: 12 lines with 5 shown give positions 0 to 7.
  int32_t end = lineCount - shown;
  QELSetScrollRange(window, bar, 0, end, 0);
  QELSetScrollPos(window, bar, position < 0 ? 0 : position > end ? end : position, 1);
  QELSetScrollThumbPercent(window, shown, lineCount, bar);
}

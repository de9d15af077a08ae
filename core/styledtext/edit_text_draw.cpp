// Drawing laid-out styled texts, and the size a laid-out text needs.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_layout.h"
#include "core/textedit/in_place_edit.h"
#include "core/textedit/text_edit.h"

namespace {

// Draws a laid-out text line by line and works out how much room it needs. The public functions
// open a context, walk the lines from EditTextLineEnd to the next start, and close the context
// before returning. DrawEditTextLines splits each line into runs of equal attributes and sets them
// on a common baseline. A text held by the edit window is not opened here: drawing is refused and
// its size is asked from that window.
constexpr int32_t kMaxRun = 199;

int32_t Length(const EditTextContext* c) { return c->header->length; }

int32_t TrimmedWidth(const EditTextContext* c, int32_t line, int32_t end) {
  while (end > line && (c->chars[2 * (end - 1)] == ' ' || c->chars[2 * (end - 1)] == 10)) --end;
  int32_t x = qelEditTextMargins().left;
  for (int32_t i = line; i < end; ++i) x += EditTextAdvance(c, i);
  return x;
}

}  // namespace

void DrawEditTextLines(EditTextContext* c, int32_t x0, int32_t y, const RECT* clip,
                       uint32_t align) {
  int32_t line = c->first_visible;
  if ((align & kEditTextSkipAbove) && clip != nullptr && y < clip->top) {
    while (line < Length(c)) {
      int32_t h = EditTextLineHeight(c, line);
      if (y + h >= clip->top) break;
      y += h;
      line = EditTextLineEnd(c, line) + 1;
    }
  }
  // Baseline alignment lets runs of different sizes on one line share the same base.
  QELTextAlign(TA_BASELINE | TA_LEFT);
  const EditTextMargins& m = qelEditTextMargins();
  char run[kMaxRun + 1];
  bool first = true;
  // Allowing line to equal the length keeps the empty line after a final line feed.
  while ((clip == nullptr || y <= clip->bottom) && (first || line <= Length(c))) {
    first = false;
    int32_t end = EditTextLineEnd(c, line);
    int32_t x = x0;
    if (align & (kEditTextCentre | kEditTextRight)) {
      int32_t w = TrimmedWidth(c, line, end);
      // This is the offset from EditTextAlignedStart without the margin, whose place x0 takes
      // here.
      x += (align & kEditTextCentre) ? (c->width - w) / 2 : c->width - w - 2 * m.left;
    }
    int32_t ascent = 0, descent = 0;
    EditTextLineMetrics(c, line, &ascent, &descent);
    for (int32_t i = line; i < end;) {
      uint8_t attr = c->chars[2 * i + 1];
      int32_t n = 0, width = 0;
      // A run ends where the attribute changes or the buffer is full, so 450 equal characters are
      // drawn as 199, 199 and 52. Each advance looks at the following character, so the pieces
      // still join up.
      while (i + n < end && n < kMaxRun && c->chars[2 * (i + n) + 1] == attr) {
        run[n] = static_cast<char>(c->chars[2 * (i + n)]);
        width += EditTextAdvance(c, i + n);
        ++n;
      }
      run[n] = 0;
      const EditTextFont& f = c->fonts[EditTextFontIndexAt(c, i)];
      int32_t base = y + ascent;
      // y grows downwards, so a superscript is raised by subtracting.
      if (f.style & kEditTextSuperscript) base -= SuperscriptRise(f);
      if (f.style & kEditTextSubscript) base += SubscriptDrop(f);
      if (f.font != 0) QELSetFont(f.font);
      QELDrawText(x, base, run, 1);
      x += width;
      i += n;
    }
    y += ascent + descent;
    if (end >= Length(c)) break;
    line = end + 1;
  }
  // No font of the text stays selected when the caller closes the context and releases them.
  QELSetFont(QELSystemFont());
}

int QELDrawFormattedText(EditTextHandle text, const RECT* rect) {
  // The edit window draws the text it holds itself.
  if (text == 0 || rect == nullptr || text == qelTextEditHeldText()) return 0;
  uint32_t flags = QELEditTextGetFlags(text);
  // Both later exits go through QELSetClipArea(nullptr), and a new early return here needs it too.
  QELGetClipArea(nullptr);
  if (!(flags & kEditTextAutoSize)) QELClipRect(rect);
  uint32_t align = QELEditTextGetAlign(text);
  EditTextContext* c =
      OpenEditTextContext(text, 0, rect, 0, (align & (kEditTextCentre | kEditTextRight)) != 0);
  if (c == nullptr) {
    QELSetClipArea(nullptr);
    return 0;
  }
  // The height of the whole text, needed before drawing to place it at the bottom or in the
  // middle. In a rectangle 100 high a total of 40 starts 30 down, and a total larger than the
  // rectangle starts above it.
  int32_t total = qelEditTextMargins().top;
  for (int32_t line = 0;;) {
    total += EditTextLineHeight(c, line);
    int32_t end = EditTextLineEnd(c, line);
    if (end >= Length(c)) break;
    line = end + 1;
  }
  int32_t top = rect->top;
  if (align & kEditTextBottom)
    top = rect->bottom - total;
  else if (align & kEditTextVCentre)
    top = rect->top + (QELHeightRect(rect) - total) / 2;
  // The rectangle also stops the line loop, so an auto-sized text, though not clipped, loses lines
  // that begin below it.
  DrawEditTextLines(c, rect->left + QELXVirtual(1), top + QELYVirtual(1), rect, align);
  CloseEditTextContext(c);
  QELSetClipArea(nullptr);
  return 1;
}

void QELEditTextReformat(EditTextHandle text, const RECT* rect) {
  // Without a positive width there is nothing to fit the lines to, and the text is left as it is.
  if (text == 0 || rect == nullptr || QELWidthRect(rect) < 1) return;
  EditTextContext* c = OpenEditTextContext(text, 0, rect, 0, 1);
  if (c == nullptr) return;
  BreakEditTextLines(c, 0, Length(c));
  CloseEditTextContext(c);
}

void QELEditTextSizeFromHdl(EditTextHandle text, int32_t* size) {
  if (size == nullptr) return;
  // Cleared first, so the failing exits report a size of zero.
  size[0] = size[1] = 0;
  if (text == 0) return;
  // The edit window knows the size of the text it holds.
  if (qelInPlaceEditContextOf(text) != nullptr) {
    QELEditTextSize(size);
    return;
  }
  EditTextContext* c = OpenEditTextContext(text, 0, nullptr, 0, 1);
  if (c == nullptr) return;
  const EditTextMargins& m = qelEditTextMargins();
  int32_t top = m.top, w = 0, line = 0, h = 0;
  for (;;) {
    h = EditTextLineHeight(c, line);
    int32_t lw = EditTextLineWidth(c, line);
    if (lw > w) w = lw;
    int32_t end = EditTextLineEnd(c, line);
    if (end >= Length(c)) break;
    // The last line's height is not added here but in a below.
    top += h;
    line = end + 1;
  }
  int32_t a = top + m.bottom + m.top + h;
  int32_t width = w + 2 * m.left;
  // Read before closing, which unlocks the header. For one line of 16 and margins of 1, a is 19:
  // the height is 19 + 1 - 2 = 18, or 19 + 16 - 2 = 33 when the height follows the text, which
  // leaves room for another line.
  int32_t height = (c->header->flags & kEditTextHeightFollows) ? a + h - 2 : a + m.top - 2;
  CloseEditTextContext(c);
  size[0] = QELXLocal(width);
  size[1] = QELYLocal(height);
}

// Laying out the texts of boxes and cells: soft-break marks put in by word
// wrap and taken out of every text that leaves a box, lines drawn or
// measured in the block's data font (formulas with lowered digits), and
// placing content in a frame by the alignment bits.
#include "base/forms/box_display.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/framework/window_utils.h"
#include "core/styledtext/edit_text_layout.h"
#include "vokalib/ds/ds_fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The alignment word carries one horizontal and one vertical choice. With neither horizontal bit
// set the content goes left, and with neither vertical bit set it goes to the top.
constexpr uint32_t kAlignCentre = 0x20;
constexpr uint32_t kAlignRight = 0x40;
constexpr uint32_t kAlignMiddle = 0x200;
constexpr uint32_t kAlignBottom = 0x400;
constexpr uint32_t kFontFormula = 0x20;
// A grown block has room for the text, its terminator and more than ten further marks, so one
// reallocation pays for the next ten breaks.
constexpr int32_t kWrapGrowth = 20;
constexpr int32_t kWrapSpare = 10;

// A soft break ends a line just as a typed CR or LF does, so wrapped text needs no separate path
// in layout.
bool LineEnd(char c) { return c == '\0' || c == kSoftBreak || c == '\n' || c == '\r'; }

}  // namespace

// Closes the gaps in place, so the block keeps its size. The count returned is the number of bytes
// freed, which WrapTextToWidth uses as room for new marks.
int32_t StripMarkChars(char* text) {
  if (!text) return 0;
  char* out = text;
  int32_t removed = 0;
  for (char* in = text; *in; ++in) {
    if (*in == kSoftBreak) ++removed;
    else *out++ = *in;
  }
  *out = '\0';
  return removed;
}

// Replaces one character by one, so the length stays the same and CR LF becomes two spaces.
// Soft-break marks are left in.
void ReplaceLineBreaks(char* text) {
  for (; text && *text; ++text)
    if (*text == '\r' || *text == '\n') *text = ' ';
}

// Wraps from scratch on every call: old marks go first, then new ones are inserted where a line
// outgrows the rectangle. The block may be reallocated, so the caller must go on with the handle
// left in *handle.
void WrapTextToWidth(const RECT* rect, FieldDisplay* display, QELGlobalHandle* handle) {
  if (!handle || !*handle || display->textFormat != 1) return;
  SelectDisplayFont(display);
  int32_t width = rect->right - rect->left;
  char* text = static_cast<char*>(QELGlobalLock(*handle));
  if (!text) return;
  // Each mark taken out leaves one unused byte behind the text, so rewrapping to a similar width
  // usually needs no larger block.
  int32_t spare = StripMarkChars(text);
  int32_t length = static_cast<int32_t>(std::strlen(text));
  int32_t lineStart = 0;
  int32_t lastSpace = -1;
  for (int32_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lineStart = i + 1;
      lastSpace = -1;
      continue;
    }
    // The test starts at the second character of a line, so each line keeps at least one character
    // even when the rectangle is narrower than that.
    if (i > lineStart && QELTextWidth(text, lineStart, i + 1) > width) {
      char before = text[i - 1];
      if (before != '\r' && before != '\n' && before != kSoftBreak) {
        // The break goes after the last space of the line, or before character i when there is
        // none. With room for five characters, "aaa bbb" overflows at i = 5 with lastSpace 3; the
        // mark goes in at 4, and the next line starts at 5 with "bbb".
        int32_t at = lastSpace > lineStart ? lastSpace : i;
        while (at < length && text[at] == ' ') ++at;
        if (spare == 0) {
          // The block is unlocked for the reallocation, since it may move; text is fetched again
          // afterwards. If memory runs out, the marks placed so far stay and the old handle
          // remains in use.
          QELGlobalUnlock(*handle);
          QELGlobalHandle grown = qelGlobalReAlloc(*handle, length + kWrapGrowth);
          if (!grown) return;
          *handle = grown;
          text = static_cast<char*>(QELGlobalLock(*handle));
          spare = kWrapSpare;
        }
        // The extra byte in the count moves the terminator along with the tail.
        std::memmove(text + at + 1, text + at, static_cast<size_t>(length - at) + 1);
        text[at] = kSoftBreak;
        ++length;
        --spare;
        lineStart = at + 1;
        lastSpace = -1;
        // Skipping spaces can carry the break past i. The scan then goes on from there, so the
        // skipped spaces are not measured as part of the new line.
        i = std::max(i, at);
        continue;
      }
    }
    if (c == ' ') lastSpace = i;
  }
  QELGlobalUnlock(*handle);
}

// In "H2O" the 2 counts, as it follows a letter; in "2H" it does not. A closing bracket works like
// a letter, as in "(CH2)3".
int IsFormulaChar(char c, char previous) {
  unsigned char p = static_cast<unsigned char>(previous);
  return std::isdigit(static_cast<unsigned char>(c)) && (std::isalpha(p) || p == ')' || p == ']');
}

// Draws character by character, because the baseline can change at each one, and advances x by the
// width of each.
void DrawFormulaLine(int32_t x, int32_t y, const char* text) {
  int32_t drop = QELYSize(1) / 3;
  int32_t offset = 0;
  char previous = 0;
  char one[2] = {0, 0};
  for (const char* c = text; !LineEnd(*c); ++c) {
    bool digit = std::isdigit(static_cast<unsigned char>(*c));
    // A digit after a digit keeps the offset of the run. In "C12" the 1 is lowered for following a
    // letter, and the 2 stays level with it although its own predecessor is a digit.
    if (!(digit && std::isdigit(static_cast<unsigned char>(previous)))) offset = IsFormulaChar(*c, previous) ? drop : 0;
    one[0] = *c;
    QELDrawText(x, y + offset, one, 1);
    x += QELStringWidth(one);
    previous = *c;
  }
}

// One loop serves both measuring and drawing. With draw 0 it overwrites rect with the extent at
// (0, 0); with draw set, rect is only read, for the width in which lines are aligned. An empty or
// null text still counts as one line.
void LayoutTextLines(const char* text, int32_t x, int32_t y, FieldDisplay* display, RECT* rect, int draw,
                     int formula) {
  SelectDisplayFont(display);
  QELTextAlign(TA_LEFT | TA_TOP);
  int32_t height = QELYSize(1);
  // Formula lines get an extra third of the height, matching the drop of the lowered digits. A
  // height of 12 and a leading of 2 give a step of 14, or 18 for a formula.
  int32_t step = height + QELLeading() + (formula ? height / 3 : 0);
  int32_t frameWidth = rect ? rect->right - rect->left : 0;
  int32_t widest = 0;
  int32_t position = 0;
  const char* line = text ? text : "";
  std::string buffer;
  while (true) {
    if (y + position > kLayoutLimit || position > kLayoutLimit) break;
    const char* end = line;
    while (!LineEnd(*end)) ++end;
    buffer.assign(line, static_cast<size_t>(end - line));
    int32_t width = QELStringWidth(buffer.c_str());
    if (draw) {
      int32_t offset = 0;
      uint32_t align = static_cast<uint32_t>(display->dataAlign);
      if (align & kAlignCentre) offset = (frameWidth - width) / 2;
      else if (align & kAlignRight) offset = frameWidth - width;
      // A line wider than the frame starts at its left edge: width 80 in a frame of 50 would
      // centre at -15 and is moved to 0.
      offset = std::max(offset, 0);
      if (formula) DrawFormulaLine(x + offset, y + position, buffer.c_str());
      else QELDrawText(x + offset, y + position, buffer.c_str(), 1);
    }
    widest = std::max(widest, width);
    position += step;
    if (*end == '\0') break;
    // CR LF is one break.
    line = (end[0] == '\r' && end[1] == '\n') ? end + 2 : end + 1;
  }
  if (!draw && rect) *rect = RECT{0, 0, widest, position};
}

// Measures first, places the whole block in the frame, then draws the lines. The pen colour is
// shared drawing state, so the previous one is put back.
void DrawAlignedText(FieldDisplay* display, const RECT* frame, QELGlobalHandle text) {
  if (!text) return;
  const char* chars = static_cast<const char*>(QELGlobalLock(text));
  RECT measured{};
  LayoutTextLines(chars, 0, 0, display, &measured, 0, 0);
  RECT placed{};
  AlignRectInRect(&placed, display->dataAlign, frame, &measured);
  COLORREF saved = 0;
  QELGetPenColor(&saved);
  QELSetPenColor(&display->dataColor);
  // Lines are aligned within the measured width, not the frame's, as the block as a whole has
  // already been placed.
  RECT width{placed.left, placed.top, placed.left + (measured.right - measured.left), placed.bottom};
  LayoutTextLines(chars, placed.left, placed.top, display, &width, 1, (display->fontStyle & kFontFormula) != 0);
  QELSetPenColor(&saved);
  QELGlobalUnlock(text);
}

// Moves content by one offset per axis, then clips it to the frame. Content 0 to 40 centred in 0
// to 100 gets dx 30 and ends at 30 to 70; content 0 to 140 gets -20 and is clipped to 0 to 100.
// Right wins over centre, and bottom over middle.
void AlignRectInRect(RECT* out, int32_t alignment, const RECT* frame, const RECT* content) {
  uint32_t a = static_cast<uint32_t>(alignment);
  int32_t cw = content->right - content->left, ch = content->bottom - content->top;
  int32_t fw = frame->right - frame->left, fh = frame->bottom - frame->top;
  int32_t dx = (a & kAlignRight) ? frame->right - content->right
               : (a & kAlignCentre) ? (fw - cw) / 2 + frame->left - content->left
                                    : frame->left - content->left;
  int32_t dy = (a & kAlignBottom) ? frame->bottom - content->bottom
               : (a & kAlignMiddle) ? (fh - ch) / 2 + frame->top - content->top
                                    : frame->top - content->top;
  out->left = std::max(content->left + dx, frame->left);
  out->top = std::max(content->top + dy, frame->top);
  out->right = std::min(content->right + dx, frame->right);
  out->bottom = std::min(content->bottom + dy, frame->bottom);
}

namespace {

// Places a content size inside a rectangle the way styled texts are
// placed: lower or narrower content is aligned, and takes its own extent.
void PlaceSize(int32_t width, int32_t height, uint32_t a, RECT* r) {
  // Content as high as the rectangle or higher leaves it unchanged. A height of 20 placed in the
  // middle of 10 to 50 gives 20 to 40.
  if (height < r->bottom - r->top) {
    if (a & kAlignBottom) r->top = r->bottom - height;
    else if (a & kAlignMiddle) r->top += (r->bottom - r->top - height) / 2;
    // For bottom alignment the top has already moved and the bottom edge must hold.
    if (!(a & kAlignBottom)) r->bottom = r->top + height;
  }
  if (width < r->right - r->left) {
    if (a & kAlignRight) r->left = r->right - width;
    else if (a & kAlignCentre) r->left += (r->right - r->left - width) / 2;
    if (!(a & kAlignRight)) r->right = r->left + width;
  }
}

}  // namespace

void AlignTextInRect(QELGlobalHandle text, int32_t alignment, const RECT* rect, int32_t inset, RECT* out) {
  *out = *rect;
  // The inset comes first, so the alignment works within the margins.
  QELInsetRect(out, inset, inset);
  int32_t size[2] = {0, 0};
  if (text) QELEditTextSizeFromHdl(text, size);
  PlaceSize(QELXVirtual(size[0] + 1), QELYVirtual(size[1] + 1), static_cast<uint32_t>(alignment), out);
}

// Leaves out as an empty rectangle when there is no field or its name is empty.
void AlignFieldNameInRect(const FieldDisplay* display, const RECT* rect, int32_t inset, RECT* out) {
  *out = RECT{0, 0, 0, 0};
  if (display->field < 0) return;
  char name[64] = {};
  DSGetFieldName(name, display->field);
  if (name[0] == '\0') return;
  FieldDisplay block = *display;
  // Measuring selects a font into the block. The copy starts without one, so the caller's cached
  // font is neither used nor released here.
  block.font = 0;
  RECT measured{};
  LayoutTextLines(name, 0, 0, &block, &measured, 0, 0);
  if (block.font) QELDeleteFont(block.font);
  RECT frame = *rect;
  QELInsetRect(&frame, inset, inset);
  AlignRectInRect(out, display->dataAlign, &frame, &measured);
}

// Answers 0 unless the block wraps its text, or when memory runs out. Otherwise the new handle
// passes to the caller.
QELGlobalHandle MakeBinaryDataText(const FieldDisplay* display, int32_t value) {
  if (display->textFormat != 1) return 0;
  char text[64];
  std::snprintf(text, sizeof text, "%s%ld bytes", "Binary data, Size = ", static_cast<long>(value));
  // The prefix takes 20 characters and " bytes" 6, so sizes of up to eight digits fit whole.
  // Longer ones lose letters of "bytes", not digits.
  text[34] = '\0';  // the box shows at most 34 characters
  int32_t length = static_cast<int32_t>(std::strlen(text));
  QELGlobalHandle handle = qelGlobalAlloc(length + 1);
  if (!handle) return 0;
  std::memcpy(QELGlobalLock(handle), text, static_cast<size_t>(length) + 1);
  QELGlobalUnlock(handle);
  return handle;
}

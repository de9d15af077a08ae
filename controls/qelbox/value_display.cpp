// A holder's display: text wrapped and measured against the device, or the
// structure picture; drawing it into the content rectangle, scrolling it
// and copying it.
#include "controls/qelbox/value_holder.h"

#include "controls/common/font_description.h"
#include "controls/common/vokadispatch.h"
#include "platform/clipboard.h"
#include "platform/fonts.h"
#include "platform/memory.h"

#include <algorithm>
#include <cstring>

namespace {

// Lays out a held value for a device and rectangle, then draws, scrolls, hit-tests and copies from
// that layout. PrepareDisplay has to run before Draw and Scroll, since it fills the wrapped lines
// and their measures, or builds and places the structure picture. Vertical scroll positions of
// text count lines; the others count pixels.
constexpr int kStructureStep = 15;
constexpr char kSoftBreak = '\x01';

bool IsBreak(char c) { return c == '\n' || c == kSoftBreak; }

}  // namespace

// s is the start of the current line and c the last blank, comma or hyphen that still fitted, -1
// if none. With 10-pixel characters and a limit of 35, "ab cd" overflows at its 'c' (40) and is
// cut at the blank into "ab" and "cd".
std::string CValueHolder::Wrap(const std::string& text, int limit, const MeasureFn& measure) {
  const int n = static_cast<int>(text.size());
  std::string out;
  int s = 0, c = -1;
  for (int i = 0; i < n; ++i) {
    const int extent = measure(text.data() + s, i - s + 1);
    if (text[static_cast<size_t>(i)] == '\n') {
      out.append(text, static_cast<size_t>(s), static_cast<size_t>(i - s + 1));
      s = i + 1;
      c = -1;
    } else if (extent <= limit) {
      const char ch = text[static_cast<size_t>(i)];
      if ((ch == ' ' || ch == ',' || ch == '-') && i > 0) c = i;
    } else if (i > s && text[static_cast<size_t>(i - 1)] != '\n') {
      // With no candidate the overflowing character ends the line, which then exceeds the limit:
      // "abcdef" at 35 gives "abcd" and "ef".
      if (c < 0) c = i;
      while (c < n - 1 && text[static_cast<size_t>(c + 1)] == ' ') ++c;
      // The run of blanks may reach past i; without this jump the next measure would get a count
      // of zero or less.
      if (i < c) i = c;
      out.append(text, static_cast<size_t>(s), static_cast<size_t>(c - s));
      if (text[static_cast<size_t>(c)] != ' ') out += text[static_cast<size_t>(c)];
      out += kSoftBreak;
      s = c + 1;
      c = -1;
    }
  }
  if (s < n) out.append(text, static_cast<size_t>(s), std::string::npos);
  return out;
}

std::vector<std::string> CValueHolder::Lines(const std::string& text) {
  std::vector<std::string> lines;
  // Also guards text.back() below, which needs a non-empty string.
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || IsBreak(text[i])) {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  // A text ending in a break has no empty line after it.
  if (IsBreak(text.back())) lines.pop_back();
  return lines;
}

// An empty line is measured as one blank so that it still yields a height, without widening
// widest_. The first positive height serves for every line.
void CValueHolder::Measure(HDC dc) {
  lineHeight_ = 0;
  widest_ = 0;
  lines_ = Lines(shown_);
  for (const std::string& line : lines_) {
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, line.empty() ? " " : line.c_str(), line.empty() ? 1 : static_cast<int>(line.size()),
                          &size);
    if (!line.empty() && size.cx > widest_) widest_ = size.cx;
    if (lineHeight_ == 0 && size.cy > 0) lineHeight_ = size.cy;
  }
}

// Runs only while layoutNeeded_ is set, so a changed r alone does not wrap the text again. A new
// layout starts scrolled to the top left.
void CValueHolder::PrepareDisplay(HDC dc, const VokaFontDesc* moleculeFont, const RECT& r) {
  if (!layoutNeeded_ || first_.vt == VT_EMPTY) return;
  SetMapMode(dc, MM_TEXT);
  scrollX_ = scrollY_ = 0;
  layoutNeeded_ = false;
  shown_.clear();
  if (IsStructureType(type_)) {
    picture_.SetDisplayOptions(hydrogens_, atomNumbers_, stdBondLength_, scaleType_, rxnCenters_);
    if (moleculeFont != nullptr && client_ != nullptr) {
      std::string face;
      int16_t points = 0;
      int32_t style = 0;
      ReadFontDescription(*moleculeFont, &face, &points, &style);
      // The core needs the font before BuildMetafile has it render the sketch. Points are passed
      // times ten: 12 becomes 120.
      client_->OLSetDefaultMolFont(face.c_str(), static_cast<int32_t>(points) * 10, style);
    }
    if (picture_.BuildMetafile(dc, r)) picture_.ComputePlacement(dc, r);
    lines_.clear();
    return;
  }
  const std::string text = DisplayText();
  if ((type_ == 1 || type_ == 2) && textWrap_) {
    // Draw starts one pixel inside the left edge, so a width of 100 wraps at 97 and leaves room on
    // both sides.
    const int limit = static_cast<int>(r.right - r.left) - 3;
    shown_ = Wrap(text, limit, [dc](const char* s, int count) {
      SIZE size{0, 0};
      GetTextExtentPoint32A(dc, s, count, &size);
      return static_cast<int>(size.cx);
    });
  } else {
    shown_ = text;
  }
  Measure(dc);
}

void CValueHolder::Draw(HDC dc, const RECT& r) {
  if (IsStructureType(type_)) {
    picture_.DrawPicture(dc, r, scrollX_, scrollY_);
    return;
  }
  if (lines_.empty()) return;
  const int width = r.right - r.left;
  // The lines are shifted as one block by the widest of them: 120 pixels in 200 give an offset of
  // 40 centred or 80 at the right.
  const int offset = alignment_ == 1 ? (width - widest_) / 2 : alignment_ == 2 ? width - widest_ : 0;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  int k = 0;
  for (size_t i = static_cast<size_t>(scrollY_); i < lines_.size(); ++i, ++k) {
    const std::string& line = lines_[i];
    TextOutA(dc, r.left + offset - scrollX_ + 1, r.top + k * lineHeight_, line.c_str(), static_cast<int>(line.size()));
  }
  RestoreDC(dc, saved);
}

int CValueHolder::Extent(bool vertical) const {
  if (IsStructureType(type_)) return vertical ? picture_.PictureHeight() : picture_.PictureWidth();
  return vertical ? static_cast<int>(lines_.size()) : widest_;
}

int CValueHolder::ExtentPixels(bool vertical) const {
  if (!IsStructureType(type_) && vertical) return static_cast<int>(lines_.size()) * lineHeight_;
  return Extent(vertical);
}

int CValueHolder::Step(bool vertical) const { return !IsStructureType(type_) && vertical ? 1 : kStructureStep; }

// The codes are the Windows SB_ values. Returns the pixels the content has to move, negative when
// scrolling forward: one line down with 16-pixel lines returns -16.
int CValueHolder::Scroll(int code, int thumb, bool vertical, const RECT& r) {
  const bool lines = !IsStructureType(type_) && vertical;
  const int step = Step(vertical);
  const int extent = Extent(vertical);
  int page;
  if (lines) {
    // A page is one line less than fits, so a line stays in view: 160 pixels of 16-pixel lines
    // move by 9.
    page = lineHeight_ > 0 ? (r.bottom - r.top) / lineHeight_ - 1 : 1;
    if (page < 1) page = 1;
  } else {
    page = (vertical ? r.bottom - r.top : r.right - r.left) - step;
    if (page < step) page = step;
  }
  int& pos = vertical ? scrollY_ : scrollX_;
  const int p = pos;
  int q = p;
  switch (code) {
    case 0: if (p > 0) q = p - step < 0 ? 0 : p - step; break;
    case 1: if (p + step < extent) q = p + step; break;
    case 2: if (p > 0) q = p - page < 0 ? 0 : p - page; break;
    case 3:
      q = p + page;
      if (q >= extent) q = extent - step < 0 ? 0 : extent - step;
      break;
    case 4: q = thumb; break;
    case 6: q = 0; break;
    case 7: q = extent - step; break;
    default: break;
  }
  pos = q;
  return lines ? (p - q) * lineHeight_ : p - q;
}

void CValueHolder::HitTest(POINT pt, int32_t* objectId, int32_t* objectType) {
  *objectId = 0;
  *objectType = 0;
  if (!IsStructureType(type_)) return;
  // The picture is placed without regard to scrolling, so the scroll offset is added to the point
  // first.
  picture_.ClickInPicture(pt.x + scrollX_, pt.y + scrollY_, objectId, objectType);
}

bool CValueHolder::CopyToClipboard(HWND window) {
  if (IsStructureType(type_)) return picture_.CopyPictureToClipboard();
  if (shown_.empty() && !layoutNeeded_) return true;
  std::string text = shown_.empty() ? DisplayText() : shown_;
  text.erase(std::remove(text.begin(), text.end(), kSoftBreak), text.end());
  if (text.empty() || !OpenClipboard(window)) return true;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block != 0) {
    char* bytes = static_cast<char*>(GlobalLock(block));
    memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // On success the clipboard owns the block, so it is freed here only when the call fails.
    if (SetClipboardData(CF_TEXT, block) == 0) GlobalFree(block);
  }
  CloseClipboard();
  return true;
}

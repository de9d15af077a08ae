// The edit window's caret, scrolling, growing and repainting, and the
// drawing scope in which its handlers draw and measure.
#include "core/drawing/drawing_state.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/textedit/in_place_edit.h"
#include "core/textedit/text_edit_internal.h"

#include <cstring>

namespace {

// The window that TextEditCreateCaret last gave the system caret, 0 for none; TextEditDestroyCaret
// and TextEditPlaceCaret touch the caret only when their window matches it.
HWND g_caret_window = 0;
// While set, through the reference from qelTextEditTyping, TextEditPlaceCaret leaves the current
// style alone, so a style just chosen is not replaced by that of the neighbouring text.
bool g_typing = false;

int32_t Length(const EditTextContext* c) { return c->header->length; }
// Each character takes two bytes, with its code in the first.
uint8_t Code(const EditTextContext* c, int32_t i) { return c->chars[2 * i]; }

// The next line's start, or -1 after the last line.
int32_t NextLine(const EditTextContext* c, int32_t line) {
  // The line's end is the index of its terminator or the text length. With length 10, an end of 4
  // gives 5 as the next start, and an end of 10 gives -1.
  int32_t end = EditTextLineEnd(c, line);
  return end >= Length(c) ? -1 : end + 1;
}

// The style of the text at the caret becomes the current style: the
// character before the caret, or at a line start the first one at or
// before it that is neither a line feed nor a terminator.
void TakeStyle(EditTextContext* c) {
  int32_t i = c->selection ? c->moving_end : c->caret;
  EditTextFont look = qelEditTextDefaultStyle();
  if (Length(c) > 0) {
    if (i > Length(c)) i = Length(c);
    if (i == 0 || Code(c, i - 1) == 10 || Code(c, i - 1) == 0) {
      // The search begins at the caret itself, so a line's own first character wins. At the end of
      // the text k equals the length, which counts as code 0 and sends the search back into
      // earlier lines.
      for (int32_t k = i; k >= 0; --k) {
        uint8_t code = k < Length(c) ? Code(c, k) : 0;
        if (code != 10 && code != 0) {
          look = c->fonts[EditTextFontIndexAt(c, k)];
          break;
        }
      }
    } else {
      look = c->fonts[EditTextFontIndexAt(c, i - 1)];
    }
  }
  EditTextFont& current = qelEditTextCurrentStyle();
  std::memcpy(current.face, look.face, sizeof current.face);
  current.size = look.size;
  current.pixel_size = look.pixel_size;
  current.style = look.style;
}

RECT ClientRect(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

}  // namespace

// The state is saved before a DC is fetched or the mapping changes. Only a DC obtained here is
// released later; one passed in stays with the caller. When no DC can be had, dc_ stays 0 and the
// destructor restores nothing, since nothing was changed.
TextEditDC::TextEditDC(HWND window, HDC dc) : window_(window), dc_(dc), release_(dc == 0) {
  QELDrawingState& s = qelDrawing();
  saved_target_ = s.target_dc;
  saved_drawing_ = s.drawing_dc;
  saved_mapped_ = s.mapped;
  saved_local_ = s.local;
  saved_virtual_ = s.virt;
  if (saved_target_ != 0) GetWindowOrgEx(saved_target_, &saved_target_origin_);
  if (saved_drawing_ != 0) GetWindowOrgEx(saved_drawing_, &saved_drawing_origin_);
  if (dc_ == 0 && window != 0) dc_ = GetDC(window);
  if (dc_ == 0) return;
  QELSetTargetDC(dc_);
  QELEditTextApplyMapping();
}

// The order matters: local and virt must be back before QELApplyMapping works from them, and the
// window origins are set last so that the mapping call cannot displace them.
TextEditDC::~TextEditDC() {
  if (dc_ == 0) return;
  QELSetTargetDC(saved_target_);
  QELDrawingState& s = qelDrawing();
  s.drawing_dc = saved_drawing_;
  if (release_) ReleaseDC(window_, dc_);
  if (saved_mapped_) {
    s.local = saved_local_;
    s.virt = saved_virtual_;
    QELApplyMapping();
    if (saved_target_ != 0) SetWindowOrgEx(saved_target_, saved_target_origin_.x, saved_target_origin_.y, nullptr);
    if (saved_drawing_ != 0) SetWindowOrgEx(saved_drawing_, saved_drawing_origin_.x, saved_drawing_origin_.y, nullptr);
  }
}

bool& qelTextEditTyping() { return g_typing; }

void TextEditCreateCaret(HWND window, EditTextContext* c) {
  if (window == 0) return;
  int32_t h = QELYLocal(c->caret_height > 0 ? c->caret_height : EditTextLineHeight(c, c->caret));
  // The height is kept at 1 or more because CreateCaret takes 0 as a request for the system's
  // border height. A new caret is hidden until ShowCaret.
  CreateCaret(window, 0, 1, h > 0 ? h : 1);
  g_caret_window = window;
  SetCaretPos(QELXLocal(c->caret_x), QELYLocal(c->caret_y));
  ShowCaret(window);
}

void TextEditDestroyCaret(HWND window) {
  // The system has one caret per message queue, so without this test a window losing the focus
  // late could destroy the caret another edit window has just created.
  if (g_caret_window != window) return;
  DestroyCaret();
  g_caret_window = 0;
}

// Recomputes the caret's line, height and position from its index, even when there is no window.
// It must run again after first_visible changes, because caret_y is measured from that line.
void TextEditPlaceCaret(EditTextContext* c) {
  HWND window = qelTextEditWindowOf(c);
  c->caret_line = EditTextLineStart(c, c->caret);
  int32_t h = EditTextLineHeight(c, c->caret_line);
  // A system caret cannot change its height, so a new line height means creating it anew;
  // otherwise moving it is enough.
  bool recreate = h != c->caret_height;
  c->caret_height = h;
  c->caret_x = MeasureEditTextRange(c, c->caret_line, c->caret, 1);
  c->caret_y = EditTextLineTop(c, c->first_visible, c->caret, nullptr);
  if (window != 0 && g_caret_window == window) {
    if (recreate) {
      TextEditCreateCaret(window, c);
    } else {
      SetCaretPos(QELXLocal(c->caret_x), QELYLocal(c->caret_y));
    }
  }
  if (!g_typing) TakeStyle(c);
}

int32_t TextEditLaidOutHeight(const EditTextContext* c) {
  const EditTextMargins& m = qelEditTextMargins();
  // The top margin counts twice. With margins of 2 and three lines of 16 the result is 6 + 48 =
  // 54. Lines scrolled out of view are included.
  int32_t h = m.top + m.bottom + m.top;
  for (int32_t line = 0; line >= 0; line = NextLine(c, line)) h += EditTextLineHeight(c, line);
  return h;
}

// Scrolls by whole lines, and only as far as needed to show the caret's line. The caret fields are
// not updated here, so the caller has to place the caret afterwards.
void TextEditScrollToCaret(EditTextContext* c) {
  const EditTextMargins& m = qelEditTextMargins();
  int32_t line = EditTextLineStart(c, c->caret);
  int32_t moved = 0;
  if (line < c->first_visible) {
    // Lines come back from above: the caret's line becomes the top one.
    for (int32_t l = line; l >= 0 && l < c->first_visible; l = NextLine(c, l))
      moved -= EditTextLineHeight(c, l);
    c->first_visible = line;
  } else {
    int32_t h = 0;
    int32_t top = EditTextLineTop(c, c->first_visible, c->caret, &h);
    // This is how far the caret's line reaches below the usable area: top 90, height 20, window
    // height 100 and margin 4 give 110 - 96 = 14, so one line of 16 scrolls away.
    int32_t need = top + h - (c->height - m.top);
    // Stopping at the caret's line keeps its top in view even when it is taller than the window.
    while (need > moved && c->first_visible < line) {
      moved += EditTextLineHeight(c, c->first_visible);
      int32_t next = NextLine(c, c->first_visible);
      if (next < 0) break;
      c->first_visible = next;
    }
  }
  if (moved == 0) return;
  c->scroll += moved;
  // The stored selection points are window positions, so they move opposite to the scroll offset.
  c->anchor_point.y -= moved;
  c->moving_point.y -= moved;
  HWND window = qelTextEditWindowOf(c);
  if (window != 0) InvalidateRect(window, nullptr, TRUE);
}

void TextEditRepaintFrom(EditTextContext* c, int32_t y) {
  HWND window = qelTextEditWindowOf(c);
  if (window == 0) return;
  RECT r = ClientRect(window);
  r.top = QELYLocal(y);
  if (r.top < 0) r.top = 0;
  InvalidateRect(window, &r, TRUE);
}

void TextEditRepaintLine(EditTextContext* c, int32_t top, int32_t height) {
  HWND window = qelTextEditWindowOf(c);
  if (window == 0) return;
  RECT r = ClientRect(window);
  r.top = QELYLocal(top);
  // The bottom edge of an invalidated rectangle is exclusive; the extra 1 takes in one more pixel
  // row.
  r.bottom = QELYLocal(top + height) + 1;
  InvalidateRect(window, &r, TRUE);
}

void TextEditGrow(EditTextContext* c, int32_t changed) {
  HWND window = qelTextEditWindowOf(c);
  uint32_t flags = c->header->flags;
  if (window == 0 || !(flags & (kEditTextAutoSize | kEditTextHeightFollows))) return;
  const EditTextMargins& m = qelEditTextMargins();
  int32_t laid_out = TextEditLaidOutHeight(c);
  int32_t height = c->height, width = c->width;
  if (flags & kEditTextAutoSize) {
    // Height may go either way here. The added margin does not build up: a laid-out height of 54
    // with margin 2 gives 56, and the next call computes 56 again and changes nothing.
    if (laid_out != c->height) height = laid_out + m.top;
    int32_t line = EditTextLineStart(c, changed);
    int32_t line_width = EditTextLineWidth(c, line);
    int32_t widest = 0;
    for (int32_t l = 0; l >= 0; l = NextLine(c, l)) {
      int32_t w = EditTextLineWidth(c, l);
      if (w > widest) widest = w;
    }
    // Width follows the changed line only when no other line is wider, so editing a shorter line
    // leaves it as it is.
    if (line_width >= widest) width = line_width + 2 * m.left;
  } else if (laid_out >= c->height) {
    height = laid_out + m.top;
  }
  // The window may grow only as far as its parent's client area reaches,
  // keeping room for a scroll bar and the sizing frame.
  HWND parent = GetParent(window);
  RECT mine{}, room{};
  GetWindowRect(window, &mine);
  if (parent != 0) {
    GetClientRect(parent, &room);
    POINT corner{room.right, room.bottom};
    ClientToScreen(parent, &corner);
    room.right = corner.x;
    room.bottom = corner.y;
  } else {
    room.right = GetSystemMetrics(SM_CXSCREEN);
    room.bottom = GetSystemMetrics(SM_CYSCREEN);
  }
  // The limits are in pixels, from the window's top left corner in screen coordinates, as are the
  // converted sizes compared with them.
  int32_t max_h = room.bottom - mine.top - GetSystemMetrics(SM_CYHSCROLL) -
                  GetSystemMetrics(SM_CYFRAME);
  int32_t max_w = room.right - mine.left - GetSystemMetrics(SM_CXVSCROLL) -
                  GetSystemMetrics(SM_CXFRAME);
  // An edit that belongs inside an object of its owner (a table's rows)
  // grows no further than that object; its text scrolls from there on.
  RECT limit{};
  if (qelInPlaceEditGrowthLimit(window, &limit)) {
    RECT client = ClientRect(window);
    int32_t frame_h = (mine.bottom - mine.top) - client.bottom;
    int32_t frame_w = (mine.right - mine.left) - client.right;
    // The limit applies to the whole window, so the frame is taken off. The 1 allows an exact fit
    // under the strict comparison below: limit 500, top 400 and frame 2 give 99, so a client
    // height of 98 passes.
    if (limit.bottom - mine.top - frame_h + 1 < max_h) max_h = limit.bottom - mine.top - frame_h + 1;
    if (limit.right - mine.left - frame_w + 1 < max_w) max_w = limit.right - mine.left - frame_w + 1;
  }
  bool grown = false;
  // Height and width are judged separately. A size that does not fit is refused whole rather than
  // cut down, and the old one stays.
  if (height != c->height && QELYLocal(height) < max_h) {
    c->height = height;
    grown = true;
  }
  if (width != c->width && QELXLocal(width) < max_w) {
    c->width = width;
    grown = true;
  }
  if (!grown) return;
  // A window that grows draws into its new part too.
  qelInPlaceEditUpdateInnerBox();
  // Taken before the resize, since it gives both the frame's thickness and the old edges from
  // which the new strips start.
  RECT client = ClientRect(window);
  int32_t frame_w = (mine.right - mine.left) - client.right;
  int32_t frame_h = (mine.bottom - mine.top) - client.bottom;
  SetWindowPos(window, 0, 0, 0, QELXLocal(c->width) + frame_w, QELYLocal(c->height) + frame_h,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The strips along the right and bottom edges are new.
  RECT now = ClientRect(window);
  // Each strip starts one pixel inside the old edge, so the former last column or row is redrawn
  // too: growing from 100 to 140 wide repaints 99 to 140.
  RECT right{client.right > 0 ? client.right - 1 : 0, 0, now.right, now.bottom};
  RECT bottom{0, client.bottom > 0 ? client.bottom - 1 : 0, now.right, now.bottom};
  InvalidateRect(window, &right, TRUE);
  InvalidateRect(window, &bottom, TRUE);
  TextEditPlaceCaret(c);
}

void qelTextEditAfterRelayout(EditTextContext* c, int32_t first_line, int32_t changed_index,
                              int changed) {
  HWND window = qelTextEditWindowOf(c);
  if (window == 0) return;
  // An automatically sized window only goes through the growth step; the scrolling and repainting
  // below serve the others.
  if (c->header->flags & kEditTextAutoSize) {
    TextEditGrow(c, changed_index);
    return;
  }
  if (c->header->flags & kEditTextHeightFollows) TextEditGrow(c, changed_index);
  if (!changed) return;
  TextEditPlaceCaret(c);
  TextEditScrollToCaret(c);
  // Scrolling may have changed the first visible line, which makes the caret position computed
  // before it stale.
  TextEditPlaceCaret(c);
  // Lines above the first visible one are not on screen, so the repaint starts no higher than
  // that.
  int32_t line = first_line < c->first_visible ? c->first_visible : first_line;
  TextEditRepaintFrom(c, EditTextLineTop(c, c->first_visible, line, nullptr));
}

// The anchor may lie after the moving end when the selection was made backwards: anchor 9 and
// moving end 4 give 4 and 9. The end is exclusive, so equal values mean an empty selection.
void TextEditSelectionEnds(const EditTextContext* c, int32_t* start, int32_t* end) {
  *start = c->anchor < c->moving_end ? c->anchor : c->moving_end;
  *end = c->anchor < c->moving_end ? c->moving_end : c->anchor;
}

void TextEditMeasureSelection(EditTextContext* c) {
  // Looking up a point can alter caret_line, so it is kept and put back for the caret's own use.
  int32_t line = c->caret_line;
  EditTextPointOfIndex(c, &c->anchor_point, c->anchor);
  c->anchor_height = EditTextLineHeight(c, EditTextLineStart(c, c->anchor));
  EditTextPointOfIndex(c, &c->moving_point, c->moving_end);
  c->moving_height = EditTextLineHeight(c, EditTextLineStart(c, c->moving_end));
  c->caret_line = line;
}

// Inverting the same selection twice restores the pixels, so one routine both shows and removes
// the highlight, provided the text and scroll position are the same both times.
void TextEditInvertSelection(EditTextContext* c, HDC dc) {
  int32_t start = 0, end = 0;
  TextEditSelectionEnds(c, &start, &end);
  if (start >= end || dc == 0) return;
  const EditTextMargins& m = qelEditTextMargins();
  RECT box{m.left, m.top, c->width - m.right, c->height - m.bottom};
  int32_t saved_line = c->caret_line;
  int32_t line = EditTextLineStart(c, start);
  if (line < c->first_visible) line = c->first_visible;
  // A line that starts exactly at the selection's end is visited too, but its two points coincide,
  // the intersection is empty and nothing is inverted.
  for (; line >= 0 && line <= end; line = NextLine(c, line)) {
    int32_t line_end = EditTextLineEnd(c, line);
    int32_t h = 0;
    int32_t top = EditTextLineTop(c, c->first_visible, line, &h);
    if (top >= box.bottom) break;
    POINT from{}, to{};
    EditTextPointOfIndex(c, &from, start > line ? start : line);
    EditTextPointOfIndex(c, &to, end < line_end ? end : line_end);
    // Lines the selection runs past reach the right margin.
    RECT r{from.x, top, end > line_end ? box.right : to.x, top + h};
    RECT clipped{};
    if (IntersectRect(&clipped, &r, &box)) InvertRect(dc, &clipped);
  }
  c->caret_line = saved_line;
}

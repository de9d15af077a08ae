// The "Edit" class: single- and multi-line text fields with a selection,
// a text limit, one level of undo and the clipboard commands. A multi-line
// field without ES_AUTOHSCROLL wraps its lines at word ends to its width;
// tabs go to its tab stops (EM_SETTABSTOPS, 32 dialog units by default).
#include "control_internal.h"
#include "scroll_bar_parts.h"

#include "platform/byte_order.h"
#include "platform/clipboard.h"
#include "platform/memory.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

using namespace voka;

namespace {

constexpr size_t kDefaultLimit = 30000;  // the documented default before EM_LIMITTEXT

// Everything one field remembers between messages. Positions are byte offsets into text and must
// stay within 0 to text.size(); the anchor may lie after the caret, so code that needs them in
// order uses SelMin and SelMax.
struct EditState {
  std::string text;
  size_t anchor = 0;  // selection: anchor and caret
  size_t caret = 0;
  size_t limit = kDefaultLimit;
  bool modified = false;
  bool can_undo = false;
  // One snapshot of the text and selection, which EM_UNDO swaps with the current ones.
  std::string undo_text;
  size_t undo_anchor = 0, undo_caret = 0;
  // The character shown in place of each one of the text; 0 shows the text itself.
  char password = 0;
  bool focus = false;
  // Counts rows as laid out by Rows, so a wrapped line counts once for each of its rows.
  int first_line = 0;
  HFONT font = 0;
  RECT format = {0, 0, 0, 0};
  bool has_format = false;
  bool bar = false;  // a multi-line field made with a vertical scroll bar
  // Set while SyncBar works. EditProc calls SyncBar after messages, so one sent to the field in
  // the meantime would otherwise start it again.
  bool syncing = false;
  SCROLLINFO shown = {};  // what the bar was last told
  std::vector<int> tabs;  // tab stops in dialog units; empty: every 32
  // The rows last laid out, and what they were laid out for.
  struct Row {
    size_t start;
    size_t end;  // where its shown text ends (before a line break)
  };
  std::vector<Row> rows;
  std::string rows_text;
  // Rows uses 0 for no wrapping and at least 1 for wrapping, so -1 matches neither and the first
  // call lays the text out.
  int rows_width = -1;
  HFONT rows_font = 0;
  std::vector<int> rows_tabs;
};

using Row = EditState::Row;

ControlStates<EditState>& States() {
  static ControlStates<EditState> s;
  return s;
}

bool Multi(HWND h) { return (CtlStyle(h) & ES_MULTILINE) != 0; }

size_t SelMin(const EditState* s) { return std::min(s->anchor, s->caret); }
size_t SelMax(const EditState* s) { return std::max(s->anchor, s->caret); }

// Brings both ends of the selection back inside the text after the text was exchanged.
void Clamp(EditState* s) {
  s->anchor = std::min(s->anchor, s->text.size());
  s->caret = std::min(s->caret, s->text.size());
}

// Line starts of a multi-line text (lines end at "\r\n" or "\n").
std::vector<size_t> LineStarts(const std::string& t) {
  // The first line starts at 0 even in an empty text, so there is always at least one. "ab\r\ncd"
  // gives 0 and 4, and a text ending in a line break gets an empty last line.
  std::vector<size_t> v{0};
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == '\n') v.push_back(i + 1);
  return v;
}

size_t LineEnd(const std::string& t, size_t start) {
  size_t e = t.find('\n', start);
  if (e == std::string::npos) return t.size();
  // For "ab\r\ncd" from 0 the '\n' is at 3 and the '\r' before it moves the end to 2. The test
  // against start keeps an empty line from ending before it begins.
  if (e > start && t[e - 1] == '\r') --e;
  return e;
}

bool Wraps(HWND h) { return Multi(h) && (CtlStyle(h) & ES_AUTOHSCROLL) == 0; }

// The rectangle set by the program, or else the client area less one pixel on each side.
RECT FormatRect(HWND h, const EditState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  return s->has_format ? s->format : RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
}

// The next tab stop after x pixels.
int NextTab(HWND h, const EditState* s, int x) {
  // Dialog units of the field's font: a quarter of its average character width.
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The 52 letters' width over 26 is twice the average, and adding 1 before halving rounds it. A
  // width of 312 gives 12, then 13 / 2 = 6 pixels.
  int average = std::max(1, (CtlTextWidth(h, kAlphabet) / 26 + 1) / 2);
  // With an average of 6, the default 32 units are 32 * 6 / 4 = 48 pixels. At least 1 is returned,
  // because the result is used as a divisor.
  auto pixels = [average](int units) { return std::max(1, units * average / 4); };
  // A single stop is a distance that repeats, while several are positions of their own.
  if (s->tabs.size() == 1 || s->tabs.empty()) {
    int step = pixels(s->tabs.empty() ? 32 : s->tabs[0]);
    // Always lands beyond x: with a step of 48, both 48 and 50 go to 96.
    return (x / step + 1) * step;
  }
  // The first stop past x is the nearest only because EM_SETTABSTOPS accepts rising lists alone.
  for (int stop : s->tabs)
    if (pixels(stop) > x) return pixels(stop);
  // Past the last stop, default stops after it.
  int last = pixels(s->tabs.back());
  int step = pixels(32);
  // With the last stop at 120 pixels and a step of 48, x = 130 goes to 120 + (10 / 48 + 1) * 48 =
  // 168.
  return last + ((x - last) / step + 1) * step;
}

// The width of a row's text, its tabs expanded.
int RowWidth(HWND h, const EditState* s, const std::string& text) {
  int x = 0;
  size_t at = 0;
  for (;;) {
    size_t tab = text.find('\t', at);
    x += CtlTextWidth(h, text.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return x;
    // A tab's width depends on where it begins, so the pieces must be measured from left to right
    // with x carried along.
    x = NextTab(h, s, x);
    at = tab + 1;
  }
}

// Breaks one line [start, end) into rows of at most width pixels: after the
// blanks that follow a word; a word wider than the row is cut between
// characters. Blanks hang past the row's end.
void WrapLine(HWND h, const EditState* s, const std::string& t, size_t start, size_t end, int width,
              std::vector<Row>* rows) {
  // row is where the current row begins, at is how far the line has been read, and x is the width
  // used between them. With 10-pixel characters and a width of 50, "one two" breaks into {0, 4}
  // and {4, 7}: "one " takes 40, and "two" would reach 70.
  size_t row = start;
  int x = 0;
  size_t at = start;
  while (at < end) {
    char c = t[at];
    if (c == ' ' || c == '\t') {
      // Blanks widen the row but are never tested against the width, which is what lets them hang
      // past its end.
      x = c == '\t' ? NextTab(h, s, x) : x + CtlTextWidth(h, " ");
      ++at;
      continue;
    }
    size_t word_end = at;
    while (word_end < end && t[word_end] != ' ' && t[word_end] != '\t') ++word_end;
    int nx = x + CtlTextWidth(h, t.substr(at, word_end - at));
    if (nx <= width) {
      x = nx;
      at = word_end;
      continue;
    }
    // Something already stands in this row, so it is closed before the word, and the word is
    // measured again from x = 0. On that next pass at equals row, so the loop cannot repeat this
    // step for the same word.
    if (at > row) {
      // The word starts the next row.
      rows->push_back({row, at});
      row = at;
      x = 0;
      continue;
    }
    // A word wider than the row: as many characters as fit, at least one.
    size_t cut = at + 1;
    while (cut < word_end && CtlTextWidth(h, t.substr(at, cut + 1 - at)) <= width) ++cut;
    // The rest of the word is treated as a new word on the next row. Taking at least one character
    // makes sure the loop moves on however narrow the field is.
    rows->push_back({row, cut});
    row = at = cut;
    x = 0;
  }
  // The last row is added even when it is empty, so an empty line still takes up a row.
  rows->push_back({row, end});
}

// The rows of a multi-line field: its lines, wrapped when it wraps.
const std::vector<Row>& Rows(HWND h, EditState* s, const std::string& t) {
  RECT area = FormatRect(h, s);
  int width = Wraps(h) ? std::max<int>(1, area.right - area.left) : 0;
  HFONT font = s->font;
  // Measuring is costly, so the rows are kept until the text, width, font or tab stops differ. The
  // text is compared by content because Paint may pass the masked text instead of the real one.
  // The returned reference shows the newest layout, so a caller that needs the rows to stay as
  // they are must copy them.
  if (s->rows_width == width && s->rows_font == font && s->rows_tabs == s->tabs && s->rows_text == t) return s->rows;
  s->rows.clear();
  for (size_t start : LineStarts(t)) {
    size_t end = LineEnd(t, start);
    if (width > 0) {
      WrapLine(h, s, t, start, end, width, &s->rows);
    } else {
      // Without wrapping each line is one row.
      s->rows.push_back({start, end});
    }
  }
  s->rows_text = t;
  s->rows_width = width;
  s->rows_font = font;
  s->rows_tabs = s->tabs;
  return s->rows;
}

// The row holding a position: the last one starting at or before it.
size_t RowOf(const std::vector<Row>& rows, size_t pos) {
  // Row starts rise, so the last match is the row wanted. A position inside a line break belongs
  // to the row before it, and one where a line was wrapped belongs to the row that starts there.
  size_t row = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].start <= pos) row = i;
  return row;
}

// Draws a row's text with its tabs expanded.
void DrawRow(HWND h, HDC dc, const EditState* s, const std::string& text, RECT line, UINT fmt, COLORREF color) {
  // Only a row without tabs follows the field's alignment; with tabs the pieces are placed from
  // the left, since tab stops count from there.
  if (text.find('\t') == std::string::npos) {
    CtlText(h, dc, text, line, fmt, color);
    return;
  }
  int x = 0;
  size_t at = 0;
  for (;;) {
    size_t tab = text.find('\t', at);
    std::string piece = text.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
    RECT r = {line.left + x, line.top, line.right, line.bottom};
    CtlText(h, dc, piece, r, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT, color);
    x += CtlTextWidth(h, piece);
    if (tab == std::string::npos) return;
    x = NextTab(h, s, x);
    at = tab + 1;
  }
}

std::string Filter(HWND h, const std::string& in) {
  DWORD style = CtlStyle(h);
  std::string out;
  for (char c : in) {
    // A single-line field drops line breaks, so a pasted text of several lines runs together into
    // one.
    if (!Multi(h) && (c == '\r' || c == '\n')) continue;
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values other than EOF.
    if (style & ES_UPPERCASE) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    out += c;
  }
  return out;
}

// Replaces the selection; false when nothing could be put in (limit).
bool Replace(HWND h, EditState* s, const std::string& raw, bool can_undo, bool notify) {
  std::string add = Filter(h, raw);
  size_t a = SelMin(s), b = SelMax(s);
  // The selection is about to go, so its length counts as free. With a limit of 10, 8 characters
  // and 3 selected, 5 stay and 5 may be added. A text set by the program can be longer than the
  // limit; the comparison then gives 0 where a plain subtraction would wrap around.
  size_t room = s->limit > s->text.size() - (b - a) ? s->limit - (s->text.size() - (b - a)) : 0;
  bool cut = false;
  if (add.size() > room) {
    add.resize(room);
    cut = true;
  }
  // With nothing to add and nothing to remove, the text, the undo snapshot and the modified flag
  // stay as they are. The result is false only if the limit took away all of the new text.
  if (add.empty() && a == b) {
    if (cut && notify) CtlNotify(h, EN_MAXTEXT);
    return !cut;
  }
  if (can_undo) {
    // The snapshot has to be taken before the text changes, and it holds the selection too, so
    // undo brings back both.
    s->undo_text = s->text;
    s->undo_anchor = s->anchor;
    s->undo_caret = s->caret;
    s->can_undo = true;
  }
  s->text.replace(a, b - a, add);
  // The selection collapses to the end of the inserted text.
  s->anchor = s->caret = a + add.size();
  s->modified = true;
  InvalidateRect(h, nullptr, TRUE);
  // The parent is told after the state is complete, as its handler may read or change the field at
  // once. Only locals are used from here on.
  if (notify) {
    CtlNotify(h, EN_UPDATE);
    CtlNotify(h, EN_CHANGE);
    if (cut) CtlNotify(h, EN_MAXTEXT);
  }
  return !cut;
}

void Paint(HWND h, HDC dc) {
  EditState* s = States().Get(h);
  if (s == nullptr) return;
  RECT rc;
  GetClientRect(h, &rc);
  bool ro = (CtlStyle(h) & ES_READONLY) != 0;
  // A read-only field asks the parent for its colour as static text does and falls back to the
  // button face colour.
  HBRUSH bg = CtlColorBrush(h, dc, ro ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                            ro ? COLOR_BTNFACE : COLOR_WINDOW);
  FillRect(dc, &rc, bg);
  std::string shown = s->text;
  // The mask has one character for each one of the text, so positions in the text hold in the
  // shown string too.
  if (s->password != 0) shown.assign(s->text.size(), s->password);
  COLORREF color = GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  int lh = CtlLineHeight(h);
  RECT area = s->has_format ? s->format : RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  DWORD align = CtlStyle(h) & 3;
  UINT fmt = DT_NOPREFIX | DT_SINGLELINE | (align == ES_CENTER ? DT_CENTER : align == ES_RIGHT ? DT_RIGHT : DT_LEFT);
  if (!Multi(h)) {
    // The selection is shown inverted while the field has the focus.
    CtlText(h, dc, shown, area, fmt, color);
    // The selected part is painted over the text already drawn. Its place is measured from the
    // left edge, which holds only for left alignment.
    if (s->focus && SelMin(s) != SelMax(s) && align == ES_LEFT) {
      int x0 = area.left + CtlTextWidth(h, shown.substr(0, SelMin(s)));
      int x1 = area.left + CtlTextWidth(h, shown.substr(0, SelMax(s)));
      RECT sel = {x0, area.top, x1, area.top + lh};
      CtlFill(dc, sel, GetSysColor(COLOR_HIGHLIGHT));
      RECT t = {x0, area.top, area.right, area.bottom};
      CtlText(h, dc, shown.substr(SelMin(s), SelMax(s) - SelMin(s)), t, fmt, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
  } else {
    // A copy, because measuring and drawing send WM_GETFONT to this field, and the SyncBar that
    // follows a message may lay the rows out again.
    const std::vector<Row> rows = Rows(h, s, shown);
    int y = area.top;
    for (size_t i = static_cast<size_t>(std::max(0, s->first_line)); i < rows.size() && y < area.bottom; ++i) {
      RECT line = {area.left, y, area.right, y + lh};
      DrawRow(h, dc, s, shown.substr(rows[i].start, rows[i].end - rows[i].start), line, fmt, color);
      y += lh;
    }
  }
  if (s->focus) {
    int line = 0;
    size_t ls = 0;
    if (Multi(h)) {
      const std::vector<Row> rows = Rows(h, s, shown);
      size_t row = RowOf(rows, s->caret);
      line = static_cast<int>(row) - s->first_line;
      ls = rows[row].start;
    }
    // RowOf picks a row that starts at or before the caret, so this length cannot go below zero.
    std::string before = shown.substr(ls, s->caret - ls);
    int x = area.left + (Multi(h) ? RowWidth(h, s, before) : CtlTextWidth(h, before));
    CtlFill(dc, {x, area.top + line * lh, x + 1, area.top + (line + 1) * lh}, color);
  }
}

void SetSel(HWND h, EditState* s, LPARAM a, LPARAM b) {
  // Cut to int first, so that a -1 passed as 0xFFFFFFFF is still read as -1.
  long long start = static_cast<long long>(static_cast<int>(a));
  long long end = static_cast<long long>(static_cast<int>(b));
  long long n = static_cast<long long>(s->text.size());
  if (start == -1) {  // remove the selection, keep the caret
    s->anchor = s->caret;
  } else {
    // A value out of range means the end of the text: with 5 characters, 0 and -1 select 0 to 5.
    // Start may lie after end; the caret goes to end in either case.
    if (start < 0 || start > n) start = n;
    if (end < 0 || end > n) end = n;
    s->anchor = static_cast<size_t>(start);
    s->caret = static_cast<size_t>(end);
  }
  InvalidateRect(h, nullptr, FALSE);
}

void Copy(HWND h, EditState* s) {
  // A password is never put on the clipboard, and an empty selection leaves the clipboard's
  // content alone.
  if (s->password != 0 || SelMin(s) == SelMax(s)) return;
  std::string t = s->text.substr(SelMin(s), SelMax(s) - SelMin(s));
  // One byte more for the terminating zero that CF_TEXT calls for.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, t.size() + 1);
  if (g == 0) return;
  char* p = static_cast<char*>(GlobalLock(g));
  memcpy(p, t.c_str(), t.size() + 1);
  GlobalUnlock(g);
  if (OpenClipboard(h)) {
    EmptyClipboard();
    // Once SetClipboardData succeeds the memory belongs to the system and must not be freed here;
    // when it fails it is still ours.
    if (SetClipboardData(CF_TEXT, g) == 0) GlobalFree(g);
    CloseClipboard();
  } else {
    GlobalFree(g);
  }
}

void Paste(HWND h, EditState* s) {
  if (!OpenClipboard(h)) return;
  HANDLE g = GetClipboardData(CF_TEXT);
  std::string t;
  if (g != 0) {
    const char* p = static_cast<const char*>(GlobalLock(g));
    // The length is bounded by the size of the block, in case the data has no terminating zero.
    if (p != nullptr) t.assign(p, strnlen(p, GlobalSize(g)));
    GlobalUnlock(g);
  }
  // Closed before the text goes in, because Replace notifies the parent, whose handler may want
  // the clipboard itself.
  CloseClipboard();
  if (!t.empty()) Replace(h, s, t, true, true);
}

void Key(HWND h, EditState* s, UINT vk) {
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  size_t c = s->caret;
  switch (vk) {
    case VK_LEFT:
      // Without Shift, an arrow key first collapses a selection to the edge on its side and does
      // not move any further.
      if (!shift && SelMin(s) != SelMax(s)) c = SelMin(s);
      else if (c > 0) --c;
      break;
    case VK_RIGHT:
      if (!shift && SelMin(s) != SelMax(s)) c = SelMax(s);
      else if (c < s->text.size()) ++c;
      break;
    case VK_HOME:
      // Home goes to the start of the row as shown, which in a wrapped line need not be the start
      // of the line.
      c = Multi(h) ? Rows(h, s, s->text)[RowOf(Rows(h, s, s->text), c)].start : 0;
      break;
    case VK_END:
      c = Multi(h) ? Rows(h, s, s->text)[RowOf(Rows(h, s, s->text), c)].end : s->text.size();
      break;
    case VK_DELETE:
      if (CtlStyle(h) & ES_READONLY) return;
      if (SelMin(s) == SelMax(s)) {
        if (c >= s->text.size()) return;
        // Without a selection the next character is selected, and replacing it with nothing
        // deletes it.
        s->anchor = c;
        s->caret = c + 1;
      }
      Replace(h, s, std::string(), true, true);
      return;
    default:
      return;
  }
  s->caret = c;
  // With Shift held the anchor stays, so the selection grows or shrinks with the caret.
  if (!shift) s->anchor = c;
  InvalidateRect(h, nullptr, FALSE);
}

void Char(HWND h, EditState* s, unsigned char ch) {
  DWORD style = CtlStyle(h);
  if (style & ES_READONLY) return;
  if (ch == 8) {  // backspace
    if (SelMin(s) == SelMax(s)) {
      if (s->caret == 0) return;
      // Backspace selects the character before the caret and lets Replace remove it, as Delete
      // does with the one after.
      s->anchor = s->caret - 1;
    }
    Replace(h, s, std::string(), true, true);
    return;
  }
  if (ch == 1) {  // Ctrl+A
    s->anchor = 0;
    s->caret = s->text.size();
    InvalidateRect(h, nullptr, FALSE);
    return;
  }
  if (ch == 3) { Copy(h, s); return; }
  if (ch == 22) { Paste(h, s); return; }
  if (ch == 24) { Copy(h, s); Replace(h, s, std::string(), true, true); return; }
  if (ch == 26) { SendMessageA(h, EM_UNDO, 0, 0); return; }
  if (ch == '\r') {
    if (!Multi(h)) return;
    Replace(h, s, "\r\n", true, true);
    return;
  }
  // The control characters with a meaning were handled above; of the others only a tab goes in,
  // and only in a multi-line field.
  if (ch < 32 && ch != '\t') return;
  if (ch == '\t' && !Multi(h)) return;
  // Checks typed characters only; text that is pasted or set by the program does not pass through
  // here.
  if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(0);
    return;
  }
  if (!Replace(h, s, std::string(1, static_cast<char>(ch)), true, true)) MessageBeep(0);
}

// Lines of a multi-line field that fit in its formatting rectangle.
int LinesShown(HWND h, EditState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  RECT area = s->has_format ? s->format : RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  // Counts whole lines only: a height of 40 with lines of 13 gives 3. It is at least 1, so that
  // paging always moves.
  return std::max(1, static_cast<int>(area.bottom - area.top) / std::max(1, CtlLineHeight(h)));
}

int LineCount(HWND h, EditState* s) { return static_cast<int>(Rows(h, s, s->text).size()); }

// Scrolls to first line top, as far as the last line can come up; the
// number of lines moved.
int ScrollTo(HWND h, EditState* s, int top) {
  int old = s->first_line;
  // With 10 rows of which 4 fit, the top row can be at most 6; when all rows fit it is 0.
  s->first_line = std::clamp(top, 0, std::max(0, LineCount(h, s) - LinesShown(h, s)));
  if (s->first_line != old) InvalidateRect(h, nullptr, TRUE);
  // Negative when the text moved towards its start.
  return s->first_line - old;
}

// The field's own bar runs over its lines; it stays, greyed, while all of
// them show.
void SyncBar(HWND h, EditState* s) {
  if (!s->bar || s->syncing) return;
  s->syncing = true;
  int shown = LinesShown(h, s);
  // Measuring sends the window a message, so the state is looked up again before it is used.
  if ((s = States().Get(h)) == nullptr) return;
  ScrollShowRows(h, SB_VERT, LineCount(h, s), shown, s->first_line, true, &s->shown);
  // The state may have gone while the bar was updated; the flag is cleared only if it is still
  // there.
  if ((s = States().Get(h)) != nullptr) s->syncing = false;
}

LRESULT EditMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// Whatever a message changed, the bar follows afterwards.
LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = EditMessage(h, msg, wp, lp);
  // WM_NCDESTROY has dropped the state. After other messages it is fetched anew, as a handler may
  // have destroyed the window.
  if (msg != WM_NCDESTROY)
    if (EditState* s = States().Get(h)) SyncBar(h, s);
  return r;
}

LRESULT EditMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  EditState* s = States().Get(h);
  // The state is made at the first message a window gets, so the cases below can use s without a
  // test. WM_NCDESTROY makes none, since it would only be dropped again.
  if (s == nullptr && msg != WM_NCDESTROY) s = States().Make(h);
  switch (msg) {
    case WM_CREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      // The first text is stored directly, without the limit, an undo snapshot or a notification
      // to the parent.
      if (cs != nullptr && cs->lpszName != nullptr) s->text = Filter(h, cs->lpszName);
      if (cs != nullptr && (cs->style & ES_PASSWORD)) s->password = '*';
      s->bar = Multi(h) && (CtlStyle(h) & WS_VSCROLL);
      return 0;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // A multi-line field asks for all keys; the tests below give some of them back to the
      // dialog.
      if (Multi(h)) code |= DLGC_WANTALLKEYS;
      const MSG* m = reinterpret_cast<const MSG*>(lp);
      if (Multi(h) && m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_RETURN &&
          !(CtlStyle(h) & ES_WANTRETURN))
        code &= ~DLGC_WANTALLKEYS;  // Enter goes to the dialog's default button
      // Escape and Tab stay with the dialog, so the user can still cancel it or leave the field.
      if (Multi(h) && m != nullptr && m->message == WM_KEYDOWN &&
          (m->wParam == VK_ESCAPE || m->wParam == VK_TAB))
        code &= ~DLGC_WANTALLKEYS;
      // The field of a combo box whose list is dropped: Escape and Enter
      // close the list (the key goes on to the combo box), not the dialog.
      HWND parent = GetParent(h);
      char cls[16] = {};
      if (m != nullptr && (wp == VK_ESCAPE || wp == VK_RETURN) && parent != 0 && GetDlgCtrlID(h) == 1001 &&
          GetClassNameA(parent, cls, sizeof cls) > 0 && strcasecmp(cls, "ComboBox") == 0)
        code |= SendMessageA(parent, WM_GETDLGCODE, wp, lp) & DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETTEXT: {
      std::string t = lp != 0 ? Filter(h, reinterpret_cast<const char*>(lp)) : std::string();
      // The limit is the user's: a program's text goes in whole.
      s->text = t;
      // The old selection, undo snapshot and scroll position belong to the former text.
      s->anchor = s->caret = 0;
      s->modified = false;
      s->can_undo = false;
      s->first_line = 0;
      InvalidateRect(h, nullptr, TRUE);
      // As documented, a multi-line field reports no change for WM_SETTEXT.
      if (!Multi(h)) {
        CtlNotify(h, EN_UPDATE);
        CtlNotify(h, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      if (wp == 0 || lp == 0) return 0;
      char* out = reinterpret_cast<char*>(lp);
      // wp counts the terminating zero: a buffer of 4 receives "hel" from "hello", and the result
      // is 3.
      size_t n = std::min(s->text.size(), static_cast<size_t>(wp) - 1);
      memcpy(out, s->text.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->text.size());
    case EM_GETSEL: {
      DWORD a = static_cast<DWORD>(SelMin(s)), b = static_cast<DWORD>(SelMax(s));
      if (wp != 0) *reinterpret_cast<DWORD*>(wp) = a;
      if (lp != 0) *reinterpret_cast<DWORD*>(lp) = b;
      // The result has only 16 bits for each end, so larger positions are capped at 0xFFFF; the
      // two pointers receive them in full.
      return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL:
      SetSel(h, s, static_cast<LPARAM>(static_cast<int>(wp)), lp);
      return 0;
    case EM_REPLACESEL:
      if (lp != 0) Replace(h, s, reinterpret_cast<const char*>(lp), wp != 0, true);
      return 0;
    case EM_LIMITTEXT: {
      size_t n = static_cast<size_t>(static_cast<int>(wp));
      // Zero or a negative value asks for the largest limit, which depends on the kind of field.
      // Text already there is not shortened; the limit is applied in Replace.
      s->limit = n == 0 || static_cast<int>(wp) < 0 ? (Multi(h) ? 0xFFFFFFFFu : 0x7FFFFFFEu) : n;
      return 0;
    }
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_GETMODIFY:
      return s->modified;
    case EM_SETMODIFY:
      s->modified = wp != 0;
      return 0;
    case EM_CANUNDO:
      return s->can_undo;
    case WM_UNDO:
    case EM_UNDO: {
      if (!s->can_undo) return FALSE;
      // Swapping instead of copying keeps the undone state as the new snapshot, so a second undo
      // brings it back.
      std::swap(s->text, s->undo_text);
      std::swap(s->anchor, s->undo_anchor);
      std::swap(s->caret, s->undo_caret);
      Clamp(s);
      s->modified = true;
      InvalidateRect(h, nullptr, TRUE);
      CtlNotify(h, EN_UPDATE);
      CtlNotify(h, EN_CHANGE);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
      s->can_undo = false;
      s->undo_text.clear();
      return 0;
    case EM_GETLINECOUNT:
      return Multi(h) ? static_cast<LRESULT>(Rows(h, s, s->text).size()) : 1;
    case EM_LINEINDEX: {
      if (!Multi(h)) return wp == 0 || static_cast<int>(wp) == -1 ? 0 : -1;
      const std::vector<Row>& rows = Rows(h, s, s->text);
      int line = static_cast<int>(wp);
      // -1 asks for the row with the caret.
      if (line == -1) line = static_cast<int>(RowOf(rows, s->caret));
      if (line < 0 || static_cast<size_t>(line) >= rows.size()) return -1;
      return static_cast<LRESULT>(rows[static_cast<size_t>(line)].start);
    }
    case EM_LINELENGTH: {
      // wp is the position of a character, whose row is measured, and not a row number.
      int pos = static_cast<int>(wp);
      if (!Multi(h)) return static_cast<LRESULT>(s->text.size());
      const std::vector<Row>& rows = Rows(h, s, s->text);
      if (pos < 0) {
        // The unselected characters of the lines holding the selection.
        size_t a = SelMin(s), b = SelMax(s);
        size_t ls = rows[RowOf(rows, a)].start;
        size_t le = rows[RowOf(rows, b)].end;
        // With "hello world" in one row and 2 to 5 selected, this is 2 + (11 - 5) = 8. The end of
        // the selection can lie inside a line break, past the row's shown end, and then adds
        // nothing.
        return static_cast<LRESULT>((a - ls) + (le > b ? le - b : 0));
      }
      size_t p = std::min(static_cast<size_t>(pos), s->text.size());
      const Row& row = rows[RowOf(rows, p)];
      return static_cast<LRESULT>(row.end - row.start);
    }
    case EM_LINEFROMCHAR: {
      int pos = static_cast<int>(wp);
      // A negative position asks for the row where the selection starts.
      size_t p = pos < 0 ? SelMin(s) : std::min(static_cast<size_t>(pos), s->text.size());
      return Multi(h) ? static_cast<LRESULT>(RowOf(Rows(h, s, s->text), p)) : 0;
    }
    case EM_GETLINE: {
      if (lp == 0) return 0;
      char* out = reinterpret_cast<char*>(lp);
      // The caller puts the buffer's size in its first two bytes. It has to be read before the
      // text is copied over it.
      size_t cap = voka::GetLE16(out);
      std::vector<Row> rows = Multi(h) ? Rows(h, s, s->text) : std::vector<Row>{{0, s->text.size()}};
      size_t line = Multi(h) ? static_cast<size_t>(wp) : 0;
      if (line >= rows.size()) return 0;
      size_t n = std::min(cap, rows[line].end - rows[line].start);
      memcpy(out, s->text.data() + rows[line].start, n);  // not NUL-terminated, as documented
      return static_cast<LRESULT>(n);
    }
    case EM_SETPASSWORDCHAR:
      s->password = static_cast<char>(wp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<unsigned char>(s->password);
    case EM_SETREADONLY: {
      DWORD st = CtlStyle(h);
      // The window style is the only record of this setting; painting and the editing commands
      // read it afresh each time.
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(wp ? (st | ES_READONLY) : (st & ~ES_READONLY)));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETFIRSTVISIBLELINE:
      return Multi(h) ? s->first_line : 0;
    case EM_LINESCROLL:
      if (Multi(h)) {
        int lines = LineCount(h, s);
        // Here the last row may come up to the top: with 10 rows the limit is 9, whereas ScrollTo
        // stops once the last row is in view.
        s->first_line = std::clamp(s->first_line + static_cast<int>(lp), 0, std::max(0, lines - 1));
        InvalidateRect(h, nullptr, TRUE);
      }
      return Multi(h);
    case EM_SCROLLCARET:
      return TRUE;
    case EM_SCROLL:
    case WM_VSCROLL: {
      // A nonzero lp in WM_VSCROLL names a separate scroll bar control; only the field's own bar
      // is handled here.
      if (!Multi(h) || (msg == WM_VSCROLL && lp != 0)) return msg == EM_SCROLL ? FALSE : 0;
      int code = LOWORD(wp);
      if (msg == EM_SCROLL && code != SB_LINEUP && code != SB_LINEDOWN && code != SB_PAGEUP && code != SB_PAGEDOWN)
        return FALSE;
      int moved = ScrollTo(h, s, ScrollCodeTarget(h, SB_VERT, code, s->first_line, 1, LinesShown(h, s), 0, LineCount(h, s)));
      // EM_SCROLL reports the rows moved in the low word, as a 16-bit signed number, and TRUE in
      // the high word.
      return msg == EM_SCROLL ? MAKELRESULT(static_cast<WORD>(moved), TRUE) : 0;
    }
    case EM_GETRECT:
      if (lp != 0) {
        RECT rc;
        GetClientRect(h, &rc);
        *reinterpret_cast<RECT*>(lp) = s->has_format ? s->format : RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
      }
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lp != 0) {
        s->format = *reinterpret_cast<const RECT*>(lp);
        s->has_format = true;
      } else {
        // A null pointer goes back to the default rectangle. Rows compares the width on its next
        // call, so a changed rectangle needs no other step to wrap the text anew.
        s->has_format = false;
      }
      if (msg == EM_SETRECT) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_SETTABSTOPS: {
      if (!Multi(h)) return FALSE;
      int count = static_cast<int>(wp);
      const int* stops = reinterpret_cast<const int*>(lp);
      if (count < 0 || (count > 0 && stops == nullptr)) return FALSE;
      // A count of 0 empties the list, which NextTab takes as a stop every 32 units.
      s->tabs.assign(stops, stops + count);
      // Stops must rise; a list that does not is refused.
      for (size_t i = 0; i < s->tabs.size(); ++i) {
        if (s->tabs[i] <= 0 || (i > 0 && s->tabs[i] <= s->tabs[i - 1])) {
          s->tabs.clear();
          return FALSE;
        }
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_FMTLINES:
      return TRUE;
    case WM_CUT:
      // The copy must come first, since Replace removes the selected text.
      Copy(h, s);
      if (!(CtlStyle(h) & ES_READONLY)) Replace(h, s, std::string(), true, true);
      return 0;
    case WM_COPY:
      Copy(h, s);
      return 0;
    case WM_PASTE:
      if (!(CtlStyle(h) & ES_READONLY)) Paste(h, s);
      return 0;
    case WM_CLEAR:
      if (!(CtlStyle(h) & ES_READONLY)) Replace(h, s, std::string(), true, true);
      return 0;
    case WM_CHAR:
      Char(h, s, static_cast<unsigned char>(wp));
      return 0;
    case WM_KEYDOWN: {
      // The field of a combo box leaves the list keys to its combo box.
      HWND parent = GetParent(h);
      char cls[16] = {};
      if ((wp == VK_UP || wp == VK_DOWN || wp == VK_F4 || wp == VK_RETURN || wp == VK_ESCAPE ||
           wp == VK_PRIOR || wp == VK_NEXT) &&
          parent != 0 && GetDlgCtrlID(h) == 1001 && GetClassNameA(parent, cls, sizeof cls) > 0 &&
          strcasecmp(cls, "ComboBox") == 0) {
        SendMessageA(parent, WM_KEYDOWN, wp, lp);
        return 0;
      }
      Key(h, s, static_cast<UINT>(wp));
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      // The caret goes to the character nearest the click (one line).
      int x = GET_X_LPARAM(lp);
      size_t best = s->text.size();
      // Takes the first position whose left edge is at or past the click, the 1 being the field's
      // inset. With 6-pixel characters the edges are at 1, 7, 13 and 19, so a click at 14 gives
      // position 3. A click beyond the text keeps its end.
      for (size_t i = 0; i <= s->text.size(); ++i) {
        if (CtlTextWidth(h, s->text.substr(0, i)) + 1 >= x) {
          best = i;
          break;
        }
      }
      if (!Multi(h)) s->anchor = s->caret = best;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case WM_SETFOCUS:
      // Paint shows the caret and the selection only while this is set, so gaining or losing the
      // focus needs a repaint.
      s->focus = true;
      InvalidateRect(h, nullptr, FALSE);
      CtlNotify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      InvalidateRect(h, nullptr, FALSE);
      CtlNotify(h, EN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      // Only the handle is kept; the field never deletes the font. The text helpers get it back
      // through WM_GETFONT.
      s->font = static_cast<HFONT>(wp);
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so nothing is erased beforehand.
      return 1;
    case WM_PAINT:
      return CtlPaintMessage(h, Paint);
    case WM_NCDESTROY:
      // s must not be used after this; the default handling needs only the message's own
      // arguments.
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
// Has to run before the first "Edit" window is created, since the class name is looked up at that
// time.
void RegisterEditClass() {
  CtlRegisterClass("Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
}
}  // namespace voka

// The "ListBox" class: single, multiple and extended selection, sorted
// lists, owner-drawn items (of fixed or variable height), item data and
// the LB_ searches.
#include "control_internal.h"
#include "control_list_items.h"
#include "control_owner_draw.h"
#include "scroll_bar_parts.h"

#include <algorithm>
#include <cstring>

using namespace voka;

namespace {

// Per-window state, looked up by HWND. Code that sends the parent a message may find the control
// destroyed when it returns, which is why MeasureRow and SyncBar fetch this again instead of
// keeping their pointer.
struct ListBoxState {
  ListItems list;
  int cur = -1;     // the selection (single) or the caret (multiple)
  int top = 0;
  // The fixed end of a Shift run in an extended list; -1 until a click or LB_SETANCHORINDEX sets
  // it.
  int anchor = -1;
  // 0 means not known yet: Height fills it in on the next use.
  int item_height = 0;
  int extent = 0;
  bool focus = false;
  HFONT font = 0;
  bool bar = false;  // made with a vertical scroll bar
  bool syncing = false;  // the bar is being set (measuring sends messages)
  SCROLLINFO shown = {};  // what the bar was last told
};

// Built on first call, so it exists for the first window message whatever order the program's
// static objects are constructed in.
ControlStates<ListBoxState>& States() {
  static ControlStates<ListBoxState> s;
  return s;
}

DWORD Style(HWND h) { return CtlStyle(h); }
// Decides where the selection lives: when true, in each item's `selected` flag, with `cur` as the
// caret; when false, in `cur` alone, and the flags are not consulted.
bool Multi(HWND h) { return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDraw(HWND h) { return (Style(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// Works out the line height once and caches it; WM_SETFONT sets it back to 0 in lists that are not
// owner-drawn, so that the new font is measured.
int Height(HWND h, ListBoxState* s) {
  if (s->item_height <= 0) s->item_height = CtlLineHeight(h);
  return s->item_height;
}

bool Variable(HWND h) { return (Style(h) & LBS_OWNERDRAWVARIABLE) != 0; }

// The height of row i: its own in a list of variable height.
int RowHeight(HWND h, ListBoxState* s, int i) {
  // A row that has not been measured yet still has height 0 and takes the list's height. That
  // happens while the parent is answering WM_MEASUREITEM, because the row is already in the list
  // then.
  if (Variable(h) && s->list.Valid(i) && s->list.items[static_cast<size_t>(i)].height > 0)
    return s->list.items[static_cast<size_t>(i)].height;
  return Height(h, s);
}

// The top of row i relative to the client area (rows above the top one
// are above it, at negative offsets).
int RowTop(HWND h, ListBoxState* s, int i) {
  // At most one of the two loops runs. With heights 10, 20, 30, 40 and top row 2, row 3 lies at 30
  // and row 0 at -(10 + 20) = -30.
  int y = 0;
  for (int k = s->top; k < i; ++k) y += RowHeight(h, s, k);
  for (int k = i; k < s->top; ++k) y -= RowHeight(h, s, k);
  return y;
}

// The row at client y (may be past the last item); y below 0 gives top - 1.
int RowAt(HWND h, ListBoxState* s, int y) {
  if (y < 0) return s->top - 1;
  int i = s->top;
  // `bottom` is the lower edge of row i, and a y exactly on it belongs to the next row. Past the
  // last item the count goes on in rows of the list's height: with three rows of 16 and top 0, y =
  // 70 leaves the loop at i = 3, bottom = 48 and gives 3 + 22 / 16 = 4. Callers therefore check
  // the result with Valid.
  for (int bottom = RowHeight(h, s, i); y >= bottom; bottom += RowHeight(h, s, i)) {
    ++i;
    if (i >= s->list.Count()) return i + (y - bottom) / std::max(1, Height(h, s));
  }
  return i;
}

// Asks the parent for a new row's height in a list of variable height.
void MeasureRow(HWND h, ListBoxState* s, int i) {
  if (!Variable(h) || !s->list.Valid(i)) return;
  int height = AskItemHeight(h, ODT_LISTBOX, s->list, i, Height(h, s));
  // The parent ran its own code during the request and may have destroyed the control or removed
  // rows, so both the state and the index are checked again before the height is stored.
  if ((s = States().Get(h)) == nullptr || !s->list.Valid(i)) return;
  s->list.items[static_cast<size_t>(i)].height = height;
}

// Whole rows that fit in the client area from the top row (at least one).
int RowsShown(HWND h, ListBoxState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  int n = 0;
  // A row cut off by the lower edge does not count: with a client height of 50 and rows of 16, the
  // edges 16, 32 and 48 fit and 64 does not, giving 3.
  for (int i = s->top, y = 0; i < s->list.Count(); ++i) {
    y += RowHeight(h, s, i);
    if (y > rc.bottom) break;
    ++n;
  }
  // When the items end inside the window, the blank space below counts as rows too, so the result
  // is the window's capacity and not the number of items left. Two rows of 16 in a height of 80
  // give 2 + (80 - 32) / 16 = 5.
  if (s->top + n >= s->list.Count()) n += std::max(0, (static_cast<int>(rc.bottom) - RowTop(h, s, s->list.Count())) / Height(h, s));
  // A window lower than one row still counts one, which keeps ShowRow's arithmetic on the wanted
  // row.
  return std::max(1, n);
}

// The list's own scroll bar follows its rows: the items are the range,
// the rows shown the page and the top row the position. With every item
// in view it goes (or greys, with LBS_DISABLENOSCROLL).
void SyncBar(HWND h, ListBoxState* s) {
  // Setting the bar can resize the client area, and the messages that causes come back through
  // ListBoxProc to this function; `syncing` ends that recursion.
  if (!s->bar || s->syncing) return;
  s->syncing = true;
  int rows = RowsShown(h, s);
  if ((s = States().Get(h)) == nullptr) return;
  ScrollShowRows(h, SB_VERT, s->list.Count(), rows, s->top, (Style(h) & LBS_DISABLENOSCROLL) != 0, &s->shown);
  // Looked up once more, since the control may be gone after the bar was set; then there is no
  // flag left to clear.
  if ((s = States().Get(h)) != nullptr) s->syncing = false;
}

void SetTop(HWND h, ListBoxState* s, int top) {
  // The highest top row that still leaves the window filled: 10 items with 4 rows shown give 6. If
  // everything fits, it is 0.
  int last = std::max(0, s->list.Count() - RowsShown(h, s));
  top = std::clamp(top, 0, std::max(last, 0));
  if (top == s->top) return;
  s->top = top;
  InvalidateRect(h, nullptr, TRUE);
}

// Scrolls so that row i shows.
void ShowRow(HWND h, ListBoxState* s, int i) {
  if (!s->list.Valid(i)) return;
  // A row above the window becomes the top row. One below it becomes the last whole row: for i = 5
  // with 4 rows shown from 0, the new top is 5 - 4 + 1 = 2, which shows rows 2 to 5.
  if (i < s->top) {
    s->top = i;
    InvalidateRect(h, nullptr, TRUE);
    return;
  }
  int rows = RowsShown(h, s);
  if (i >= s->top + rows) SetTop(h, s, i - rows + 1);
}


// The LBN_ codes in this class all go through here, so a list without LBS_NOTIFY sends none of
// them.
void Notify(HWND h, int code) {
  if (Style(h) & LBS_NOTIFY) CtlNotify(h, code);
}

// Tells the parent that item i is going, so that it can free what the item data refers to. It
// reads the item, so it has to run before the item is erased, and i must be valid; ordinary string
// lists send nothing.
void DeleteNotice(HWND h, ListBoxState* s, int i) {
  if (!OwnerDraw(h) && s->list.has_strings) return;
  DELETEITEMSTRUCT d = {};
  d.CtlType = ODT_LISTBOX;
  d.CtlID = static_cast<UINT>(CtlId(h));
  d.itemID = static_cast<UINT>(i);
  d.hwndItem = h;
  d.itemData = s->list.items[static_cast<size_t>(i)].data;
  SendMessageA(GetParent(h), WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

void Paint(HWND h, HDC dc, ListBoxState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  HBRUSH bg = CtlColorBrush(h, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  // The whole client area is filled here because WM_ERASEBKGND does no erasing.
  FillRect(dc, &rc, bg);
  // y grows before i does, so it advances by the height of the row just drawn; the other order
  // would use the next row's height. The last row may be cut off by the lower edge and is still
  // drawn.
  for (int i = s->top, y = 0; i < s->list.Count() && y < rc.bottom; y += RowHeight(h, s, i), ++i) {
    RECT r = {0, y, rc.right, y + RowHeight(h, s, i)};
    const ListItem& it = s->list.items[static_cast<size_t>(i)];
    bool sel = Multi(h) ? it.selected : i == s->cur;
    // The parent draws the entire row, selection colours and focus mark included, so the default
    // drawing below is skipped.
    if (OwnerDraw(h)) {
      SendDrawItem(h, ODT_LISTBOX, i, (sel ? ODS_SELECTED : 0) | (s->focus && i == s->cur ? ODS_FOCUS : 0), dc, r,
                   it.data);
      continue;
    }
    if (sel) CtlFill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    RECT t = {r.left + 2, r.top, r.right, r.bottom};
    CtlText(h, dc, it.text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS,
            GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (s->focus && i == s->cur) DrawFocusRect(dc, &r);
  }
}

// The selection step for clicks and keys. A LBS_MULTIPLESEL list toggles the row, an extended list
// selects it alone, and a single-selection list moves `cur`.
void Select(HWND h, ListBoxState* s, int i, bool notify) {
  if (!s->list.Valid(i)) return;
  if (Multi(h)) {
    ListItem& it = s->list.items[static_cast<size_t>(i)];
    if (Style(h) & LBS_MULTIPLESEL) {
      it.selected = !it.selected;
    } else {
      for (ListItem& o : s->list.items) o.selected = false;
      it.selected = true;
    }
  } else if (s->cur == i) {
    // Choosing the current row of a single-selection list again is no change, so the parent gets
    // no LBN_SELCHANGE.
    return;
  }
  s->cur = i;
  InvalidateRect(h, nullptr, TRUE);
  // Sent last, so that a parent which asks for the selection in its handler already gets the new
  // one.
  if (notify) Notify(h, LBN_SELCHANGE);
}

LRESULT ListBoxMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ListBoxState* s = States().Get(h);
  // The state is made at the first message of any kind, because a window gets messages before
  // WM_CREATE. WM_NCDESTROY is left out, or a state would be made only to be dropped.
  if (s == nullptr && msg != WM_NCDESTROY) s = States().Make(h);
  // A null lParam counts as empty text; constructing a std::string from a null pointer is
  // undefined.
  auto text_of = [](LPARAM l) { return l != 0 ? std::string(reinterpret_cast<const char*>(l)) : std::string(); };
  switch (msg) {
    case WM_CREATE: {
      // Remembered from creation, because the style bit goes away while the bar is hidden and
      // could not tell later whether the list owns one.
      s->bar = (Style(h) & WS_VSCROLL) != 0;
      s->list.has_strings = !OwnerDraw(h) || (Style(h) & LBS_HASSTRINGS);
      // A list of variable height asks for each row as it comes.
      if (OwnerDraw(h) && !Variable(h)) {
        MEASUREITEMSTRUCT mis = {};
        mis.CtlType = ODT_LISTBOX;
        mis.CtlID = static_cast<UINT>(CtlId(h));
        // The font's line height is the proposal and stands if the parent leaves it alone. If the
        // parent answers 0, Height falls back to the line height.
        mis.itemHeight = static_cast<UINT>(CtlLineHeight(h));
        SendMessageA(GetParent(h), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        s->item_height = static_cast<int>(mis.itemHeight);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      // Without these codes a dialog would keep the arrow keys and characters for its own
      // navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      std::string t = s->list.has_strings ? text_of(lp) : std::string();
      // In a list without strings lParam is the item data itself and is not read as a pointer.
      ULONG_PTR data = s->list.has_strings ? 0 : static_cast<ULONG_PTR>(lp);
      int at;
      if (msg == LB_ADDSTRING) at = (Style(h) & LBS_SORT) && s->list.has_strings ? s->list.SortedIndex(t) : -1;
      else at = static_cast<int>(wp);
      // With 3 items, 0 to 3 are accepted and 3 appends, as -1 does.
      if (msg == LB_INSERTSTRING && (at < -1 || at > s->list.Count())) return LB_ERR;
      int i = s->list.Insert(at, t, data);
      // Keeps a single selection on the same item: with item 2 selected, an insertion at 1 moves
      // it to 3. No selection (-1) is below any index and stays. In multiple lists the flags move
      // along with their items.
      if (!Multi(h) && s->cur >= i) ++s->cur;
      MeasureRow(h, s, i);
      // Measuring asked the parent, which may have destroyed the control.
      if ((s = States().Get(h)) == nullptr) return LB_ERR;
      InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case LB_DELETESTRING: {
      int i = static_cast<int>(wp);
      if (!s->list.Valid(i)) return LB_ERR;
      // The notice reads the item data, so it comes before the erase.
      DeleteNotice(h, s, i);
      s->list.items.erase(s->list.items.begin() + i);
      // Removing the selected item leaves no selection; removing an earlier one moves the index
      // down, so 3 becomes 2 after item 1 goes.
      if (s->cur == i) s->cur = -1;
      else if (s->cur > i) --s->cur;
      InvalidateRect(h, nullptr, TRUE);
      return s->list.Count();
    }
    case LB_RESETCONTENT:
      // All notices go out while the items still exist; the list is emptied afterwards.
      for (int i = 0; i < s->list.Count(); ++i) DeleteNotice(h, s, i);
      s->list.items.clear();
      s->cur = -1;
      s->top = 0;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT:
      return s->list.Count();
    case LB_SETCURSEL: {
      int i = static_cast<int>(wp);
      if (Multi(h)) return LB_ERR;
      // Any index outside the list, -1 included, clears the selection. The answer below is then
      // LB_ERR even when clearing was what the caller wanted. No LBN_SELCHANGE is sent: only mouse
      // and keyboard changes report it.
      s->cur = s->list.Valid(i) ? i : -1;
      ShowRow(h, s, s->cur);
      InvalidateRect(h, nullptr, TRUE);
      return s->list.Valid(i) ? i : LB_ERR;
    }
    case LB_GETCURSEL:
      return s->cur;
    case LB_GETTEXT:
      return s->list.CopyText(static_cast<int>(wp), lp);  // -1 is LB_ERR
    case LB_GETTEXTLEN:
      return s->list.TextLength(static_cast<int>(wp));
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      // The search begins after wParam, so -1 starts at the first item.
      return s->list.Find(static_cast<int>(wp), text_of(lp), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int i = s->list.Find(static_cast<int>(wp), text_of(lp), false);
      if (i < 0) return LB_ERR;
      if (Multi(h)) return LB_ERR;
      s->cur = i;
      InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case LB_GETITEMDATA: {
      ULONG_PTR data = 0;
      return s->list.GetData(static_cast<int>(wp), &data) ? static_cast<LRESULT>(data) : LB_ERR;
    }
    case LB_SETITEMDATA:
      return s->list.SetData(static_cast<int>(wp), static_cast<ULONG_PTR>(lp)) ? TRUE : LB_ERR;
    case LB_SETSEL: {
      if (!Multi(h)) return LB_ERR;
      int i = static_cast<int>(lp);
      // An lParam of -1 sets or clears every item and leaves the caret where it is; a single index
      // moves the caret too.
      if (i == -1) {
        for (ListItem& it : s->list.items) it.selected = wp != 0;
      } else if (s->list.Valid(i)) {
        s->list.items[static_cast<size_t>(i)].selected = wp != 0;
        s->cur = i;
      } else {
        return LB_ERR;
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wp);
      if (!s->list.Valid(i)) return LB_ERR;
      return Multi(h) ? s->list.items[static_cast<size_t>(i)].selected : i == s->cur;
    }
    case LB_GETSELCOUNT: {
      if (!Multi(h)) return LB_ERR;
      return std::count_if(s->list.items.begin(), s->list.items.end(), [](const ListItem& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!Multi(h) || lp == 0) return LB_ERR;
      int* out = reinterpret_cast<int*>(lp);
      int n = 0;
      // wParam is the room in the caller's array. With items 1, 4 and 6 selected and room for 2,
      // it stores 1 and 4 and answers 2.
      for (int i = 0; i < s->list.Count() && n < static_cast<int>(wp); ++i)
        if (s->list.items[static_cast<size_t>(i)].selected) out[n++] = i;
      return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!Multi(h)) return LB_ERR;
      // The two messages pack the run differently. LB_SELITEMRANGE has on/off in wParam and both
      // ends in the 16-bit halves of lParam; the EX form has one end in each parameter, and their
      // order is the switch: 2, 5 selects items 2 to 5 and 5, 2 clears them.
      int a = msg == LB_SELITEMRANGE ? LOWORD(lp) : static_cast<int>(wp);
      int b = msg == LB_SELITEMRANGE ? HIWORD(lp) : static_cast<int>(lp);
      bool on = msg == LB_SELITEMRANGE ? wp != 0 : a <= b;
      for (int i = std::min(a, b); i <= std::max(a, b); ++i)
        if (s->list.Valid(i)) s->list.items[static_cast<size_t>(i)].selected = on;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX:
      // 0 is accepted even in an empty list, where no index is valid.
      if (!s->list.Valid(static_cast<int>(wp)) && wp != 0) return LB_ERR;
      s->top = static_cast<int>(wp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETCARETINDEX:
      return s->cur;
    case LB_SETCARETINDEX:
      if (!s->list.Valid(static_cast<int>(wp))) return LB_ERR;
      s->cur = static_cast<int>(wp);
      return 0;
    case LB_GETANCHORINDEX:
      return s->anchor;
    case LB_SETANCHORINDEX:
      s->anchor = static_cast<int>(wp);
      return 0;
    case LB_GETITEMHEIGHT:
      // wParam names the row in a list of variable height.
      if (Variable(h)) {
        // An empty list has no row to ask about and answers the list's own height instead of an
        // error.
        if (!s->list.Valid(static_cast<int>(wp))) return s->list.Count() == 0 ? Height(h, s) : LB_ERR;
        return RowHeight(h, s, static_cast<int>(wp));
      }
      return Height(h, s);
    case LB_SETITEMHEIGHT:
      // The same 1 to 255 range that AskItemHeight keeps for the parent's answers.
      if (LOWORD(lp) == 0 || LOWORD(lp) > 255) return LB_ERR;
      if (Variable(h)) {
        if (!s->list.Valid(static_cast<int>(wp))) return LB_ERR;
        s->list.items[wp].height = LOWORD(lp);
      } else {
        s->item_height = LOWORD(lp);
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETITEMRECT: {
      int i = static_cast<int>(wp);
      if (!s->list.Valid(i) || lp == 0) return LB_ERR;
      RECT rc;
      GetClientRect(h, &rc);
      int y = RowTop(h, s, i);
      *reinterpret_cast<RECT*>(lp) = {0, y, rc.right, y + RowHeight(h, s, i)};
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      int y = GET_Y_LPARAM(lp);
      int i = RowAt(h, s, y);
      RECT rc;
      GetClientRect(h, &rc);
      // The low word is the nearest item and the high word says whether the point missed. With 3
      // rows of 16 from top 0, y = 60 finds row 3, which is not an item, so the answer is item 2
      // with 1. An empty list answers 0 with 1.
      bool outside = y < 0 || y >= rc.bottom || !s->list.Valid(i);
      if (!s->list.Valid(i)) i = std::max(0, s->list.Count() - 1);
      return MAKELRESULT(i, outside ? 1 : 0);
    }
    case LB_GETHORIZONTALEXTENT:
      return s->extent;
    case LB_SETHORIZONTALEXTENT:
      s->extent = static_cast<int>(wp);
      return 0;
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH:
      return TRUE;
    case LB_INITSTORAGE:
      // The cap keeps a huge wParam from turning into a huge allocation; the reservation is only a
      // hint, and the list can grow past it.
      s->list.items.reserve(s->list.items.size() + std::min<size_t>(wp, 100000));
      return s->list.Count() + static_cast<LRESULT>(std::min<size_t>(wp, 100000));
    case LB_DIR:
      return AddDirectoryNames(h, LB_ADDSTRING, static_cast<UINT>(wp), reinterpret_cast<const char*>(lp), LB_ERR);
    case LB_ADDFILE:
      if (lp == 0 || !s->list.has_strings) return LB_ERR;
      // Goes through the add message, so a sorted list puts the name in its place.
      return SendMessageA(h, LB_ADDSTRING, 0, lp);
    case LB_SETCOUNT:
      return LB_ERR;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != h) SetFocus(h);
      int i = RowAt(h, s, GET_Y_LPARAM(lp));
      if (!s->list.Valid(i)) return 0;
      if (msg == WM_LBUTTONDBLCLK) {
        // The first press of the pair has already selected the row, so the second only reports the
        // double click.
        Notify(h, LBN_DBLCLK);
        return 0;
      }
      if ((Style(h) & LBS_EXTENDEDSEL) && (wp & (MK_SHIFT | MK_CONTROL))) {
        // Ctrl toggles one item; Shift takes the run from the anchor (and
        // keeps the rest with Ctrl too).
        if (wp & MK_SHIFT) {
          // Without a usable anchor the run is just the clicked item. The anchor stays put
          // afterwards: from anchor 2, Shift-clicking 5 selects 2 to 5, and Shift-clicking 3 next
          // gives 2 to 3.
          int a = s->list.Valid(s->anchor) ? s->anchor : i;
          if (!(wp & MK_CONTROL))
            for (ListItem& it : s->list.items) it.selected = false;
          for (int k = std::min(a, i); k <= std::max(a, i); ++k) s->list.items[static_cast<size_t>(k)].selected = true;
          s->anchor = a;
        } else {
          ListItem& it = s->list.items[static_cast<size_t>(i)];
          it.selected = !it.selected;
          s->anchor = i;
        }
        s->cur = i;
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, LBN_SELCHANGE);
        return 0;
      }
      // A plain click becomes the start of a later Shift run.
      if (Style(h) & LBS_EXTENDEDSEL) s->anchor = i;
      Select(h, s, i, true);
      return 0;
    }
    case WM_KEYDOWN: {
      int n = s->list.Count();
      if (n == 0) return 0;
      int i = s->cur;
      switch (wp) {
        // With no current row (-1), both Up and Down land on row 0.
        case VK_UP: i = std::max(0, i - 1); break;
        case VK_DOWN: i = std::min(n - 1, i + 1); break;
        case VK_HOME: i = 0; break;
        case VK_END: i = n - 1; break;
        default: return 0;
      }
      ShowRow(h, s, i);
      // Arrow keys move only the caret in a LBS_MULTIPLESEL list; the space bar toggles the row
      // there (see WM_CHAR).
      if (Multi(h) && (Style(h) & LBS_MULTIPLESEL)) {
        s->cur = i;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
      }
      Select(h, s, i, true);
      return 0;
    }
    case WM_VSCROLL:
      // lParam is 0 when the message comes from the window's own bar. SB_ENDSCROLL only marks the
      // end of scrolling and moves nothing.
      if (lp == 0 && LOWORD(wp) != SB_ENDSCROLL)
        SetTop(h, s, ScrollCodeTarget(h, SB_VERT, LOWORD(wp), s->top, 1, std::max(1, RowsShown(h, s) - 1), 0,
                                      s->list.Count()));
      return 0;
    case WM_CHAR:
      if (Multi(h) && (Style(h) & LBS_MULTIPLESEL) && wp == ' ') {
        Select(h, s, s->cur, true);
        return 0;
      }
      if (s->list.has_strings && wp > ' ') {
        // The search starts after the current row, so typing the same letter again steps through
        // the items that begin with it.
        int i = s->list.Find(s->cur, std::string(1, static_cast<char>(wp)), false);
        if (i >= 0) Select(h, s, i, true);
      }
      return 0;
    case WM_SETFOCUS:
      s->focus = true;
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wp);
      // An owner-drawn list keeps the height its parent gave; other lists measure the new font at
      // the next use.
      if (!OwnerDraw(h)) s->item_height = 0;
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return CtlPaintMessage(h, s, Paint);
    case WM_DESTROY:
      // The parent hears about the remaining items here, while their data can still be read.
      for (int i = 0; i < s->list.Count(); ++i) DeleteNotice(h, s, i);
      s->list.items.clear();
      return 0;
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

// Whatever a message changed (items, heights, the top row, the size),
// the bar follows afterwards.
LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = ListBoxMessage(h, msg, wp, lp);
  // Get is used, not Make, so a control destroyed by its own message does not get a new state. A
  // window being torn down leaves its bar alone.
  if (msg != WM_DESTROY && msg != WM_NCDESTROY)
    if (ListBoxState* s = States().Get(h)) SyncBar(h, s);
  return r;
}

}  // namespace

namespace voka {
void RegisterListBoxClass() {
  // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, on which LBN_DBLCLK depends.
  CtlRegisterClass("ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}
}  // namespace voka

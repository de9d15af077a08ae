// The "ComboBox" class: a field (editable, or showing the selection) over
// a list that drops down. The list is kept inside the control; dropping it
// down and closing it send the documented notifications.
#include "control_internal.h"
#include "control_list_items.h"
#include "control_owner_draw.h"
#include "scroll_bar_parts.h"

#include <algorithm>
#include <cstring>

using namespace voka;

namespace {

// Keeps the items, the selection and the field's text in one ComboState per window, while the
// dropped list is a separate popup that looks the state up through the combo box's handle. Drop
// opens and closes that popup and sends the notifications; SetCur carries a choice to the state,
// the Edit child and the screen. Keys and clicks go through SetCur and then send CBN_SELCHANGE. A
// message or notification can run code that destroys the combo box, so code that goes on with the
// state afterwards must fetch it again.
struct ComboState {
  ListItems list;
  // -1 means no selection; inserting and deleting items move it so that it stays on the same item.
  int cur = -1;
  std::string text;
  bool dropped = false;
  bool focus = false;
  int item_height = 0;
  size_t limit = 0x7FFFFFFE;
  DWORD sel = 0;
  // Height given at creation, field included; it limits the rows unless CB_SETMINVISIBLE was sent.
  int drop_height = 0;
  HWND edit = 0;  // the field of an editable combo box (id 1001)
  HWND drop_win = 0;  // the dropped list, a popup window of its own
  HFONT font = 0;
  int top = 0;            // first row shown in the dropped list
  int rows = 1;           // rows the dropped list shows
  int min_visible = 30;   // CB_SETMINVISIBLE
  bool min_visible_set = false;
};

ControlStates<ComboState>& States() {
  static ControlStates<ComboState> s;
  return s;
}

// The low two bits: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3.
DWORD Kind(HWND h) { return CtlStyle(h) & 3; }
bool OwnerDraw(HWND h) { return (CtlStyle(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

constexpr int kEditId = 1001;

// The dropped list's top row kept within the items, and its scroll bar
// (there when the items are more than its rows) showing where it is.
void ClampTop(ComboState* s) {
  // The last allowed top row leaves the final page full: 12 items in 8 rows give 4. With fewer
  // items than rows the inner max keeps the limit at 0.
  s->top = std::clamp(s->top, 0, std::max(0, s->list.Count() - s->rows));
  if (s->drop_win == 0 || !(GetWindowLongA(s->drop_win, GWL_STYLE) & WS_VSCROLL)) return;
  ScrollShowRows(s->drop_win, SB_VERT, s->list.Count(), s->rows, s->top, false, nullptr);
}

// Scrolls the dropped list so that the current item shows.
void ShowCur(ComboState* s) {
  if (s->cur >= 0) {
    // Moves the list as little as needed: with 5 rows from row 0, item 9 makes the top 9 - 5 + 1 =
    // 5, so it shows last.
    if (s->cur < s->top) s->top = s->cur;
    else if (s->cur >= s->top + s->rows) s->top = s->cur - s->rows + 1;
  }
  ClampTop(s);
}

// An index outside the items clears the selection. No CBN_SELCHANGE is sent from here, so a change
// made by the program stays silent and the key and mouse paths send it themselves.
void SetCur(HWND h, ComboState* s, int i) {
  s->cur = s->list.Valid(i) ? i : -1;
  ShowCur(s);
  s->text = s->cur >= 0 && s->list.has_strings ? s->list.items[static_cast<size_t>(s->cur)].text : std::string();
  // While edit is 0, WM_COMMAND does not recognise the field and drops its EN_CHANGE; otherwise a
  // set selection would reach the parent as CBN_EDITCHANGE.
  if (s->edit != 0 && s->cur >= 0) {
    HWND e = s->edit;
    std::string t = s->text;
    s->edit = 0;  // the field's own change report is not the user's edit
    SetWindowTextA(e, t.c_str());
    if (ComboState* again = States().Get(h)) again->edit = e;
  }
  if (ComboState* again = States().Get(h); again != nullptr && again->drop_win != 0) InvalidateRect(again->drop_win, nullptr, FALSE);
  InvalidateRect(h, nullptr, TRUE);
}

void PlaceEdit(HWND h, ComboState* s) {
  if (s->edit == 0) return;
  RECT rc;
  GetClientRect(h, &rc);
  int bw = Kind(h) == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
  MoveWindow(s->edit, 3, 3, std::max<int>(0, rc.right - 6 - bw), std::max<int>(0, rc.bottom - 6), TRUE);
}

// Without a measured or set height, a row is a text line plus 2 pixels.
int RowHeight(HWND h, ComboState* s) { return s->item_height > 0 ? s->item_height : CtlLineHeight(h) + 2; }

bool Variable(HWND h) { return (CtlStyle(h) & CBS_OWNERDRAWVARIABLE) != 0; }

// Row i of the dropped list: its own height in a list of variable height.
int RowHeightOf(HWND h, ComboState* s, int i) {
  if (Variable(h) && s->list.Valid(i) && s->list.items[static_cast<size_t>(i)].height > 0)
    return s->list.items[static_cast<size_t>(i)].height;
  return RowHeight(h, s);
}

// The row of the dropped list at y, from its top row.
int RowAt(HWND h, ComboState* s, int y) {
  // Adds up row heights from the top row until y lies above a row's bottom. With rows of 20, top
  // row 3 and y 45, the bottoms 20 and 40 are passed and row 5 is found. Below the last item the
  // result is Count(), which callers must test with Valid.
  int i = s->top;
  for (int bottom = RowHeightOf(h, s, i); y >= bottom && i < s->list.Count(); bottom += RowHeightOf(h, s, i)) ++i;
  return i;
}

// Asks the parent for a new item's height in a list of variable height.
void MeasureRow(HWND h, ComboState* s, int i) {
  if (!Variable(h) || !s->list.Valid(i)) return;
  int height = AskItemHeight(h, ODT_COMBOBOX, s->list, i, RowHeight(h, s));
  // The parent may have removed the item or the combo box while it was answering.
  if ((s = States().Get(h)) == nullptr || !s->list.Valid(i)) return;
  s->list.items[static_cast<size_t>(i)].height = height;
}

// How many rows the dropped list may show: CB_SETMINVISIBLE's number once
// sent, else what the height given at creation leaves below the field
// (eight rows when it leaves nothing).
int RowsAllowed(HWND h, ComboState* s) {
  if (s->min_visible_set) return s->min_visible;
  RECT r;
  GetWindowRect(h, &r);
  int field = static_cast<int>(r.bottom - r.top);
  // The 2 is for the list's borders: 100 given with a field of 24 and rows of 18 makes (100 - 24 -
  // 2) / 18 = 4 rows.
  if (s->drop_height > field) return std::max(1, (s->drop_height - field - 2) / RowHeight(h, s));
  return 8;
}

bool HasBar(ComboState* s) { return s->list.Count() > s->rows; }

void OpenList(HWND h, ComboState* s) {
  RECT r;
  GetWindowRect(h, &r);
  // An empty list still opens with one blank row.
  s->rows = std::clamp(s->list.Count(), 1, std::max(1, RowsAllowed(h, s)));
  int height = 2;
  // Sums the first rows' heights, which may differ in a list of variable height; the 2 it starts
  // from is the border.
  for (int i = 0; i < s->rows; ++i) height += RowHeightOf(h, s, i);
  s->top = 0;
  ShowCur(s);
  DWORD style = WS_POPUP | WS_BORDER | (HasBar(s) ? WS_VSCROLL : 0);
  HWND list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", style, r.left, r.bottom,
                              r.right - r.left, height, h, 0, 0, nullptr);
  if ((s = States().Get(h)) == nullptr) return;
  s->drop_win = list;
  if (list != 0) {
    // DropListProc finds its combo box through this; until it is set, messages of the new window
    // run without a state.
    SetWindowLongPtrA(list, GWLP_USERDATA, static_cast<LONG_PTR>(h));
    // ShowCur's earlier clamp ran before drop_win was set and so left the scroll bar alone; this
    // one sets it.
    ClampTop(s);
    // Shown without activation, so the keyboard focus stays with the combo box or its field.
    ShowWindow(list, SW_SHOWNA);
    // The open list holds the pointer, so that a click anywhere else
    // closes it.
    SetCapture(list);
  }
}

// ok tells a choice from a cancel and picks CBN_SELENDOK or CBN_SELENDCANCEL; it is unused when
// opening. Asking for the state the list already has does nothing, so callers may close without
// testing first.
void Drop(HWND h, ComboState* s, bool down, bool ok) {
  if (Kind(h) == CBS_SIMPLE || s->dropped == down) return;
  if (down) {
    // Sent before the list is measured, so the parent can fill it in the handler.
    CtlNotify(h, CBN_DROPDOWN);
    if ((s = States().Get(h)) == nullptr) return;
    s->dropped = true;
    OpenList(h, s);
  } else {
    // This and drop_win are reset before the capture goes, because losing it sends
    // WM_CAPTURECHANGED to the list, and DropListProc would otherwise close it a second time as a
    // cancel.
    s->dropped = false;
    HWND list = s->drop_win;
    s->drop_win = 0;
    if (list != 0 && GetCapture() == list) ReleaseCapture();
    if (list != 0 && IsWindow(list)) DestroyWindow(list);
    if ((s = States().Get(h)) == nullptr) return;
    CtlNotify(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    CtlNotify(h, CBN_CLOSEUP);
  }
  InvalidateRect(h, nullptr, TRUE);
}

void Paint(HWND h, HDC dc, ComboState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  HBRUSH bg = CtlColorBrush(h, dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
  FillRect(dc, &rc, bg);
  CtlEdge(dc, rc, false);
  RECT face = {rc.left + 2, rc.top + 2, rc.right - 2 - (Kind(h) == CBS_SIMPLE ? 0 : bw), rc.bottom - 2};
  if (Kind(h) != CBS_SIMPLE) {
    RECT b = {face.right, rc.top + 2, rc.right - 2, rc.bottom - 2};
    CtlFill(dc, b, GetSysColor(COLOR_BTNFACE));
    CtlEdge(dc, b, !s->dropped);
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 - 1;
    // The arrow: four rows 7, 5, 3 and 1 pixels wide, one below the other.
    for (int k = 0; k < 4; ++k) CtlFill(dc, {cx - 3 + k, cy + k, cx + 4 - k, cy + k + 1}, GetSysColor(COLOR_BTNTEXT));
  }
  if (OwnerDraw(h) && Kind(h) == CBS_DROPDOWNLIST) {
    SendDrawItem(h, ODT_COMBOBOX, s->cur, ODS_COMBOBOXEDIT | (s->focus ? ODS_FOCUS | ODS_SELECTED : 0), dc, face,
                 s->list.Valid(s->cur) ? s->list.items[static_cast<size_t>(s->cur)].data : 0);
    return;
  }
  if (s->edit != 0) return;  // the field shows the text
  bool hil = s->focus && Kind(h) == CBS_DROPDOWNLIST;
  if (hil) CtlFill(dc, face, GetSysColor(COLOR_HIGHLIGHT));
  RECT t = {face.left + 2, face.top, face.right, face.bottom};
  CtlText(h, dc, s->text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
          GetSysColor(hil ? COLOR_HIGHLIGHTTEXT : IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
}

void ScrollList(ComboState* s, int top) {
  int old = s->top;
  s->top = top;
  ClampTop(s);
  if (s->top != old && s->drop_win != 0) InvalidateRect(s->drop_win, nullptr, FALSE);
}

// A wheel notch scrolls the dropped list three rows.
void Wheel(ComboState* s, WPARAM wp) {
  int delta = static_cast<SHORT>(HIWORD(wp));
  // A full notch is 120. Smaller steps count as one notch: 40 gives 0 and is raised to 1, while
  // -240 gives -2 and moves the list 6 rows down.
  int notches = delta / 120;
  if (notches == 0) notches = delta > 0 ? 1 : delta < 0 ? -1 : 0;
  ScrollList(s, s->top - 3 * notches);
}

LRESULT CALLBACK ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ComboState* s = States().Get(h);
  // WM_NCDESTROY makes no state, so s can be null there; the other cases start with a valid one.
  if (s == nullptr && msg != WM_NCDESTROY) s = States().Make(h);
  auto text_of = [](LPARAM l) { return l != 0 ? std::string(reinterpret_cast<const char*>(l)) : std::string(); };
  switch (msg) {
    case WM_CREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      // An owner-drawn list without CBS_HASSTRINGS keeps the lParam of an added item as its data
      // and has no text.
      s->list.has_strings = !OwnerDraw(h) || (CtlStyle(h) & CBS_HASSTRINGS);
      if (OwnerDraw(h)) {
        MEASUREITEMSTRUCT mis = {};
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = static_cast<UINT>(CtlId(h));
        mis.itemID = static_cast<UINT>(-1);
        mis.itemHeight = static_cast<UINT>(CtlLineHeight(h));
        // The field is asked for as item -1. In a list of fixed height a second message asks for
        // item 0 and its answer replaces the first, so one height then serves field and rows.
        SendMessageA(GetParent(h), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        // A list of variable height asks for each item as it comes; the
        // field's height stands for rows not yet measured.
        mis.itemID = 0;
        if (!Variable(h)) SendMessageA(GetParent(h), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if ((s = States().Get(h)) == nullptr) return -1;
        s->item_height = static_cast<int>(mis.itemHeight);
      }
      if (Kind(h) != CBS_DROPDOWNLIST) {
        DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (CtlStyle(h) & CBS_UPPERCASE) es |= ES_UPPERCASE;
        if (CtlStyle(h) & CBS_LOWERCASE) es |= ES_LOWERCASE;
        // Created with a token size and placed by PlaceEdit at the end. Reports it sends while
        // being created are ignored because s->edit is still 0.
        HWND e = CreateWindowExA(0, "Edit", "", es, 0, 0, 10, 10, h, static_cast<HMENU>(kEditId), 0, nullptr);
        if ((s = States().Get(h)) == nullptr) return -1;
        s->edit = e;
      }
      // The height given is that of the dropped list; the window itself
      // is the field.
      if (Kind(h) != CBS_SIMPLE && cs != nullptr) {
        s->drop_height = cs->cy;
        int face = (s->item_height > 0 ? s->item_height : CtlLineHeight(h)) + 8;
        if (cs->cy > face)
          SetWindowPos(h, 0, 0, 0, cs->cx, face, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Needed even after the resize above, which may not have run and so sent no WM_SIZE.
      if ((s = States().Get(h)) != nullptr) PlaceEdit(h, s);
      return 0;
    }
    case WM_SIZE:
      PlaceEdit(h, s);
      return 0;
    case WM_COMMAND:
      // The field's reports become the combo box's own.
      if (s->edit != 0 && static_cast<HWND>(lp) == s->edit) {
        switch (HIWORD(wp)) {
          case EN_UPDATE: CtlNotify(h, CBN_EDITUPDATE); break;
          case EN_CHANGE: {
            char buf[1024];
            GetWindowTextA(s->edit, buf, sizeof buf);
            if ((s = States().Get(h)) == nullptr) return 0;
            // The copy is refreshed before the parent hears, so WM_GETTEXT in its handler gives
            // the new text.
            s->text = buf;
            CtlNotify(h, CBN_EDITCHANGE);
            break;
          }
          case EN_SETFOCUS: s->focus = true; CtlNotify(h, CBN_SETFOCUS); break;
          case EN_KILLFOCUS:
            s->focus = false;
            Drop(h, s, false, false);
            CtlNotify(h, CBN_KILLFOCUS);
            break;
          default: break;
        }
      }
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | (Kind(h) != CBS_DROPDOWNLIST ? DLGC_HASSETSEL : 0);
      // A dropped list takes Escape and Enter first: they close the list,
      // not the dialog.
      const MSG* m = reinterpret_cast<const MSG*>(lp);
      if (s->dropped && m != nullptr && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
          (wp == VK_ESCAPE || wp == VK_RETURN))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      std::string t = s->list.has_strings ? text_of(lp) : std::string();
      ULONG_PTR data = s->list.has_strings ? 0 : static_cast<ULONG_PTR>(lp);
      // -1 stands for the end; CBS_SORT applies only to CB_ADDSTRING and only to items with
      // strings.
      int at = msg == CB_ADDSTRING ? ((CtlStyle(h) & CBS_SORT) && s->list.has_strings ? s->list.SortedIndex(t) : -1)
                                   : static_cast<int>(wp);
      if (msg == CB_INSERTSTRING && (at < -1 || at > s->list.Count())) return CB_ERR;
      int i = s->list.Insert(at, t, data);
      // Inserting at or before the selection shifts it: with item 2 selected, an insert at 1 makes
      // it 3.
      if (s->cur >= i) ++s->cur;
      MeasureRow(h, s, i);
      return i;
    }
    case CB_DELETESTRING: {
      int i = static_cast<int>(wp);
      if (!s->list.Valid(i)) return CB_ERR;
      s->list.items.erase(s->list.items.begin() + i);
      if (s->cur == i) SetCur(h, s, -1);
      else if (s->cur > i) --s->cur;
      if ((s = States().Get(h)) == nullptr) return CB_ERR;
      ClampTop(s);
      if (s->drop_win != 0) InvalidateRect(s->drop_win, nullptr, FALSE);
      return s->list.Count();
    }
    case CB_RESETCONTENT:
      s->list.items.clear();
      s->cur = -1;
      s->top = 0;
      if (s->drop_win != 0) InvalidateRect(s->drop_win, nullptr, FALSE);
      if (Kind(h) == CBS_DROPDOWNLIST) s->text.clear();
      InvalidateRect(h, nullptr, TRUE);
      return CB_OKAY;
    case CB_GETCOUNT:
      return s->list.Count();
    case CB_GETCURSEL:
      return s->cur;
    case CB_SETCURSEL: {
      int i = static_cast<int>(wp);
      SetCur(h, s, i);
      return s->list.Valid(i) ? i : CB_ERR;
    }
    case CB_GETLBTEXT:
      return s->list.CopyText(static_cast<int>(wp), lp);  // -1 is CB_ERR
    case CB_GETLBTEXTLEN:
      return s->list.TextLength(static_cast<int>(wp));
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return s->list.Find(static_cast<int>(wp), text_of(lp), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int i = s->list.Find(static_cast<int>(wp), text_of(lp), false);
      if (i < 0) return CB_ERR;
      SetCur(h, s, i);
      return i;
    }
    case CB_GETITEMDATA: {
      ULONG_PTR data = 0;
      return s->list.GetData(static_cast<int>(wp), &data) ? static_cast<LRESULT>(data) : CB_ERR;
    }
    case CB_SETITEMDATA:
      return s->list.SetData(static_cast<int>(wp), static_cast<ULONG_PTR>(lp)) ? CB_OKAY : CB_ERR;
    case CB_SHOWDROPDOWN:
      Drop(h, s, wp != 0, true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped;
    case CB_GETDROPPEDCONTROLRECT:
      if (lp != 0) {
        RECT* r = reinterpret_cast<RECT*>(lp);
        GetWindowRect(h, r);
        // The rectangle covers field and list together, from the window's top down by at least the
        // creation height.
        r->bottom = std::max<LONG>(r->bottom, r->top + s->drop_height);
      }
      return CB_OKAY;
    case CB_GETITEMHEIGHT:
      // -1 is the field; an index names a row of a list of variable height.
      if (Variable(h) && static_cast<int>(wp) != -1) {
        if (!s->list.Valid(static_cast<int>(wp))) return CB_ERR;
        return RowHeightOf(h, s, static_cast<int>(wp));
      }
      return RowHeight(h, s);
    case CB_SETITEMHEIGHT:
      if (lp <= 0 || lp > 255) return CB_ERR;
      if (Variable(h) && static_cast<int>(wp) != -1) {
        if (!s->list.Valid(static_cast<int>(wp))) return CB_ERR;
        s->list.items[wp].height = static_cast<int>(lp);
        return 0;
      }
      s->item_height = static_cast<int>(lp);
      return 0;
    case CB_LIMITTEXT:
      s->limit = wp == 0 ? 0x7FFFFFFE : static_cast<size_t>(wp);
      if (s->edit != 0) SendMessageA(s->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (Kind(h) == CBS_DROPDOWNLIST) return CB_ERR;
      if (s->edit != 0) return SendMessageA(s->edit, EM_GETSEL, wp, lp);
      if (wp != 0) *reinterpret_cast<DWORD*>(wp) = LOWORD(s->sel);
      if (lp != 0) *reinterpret_cast<DWORD*>(lp) = HIWORD(s->sel);
      return static_cast<LRESULT>(s->sel);
    case CB_SETEDITSEL:
      if (Kind(h) == CBS_DROPDOWNLIST) return CB_ERR;
      if (s->edit != 0) {
        // The words are widened with their sign, so 0xFFFF arrives as -1: an lParam of 0xFFFF0000
        // asks for start 0 and end -1, the whole text.
        SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<int>(static_cast<SHORT>(LOWORD(lp)))),
                     static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lp))));
        return TRUE;
      }
      s->sel = static_cast<DWORD>(lp);
      return TRUE;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
    case CB_SETDROPPEDWIDTH:
    case CB_GETDROPPEDWIDTH:
    case CB_SETHORIZONTALEXTENT:
    case CB_GETHORIZONTALEXTENT:
    case CB_INITSTORAGE:
      return 0;
    case CB_GETTOPINDEX:
      return s->top;
    case CB_SETTOPINDEX:
      if (!s->list.Valid(static_cast<int>(wp))) return CB_ERR;
      // The top row may end up smaller than asked, since ScrollList clamps it to the last full
      // page.
      ScrollList(s, static_cast<int>(wp));
      return CB_OKAY;
    case CB_SETMINVISIBLE:
      if (static_cast<int>(wp) <= 0) return FALSE;
      s->min_visible = std::min(static_cast<int>(wp), 1000);
      s->min_visible_set = true;
      return TRUE;
    case CB_GETMINVISIBLE:
      return s->min_visible;
    case WM_MOUSEWHEEL:
      // Dropped, the wheel scrolls the list; closed, it steps the choice.
      if (s->dropped) {
        Wheel(s, wp);
      } else if (s->list.Count() > 0 && static_cast<SHORT>(HIWORD(wp)) != 0) {
        // Stepping reuses the key path, with its limits and CBN_SELCHANGE. One wheel message moves
        // one item, however large its delta.
        SendMessageA(h, WM_KEYDOWN, static_cast<SHORT>(HIWORD(wp)) > 0 ? VK_UP : VK_DOWN, 0);
      }
      return 0;
    case CB_DIR:
      return AddDirectoryNames(h, CB_ADDSTRING, static_cast<UINT>(wp), reinterpret_cast<const char*>(lp), CB_ERR);
    case WM_SETTEXT:
      if (Kind(h) == CBS_DROPDOWNLIST) {
        int i = s->list.Find(-1, text_of(lp), true);
        if (i < 0) return CB_ERR;
        SetCur(h, s, i);
        return TRUE;
      }
      s->text = text_of(lp);  // the limit is the user's
      s->cur = s->list.Find(-1, s->text, true);
      if (s->edit != 0) {
        HWND e = s->edit;
        std::string t = s->text;
        // Detached as in SetCur, so a text set by the program brings no CBN_EDITCHANGE.
        s->edit = 0;
        SetWindowTextA(e, t.c_str());
        if ((s = States().Get(h)) != nullptr) s->edit = e;
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case WM_GETTEXT: {
      if (wp == 0 || lp == 0) return 0;
      // One byte is kept for the terminator: a buffer of 4 with "Letter" gets "Let" and returns 3.
      size_t n = std::min(s->text.size(), static_cast<size_t>(wp) - 1);
      memcpy(reinterpret_cast<char*>(lp), s->text.data(), n);
      reinterpret_cast<char*>(lp)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->text.size());
    case WM_CHAR: {
      if (Kind(h) == CBS_DROPDOWNLIST) {
        // The search is given the current item as its start, so pressing the letter again can move
        // on to the next match.
        int i = s->list.Find(s->cur, std::string(1, static_cast<char>(wp)), false);
        if (i >= 0 && i != s->cur) {
          SetCur(h, s, i);
          CtlNotify(h, CBN_SELCHANGE);
        }
        return 0;
      }
      // Typing arrives here when the combo box itself has the focus and not an Edit child; the
      // limit stops new characters but not deletion.
      if (wp == 8) {
        if (!s->text.empty()) s->text.pop_back();
      } else if (wp >= ' ' && s->text.size() < s->limit) {
        s->text += static_cast<char>(wp);
      } else {
        return 0;
      }
      InvalidateRect(h, nullptr, TRUE);
      CtlNotify(h, CBN_EDITUPDATE);
      CtlNotify(h, CBN_EDITCHANGE);
      return 0;
    }
    case WM_KEYDOWN: {
      int n = s->list.Count();
      // F4 or Alt with an arrow opens and closes the list without touching the selection.
      if (wp == VK_F4 || ((wp == VK_DOWN || wp == VK_UP) && (GetKeyState(VK_MENU) & 0x8000))) {
        Drop(h, s, !s->dropped, true);
        return 0;
      }
      if (wp == VK_RETURN || wp == VK_ESCAPE) {
        Drop(h, s, false, wp == VK_RETURN);
        return 0;
      }
      if (n == 0 || (wp != VK_DOWN && wp != VK_UP && wp != VK_HOME && wp != VK_END && wp != VK_PRIOR &&
                     wp != VK_NEXT))
        return 0;
      int i = s->cur;
      // A page is the dropped list's rows less one (one row when closed).
      int page = s->dropped ? std::max(1, s->rows - 1) : 1;
      if (wp == VK_DOWN) i = std::min(n - 1, i + 1);
      else if (wp == VK_UP) i = std::max(0, i - 1);
      else if (wp == VK_NEXT) i = std::min(n - 1, i < 0 ? page - 1 : i + page);
      else if (wp == VK_PRIOR) i = std::max(0, i - page);
      else if (wp == VK_HOME) i = 0;
      else i = n - 1;
      if (i != s->cur) {
        SetCur(h, s, i);
        CtlNotify(h, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (GetFocus() != h) SetFocus(h);
      Drop(h, s, !s->dropped, true);
      return 0;
    case WM_SETFOCUS:
      if (s->edit != 0) {
        // The field takes the focus and its text is selected; CBN_SETFOCUS follows from its
        // EN_SETFOCUS, so it is not sent here.
        SetFocus(s->edit);
        SendMessageA(s->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      s->focus = true;
      InvalidateRect(h, nullptr, FALSE);
      CtlNotify(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->edit != 0) return 0;  // the field reports its own focus
      s->focus = false;
      Drop(h, s, false, false);
      InvalidateRect(h, nullptr, FALSE);
      CtlNotify(h, CBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wp);
      if (s->edit != 0) SendMessageA(s->edit, WM_SETFONT, wp, lp);
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_CTLCOLORLISTBOX:  // from the dropped list: the parent chooses
      return GetParent(h) != 0 ? SendMessageA(GetParent(h), msg, wp, lp) : 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return CtlPaintMessage(h, s, Paint);
    case WM_DESTROY:
      // The list is a popup window of its own and is taken down here with its combo box; its
      // destruction can send messages back, so the state is read again.
      if (s->drop_win != 0 && IsWindow(s->drop_win)) DestroyWindow(s->drop_win);
      s = States().Get(h);
      if (s != nullptr) s->drop_win = 0;
      return 0;
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

// Whether a pointer position in the list's client coordinates lies on it.
bool PressInside(HWND w, LPARAM lp) {
  RECT rc;
  GetClientRect(w, &rc);
  // Under capture the pointer may be left of or above the window, so the signed macros are needed.
  POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  return PtInRect(&rc, p) != 0;
}

// A press outside the open list: on the combo box it goes there as before
// (the left button closes the list again); anywhere else it closes the
// list without a choice.
void PressOutside(HWND combo, ComboState* s, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  // The point goes through screen coordinates because the list and the combo box have different
  // origins.
  ClientToScreen(w, &p);
  RECT cr;
  GetWindowRect(combo, &cr);
  if (PtInRect(&cr, p)) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      ScreenToClient(combo, &p);
      // WM_LBUTTONDOWN toggles, and as the list is open it closes it. Closing it here as well
      // would make that toggle open it again.
      SendMessageA(combo, WM_LBUTTONDOWN, wp, MAKELPARAM(p.x, p.y));
    }
    return;
  }
  // The press itself is used up by closing and is not passed on to the window under the pointer.
  Drop(combo, s, false, false);
}

// The dropped list: it shows the items and a click chooses one.
LRESULT CALLBACK DropListProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  HWND combo = static_cast<HWND>(GetWindowLongPtrA(w, GWLP_USERDATA));
  ComboState* s = combo != 0 ? States().Get(combo) : nullptr;
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // A click must not activate the list, or the combo box would lose the focus and close it.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      if (dc != 0 && s != nullptr) {
        // The combo box hears of the list's painting first (it may resize it).
        HBRUSH bg = static_cast<HBRUSH>(SendMessageA(combo, WM_CTLCOLORLISTBOX, static_cast<WPARAM>(dc),
                                                     static_cast<LPARAM>(w)));
        // A parent that answers with no brush, or with a handle that is no GDI object, gets the
        // window colour.
        if (bg == 0 || GetObjectType(bg) == 0) bg = GetSysColorBrush(COLOR_WINDOW);
        if ((s = States().Get(combo)) == nullptr) {
          EndPaint(w, &ps);
          return 0;
        }
        RECT rc;
        GetClientRect(w, &rc);
        FillRect(dc, &rc, bg);
        int ih = RowHeight(combo, s);
        // y advances by the height of the row just drawn, as ih is set again inside the loop; rows
        // below the window's edge are left out.
        for (int i = s->top, y = 0; i < s->list.Count() && y < rc.bottom; y += ih, ++i) {
          ih = RowHeightOf(combo, s, i);
          RECT r = {0, y, rc.right, y + ih};
          const ListItem& it = s->list.items[static_cast<size_t>(i)];
          bool sel = i == s->cur;
          if (OwnerDraw(combo)) {
            SendDrawItem(combo, ODT_COMBOBOX, i, sel ? ODS_SELECTED : 0, dc, r, it.data);
            // The item and the state may be gone after the parent has drawn, so the loop goes on
            // with a fresh state.
            if ((s = States().Get(combo)) == nullptr) break;
            continue;
          }
          if (sel) CtlFill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
          CtlText(combo, dc, it.text, {r.left + 2, r.top, r.right, r.bottom},
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                  GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        }
      }
      EndPaint(w, &ps);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the pointer to another window closes the list unchosen.
      if (s != nullptr && s->dropped && s->drop_win == w && static_cast<HWND>(lp) != w)
        Drop(combo, s, false, false);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (s != nullptr && !PressInside(w, lp)) PressOutside(combo, s, w, msg, wp, lp);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (s == nullptr) return 0;
      // Tried first because the bar is outside the client area, where PressInside would fail and
      // the list would close.
      if (ScrollPressOwnBar(w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) return 0;
      if (!PressInside(w, lp)) PressOutside(combo, s, w, msg, wp, lp);
      return 0;
    }
    case WM_VSCROLL: {
      // The list's own bar (the list holds the pointer, so presses on the
      // bar come here as client presses and start its gesture there).
      if (s == nullptr || lp != 0 || LOWORD(wp) == SB_ENDSCROLL) return 0;
      ScrollList(s, ScrollCodeTarget(w, SB_VERT, LOWORD(wp), s->top, 1, std::max(1, s->rows - 1), 0, s->list.Count()));
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (s != nullptr) Wheel(s, wp);
      return 0;
    case WM_LBUTTONUP: {
      if (s == nullptr) return 0;
      // A release outside the rows (the end of the click that opened the
      // list) chooses nothing.
      if (!PressInside(w, lp)) return 0;
      int i = RowAt(combo, s, GET_Y_LPARAM(lp));
      if (s->list.Valid(i)) {
        // Choosing the current item again sends no CBN_SELCHANGE but still closes the list with
        // CBN_SELENDOK. The notification may destroy the combo box, hence the new look-up.
        if (i != s->cur) {
          SetCur(combo, s, i);
          CtlNotify(combo, CBN_SELCHANGE);
        }
        if ((s = States().Get(combo)) != nullptr) Drop(combo, s, false, true);
      }
      return 0;
    }
    default:
      return DefWindowProcA(w, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
// OpenList creates its popup by the name "ComboLBox", so that class has to be registered before a
// list can drop.
void RegisterComboBoxClass() {
  WNDCLASSA lc = {};
  lc.style = CS_SAVEBITS | CS_DBLCLKS;
  lc.lpfnWndProc = DropListProc;
  lc.hCursor = LoadCursorA(0, IDC_ARROW);
  lc.lpszClassName = "ComboLBox";
  VokaRegisterSystemClass(&lc);
  CtlRegisterClass("ComboBox", ComboProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}
}  // namespace voka

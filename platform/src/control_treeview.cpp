// The tree view ("SysTreeView32"): items in a tree, expanded and
// collapsed, one selected, labels edited in place, with the TVN_
// notifications to the parent.
// Item handles are numbers of this control's items, never addresses.
#include "control_internal.h"
#include "scroll_bar_parts.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

using namespace voka;

namespace {

// One item. The parent and children links are ids, looked up through Find, so an item deleted in
// between is found missing instead of leaving a dangling pointer. children_flag lets an item claim
// children before it has them.
struct Node {
  uintptr_t parent = 0;  // 0: the root
  std::vector<uintptr_t> children;
  std::string text;
  bool text_callback = false;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0, selected_image = 0, children_flag = 0;
};

// nodes owns the items, while roots and the children lists hold their order. Each id in those
// lists should have an entry in nodes; Insert and Delete change both sides together.
struct TreeState {
  std::map<uintptr_t, Node> nodes;
  std::vector<uintptr_t> roots;
  // Ids count up from 1 and are not reused after a deletion, so an old handle does not come to
  // mean a new item. 0 is left free to mean none.
  uintptr_t next = 1;
  uintptr_t caret = 0;
  uintptr_t drop = 0;
  // This can name an item inside a collapsed branch, or be 0. The code that looks it up in the
  // visible list then starts from the first visible item.
  uintptr_t first_visible = 0;
  int indent = 16;
  HFONT font = 0;
  bool focus = false;
  HWND edit = 0;           // the label being edited
  uintptr_t edit_item = 0;
  bool ending = false;     // the edit is being ended (no second end)
  WNDPROC edit_proc = nullptr;  // the field's own procedure
  bool bar = false;  // made with a vertical scroll bar
  // Set while SyncBar runs. Messages sent meanwhile pass through TreeProc, which would otherwise
  // call SyncBar again.
  bool syncing = false;
  SCROLLINFO shown = {};  // what the bar was last told
};

// Runs between a click on the selected label and the start of its edit, to leave time for a double
// click.
constexpr UINT_PTR kEditTimer = 0x7E01;
constexpr int kEditId = 1;

ControlStates<TreeState>& States() {
  static ControlStates<TreeState> s;
  return s;
}

uintptr_t Id(HTREEITEM h) { return reinterpret_cast<uintptr_t>(h); }
HTREEITEM Handle(uintptr_t id) { return reinterpret_cast<HTREEITEM>(id); }

Node* Find(TreeState* s, uintptr_t id) {
  auto it = s->nodes.find(id);
  return it == s->nodes.end() ? nullptr : &it->second;
}

// The parent must exist when it is not 0: indexing the map with an unknown id would create an
// empty node for it.
std::vector<uintptr_t>& Siblings(TreeState* s, uintptr_t parent) {
  return parent == 0 ? s->roots : s->nodes[parent].children;
}

// Items a user sees: roots, and the children of expanded items, in order.
void Visible(TreeState* s, const std::vector<uintptr_t>& level, std::vector<uintptr_t>* out) {
  for (uintptr_t id : level) {
    out->push_back(id);
    Node* n = Find(s, id);
    if (n != nullptr && (n->state & TVIS_EXPANDED)) Visible(s, n->children, out);
  }
}

// Built afresh on each call, as expansion is stored in the nodes and no list of rows is kept.
// Positions in the result serve as row numbers for painting, hit tests and scrolling.
std::vector<uintptr_t> VisibleList(TreeState* s) {
  std::vector<uintptr_t> v;
  Visible(s, s->roots, &v);
  return v;
}

// Counts the steps up to a root, so a root has depth 0 and its child 1. The limit of 1000 ends the
// walk whatever the links hold.
int Depth(TreeState* s, uintptr_t id) {
  int d = 0;
  for (Node* n = Find(s, id); n != nullptr && n->parent != 0 && d < 1000; n = Find(s, n->parent)) ++d;
  return d;
}

// Leaves the structure untouched if the item is gone, so a notification about it carries zeros.
// The text is not passed along: pszText is null here, and LabelNotify sets its own.
void FillItem(TreeState* s, uintptr_t id, TVITEMA* it) {
  Node* n = Find(s, id);
  if (n == nullptr) return;
  it->hItem = Handle(id);
  it->mask |= TVIF_HANDLE;
  it->lParam = n->param;
  it->state = n->state;
  it->stateMask = 0xFFFF;
  it->pszText = nullptr;
}

// Sends to the parent and returns its answer; an id of 0 leaves that side of the notification
// empty. The parent's handler can delete items or the tree itself, so state and node pointers
// taken before the call must be fetched again before further use.
LRESULT Notify(HWND h, UINT code, TreeState* s, uintptr_t old_id, uintptr_t new_id, UINT action) {
  NMTREEVIEWA nm = {};
  nm.action = action;
  if (old_id != 0) FillItem(s, old_id, &nm.itemOld);
  if (new_id != 0) FillItem(s, new_id, &nm.itemNew);
  return CtlNotifyHdr(h, code, &nm.hdr);
}

// At least 16 pixels: a line height of 12 gives 16, one of 20 gives 23. Painting, hit tests and
// the edit field share this value, which keeps them on the same rows.
int ItemHeight(HWND h) { return std::max(16, CtlLineHeight(h) + 3); }

// Returns the new item's id, or 0 when the request is null or names an unknown parent.
uintptr_t Insert(HWND h, TreeState* s, const TVINSERTSTRUCTA* is) {
  if (is == nullptr) return 0;
  uintptr_t parent = 0;
  if (is->hParent != nullptr && is->hParent != TVI_ROOT) {
    parent = Id(is->hParent);
    if (Find(s, parent) == nullptr) return 0;
  }
  Node n;
  n.parent = parent;
  const TVITEMA& it = is->item;
  if (it.mask & TVIF_TEXT) {
    if (it.pszText == LPSTR_TEXTCALLBACKA) n.text_callback = true;
    else if (it.pszText != nullptr) n.text = it.pszText;
  }
  if (it.mask & TVIF_PARAM) n.param = it.lParam;
  // Bits outside stateMask are dropped, so the new item starts with them clear.
  if (it.mask & TVIF_STATE) n.state = it.state & it.stateMask;
  if (it.mask & TVIF_IMAGE) n.image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n.selected_image = it.iSelectedImage;
  if (it.mask & TVIF_CHILDREN) n.children_flag = it.cChildren;
  std::vector<uintptr_t>& sib = Siblings(s, parent);
  size_t at = sib.size();
  if (is->hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (is->hInsertAfter == TVI_SORT) {
    // Case is ignored and equal texts go after those present. With "apple" and "Pear" there,
    // "Banana" passes the first, stops at the second and goes in at 1. This finds the right place
    // only if the siblings are already in order.
    at = 0;
    while (at < sib.size() && strcasecmp(s->nodes[sib[at]].text.c_str(), n.text.c_str()) <= 0) ++at;
  } else if (is->hInsertAfter != TVI_LAST && is->hInsertAfter != nullptr) {
    // The new item follows the one named. If that one is not among these siblings, the position
    // stays at the end.
    auto pos = std::find(sib.begin(), sib.end(), Id(is->hInsertAfter));
    if (pos != sib.end()) at = static_cast<size_t>(pos - sib.begin()) + 1;
  }
  uintptr_t id = s->next++;
  sib.insert(sib.begin() + static_cast<long>(at), id);
  s->nodes[id] = n;
  InvalidateRect(h, nullptr, TRUE);
  return id;
}

// Works from the leaves up: the children go first, then the parent is told while this item can
// still be looked up, and then it is unlinked and erased.
void Delete(HWND h, TreeState* s, uintptr_t id, int depth) {
  Node* n = Find(s, id);
  if (n == nullptr || depth > 10000) return;
  // A copy is needed because each child removes itself from n->children as it goes.
  std::vector<uintptr_t> kids = n->children;
  for (uintptr_t k : kids) Delete(h, s, k, depth + 1);
  Notify(h, TVN_DELETEITEM, s, id, 0, 0);
  s = States().Get(h);
  if (s == nullptr || (n = Find(s, id)) == nullptr) return;
  std::vector<uintptr_t>& sib = Siblings(s, n->parent);
  sib.erase(std::remove(sib.begin(), sib.end(), id), sib.end());
  // These fields hold ids, so they return to 0 with their item instead of naming one that no
  // longer exists.
  if (s->caret == id) s->caret = 0;
  if (s->drop == id) s->drop = 0;
  if (s->first_visible == id) s->first_visible = 0;
  s->nodes.erase(id);
}

bool Expand(HWND h, TreeState* s, uintptr_t id, UINT code) {
  Node* n = Find(s, id);
  if (n == nullptr) return false;
  // The low two bits hold the action: 1 collapses, 2 expands and 3 toggles. Further flags in code
  // are ignored.
  UINT action = code & 3;
  bool open = (n->state & TVIS_EXPANDED) != 0;
  bool want = action == TVE_EXPAND ? true : action == TVE_COLLAPSE ? false : !open;
  if (action == 0) return false;
  // An item already in the wanted state counts as success, and the parent gets no notification.
  if (want == open) return true;
  // An item without children can still open if children_flag is set. That gives the parent a
  // chance to add them when it hears TVN_ITEMEXPANDING.
  if (n->children.empty() && n->children_flag == 0) return false;
  if (Notify(h, TVN_ITEMEXPANDING, s, 0, id, action) != 0) return false;  // the parent said no
  s = States().Get(h);
  if (s == nullptr || (n = Find(s, id)) == nullptr) return false;
  if (want) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else n->state &= ~static_cast<UINT>(TVIS_EXPANDED);
  // A collapsed branch cannot hold the selection.
  if (!want && s->caret != 0) {
    for (Node* c = Find(s, s->caret); c != nullptr && c->parent != 0; c = Find(s, c->parent))
      if (c->parent == id) {
        s->caret = id;
        n->state |= TVIS_SELECTED;
        break;
      }
  }
  InvalidateRect(h, nullptr, TRUE);
  Notify(h, TVN_ITEMEXPANDED, s, 0, id, action);
  return true;
}

// Moves the selection in three steps: the parent may refuse, the state changes, the parent hears
// the result. An id of 0 clears the selection, and choosing the current item again succeeds
// without notifications.
bool Select(HWND h, TreeState* s, uintptr_t id, UINT action) {
  if (id != 0 && Find(s, id) == nullptr) return false;
  if (id == s->caret) return true;
  if (Notify(h, TVN_SELCHANGING, s, s->caret, id, action) != 0) return false;
  s = States().Get(h);
  if (s == nullptr) return false;
  uintptr_t old = s->caret;
  if (Node* o = Find(s, old)) o->state &= ~static_cast<UINT>(TVIS_SELECTED);
  // The parent may have deleted the item while answering TVN_SELCHANGING; the selection then
  // becomes empty.
  s->caret = Find(s, id) != nullptr ? id : 0;
  if (Node* n = Find(s, s->caret)) {
    n->state |= TVIS_SELECTED;
    // The selected item is shown: its ancestors open.
    for (uintptr_t p = n->parent; p != 0;) {
      Node* pn = Find(s, p);
      if (pn == nullptr) break;
      pn->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      p = pn->parent;
    }
  }
  InvalidateRect(h, nullptr, TRUE);
  Notify(h, TVN_SELCHANGED, s, old, s->caret, action);
  return true;
}

// Answers each relation with an id, or 0 for none. For a root A that is open with a child B,
// followed by a root C, TVGN_NEXT from A gives C while TVGN_NEXTVISIBLE gives B.
uintptr_t Next(TreeState* s, UINT flag, uintptr_t id) {
  Node* n = Find(s, id);
  switch (flag) {
    case TVGN_ROOT:
      return s->roots.empty() ? 0 : s->roots.front();
    case TVGN_CARET:
      return s->caret;
    case TVGN_DROPHILITE:
      return s->drop;
    case TVGN_FIRSTVISIBLE: {
      std::vector<uintptr_t> v = VisibleList(s);
      // The stored item counts only while it is visible; otherwise the top of the list is
      // reported, which is also where Paint starts.
      if (s->first_visible != 0 && std::find(v.begin(), v.end(), s->first_visible) != v.end()) return s->first_visible;
      return v.empty() ? 0 : v.front();
    }
    case TVGN_PARENT:
      return n != nullptr ? n->parent : 0;
    case TVGN_CHILD:
      // Both 0 and TVI_ROOT stand for the level above the roots, whose first child is the first
      // root.
      if (id == 0 || Id(TVI_ROOT) == id) return s->roots.empty() ? 0 : s->roots.front();
      return n != nullptr && !n->children.empty() ? n->children.front() : 0;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      if (n == nullptr) return 0;
      std::vector<uintptr_t>& sib = Siblings(s, n->parent);
      auto pos = std::find(sib.begin(), sib.end(), id);
      if (pos == sib.end()) return 0;
      if (flag == TVGN_NEXT) return pos + 1 != sib.end() ? *(pos + 1) : 0;
      return pos != sib.begin() ? *(pos - 1) : 0;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      std::vector<uintptr_t> v = VisibleList(s);
      auto pos = std::find(v.begin(), v.end(), id);
      if (pos == v.end()) return 0;
      if (flag == TVGN_NEXTVISIBLE) return pos + 1 != v.end() ? *(pos + 1) : 0;
      return pos != v.begin() ? *(pos - 1) : 0;
    }
    default:
      return 0;
  }
}

// A callback label is requested from the parent each time and not stored. This can send a message,
// so callers that go on using the state look it up again.
std::string TextOf(HWND h, TreeState* s, uintptr_t id) {
  Node* n = Find(s, id);
  if (n == nullptr) return std::string();
  if (!n->text_callback) return n->text;
  // Just the header and the item are needed, laid out one after the other as the parent expects
  // them in a display-info notification.
  struct {
    NMHDR hdr;
    TVITEMA item;
  } di = {};
  char buf[260] = {};
  di.item.mask = TVIF_TEXT;
  di.item.hItem = Handle(id);
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  di.item.lParam = n->param;
  CtlNotifyHdr(h, TVN_FIRST - 3 /* TVN_GETDISPINFO */, &di.hdr);
  buf[sizeof buf - 1] = '\0';
  // The parent may write into buf or point pszText at a string of its own. Either way the result
  // is copied before buf goes out of scope.
  return di.item.pszText != nullptr && di.item.pszText != buf ? std::string(di.item.pszText) : std::string(buf);
}

// Draws from the first visible item down until a row starts below the client area, so a partly
// visible last row is still drawn.
void Paint(HWND h, HDC dc, TreeState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, CtlColorBrush(h, dc, WM_CTLCOLOREDIT, COLOR_WINDOW));
  std::vector<uintptr_t> v = VisibleList(s);
  auto start = std::find(v.begin(), v.end(), s->first_visible);
  if (start == v.end()) start = v.begin();
  int ih = ItemHeight(h);
  int y = 0;
  DWORD style = CtlStyle(h);
  bool root_buttons = (style & TVS_LINESATROOT) != 0;
  for (auto it = start; it != v.end() && y < rc.bottom; ++it, y += ih) {
    Node* n = Find(s, *it);
    // With the default indent of 16 and lines at the root, an item of depth 1 starts at 2 + 2 * 16
    // = 34. LabelX and TVM_GETITEMRECT repeat this sum and must change with it, or clicks and edit
    // fields would miss the labels.
    int x = 2 + (Depth(s, *it) + (root_buttons ? 1 : 0)) * s->indent;
    bool has_kids = !n->children.empty() || n->children_flag > 0;
    // A root has no column for a button to its left unless TVS_LINESATROOT reserves one.
    if ((style & TVS_HASBUTTONS) && has_kids && (n->parent != 0 || root_buttons)) {
      // The box is 9 by 9 pixels, around the middle of the row. For a label at 34 and an indent of
      // 16 it runs from 21 to 30.
      RECT b = {x - s->indent + 3, y + ih / 2 - 4, x - s->indent + 12, y + ih / 2 + 5};
      CtlFill(dc, b, GetSysColor(COLOR_WINDOW));
      CtlFrame(dc, b, GetSysColor(COLOR_BTNSHADOW));
      CtlFill(dc, {b.left + 2, y + ih / 2, b.right - 2, y + ih / 2 + 1}, GetSysColor(COLOR_WINDOWTEXT));
      // The horizontal stroke is drawn either way, making a minus; a closed item gets the vertical
      // stroke too, making a plus.
      if (!(n->state & TVIS_EXPANDED))
        CtlFill(dc, {b.left + 4, b.top + 2, b.left + 5, b.bottom - 2}, GetSysColor(COLOR_WINDOWTEXT));
    }
    std::string text = TextOf(h, s, *it);
    s = States().Get(h);
    if (s == nullptr) return;
    // Without the focus the selection is left unmarked, unless TVS_SHOWSELALWAYS asks for it.
    bool sel = *it == s->caret && (s->focus || (style & TVS_SHOWSELALWAYS));
    RECT t = {x, y, x + CtlTextWidth(h, text) + 4, y + ih};
    if (sel) CtlFill(dc, t, GetSysColor(COLOR_HIGHLIGHT));
    CtlText(h, dc, text, {t.left + 2, t.top, t.right, t.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
            GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  }
}

// With the first shown item at index 3 and rows of 16 pixels, y = 35 is row 2 and gives index 5.
// The result is 0 above the client area or below the last item.
uintptr_t ItemAtY(HWND h, TreeState* s, int y) {
  std::vector<uintptr_t> v = VisibleList(s);
  auto start = std::find(v.begin(), v.end(), s->first_visible);
  size_t base = start == v.end() ? 0 : static_cast<size_t>(start - v.begin());
  if (y < 0) return 0;
  size_t i = base + static_cast<size_t>(y / ItemHeight(h));
  return i < v.size() ? v[i] : 0;
}

int LabelX(HWND h, TreeState* s, uintptr_t id) {
  return 2 + (Depth(s, id) + ((CtlStyle(h) & TVS_LINESATROOT) ? 1 : 0)) * s->indent;
}

// The item's row from the top of the client area; -1 when not shown.
int RowOf(TreeState* s, uintptr_t id) {
  std::vector<uintptr_t> v = VisibleList(s);
  auto pos = std::find(v.begin(), v.end(), id);
  if (pos == v.end()) return -1;
  auto start = std::find(v.begin(), v.end(), s->first_visible);
  // The distance from the first shown item: index 5 with a start at 2 is row 3. Items scrolled off
  // above the top come out negative and are reported as -1.
  long row = static_cast<long>(pos - v.begin()) - (start == v.end() ? 0 : static_cast<long>(start - v.begin()));
  return row < 0 ? -1 : static_cast<int>(row);
}

LRESULT LabelNotify(HWND h, TreeState* s, UINT code, uintptr_t id, const char* text) {
  NMTVDISPINFOA di = {};
  FillItem(s, id, &di.item);
  // Set after FillItem, which fills in its own mask and clears pszText.
  di.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
  // The structure takes a writable pointer, so the parent gets a copy. It lives until the
  // notification has returned.
  std::string copy = text != nullptr ? text : "";
  di.item.pszText = text != nullptr ? copy.data() : nullptr;
  di.item.cchTextMax = static_cast<int>(copy.size() + 1);
  return CtlNotifyHdr(h, code, &di.hdr);
}

// Ends the edit: the parent hears the new text (null when cancelled) and
// the label takes it when the parent agrees.
void EndEdit(HWND h, bool cancel) {
  TreeState* s = States().Get(h);
  if (s == nullptr || s->edit == 0 || s->ending) return;
  // The notification or the destruction of the field can take the focus away, and the field
  // answers that with EndEdit. The flag makes such a nested call return at once.
  s->ending = true;
  HWND edit = s->edit;
  uintptr_t id = s->edit_item;
  int n = GetWindowTextLengthA(edit);
  std::string text(static_cast<size_t>(std::max(0, n)) + 1, '\0');
  // The buffer has room for n characters and the terminator. The resize below then cuts the string
  // to what was actually copied.
  GetWindowTextA(edit, text.data(), n + 1);
  text.resize(strlen(text.c_str()));
  LRESULT keep = LabelNotify(h, s, TVN_ENDLABELEDITA, id, cancel ? nullptr : text.c_str());
  if ((s = States().Get(h)) == nullptr) return;
  Node* node = Find(s, id);
  if (!cancel && keep != 0 && node != nullptr) {
    node->text = text;
    node->text_callback = false;
  }
  // Cleared before the window is destroyed, so messages sent during its destruction do not find an
  // edit in progress.
  s->edit = 0;
  s->edit_item = 0;
  // Read before the field is destroyed, since afterwards it can no longer hold the focus. The tree
  // takes the focus back only if the field had it.
  bool had_focus = GetFocus() == edit;
  if (IsWindow(edit)) DestroyWindow(edit);
  if ((s = States().Get(h)) == nullptr) return;
  s->ending = false;
  if (had_focus && IsWindow(h)) SetFocus(h);
  InvalidateRect(h, nullptr, TRUE);
}

// The field of an edit: Enter keeps the text, Escape cancels, and leaving
// the field keeps it.
LRESULT CALLBACK EditFieldProc(HWND e, UINT msg, WPARAM wp, LPARAM lp) {
  HWND tree = GetParent(e);
  TreeState* s = States().Get(tree);
  // Looked up on entry, because EndEdit can destroy the field and the tree's state can vanish
  // first. Without a stored procedure the default one serves.
  WNDPROC base = s != nullptr && s->edit_proc != nullptr ? s->edit_proc : DefWindowProcA;
  switch (msg) {
    case WM_GETDLGCODE:
      // Asks for all keys, so that a dialog does not use up Enter and Escape before the field sees
      // them.
      return DLGC_WANTALLKEYS | CallWindowProcA(base, e, msg, wp, lp);
    case WM_KEYDOWN:
      if (wp == VK_RETURN || wp == VK_ESCAPE) {
        EndEdit(tree, wp == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      // The characters belonging to Enter and Escape are swallowed too, so they do not reach the
      // edit control as text.
      if (wp == '\r' || wp == 27) return 0;
      break;
    case WM_KILLFOCUS: {
      // The field's own handling comes first: EndEdit can destroy the window, after which its
      // procedure must not be called for this message.
      LRESULT r = CallWindowProcA(base, e, msg, wp, lp);
      EndEdit(tree, false);
      return r;
    }
    default:
      break;
  }
  return CallWindowProcA(base, e, msg, wp, lp);
}

// Starts editing an item's label: the parent may refuse; the field sits
// over the label with its text selected and the focus.
HWND BeginEdit(HWND h, uintptr_t id) {
  TreeState* s = States().Get(h);
  if (s == nullptr || Find(s, id) == nullptr) return 0;
  // A second edit first ends the running one and offers its text to the parent. The item wanted
  // now may be deleted by that, hence the new lookup.
  if (s->edit != 0) EndEdit(h, false);
  if ((s = States().Get(h)) == nullptr || Find(s, id) == nullptr) return 0;
  // The item is shown before its label can be edited.
  SendMessageA(h, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(Handle(id)));
  if ((s = States().Get(h)) == nullptr) return 0;
  std::string text = TextOf(h, s, id);
  // A non-zero answer from the parent refuses the edit.
  if (LabelNotify(h, s, TVN_BEGINLABELEDITA, id, text.c_str()) != 0) return 0;
  if ((s = States().Get(h)) == nullptr || Find(s, id) == nullptr) return 0;
  int row = std::max(0, RowOf(s, id));
  int ih = ItemHeight(h);
  RECT rc;
  GetClientRect(h, &rc);
  int x = LabelX(h, s, id);
  // The field is 24 pixels wider than the text and at least 40, then limited to the space on the
  // right, but not below 20. A text of 50 at x = 34 in a client area 90 wide wants 74 and gets 56.
  int w = std::max<int>(CtlTextWidth(h, text) + 24, 40);
  w = std::min<int>(w, std::max<int>(20, rc.right - x));
  HWND e = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, x, row * ih, w, ih,
                           h, static_cast<HMENU>(kEditId), 0, nullptr);
  if (e == 0 || (s = States().Get(h)) == nullptr) return 0;
  if (s->font != 0) SendMessageA(e, WM_SETFONT, static_cast<WPARAM>(s->font), 0);
  // The state is filled in before SetFocus, so that if the focus is lost again at once, EndEdit
  // finds the field and its item.
  s->edit = e;
  s->edit_item = id;
  // The replaced procedure is kept, as EditFieldProc passes on to it what it does not handle.
  s->edit_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditFieldProc)));
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 0, -1);
  return e;
}

// The rows the tree shows: its visible items, the first one shown, and
// how many fit.
struct Rows {
  std::vector<uintptr_t> items;
  int first;
  int fit;
};

// Only whole rows count: 100 pixels with rows of 16 give 6. The result is at least 1, so even a
// very small window has a row to scroll by.
Rows RowsOf(HWND h, TreeState* s) {
  Rows r{VisibleList(s), 0, 1};
  auto at = std::find(r.items.begin(), r.items.end(), s->first_visible);
  r.first = at == r.items.end() ? 0 : static_cast<int>(at - r.items.begin());
  RECT rc;
  GetClientRect(h, &rc);
  r.fit = std::max(1, static_cast<int>(rc.bottom) / std::max(1, ItemHeight(h)));
  return r;
}

// The tree's own bar runs over its visible items; it goes while they all
// show.
void SyncBar(HWND h, TreeState* s) {
  if (!s->bar || s->syncing) return;
  s->syncing = true;
  Rows r = RowsOf(h, s);
  // Fetched again because measuring and setting the bar can send messages. The flag is cleared
  // only if the state still exists.
  if ((s = States().Get(h)) == nullptr) return;
  ScrollShowRows(h, SB_VERT, static_cast<int>(r.items.size()), r.fit, r.first, false, &s->shown);
  if ((s = States().Get(h)) != nullptr) s->syncing = false;
}

void Scroll(HWND h, TreeState* s, int code) {
  Rows r = RowsOf(h, s);
  int n = static_cast<int>(r.items.size());
  int to = ScrollCodeTarget(h, SB_VERT, code, r.first, 1, std::max(1, r.fit - 1), 0, n);
  // Keeps the last page full: with 20 items and 6 that fit, the first row stays within 0 to 14.
  // When all items fit, the one possible position is 0.
  to = std::clamp(to, 0, std::max(0, n - r.fit));
  if (to == r.first || n == 0) return;
  s->first_visible = r.items[static_cast<size_t>(to)];
  InvalidateRect(h, nullptr, TRUE);
}

LRESULT TreeMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// Whatever a message changed (items, expansion, the first item shown, the
// size), the bar follows afterwards.
LRESULT CALLBACK TreeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = TreeMessage(h, msg, wp, lp);
  // No bar is updated while the window goes away. For other messages the state is looked up again,
  // since handling them may have destroyed it.
  if (msg != WM_NCDESTROY && msg != WM_DESTROY)
    if (TreeState* s = States().Get(h)) SyncBar(h, s);
  return r;
}

// Does the work for TreeProc. The state is made on the first message that finds none, except for
// WM_NCDESTROY, which drops it.
LRESULT TreeMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  TreeState* s = States().Get(h);
  if (s == nullptr && msg != WM_NCDESTROY) s = States().Make(h);
  switch (msg) {
    case WM_CREATE:
      // Read once at creation. A later change of the style bit does not alter whether SyncBar
      // manages a bar.
      s->bar = (CtlStyle(h) & WS_VSCROLL) != 0;
      return 0;
    case WM_VSCROLL:
      // A non-zero lp names a separate scroll bar control, and SB_ENDSCROLL asks for no movement.
      if (lp == 0 && LOWORD(wp) != SB_ENDSCROLL) Scroll(h, s, LOWORD(wp));
      return 0;
    case TVM_INSERTITEMA:
      return static_cast<LRESULT>(Insert(h, s, reinterpret_cast<const TVINSERTSTRUCTA*>(lp)));
    case TVM_DELETEITEM: {
      HTREEITEM item = reinterpret_cast<HTREEITEM>(lp);
      if (s->edit != 0) {  // an edit never outlives its item
        EndEdit(h, true);
        if ((s = States().Get(h)) == nullptr) return FALSE;
      }
      if (item == TVI_ROOT || item == nullptr) {
        // Delete takes each root out of s->roots, so the loop runs over a copy. The state is
        // fetched anew each time because the parent is notified for each item.
        std::vector<uintptr_t> roots = s->roots;
        for (uintptr_t r : roots) {
          if ((s = States().Get(h)) == nullptr) return FALSE;
          Delete(h, s, r, 0);
        }
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
      if (Find(s, Id(item)) == nullptr) return FALSE;
      Delete(h, s, Id(item), 0);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TVM_EXPAND:
      return Expand(h, s, Id(reinterpret_cast<HTREEITEM>(lp)), static_cast<UINT>(wp));
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(s->nodes.size());
    case TVM_GETNEXTITEM:
      return static_cast<LRESULT>(Next(s, static_cast<UINT>(wp), Id(reinterpret_cast<HTREEITEM>(lp))));
    case TVM_SELECTITEM: {
      uintptr_t id = Id(reinterpret_cast<HTREEITEM>(lp));
      // Moving the caret involves the parent and goes through Select. The other two kinds are
      // stored directly, and 0 clears them.
      if (wp == TVGN_CARET) return Select(h, s, id, TVC_UNKNOWN);
      if (id != 0 && Find(s, id) == nullptr) return FALSE;
      if (wp == TVGN_DROPHILITE) s->drop = id;
      else if (wp == TVGN_FIRSTVISIBLE) s->first_visible = id;
      else return FALSE;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TVM_GETITEMA: {
      TVITEMA* it = reinterpret_cast<TVITEMA*>(lp);
      if (it == nullptr) return FALSE;
      Node* n = Find(s, Id(it->hItem));
      if (n == nullptr) return FALSE;
      if (it->mask & TVIF_TEXT) {
        if (it->pszText != nullptr && it->cchTextMax > 0) {
          std::string t = TextOf(h, s, Id(it->hItem));
          // Cut to the caller's size with room for the terminator: a cchTextMax of 5 takes four
          // characters.
          size_t k = std::min<size_t>(t.size(), static_cast<size_t>(it->cchTextMax) - 1);
          memcpy(it->pszText, t.data(), k);
          it->pszText[k] = '\0';
          // TextOf may have asked the parent, so the item is looked up again before its other
          // fields are read.
          s = States().Get(h);
          if (s == nullptr || (n = Find(s, Id(it->hItem))) == nullptr) return FALSE;
        }
      }
      if (it->mask & TVIF_PARAM) it->lParam = n->param;
      // A stateMask of 0 is taken as a request for the whole state.
      if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask != 0 ? it->stateMask : 0xFFFFu);
      if (it->mask & TVIF_IMAGE) it->iImage = n->image;
      if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selected_image;
      // Real children take precedence; without them a positive children_flag still reports 1.
      if (it->mask & TVIF_CHILDREN) it->cChildren = n->children.empty() ? (n->children_flag > 0 ? 1 : 0) : 1;
      return TRUE;
    }
    case TVM_SETITEMA: {
      const TVITEMA* it = reinterpret_cast<const TVITEMA*>(lp);
      if (it == nullptr) return FALSE;
      Node* n = Find(s, Id(it->hItem));
      if (n == nullptr) return FALSE;
      if (it->mask & TVIF_TEXT) {
        n->text_callback = it->pszText == LPSTR_TEXTCALLBACKA;
        n->text = n->text_callback || it->pszText == nullptr ? std::string() : std::string(it->pszText);
      }
      if (it->mask & TVIF_PARAM) n->param = it->lParam;
      if (it->mask & TVIF_STATE) {
        // Selection and expansion are the control's: they move with their calls.
        UINT mask = it->stateMask & ~static_cast<UINT>(TVIS_SELECTED);
        n->state = (n->state & ~mask) | (it->state & mask);
      }
      if (it->mask & TVIF_IMAGE) n->image = it->iImage;
      if (it->mask & TVIF_SELECTEDIMAGE) n->selected_image = it->iSelectedImage;
      if (it->mask & TVIF_CHILDREN) n->children_flag = it->cChildren;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (r == nullptr) return FALSE;
      uintptr_t id = 0;  // the item arrives in the rectangle's first bytes
      memcpy(&id, r, sizeof id);
      std::vector<uintptr_t> v = VisibleList(s);
      auto pos = std::find(v.begin(), v.end(), id);
      if (pos == v.end()) return FALSE;
      auto start = std::find(v.begin(), v.end(), s->first_visible);
      // Unlike RowOf this keeps negative rows, so an item above the first one shown gets a
      // rectangle above the client area.
      long row = static_cast<long>(pos - v.begin()) - (start == v.end() ? 0 : static_cast<long>(start - v.begin()));
      RECT rc;
      GetClientRect(h, &rc);
      int ih = ItemHeight(h);
      // A non-zero wp asks for the label alone, zero for the full width of the row. With rows of
      // 16 pixels, row 2 runs from 32 to 48 in both cases.
      int x = 2 + (Depth(s, id) + ((CtlStyle(h) & TVS_LINESATROOT) ? 1 : 0)) * s->indent;
      *r = wp ? RECT{x, static_cast<LONG>(row * ih), x + CtlTextWidth(h, TextOf(h, s, id)) + 4,
                     static_cast<LONG>((row + 1) * ih)}
              : RECT{0, static_cast<LONG>(row * ih), rc.right, static_cast<LONG>((row + 1) * ih)};
      return TRUE;
    }
    case TVM_GETVISIBLECOUNT: {
      RECT rc;
      GetClientRect(h, &rc);
      // Counts whole rows and, unlike RowsOf, can be 0.
      return rc.bottom / ItemHeight(h);
    }
    case TVM_ENSUREVISIBLE: {
      uintptr_t id = Id(reinterpret_cast<HTREEITEM>(lp));
      Node* n = Find(s, id);
      if (n == nullptr) return FALSE;
      for (uintptr_t p = n->parent; p != 0;) {
        Node* pn = Find(s, p);
        if (pn == nullptr) break;
        pn->state |= TVIS_EXPANDED;
        p = pn->parent;
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TVM_EDITLABELA:
      return static_cast<LRESULT>(BeginEdit(h, Id(reinterpret_cast<HTREEITEM>(lp))));
    case TVM_GETEDITCONTROL:
      return static_cast<LRESULT>(s->edit);
    case TVM_ENDEDITLABELNOW:
      if (s->edit == 0) return FALSE;
      EndEdit(h, wp != 0);
      return TRUE;
    case WM_TIMER:
      if (wp != kEditTimer) return DefWindowProcA(h, msg, wp, lp);
      KillTimer(h, kEditTimer);
      // The selection, style and focus are checked when the time is up, since they may have
      // changed after the click that started the timer.
      if (s->caret != 0 && (CtlStyle(h) & TVS_EDITLABELS) && GetFocus() == h) BeginEdit(h, s->caret);
      return 0;
    case TVM_GETINDENT:
      return s->indent;
    case TVM_SETINDENT:
      // A minimum of 4 pixels keeps the levels apart, whatever value is sent.
      s->indent = std::max(4, static_cast<int>(wp));
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TVM_SETIMAGELIST:
    case TVM_GETIMAGELIST:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A new press cancels the waiting edit, so the second click of a double click does not open
      // the field.
      KillTimer(h, kEditTimer);
      // Read before SetFocus. A click that merely brings the focus to the tree should not start an
      // edit.
      bool had_focus = GetFocus() == h;
      if (!had_focus) SetFocus(h);
      // Moving the focus sends messages and ends an edit in progress, so the state may have gone.
      if ((s = States().Get(h)) == nullptr) return 0;
      uintptr_t id = ItemAtY(h, s, GET_Y_LPARAM(lp));
      if (id == 0) return 0;
      int x = LabelX(h, s, id);
      if (msg == WM_LBUTTONDBLCLK) {
        // The parent hears the double click first (NM_DBLCLK); a non-zero
        // answer takes it over, else the item opens or closes.
        constexpr UINT kDoubleClickCode = static_cast<UINT>(-3);
        NMHDR hdr{};
        if (CtlNotifyHdr(h, kDoubleClickCode, &hdr) != 0) return 0;
        if ((s = States().Get(h)) == nullptr) return 0;
        Expand(h, s, id, TVE_TOGGLE);
        return 0;
      }
      // The whole strip left of the label acts as the button: for a label at 34, a click at 25
      // opens or closes the item without selecting it.
      if (GET_X_LPARAM(lp) < x) {
        Expand(h, s, id, TVE_TOGGLE);
        return 0;
      }
      // A click on the label of the item already selected edits it, once
      // no second click has made it a double click.
      bool on_label = GET_X_LPARAM(lp) < x + CtlTextWidth(h, TextOf(h, s, id)) + 4;
      if ((s = States().Get(h)) == nullptr) return 0;
      if (had_focus && id == s->caret && on_label && (CtlStyle(h) & TVS_EDITLABELS)) {
        SetTimer(h, kEditTimer, GetDoubleClickTime(), nullptr);
        return 0;
      }
      Select(h, s, id, TVC_BYMOUSE);
      return 0;
    }
    case WM_KEYDOWN: {
      uintptr_t c = s->caret;
      uintptr_t to = 0;
      switch (wp) {
        // With nothing selected, Down starts at the first root. Up does nothing then, because 0 is
        // not in the visible list.
        case VK_DOWN: to = c == 0 ? Next(s, TVGN_ROOT, 0) : Next(s, TVGN_NEXTVISIBLE, c); break;
        case VK_UP: to = Next(s, TVGN_PREVIOUSVISIBLE, c); break;
        case VK_HOME: to = Next(s, TVGN_ROOT, 0); break;
        case VK_RIGHT:
          if (c != 0) Expand(h, s, c, TVE_EXPAND);
          return 0;
        case VK_LEFT: {
          Node* n = Find(s, c);
          if (n == nullptr) return 0;
          // Left closes an open item and stays on it; from a closed one it moves to the parent. On
          // a closed root the parent is 0 and the selection stays.
          if (n->state & TVIS_EXPANDED) Expand(h, s, c, TVE_COLLAPSE);
          else to = n->parent;
          break;
        }
        default:
          return 0;
      }
      if (to != 0) Select(h, s, to, TVC_BYKEYBOARD);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wp);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
      // Paint fills the background itself, so no erasing is needed.
      return 1;
    case WM_PAINT:
      return CtlPaintMessage(h, s, Paint);
    // The items are deleted here and not in WM_NCDESTROY, while the state still exists, so the
    // parent hears TVN_DELETEITEM for them and can release what it keeps in lParam. A running edit
    // is cancelled first, as it refers to one of them.
    case WM_DESTROY: {
      KillTimer(h, kEditTimer);
      if (s->edit != 0) EndEdit(h, true);
      if ((s = States().Get(h)) == nullptr) return 0;
      std::vector<uintptr_t> roots = s->roots;
      for (uintptr_t r : roots) {
        if ((s = States().Get(h)) == nullptr) break;
        Delete(h, s, r, 0);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // The state goes with the window's last message. Code that finds no state afterwards takes
      // the tree as gone.
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
void RegisterTreeViewClass() {
  CtlRegisterClass(WC_TREEVIEW, TreeProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_ARROW);
}
}  // namespace voka

// Menu objects and the calls that build, read and change them.
#include "menu_internal.h"
#include "window_internal.h"

#include "platform/handles.h"

#include <algorithm>
#include <cstring>

namespace voka {
namespace {

// Keeps menus in one handle table and implements the classic calls on them. A call turns its
// handle into a Menu with MenuGet, or lets MenuFind resolve a position or command id to a menu and
// an index. A command can match inside a submenu, so callers must work on the menu that was found
// and not on the one passed in. Calls that alter what a menu bar shows finish with Changed, which
// redraws the owner window's bar. Submenus are linked by handle, and destroying a menu destroys
// those below it.
HandleTable<Menu>& Table() {
  static HandleTable<Menu> t(HandleKind::Menu);
  return t;
}

HMENU Make(bool popup) {
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  return Table().Add(std::move(m));
}

// Item from the classic flags and item argument of Append/Insert/Modify.
bool ItemFromFlags(UINT flags, UINT_PTR id, LPCSTR item, MenuItem* out) {
  // Built in a local, so a failure leaves *out untouched. The item argument is a bitmap handle,
  // owner data or text depending on the flags, and MF_SEPARATOR wins over MF_BITMAP, which wins
  // over MF_OWNERDRAW.
  MenuItem it;
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  it.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  if (flags & MF_SEPARATOR) {
    it.type |= MFT_SEPARATOR;
  } else if (flags & MF_BITMAP) {
    it.type |= MFT_BITMAP;
    it.bitmap = static_cast<HBITMAP>(reinterpret_cast<uintptr_t>(item));
  } else if (flags & MF_OWNERDRAW) {
    it.type |= MFT_OWNERDRAW;
    it.data = reinterpret_cast<ULONG_PTR>(item);
  } else if (item != nullptr) {
    it.text = item;
  }
  // For a popup, the id argument carries the submenu handle, which must name a live menu; the
  // item's own id becomes -1.
  if (flags & MF_POPUP) {
    HMENU sub = static_cast<HMENU>(id);
    if (!IsMenu(sub)) return false;
    it.sub = sub;
    it.id = static_cast<UINT>(-1);
  } else {
    it.id = static_cast<UINT>(id);
  }
  *out = it;
  return true;
}

void DestroyTree(HMENU h, int depth) {
  Menu* m = MenuGet(h);
  if (m == nullptr || depth > 64) return;
  // The handles are copied out first because m must not be used once h is freed.
  std::vector<HMENU> subs;
  for (const MenuItem& it : m->items)
    if (it.sub != 0) subs.push_back(it.sub);
  Table().Free(h);
  for (HMENU s : subs) DestroyTree(s, depth + 1);
}

// Searches in three passes: plain items of this menu, then each submenu in depth, then this menu's
// own popup items. If a popup item has id 5 and its submenu holds a command 5, the command is
// found. The depth limit bounds the recursion should menus contain each other.
bool FindByCommand(HMENU h, UINT id, HMENU* found, int* index, int depth) {
  Menu* m = MenuGet(h);
  if (m == nullptr || depth > 64) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.sub == 0 && it.id == id && !(it.type & MFT_SEPARATOR)) {
      *found = h;
      *index = static_cast<int>(i);
      return true;
    }
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (m->items[i].sub != 0 && FindByCommand(m->items[i].sub, id, found, index, depth + 1)) return true;
  }
  // A popup item is named by its submenu handle, as the classic calls
  // allow, or by an id given to it with SetMenuItemInfo.
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (m->items[i].sub != 0 && (m->items[i].sub == id || m->items[i].id == id)) {
      *found = h;
      *index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void Changed(HMENU h) {
  Menu* m = MenuGet(h);
  // A menu with no owner, or whose owner window is gone, changes without a redraw.
  if (m != nullptr && m->owner != 0 && IsWindow(m->owner)) DrawMenuBar(m->owner);
}

}  // namespace

Menu* MenuGet(HMENU h) { return Table().Get(h); }

// A position refers to h alone, so *found is then h itself; a command id searches the whole tree.
// On failure neither output is written.
bool MenuFind(HMENU h, UINT item, UINT flags, HMENU* found, int* index) {
  Menu* m = MenuGet(h);
  if (m == nullptr) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *found = h;
    *index = static_cast<int>(item);
    return true;
  }
  return FindByCommand(h, item, found, index, 0);
}

}  // namespace voka

using namespace voka;

HMENU CreateMenu(void) { return Make(false); }
HMENU CreatePopupMenu(void) { return Make(true); }
BOOL IsMenu(HMENU h) { return MenuGet(h) != nullptr; }

BOOL DestroyMenu(HMENU h) {
  // Lets a second destroy of the same handle report FALSE.
  if (MenuGet(h) == nullptr) return FALSE;
  DestroyTree(h, 0);
  return TRUE;
}

int GetMenuItemCount(HMENU h) {
  Menu* m = MenuGet(h);
  return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
  Menu* m = MenuGet(h);
  // The result -1 covers a bad menu, a bad position and, below, a popup item.
  if (m == nullptr || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& it = m->items[static_cast<size_t>(pos)];
  return it.sub != 0 ? static_cast<UINT>(-1) : it.id;
}

// Returns 0 for a plain item as well as for a bad menu or position.
HMENU GetSubMenu(HMENU h, int pos) {
  Menu* m = MenuGet(h);
  if (m == nullptr || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return 0;
  return m->items[static_cast<size_t>(pos)].sub;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
  HMENU f;
  int i;
  if (!MenuFind(h, id, flags, &f, &i)) return static_cast<UINT>(-1);
  const MenuItem& it = MenuGet(f)->items[static_cast<size_t>(i)];
  UINT bits = it.state | it.type;
  if (it.sub != 0) {
    Menu* sub = MenuGet(it.sub);
    UINT count = sub != nullptr ? static_cast<UINT>(sub->items.size()) : 0;
    // The submenu's item count goes in the high byte and the flags in the low one: a grayed popup
    // with 3 items gives 0x311. The mask keeps type bits above 0xFF, such as MFT_OWNERDRAW, out of
    // the count.
    return (count << 8) | ((bits | MF_POPUP) & 0xFF);
  }
  return bits;
}

int GetMenuStringA(HMENU h, UINT id, LPSTR s, int n, UINT flags) {
  HMENU f;
  int i;
  // Cleared before the lookup, so the failing returns leave an empty string.
  if (s != nullptr && n > 0) s[0] = '\0';
  if (!MenuFind(h, id, flags, &f, &i)) return 0;
  const MenuItem& it = MenuGet(f)->items[static_cast<size_t>(i)];
  if (it.type & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)) return 0;
  // Without a buffer the full length is returned, which lets a caller size one.
  if (s == nullptr || n <= 0) return static_cast<int>(it.text.size());
  // One byte is kept for the terminator: "&Open" with n = 4 copies "&Op" and returns 3.
  size_t k = std::min(it.text.size(), static_cast<size_t>(n - 1));
  memcpy(s, it.text.data(), k);
  s[k] = '\0';
  return static_cast<int>(k);
}

DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
  HMENU f;
  int i;
  // The check argument serves twice: its MF_BYPOSITION bit steers the lookup and its MF_CHECKED
  // bit is the new state.
  if (!MenuFind(h, id, check, &f, &i)) return static_cast<DWORD>(-1);
  MenuItem& it = MenuGet(f)->items[static_cast<size_t>(i)];
  DWORD old = it.state & MF_CHECKED;
  it.state = (it.state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

// Works on the items of h only, without entering submenus. The range is inclusive: with first 10,
// last 12 and check 11, items 10 and 12 lose their mark and 11 gets it with the radio type.
BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
  Menu* m = MenuGet(h);
  if (m == nullptr) return FALSE;
  bool any = false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : it.id;
    if (key < first || key > last) continue;
    any = true;
    if (key == check) {
      it.state |= MF_CHECKED;
      it.type |= MFT_RADIOCHECK;
    } else {
      it.state &= ~MF_CHECKED;
    }
  }
  // True once some item lies in the range, even if none of them equals check.
  return any;
}

BOOL EnableMenuItem(HMENU h, UINT id, UINT enable) {
  HMENU f;
  int i;
  if (!MenuFind(h, id, enable, &f, &i)) return static_cast<BOOL>(-1);
  MenuItem& it = MenuGet(f)->items[static_cast<size_t>(i)];
  UINT old = it.state & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together; MF_ENABLED is zero, so passing it clears them.
  it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  Changed(f);
  return static_cast<BOOL>(old);
}

BOOL HiliteMenuItem(HWND, HMENU h, UINT id, UINT hilite) {
  HMENU f;
  int i;
  if (!MenuFind(h, id, hilite, &f, &i)) return FALSE;
  MenuItem& it = MenuGet(f)->items[static_cast<size_t>(i)];
  it.state = (it.state & ~MF_HILITE) | (hilite & MF_HILITE);
  Changed(f);
  return TRUE;
}

BOOL InsertMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR item) {
  Menu* m = MenuGet(h);
  if (m == nullptr) return FALSE;
  MenuItem it;
  // Converted before anything is changed, so a bad submenu handle leaves the menu as it was.
  if (!ItemFromFlags(flags, id, item, &it)) return FALSE;
  HMENU target = h;
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    if (pos < m->items.size()) at = pos;  // past the end (and -1) appends
  } else {
    int i;
    // By command, the new item goes in front of the one found, which may move target to a submenu.
    if (!MenuFind(h, pos, MF_BYCOMMAND, &target, &i)) return FALSE;
    at = static_cast<size_t>(i);
  }
  Menu* tm = MenuGet(target);
  // With three items, at = 1 inserts before the second and at = 3 appends.
  tm->items.insert(tm->items.begin() + static_cast<long>(at), it);
  Changed(target);
  return TRUE;
}

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR item) {
  Menu* m = MenuGet(h);
  if (m == nullptr) return FALSE;
  MenuItem it;
  if (!ItemFromFlags(flags, id, item, &it)) return FALSE;
  m->items.push_back(it);
  Changed(h);
  return TRUE;
}

BOOL ModifyMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR item) {
  HMENU f;
  int i;
  if (!MenuFind(h, pos, flags, &f, &i)) return FALSE;
  MenuItem it;
  // Must succeed before the old item is touched, since the whole item is replaced below and only
  // its check mark bitmaps carry over.
  if (!ItemFromFlags(flags, id, item, &it)) return FALSE;
  MenuItem& old = MenuGet(f)->items[static_cast<size_t>(i)];
  // As documented, a submenu the item no longer opens is destroyed; a
  // renamed popup item that names its own submenu again keeps it.
  it.checked_bmp = old.checked_bmp;
  it.unchecked_bmp = old.unchecked_bmp;
  // Worked out before the overwrite, as old is a reference to the stored item. The destroy comes
  // after it, so the item no longer names the dying submenu.
  HMENU dropped = old.sub != 0 && it.sub != old.sub ? old.sub : 0;
  old = it;
  if (dropped != 0) DestroyMenu(dropped);
  Changed(f);
  return TRUE;
}

// Only unlinks the item: a submenu it opened stays alive and is the caller's to reuse or destroy.
// DeleteMenu is the call that destroys it too.
BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) {
  HMENU f;
  int i;
  if (!MenuFind(h, pos, flags, &f, &i)) return FALSE;
  Menu* m = MenuGet(f);
  m->items.erase(m->items.begin() + i);
  Changed(f);
  return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) {
  HMENU f;
  int i;
  if (!MenuFind(h, pos, flags, &f, &i)) return FALSE;
  // Read before the removal, which erases the item. The removal then goes by position in f,
  // because i is an index there and not an id.
  HMENU sub = MenuGet(f)->items[static_cast<size_t>(i)].sub;
  RemoveMenu(f, static_cast<UINT>(i), MF_BYPOSITION);
  if (sub != 0) DestroyMenu(sub);
  return TRUE;
}

BOOL GetMenuItemInfoA(HMENU h, UINT item, BOOL by_pos, LPMENUITEMINFOA mi) {
  HMENU f;
  int i;
  if (mi == nullptr || !MenuFind(h, item, by_pos ? MF_BYPOSITION : MF_BYCOMMAND, &f, &i)) return FALSE;
  const MenuItem& it = MenuGet(f)->items[static_cast<size_t>(i)];
  if (mi->fMask & (MIIM_TYPE | MIIM_FTYPE)) mi->fType = it.type;
  if (mi->fMask & MIIM_STATE) mi->fState = it.state;
  if (mi->fMask & MIIM_ID) mi->wID = it.id;
  if (mi->fMask & MIIM_SUBMENU) mi->hSubMenu = it.sub;
  if (mi->fMask & MIIM_CHECKMARKS) {
    mi->hbmpChecked = it.checked_bmp;
    mi->hbmpUnchecked = it.unchecked_bmp;
  }
  if (mi->fMask & MIIM_DATA) mi->dwItemData = it.data;
  if (mi->fMask & MIIM_BITMAP) mi->hbmpItem = it.bitmap;
  // For a bitmap item, MIIM_TYPE returns the handle in dwTypeData itself, so no text is copied
  // through that pointer.
  if ((mi->fMask & MIIM_TYPE) && (it.type & MFT_BITMAP)) {
    mi->dwTypeData = reinterpret_cast<LPSTR>(static_cast<uintptr_t>(it.bitmap));
  } else if ((mi->fMask & (MIIM_TYPE | MIIM_STRING)) && !(it.type & (MFT_OWNERDRAW | MFT_SEPARATOR))) {
    if (mi->dwTypeData != nullptr && mi->cch > 0) {
      // On entry cch is the buffer size including the terminator, on return the length copied: 5
      // characters with cch 4 give 3. With no buffer it returns the full length.
      size_t k = std::min<size_t>(it.text.size(), mi->cch - 1);
      memcpy(mi->dwTypeData, it.text.data(), k);
      mi->dwTypeData[k] = '\0';
      mi->cch = static_cast<UINT>(k);
    } else {
      mi->cch = static_cast<UINT>(it.text.size());
    }
  }
  return TRUE;
}

namespace {
// Copies just the fields named in fMask; the rest of the item stays. SetMenuItemInfoA applies it
// to a stored item, InsertMenuItemA to a fresh one. Later masks override earlier ones, so
// MIIM_STRING replaces text set through MIIM_TYPE.
void ApplyInfo(MenuItem* it, LPCMENUITEMINFOA mi) {
  if (mi->fMask & MIIM_TYPE) {
    it->type = mi->fType;
    if (mi->fType & MFT_BITMAP) {
      it->bitmap = static_cast<HBITMAP>(reinterpret_cast<uintptr_t>(mi->dwTypeData));
    } else if (mi->fType & MFT_OWNERDRAW) {
      // the item data stays
    } else if (!(mi->fType & MFT_SEPARATOR)) {
      it->text = mi->dwTypeData != nullptr ? mi->dwTypeData : "";
    }
  }
  // The bitmap bit is kept from the item and ignored in fType: a bitmap item given type 0 remains
  // a bitmap item.
  if (mi->fMask & MIIM_FTYPE) it->type = (it->type & MFT_BITMAP) | (mi->fType & ~MFT_BITMAP);
  if (mi->fMask & MIIM_STRING) it->text = mi->dwTypeData != nullptr ? mi->dwTypeData : "";
  if (mi->fMask & MIIM_BITMAP) it->bitmap = mi->hbmpItem;
  if (mi->fMask & MIIM_STATE) it->state = mi->fState;
  if (mi->fMask & MIIM_ID) it->id = mi->wID;
  // A handle that is not a menu is skipped and the current submenu stays; 0 detaches it. The
  // replaced submenu is not destroyed here, unlike in ModifyMenuA.
  if ((mi->fMask & MIIM_SUBMENU) && (mi->hSubMenu == 0 || IsMenu(mi->hSubMenu))) it->sub = mi->hSubMenu;
  if (mi->fMask & MIIM_CHECKMARKS) {
    it->checked_bmp = mi->hbmpChecked;
    it->unchecked_bmp = mi->hbmpUnchecked;
  }
  if (mi->fMask & MIIM_DATA) it->data = mi->dwItemData;
}
}  // namespace

BOOL SetMenuItemInfoA(HMENU h, UINT item, BOOL by_pos, LPCMENUITEMINFOA mi) {
  HMENU f;
  int i;
  if (mi == nullptr || !MenuFind(h, item, by_pos ? MF_BYPOSITION : MF_BYCOMMAND, &f, &i)) return FALSE;
  ApplyInfo(&MenuGet(f)->items[static_cast<size_t>(i)], mi);
  Changed(f);
  return TRUE;
}

BOOL InsertMenuItemA(HMENU h, UINT item, BOOL by_pos, LPCMENUITEMINFOA mi) {
  Menu* m = MenuGet(h);
  if (m == nullptr || mi == nullptr) return FALSE;
  MenuItem it;
  ApplyInfo(&it, mi);
  HMENU target = h;
  size_t at = m->items.size();
  if (by_pos) {
    // A position past the end keeps at on the size, so the item is appended.
    if (item < m->items.size()) at = item;
  } else {
    int i;
    if (!MenuFind(h, item, MF_BYCOMMAND, &target, &i)) return FALSE;
    at = static_cast<size_t>(i);
  }
  Menu* tm = MenuGet(target);
  tm->items.insert(tm->items.begin() + static_cast<long>(at), it);
  Changed(target);
  return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU h, UINT pos, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  HMENU f;
  int i;
  if (!MenuFind(h, pos, flags, &f, &i)) return FALSE;
  MenuItem& it = MenuGet(f)->items[static_cast<size_t>(i)];
  // The arguments come with the unchecked bitmap first.
  it.checked_bmp = checked;
  it.unchecked_bmp = unchecked;
  return TRUE;
}

// Width is in the low word and height in the high word, giving 0x000D000D.
LONG GetMenuCheckMarkDimensions(void) { return MAKELONG(13, 13); }

namespace {
// The constructor of the one static object runs during static initialization and stores
// DestroyMenu in the pointer, through which menus can be destroyed without naming that call.
struct WindowMenuHook {
  WindowMenuHook() { voka::g_window_menu_destroy = DestroyMenu; }
} g_window_menu_hook;
}  // namespace

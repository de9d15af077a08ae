/*
 * Finds the menu item behind a command identifier and reads or changes it. A table loaded from a
 * program resource ties each menu key to its HMENU, parent and 1-based position. Operations that
 * serve popup definitions try those first; otherwise the table yields the real menu, where a
 * submenu item is reached by position and a plain one by command. Inserting and deleting items
 * therefore shift the stored positions. Owner-drawn records and graphic bitmaps sit in lists that
 * own them until the free functions run. The frame needs its menu bar before the table is loaded,
 * since the handles are looked up then.
 */
#include "core/menus/menu_table.h"

#include "core/bitmaps/transparent_bitmaps.h"
#include "core/files/resource_data.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_table.h"
#include "core/menus/popup_defs.h"
#include "platform/byte_order.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr COLORREF kPictureClear = RGB(0, 0, 255);

std::vector<QELMenuEntry> g_entries;
// Indexed by menu number, which is key >> 8: a menu with key 0x0500 uses slot 5.
bool g_reserved[kQELMenuTableSize] = {};
// Identifiers for which QELToggleMenuItem turns a request to enable into one to disable.
std::vector<QELCommandId> g_perm_disabled;

// The menu item keeps the address of its record as item data, so records are allocated one by one
// and must not move or be freed while the menu can still be drawn.
struct OwnerDrawItem {
  QELCommandId id;
  HFONT font;
  HBITMAP bitmap;
  int32_t length;
  char text[80];
  // The text as shown: the '&' that marks the item's letter is not drawn.
  int32_t shownLength;
  char shown[80];
};

// The letter an item text marks with '&' ("&&" is a plain '&'), 0 when none.
char MarkedLetter(const char* text) {
  // Stops before the last character, so a trailing '&' marks nothing. In "A && &Bc" the pair is
  // stepped over and 'B' is returned.
  for (const char* p = text; *p != 0 && p[1] != 0; ++p) {
    if (*p != '&') continue;
    if (p[1] != '&') return p[1];
    ++p;
  }
  return 0;
}
std::vector<OwnerDrawItem*> g_owner_drawn;
// Owns the bitmaps shown by menu items; they are deleted in QELFreeMenuGraphics.
std::vector<HBITMAP> g_graphics;

HMENU FrameMenu() {
  HWND frame = qelFramework().frame;
  return frame != 0 ? GetMenu(frame) : 0;
}

// The result points into the vector, so adding or removing an entry makes it invalid.
QELMenuEntry* EntryOfKey(int32_t key) {
  for (QELMenuEntry& e : g_entries) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

// A negative result means that no popup definition serves the identifier and the real menu is to
// be used.
int32_t PopupDefOf(QELCommandId id) { return QELPopupFindDef(id); }

bool IsPermDisabled(QELCommandId id) {
  return std::find(g_perm_disabled.begin(), g_perm_disabled.end(), id) != g_perm_disabled.end();
}

// Takes the 0-based index of the new item, while entries store 1-based positions. After an insert
// at index 2, a submenu stored at 3 moves to 4 and one at 2 stays.
void ShiftAfterInsert(int32_t parent, int32_t position0) {
  for (QELMenuEntry& e : g_entries) {
    if (e.parent == parent && e.position >= position0 + 1) ++e.position;
  }
}

// Takes the 1-based position of the removed item. The value 255 moves nothing, because a stored
// position is one byte and cannot exceed it.
void ShiftAfterDelete(int32_t parent, int32_t position1) {
  for (QELMenuEntry& e : g_entries) {
    if (e.parent == parent && e.position > position1) --e.position;
  }
}

// Turns a stored 1-based position into the 0-based one Windows expects. Position 3 becomes 2, or 3
// while a textless item leads the bar.
int32_t BarPosition(int32_t position) { return position - 1 + qelMenuBarOffset(); }

// The identifier under which a submenu stands in its parent, or 255.
int32_t SubmenuItemNumber(HMENU menu) {
  int32_t number = 255;
  for (const QELMenuEntry& e : g_entries) {
    if (e.menu == menu) number = (e.parent | e.item) & 0xFF;
  }
  return number;
}

// Turns a 1-based request into a 0-based index and clamps it. In a menu of five items, 0 gives 0
// (front), 3 gives 2, 5 gives 4 (before the last item) and 6 gives 5 (behind the last).
int32_t InsertPosition(HMENU menu, int32_t position) {
  int32_t count = GetMenuItemCount(menu);
  if (position < 1) return 0;
  if (position > count) return count;
  return position - 1;
}

}  // namespace

int32_t qelMenuBarOffset() {
  // The system menu of a maximized document window stands first, without
  // text.
  HMENU bar = FrameMenu();
  if (bar == 0 || GetMenuItemCount(bar) <= 0) return 0;
  char text[8] = {0};
  // GetMenuStringA returns the number of characters copied, so 0 stands for an item without text.
  return GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION) == 0 ? 1 : 0;
}

// Clears the bookkeeping only: the real menus, the owner-drawn records and the graphics remain.
void qelResetMenuTable() {
  g_entries.clear();
  std::memset(g_reserved, 0, sizeof g_reserved);
  g_perm_disabled.clear();
}

// Each record takes eight bytes: key, parent and item as little-endian words, then the position as
// a byte; the last byte is not read. A zero key, the end of the data or a full table ends the
// list.
void QELInitMenuTable() {
  qelResetMenuTable();
  uint32_t size = 0;
  HGLOBAL handle = QELExternalLoadExternalData2(RT_RCDATA, 3, QELGetResourceModule(), &size);
  if (handle == 0) return;
  const uint8_t* data = static_cast<const uint8_t*>(QELLockResource(handle));
  HMENU bar = FrameMenu();
  // The bound also drops an incomplete record at the end of the resource.
  for (uint32_t offset = 0; data != nullptr && offset + 8 <= size; offset += 8) {
    const uint8_t* r = data + offset;
    int32_t key = voka::GetLE16(r);
    if (key == 0) break;
    if (static_cast<int32_t>(g_entries.size()) >= kQELMenuTableSize) break;
    QELMenuEntry e{};
    e.key = key;
    e.parent = voka::GetLE16(r + 2);
    e.item = voka::GetLE16(r + 4);
    e.position = r[6];
    HMENU parent = 0;
    if (e.parent == 0) {
      parent = bar;
    } else if (QELMenuEntry* p = EntryOfKey(e.parent)) {
      parent = p->menu;
    }
    e.menu = parent != 0 ? GetSubMenu(parent, e.position - 1) : 0;
    g_entries.push_back(e);
  }
  if (data != nullptr) QELUnlockResource(handle);
  QELFreeResource(handle);
}

int32_t qelMenuTableCount() { return static_cast<int32_t>(g_entries.size()); }

const QELMenuEntry* qelMenuEntry(int32_t index) {
  if (index < 0 || index >= qelMenuTableCount()) return nullptr;
  return &g_entries[static_cast<size_t>(index)];
}

// Item number 0 names the menu itself. If an entry has this parent and item, the identifier is a
// submenu's place, so the parent's menu and the position come back. Any other number is taken as a
// plain item of the key's menu, without checking that the item exists.
HMENU qelGetMenuOfCommand(QELCommandId id, int32_t* position) {
  if (position != nullptr) *position = 0;
  int32_t key = id & 0xFF00;
  int32_t item = id & 0xFF;
  if (item == 0) {
    QELMenuEntry* e = EntryOfKey(id);
    return e != nullptr ? e->menu : 0;
  }
  for (const QELMenuEntry& e : g_entries) {
    if (e.parent == key && e.item == item) {
      QELMenuEntry* parent = EntryOfKey(key);
      if (parent == nullptr) return 0;
      if (position != nullptr) *position = e.position;
      return parent->menu;
    }
  }
  QELMenuEntry* e = EntryOfKey(key);
  return e != nullptr ? e->menu : 0;
}

// A parent of 0 marks a menu of the bar. *position is left untouched when the result is 0.
int qelIsMenuTopLevel(int32_t key, int32_t* position) {
  for (const QELMenuEntry& e : g_entries) {
    if (e.key == key && e.parent == 0) {
      if (position != nullptr) *position = e.position;
      return 1;
    }
  }
  return 0;
}

// Prefers the number above the highest one in use, and otherwise takes the highest free one. Items
// 1, 2 and 5 give 6; items 1 and 255 give 254; an empty menu gives 255. The result is -1 without a
// menu or a free number.
int32_t qelNextMenuItemNumber(QELCommandId id) {
  HMENU menu = qelGetMenuOfCommand(id & 0xFF00, nullptr);
  if (menu == 0) return -1;
  bool marked[256] = {};
  int32_t count = GetMenuItemCount(menu);
  int32_t seen = 0;
  // Separators are included in count but not in seen, so a menu with separators is left through
  // the failing GetMenuItemInfoA behind its last item, or at the limit of 256 positions.
  for (int32_t pos = 0; seen < count && pos < 256; ++pos) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &info)) break;
    if ((info.fType & MFT_SEPARATOR) != 0) continue;
    ++seen;
    if (info.hSubMenu != 0) {
      // A submenu's Windows identifier is not its item number, so the number comes from the table;
      // a submenu without an entry marks 255.
      marked[SubmenuItemNumber(info.hSubMenu)] = true;
    } else {
      marked[info.wID & 0xFF] = true;
    }
  }
  int32_t max = -1;
  for (int32_t n = 255; n >= 0; --n) {
    if (marked[n]) {
      max = n;
      break;
    }
  }
  if (max >= 1 && max <= 254) return max + 1;
  for (int32_t n = 255; n >= 1; --n) {
    if (!marked[n]) return n;
  }
  return -1;
}

// Hands out numbers from the top down: the first is 237, returned as the key 237 * 256 = 60672.
// The number stays reserved until qelRemoveMenuEntry or a reset releases it; 0 means all are
// taken.
int32_t qelNewMenuNumber() {
  for (int32_t n = kQELMenuTableSize - 1; n >= 1; --n) {
    if (!g_reserved[n]) {
      g_reserved[n] = true;
      return n * 256;
    }
  }
  return 0;
}

// The identifier is the submenu's place in its parent, not its own key; the number to release is
// taken from the entry's key. Positions of later submenus are left for the caller to shift.
void qelRemoveMenuEntry(QELCommandId id) {
  for (size_t i = 0; i < g_entries.size(); ++i) {
    if (g_entries[i].parent == (id & 0xFF00) && g_entries[i].item == (id & 0xFF)) {
      int32_t number = (g_entries[i].key >> 8) & 0xFF;
      // The number can be as high as 255, but the flags end at 237.
      if (number < kQELMenuTableSize) g_reserved[number] = false;
      g_entries.erase(g_entries.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// An item or menu that cannot be found counts as enabled.
int32_t QELIsMenuItemDisabled(QELCommandId id) {
  int32_t def = PopupDefOf(id);
  if (def >= 0) return QELPopupIsItemDisabled(def, id & 0xFF) != 0 ? 1 : 0;
  int32_t top = 0;
  UINT state = 0xFFFFFFFFu;
  if ((id & 0xFF) == 0 && qelIsMenuTopLevel(id, &top)) {
    HMENU bar = FrameMenu();
    if (bar == 0) return 0;
    state = GetMenuState(bar, static_cast<UINT>(BarPosition(top)), MF_BYPOSITION);
  } else {
    int32_t position = 0;
    HMENU menu = qelGetMenuOfCommand(id, &position);
    if (menu == 0) return 0;
    state = position != 0 ? GetMenuState(menu, static_cast<UINT>(position - 1), MF_BYPOSITION)
                          : GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND);
  }
  // GetMenuState reports a missing item with all bits set, which the mask below would take for a
  // grayed one.
  if (state == 0xFFFFFFFFu) return 0;
  return (state & (MF_GRAYED | MF_DISABLED)) != 0 ? 1 : 0;
}

void QELCheckMenuItem(QELCommandId id, int checked) {
  int32_t def = PopupDefOf(id);
  if (def >= 0) {
    QELPopupCheckItem(def, id & 0xFF, checked);
    return;
  }
  HMENU menu = qelGetMenuOfCommand(id, nullptr);
  if (menu != 0) {
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

// Makes the range behave like a radio group. When the checked identifier lies outside it, every
// item ends up unchecked.
void QELCheckMenuSeries(QELCommandId first, QELCommandId last, QELCommandId checked) {
  for (QELCommandId id = first; id <= last; ++id) QELCheckMenuItem(id, id == checked);
}

// For a real menu a checked item yields the MF_CHECKED bit, not 1, and -1 means not found. Callers
// therefore have to tell three results apart.
int32_t QELIsMenuItemChecked(QELCommandId id) {
  int32_t def = PopupDefOf(id);
  if (def >= 0) return QELPopupIsItemChecked(def, id & 0xFF);
  HMENU menu = qelGetMenuOfCommand(id, nullptr);
  if (menu == 0) return -1;
  UINT state = GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND);
  if (state == 0xFFFFFFFFu) return -1;
  return static_cast<int32_t>(state & MF_CHECKED);
}

void QELToggleMenuItem(QELCommandId id, int enable) {
  int32_t def = PopupDefOf(id);
  if (def >= 0) {
    if (enable) {
      QELPopupEnableItem(def, id & 0xFF);
    } else {
      QELPopupDisableItem(def, id & 0xFF);
    }
    return;
  }
  // Comes after the popup branch, so the permanent list has no effect on items of popup
  // definitions.
  if (enable && IsPermDisabled(id)) enable = 0;
  UINT flag = enable ? MF_ENABLED : MF_GRAYED;
  int32_t top = 0;
  // A top-level menu is an item of the bar and is grayed there by position. QELDrawMenuBar has to
  // follow for the change to show.
  if ((id & 0xFF) == 0 && qelIsMenuTopLevel(id, &top)) {
    HMENU bar = FrameMenu();
    if (bar != 0) EnableMenuItem(bar, static_cast<UINT>(BarPosition(top)), MF_BYPOSITION | flag);
    return;
  }
  int32_t position = 0;
  HMENU menu = qelGetMenuOfCommand(id, &position);
  if (menu == 0) return;
  if (position != 0) {
    EnableMenuItem(menu, static_cast<UINT>(position - 1), MF_BYPOSITION | flag);
  } else {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | flag);
  }
}

void QELEnableMenuItem(QELCommandId id) { QELToggleMenuItem(id, 1); }
void QELDisableMenuItem(QELCommandId id) { QELToggleMenuItem(id, 0); }

// Only records the wish. The item itself changes at the next QELToggleMenuItem or when its text is
// set. An identifier is stored once, so a single erase lifts the ban.
void QELPermDisableMenuItem(QELCommandId id, int on) {
  auto it = std::find(g_perm_disabled.begin(), g_perm_disabled.end(), id);
  if (on) {
    if (it == g_perm_disabled.end()) g_perm_disabled.push_back(id);
  } else if (it != g_perm_disabled.end()) {
    g_perm_disabled.erase(it);
  }
}

void QELDrawMenuBar() {
  HWND frame = qelFramework().frame;
  if (frame != 0) DrawMenuBar(frame);
}

int32_t QELGetMenuString(QELCommandId id, char* buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  int32_t def = PopupDefOf(id);
  if (def >= 0) {
    char text[kQELPopupTextMax + 1] = {0};
    QELPopupGetItemText(def, id & 0xFF, text);
    // strncpy writes no terminator when the text fills all 79 characters, so the last byte is set
    // separately.
    std::strncpy(buffer, text, 79);
    buffer[79] = 0;
    return static_cast<int32_t>(std::strlen(buffer));
  }
  int32_t position = 0;
  HMENU menu = qelGetMenuOfCommand(id, &position);
  if (menu == 0) return 0;
  if (position != 0) {
    return GetMenuStringA(menu, static_cast<UINT>(position - 1), buffer, 80, MF_BYPOSITION);
  }
  return GetMenuStringA(menu, static_cast<UINT>(id), buffer, 80, MF_BYCOMMAND);
}

void QELSetMenuItemStrWithCharPtr(QELCommandId id, const char* text) {
  if (text == nullptr) return;
  int32_t def = PopupDefOf(id);
  if (def >= 0) {
    QELPopupSetItem(def, id & 0xFF, text, 0, 2);
    return;
  }
  int32_t position = 0;
  HMENU menu = qelGetMenuOfCommand(id, &position);
  if (menu == 0) return;
  if (position != 0) {
    // The submenu item is put back at its place as a popup with the text.
    UINT p = static_cast<UINT>(position - 1);
    HMENU sub = GetSubMenu(menu, static_cast<int>(p));
    // The state must be read before the item is removed. For a submenu it also carries the item
    // count in its high byte, hence the mask that keeps only the gray bits.
    UINT state = GetMenuState(menu, p, MF_BYPOSITION);
    // RemoveMenu detaches the submenu without destroying it, unlike DeleteMenu; the same handle is
    // inserted again and the table entry stays valid.
    RemoveMenu(menu, p, MF_BYPOSITION);
    UINT keep = state == 0xFFFFFFFFu ? 0 : (state & (MF_GRAYED | MF_DISABLED));
    InsertMenuA(menu, p, MF_BYPOSITION | MF_POPUP | keep, static_cast<UINT_PTR>(sub), text);
  } else {
    UINT state = GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND);
    if (state == 0xFFFFFFFFu) return;
    // ModifyMenuA replaces the item's flags as well as its text, so check mark and graying are
    // passed along again.
    UINT keep = state & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    ModifyMenuA(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_STRING | keep,
                static_cast<UINT_PTR>(id), text);
  }
  if (IsPermDisabled(id)) QELToggleMenuItem(id, 0);
}

void QELSetMenuItemString(QELCommandId id, int32_t string_id) {
  char text[80] = {0};
  // A missing or empty string leaves the item's present text alone.
  if (QELLoadString(string_id, text, sizeof text) <= 0) return;
  QELSetMenuItemStrWithCharPtr(id, text);
}

// Gives back the identifier and 1 whether or not an item was found. Key 0x0500 and item 3 make
// 0x0503.
int32_t QELSetMenuItemStrByNumber(int32_t key, int32_t item, QELCommandId* id_out,
                                  const char* text) {
  QELCommandId id = (key & 0xFF00) + (item & 0xFF);
  QELSetMenuItemStrWithCharPtr(id, text);
  if (id_out != nullptr) *id_out = id;
  return 1;
}

// Separators are counted too; -1 means there is no such menu.
int32_t QELGetMenuItemCount(QELCommandId id) {
  int32_t def = PopupDefOf(id);
  if (def >= 0) return QELPopupDefItemCount(def);
  HMENU menu = qelGetMenuOfCommand(id & 0xFF00, nullptr);
  return menu != 0 ? GetMenuItemCount(menu) : -1;
}

// Returns 0 for a popup definition even though the item is appended there, so 0 signals failure
// only for real menus.
QELCommandId QELAppendMenuItem(int32_t key, const char* text) {
  int32_t def = PopupDefOf(key);
  if (def >= 0) {
    QELPopupDefAppendItem(def, text);
    return 0;
  }
  HMENU menu = qelGetMenuOfCommand(key & 0xFF00, nullptr);
  if (menu == 0) return 0;
  int32_t number = qelNextMenuItemNumber(key);
  if (number < 1) return 0;
  QELCommandId id = (key & 0xFF00) | number;
  if (!AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(id), text != nullptr ? text : "")) {
    return 0;
  }
  return id;
}

// Serves both text items and separators. Keys of popup definitions are refused with 0.
static QELCommandId InsertItem(int32_t key, int32_t position, const char* text, bool separator) {
  if (PopupDefOf(key) >= 0) return 0;
  HMENU menu = qelGetMenuOfCommand(key & 0xFF00, nullptr);
  if (menu == 0) return 0;
  int32_t number = qelNextMenuItemNumber(key);
  if (number < 1) return 0;
  QELCommandId id = (key & 0xFF00) | number;
  int32_t p = InsertPosition(menu, position);
  // Has to be worked out before the insert, which raises the item count.
  bool append = p >= GetMenuItemCount(menu);
  UINT flags = MF_BYPOSITION | (separator ? MF_SEPARATOR : MF_STRING);
  if (!InsertMenuA(menu, static_cast<UINT>(p), flags, static_cast<UINT_PTR>(id),
                   separator ? nullptr : (text != nullptr ? text : ""))) {
    return 0;
  }
  if (!append) ShiftAfterInsert(key & 0xFF00, p);
  return id;
}

QELCommandId QELInsertMenuItem(int32_t key, int32_t position, const char* text) {
  return InsertItem(key, position, text, false);
}

QELCommandId QELInsertMenuSeparator(int32_t key, int32_t position) {
  return InsertItem(key, position, nullptr, true);
}

// Nothing stands behind the new item, so no stored position has to shift.
void QELAppendMenuSeparator(int32_t key) {
  HMENU menu = qelGetMenuOfCommand(key & 0xFF00, nullptr);
  if (menu != 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
}

void QELDeleteMenuItem(QELCommandId id) {
  int32_t def = PopupDefOf(id);
  if (def >= 0) {
    QELPopupDefDeleteItem(def, id & 0xFF);
    return;
  }
  int32_t position = 0;
  HMENU menu = qelGetMenuOfCommand(id, &position);
  if (menu == 0) return;
  int32_t deleted = position;
  if (position != 0) {
    DeleteMenu(menu, static_cast<UINT>(position - 1), MF_BYPOSITION);
    // DeleteMenu has destroyed the submenu along with its item, so the entry holding its handle
    // must go too.
    qelRemoveMenuEntry(id);
  } else {
    // Stays 255 when the item is not found, and the shift below then moves nothing. The search has
    // to precede the delete, after which the position could no longer be learned.
    deleted = 255;
    int32_t count = GetMenuItemCount(menu);
    for (int32_t p = 0; p < count; ++p) {
      if (GetMenuItemID(menu, p) == static_cast<UINT>(id)) {
        deleted = p + 1;
        break;
      }
    }
    DeleteMenu(menu, static_cast<UINT>(id), MF_BYCOMMAND);
  }
  ShiftAfterDelete(id & 0xFF00, deleted);
}

// Deletes by command alone and leaves the stored submenu positions as they are; QELDeleteMenuItem
// is the call that shifts them.
void QELDeleteMenuCommand(QELCommandId id) {
  HMENU menu = qelGetMenuOfCommand(id & 0xFF00, nullptr);
  if (menu != 0) DeleteMenu(menu, static_cast<UINT>(id), MF_BYCOMMAND);
}

// Creates a popup with one item, numbered new key + 1, hangs it into the parent and registers it.
// Returns the new menu's key, while *item_id_out names its place in the parent; 0 means nothing
// was inserted.
int32_t QELInsertHierMenu(int32_t key, int32_t position, const char* popup_text,
                          QELCommandId* item_id_out, const char* first_text) {
  if (PopupDefOf(key) >= 0) return 0;
  HMENU parent = qelGetMenuOfCommand(key & 0xFF00, nullptr);
  if (parent == 0) return 0;
  int32_t p = InsertPosition(parent, position);
  int32_t new_key = qelNewMenuNumber();
  if (new_key == 0) return 0;
  // This first number only proves that one is free; the number stored is fetched after the insert.
  int32_t item = qelNextMenuItemNumber(key);
  if (item < 1 || static_cast<int32_t>(g_entries.size()) >= kQELMenuTableSize) {
    // Gives the menu number back, as no entry will be made that could release it later.
    g_reserved[new_key >> 8] = false;
    return 0;
  }
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, static_cast<UINT_PTR>(new_key + 1),
              first_text != nullptr ? first_text : "");
  bool append = p >= GetMenuItemCount(parent);
  InsertMenuA(parent, static_cast<UINT>(p), MF_BYPOSITION | MF_POPUP,
              static_cast<UINT_PTR>(popup), popup_text != nullptr ? popup_text : "");
  // Must run before the new entry is added: that entry sits at p + 1 and would otherwise be
  // shifted as well.
  if (!append) ShiftAfterInsert(key & 0xFF00, p);
  // The popup is in the parent but not yet registered, so it is numbered
  // as an unknown submenu.
  item = qelNextMenuItemNumber(key);
  // With plain items 1 to 3, the unregistered popup counts as 255, so the item number stored here
  // is 254.
  g_entries.push_back(QELMenuEntry{new_key, key & 0xFF00, item, static_cast<uint8_t>(p + 1), popup});
  if (item_id_out != nullptr) *item_id_out = (key & 0xFF00) | item;
  return new_key;
}

// Returns a 1-based position, 0 when nothing matches. Menu texts come with their '&' marks, so the
// text sought needs the same ones.
int32_t QELGetMenuPosFromString(QELCommandId id, const char* text) {
  if (text == nullptr) return 0;
  HMENU menu = qelGetMenuOfCommand(id & 0xFF00, nullptr);
  if (menu == 0) return 0;
  int32_t count = GetMenuItemCount(menu);
  for (int32_t p = 0; p < count; ++p) {
    char item[80] = {0};
    GetMenuStringA(menu, static_cast<UINT>(p), item, sizeof item, MF_BYPOSITION);
    if (strcasecmp(item, text) == 0) return p + 1;
  }
  return 0;
}

void QELCheckMenuItemByString(QELCommandId first, const char* text) {
  int32_t key = first & 0xFF00;
  int32_t count = QELGetMenuItemCount(first);
  if (count < 0) return;
  // Relies on items being numbered from 1 without gaps. With key 0x0500, six items and first
  // 0x0503, the range is 0x0503 to 0x0506.
  QELCommandId last = key + count;
  for (QELCommandId id = first; id <= last; ++id) QELCheckMenuItem(id, 0);
  if (text == nullptr) return;
  // Starts at item 1 because item 0 names the menu itself; identifiers below first are passed
  // over.
  for (QELCommandId id = key + 1; id <= last; ++id) {
    if (id < first) continue;
    char item[80] = {0};
    if (QELGetMenuString(id, item) > 0 && strcasecmp(item, text) == 0) {
      QELCheckMenuItem(id, 1);
      return;
    }
  }
}

int QELSetOwnerDrawMenuItem(QELCommandId id) {
  HMENU menu = qelGetMenuOfCommand(id, nullptr);
  if (menu == 0) return 0;
  // The list holds ten items; a further item stays as it is.
  if (static_cast<int32_t>(g_owner_drawn.size()) >= kQELOwnerDrawMax) return 0;
  OwnerDrawItem* item = new (std::nothrow) OwnerDrawItem{};
  if (item == nullptr) return 0;
  item->id = id;
  // The text must be fetched now, because turning the item into an owner-drawn one replaces it by
  // the record's address.
  GetMenuStringA(menu, static_cast<UINT>(id), item->text, 80, MF_BYCOMMAND);
  item->text[79] = 0;
  item->length = static_cast<int32_t>(std::strlen(item->text));
  int32_t n = 0;
  for (const char* p = item->text; *p != 0; ++p) {
    // Drops the marking '&' and keeps the character behind it: "&Open" becomes "Open" and "A && B"
    // becomes "A & B". A lone '&' at the end is kept.
    if (*p == '&' && p[1] != 0) ++p;
    item->shown[n++] = *p;
  }
  item->shown[n] = 0;
  item->shownLength = n;
  // The font the menus are drawn in.
  item->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The picture is the bitmap resource numbered like the command; without one the item shows text
  // only.
  item->bitmap = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(id));
  UINT state = GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND);
  UINT keep = state == 0xFFFFFFFFu ? 0 : (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED));
  // The address passed in place of a text comes back as itemData when the item is measured and
  // drawn.
  ModifyMenuA(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_OWNERDRAW | keep,
              static_cast<UINT_PTR>(id), reinterpret_cast<LPCSTR>(item));
  g_owner_drawn.push_back(item);
  return 1;
}

int32_t QELMeasureMenuItem(LPARAM measure_item) {
  MEASUREITEMSTRUCT* m = reinterpret_cast<MEASUREITEMSTRUCT*>(measure_item);
  if (m == nullptr || m->CtlType != ODT_MENU || m->itemData == 0) return 0;
  OwnerDrawItem* item = reinterpret_cast<OwnerDrawItem*>(m->itemData);
  HWND frame = qelFramework().frame;
  HDC dc = GetDC(frame);
  SIZE extent{};
  // Measures in the font used for drawing, and with the shown text, so that '&' marks add no
  // width.
  HGDIOBJ old = SelectObject(dc, item->font);
  GetTextExtentPoint32A(dc, item->shown, item->shownLength, &extent);
  SelectObject(dc, old);
  ReleaseDC(frame, dc);
  BITMAP info{};
  if (item->bitmap != 0) GetObjectA(item->bitmap, sizeof info, &info);
  m->itemWidth = static_cast<UINT>(extent.cx + info.bmWidth);
  // The taller of picture and text counts, plus two pixels: a picture 16 high beside text 13 high
  // gives 18.
  m->itemHeight = static_cast<UINT>(std::max<LONG>(info.bmHeight, extent.cy) + 2);
  return 1;
}

int32_t QELDrawMenuItem(LPARAM draw_item) {
  DRAWITEMSTRUCT* d = reinterpret_cast<DRAWITEMSTRUCT*>(draw_item);
  if (d == nullptr || d->CtlType != ODT_MENU || static_cast<int32_t>(d->itemID) < 0 ||
      d->itemData == 0) {
    return 0;
  }
  OwnerDrawItem* item = reinterpret_cast<OwnerDrawItem*>(d->itemData);
  BITMAP info{};
  if (item->bitmap != 0) GetObjectA(item->bitmap, sizeof info, &info);
  int32_t w = info.bmWidth;
  const RECT& r = d->rcItem;
  if ((d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    HGDIOBJ old_font = item->font != 0 ? SelectObject(d->hDC, item->font) : 0;
    COLORREF old_text = GetTextColor(d->hDC);
    COLORREF old_back = GetBkColor(d->hDC);
    bool selected = (d->itemState & ODS_SELECTED) != 0;
    bool grayed = (d->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    if (selected) {
      SetTextColor(d->hDC, GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT));
      SetBkColor(d->hDC, GetSysColor(COLOR_HIGHLIGHT));
      // ETO_OPAQUE fills the whole item rectangle with the background colour, so no separate erase
      // is needed. The text starts 4 pixels right of the picture.
      ExtTextOutA(d->hDC, r.left + w + 4, r.top, ETO_OPAQUE, &r, item->shown,
                  static_cast<UINT>(item->shownLength), nullptr);
    } else if (grayed) {
      // Grayed text looks engraved: a light copy is drawn one pixel right and down, then the gray
      // text over it. The second pass is transparent, as an opaque one would wipe out the first.
      SetTextColor(d->hDC, GetSysColor(COLOR_BTNHIGHLIGHT));
      ExtTextOutA(d->hDC, r.left + w + 5, r.top + 1, ETO_OPAQUE, &r, item->shown,
                  static_cast<UINT>(item->shownLength), nullptr);
      int old_mode = SetBkMode(d->hDC, TRANSPARENT);
      SetTextColor(d->hDC, GetSysColor(COLOR_GRAYTEXT));
      ExtTextOutA(d->hDC, r.left + w + 4, r.top, ETO_CLIPPED, &r, item->shown,
                  static_cast<UINT>(item->shownLength), nullptr);
      SetBkMode(d->hDC, old_mode);
    } else {
      ExtTextOutA(d->hDC, r.left + w + 4, r.top, ETO_OPAQUE, &r, item->shown,
                  static_cast<UINT>(item->shownLength), nullptr);
    }
    if (item->bitmap != 0) {
      // Pure blue is the picture's see-through colour; the text's
      // background shows there.
      if (grayed) {
        QELDrawDimmedBitmap(d->hDC, r.left, r.top, item->bitmap, kPictureClear, 0, 0);
      } else {
        QELDrawTransparentBitmap(d->hDC, r.left, r.top, item->bitmap, kPictureClear, 0, 0);
      }
    }
    // The device context is lent by the system for this message, so colours and font go back to
    // what they were.
    SetTextColor(d->hDC, old_text);
    SetBkColor(d->hDC, old_back);
    if (old_font != 0) SelectObject(d->hDC, old_font);
  }
  if ((d->itemAction & ODA_FOCUS) != 0 || (d->itemState & ODS_FOCUS) != 0) {
    DrawFocusRect(d->hDC, &r);
  }
  return 1;
}

// Windows cannot find the marked letter of an owner-drawn item by itself, so the record's original
// text is searched; the shown text has lost its marks. Case is ignored and the first match by
// position wins.
LRESULT QELOwnerDrawMenuChar(WPARAM wparam, LPARAM menu) {
  HMENU m = static_cast<HMENU>(menu);
  int count = m != 0 ? GetMenuItemCount(m) : 0;
  int typed = std::tolower(static_cast<unsigned char>(LOWORD(wparam) & 0xFF));
  for (int pos = 0; pos < count; ++pos) {
    UINT id = GetMenuItemID(m, pos);
    for (const OwnerDrawItem* item : g_owner_drawn) {
      if (static_cast<UINT>(item->id) != id) continue;
      char letter = MarkedLetter(item->text);
      if (letter != 0 && std::tolower(static_cast<unsigned char>(letter)) == typed)
        return MAKELRESULT(pos, MNC_EXECUTE);
    }
  }
  return 0;
}

// The font is a stock object and needs no delete. Menu items still hold the records' addresses, so
// this belongs after their last drawing.
void QELFreeOwnerDrawMenuItems() {
  for (OwnerDrawItem* item : g_owner_drawn) {
    if (item->bitmap != 0) DeleteObject(item->bitmap);
    delete item;
  }
  g_owner_drawn.clear();
}

// A result of 1 means the list has taken over the bitmap, even when no menu or definition was
// found to show it.
int32_t qelAddMenuGraphic(HBITMAP bitmap, int32_t key, int32_t item, QELCommandId* id_out) {
  if (bitmap == 0) return 0;
  // The list holds fifty bitmaps; a further one is refused and stays the
  // caller's.
  if (static_cast<int32_t>(g_graphics.size()) >= kQELMenuGraphicsMax) return 0;
  QELCommandId id = (key & 0xFF00) + (item & 0xFF);
  g_graphics.push_back(bitmap);
  HMENU menu = qelGetMenuOfCommand(id, nullptr);
  int32_t def = PopupDefOf(id);
  if (def >= 0) {
    QELPopupSetItem(def, id & 0xFF, nullptr, bitmap, 1);
  } else if (menu != 0) {
    // With MF_BITMAP the text argument carries the bitmap handle. No state flags are passed, so
    // the item loses any check mark or graying.
    ModifyMenuA(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_BITMAP, static_cast<UINT_PTR>(id),
                reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(bitmap)));
  }
  if (id_out != nullptr) *id_out = id;
  return 1;
}

void QELFreeMenuGraphics() {
  QELFreeOwnerDrawMenuItems();
  for (HBITMAP bitmap : g_graphics) DeleteObject(bitmap);
  g_graphics.clear();
}

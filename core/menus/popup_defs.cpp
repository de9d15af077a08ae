/*
 * Keeps the table of popup definitions behind the popup-menu controls and reads, edits and frees
 * their items. QELPopupInitDefs fills the table from resources, and the other entry points take a
 * definition's index and an item number counted from 1. Each call then goes one of two ways: a
 * definition of the menu kind is worked through its live Windows menu, found by FirstSubmenu,
 * while the list kinds are worked through the item records that ItemOf finds. Menus and bitmaps
 * are held as raw handles, so FreeItems must run before a definition is dropped. Adding or
 * removing a definition can move the table, so pointers from qelPopupDef must not be kept across
 * such a call.
 */
#include "core/menus/popup_defs.h"

#include "core/files/resource_data.h"
#include "core/files/resource_strings.h"
#include "core/menus/popup_control.h"
#include "platform/bitmaps.h"
#include "platform/byte_order.h"

#include <cstring>
#include <string>

namespace {

// The index in this vector is the definition's public name, so erasing an entry shifts the index
// of those behind it.
std::vector<QELPopupDef> g_defs;

// Value-initialised: kind becomes kQELPopupItemEmpty and the handles 0, which FreeItems relies on
// to skip unused records.
QELPopupItem EmptyItem() {
  QELPopupItem item{};
  return item;
}

// Cuts the text at 128 characters and takes null as empty. The last byte is set by hand because
// strncpy writes no NUL when the text fills the whole length.
void SetText(QELPopupItem* item, const char* text) {
  std::strncpy(item->text, text != nullptr ? text : "", kQELPopupTextMax);
  item->text[kQELPopupTextMax] = 0;
}

// The menu whose positions are the items. A bitmap list stores that handle itself; a loaded menu
// resource is a bar, so its items sit in the submenu at position 0. Gives 0 for a menu that failed
// to load and for a string list, whose records hold no menu.
HMENU FirstSubmenu(const QELPopupDef& d) {
  if (d.items.empty()) return 0;
  if (d.kind == kQELPopupBitmapList) return d.items[0].submenu;
  return d.items[0].menu != 0 ? GetSubMenu(d.items[0].menu, 0) : 0;
}

// A bitmap list owns a menu too but does not count here: its state and number of items come from
// its records.
bool IsMenuBacked(const QELPopupDef& d) {
  return d.kind == kQELPopupMenu;
}

// The record of item n of a list kind, null when out of range.
QELPopupItem* ItemOf(QELPopupDef& d, int32_t n) {
  if (n < 1 || n > d.count) return nullptr;
  // Record 0 of a bitmap list is the holder of its menus, so item 3 is items[3] there but items[2]
  // in a string list.
  size_t index = d.kind == kQELPopupBitmapList ? static_cast<size_t>(n)
                                                : static_cast<size_t>(n - 1);
  return index < d.items.size() ? &d.items[index] : nullptr;
}

// The texts of a string list: RCDATA menu_number holds them separated by
// ';'. The list ends at a NUL or at the end of its resource, whichever
// comes first (a resource need not carry the NUL); items the list does not
// reach stay empty.
void ReadStringList(QELPopupDef* d) {
  uint32_t size = 0;
  HGLOBAL handle = QELExternalLoadExternalData2(RT_RCDATA, static_cast<int32_t>(d->menu_number),
                                                QELGetResourceModule(), &size);
  if (handle == 0) return;
  const char* text = static_cast<const char*>(QELLockResource(handle));
  if (text != nullptr) {
    const char* p = text;
    const char* limit = text + size;
    // With a count of 4, "A;;---;B" gives the text "A", the text "!" for the empty piece, a
    // separator, and the text "B". Pieces beyond the count are ignored.
    for (int32_t n = 0; n < d->count; ++n) {
      const char* end = p;
      while (end < limit && *end != 0 && *end != ';') ++end;
      std::string item(p, static_cast<size_t>(end - p));
      QELPopupItem& record = d->items[static_cast<size_t>(n)];
      if (item.empty()) {
        record.kind = kQELPopupItemString;
        SetText(&record, "!");
      } else if (item == "---") {
        record.kind = kQELPopupItemSeparator;
        SetText(&record, "");
      } else {
        record.kind = kQELPopupItemString;
        SetText(&record, item.c_str());
      }
      // Must come before the step past the ';': at the limit there is no separator to skip, and p
      // would leave the resource.
      if (end == limit || *end == 0) break;
      p = end + 1;
    }
    QELUnlockResource(handle);
  }
  QELFreeResource(handle);
}

// Builds a hidden bar with one drop-down and puts both in record 0; the bitmaps go in records 1 to
// count. The resource is an array of 16-bit bitmap numbers, two bytes for each item.
void BuildBitmapList(QELPopupDef* d) {
  d->items.assign(static_cast<size_t>(d->count) + 1, EmptyItem());
  HMENU bar = CreateMenu();
  HMENU drop = CreatePopupMenu();
  HGLOBAL handle = QELLoadUserData(static_cast<int32_t>(d->menu_number));
  const uint8_t* ids = handle != 0 ? static_cast<const uint8_t*>(QELLockResource(handle)) : nullptr;
  for (int32_t i = 0; ids != nullptr && i < d->count; ++i) {
    uint16_t id = voka::GetLE16(ids + 2 * i);
    HBITMAP bitmap = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(id));
    if (bitmap == 0) continue;
    QELPopupItem& item = d->items[static_cast<size_t>(i) + 1];
    item.kind = kQELPopupItemBitmap;
    item.bitmap = bitmap;
    // Command ids are the menu number plus the item number: in menu 0x6100 the entry for i = 2
    // gets 0x6103.
    AppendMenuA(drop, MF_BITMAP, d->menu_number + static_cast<uint32_t>(i) + 1,
                reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(bitmap)));
  }
  if (handle != 0) {
    if (ids != nullptr) QELUnlockResource(handle);
    QELFreeResource(handle);
  }
  // Hanging the drop-down under the bar makes the bar its owner, so destroying the bar in
  // FreeItems destroys both.
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(drop), "Dummy");
  d->items[0].kind = kQELPopupItemMenu;
  d->items[0].menu = bar;
  d->items[0].submenu = drop;
}

// Gives the records the layout that ItemOf and FirstSubmenu expect for the kind: one holder for a
// menu, a holder plus count records for a bitmap list, and otherwise count records but at least
// one.
void BuildItems(QELPopupDef* d) {
  switch (d->kind) {
    case kQELPopupMenu:
      d->items.assign(1, EmptyItem());
      d->items[0].kind = kQELPopupItemMenu;
      d->items[0].menu =
          LoadMenuA(QELGetResourceModule(), MAKEINTRESOURCE(d->menu_number));
      break;
    case kQELPopupBitmapList:
      BuildBitmapList(d);
      break;
    default:
      d->items.assign(static_cast<size_t>(d->count > 1 ? d->count : 1), EmptyItem());
      // A count of zero leaves one empty record that no item number reaches, since ItemOf checks
      // against count first.
      if (d->count > 0) ReadStringList(d);
      break;
  }
}

// Bitmaps are deleted one by one because destroying a menu does not delete the bitmaps its items
// show. Only the holder's menu is destroyed; its submenus go with it.
void FreeItems(QELPopupDef* d) {
  for (QELPopupItem& item : d->items) {
    if (item.bitmap != 0) DeleteObject(item.bitmap);
    if (item.kind == kQELPopupItemMenu && item.menu != 0) DestroyMenu(item.menu);
  }
  d->items.clear();
}

// True for 1 to 17 dashes and nothing else; an empty text or 18 dashes is an ordinary text.
bool IsDashes(const char* text) {
  size_t n = std::strlen(text);
  if (n < 1 || n > 17) return false;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] != '-') return false;
  }
  return true;
}

}  // namespace

void QELPopupInitDefs() {
  // Frees the previous table first, so that a second start does not leak its menus and bitmaps.
  QELPopupFreeDefs();
  HGLOBAL count_handle = QELLoadUserData(1);
  if (count_handle == 0) return;
  const uint8_t* count_data = static_cast<const uint8_t*>(QELLockResource(count_handle));
  int32_t count = count_data != nullptr ? voka::GetLE16s(count_data) : 0;
  if (count_data != nullptr) QELUnlockResource(count_handle);
  QELFreeResource(count_handle);
  if (count <= 0) return;
  uint32_t size = 0;
  HGLOBAL records_handle = QELExternalLoadExternalData2(RT_RCDATA, 2, QELGetResourceModule(), &size);
  if (records_handle == 0) return;
  const uint8_t* records = static_cast<const uint8_t*>(QELLockResource(records_handle));
  if (records != nullptr) {
    // A table shorter than its count holds only the records it has.
    int32_t available = static_cast<int32_t>(size / 16);
    // Records are 16 bytes: a resource of 40 bytes yields 2 definitions even if the count says 5.
    if (count > available) count = available;
    g_defs.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* r = records + 16 * i;
      QELPopupDef d{};
      d.reserved = voka::GetLE16(r);
      d.menu_number = voka::GetLE16(r + 2);
      d.count = voka::GetLE16s(r + 4);
      // A negative count would turn into a huge size when BuildItems casts it to size_t.
      if (d.count < 0) d.count = 0;
      d.kind = voka::GetLE16s(r + 8);
      d.flags = static_cast<uint32_t>(voka::GetLE16s(r + 10));
      d.use_count = 1;
      BuildItems(&d);
      // The move hands over the item vector and with it the handles; the local definition has no
      // destructor that would free them.
      g_defs.push_back(std::move(d));
    }
    QELUnlockResource(records_handle);
  }
  QELFreeResource(records_handle);
  qelPopupLoadSystemBitmaps();
}

void QELPopupFreeDefs() {
  // The handles have to go before the clear, which releases only the memory of the records.
  for (QELPopupDef& d : g_defs) FreeItems(&d);
  g_defs.clear();
  qelPopupFreeSystemBitmaps();
}

int32_t qelPopupDefCount() { return static_cast<int32_t>(g_defs.size()); }

QELPopupDef* qelPopupDef(int32_t def) {
  if (def < 0 || def >= static_cast<int32_t>(g_defs.size())) return nullptr;
  return &g_defs[static_cast<size_t>(def)];
}

int32_t QELPopupFindDef(int32_t command_id) {
  // The low byte is the item number, so command 0x0E04 finds the definition of menu 0x0E00. Where
  // numbers repeat, the lowest index wins.
  uint32_t number = static_cast<uint32_t>(command_id) & 0xFF00u;
  for (size_t i = 0; i < g_defs.size(); ++i) {
    if (g_defs[i].menu_number == number) return static_cast<int32_t>(i);
  }
  return -1;
}

// Test the result for zero or non-zero only: a menu gives 1 for a disabled item, a list gives the
// flag's own value, 4.
int32_t QELPopupIsItemDisabled(int32_t def, int32_t n) {
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr) return 0;
  if (IsMenuBacked(*d)) {
    HMENU sub = FirstSubmenu(*d);
    if (sub == 0 || n < 1) return 0;
    UINT state = GetMenuState(sub, static_cast<UINT>(n - 1), MF_BYPOSITION);
    // GetMenuState reports a missing item as 0xFFFFFFFF, which has the grayed bit set and would
    // otherwise read as disabled.
    return state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED)) != 0 ? 1 : 0;
  }
  QELPopupItem* item = ItemOf(*d, n);
  return item != nullptr ? static_cast<int32_t>(item->flags & kQELPopupDisabled) : 0;
}

// As with the disabled state, the value differs by kind: MF_CHECKED (8) from a menu, 1 from a
// list.
int32_t QELPopupIsItemChecked(int32_t def, int32_t n) {
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr) return 0;
  if (IsMenuBacked(*d)) {
    HMENU sub = FirstSubmenu(*d);
    if (sub == 0 || n < 1) return 0;
    UINT state = GetMenuState(sub, static_cast<UINT>(n - 1), MF_BYPOSITION);
    return state != 0xFFFFFFFFu ? static_cast<int32_t>(state & MF_CHECKED) : 0;
  }
  QELPopupItem* item = ItemOf(*d, n);
  return item != nullptr ? static_cast<int32_t>(item->flags & kQELPopupChecked) : 0;
}

// Sets or clears the checked or disabled state of item n (1-based): in a
// definition backed by a menu through its first submenu, else in the
// definition's own item list.
static void SetItemState(int32_t def, int32_t n, uint32_t state, bool on) {
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr) return;
  if (IsMenuBacked(*d)) {
    HMENU sub = FirstSubmenu(*d);
    if (sub == 0 || n < 1) return;
    const UINT position = static_cast<UINT>(n - 1);
    if (state == kQELPopupChecked) {
      CheckMenuItem(sub, position, MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
    } else {
      EnableMenuItem(sub, position, MF_BYPOSITION | (on ? MF_GRAYED : MF_ENABLED));
    }
    return;
  }
  QELPopupItem* item = ItemOf(*d, n);
  if (item == nullptr) return;
  if (on) {
    item->flags |= state;
  } else {
    item->flags &= ~state;
  }
}

void QELPopupCheckItem(int32_t def, int32_t n, int check) {
  SetItemState(def, n, kQELPopupChecked, check != 0);
}

void QELPopupEnableItem(int32_t def, int32_t n) { SetItemState(def, n, kQELPopupDisabled, false); }
void QELPopupDisableItem(int32_t def, int32_t n) { SetItemState(def, n, kQELPopupDisabled, true); }

int32_t QELPopupGetItemText(int32_t def, int32_t n, char* buffer) {
  if (buffer == nullptr) return 0;
  // Done before the lookups, so each failure after this point leaves an empty string in the
  // buffer.
  buffer[0] = 0;
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr) return 0;
  if (IsMenuBacked(*d)) {
    HMENU sub = FirstSubmenu(*d);
    if (sub == 0 || n < 1) return 0;
    // GetMenuStringA counts the NUL in its limit, hence the 1 on top of the longest text.
    return GetMenuStringA(sub, static_cast<UINT>(n - 1), buffer, kQELPopupTextMax + 1,
                          MF_BYPOSITION);
  }
  QELPopupItem* item = ItemOf(*d, n);
  // A bitmap item has no text.
  if (item == nullptr || item->kind != kQELPopupItemString) return 0;
  // strncpy pads a short text with zeros up to 128 bytes, so the buffer needs its full size
  // whatever the length of the text.
  std::strncpy(buffer, item->text, kQELPopupTextMax);
  buffer[kQELPopupTextMax] = 0;
  return static_cast<int32_t>(std::strlen(buffer));
}

// A menu is asked for its present number of entries; count is kept up to date for the lists only.
int32_t QELPopupDefItemCount(int32_t def) {
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr) return 0;
  if (IsMenuBacked(*d)) {
    HMENU sub = FirstSubmenu(*d);
    return sub != 0 ? GetMenuItemCount(sub) : 0;
  }
  return d->count;
}

void QELPopupDefAppendItem(int32_t def, const char* text) {
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr || text == nullptr) return;
  if (IsMenuBacked(*d)) {
    HMENU sub = FirstSubmenu(*d);
    if (sub == 0) return;
    if (IsDashes(text)) {
      AppendMenuA(sub, MF_SEPARATOR, 0, nullptr);
    } else {
      int32_t entries = GetMenuItemCount(sub);
      // The new id follows the number of entries, separators included: the sixth entry of menu
      // 0x0E00 gets 0x0E06.
      AppendMenuA(sub, MF_STRING, d->menu_number | static_cast<uint32_t>(entries + 1), text);
    }
    return;
  }
  if (d->kind == kQELPopupBitmapList) return;  // bitmap lists take bitmaps only
  size_t needed = static_cast<size_t>(d->count) + 1;
  // An empty list already has one spare record, so its first append needs no growth.
  if (d->items.size() < needed) d->items.resize(needed, EmptyItem());
  // Count goes up before the call because ItemOf, which QELPopupSetItem uses, refuses numbers
  // above it.
  ++d->count;
  QELPopupSetItem(def, d->count, text, 0, 2);
}

void QELPopupDefDeleteItem(int32_t def, int32_t n) {
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr) return;
  if (IsMenuBacked(*d)) {
    HMENU sub = FirstSubmenu(*d);
    if (sub != 0 && n >= 1) DeleteMenu(sub, static_cast<UINT>(n - 1), MF_BYPOSITION);
    return;
  }
  QELPopupItem* item = ItemOf(*d, n);
  if (item == nullptr) return;
  if (item->bitmap != 0) DeleteObject(item->bitmap);
  // The index is taken while item still points into the vector; the erase makes that pointer
  // stale.
  size_t index = static_cast<size_t>(item - d->items.data());
  d->items.erase(d->items.begin() + static_cast<std::ptrdiff_t>(index));
  if (d->kind == kQELPopupBitmapList) {
    HMENU drop = d->items[0].submenu;
    // Keep the drop-down in step: rebuild its entries from the items.
    if (drop != 0) {
      while (GetMenuItemCount(drop) > 0) RemoveMenu(drop, 0, MF_BYPOSITION);
      for (size_t i = 1; i < d->items.size(); ++i) {
        if (d->items[i].kind == kQELPopupItemBitmap) {
          AppendMenuA(drop, MF_BITMAP, d->menu_number + static_cast<uint32_t>(i),
                      reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(d->items[i].bitmap)));
        }
      }
    }
  }
  --d->count;
  // Restores the layout of BuildItems: deleting the only item of a string list empties the vector,
  // and one blank record is put back.
  size_t layout = d->kind == kQELPopupBitmapList ? static_cast<size_t>(d->count) + 1
                                                 : static_cast<size_t>(d->count > 1 ? d->count : 1);
  if (d->items.size() < layout) d->items.resize(layout, EmptyItem());
}

// Replaces an existing item; n must already be in range, as nothing grows here. In a bitmap list
// the definition takes over the bitmap and deletes it when the item is replaced or freed.
void QELPopupSetItem(int32_t def, int32_t n, const char* text, HBITMAP menu_graphic,
                     int32_t type) {
  QELPopupDef* d = qelPopupDef(def);
  if (d == nullptr || n < 1) return;
  if (type == 1 && d->kind == kQELPopupStringList) return;
  HBITMAP bitmap = 0;
  if (type == 1) {
    if (menu_graphic != 0) {
      bitmap = menu_graphic;
    } else if (text != nullptr) {
      // For type 1 the text is read as four raw bytes and not as a string, so at least four must
      // be readable. A word of 0x00010203 names bitmap 0x0203.
      uint32_t word = voka::GetLE32(text);
      bitmap = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(word & 0xFFFF));
    }
    if (bitmap == 0) return;
  }
  if (d->kind == kQELPopupMenu || d->kind == kQELPopupBitmapList) {
    HMENU sub = FirstSubmenu(*d);
    if (sub == 0) return;
    UINT id = d->menu_number + static_cast<uint32_t>(n);
    UINT position = static_cast<UINT>(n - 1);
    if (type == 1) {
      ModifyMenuA(sub, position, MF_BYPOSITION | MF_BITMAP, id,
                  reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(bitmap)));
    } else if (type == 2 && text != nullptr && std::strcmp(text, "---") != 0) {
      ModifyMenuA(sub, position, MF_BYPOSITION | MF_STRING, id, text);
    } else {
      // Reached by "---", by a null text and by types other than 1 and 2.
      ModifyMenuA(sub, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    }
    if (d->kind == kQELPopupBitmapList) {
      QELPopupItem* item = ItemOf(*d, n);
      if (item != nullptr) {
        // The old bitmap goes only after the menu entry has been changed, and not when the same
        // handle is set again, which would delete the bitmap now in use.
        if (item->bitmap != 0 && item->bitmap != bitmap) DeleteObject(item->bitmap);
        item->bitmap = type == 1 ? bitmap : 0;
        item->kind = type == 1 ? kQELPopupItemBitmap : kQELPopupItemEmpty;
        item->flags = 0;
      }
    }
    return;
  }
  QELPopupItem* item = ItemOf(*d, n);
  if (item == nullptr) return;
  if (text != nullptr && std::strcmp(text, "---") == 0) {
    item->kind = kQELPopupItemSeparator;
    SetText(item, "");
  } else {
    item->kind = kQELPopupItemString;
    SetText(item, text);
  }
  // New content starts out enabled and unchecked, whatever the item was before.
  item->flags = 0;
}

// Adding a menu number that is already in the table loads nothing and only raises its use count.
void QELPopupAddMenuDef(int32_t menu_id) {
  int32_t found = QELPopupFindDef(menu_id);
  if (found >= 0) {
    ++g_defs[static_cast<size_t>(found)].use_count;
    return;
  }
  QELPopupDef d{};
  d.menu_number = static_cast<uint32_t>(menu_id);
  d.kind = kQELPopupMenu;
  d.flags = 2;
  d.use_count = 1;
  d.items.assign(1, EmptyItem());
  d.items[0].kind = kQELPopupItemMenu;
  d.items[0].menu = LoadMenuA(QELGetResourceModule(), MAKEINTRESOURCE(menu_id));
  g_defs.push_back(std::move(d));
}

// Undoes one QELPopupAddMenuDef: after two adds of a new number, the first removal lowers the
// count from 2 to 1 and the second frees the menu. Definitions read at start-up begin with one use
// as well.
void QELPopupRemoveMenuDef(int32_t menu_id) {
  int32_t found = QELPopupFindDef(menu_id);
  if (found < 0) return;
  QELPopupDef& d = g_defs[static_cast<size_t>(found)];
  if (d.use_count > 1) {
    --d.use_count;
    return;
  }
  FreeItems(&d);
  g_defs.erase(g_defs.begin() + found);
}

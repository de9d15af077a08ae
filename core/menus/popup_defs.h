// Popup definitions: the item lists of the popup-menu controls, one per
// menu number, built at start-up from RCDATA 1 and 2 and the item
// resources they name. A definition is named by its index in the table,
// an item by its number counted from 1.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <vector>

enum : int32_t {
  kQELPopupBitmapList = 1,
  kQELPopupStringList = 2,
  kQELPopupMenu = 3,
};

enum : int32_t {
  kQELPopupItemEmpty = 0,
  kQELPopupItemBitmap = 1,
  kQELPopupItemString = 2,
  kQELPopupItemMenu = 3,
  kQELPopupItemSeparator = 4,
};

enum : uint32_t {
  kQELPopupFocus = 0x1,
  kQELPopupChecked = 0x1,
  kQELPopupDisabled = 0x4,
};

constexpr int32_t kQELPopupTextMax = 128;

struct QELPopupItem {
  int32_t kind;
  uint32_t flags;
  char text[kQELPopupTextMax + 1];
  HBITMAP bitmap;  // bitmap items
  HMENU menu;      // the holder: its menu
  HMENU submenu;   // the holder of a bitmap list: the drop-down submenu
};

struct QELPopupDef {
  uint32_t reserved;
  uint32_t menu_number;
  int32_t count;
  int32_t kind;
  uint32_t flags;
  HFONT font;
  char visible[kQELPopupTextMax + 1];
  int32_t visible_flag;
  std::vector<QELPopupItem> items;
  int32_t use_count;
};

void QELPopupInitDefs();
void QELPopupFreeDefs();
// Index of the first definition whose menu number is id & 0xFF00; -1 when
// none.
int32_t QELPopupFindDef(int32_t command_id);
// The definition at that index, null when there is none.
QELPopupDef* qelPopupDef(int32_t def);
int32_t qelPopupDefCount();

int32_t QELPopupIsItemDisabled(int32_t def, int32_t n);
int32_t QELPopupIsItemChecked(int32_t def, int32_t n);
void QELPopupCheckItem(int32_t def, int32_t n, int check);
void QELPopupEnableItem(int32_t def, int32_t n);
void QELPopupDisableItem(int32_t def, int32_t n);
// The buffer holds 129 bytes; the text's length.
int32_t QELPopupGetItemText(int32_t def, int32_t n, char* buffer);
int32_t QELPopupDefItemCount(int32_t def);
void QELPopupDefAppendItem(int32_t def, const char* text);
void QELPopupDefDeleteItem(int32_t def, int32_t n);
// type 2 sets a text, type 1 a bitmap: the menu graphic's, else the bitmap
// resource named by the low 16 bits of the text's first 32-bit word.
void QELPopupSetItem(int32_t def, int32_t n, const char* text, HBITMAP menu_graphic,
                     int32_t type);
void QELPopupAddMenuDef(int32_t menu_id);
void QELPopupRemoveMenuDef(int32_t menu_id);

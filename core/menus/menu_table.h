// Menus named by command identifiers: menu number * 256 + item number. The
// menu table binds the menu numbers to the real menus of the frame's menu
// bar; a menu number that belongs to a popup definition is served by the
// definition instead.
#pragma once

#include "platform/platform.h"

#include <cstdint>

typedef int32_t QELCommandId;

struct QELMenuEntry {
  int32_t key;
  int32_t parent;
  int32_t item;
  uint8_t position;
  HMENU menu;
};

constexpr int32_t kQELMenuTableSize = 238;
constexpr int32_t kQELOwnerDrawMax = 10;
constexpr int32_t kQELMenuGraphicsMax = 50;

void QELInitMenuTable();
int32_t qelMenuTableCount();
const QELMenuEntry* qelMenuEntry(int32_t index);
// The real menu that holds the command; *position receives the 1-based
// position when the identifier names a submenu, else 0.
HMENU qelGetMenuOfCommand(QELCommandId id, int32_t* position);
int qelIsMenuTopLevel(int32_t key, int32_t* position);
// 1 while the frame's menu bar starts with an item without text.
int32_t qelMenuBarOffset();
int32_t qelNextMenuItemNumber(QELCommandId id);
int32_t qelNewMenuNumber();
void qelRemoveMenuEntry(QELCommandId id);

int32_t QELIsMenuItemDisabled(QELCommandId id);
void QELCheckMenuItem(QELCommandId id, int checked);
void QELCheckMenuSeries(QELCommandId first, QELCommandId last, QELCommandId checked);
int32_t QELIsMenuItemChecked(QELCommandId id);
void QELToggleMenuItem(QELCommandId id, int enable);
void QELEnableMenuItem(QELCommandId id);
void QELDisableMenuItem(QELCommandId id);
void QELPermDisableMenuItem(QELCommandId id, int on);
void QELDrawMenuBar();

// The buffer holds 80 bytes; the text's length.
int32_t QELGetMenuString(QELCommandId id, char* buffer);
void QELSetMenuItemStrWithCharPtr(QELCommandId id, const char* text);
void QELSetMenuItemString(QELCommandId id, int32_t string_id);
int32_t QELSetMenuItemStrByNumber(int32_t key, int32_t item, QELCommandId* id_out,
                                  const char* text);

int32_t QELGetMenuItemCount(QELCommandId id);
QELCommandId QELAppendMenuItem(int32_t key, const char* text);
QELCommandId QELInsertMenuItem(int32_t key, int32_t position, const char* text);
QELCommandId QELInsertMenuSeparator(int32_t key, int32_t position);
void QELAppendMenuSeparator(int32_t key);
void QELDeleteMenuItem(QELCommandId id);
void QELDeleteMenuCommand(QELCommandId id);
int32_t QELInsertHierMenu(int32_t key, int32_t position, const char* popup_text,
                          QELCommandId* item_id_out, const char* first_text);
int32_t QELGetMenuPosFromString(QELCommandId id, const char* text);
// Unchecks first .. the menu's key + its item count, then checks the first
// of them whose text equals text without regard to case.
void QELCheckMenuItemByString(QELCommandId first, const char* text);

// Owner-drawn items: at most ten; 1 when the item became owner-drawn.
int QELSetOwnerDrawMenuItem(QELCommandId id);
int32_t QELMeasureMenuItem(LPARAM measure_item);
int32_t QELDrawMenuItem(LPARAM draw_item);
// A letter typed while a menu is open (WM_MENUCHAR's wparam and lparam):
// the owner-drawn item of that menu whose text marks the letter with '&'
// is chosen, MAKELRESULT(position, MNC_EXECUTE); 0 when none is.
LRESULT QELOwnerDrawMenuChar(WPARAM wparam, LPARAM menu);
void QELFreeOwnerDrawMenuItems();
// Records a bitmap as a menu graphic (at most fifty; 0 when the list is
// full) and makes key + item a bitmap item showing it.
int32_t qelAddMenuGraphic(HBITMAP bitmap, int32_t key, int32_t item, QELCommandId* id_out);
void QELFreeMenuGraphics();
// Forgets the table (tests and shut-down).
void qelResetMenuTable();

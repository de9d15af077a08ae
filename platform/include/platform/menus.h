// Menus: menu bars and popup menus built in code or loaded from MENU
// resources, their items by command and by position, check, enable and
// gray states, owner-drawn and bitmap items, TrackPopupMenu, and the menu
// bars that windows draw in their frames.
//
// Keyboard: Alt (pressed and released alone) or F10 selects the menu bar of
// the top-level window; Left and Right move along it, Down, Up or Enter
// open the selected menu, a letter opens the menu of that mnemonic (the
// character after "&"), Esc leaves. Alt+letter opens that menu at once.
// In an open menu Up and Down move, Enter or the mnemonic chooses, Right
// opens a submenu (or steps to the next menu of the bar), Left closes a
// submenu (or steps back along the bar) and Esc closes one level. A
// submenu also opens when its item is pointed at or clicked.
//
// Mouse: a press outside every open menu closes the menu without a
// command and stays in the queue for the window under the pointer; while
// a menu of the bar is open, pointing at another menu of the bar opens
// that one. Alt+Space opens the window menu of the top-level window.
//
// The owner hears WM_ENTERMENULOOP and WM_INITMENU once when the menu mode
// starts, WM_INITMENUPOPUP before each popup opens, WM_MENUSELECT as the
// lit item changes (0xFFFF in the high word and lParam 0 when the menu mode
// ends), WM_MENUCHAR for a typed character that is no item's mnemonic, and
// WM_EXITMENULOOP at the end.
//
// Headless: a TrackPopupMenu that nobody answers ends as if the user had
// clicked beside the menu (0, no command). A test answers it with
// VokaMenuChoose on the tracking window (class "#32768"), or clicks an
// item; menu-bar commands are posted as WM_COMMAND (VokaAgentCommand).
#pragma once

#include "platform/windows.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L

#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// WM_MENUCHAR answers (high word of the result).
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3

typedef struct tagMENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
} MENUITEMINFOA, MENUITEMINFO, *LPMENUITEMINFOA, *LPMENUITEMINFO;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFO;

typedef struct tagTPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// A MENU resource of the module (0: the program); 0 when it is missing or
// its template is malformed.
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
inline HMENU LoadMenu(HINSTANCE i, LPCSTR n) { return LoadMenuA(i, n); }
// A menu from template bytes (at most 64 KiB are read).
HMENU LoadMenuIndirectA(const void* lpMenuTemplate);
inline HMENU LoadMenuIndirect(const void* t) { return LoadMenuIndirectA(t); }
HMENU VokaLoadMenuTemplate(const void* data, size_t size);

int GetMenuItemCount(HMENU hMenu);
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
inline int GetMenuString(HMENU m, UINT id, LPSTR s, int n, UINT f) { return GetMenuStringA(m, id, s, n, f); }
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
BOOL HiliteMenuItem(HWND hWnd, HMENU hMenu, UINT uIDHiliteItem, UINT uHilite);
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR id, LPCSTR s) { return AppendMenuA(m, f, id, s); }
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR id, LPCSTR s) { return InsertMenuA(m, p, f, id, s); }
inline BOOL ModifyMenu(HMENU m, UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ModifyMenuA(m, p, f, id, s); }
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);  // destroys a submenu
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);  // keeps it
BOOL GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);
BOOL SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii);
BOOL InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi);
inline BOOL GetMenuItemInfo(HMENU m, UINT i, BOOL p, LPMENUITEMINFOA x) { return GetMenuItemInfoA(m, i, p, x); }
inline BOOL SetMenuItemInfo(HMENU m, UINT i, BOOL p, LPCMENUITEMINFOA x) { return SetMenuItemInfoA(m, i, p, x); }
inline BOOL InsertMenuItem(HMENU m, UINT i, BOOL p, LPCMENUITEMINFOA x) { return InsertMenuItemA(m, i, p, x); }
BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked,
                        HBITMAP hBitmapChecked);
LONG GetMenuCheckMarkDimensions(void);
// The window menu of a window with WS_SYSMENU (Restore, Move, Size,
// Minimize, Maximize, Close): the window's own copy, made on first use;
// bRevert drops the copy and answers 0.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);
BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem);

// Shows the popup at a screen point and tracks it until an item is chosen
// or the menu is left. With TPM_RETURNCMD the chosen id is returned (0 for
// none); otherwise WM_COMMAND goes to hWnd and the result is TRUE when an
// item was chosen.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                    const RECT* prcRect);
// As TrackPopupMenu; a menu that would cover lptpm->rcExclude moves off
// it: first up or down with TPM_VERTICAL, first to the side otherwise.
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm);
// TRUE while the keyboard works a menu bar (F10 or Alt alone selected it)
// or a menu is open: the focus is the menu's meanwhile, and comes back.
BOOL VokaInMenuMode(void);
// The menu a tracking window ("#32768") shows; 0 for another window.
HMENU VokaTrackedMenu(HWND hwndTracking);
// Chooses the item with that command (searched in the submenus too) in a
// tracking window and ends the tracking; FALSE when there is no such
// enabled item.
BOOL VokaMenuChoose(HWND hwndTracking, UINT id);

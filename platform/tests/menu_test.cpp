/*
 * Checks menus first as plain data, loaded from a template or built by hand and then queried and
 * changed, and later as something shown to an owner window. Items are addressed by command, which
 * also searches submenus, or by position in one menu. The tests that show a menu register the
 * owner's handler and the agent's answer beforehand, because TrackPopupMenu does not return until
 * the menu has closed. Posted commands appear in the log only after Pump(). Submenus are destroyed
 * with the menu that holds them and a menu with its window, so the tests destroy by hand only what
 * is left detached.
 */
#include "dialog_test_support.h"

#include <string>

using namespace dlgtest;

namespace {

class Menus : public DialogTest {};

// flags decide whether item is a command or a position. The result is limited to 63 characters,
// since the buffer also holds the terminator.
std::string Text(HMENU m, UINT item, UINT flags) {
  char buf[64];
  GetMenuStringA(m, item, buf, sizeof buf, flags);
  return buf;
}

TEST_F(Menus, LoadedFromAResource) {
  HMENU bar = LoadMenuA(0, MAKEINTRESOURCE(IDM_MAIN));
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, 0u);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a popup has no id
  EXPECT_EQ(GetMenuItemID(file, 1), static_cast<UINT>(IDM_OPEN));
  EXPECT_EQ(Text(bar, 0, MF_BYPOSITION), "&File");
  EXPECT_EQ(Text(bar, IDM_NEW, MF_BYCOMMAND), "&New\tCtrl+N");  // found in the submenu
  EXPECT_EQ(GetMenuState(bar, IDM_SAVE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(bar, IDM_BOLD, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  // A popup answers its item count in the high byte.
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), static_cast<UINT>((2 << 8) | MF_POPUP));
  // A missing item gives -1, which has every bit set. Compare with -1 before testing single flags,
  // or the item will seem to have them all.
  EXPECT_EQ(GetMenuState(bar, 0x7777, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(LoadMenuA(0, MAKEINTRESOURCE(9999)), 0u);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));  // destroyed with its bar
}

TEST_F(Menus, MalformedTemplatesAreRefused) {
  HRSRC r = FindResourceA(0, MAKEINTRESOURCE(IDM_MAIN), RT_MENU);
  ASSERT_NE(r, 0u);
  const unsigned char* p = static_cast<const unsigned char*>(LockResource(LoadResource(0, r)));
  DWORD size = SizeofResource(0, r);
  // Cutting starts at 5 because the first four bytes alone form a valid empty menu, as checked
  // below. The lengths tried are 5, 8, 11 and so on, short of the full size.
  for (DWORD cut = 5; cut < size; cut += 3) {
    // The copy is exactly cut bytes long, so a read past its end would leave the buffer instead of
    // finding the rest of the resource.
    std::vector<unsigned char> part(p, p + cut);
    EXPECT_EQ(VokaLoadMenuTemplate(part.data(), part.size()), 0u) << cut;
  }
  unsigned char empty[] = {0, 0, 0, 0};  // a header alone is an empty menu
  HMENU e = VokaLoadMenuTemplate(empty, sizeof empty);
  EXPECT_EQ(GetMenuItemCount(e), 0);
  DestroyMenu(e);
  // The header is two little-endian words, the version and then an offset to the items. Here the
  // version is 1, where 0 is required.
  unsigned char bad_version[] = {1, 0, 0, 0};
  EXPECT_EQ(VokaLoadMenuTemplate(bad_version, sizeof bad_version), 0u);
  // The offset is 0x40, which is 64 bytes past the header in a buffer of only four bytes.
  unsigned char bad_offset[] = {0, 0, 0x40, 0};
  EXPECT_EQ(VokaLoadMenuTemplate(bad_offset, sizeof bad_offset), 0u);
}

TEST_F(Menus, CheckEnableAndGray) {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 10, "Ten");
  AppendMenuA(m, MF_STRING, 11, "Eleven");
  // CheckMenuItem returns the state before the call, so this one reports unchecked and the next
  // one checked.
  EXPECT_EQ(CheckMenuItem(m, 10, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, 10, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(m, 99, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
  // Position 1 is the item with id 11, so the change made by position is read back by command.
  EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(m, 11, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // The call reports the old grayed state, and disabled then replaces it rather than being added
  // to it.
  EXPECT_EQ(EnableMenuItem(m, 11, MF_BYCOMMAND | MF_DISABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(m, 11, MF_BYCOMMAND), static_cast<UINT>(MF_DISABLED));
  EXPECT_EQ(EnableMenuItem(m, 5, MF_BYPOSITION | MF_ENABLED), -1);
  DestroyMenu(m);
}

// The order of the calls matters, because positions shift as items come and go. After the inserts
// m holds Two, One, Sub and a separator, and sub holds 20 and 21.
TEST_F(Menus, InsertAppendModifyDeleteByCommandAndPosition) {
  HMENU m = CreateMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 21, "A");
  AppendMenuA(m, MF_STRING, 1, "One");
  AppendMenuA(m, MF_POPUP, static_cast<UINT_PTR>(sub), "Sub");
  InsertMenuA(m, 0, MF_BYPOSITION | MF_STRING, 2, "Two");           // before "One"
  InsertMenuA(m, 21, MF_BYCOMMAND | MF_STRING, 20, "Before A");     // into the submenu
  InsertMenuA(m, 99, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);     // past the end: appended
  EXPECT_FALSE(InsertMenuA(m, 77, MF_BYCOMMAND, 3, "x"));           // no such command
  EXPECT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 0), 2u);
  EXPECT_EQ(GetMenuItemID(sub, 0), 20u);
  // Renaming a popup item keeps its submenu.
  EXPECT_TRUE(ModifyMenuA(m, 2, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(sub), "Renamed"));
  EXPECT_EQ(GetSubMenu(m, 2), sub);
  EXPECT_EQ(Text(m, 2, MF_BYPOSITION), "Renamed");
  // Found by its submenu handle too.
  EXPECT_EQ(GetMenuState(m, static_cast<UINT>(sub), MF_BYCOMMAND) & MF_POPUP, static_cast<UINT>(MF_POPUP));
  EXPECT_TRUE(ModifyMenuA(m, 1, MF_BYCOMMAND | MF_STRING, 5, "Five"));
  EXPECT_EQ(GetMenuItemID(m, 1), 5u);
  // Command 1 no longer exists, because the item was given id 5 just above.
  EXPECT_FALSE(ModifyMenuA(m, 1, MF_BYCOMMAND, 5, "gone"));
  // Remove keeps a submenu alive, delete destroys it.
  HMENU sub2 = CreatePopupMenu();
  AppendMenuA(m, MF_POPUP, static_cast<UINT_PTR>(sub2), "Sub2");
  // Four items come before it, so the new popup item is at position 4. Removing it makes sub2 the
  // test's own to destroy at the end.
  EXPECT_TRUE(RemoveMenu(m, 4, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub2));
  // Made a plain item, a popup item's submenu is gone.
  HMENU sub3 = CreatePopupMenu();
  AppendMenuA(m, MF_POPUP, static_cast<UINT_PTR>(sub3), "Sub3");
  EXPECT_TRUE(ModifyMenuA(m, 4, MF_BYPOSITION | MF_STRING, 9, "Plain"));
  EXPECT_FALSE(IsMenu(sub3));
  EXPECT_EQ(GetMenuItemID(m, 4), 9u);
  RemoveMenu(m, 4, MF_BYPOSITION);
  // Position 2 is the renamed popup item, and deleting it destroys sub too. With command 5 deleted
  // next, Two and the separator remain, hence the count of 2.
  EXPECT_TRUE(DeleteMenu(m, 2, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_TRUE(DeleteMenu(m, 5, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(m, 5, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(m), 2);
  // With MF_POPUP the value must be the handle of an existing menu, otherwise nothing is added.
  EXPECT_FALSE(AppendMenuA(m, MF_POPUP, 0x12345, "not a menu"));
  EXPECT_EQ(GetMenuItemCount(0x12345), -1);
  DestroyMenu(m);
  DestroyMenu(sub2);
}

TEST_F(Menus, ItemInfoOwnerDrawAndBitmaps) {
  HMENU m = CreatePopupMenu();
  // For an owner-drawn item the text argument is not a string but a value for the owner. It comes
  // back as dwItemData, and as itemData in the measure request.
  AppendMenuA(m, MF_OWNERDRAW, 30, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0xABCD)));
  HBITMAP bmp = CreateBitmap(16, 8, 1, 1, nullptr);
  // With MF_BITMAP the text argument carries the bitmap handle. The menu does not own the bitmap,
  // so the test deletes it separately at the end.
  AppendMenuA(m, MF_BITMAP, 31, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(bmp)));
  AppendMenuA(m, MF_STRING, 32, "Text");
  MENUITEMINFOA mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_TYPE | MIIM_DATA | MIIM_ID | MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfoA(m, 30, FALSE, &mi));
  EXPECT_EQ(mi.fType, static_cast<UINT>(MFT_OWNERDRAW));
  EXPECT_EQ(mi.dwItemData, 0xABCDu);
  EXPECT_EQ(GetMenuState(m, 31, MF_BYCOMMAND), static_cast<UINT>(MF_BITMAP));
  char buf[16];
  mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_STRING;
  mi.dwTypeData = buf;
  // cch counts the terminator, so room for 3 gives two letters of "Text" and a zero.
  mi.cch = 3;
  // TRUE makes the number a position, so 2 means the third item, whose id is 32.
  ASSERT_TRUE(GetMenuItemInfoA(m, 2, TRUE, &mi));
  EXPECT_STREQ(buf, "Te");
  mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_STATE | MIIM_STRING;
  mi.fState = MFS_CHECKED | MFS_GRAYED;
  mi.dwTypeData = const_cast<char*>("New text");
  ASSERT_TRUE(SetMenuItemInfoA(m, 32, FALSE, &mi));
  EXPECT_EQ(Text(m, 32, MF_BYCOMMAND), "New text");
  EXPECT_EQ(GetMenuState(m, 32, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED | MFS_GRAYED));
  // The owner measures and draws owner-drawn items when the menu shows.
  HWND owner = MakeTop("Owner");
  int measured = 0, drawn = 0;
  wintest::Handlers()[owner] = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      // Only the item carrying the value given to AppendMenuA is counted and sized.
      if (mis->CtlType == ODT_MENU && mis->itemData == 0xABCD) {
        ++measured;
        mis->itemWidth = 50;
        mis->itemHeight = 30;
      }
      *r = TRUE;
      return true;
    }
    if (msg == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      // For a menu, hwndItem holds the menu's handle rather than a window's.
      if (dis->CtlType == ODT_MENU && dis->itemID == 30 && dis->hwndItem == m) ++drawn;
      *r = TRUE;
      return true;
    }
    return false;
  };
  VokaAgentWhenWindow("#32768", nullptr, [](HWND t) {
    // Painting is forced now, because WM_DRAWITEM is sent while painting and Escape is about to
    // close the menu.
    UpdateWindow(t);
    VokaMenuChoose(t, 32);  // grayed: refused
    VokaAgentKey(VK_ESCAPE, true);
  });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  // At least one is expected rather than exactly one, since an item may be measured or painted
  // more than once.
  EXPECT_GE(measured, 1);
  EXPECT_GE(drawn, 1);
  DestroyMenu(m);
  DeleteObject(bmp);
}

TEST_F(Menus, TrackPopupMenuAnsweredByTheAgent) {
  HWND owner = MakeTop("Owner");
  HMENU bar = LoadMenuA(0, MAKEINTRESOURCE(IDM_MAIN));
  HMENU file = GetSubMenu(bar, 0);
  HMENU seen = 0;
  wintest::Handlers()[owner] = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_INITMENUPOPUP) seen = static_cast<HMENU>(wp);
    return false;
  };
  VokaAgentWhenWindow("#32768", nullptr, [file](HWND t) {
    EXPECT_EQ(VokaTrackedMenu(t), file);
    EXPECT_FALSE(VokaMenuChoose(t, IDM_SAVE));  // grayed
    EXPECT_TRUE(VokaMenuChoose(t, IDM_OPEN));
  });
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD | TPM_RIGHTBUTTON, 100, 100, 0, owner, nullptr), IDM_OPEN);
  EXPECT_EQ(seen, file);
  // Without TPM_RETURNCMD the command is posted to the owner.
  VokaAgentWhenWindow("#32768", nullptr, [](HWND t) { VokaMenuChoose(t, IDM_EXIT); });
  EXPECT_TRUE(TrackPopupMenu(file, 0, 100, 100, 0, owner, nullptr));
  // The log is cleared after the menu has closed, so the command found below can only have been
  // waiting in the queue.
  wintest::Log().clear();
  Pump();
  std::vector<UINT> cmds;
  for (const wintest::Received& r : wintest::Log())
    if (r.hwnd == owner && r.msg == WM_COMMAND) cmds.push_back(LOWORD(r.wp));
  EXPECT_EQ(cmds, (std::vector<UINT>{IDM_EXIT}));
  // Headless, nobody answers: the menu is left with no command.
  VokaTestAgentEnable(false);
  // The menu has to end by itself with result 0. An unchanged count shows that it did not end
  // through the quit an idle message wait produces.
  int quits = VokaIdleQuitCount();  // other tests' loops may have quit before
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 0);
  EXPECT_EQ(VokaIdleQuitCount(), quits);
  // This bar was never given to a window, so the test destroys it, and file goes with it.
  DestroyMenu(bar);
}

TEST_F(Menus, MenuBarOfAWindow) {
  HWND w = MakeTop("Main");
  RECT before;
  GetClientRect(w, &before);
  HMENU bar = LoadMenuA(0, MAKEINTRESOURCE(IDM_MAIN));
  ASSERT_TRUE(SetMenu(w, bar));
  EXPECT_EQ(GetMenu(w), bar);
  RECT after;
  GetClientRect(w, &after);
  // The bar takes its height out of the client area, here one row of SM_CYMENU.
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_TRUE(DrawMenuBar(w));
  RECT item0, item1;
  ASSERT_TRUE(GetMenuItemRect(w, bar, 0, &item0));
  ASSERT_TRUE(GetMenuItemRect(w, bar, 1, &item1));
  EXPECT_EQ(item1.left, item0.right);
  EXPECT_FALSE(GetMenuItemRect(w, bar, 5, &item0));
  UpdateWindow(w);
  EXPECT_TRUE(VokaAgentCommand(w, IDM_NEW));
  // A press on "File" in the bar opens its popup; the agent chooses Open.
  HMENU init_menu = 0;
  int init_pos = -1;
  // Returning false only observes the messages. For WM_INITMENUPOPUP the low word of lParam is the
  // popup's position in the bar, here 1.
  wintest::Handlers()[w] = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
    if (msg == WM_INITMENU) init_menu = static_cast<HMENU>(wp);
    if (msg == WM_INITMENUPOPUP) init_pos = LOWORD(lp);
    return false;
  };
  POINT o = {0, 0};
  ClientToScreen(w, &o);
  // The click below goes to item1, so the menu tracked is the one at position 1 and the command
  // chosen is IDM_ITALIC.
  VokaAgentWhenWindow("#32768", nullptr, [bar](HWND t) {
    EXPECT_EQ(VokaTrackedMenu(t), GetSubMenu(bar, 1));
    VokaMenuChoose(t, IDM_ITALIC);
  });
  // The item rectangle is in screen coordinates, so the client origin is subtracted. The bar lies
  // above the client area, which makes y negative.
  VokaAgentClick(w, (item1.left + item1.right) / 2 - o.x, (item1.top + item1.bottom) / 2 - o.y, VOKA_BUTTON_LEFT);
  // IDM_NEW has been posted but not yet dispatched, so clearing the log here does not lose it.
  wintest::Log().clear();
  Pump();
  std::vector<UINT> cmds;
  for (const wintest::Received& r : wintest::Log())
    if (r.hwnd == w && r.msg == WM_COMMAND) cmds.push_back(LOWORD(r.wp));
  EXPECT_EQ(cmds, (std::vector<UINT>{IDM_NEW, IDM_ITALIC}));  // the posted command came first
  EXPECT_EQ(init_menu, bar);
  EXPECT_EQ(init_pos, 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  // A window takes its menu along when it is destroyed; a menu taken off
  // before stays.
  HMENU kept = CreateMenu();
  // Replacing a menu only detaches the old one. bar and kept therefore both outlive w, and each
  // needs a new owner or its own DestroyMenu.
  SetMenu(w, kept);
  SetMenu(w, 0);
  DestroyWindow(w);
  EXPECT_TRUE(IsMenu(kept));
  EXPECT_TRUE(IsMenu(bar));
  HWND w2 = MakeTop("Second");
  SetMenu(w2, bar);
  DestroyWindow(w2);
  EXPECT_FALSE(IsMenu(bar));
  DestroyMenu(kept);
}

}  // namespace

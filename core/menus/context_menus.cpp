/*
 * Shows popup menus at a point given in a window's client coordinates. A context menu comes either
 * from the popup definition table or from a MENU resource loaded for the call, and the window is
 * sent QELM_CONTEXTMENU before the menu opens. That message can run arbitrary window code, so the
 * definition and the window are checked again after it. Menus loaded here are destroyed before
 * returning.
 */
#include "core/menus/context_menus.h"

#include "core/files/resource_strings.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_defs.h"

namespace {

// Gives 0 for a null record as well as for a window that no longer exists, so callers need one
// test.
HWND WindowOf(const QELWindowRecord* record) {
  return record != nullptr && IsWindow(record->window) ? record->window : HWND(0);
}

HMENU LoadProgramMenu(int32_t id) {
  // Resource ids have 16 bits, so an id of 0x12345 loads resource 0x2345.
  return LoadMenuA(QELGetResourceModule(), MAKEINTRESOURCE(id & 0xFFFF));
}

}  // namespace

void QELHandleContextMenu(QELWindowRecord* record, int32_t menu_id, POINT point) {
  HWND window = WindowOf(record);
  if (window == 0) return;
  // The tracking calls expect screen coordinates.
  ClientToScreen(window, &point);
  int32_t def = QELPopupFindDef(menu_id);
  if (def >= 0) {
    SendMessageA(window, QELM_CONTEXTMENU, 0, menu_id);
    // The message may have changed the table; look the definition up again.
    QELPopupDef* d = qelPopupDef(QELPopupFindDef(menu_id));
    if (d == nullptr || d->kind != kQELPopupMenu || d->items.empty() || d->items[0].menu == 0) {
      return;
    }
    HMENU sub = GetSubMenu(d->items[0].menu, 0);
    if (sub != 0 && IsWindow(window)) {
      TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window, nullptr);
    }
    // The definition's menu is not destroyed here, unlike the loaded one below.
    return;
  }
  if (qelIsMenuTopLevel(menu_id, nullptr)) return;
  HMENU menu = LoadProgramMenu(menu_id);
  if (menu == 0) return;
  HMENU sub = GetSubMenu(menu, 0);
  if (sub != 0) {
    // The submenu's handle goes along in wParam, so the window can adjust the items before they
    // are shown; the definition branch sends 0 there.
    SendMessageA(window, QELM_CONTEXTMENU, static_cast<WPARAM>(sub), menu_id);
    if (IsWindow(window)) {
      TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window, nullptr);
    }
  }
  // This also destroys the submenu, which is part of the loaded menu, so it must wait until
  // tracking has ended.
  DestroyMenu(menu);
}

void QELTrackPopupMenuAt(QELWindowRecord* record, int32_t menu_id, POINT point, int32_t width,
                         int32_t height) {
  HWND window = WindowOf(record);
  if (window == 0) return;
  HMENU menu = LoadProgramMenu(menu_id);
  if (menu == 0) return;
  HMENU sub = GetSubMenu(menu, 0);
  if (sub != 0) {
    ClientToScreen(window, &point);
    // The menu drops below the area (or above it near the screen's end)
    // and never covers it.
    TPMPARAMS params{};
    params.cbSize = sizeof params;
    // Built after the conversion, so it is in screen coordinates: a screen point of (10, 20) with
    // a 100 by 30 area excludes 10, 20 to 110, 50.
    params.rcExclude = RECT{point.x, point.y, point.x + width, point.y + height};
    TrackPopupMenuEx(sub, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, point.x, point.y, window, &params);
  }
  DestroyMenu(menu);
}

// The popup-menu control (class "POPUP"): shows the current item of the
// popup definition named by its control id and drops the definition's
// list when clicked.
#pragma once

#include "platform/platform.h"

#include <cstdint>

enum : uint32_t {
  QELM_POPUPDROPMENU = 50,
  QELM_POPUPDROPBITMAPS = 51,
  QELM_POPUPSETSTR = 52,
  QELM_POPUPSETCUR = 1165,
  QELM_POPUPGETCUR = 1191,
  QELM_POPUPNOTIFY = 1192,
  QELM_CONTEXTMENU = 1198,
  QELM_POPUPCOUNT = 1199,
  QELM_POPUPGETSTR = 1200,
  QELM_POPUPSELECT = 1201,
};

LRESULT CALLBACK QELPopupMenuProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The drop-down rectangle of a control rectangle for count rows of height
// row_height on a screen of that height.
RECT qelPopupDropRect(const RECT& control, int32_t count, int32_t row_height,
                      int32_t screen_height);
// The system's drop arrow and check mark that the controls draw: loaded
// with the popup definitions, freed with them.
void qelPopupLoadSystemBitmaps();
void qelPopupFreeSystemBitmaps();
// The width of the drop button: the arrow's width + 6, or 21 without it.
int32_t qelPopupButtonWidth();

// Tab pages: a dialog whose tab control (id 998) shows, under each tab, the
// controls of a dialog template of their own. Only the current page's
// controls exist.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Requests understood by the tab control.
enum : uint32_t {
  kQELTabGetCurrent = 1035,
  kQELTabSetCurrent = 1036,
  kQELTabGetCount = 1037,
  kQELTabPass = 1042,
  kQELTabEnable = 1044,
  kQELTabFaceColor = 1048,
  kQELTabOther = 1051,
  kQELTabTextColor = 1053,
  kQELTabFaceColor2 = 1055,
  kQELTabDisplayRect = 1076,
};

// Makes the tab set of a dialog: one page per tab with the template id of
// the same index; shows the first page. 1, or 0 when nothing was made.
int QELInitTabs(QELWindowRecord* dialog, int32_t set_id, const int32_t* template_ids,
                int32_t first_page);
void QELCleanUpTabs(QELWindowRecord* dialog);
int32_t QELGetCurrentTabPage(QELWindowRecord* dialog);
void QELEnableTab(QELWindowRecord* dialog, int32_t index, int enable);
LRESULT QELTabControlMessage(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam);
LRESULT QELTabOtherMessage(QELWindowRecord* dialog, WPARAM wparam, LPARAM lparam);
// The current page's template id; 0 without a set or page.
int32_t QELGetTabPageHelpID(QELWindowRecord* dialog);
// Switches to page p; 1 on success. A page whose template is missing is
// refused and the current page stays.
int QELShowTabPage(QELWindowRecord* dialog, int32_t page);
// Adds a page (flags: 1 its controls may be destroyed while another page
// shows, 2 create them now); the page count, 0 when the template cannot be
// loaded.
int32_t QELAddTabPage(QELWindowRecord* dialog, HINSTANCE module, int32_t template_id,
                      int32_t page_index, int32_t flags, int32_t spare);
// Marks that the callback let a tab change go ahead (bit 0x1000 of the
// tab control's data record).
void qelMarkTabChange(HWND tabs);
// The controls of the current page (tests).
int32_t qelTabPageControlCount(QELWindowRecord* dialog);

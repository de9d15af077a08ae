// Where the rulers sit: a strip along the top and one along the left edge
// of the page view, laid out in device units and converted to virtual
// units at layout time, which fixes the origins of the scales.
#include "base/formedit/form_rulers.h"

#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/shell/form_window_record.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"

#include <cstdint>

void LayoutRulers(RECT* view, int32_t, int32_t shift) {
  RulerState* r = CurrentRulerState();
  if (r == nullptr || view == nullptr) return;
  int32_t h = RulerThicknessH();
  int32_t w = RulerThicknessW();
  r->vertical = {view->left - 1, view->top + h - 1, view->left + w - 1, view->bottom + h};
  r->horizontal = {view->left + w - 1, view->top - 1, view->right + w, view->top + h - 1};
  if (r->show && shift) {
    view->left += w + 1;
    view->right += w + 1;
    view->top += h + 1;
    view->bottom += h + 1;
  }
}

void RulersToVirtual() {
  RulerState* r = CurrentRulerState();
  if (r == nullptr) return;
  r->horizontalVirtual = r->horizontal;
  r->verticalVirtual = r->vertical;
  QELLocalToVirtualRect(&r->horizontalVirtual);
  QELLocalToVirtualRect(&r->verticalVirtual);
}

void RulersToWindow(QELWindowRecord* window, int32_t scrollX, int32_t scrollY) {
  if (window == nullptr) return;
  bool pushed = GetRulerShow() && QELPushWindow(window) != 0;
  if (pushed) {
    // The scales start where the page starts; the extents across the
    // rulers are where the window shows them at the scroll position.
    QELSetWindowOrigin(window, 0, 0);
    QELSetVirtualOn();
    RulersToVirtual();
    QELSetWindowOrigin(window, scrollX, scrollY);
    QELSetVirtualOn();
    UpdateRulerCrossExtents();
    QELPopWindow();
  }
  QELSetWindowOrigin(window, scrollX, scrollY);
}

void UpdateRulerCrossExtents() {
  RulerState* r = CurrentRulerState();
  if (r == nullptr) return;
  RECT h = r->horizontal;
  RECT v = r->vertical;
  QELLocalToVirtualRect(&h);
  QELLocalToVirtualRect(&v);
  r->horizontalVirtual.top = h.top;
  r->horizontalVirtual.bottom = h.bottom;
  r->verticalVirtual.left = v.left;
  r->verticalVirtual.right = v.right;
}

void InvalidateFormRulers() {
  RulerState* r = CurrentRulerState();
  if (r == nullptr) return;
  // From the window's edges, so that the corner and scrolled parts go too.
  RECT h = r->horizontal;
  RECT v = r->vertical;
  h.left = 0;
  v.top = 0;
  QELLocalToVirtualRect(&h);
  QELLocalToVirtualRect(&v);
  QELInvalidateRect(&h, 1);
  QELInvalidateRect(&v, 1);
}

extern "C" int32_t ScrollRulers(int32_t dx, int32_t dy) {
  if (dx != 0 && dy != 0) {
    ScrollRulers(dx, 0);
    return ScrollRulers(0, dy);
  }
  RulerState* r = CurrentRulerState();
  if (r == nullptr || !r->show) return 0;
  RECT area = dx != 0 ? r->horizontal : r->vertical;
  area.left += 1;
  area.top += 1;
  area.right -= 1;
  area.bottom -= 1;
  QELLocalToVirtualRect(&area);
  HDC dc = qelGetDrawingDC();
  int saved = dc != 0 ? SaveDC(dc) : 0;
  QELClipRect(&area);
  RedrawRulerMarks();
  QELScrollRect(&area, dx, dy);
  if (saved) RestoreDC(dc, saved);
  return 1;
}

void ShowRulerLayout(QELWindowRecord* window, FormWindowRecord* record, const RECT* page) {
  if (record == nullptr) return;
  InvalidateFormRulers();
  if (!QELIsVirtualOn()) QELInvalidateRect(nullptr, 1);
  CalcPageViewRect(record, record->zoomIndex, page != nullptr ? page : &record->toolPaletteRect);
  RECT view = record->pageRectPixels;
  LayoutRulers(&view, 0, 1);
  record->pageRectPixels = view;
  // The page moved by the rulers' strips: the part in view, which limits
  // scrolling, and the scroll bars follow it.
  UpdatePageViewScroll(window, record);
  if (window != nullptr) {
    QELSetVirtualCoords(window, &record->pageRectPixels, &record->pageRectVirtual);
    RulersToWindow(window, record->scrollX, record->scrollY);
  } else if (GetRulerShow()) {
    RulersToVirtual();
  }
  QELInvalidateRect(nullptr, 1);
}

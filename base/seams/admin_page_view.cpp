// The least of the page view: the page at the zoom factor, right of the
// tool palette and below the mode buttons and the PL toolbar.
#include "base/seams/admin_seam.h"
#include "base/shell/form_window_record.h"
#include "core/drawing/drawing_layer.h"

namespace {

// Percent of each zoom index 1..6.
constexpr int32_t kZoomPercent[] = {100, 100, 25, 50, 75, 133, 200};

}  // namespace

void CalcPageViewRect(FormWindowRecord* record, int32_t zoom, const RECT* palette) {
  if (record == nullptr) return;
  if (zoom < 1 || zoom > 6) zoom = 1;
  int32_t resX = 96;
  int32_t resY = 96;
  QELQueryRes(&resX, &resY);
  record->pageRectVirtual = {0, 0, record->paperWidth * 72, record->paperHeight * 72};
  int32_t left = palette != nullptr ? palette->right : 0;
  int32_t top = record->modeButtonRect.bottom + record->toolbarHeight;
  int32_t width = record->paperWidth * resX / 10 * kZoomPercent[zoom] / 100;
  int32_t height = record->paperHeight * resY / 10 * kZoomPercent[zoom] / 100;
  record->pageRectPixels = {left, top, left + width, top + height};
  record->formArea = record->pageRectVirtual;
  record->visibleWidth = record->pageRectVirtual.right;
  record->visibleHeight = record->pageRectVirtual.bottom;
}

void LayoutPageView(QELWindowRecord*, FormWindowRecord* record, int32_t zoom,
                    const RECT* palette) {
  CalcPageViewRect(record, zoom, palette);
}

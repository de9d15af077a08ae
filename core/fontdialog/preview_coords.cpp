// The virtual mapping of a preview: four by one inch at 720 units per inch
// shown at the output device's own size.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fontdialog/font_dialog.h"

namespace {

constexpr int32_t kUnitsPerInch = 720;
constexpr int32_t kPreviewInchesWide = 4;
constexpr int32_t kPreviewInchesHigh = 1;

}  // namespace

void QELGetVirtualCoords(QELWindowRecord* record, RECT* local, RECT* virtual_rect) {
  if (record == nullptr) return;
  if (local != nullptr) *local = record->local_rect;
  if (virtual_rect != nullptr) *virtual_rect = record->virtual_rect;
}

void QELSetPreviewCoords(QELWindowRecord* record, POINT origin) {
  if (record == nullptr) return;
  int32_t res_x = 0;
  int32_t res_y = 0;
  QELQueryRes(&res_x, &res_y);
  RECT device{0, 0, kPreviewInchesWide * res_x, kPreviewInchesHigh * res_y};
  RECT units{0, 0, kPreviewInchesWide * kUnitsPerInch, kPreviewInchesHigh * kUnitsPerInch};
  QELSetVirtualCoords(record, &device, &units);
  QELSetWindowOrigin(record, origin.x, origin.y);
}

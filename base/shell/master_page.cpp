/*
 * Sets the master window's virtual coordinates from the printer's page size and the screen
 * resolution.
 */
#include "base/shell/master_page.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/printing/printing.h"

void SetMasterPageCoordinates(QELWindowRecord* window) {
  QELWindowRecord* master = QELMasterWindow();
  if (window == nullptr) window = master;
  if (window != master) return;
  int32_t width = 0;
  int32_t height = 0;
  QELGetPrinterSize(&width, &height);
  int32_t resX = 0;
  int32_t resY = 0;
  QELQueryRes(&resX, &resY);
  // A size of 85 by 110 gives 6120 by 7920 virtual units, and 816 by 1056 pixels at resolution 96.
  RECT virtualRect{0, 0, width * 72, height * 72};
  RECT local{0, 0, width * resX / 10, height * resY / 10};
  QELSetVirtualCoords(master, &local, &virtualRect);
  QELSetWindowOrigin(master, 0, 0);
}

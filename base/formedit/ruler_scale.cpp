// The arithmetic of the ruler scale: the label step, how far the
// divisions are thinned on the screen, and the tick lengths. The division
// count comes from the settings without a range check, so a count below 1
// counts as 1 here before anything divides by it.
#include "base/formedit/form_rulers.h"

#include "base/settings/apply_settings.h"
#include "core/drawing/drawing_layer.h"

int32_t RulerMajorStep(int32_t units) {
  int32_t scale = GetUnitScale(units);
  int32_t minimum = QELXVirtual(QELSysXSize(3));
  int32_t n = 1;
  // n ruler units are n * scale / 100 virtual units.
  while (static_cast<int64_t>(n) * scale / 100 < minimum && n < (1 << 20)) n *= 2;
  return n;
}

int32_t RulerSubdivisions(int32_t minHundredths, int32_t divisions, int32_t major) {
  int32_t sub = divisions < 1 ? 1 : divisions;
  int32_t resX = 96;
  int32_t resY = 96;
  QELQueryRes(&resX, &resY);
  int32_t minimum = (minHundredths * resX + 50) / 100;
  int32_t majorPixels = QELXLocal((major + 50) / 100);
  while (sub > 1 && majorPixels / sub < minimum) sub /= 2;
  return sub;
}

int32_t RulerTickLength(int32_t sub, int32_t k, int32_t pow2) {
  if (sub < 1) sub = 1;
  if (pow2) {
    int32_t length = 100;
    k %= sub;
    while (k % sub != 0) {
      length = length * 2 / 3;
      sub /= 2;
      k %= sub;
    }
    return length;
  }
  if (k % sub == 0) return 100;
  if ((2 * k) % sub == 0) return 66;
  return 33;
}

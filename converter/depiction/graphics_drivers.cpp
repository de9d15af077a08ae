// Installs the standard drivers into the device slots.
#include "converter/depiction/graphics_drivers.h"

void HdInstallDrivers() {
  HdSetDriver(HD_EPS, HdEpsDriver());
  HdSetDriver(HD_WMF, HdWmfDriver());
  HdSetDriver(HD_WPG, HdWpgDriver());
  HdSetDriver(HD_HPGL, HdHpglDriver());
  HdSetDriver(HD_CGM, HdCgmDriver());
}

// Device or virtual units for the bond renderer's parallel lines.
#include "sketch/view/bond_units.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/view/object_drawing.h"

bool BondDeviceUnits() { return !IsMetafileDrawing() && QELIsVirtualOn(); }

POINT BondToUnits(POINT p) {
  if (BondDeviceUnits()) QELVirtualToLocalPoint(&p);
  return p;
}
POINT BondFromUnits(POINT p) {
  if (BondDeviceUnits()) QELLocalToVirtualPoint(&p);
  return p;
}
int32_t BondLengthToUnits(int32_t n) { return BondDeviceUnits() ? QELXLocal(n) : n; }

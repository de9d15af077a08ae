// The Settings dialog's limits rows: the bounds, steps and decimals of each
// value its pages check, per display unit.
#include "draw/draw_settings.h"
#include "draw/settings_dialog.h"
#include "platform/platform.h"
#include "sketch/view/dialog_values.h"

#include <cstring>

namespace {

// Rows 0 to 20. A page names its row by this index, so a new row goes at the end and raises the
// count.
constexpr int32_t kRows = 21;

// Builds the row that MakeRow starts from. The clearing comes first so that fields not set below
// hold zero.
LimitsRow DefaultRow(int32_t index) {
  LimitsRow r;
  std::memset(&r, 0, sizeof r);
  r.row = index;
  r.kind = 2;
  r.inchesMin = 0.01;
  r.inchesMax = 10;
  r.cmMin = 0.02;
  r.cmMax = 25;
  r.pointsMin = 1;
  r.pointsMax = 720;
  r.plainMin = 0;
  r.plainMax = 100;
  r.stepInches = 0.02;
  r.stepCm = 0.05;
  r.stepPoints = 1;
  r.stepPlain = 1;
  r.whole[0] = 2;  // centimetres
  r.whole[1] = 2;  // inches
  r.whole[2] = 1;  // points
  r.convert = 1;
  return r;
}

// Lengths that may be 0: hash spacing, margin, stereo width, thickness.
void FromZero(LimitsRow* r) {
  // Only the bounds change here. The steps, the decimals and the kind stay as DefaultRow set them.
  r->inchesMin = 0;
  r->inchesMax = 1;
  r->cmMin = 0;
  r->cmMax = 2.5;
  r->pointsMin = 0;
  r->pointsMax = 72;
}

// Overrides only what differs from DefaultRow. Rows 0, 1, 8, 9 and 20 have no case and keep the
// defaults, so the standard bond length in row 1 runs from 0.01 to 10 inches.
LimitsRow MakeRow(int32_t index, const Draw3DSection& q) {
  LimitsRow r = DefaultRow(index);
  switch (index) {
    case 2: case 4: case 6:
      FromZero(&r);
      break;
    case 3:
      r.kind = 1;
      r.plainMin = 1;
      r.plainMax = 1638;
      break;
    case 5:
      r.plainMin = 0;
      r.plainMax = 100;
      break;
    case 7:
      FromZero(&r);
      // Finer steps than the default row: 0.01 inch instead of 0.02, and a tenth of a point
      // instead of a whole one.
      r.stepInches = 0.01;
      r.stepCm = 0.03;
      r.stepPoints = 0.1;
      break;
    case 10:
      r.kind = 1;
      r.plainMax = 180;
      break;
    case 11:
      // A percentage ends at 100 and an absolute distance at 1000, so 150 fits the row only while
      // the percent flag is off.
      r.plainMax = q.distancePercent ? 100 : 1000;
      break;
    case 12:
      r.plainMax = q.anglePercent ? 100 : 180;
      break;
    case 13:
      r.plainMax = 1000;
      break;
    case 14: case 15:
      r.kind = 1;
      r.plainMax = 999;
      break;
    case 16: case 17: case 18:
      // As for the distance, but an absolute angle ends at 180.
      r.inchesMin = 0;
      r.cmMin = 0;
      r.pointsMin = 0;
      r.convert = 0;
      break;
    case 19:
      r.pointsMin = 0.1;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace

// Replaces the former table, so one table at most is registered. After a failed allocation or lock
// it returns 0 and none is registered.
QELGlobalHandle BuildSettingsLimitsTable() {
  FreeSettingsLimitsTable();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(LimitsRow) * kRows);
  if (!h) return 0;
  auto* rows = static_cast<LimitsRow*>(GlobalLock(h));
  if (!rows) {
    GlobalFree(h);
    return 0;
  }
  // The 3D ranges are bounded by what the record says at opening.
  const Draw3DSection& q = GetDrawProgramSettings()->query3d;
  for (int32_t n = 0; n < kRows; ++n) rows[n] = MakeRow(n, q);
  GlobalUnlock(h);
  SetSettingsLimitsTable(static_cast<QELGlobalHandle>(h));
  return static_cast<QELGlobalHandle>(h);
}

void FreeSettingsLimitsTable() {
  QELGlobalHandle h = GetSettingsLimitsTable();
  if (h) GlobalFree(static_cast<HGLOBAL>(h));
  // Clearing the handle makes a second call harmless to the heap: it finds 0 and frees nothing.
  SetSettingsLimitsTable(0);
}

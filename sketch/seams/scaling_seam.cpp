// Headless stand-ins for the view and settings services that scaling
// calls.
#include "sketch/seams/scaling_seam.h"
#include "sketch/view/default_text_font.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/seams/text_seam.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <cstdio>

namespace {
double g_offered = 0;
int32_t g_offerCount = 0;
}  // namespace

void OfferSettingsScale(Sketch*, double factor) {
  g_offered = factor;
  ++g_offerCount;
}
int32_t GetSettingsArrowLength() { return 0; }

double StubLastOfferedSettingsScale() { return g_offered; }
int32_t StubOfferSettingsScaleCount() { return g_offerCount; }
void StubResetScalingSeam() {
  g_offered = 0;
  g_offerCount = 0;
}

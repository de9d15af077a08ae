// Headless stand-ins for the view, settings and reaction services that
// scaling calls.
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
int32_t g_analyze = 0;
int32_t g_chiral = 0;
int32_t g_layout = 0;
}  // namespace

void OfferSettingsScale(Sketch*, double factor) {
  g_offered = factor;
  ++g_offerCount;
}
int32_t GetSettingsArrowLength() { return 0; }
int32_t AnalyzeReaction(Sketch*, uint32_t, int) { return g_analyze; }
void PlaceChiralFlags(Sketch*, uint32_t) { ++g_chiral; }
void LayoutReaction(Sketch*, const SkRect&, int) { ++g_layout; }

double StubLastOfferedSettingsScale() { return g_offered; }
int32_t StubOfferSettingsScaleCount() { return g_offerCount; }
void StubSetAnalyzeReactionResult(int32_t status) { g_analyze = status; }
int32_t StubPlaceChiralFlagsCount() { return g_chiral; }
int32_t StubLayoutReactionCount() { return g_layout; }
void StubResetScalingSeam() {
  g_offered = 0;
  g_offerCount = 0;
  g_analyze = 0;
  g_chiral = 0;
  g_layout = 0;
}

// Headless stand-ins for the view, settings and reaction services that
// scaling calls.
#include "sketch/model/seams/scaling_seam.h"

namespace {
// Supplies fixed or scripted answers to the services that scaling calls, and records the calls
// instead of carrying them out. The setters choose what later calls return, and the counters show
// how often settings scaling, chiral placement and layout were requested. The state lasts for the
// whole process, so StubResetScalingSeam has to run between independent uses.
SkRect g_visible = {0, 0, 7200, 5400};
double g_offered = 0;
int32_t g_offerCount = 0;
int32_t g_analyze = 0;
int32_t g_chiral = 0;
int32_t g_layout = 0;
}  // namespace

void GetVisibleSketchRect(SkRect* out) {
  if (out) *out = g_visible;
}
void OfferSettingsScale(Sketch*, double factor) {
  g_offered = factor;
  ++g_offerCount;
}
void SizeNostructBox(Sketch*, int32_t) {}

int32_t GetSettingsArrowLength() { return 0; }
// Either output pointer may be null when the caller wants only one value.
void GetArrowheadTableRow(int32_t row, int32_t* length, int32_t* width) {
  // Row 1 is the default head; row 15 the curved arrows' shaft spacing.
  int32_t l = row == 15 ? 20 : 60, w = row == 15 ? 0 : 30;
  if (length) *length = l;
  if (width) *width = w;
}

int32_t AnalyzeReaction(Sketch*, uint32_t, int) { return g_analyze; }
void PlaceChiralFlags(Sketch*, uint32_t) { ++g_chiral; }
void LayoutReaction(Sketch*, const SkRect&, int) { ++g_layout; }

void StubSetVisibleSketchRect(const SkRect& rect) { g_visible = rect; }
double StubLastOfferedSettingsScale() { return g_offered; }
int32_t StubOfferSettingsScaleCount() { return g_offerCount; }
void StubSetAnalyzeReactionResult(int32_t status) { g_analyze = status; }
int32_t StubPlaceChiralFlagsCount() { return g_chiral; }
int32_t StubLayoutReactionCount() { return g_layout; }
// Must restore the same values as the initializers above, including the visible rectangle.
void StubResetScalingSeam() {
  g_visible = {0, 0, 7200, 5400};
  g_offered = 0;
  g_offerCount = 0;
  g_analyze = 0;
  g_chiral = 0;
  g_layout = 0;
}

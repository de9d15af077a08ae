// Headless stand-ins for the view, settings and reaction services that
// scaling calls. The no-structure box is sized to its label in the default
// label font.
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
void SizeNostructBox(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec || s->items[i].type != kObjNoStruct) return;
  auto* g = SkRec<SkGraphicRec>(s, i);
  char label[256];
  EditTextToStr(g->texts[0], label, sizeof label);
  int32_t w = 0, h = 0;
  GetDefaultLabelExtent(label, &w, &h);
  if (g->regNumber) {
    char reg[24];
    std::snprintf(reg, sizeof reg, "[%lu]", static_cast<unsigned long>(static_cast<uint32_t>(g->regNumber)));
    int32_t w2 = 0, h2 = 0;
    GetDefaultLabelExtent(reg, &w2, &h2);
    w = std::max(w, w2);
    h += h2;
  }
  SkRect r;
  GetObjBounds(s, i, &r);
  SetObjBounds(s, i, {r.left, r.top, r.left + w, r.top + h});
}

int32_t GetSettingsArrowLength() { return 0; }
void GetArrowheadTableRow(int32_t row, int32_t* length, int32_t* width) {
  // The view's arrowhead size table: head length, head width and shaft
  // spacing per row. Row 1 is the default head; row 15 serves curved
  // arrows, whose caller wants the spacing.
  static constexpr int32_t kRows[17][3] = {
      {0, 0, 0},      {75, 34, 28},   {75, 34, 28},   {75, 34, 28},  {112, 51, 28},
      {112, 51, 40},  {112, 51, 40},  {150, 68, 51},  {150, 68, 60}, {150, 68, 60},
      {150, 68, 40},  {150, 68, 40},  {150, 68, 40},  {150, 68, 40}, {150, 68, 40},
      {62, 108, 51},  {93, 162, 76}};
  int32_t l = 0, w = 0;
  if (row >= 0 && row < 17) {
    l = row == 15 ? kRows[row][2] : kRows[row][0];
    w = row == 15 ? 0 : kRows[row][1];
  }
  if (length) *length = l;
  if (width) *width = w;
}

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

// The preview sketch of the line and fill settings: a benzene ring, two
// overlapping rectangles (the second filled) and an arrow, drawn with the
// values being edited.
#include "draw/settings_pages.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/reindex.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/view/arrow_objects.h"

#include <algorithm>

namespace {

Sketch* g_preview = nullptr;
int32_t g_filledRect = -1;

constexpr SkPoint kRing[6] = {{1340, 1290}, {1340, 1470}, {1495, 1560}, {1651, 1470}, {1651, 1290}, {1495, 1200}};

Sketch* BuildRing() {
  Sketch* s = NewSketch(16);
  if (s == nullptr) return nullptr;
  int32_t atoms[6];
  for (int i = 0; i < 6; ++i) {
    atoms[i] = AddAtomObj(s, kRing[i]);
    if (atoms[i] < 0) {
      DisposeSketch(s);
      return nullptr;
    }
  }
  for (int i = 0; i < 6; ++i) {
    // Double, single, double, … around the ring from the first atom.
    if (AddBondObj(s, i % 2 == 0 ? 2 : 1, atoms[i], atoms[(i + 1) % 6]) < 0) {
      DisposeSketch(s);
      return nullptr;
    }
  }
  ReindexSketchAll(s, 1);
  return s;
}

}  // namespace

void ShowPreviewSketch(QELWindowRecord*, const RECT*, int withArrow) {
  FreePreviewSketch();
  Sketch* s = BuildRing();
  if (s == nullptr) s = NewSketch(8);
  if (s == nullptr) return;
  SkPoint anchor{100, 100};
  if (s->itemCount >= 5 && s->items[4].type == kObjAtom) anchor = kRing[4];
  int32_t x = anchor.x, y = anchor.y;
  AddRectObj(s, SkRect{x + 100, y, x + 800, y + 300});
  g_filledRect = AddRectObj(s, SkRect{x + 300, y - 150, x + 1000, y + 150});
  if (withArrow) {
    int32_t line = AddLineObj(s, SkRect{x + 600, y + 450, x + 1100, y + 450});
    if (line >= 0) SetDefaultArrowheads(s, line);
  }
  // The frame's own drawing fits the sketch into the preview rectangle.
  g_preview = s;
}

void UpdatePreviewSketch(const DrawLineSection* v, int32_t control, QELWindowRecord* dialog) {
  if (g_preview == nullptr) ShowPreviewSketch(dialog, nullptr, 1);
  Sketch* s = g_preview;
  if (s == nullptr || v == nullptr) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkObjHeader* h = static_cast<SkObjHeader*>(s->items[i].rec);
    if (h == nullptr || s->items[i].type == kObjAtom) continue;
    h->penColor = v->lineColour;
    h->penWidth = static_cast<int32_t>(v->thickness.value);
    h->penWidthUnit = v->thickness.unit;
    h->arrowWord = (h->arrowWord & ~0xF000u) | (v->opaque ? 0x1000u : 0u);
    if (s->items[i].type != kObjBond) h->penStyle = v->lineStyle;
    // The arrow shows the arrow length; its heads keep their size.
    ScaleArrowObjToLength(s, i, static_cast<int32_t>(v->arrowLength.value), 0);
    if (i == g_filledRect) {
      h->fillStyle = v->fillPattern;
      h->fillColor = v->fillColour;
    }
    s->items[i].flags |= kItemChanged;
  }
  if (dialog != nullptr) DrawPreviewSketch(dialog, control, s);
}

void FreePreviewSketch() {
  if (g_preview != nullptr) DisposeSketch(g_preview);
  g_preview = nullptr;
  g_filledRect = -1;
}

Sketch* GetPreviewSketch() { return g_preview; }

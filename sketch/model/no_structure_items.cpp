// The no-structure item with its label text and registry number at a
// point.
#include "sketch/model/no_structure_items.h"

#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/model/item_texts.h"

int32_t AddNoStructureObj(Sketch* s, const char* text, uint32_t registryNumber, SkPoint at) {
  // A sketch read from a file has no room to spare.
  if (!s || !GrowSketchItems(s, 1)) return -1;
  int32_t i = AddObjOfTypeFlagged(s, kObjNoStruct, kItemNewFlags);
  if (i < 0) return -1;
  auto* g = SkRec<SkGraphicRec>(s, i);
  g->regNumber = static_cast<int32_t>(registryNumber);
  g->corner = at;
  g->geom = {at.x, at.y, at.x, at.y};
  if (text) SkRec<SkGraphicRec>(s, i)->texts[0] = EditTextFromStr(text);
  return i;
}

uint32_t GetNoStructureRegistryNumber(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec || s->items[i].type != kObjNoStruct) return 0;
  return static_cast<uint32_t>(SkRec<SkGraphicRec>(s, i)->regNumber);
}

void SetNoStructureRegistryNumber(Sketch* s, int32_t i, uint32_t number) {
  if (!SkValidItem(s, i) || !s->items[i].rec || s->items[i].type != kObjNoStruct) return;
  auto* g = SkRec<SkGraphicRec>(s, i);
  g->regNumber = static_cast<int32_t>(number);
  if (number && g->texts[0]) {
    EditTextDelete(g->texts[0]);
    g->texts[0] = 0;
  }
}

/*
 * Finds the connector between two neighbouring reaction components by sorting the level's arrows,
 * lines and plus signs from left to right. Nothing is stored, so each call reflects the current
 * layout.
 */
#include "sketch/seams/pending_molrest.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <vector>

int32_t GetComponentConnector(Sketch* s, int32_t position) {
  if (!s) return -1;
  int32_t components = s->reactantCount + s->productCount;
  // Two reactants and one product leave two gaps, so only positions 1 and 2 are accepted.
  if (position < 1 || position >= components) return -1;
  std::vector<int32_t> connectors;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    int32_t t = s->items[i].type;
    if (t == kObjRxnArrow || t == kObjLine || (t == kObjText && IsTextPlusSign(s, i))) connectors.push_back(i);
  }
  auto centre = [&](int32_t i) {
    SkRect b = SkHeader(s, i)->bounds;
    // Text keeps the bounds stored in its header; other types have them replaced by GetObjBounds.
    if (s->items[i].type != kObjText) GetObjBounds(s, i, &b);
    // This is twice the centre, which sorts the same way without losing a half to integer
    // division.
    return b.left + b.right;
  };
  // Connectors with equal centres keep their item order, so the answer stays repeatable.
  std::stable_sort(connectors.begin(), connectors.end(), [&](int32_t a, int32_t b) { return centre(a) < centre(b); });
  size_t k = static_cast<size_t>(position - 1);
  return k < connectors.size() ? connectors[k] : -1;
}

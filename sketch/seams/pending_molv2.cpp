#include "sketch/seams/pending_molv2.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/view_seam.h"

void RecomputeHandleUnit() {}

// stand-in until object bounds land
void CalcMarkedBounds(Sketch* s, uint32_t filter) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) CalcMarkedBounds(c, filter);
    if (SkPassesFilter(s->items[i].flags, filter)) CalcObjectBounds(s, i);
  }
}

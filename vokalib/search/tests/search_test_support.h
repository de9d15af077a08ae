// What the structure search tests share: a sketch freed at the end of a
// scope, and the key values of the hit list.
#pragma once

#include "../../ds/tests/ds_fixture.h"

#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"

#include <set>
#include <string>
#include <vector>

struct SketchOwner {
  Sketch* s;
  explicit SketchOwner(Sketch* p) : s(p) {}
  ~SketchOwner() { DisposeSketch(s); }
  SketchOwner(const SketchOwner&) = delete;
  SketchOwner& operator=(const SketchOwner&) = delete;
};

// The values of the integer key field 1 down the hit list.
inline std::vector<int32_t> HitKeys() {
  std::vector<int32_t> ids;
  DSSetCursorContext(0);
  int32_t total = DSGetCursorTot(1);
  for (int32_t i = 1; i <= total; ++i) {
    DSSetCursorContext(0);
    DSSetCursorIndex(i);
    ids.push_back(std::stoi(DsTest::Text(DSGetFormattedField(1, "%g", 0))));
  }
  DSSetCursorContext(0);
  return ids;
}

inline std::set<int32_t> HitKeySet() {
  std::vector<int32_t> ids = HitKeys();
  return std::set<int32_t>(ids.begin(), ids.end());
}

// One process-wide table of S-group class names; an S-group keeps the
// number of its class (1-based) in its class field.
#include "sketch/seams/sgroup_class_seam.h"

#include "sketch/chem/records/sgroup.h"
#include "sketch/model/sketch.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Class names are short codes; the table stops growing at this many.
constexpr size_t kMaxClasses = 1000;

std::vector<std::string>& Classes() {
  static std::vector<std::string> names;
  return names;
}

SkSgroup* Sgroup(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec || s->items[i].type != kObjSgroup) return nullptr;
  return SkRec<SkSgroup>(s, i);
}

}  // namespace

int SetSgroupClassName(Sketch* s, int32_t i, const char* name) {
  SkSgroup* g = Sgroup(s, i);
  if (!g) return 0;
  if (!name || !*name) {
    g->context = 0;
    return 1;
  }
  auto& names = Classes();
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k] == name) {
      g->context = static_cast<int32_t>(k + 1);
      return 1;
    }
  if (names.size() >= kMaxClasses) return 0;
  names.push_back(name);
  g->context = static_cast<int32_t>(names.size());
  return 1;
}

int32_t GetSgroupClassName(Sketch* s, int32_t i, char* dst, int32_t size) {
  if (dst && size > 0) dst[0] = 0;
  SkSgroup* g = Sgroup(s, i);
  const auto& names = Classes();
  if (!g || g->context <= 0 || static_cast<size_t>(g->context) > names.size()) return 0;
  if (dst && size > 0) {
    const std::string& n = names[static_cast<size_t>(g->context - 1)];
    size_t k = n.size() < static_cast<size_t>(size - 1) ? n.size() : static_cast<size_t>(size - 1);
    std::memcpy(dst, n.data(), k);
    dst[k] = 0;
  }
  return g->context;
}

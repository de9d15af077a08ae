/*
 * Builds the short text shown beside an S-group's brackets. Type, label letter, count and order
 * come either from the bracket dialog or from the stored properties, and one chain of cases then
 * turns them into text.
 */
#include "sketch/chem/records/sgroup_bracket_label.h"

#include "core/strings/char_class.h"
#include "core/strings/string_copy.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"

#include <cstdio>

namespace {
constexpr int32_t kSgroupSru = 3;
constexpr int32_t kSgroupComponent = 13;
constexpr int32_t kSgroupMultiple = 16;
}  // namespace

const char* SgroupSubtypeLabel(int32_t type) {
  static const char* const kLabels[] = {"n",   "mon", "mer", "co",  "alt", "ran", "blk", "xl",
                                        "grf", "mod", "c",   "mix", "f",   "1",   " ",   "anyp"};
  // The table starts at type 3, so type 10 reads index 7, "xl", and type 18 reads the last entry,
  // index 15, "anyp".
  if (type < 3 || type > 18) return nullptr;
  return kLabels[type - 3];
}

char* GetSgroupBracketLabel(Sketch* sketch, int32_t sgroup, char* dst, int32_t size) {
  if (!dst) return dst;
  // The terminator is written before size is looked at, so dst needs room for one character even
  // when size is 0, and the early returns below leave an empty string.
  dst[0] = 0;
  if (size <= 0) return dst;
  int32_t type = 0, label = 0, count = 0, order = 0;
  if (IsPendingBracketSgroup(sketch, sgroup)) {
    // The S-group the bracket tool is making takes what the Create
    // Brackets dialog holds.
    const BracketAttributes& b = GetCreateBracketsAttributes()->bracket;
    type = b.sgroupType, label = b.sruLabel[0], count = b.repeatCount, order = b.componentOrder;
  } else {
    SgroupProps props{};
    if (!SkGetSgroupProps(sketch, sgroup, &props)) return dst;
    type = props.type, label = props.sruLabel, count = props.repeatCount, order = props.componentOrder;
  }
  char text[24] = "";
  if (type == kSgroupSru) {
    // A label of 'm' gives "m"; a label of 0 is no letter and gives "n".
    text[0] = QELisalpha(label & 0xFF) ? static_cast<char>(label) : 'n';
    text[1] = 0;
  } else if (type == kSgroupComponent) {
    if (order != 0)
      std::snprintf(text, sizeof text, "c%d", static_cast<int>(order));
    else
      std::snprintf(text, sizeof text, "c");
  } else if (type == kSgroupMultiple) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
  } else if (const char* sub = SgroupSubtypeLabel(type)) {
    // Types outside 3..18 have no subtype label and leave the text empty.
    std::snprintf(text, sizeof text, "%s", sub);
  }
  QELstrncpy(dst, text, size);
  return dst;
}

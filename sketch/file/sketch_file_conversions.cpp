// Conversions the sketch file reader applies to old files and to values
// it derives rather than reads.
#include "sketch/file/sketch_file_conversions.h"

#include "sketch/model/obj_accessors.h"

namespace {

struct OldArrow {
  int32_t length, width, style;
};

// Heads of the numbered arrow styles of the first file formats.
constexpr OldArrow kOldArrows[10] = {{0, 0, 0},     {57, 64, 1},    {57, 64, 2},  {57, 64, 3},
                                     {100, 70, 4},  {100, 70, 5},   {100, 70, 3}, {151, 108, 4},
                                     {151, 108, 5}, {151, 108, 3}};

}  // namespace

void ConvertOldArrowStyle(Sketch* s, int32_t item, int32_t oldStyle) {
  OldArrow a = oldStyle >= 0 && oldStyle <= 9 ? kOldArrows[oldStyle] : OldArrow{0, 0, 0};
  SetObjArrowStyle(s, item, a.style);
  SetObjArrowSize(s, item, a.length, a.width);
  SetObjArrowUnits(s, item, 1, 1);
}


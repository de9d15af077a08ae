// The common first part of every item record: bounds, pen, fill and
// arrowhead style, crop rectangle, object ID, the spread atom and bond
// lookup tables, owner and indices, four type-specific words and the mark
// words. Type-specific parts follow it.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

struct SkObjHeader {
  uint16_t markBits;
  uint16_t alignedMark;  // set by the alignment, cleared by moves and paste
  int32_t toolScratch;
  SkRect bounds;
  HGLOBAL savedScreen;
  int32_t penWidth;
  int32_t penWidthUnit;
  int32_t penStyle;
  uint32_t penColor;
  int32_t fillStyle;
  uint32_t fillColor;
  uint32_t arrowWord;
  int32_t arrowLength;
  uint32_t lengthUnitWord;
  int32_t arrowWidth;
  uint32_t widthUnitWord;
  SkRect crop;
  int32_t objectID;
  int32_t atomLookup;
  int32_t bondLookup;
  int32_t reserved1;
  Sketch* owner;
  int32_t ownIndex;
  int32_t oldIndex;
  // Type-specific: the geometry rectangle or line end points, a styled
  // text, point array, metafile or OLE object handle.
  int32_t typeWords[4];
  uint32_t markWords[4];
};

static_assert(sizeof(SkObjHeader) % 8 == 0, "records stay 8-byte aligned");

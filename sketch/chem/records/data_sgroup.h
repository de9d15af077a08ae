// The data S-group record (item type 35).
#pragma once

#include "sketch/model/obj_header.h"

#include <cstdint>

struct SkDataSgroup {
  SkObjHeader hdr;  // typeWords[0]: the styled text
  int32_t memberCount;
  HGLOBAL members;
  char fieldName[34];
  char units[34];
  int32_t fieldType;
  SkRect displayRect;
  int8_t tagChar;
  int8_t reserved0[3];
  int32_t tagAlign;
  int32_t bracketRef;
  int32_t sgroupNumber;
};

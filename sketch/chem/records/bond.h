// The bond record (item type 32) and its type-word fields.
#pragma once

#include "sketch/model/obj_header.h"

#include <cstdint>

constexpr uint32_t kBondStubFlag = 0x20;  // display word: attachment stub

struct SkBond {
  SkObjHeader hdr;
  int32_t atom1;
  int32_t atom2;
  int32_t endLink1;
  int32_t endLink2;
  int32_t crosslinkNumber;
  SkPoint drawnEnd1;
  SkPoint drawnEnd2;
  int32_t bondNumber;
  uint32_t typeWord;
  uint32_t displayWord;
  int32_t ringClosure;
  int32_t spacing;
  uint8_t endTrim1;
  uint8_t endTrim2;
  uint8_t reserved0[2];
  int32_t hashSpacing;
  uint32_t lengthUnits;
};

inline int32_t SkBondType(const SkBond* b) { return static_cast<int32_t>((b->typeWord >> 8) & 0xFF); }
inline int32_t SkBondStereo(const SkBond* b) { return static_cast<int32_t>((b->typeWord >> 17) & 7); }
inline int32_t SkBondRxnCenter(const SkBond* b) { return static_cast<int32_t>((b->typeWord >> 27) & 0xF); }
inline bool SkBondIsStub(const SkBond* b) { return (b->displayWord & kBondStubFlag) != 0; }
// 1, 2 or 3 for single, double and triple bonds, 0 for a bond not yet
// typed (it adds nothing to its atoms' sums until it is); 1 for the query
// types.
inline int32_t BondTypeOrder(int32_t type) { return (type >= 0 && type <= 3) ? type : 1; }

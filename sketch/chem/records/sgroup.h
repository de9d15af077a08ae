// The S-group record (item type 34). Its entries, one per slot, list the
// crossing bonds first and then the member atoms; four slots are built in
// and the record grows for more, so slots are reached through
// SkSgroupSlots, never by indexing the declared array past its four.
#pragma once

#include "sketch/model/obj_header.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kSgroupBuiltInSlots = 4;
constexpr uint32_t kSlotMemberEntry = 1;
constexpr int32_t kSgroupLinkNode = 1;
constexpr int32_t kSgroupSuperatom = 2;
constexpr uint32_t kSgroupDataAttached = 1u << 6;

struct SkSgroupSlot {
  int32_t bond;
  int32_t atom;
  int8_t attachLabel;
  int8_t xbondBracket;
  int8_t reserved[2];
  int32_t bracket[4];
  int32_t attachSide;
  uint32_t slotFlags;
  // Radians in [0, 2 pi), y up, from a residue atom towards the neighbour
  // that marked the attachment in its library; kept in memory only.
  float attachAngle;
};

struct SkSgroup {
  SkObjHeader hdr;
  int32_t parentSgroup;
  int32_t objectCount;
  int32_t sgroupNumber;
  int32_t fontSize;
  uint32_t typeWord;
  int8_t sruLabel;
  int8_t reserved0[3];
  int32_t bracketWidth;
  int32_t hitBracket;
  int32_t repeatCount;
  int32_t componentOrder;
  uint32_t stateWord;
  int32_t linkValue;
  int32_t context;
  HGLOBAL label;
  int32_t crossMarkLength;
  int32_t residueVectors[4];
  int32_t natch;
  int32_t numXBonds;
  int32_t numBrackets;
  uint32_t extraSlots;
  int8_t corrBonds[4];
  int32_t reserved1;
  SkSgroupSlot slots[kSgroupBuiltInSlots];
};

inline SkSgroupSlot* SkSgroupSlots(SkSgroup* s) {
  return reinterpret_cast<SkSgroupSlot*>(reinterpret_cast<char*>(s) + offsetof(SkSgroup, slots));
}
inline const SkSgroupSlot* SkSgroupSlots(const SkSgroup* s) {
  return reinterpret_cast<const SkSgroupSlot*>(reinterpret_cast<const char*>(s) +
                                               offsetof(SkSgroup, slots));
}
// The whole count is kept, so an S-group of more than 255 entries (a
// large component or repeating unit) keeps every one of them.
constexpr int32_t kSgroupMaxExtraSlots = 1 << 20;
inline int32_t SkSgroupCapacity(const SkSgroup* s) {
  uint32_t extra = s->extraSlots <= static_cast<uint32_t>(kSgroupMaxExtraSlots) ? s->extraSlots : 0;
  return kSgroupBuiltInSlots + static_cast<int32_t>(extra);
}
inline int32_t SkSgroupRecordBytes(int32_t slots) {
  int32_t n = static_cast<int32_t>(offsetof(SkSgroup, slots) + sizeof(SkSgroupSlot) * slots);
  int32_t base = static_cast<int32_t>(sizeof(SkSgroup));
  if (n < base) n = base;
  return (n + 7) & ~7;
}
inline int32_t SkSgroupTypeOf(const SkSgroup* s) { return static_cast<int32_t>((s->typeWord >> 16) & 0xFF); }
inline void SkSgroupSetType(SkSgroup* s, int32_t t) {
  s->typeWord = (s->typeWord & ~0xFF0000u) | ((static_cast<uint32_t>(t) & 0xFF) << 16);
}

// The atom record (item type 33) and the atom list block. The record ends
// with its bond list: four entries are built in and the record grows when
// more bonds are added, so the list is reached through SkAtomBondList,
// never by indexing the declared array past its four entries.
#pragma once

#include "sketch/model/obj_header.h"

#include <cstddef>
#include <cstdint>

// Special element kinds.
constexpr int32_t kElemCarbon = 6;
constexpr int32_t kElemHydrogen = 1;
constexpr int32_t kElemQ = 257;
constexpr int32_t kElemA = 258;
constexpr int32_t kElemStar = 259;
constexpr int32_t kElemList = 270;
constexpr int32_t kElemNotList = 271;
constexpr int32_t kElemResidue = 272;
constexpr int32_t kElemRGroup = 275;
constexpr int32_t kElemLonePair = 276;

// Atom flag bits.
constexpr uint32_t kAtomSeqNumbers = 1u << 0;
constexpr uint32_t kAtomStereoCare = 1u << 1;
constexpr uint32_t kAtomRxnInversion = 0x200;
constexpr uint32_t kAtomRxnRetention = 0x400;
constexpr uint32_t kAtomNumberFixed = 1u << 14;
constexpr uint32_t kAtomBlankAlias = 1u << 20;
constexpr uint32_t kAtomHasDependents = 1u << 22;

constexpr int32_t kAtomBuiltInBonds = 4;

struct SkAtom {
  SkObjHeader hdr;
  uint32_t attrMask;
  int32_t xInt, yInt, zInt;
  uint32_t xFrac, yFrac, zFrac;
  int32_t reserved0;
  double origCoords[3];
  int32_t number;
  int32_t element;
  HGLOBAL list;
  HGLOBAL alias;
  HGLOBAL subSketch;
  HGLOBAL value;
  HGLOBAL extraData;
  int32_t reserved1;
  void* editWindow;
  int8_t chg;
  uint8_t rad;
  uint8_t valence;
  int8_t msdif;
  int8_t rbcount;
  int8_t substcount;
  int8_t implicitH;
  uint8_t orderSum;
  uint32_t flags;
  uint32_t displayInfo;
  uint32_t extraWord1;
  uint32_t extraWord2;
  int32_t labelMarginX, labelMarginY;
  int32_t numberOffsetX, numberOffsetY;
  int32_t molIndex;
  int32_t sgroupIndex;
  int32_t ordinal;
  int32_t aamapNum;
  int32_t attachLen;
  int32_t numSize;
  int32_t dotWidth;
  int32_t marginWidth;
  int32_t selectOrder;
  uint8_t bondCount;
  uint8_t bondExtra;
  uint8_t reserved2[2];
  int32_t bonds[kAtomBuiltInBonds];
};

static_assert(offsetof(SkAtom, bonds) % 4 == 0, "bond list aligned");

inline int32_t* SkAtomBondList(SkAtom* a) {
  return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(a) + offsetof(SkAtom, bonds));
}
inline const int32_t* SkAtomBondList(const SkAtom* a) {
  return reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(a) +
                                          offsetof(SkAtom, bonds));
}
inline int32_t SkAtomBondCapacity(const SkAtom* a) { return kAtomBuiltInBonds + a->bondExtra; }
// Record bytes an atom needs for a bond list of the given capacity.
inline int32_t SkAtomRecordBytes(int32_t capacity) {
  int32_t n = static_cast<int32_t>(offsetof(SkAtom, bonds)) + 4 * capacity;
  int32_t base = static_cast<int32_t>(sizeof(SkAtom));
  if (n < base) n = base;
  return (n + 7) & ~7;
}

// Writing a real coordinate: integer part toward zero, fraction of the
// absolute value in 65536ths.
inline void SkSplitCoord(double v, int32_t* ip, uint32_t* frac) {
  double t = v < 0 ? -v : v;
  if (t > 2147483647.0) t = 2147483647.0;
  int32_t i = static_cast<int32_t>(t);
  double f = (t - i) * 65536.0;
  *ip = v < 0 ? -i : i;
  *frac = static_cast<uint32_t>(f) % 65536u;
}
inline double SkJoinCoord(int32_t ip, uint32_t frac) {
  return ip < 0 ? ip - frac / 65536.0 : ip + frac / 65536.0;
}

inline int32_t SkAtomFontIndex(const SkAtom* a) { return static_cast<int32_t>((a->displayInfo >> 4) & 0xFF); }
inline void SkAtomSetFontIndex(SkAtom* a, int32_t f) {
  a->displayInfo = (a->displayInfo & ~0xFF0u) | ((static_cast<uint32_t>(f) & 0xFF) << 4);
}
inline int32_t SkAtomComponentNumber(const SkAtom* a) { return static_cast<int32_t>((a->displayInfo >> 12) & 0xFF); }
inline void SkAtomSetComponentNumber(SkAtom* a, int32_t n) {
  a->displayInfo = (a->displayInfo & ~0xFF000u) | ((static_cast<uint32_t>(n) & 0xFF) << 12);
}

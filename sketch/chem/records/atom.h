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

// Atom flag bits (the flags word).
constexpr uint32_t kAtomSeqNumbers = 1u << 0;
constexpr uint32_t kAtomStereoCare = 1u << 1;
constexpr uint32_t kAtomH0 = 1u << 2;           // no implicit hydrogens
constexpr uint32_t kAtomUnsat = 1u << 3;        // unsaturated-atom query
constexpr uint32_t kAtomInThreeRing = 1u << 4;  // written by ring perception
constexpr int kAtomShiftRGroupAtch = 6;         // 2 bits: first, second attachment
constexpr uint32_t kAtomAtchOrder = 1u << 8;
constexpr int kAtomShiftRxnStereo = 9;          // 2 bits: 1 inversion, 2 retention
constexpr uint32_t kAtomRxnInversion = 0x200;
constexpr uint32_t kAtomRxnRetention = 0x400;
constexpr int kAtomShiftHShow = 11;             // 2 bits
constexpr uint32_t kAtomExactChange = 1u << 13;
constexpr uint32_t kAtomNumberFixed = 1u << 14;
constexpr uint32_t kAtomShowNumber = 1u << 15;
constexpr uint32_t kAtomShowValence = 1u << 16;
constexpr uint32_t kAtomShowValue = 1u << 17;
constexpr uint32_t kAtomCanReverse = 1u << 18;
constexpr uint32_t kAtomShowCarbon = 1u << 19;
constexpr uint32_t kAtomBlankAlias = 1u << 20;
constexpr uint32_t kAtomFixedAtom = 1u << 21;
constexpr uint32_t kAtomHasDependents = 1u << 22;
constexpr int kAtomShiftHPos = 23;              // 4 bits
constexpr int kAtomShiftHSide = 27;             // 4 bits
// The display word: atom-number position in bits 0-3.
constexpr int kAtomShiftNumberPos = 0;

inline uint32_t SkAtomField(uint32_t word, int shift, uint32_t mask) { return (word >> shift) & mask; }
inline void SkAtomSetField(uint32_t* word, int shift, uint32_t mask, uint32_t v) {
  *word = (*word & ~(mask << shift)) | ((v & mask) << shift);
}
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

// A coordinate is an integer part toward zero and the fraction of the
// absolute value in 65536ths. A value strictly between -1 and 0 has the
// integer part 0, which cannot carry its sign: the sign is marked in a
// spare high bit of the fraction word, so that -0.5 reads back as -0.5.
// Readers of the integer part alone see 0 as before.
constexpr uint32_t kFixedNegativeMark = 0x80000000u;
inline void SplitFixed(double v, int32_t* ip, uint32_t* frac) {
  double t = v < 0 ? -v : v;
  if (!(t <= 2147483647.0)) t = t > 0 ? 2147483647.0 : 0.0;  // also NaN
  int32_t i = static_cast<int32_t>(t);
  double f = (t - i) * 65536.0;
  *ip = v < 0 ? -i : i;
  *frac = static_cast<uint32_t>(f) % 65536u;
  if (v < 0 && i == 0 && *frac != 0) *frac |= kFixedNegativeMark;
}
inline double JoinFixed(int32_t ip, uint32_t frac) {
  double f = (frac & 0xFFFFu) / 65536.0;
  if (ip < 0) return ip - f;
  if (ip == 0 && (frac & kFixedNegativeMark)) return -f;
  return ip + f;
}

inline int32_t SkAtomFontIndex(const SkAtom* a) { return static_cast<int32_t>((a->displayInfo >> 4) & 0xFF); }
inline void SkAtomSetFontIndex(SkAtom* a, int32_t f) {
  a->displayInfo = (a->displayInfo & ~0xFF0u) | ((static_cast<uint32_t>(f) & 0xFF) << 4);
}
inline int32_t SkAtomComponentNumber(const SkAtom* a) { return static_cast<int32_t>((a->displayInfo >> 12) & 0xFF); }
inline void SkAtomSetComponentNumber(SkAtom* a, int32_t n) {
  a->displayInfo = (a->displayInfo & ~0xFF000u) | ((static_cast<uint32_t>(n) & 0xFF) << 12);
}

// The bond record's chemistry: ends, the bond descriptor and style codes,
// retyping with the atoms' bond-order sums, reversal and the attribute
// template of the bond page and the tools.
#pragma once

#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Type-word fields.
constexpr int kBondShiftType = 8;
constexpr int kBondShiftStereo = 17;
constexpr uint32_t kBondAltStereo = 1u << 16;
constexpr int kBondShiftRingState = 20;
constexpr int kBondShiftAromState = 22;
constexpr int kBondShiftQueryTopology = 24;
constexpr int kBondShiftRxnCenter = 27;
constexpr uint32_t kBondStereoCare = 1u << 31;
// Display-word fields.
constexpr int kBondShiftAutoDblSide = 0;
constexpr int kBondShiftDblSide = 2;
constexpr uint32_t kBondCrossed = 1u << 4;

// Attribute-template mask bits (low 16 bits of ringClosure in a template).
constexpr uint32_t kBondAttrTypeStereo = 0x1;
constexpr uint32_t kBondAttrQueryTopology = 0x2;
constexpr uint32_t kBondAttrRxnCenter = 0x4;
constexpr uint32_t kBondAttrStereoCare = 0x8;
constexpr uint32_t kBondAttrDblSide = 0x10;
constexpr uint32_t kBondAttrFlip = 0x20;
constexpr uint32_t kBondAttrFixSide = 0x40;
constexpr uint32_t kBondAttrCrossed = 0x100;
constexpr uint32_t kBondAttrAltStereo = 0x200;

// 1 when the atom is atom1, 2 when atom2, -1 otherwise.
int32_t SkGetBondEnd(Sketch* sketch, int32_t bond, int32_t atom);
int32_t SkGetBondOtherAtom(Sketch* sketch, int32_t bond, int32_t atom);
SkRealPoint SkGetBondAtomXY(Sketch* sketch, int32_t bond, int32_t end);
int32_t SkGetBondEndLink(Sketch* sketch, int32_t bond, int32_t atom);
void SkSetBondEndLink(Sketch* sketch, int32_t bond, int32_t atom, int32_t value);

// Bond type plus 16 times stereo.
int32_t BondStyleCode(const SkBond* bond);
int IsDoubleLineBondType(int32_t code);
int IsDecoratedBondStyle(int32_t style);
int IsWedgeStyle(int32_t style);
int SkIsAltUpBond(Sketch* sketch, int32_t bond);
// Type and stereo of a descriptor (bits 0-3 type, 4-6 stereo), leaving the
// alternate-stereo bit; both atoms' order sums follow the type change.
void SkSetBondType(Sketch* sketch, int32_t bond, int32_t descriptor);
void AdjustBondOrderSums(Sketch* sketch, int32_t bond, int32_t oldType, int32_t newType);
void SkReverseBond(SkBond* bond);
void ReverseBond(Sketch* sketch, int32_t bond);

// Templates: the low 16 bits of ringClosure are the mask.
uint32_t SkBondAttrMask(const SkBond* tpl);
void SkGetBondAttrs(const SkBond* bond, SkBond* tpl);
void SkMergeBondAttrs(const SkBond* bond, SkBond* tpl);
// Applies the masked attributes (the flip exchanges the double-bond side
// or reverses a bond without a second line) and always the spacings and
// length units.
void SkCopyBondAttrs(SkBond* bond, const SkBond* tpl);
